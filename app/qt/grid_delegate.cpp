/*
 * Lets the base delegate paint the cell; when vertical lines are on, it then draws a line down the
 * cell's right edge in the style's grid-line colour.
 */
#include "qt/grid_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace quorvel {

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!verticalLines_) return;
    const QWidget* view = option.widget;
    // Without a view in the option, the application style gives the colour.
    QStyle* style = view ? view->style() : QApplication::style();
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
    painter->save();
    painter->setPen(colour);
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

}  // namespace quorvel

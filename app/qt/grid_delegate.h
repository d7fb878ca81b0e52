#pragma once

// Paints the main grid's cells. With zebra rows the grid hides its lines, which would take the
// vertical lines away too; they stay, drawn at each cell's right edge.

#include <QStyledItemDelegate>

namespace quorvel {

class GridDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setVerticalLines(bool on) { verticalLines_ = on; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    bool verticalLines_ = false;
};

}  // namespace quorvel

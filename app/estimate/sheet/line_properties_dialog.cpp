/*
 * Shows one line's property text read-only, in a fixed-pitch font, in a modal box sized to that
 * text.
 */
#include "estimate/sheet/line_properties_dialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "editing/grid_cells.h"
#include "qt/japanese_fonts.h"

namespace quorvel {

LinePropertiesDialog::LinePropertiesDialog(const QString& text, const QString& title,
                                           QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LineProperties"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* view = new QPlainTextEdit(text, this);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The fields stand in columns: a fixed-pitch font keeps them lined up.
    view->setFont(FixedPitchFont());
    // The minimum size is the widest line plus 40, capped at 900, by the line count plus 2 in line
    // heights, capped at 600. For example, 10 lines at a height of 16 give 192.
    const QFontMetrics metrics(view->font());
    int widest = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    view->setMinimumSize(std::min(widest + 40, 900),
                         std::min(static_cast<int>(lines.size() + 2) * metrics.height(), 600));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void ShowLineProperties(const EstimateDocument& document, int row, const std::string& title,
                        QWidget* parent) {
    const std::string text = LineProperties(document, row);
    // Empty text, which is what a row past the last line gives, opens no box.
    if (text.empty()) return;
    LinePropertiesDialog box(QString::fromStdString(text), QString::fromStdString(title), parent);
    box.exec();
}

}  // namespace quorvel

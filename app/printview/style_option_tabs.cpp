/*
 * Builds one ribbon tab for one page part: five position boxes, an arrow pad that moves the page's
 * overall offset, and on the first page's tab four option check boxes as well. A box is sent to
 * the editor only when its edit is finished and its text differs from the model's value. A check
 * box sends its option when clicked. refresh copies the part's values and the options back into
 * the widgets.
 */
#include "printview/style_option_tabs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quorvel {

using print::PageBox;
using print::PageOption;

namespace {

// The boxes in the order of the tab, with the model's field of each.
struct PageBoxField {
    PageBox box;
    // A pointer to the PageBoxes string that refresh reads and the change check compares against.
    // kBoxes' order must match captions, keys and boxes_.
    std::string print::PageBoxes::*value;
};
constexpr std::array kBoxes{PageBoxField{PageBox::FirstRowY, &print::PageBoxes::firstRowY},
                            PageBoxField{PageBox::RowPitch, &print::PageBoxes::rowPitch},
                            PageBoxField{PageBox::RowsPerPage, &print::PageBoxes::rowsPerPage},
                            PageBoxField{PageBox::OffsetX, &print::PageBoxes::offsetX},
                            PageBoxField{PageBox::OffsetY, &print::PageBoxes::offsetY}};
// The order must match the texts and checkKeys arrays in the constructor and the options_ indices.
constexpr std::array kOptions{PageOption::SeparateNameAndSpecification, PageOption::NoTaxRows,
                              PageOption::NoThousandsSeparators, PageOption::DateBlank};

}  // namespace

PageOptionsTab::PageOptionsTab(print::StyleEditor& editor, print::PagePart part, QWidget* parent)
    : QWidget(parent), editor_(editor), part_(part) {
    const QString name =
        part == print::PagePart::First ? QStringLiteral("firstPage") : QStringLiteral("laterPages");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    const char* captions[] = {"最初の印字位置", "データの間隔", "データの改行数", "X", "Y"};
    const char* keys[] = {"firstRowY", "rowPitch", "rowsPerPage", "offsetX", "offsetY"};
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        const PageBoxField field = kBoxes[i];
        // Held while typed; Enter or leaving the box takes it, so a half-typed number never
        // reaches the page.
        QLineEdit* edit = EditorBox(name + "." + keys[i], 60, {}, {});
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            const std::string text = edit->text().toStdString();
            // editingFinished also fires when focus leaves a box that was not changed; the
            // comparison skips those. For example, a box still holding the model's "120" sends
            // nothing.
            if (text != editor_.pageBoxes(part_).*field.value) {
                editor_.setPageBox(part_, field.box, text);
            }
        });
        boxes_[i] = edit;
    }
    // Column 0 holds the three row boxes; column 2 holds the 全体位置調整 caption with the X and Y
    // offsets under it; the arrows span the three rows in column 4.
    AddBox(grid, 0, 0, QString::fromUtf8(captions[0]), boxes_[0]);
    AddBox(grid, 1, 0, QString::fromUtf8(captions[1]), boxes_[1]);
    AddBox(grid, 2, 0, QString::fromUtf8(captions[2]), boxes_[2]);
    grid->addWidget(new QLabel(QStringLiteral("全体位置調整")), 0, 2, 1, 2);
    AddBox(grid, 1, 2, QString::fromUtf8(captions[3]), boxes_[3]);
    AddBox(grid, 2, 2, QString::fromUtf8(captions[4]), boxes_[4]);
    auto* arrows = new ArrowPad(name + ".arrows", this);
    connect(arrows, &ArrowPad::stepped, this, [this](print::Direction direction, print::Step step) {
        editor_.nudgePageOffset(part_, direction, step);
    });
    grid->addWidget(arrows, 0, 4, 3, 1, Qt::AlignVCenter);
    grid->setHorizontalSpacing(6);
    row->addLayout(grid);

    // Only the first page carries the options. On the later pages' tab options_ stays all null,
    // which refresh checks.
    if (part == print::PagePart::First) {
        auto* checks = new QGridLayout;
        checks->setVerticalSpacing(2);
        const char* texts[] = {"名称と仕様を別に表示する", "消費税を明細行に記さない",
                               "3桁ごとのカンマ不要", "日付空白(一時オプション)"};
        const char* checkKeys[] = {"separate", "noTaxRows", "noCommas", "dateBlank"};
        for (std::size_t i = 0; i < kOptions.size(); ++i) {
            auto* check = new QCheckBox(QString::fromUtf8(texts[i]), this);
            check->setObjectName(QStringLiteral("option.") + checkKeys[i]);
            const PageOption option = kOptions[i];
            connect(check, &QCheckBox::clicked, this,
                    [this, option](bool on) { editor_.setOption(option, on); });
            options_[i] = check;
            // Lays the four checks out two by two, filling columns first: i = 2 goes to row 0,
            // column 1, and i = 3 to row 1, column 1.
            checks->addWidget(check, static_cast<int>(i % 2), static_cast<int>(i / 2));
        }
        row->addSpacing(24);
        row->addLayout(checks);
    }
    row->addStretch(1);
}

void PageOptionsTab::refresh() {
    const print::PageBoxes& boxes = editor_.pageBoxes(part_);
    for (std::size_t i = 0; i < kBoxes.size(); ++i)
        ShowInBox(boxes_[i], boxes.*kBoxes[i].value);
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (options_[i] != nullptr) options_[i]->setChecked(editor_.option(kOptions[i]));
    }
}

}  // namespace quorvel

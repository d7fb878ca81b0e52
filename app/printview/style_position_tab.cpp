/*
 * Builds the position tab: a list of categories on the left, a list of that category's items on
 * the right, and below them the placement boxes, the arrows and the tax-comment button. Every user
 * action goes straight to the StyleEditor, and the tab keeps no editing state of its own.
 * refresh() reads the editor's shown position, boxes and tax comment and redraws from them.
 * showCategory() fills the item list for the chosen row.
 */
#include "printview/style_position_tab.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quorvel {

using print::PositionBox;
using print::PositionCategory;

namespace {

// Uses the view's size rather than a terminating zero, since a string_view need not end in one.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kUntitledGroup = QStringLiteral("位置・フォント設定");

}  // namespace

PositionTab::PositionTab(print::StyleEditor& editor, EditorDialogs& dialogs, QWidget* parent)
    : QWidget(parent), editor_(editor), dialogs_(dialogs) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* lists = new QHBoxLayout;
    categories_ = new QListWidget(this);
    categories_->setObjectName(QStringLiteral("positionCategories"));
    // Rows are added in enum order, so casting a row number back gives its PositionCategory; this
    // relies on the categories running 0 to kPositionCategoryCount - 1.
    for (int i = 0; i < print::kPositionCategoryCount; ++i)
        categories_->addItem(Q(print::PositionCategoryCaption(static_cast<PositionCategory>(i))));
    categories_->setFixedWidth(150);
    connect(categories_, &QListWidget::currentRowChanged, this, &PositionTab::showCategory);
    items_ = new QListWidget(this);
    items_->setObjectName(QStringLiteral("positionItems"));
    connect(items_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int category = categories_->currentRow();
        // Row -1 means no category is chosen, so an item row would refer to nothing.
        if (category < 0) return;
        editor_.selectPosition(static_cast<PositionCategory>(category), items_->row(item));
    });
    lists->addWidget(categories_);
    lists->addWidget(items_, 1);
    layout->addLayout(lists, 1);

    group_ = new QGroupBox(kUntitledGroup, this);
    group_->setObjectName(QStringLiteral("positionGroup"));
    auto* grid = new QGridLayout(group_);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    placement_ = std::make_unique<PlacementBoxes>(
        grid, QStringLiteral("position"),
        [this](PlacementBoxes::Box box, const std::string& text) {
            // Maps the PlacementBoxes index onto the editor's box in this order: box 0 is X, 1 is
            // Y and 2 is Pitch.
            const PositionBox boxes[] = {PositionBox::X, PositionBox::Y, PositionBox::Pitch};
            editor_.setPositionBox(boxes[box], text);
        },
        [this] { editor_.enterPosition(); });
    connect(placement_->fontButton(), &QPushButton::clicked, this, &PositionTab::chooseFont);

    auto* arrows = new ArrowPad(QStringLiteral("positionArrows"), group_);
    connect(arrows, &ArrowPad::stepped, this, [this](print::Direction direction, print::Step step) {
        editor_.nudgePosition(direction, step);
    });
    grid->addWidget(arrows, 3, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    layout->addWidget(group_);

    taxComment_ = new QPushButton(this);
    taxComment_->setObjectName(QStringLiteral("taxComment"));
    connect(taxComment_, &QPushButton::clicked, this, [this] { editor_.editTaxComment(); });
    layout->addWidget(taxComment_);

    // Done last, after items_ exists and currentRowChanged is connected, so row 0 fills the item
    // list through showCategory.
    categories_->setCurrentRow(0);
}

void PositionTab::showCategory(int category) {
    // Keeps the item list from emitting signals while it is cleared, refilled and given a current
    // row.
    const QSignalBlocker quiet(items_);
    QStringList captions;
    if (category >= 0) {
        for (const std::string& caption :
             editor_.positionItems(static_cast<PositionCategory>(category))) {
            captions << QString::fromStdString(caption);
        }
    }
    // Filled anew only when the captions change, so the list keeps where it was scrolled.
    QStringList listed;
    for (int i = 0; i < items_->count(); ++i)
        listed << items_->item(i)->text();
    if (listed != captions) {
        items_->clear();
        items_->addItems(captions);
    }
    // Highlights the shown item only in its own category. For example, shown {2, 5} while category
    // 2 is listed selects row 5; any other category clears the selection with -1.
    const auto shown = editor_.shownPosition();
    const bool here = shown && static_cast<int>(shown->first) == category;
    items_->setCurrentRow(here ? shown->second : -1);
}

void PositionTab::refresh() {
    const auto shown = editor_.shownPosition();
    // The category switches only when the shown item changes, so a user browsing another category
    // keeps it across refreshes while the same item stays shown.
    if (shown != lastShown_) {
        lastShown_ = shown;
        if (shown && categories_->currentRow() != static_cast<int>(shown->first)) {
            // This emits currentRowChanged, which runs showCategory; the call below repeats it,
            // but unchanged captions leave the list as it is.
            categories_->setCurrentRow(static_cast<int>(shown->first));  // lists its items
        }
    }
    // The captions [TITLE1] and [TITLE2] come with the editor's settings.
    showCategory(categories_->currentRow());

    const print::PositionBoxes& boxes = editor_.positionBoxes();
    // An empty title falls back to the fixed caption.
    group_->setTitle(boxes.title.empty() ? kUntitledGroup : QString::fromStdString(boxes.title));
    // The boxes and arrows can be used only while an item is shown.
    group_->setEnabled(shown.has_value());
    placement_->show(boxes.x, boxes.y, boxes.pitch, boxes.fontName, boxes.fontSize, boxes.fontStyle,
                     boxes.colour);
    taxComment_->setText(QString::fromStdString(editor_.taxComment()));
    taxComment_->setEnabled(editor_.hasStyle());
}

void PositionTab::chooseFont() {
    // Without a shown item there is no position for the font to go to.
    if (!editor_.shownPosition()) return;
    const print::PositionBoxes& boxes = editor_.positionBoxes();
    ChooseFont(
        dialogs_, this, boxes.fontName, boxes.fontSize, boxes.fontStyle, boxes.colour,
        [this](const std::string& name, int size, const std::string& style, print::Colour colour) {
            editor_.setPositionFont(name, size, style, colour);
        });
}

}  // namespace quorvel

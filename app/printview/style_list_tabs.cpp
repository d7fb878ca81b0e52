/*
 * Builds the 線関係 and 文字 tabs on one shared StyleEditor. StyleListTab makes the row grid with its
 * copy and paste menu, the arrow pad that moves the selected rows, and the add, insert and delete
 * buttons. ShapeTab and TextTab add a group of boxes for the row shown. Every widget passes its
 * action to the editor and never changes the model itself. The tabs redraw only when refresh is
 * called: it runs refreshGrid for the rows and selection, then the subclass's refreshBoxes. A
 * selection made in the grid goes back through takeSelection as clickRow or selectRows.
 */
#include "printview/style_list_tabs.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/text.h"

namespace quorvel {

using print::EditorList;

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A second overload for std::string_view, used with the print:: choice and fill names; the view
// need not end in a null, so its size is passed along with its data.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void ShowInCombo(QComboBox* combo, const std::string& value) {
    // Blocks the combo's signals so that showing a model value is never sent back to the editor as
    // a change.
    const QSignalBlocker quiet(combo);
    int index = combo->findText(Q(value));
    // An empty value that is not offered leaves the index at -1, so the combo shows nothing. A
    // name such as one read from a file is added to the end of the list and selected, and it stays
    // in the list afterwards.
    if (index < 0 && !value.empty()) {
        combo->addItem(Q(value));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

StyleListTab::StyleListTab(print::StyleEditor& editor, EditorList list, const QString& name,
                           QWidget* parent)
    : QWidget(parent), editor_(editor), list_(list) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(4);

    // Shapes get three columns (the hidden line, the kind and the coordinates); texts get two (the
    // hidden line and the string).
    const bool shapes = list == EditorList::Shapes;
    grid_ = new QTableWidget(this);
    grid_->setObjectName(name + "List");
    grid_->setColumnCount(shapes ? 3 : 2);
    grid_->setHorizontalHeaderLabels(
        shapes
            ? QStringList{QStringLiteral("データ"), QStringLiteral("種類"), QStringLiteral("座標")}
            : QStringList{QStringLiteral("データ"), QStringLiteral("文字列")});
    // The element's whole line is kept in the grid but not shown.
    grid_->setColumnHidden(0, true);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    if (shapes) grid_->setColumnWidth(1, 70);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Contiguous selection keeps the selected rows in one block, so takeSelection can describe
    // them as a single first..last RowRange.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Cells are read-only here; an element changes only through the boxes under the grid.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grid_, &QTableWidget::itemSelectionChanged, this, &StyleListTab::takeSelection);
    // A click on the row already selected still shows it (after a delete nothing is shown).
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) {
        const std::optional<print::RowRange> selected = editor_.selection(list_);
        // Acts only when exactly one row is selected and it is not the row shown. Other selection
        // changes reach the editor through takeSelection.
        if (selected && selected->count() == 1 && editor_.shownRow(list_) != row) {
            editor_.clickRow(list_, row);
        }
    });
    // With ActionsContextMenu, a right-click lists the actions added to the grid, here コピー and
    // ペースト.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* copy = new QAction(QStringLiteral("コピー"), grid_);
    connect(copy, &QAction::triggered, this, [this] { editor_.copyRows(list_); });
    auto* paste = new QAction(QStringLiteral("ペースト"), grid_);
    connect(paste, &QAction::triggered, this, [this] { editor_.pasteRows(list_); });
    grid_->addActions({copy, paste});
    layout_->addWidget(grid_, 1);

    auto* arrows = new ArrowPad(name + "ListArrows", this);
    connect(arrows, &ArrowPad::stepped, this, [this](print::Direction direction, print::Step step) {
        editor_.moveSelected(list_, direction, step);
    });
    layout_->addWidget(arrows);

    auto* buttons = new QHBoxLayout;
    // `action` is a pointer to a StyleEditor member that takes the list. It is captured by value,
    // so every button calls its own member on the tab's list.
    auto addButton = [&](const QString& caption, const QString& key, auto action) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name + key);
        connect(button, &QPushButton::clicked, this, [this, action] { (editor_.*action)(list_); });
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("追　加"), QStringLiteral("Add"), &print::StyleEditor::addRow);
    addButton(QStringLiteral("挿　入"), QStringLiteral("Insert"), &print::StyleEditor::insertRows);
    addButton(QStringLiteral("削　除"), QStringLiteral("Delete"), &print::StyleEditor::deleteRows);
    layout_->addLayout(buttons);
}

void StyleListTab::addBoxes(QWidget* boxes) {
    layout_->addWidget(boxes);
}

void StyleListTab::refresh() {
    refreshGrid();
    refreshBoxes();
}

void StyleListTab::refreshGrid() {
    // Blocking the grid's signals keeps the row rebuild and the reselection below from firing
    // itemSelectionChanged, which would hand the editor's own selection back to it through
    // takeSelection.
    const QSignalBlocker quiet(grid_);
    const int rows = editor_.rowCount(list_);
    // setRowCount keeps the existing items, so new ones are created only for cells that are still
    // empty.
    grid_->setRowCount(rows);
    const QColor markerBackground = QColorFromStyle(print::kMarkerColour);
    for (int row = 0; row < rows; ++row) {
        const std::vector<std::string> cells = editor_.cells(list_, row);
        // The marker row, which separates the first page's rows from the later pages' rows, is
        // drawn in the marker colour with white text. Other rows get default brushes, so a row
        // that stops being the marker loses the colour.
        const bool marker = editor_.row(list_, row).isMarker();
        for (int column = 0; column < grid_->columnCount(); ++column) {
            QTableWidgetItem* item = grid_->item(row, column);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                grid_->setItem(row, column, item);
            }
            // A row with fewer cells than columns leaves the remaining columns blank.
            item->setText(column < static_cast<int>(cells.size()) ? Q(cells[column]) : QString());
            item->setBackground(marker ? QBrush(markerBackground) : QBrush());
            item->setForeground(marker ? QBrush(Qt::white) : QBrush());
        }
    }
    // The grid's selection is rebuilt from the editor's selection; with no editor selection the
    // grid shows none.
    grid_->clearSelection();
    if (const std::optional<print::RowRange> selected = editor_.selection(list_)) {
        // The range covers every column, including the hidden column 0, so whole rows appear
        // selected.
        const QTableWidgetSelectionRange range(selected->first, 0, selected->last,
                                               grid_->columnCount() - 1);
        grid_->setRangeSelected(range, true);
        // Brought into sight when it moved, not at every edit, so a scrolled list stays.
        if (selected->first != scrolledTo_) grid_->scrollToItem(grid_->item(selected->first, 1));
        scrolledTo_ = selected->first;
    }
}

// Merges the grid's selected ranges into one first..last span: the lowest top row and the highest
// bottom row. For example, rows 2 to 4 become selectRows {2, 4}.
void StyleListTab::takeSelection() {
    int first = -1;
    int last = -1;
    for (const QTableWidgetSelectionRange& range : grid_->selectedRanges()) {
        first = first < 0 ? range.topRow() : std::min(first, range.topRow());
        last = std::max(last, range.bottomRow());
    }
    // An empty grid selection is not passed on, so the editor keeps its own selection.
    if (first < 0) return;
    if (first == last) {
        const std::optional<print::RowRange> selected = editor_.selection(list_);
        const bool same = selected && selected->first == first && selected->last == first;
        // A single row becomes a click unless the editor already has only that row selected and
        // shown, so a repeated selection is not sent twice.
        if (!same || editor_.shownRow(list_) != first) editor_.clickRow(list_, first);
    } else {
        editor_.selectRows(list_, print::RowRange{first, last});
    }
}

// ---- 線関係

ShapeTab::ShapeTab(print::StyleEditor& editor, EditorDialogs& dialogs, QWidget* parent)
    : StyleListTab(editor, EditorList::Shapes, QStringLiteral("shape"), parent), dialogs_(dialogs) {
    using print::ShapeBox;
    group_ = new QGroupBox(QStringLiteral("図形設定"), this);
    auto* grid = new QGridLayout(group_);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);

    // The radio buttons' captions are the kind values themselves: a click sends the caption to the
    // editor, and refreshBoxes checks the button whose caption equals boxes.kind.
    kind_ = new QButtonGroup(group_);
    auto* kindRow = new QHBoxLayout;
    for (std::string_view choice : {print::kLineChoice, print::kRectChoice}) {
        auto* button = new QRadioButton(Q(choice), group_);
        kind_->addButton(button);
        kindRow->addWidget(button);
    }
    kindRow->addStretch(1);
    connect(kind_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* button) {
        editor_.setShapeBox(ShapeBox::Kind, button->text().toStdString());
    });
    grid->addWidget(new QLabel(QStringLiteral("図形選択")), 0, 0, Qt::AlignRight);
    grid->addLayout(kindRow, 0, 1, 1, 3);

    // Each point takes a caption column and a box column, so X boxes go in column 0 and Y boxes in
    // column 2, one row per point.
    const struct {
        const char* caption;
        ShapeBox box;
        int row, column;
    } points[] = {{"X1", ShapeBox::X1, 1, 0},
                  {"Y1", ShapeBox::Y1, 1, 2},
                  {"X2", ShapeBox::X2, 2, 0},
                  {"Y2", ShapeBox::Y2, 2, 2}};
    for (int i = 0; i < 4; ++i) {
        const ShapeBox box = points[i].box;
        // Every keystroke is sent to the editor's shape box; Enter in any of the four boxes calls
        // enterShape.
        points_[i] = EditorBox(
            QStringLiteral("shape.%1").arg(points[i].caption), 70,
            [this, box](const std::string& text) { editor_.setShapeBox(box, text); },
            [this] { editor_.enterShape(); });
        AddBox(grid, points[i].row, points[i].column, points[i].caption, points_[i]);
    }

    width_ = new QSpinBox(group_);
    width_->setObjectName(QStringLiteral("shape.width"));
    width_->setRange(0, 99);
    // valueChanged fires for typing and for the spin arrows alike, so each change is sent as a
    // decimal string, for example 3 as "3".
    connect(width_, &QSpinBox::valueChanged, this,
            [this](int value) { editor_.setShapeBox(ShapeBox::Width, std::to_string(value)); });
    AddBox(grid, 3, 0, QStringLiteral("線幅"), width_);
    pen_ = new QComboBox(group_);
    pen_->setObjectName(QStringLiteral("shape.pen"));
    for (const print::PenStyleName& pen : print::kPenStyleNames)
        pen_->addItem(Q(pen.text));
    // Only activated, a user's choice, is sent to the editor; ShowInCombo's programmatic selection
    // does not emit it.
    connect(pen_, &QComboBox::activated, this, [this](int) {
        editor_.setShapeBox(ShapeBox::PenStyle, pen_->currentText().toStdString());
    });
    AddBox(grid, 3, 2, QStringLiteral("線種"), pen_);

    auto* colourRow = new QHBoxLayout;
    colour_ = new ColourSwatch(group_);
    auto* colourButton = new QPushButton(QStringLiteral("設定"), group_);
    colourButton->setObjectName(QStringLiteral("shape.colour"));
    connect(colourButton, &QPushButton::clicked, this, &ShapeTab::chooseColour);
    colourRow->addWidget(colour_);
    colourRow->addWidget(colourButton);
    grid->addWidget(new QLabel(QStringLiteral("色")), 4, 0, Qt::AlignRight);
    grid->addLayout(colourRow, 4, 1);
    fill_ = new QComboBox(group_);
    fill_->setObjectName(QStringLiteral("shape.fill"));
    // The outline choice comes first, ahead of the fill names.
    fill_->addItem(Q(print::kOutlineFill));
    for (std::string_view fill : print::kEditorFillNames)
        fill_->addItem(Q(fill));
    connect(fill_, &QComboBox::activated, this, [this](int) {
        editor_.setShapeBox(ShapeBox::Fill, fill_->currentText().toStdString());
    });
    AddBox(grid, 4, 2, QStringLiteral("塗り"), fill_);

    previewOnly_ = new QCheckBox(QStringLiteral("プレビューのみ(印刷しない)"), group_);
    previewOnly_->setObjectName(QStringLiteral("shape.previewOnly"));
    // clicked fires only for the user's toggles, so setChecked in refreshBoxes does not write
    // back. The editor receives "1" or "0".
    connect(previewOnly_, &QCheckBox::clicked, this,
            [this](bool on) { editor_.setShapeBox(ShapeBox::PreviewOnly, on ? "1" : "0"); });
    grid->addWidget(previewOnly_, 5, 0, 1, 4);

    // This pad moves the shown shape's points; the pad under the list moves the selected rows.
    auto* arrows = new ArrowPad(QStringLiteral("shapeBoxArrows"), group_);
    connect(arrows, &ArrowPad::stepped, this, [this](print::Direction direction, print::Step step) {
        editor_.nudgeShape(direction, step);
    });
    grid->addWidget(arrows, 6, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    addBoxes(group_);
}

void ShapeTab::refreshBoxes() {
    const print::ShapeBoxes& boxes = editor_.shapeBoxes();
    // The whole group is disabled while the editor shows no row.
    group_->setEnabled(editor_.shownRow(list_).has_value());
    for (QAbstractButton* button : kind_->buttons())
        button->setChecked(button->text().toStdString() == boxes.kind);
    const std::string* points[] = {&boxes.x1, &boxes.y1, &boxes.x2, &boxes.y2};
    for (int i = 0; i < 4; ++i)
        ShowInBox(points_[i], *points[i]);
    {
        // Blocks valueChanged while the spin box takes the model value, so the refresh does not
        // write it back to the editor.
        const QSignalBlocker quiet(width_);
        // The spin box starts from 0 before ParseInteger reads boxes.width into it.
        int width = 0;
        ParseInteger(boxes.width, width);
        width_->setValue(width);
    }
    ShowInCombo(pen_, boxes.penStyle);
    colour_->showColour(boxes.colour);
    ShowInCombo(fill_, boxes.fill);
    previewOnly_->setChecked(boxes.previewOnly);
}

void ShapeTab::chooseColour() {
    // Nothing happens when no row is shown or when no colour dialog is set.
    if (!editor_.shownRow(list_) || !dialogs_.colour) return;
    // The dialog starts from the colour the box text gives. On Cancel it returns nullopt and the
    // shape keeps its colour.
    if (std::optional<QColor> chosen =
            dialogs_.colour(QColorFromBox(editor_.shapeBoxes().colour), this)) {
        editor_.setShapeColour(StyleColourOf(*chosen));
    }
}

// ---- 文字

TextTab::TextTab(print::StyleEditor& editor, EditorDialogs& dialogs, QWidget* parent)
    : StyleListTab(editor, EditorList::Texts, QStringLiteral("text"), parent), dialogs_(dialogs) {
    using print::TextBox;
    group_ = new QGroupBox(QStringLiteral("文字設定"), this);
    auto* grid = new QGridLayout(group_);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    // The placement boxes fill grid rows 0 to 2, and the text box and the check box go below them.
    placement_ = std::make_unique<PlacementBoxes>(
        grid, QStringLiteral("text"),
        [this](PlacementBoxes::Box box, const std::string& text) {
            // The order must match PlacementBoxes::Box (X, Y, Pitch), because the box is used as
            // the index.
            const TextBox boxes[] = {TextBox::X, TextBox::Y, TextBox::Pitch};
            editor_.setTextBox(boxes[box], text);
        },
        [this] { editor_.enterText(); });
    connect(placement_->fontButton(), &QPushButton::clicked, this, &TextTab::chooseFont);

    // The text commits as it is typed.
    text_ =
        EditorBox(QStringLiteral("text.text"), 0,
                  [this](const std::string& text) { editor_.setTextBox(TextBox::Text, text); }, {});
    // No Enter handler is given, so only the typed callback writes the string.
    grid->addWidget(new QLabel(QStringLiteral("文字列")), 3, 0, Qt::AlignRight);
    grid->addWidget(text_, 3, 1, 1, 3);
    notPrinted_ = new QCheckBox(QStringLiteral("印刷しない"), group_);
    notPrinted_->setObjectName(QStringLiteral("text.notPrinted"));
    connect(notPrinted_, &QCheckBox::clicked, this,
            [this](bool on) { editor_.setTextBox(TextBox::NotPrinted, on ? "1" : "0"); });
    grid->addWidget(notPrinted_, 4, 0, 1, 4);

    auto* arrows = new ArrowPad(QStringLiteral("textBoxArrows"), group_);
    connect(arrows, &ArrowPad::stepped, this, [this](print::Direction direction, print::Step step) {
        editor_.nudgeText(direction, step);
    });
    grid->addWidget(arrows, 5, 0, 1, 4);
    grid->setColumnStretch(4, 1);
    addBoxes(group_);
}

void TextTab::refreshBoxes() {
    const print::TextBoxes& boxes = editor_.textBoxes();
    // As in the shape tab, the boxes are disabled while no row is shown.
    group_->setEnabled(editor_.shownRow(list_).has_value());
    placement_->show(boxes.x, boxes.y, boxes.pitch, boxes.fontName, boxes.fontSize, boxes.fontStyle,
                     boxes.colour);
    ShowInBox(text_, boxes.text);
    notPrinted_->setChecked(boxes.notPrinted);
}

void TextTab::chooseFont() {
    // With no row shown there is no text to receive a font.
    if (!editor_.shownRow(list_)) return;
    const print::TextBoxes& boxes = editor_.textBoxes();
    // The editor receives the name, size, style and colour together in a single setTextFont call.
    ChooseFont(dialogs_, this, boxes.fontName, boxes.fontSize, boxes.fontStyle, boxes.colour,
               [this](const std::string& name, int size, const std::string& style,
                      print::Colour colour) { editor_.setTextFont(name, size, style, colour); });
}

}  // namespace quorvel

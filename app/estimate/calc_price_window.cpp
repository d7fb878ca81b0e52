/*
 * Builds the calculated-unit-price dialog as a thin view over CalcPriceDialogLogic, which holds
 * every field, list and decision. Most gestures go through run: pushFields copies the widgets into
 * logic_->fields() and the search text, the logic step runs, then pullFields and pullLists write
 * back the fields, categories, entry grid, selection and unit list. showState sets what depends on
 * the mode (title, captions, validator kinds, which of the range or quantity boxes shows, group
 * names) before openNew or openLine run the dialog modally. Transfer and close skip run: transfer
 * accepts only when the logic agrees and otherwise refreshes only the fields.
 */
#include "estimate/calc_price_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/amount_text.h"
#include "database/unit_prices.h"
#include "qt/number_validator.h"

namespace quorvel {

namespace {

// Converts UTF-8 text from the logic into a QString for display.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Only the combo box index goes to the logic as fields().rounding, so the order of these captions
// is the order of the indexes the logic receives.
const char* const kRoundings[] = {
    "有効:1円単位",    "有効:10円単位",    "有効:100円単位", "有効:1000円単位", "有効:1万円単位",
    "有効:10万円単位", "有効:100万円単位", "有効2桁",        "有効3桁",         "有効4桁"};
// The validator is parented to the box, so it is deleted with it; showState later finds it again
// through box->validator() to switch its kind between money and rate.
QLineEdit* amountBox(QWidget* parent, const char* name, NumberKind kind) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setValidator(new NumberValidator(12, false, box, kind));
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Money and decimal boxes are both read through BoxNumber into a Money value.
Money amountOf(const QLineEdit* box) {
    return BoxNumber(box);
}

// A zero value is shown as an empty box rather than as a digit.
QString amountText(Money value) {
    return value.isZero() ? QString() : Q(value.toPlainText());
}

}  // namespace

// The window owns its logic through logic_; the form is built once here and afterwards only
// refilled by showState and the pull methods.
CalcPriceWindow::CalcPriceWindow(Session& session, Databases& databases, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Tfcalctanka_Dlg"));
    logic_ = std::make_unique<CalcPriceDialogLogic>(session, databases);
    buildForm();
}

CalcPriceWindow::~CalcPriceWindow() = default;

// Lays out three panes (categories, search with grid, line fields) above a row of transfer buttons
// and a mode panel, and wires each gesture to the logic, mostly through run.
void CalcPriceWindow::buildForm() {
    auto* top = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    top->addLayout(panes, 1);

    // The categories, with 解　除 and the rename in their context menu.
    auto* left = new QVBoxLayout;
    categories_ = new QListWidget(this);
    categories_->setObjectName(QStringLiteral("categories"));
    categories_->setMinimumWidth(130);
    categories_->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(new QLabel(QStringLiteral("カテゴリー"), this));
    left->addWidget(categories_, 1);
    auto* clear = new QPushButton(QStringLiteral("解　除"), this);
    clear->setObjectName(QStringLiteral("clearCategory"));
    left->addWidget(clear);
    panes->addLayout(left);
    // The item's text is read inside the step, after pushFields but before pullLists clears the
    // list and deletes that item.
    connect(categories_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        run([&] { logic_->SelectCategory(item->text().toStdString()); });
    });
    connect(clear, &QPushButton::clicked, this, [this] { run([&] { logic_->ClearCategory(); }); });
    // The rename action is enabled only while the logic's category is not empty; the menu runs
    // modally at the cursor, and only choosing rename calls the logic.
    connect(categories_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* rename = menu.addAction(QStringLiteral("カテゴリー名を変更する"));
        rename->setEnabled(!logic_->category().empty());
        if (menu.exec(categories_->viewport()->mapToGlobal(at)) == rename)
            run([&] { logic_->RenameCategory(); });
    });

    // The search and the grid of entries.
    auto* centre = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    // Enter in the search box is caught by eventFilter and runs Search, the same as the 検索 button.
    search_->installEventFilter(this);
    auto* find = new QPushButton(QStringLiteral("検索"), this);
    find->setObjectName(QStringLiteral("find"));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(find);
    centre->addLayout(searchRow);
    connect(find, &QPushButton::clicked, this, [this] { run([&] { logic_->Search(); }); });
    // Read-only and single-row selection; rows are filled only by pullLists.
    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("No"), QStringLiteral("名       称"), QStringLiteral("仕　　   様")});
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setColumnWidth(0, 40);
    grid_->setColumnWidth(1, 260);
    grid_->setColumnWidth(2, 102);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumWidth(420);
    centre->addWidget(grid_, 1);
    panes->addLayout(centre, 1);
    // The clicked row is used as the index into logic_->entries(), which matches because pullLists
    // fills row r from entries[r].
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) {
        run([&] { logic_->ChooseEntry(static_cast<std::size_t>(row)); });
    });

    // The fields of the line.
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    specification_ = new QLineEdit(this);
    specification_->setObjectName(QStringLiteral("specification"));
    // Editable so any unit can be typed, but typed text is not added to the list: the items come
    // from logic_->units() in pullLists, and Enter hands the text to UseUnit instead.
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("unit"));
    unit_->setEditable(true);
    unit_->setInsertPolicy(QComboBox::NoInsert);
    // Both start as money boxes; showState switches their validators to rates in modes 1 and 3.
    cost_ = amountBox(this, "cost", NumberKind::Money);
    submitted_ = amountBox(this, "submitted", NumberKind::Money);
    // The captions stay empty until showState fills them from the logic.
    costCaption_ = new QLabel(this);
    submittedCaption_ = new QLabel(this);
    priceKind_ = new QComboBox(this);
    priceKind_->setObjectName(QStringLiteral("priceKind"));
    priceKind_->addItems({QStringLiteral("通常"), QStringLiteral("労務費")});
    remark_ = new QLineEdit(this);
    remark_->setObjectName(QStringLiteral("remark"));
    form->addRow(QStringLiteral("名　称"), name_);
    form->addRow(QStringLiteral("仕　様"), specification_);
    form->addRow(QStringLiteral("単　位"), unit_);
    form->addRow(costCaption_, cost_);
    form->addRow(submittedCaption_, submitted_);
    form->addRow(QStringLiteral("単価種別"), priceKind_);
    form->addRow(QStringLiteral("備　考"), remark_);
    right->addLayout(form);

    // Modes 1 to 3: the range, the groups and the rounding.
    rangeBox_ = new QGroupBox(QStringLiteral("計算対象"), this);
    rangeBox_->setObjectName(QStringLiteral("rangeBox"));
    auto* range = new QGridLayout(rangeBox_);
    from_ = new QSpinBox(rangeBox_);
    from_->setObjectName(QStringLiteral("from"));
    to_ = new QSpinBox(rangeBox_);
    to_->setObjectName(QStringLiteral("to"));
    // Both ends accept 0 to 99999 and go to fields().from and fields().to as set.
    for (QSpinBox* box : {from_, to_})
        box->setRange(0, 99999);
    range->addWidget(new QLabel(QStringLiteral("範囲"), rangeBox_), 0, 0);
    range->addWidget(from_, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("～"), rangeBox_), 0, 2);
    range->addWidget(to_, 0, 3);
    allGroups_ = new QCheckBox(QStringLiteral("全グループ指定"), rangeBox_);
    allGroups_->setObjectName(QStringLiteral("allGroups"));
    range->addWidget(allGroups_, 1, 0, 1, 4);
    group_ = new QComboBox(rangeBox_);
    group_->setObjectName(QStringLiteral("group"));
    // Six empty placeholder items give showState indexes 0 to 5 to rename with the logic's group
    // names.
    group_->addItems(QStringList(6, QString()));
    range->addWidget(new QLabel(QStringLiteral("計算対象グループ"), rangeBox_), 2, 0, 1, 2);
    range->addWidget(group_, 2, 2, 1, 2);
    rounding_ = new QComboBox(rangeBox_);
    rounding_->setObjectName(QStringLiteral("rounding"));
    for (const char* text : kRoundings)
        rounding_->addItem(QString::fromUtf8(text));
    range->addWidget(new QLabel(QStringLiteral("端数処理"), rangeBox_), 3, 0, 1, 2);
    range->addWidget(rounding_, 3, 2, 1, 2);
    right->addWidget(rangeBox_);
    // Checking 全グループ指定 disables the single-group choice; pullFields also sets the enabled state
    // directly when it loads fields().allGroups.
    connect(allGroups_, &QCheckBox::toggled, group_, &QWidget::setDisabled);

    // Mode 4: the quantities and the kind.
    quantityBox_ = new QGroupBox(QStringLiteral("数量"), this);
    quantityBox_->setObjectName(QStringLiteral("quantityBox"));
    auto* quantities = new QFormLayout(quantityBox_);
    costQuantity_ = amountBox(quantityBox_, "costQuantity", NumberKind::Decimal);
    quantity_ = amountBox(quantityBox_, "quantity", NumberKind::Decimal);
    kind_ = new QComboBox(quantityBox_);
    kind_->setObjectName(QStringLiteral("kind"));
    // The combo index, not the text, goes to fields().kindChoice, so the items keep the order of
    // UnitPriceKinds().
    for (const UnitPriceKind& kind : UnitPriceKinds())
        kind_->addItem(QString::fromUtf8(kind.text));
    quantities->addRow(QStringLiteral("原数量"), costQuantity_);
    quantities->addRow(QStringLiteral("提出数量"), quantity_);
    quantities->addRow(QStringLiteral("種　別"), kind_);
    right->addWidget(quantityBox_);
    right->addStretch(1);

    auto* maintenance = new QHBoxLayout;
    // Buttons are not auto-default, so Enter in a field never presses one; eventFilter handles
    // Enter itself.
    auto addButton = [&](QLayout* layout, const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        layout->addWidget(button);
        return button;
    };
    QPushButton* add = addButton(maintenance, QStringLiteral("新規追加"), "add");
    // Kept as a member because pullLists enables it from logic_->updateEnabled() after every step.
    update_ = addButton(maintenance, QStringLiteral("修正登録"), "update");
    QPushButton* remove = addButton(maintenance, QStringLiteral("削除"), "remove");
    right->addLayout(maintenance);
    panes->addLayout(right);
    connect(add, &QPushButton::clicked, this, [this] { run([&] { logic_->AddEntry(); }); });
    connect(update_, &QPushButton::clicked, this, [this] { run([&] { logic_->UpdateEntry(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { run([&] { logic_->DeleteEntry(); }); });

    // The transfers.
    auto* transfers = new QHBoxLayout;
    QPushButton* send = addButton(transfers, QStringLiteral("積算転記(F5)"), "transfer");
    // The plain transfer passes no group; the six group buttons pass their index 0 to 5.
    connect(send, &QPushButton::clicked, this, [this] { transfer(std::nullopt); });
    auto* groups = new QGroupBox(QStringLiteral("データグループを指定して転記"), this);
    groups->setToolTip(QStringLiteral("単価のグル-プわけを使用しない場合はGroup1を使用して下さい"));
    auto* groupRow = new QHBoxLayout(groups);
    // The button texts start empty and are set from groupNames() in showState; i is captured by
    // value so each button keeps its own index.
    for (int i = 0; i < 6; ++i) {
        groupButtons_[static_cast<std::size_t>(i)] =
            addButton(groupRow, QString(), ("group" + std::to_string(i + 1)).c_str());
        connect(groupButtons_[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { transfer(i); });
    }
    transfers->addWidget(groups, 1);
    QPushButton* close = addButton(transfers, QStringLiteral("終 了"), "close");
    // Routed to the reject override, so 終 了 runs logic_->Close like Esc and the title bar.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    top->addLayout(transfers);
    modePanel_ = new QLabel(this);
    modePanel_->setObjectName(QStringLiteral("modePanel"));
    modePanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    top->addWidget(modePanel_);

    // Every field and the grid report key presses to eventFilter, so Enter moves through them and
    // F5 transfers from any of them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             name_, specification_, unit_, cost_, submitted_, priceKind_, remark_, from_, to_,
             allGroups_, group_, rounding_, costQuantity_, quantity_, kind_, grid_})
        w->installEventFilter(this);
    // The editable combo box's line edit receives the typed keys itself, so it needs its own
    // filter as well.
    unit_->lineEdit()->installEventFilter(this);
    resize(1000, 560);
}

// Copies every widget into the logic, including the range or quantity box that is hidden in the
// current mode, so those send their last values too.
void CalcPriceWindow::pushFields() {
    CalcPriceFields& f = logic_->fields();
    f.name = name_->text().toStdString();
    f.specification = specification_->text().toStdString();
    f.unit = unit_->currentText().toStdString();
    f.cost = amountOf(cost_);
    f.submitted = amountOf(submitted_);
    f.priceKind = priceKind_->currentIndex();
    f.remark = remark_->text().toStdString();
    f.from = from_->value();
    f.to = to_->value();
    f.allGroups = allGroups_->isChecked();
    f.group = group_->currentIndex();
    f.rounding = rounding_->currentIndex();
    f.costQuantity = amountOf(costQuantity_);
    f.quantity = amountOf(quantity_);
    f.kindChoice = kind_->currentIndex();
    logic_->search = search_->text().toStdString();
}

// Writes the logic's fields back into the widgets; the search text is not pulled here, only in
// showState.
void CalcPriceWindow::pullFields() {
    const CalcPriceFields& f = logic_->fields();
    name_->setText(Q(f.name));
    specification_->setText(Q(f.specification));
    unit_->setEditText(Q(f.unit));
    cost_->setText(amountText(f.cost));
    submitted_->setText(amountText(f.submitted));
    priceKind_->setCurrentIndex(f.priceKind);
    remark_->setText(Q(f.remark));
    from_->setValue(f.from);
    to_->setValue(f.to);
    allGroups_->setChecked(f.allGroups);
    group_->setEnabled(!f.allGroups);
    group_->setCurrentIndex(f.group);
    rounding_->setCurrentIndex(f.rounding);
    costQuantity_->setText(amountText(f.costQuantity));
    quantity_->setText(amountText(f.quantity));
    kind_->setCurrentIndex(f.kindChoice);
}

// Rebuilds the categories, the grid, the selection, the update button and the unit list from the
// logic.
void CalcPriceWindow::pullLists() {
    categories_->clear();
    for (const std::string& category : logic_->categories()) {
        categories_->addItem(Q(category));
        // The category equal to logic_->category() becomes the current row.
        if (category == logic_->category()) categories_->setCurrentRow(categories_->count() - 1);
    }
    const auto& entries = logic_->entries();
    // Entries beyond kCalcGridRows are not shown; with fewer entries the row count shrinks to
    // their number, so rows from an earlier list do not remain.
    const int rows = static_cast<int>(std::min(entries.size(), kCalcGridRows));
    grid_->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const CalcPriceEntry& e = entries[static_cast<std::size_t>(r)];
        grid_->setItem(r, 0, new QTableWidgetItem(Q(e.id)));
        grid_->setItem(r, 1, new QTableWidgetItem(Q(e.name)));
        grid_->setItem(r, 2, new QTableWidgetItem(Q(e.specification)));
    }
    // Only sets a selection: when the logic has nothing chosen, the grid's selection is left as it
    // is.
    if (auto chosen = logic_->chosen()) grid_->selectRow(static_cast<int>(*chosen));
    update_->setEnabled(logic_->updateEnabled());
    // clear() also empties the edit text, so the typed unit is saved here and put back after the
    // items are refilled.
    const QString text = unit_->currentText();
    unit_->clear();
    for (const std::string& unit : logic_->units())
        unit_->addItem(Q(unit));
    unit_->setEditText(text);
}

// Every step of the logic reads the fields as typed and shows what it left.
template <typename Step>
void CalcPriceWindow::run(Step step) {
    // The fields are pushed first so the step sees what was typed since the last round; the pulls
    // afterwards overwrite the widgets with whatever the step changed or refused.
    pushFields();
    step();
    pullFields();
    pullLists();
}

// Sets everything that depends on the mode and then pulls the fields and lists; openNew and
// openLine call it before exec.
void CalcPriceWindow::showState() {
    const bool range = logic_->showsRange();
    setWindowTitle(Q(logic_->heading()));
    costCaption_->setText(Q(logic_->costCaption()));
    // 単価計算 and 付帯単価 take rates in percent; the other modes unit prices.
    const bool rates = logic_->mode() == 1 || logic_->mode() == 3;
    // dynamic_cast skips a box whose validator is not a NumberValidator; const_cast is needed
    // because validator() returns a const pointer.
    for (QLineEdit* box : {cost_, submitted_}) {
        if (auto* validator =
                dynamic_cast<NumberValidator*>(const_cast<QValidator*>(box->validator())))
            validator->setKind(rates ? NumberKind::Rate : NumberKind::Money);
    }
    submittedCaption_->setText(Q(logic_->submittedCaption()));
    // Exactly one of the range box and the quantity box is visible.
    rangeBox_->setVisible(range);
    quantityBox_->setVisible(!range);
    const auto& names = logic_->groupNames();
    // The same six names label both the group combo items and the six transfer buttons, so
    // groupNames() must hold at least six.
    for (int i = 0; i < 6; ++i) {
        group_->setItemText(i, Q(names[static_cast<std::size_t>(i)]));
        groupButtons_[static_cast<std::size_t>(i)]->setText(Q(names[static_cast<std::size_t>(i)]));
    }
    // Shows the mode name, three spaces, then the logic's baseKind() as a number.
    modePanel_->setText(Q(logic_->modeName()) + QStringLiteral("   ") +
                        QString::number(logic_->baseKind()));
    // Search text is loaded only here, since pullFields leaves it alone.
    search_->setText(Q(logic_->search));
    pullFields();
    pullLists();
    // In modes 1 and 3 focus starts on the cost box; in the others on the name.
    if (logic_->mode() == 1 || logic_->mode() == 3)
        cost_->setFocus();
    else
        name_->setFocus();
}

// If the logic refuses to open, nothing is shown; otherwise the dialog runs modally until a
// transfer accepts it or reject closes it.
void CalcPriceWindow::openNew(int mode) {
    if (!logic_->OpenNew(mode)) return;
    showState();
    exec();
}

// Same flow as openNew, starting from an existing row through OpenLine.
void CalcPriceWindow::openLine(int row) {
    if (!logic_->OpenLine(row)) return;
    showState();
    exec();
}

// A refused transfer refreshes only the fields, not the lists; an accepted one closes without
// pulling anything.
void CalcPriceWindow::transfer(std::optional<int> button) {
    pushFields();
    if (logic_->Transfer(button)) {
        QDialog::accept();
        return;
    }
    pullFields();
}

// The logic's Close runs first and its fields are shown before the dialog hides.
void CalcPriceWindow::reject() {
    logic_->Close();
    pullFields();
    QDialog::reject();
}

// Catches key presses from the filtered widgets: F5 transfers from any of them, and Enter
// searches, chooses, takes a unit or moves focus depending on which widget sent it.
bool CalcPriceWindow::eventFilter(QObject* watched, QEvent* event) {
    // Events other than key presses take the base class path untouched.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The key is consumed so the widget itself never sees F5.
    if (key == Qt::Key_F5) {
        transfer(std::nullopt);
        return true;
    }
    // Keys other than F5 and Enter pass on to the base class.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QDialog::eventFilter(watched, event);
    if (watched == search_) {
        run([&] { logic_->Search(); });
    } else if (watched == grid_) {
        // currentRow() is -1 when no row is current, and then Enter does nothing in the grid.
        if (grid_->currentRow() >= 0)
            run([&] { logic_->ChooseEntry(static_cast<std::size_t>(grid_->currentRow())); });
    } else {
        // Enter in the unit box or its line edit hands the typed unit to UseUnit before focus
        // moves on.
        if (watched == unit_ || watched == unit_->lineEdit()) {
            const std::string unit = unit_->currentText().toStdString();
            run([&] { logic_->UseUnit(unit); });
        }
        // Every other field, the unit box included, passes focus to the next widget in tab order.
        focusNextChild();
    }
    return true;  // Enter never reaches the dialog's buttons
}

}  // namespace quorvel

/*
 * Builds a modal dialog for choosing a unit price, with search boxes, a category list (plus a name
 * list for the specification-price group), a six-column grid, a form for the picked row and
 * quantity keys. Each gesture goes through act, which runs one call on the UnitPricePickerLogic,
 * reports any std::exception with Notice, then rebuilds the lists, grid, history choices and
 * status from the logic in showLogic. Picking a grid row fills the form through pickRow and
 * showFields. Adding and changing first copy the form back with takeFields. open prepares widths,
 * notes and units before exec, and done saves them and empties the form.
 */
#include "estimate/unit_price_picker_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <ctime>

#include "common/amount_text.h"
#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "database/databases.h"
#include "editing/edit_frame.h"
#include "forms/unit_price_files.h"
#include "forms/unit_price_picker.h"
#include "settings/current_settings.h"

namespace quorvel {

namespace {

// Q and S convert between std::string, which the logic uses, and QString, which the widgets use.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

// The current local date as ShortDate formats it, passed to AddNew and Change.
std::string today() {
    std::time_t t = std::time(nullptr);
    return ShortDate(*std::localtime(&t));
}

// Creates a named button owned by parent, so Qt deletes it with the dialog.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter belongs to the grid and the search boxes, never to a button.
    b->setAutoDefault(false);
    return b;
}

// An editable box with NoInsert, so typed text stays in the edit field and never joins the item
// list; only setChoices fills the list.
QComboBox* editableBox(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QLineEdit* numberEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// clear() would drop the typed text, so it is saved first and put back afterwards. For example, a
// unit box showing "m2" keeps "m2" after its items are replaced.
void setChoices(QComboBox* box, const std::vector<std::string>& texts) {
    const QString current = box->currentText();
    box->clear();
    for (const std::string& t : texts)
        box->addItem(Q(t));
    box->setEditText(current);
}

// The grid's column count: No, name, specification, unit, submitted price and cost price. The
// headers, the cell array and the saved widths all rely on six.
constexpr int kColumns = 6;

// A price as stored, decimals kept, with thousands separators: 2450.5 → "2,450.5".
std::string priceText(Money price) {
    // The integer part is grouped and the decimal part is appended unchanged. With no point, find
    // gives npos, substr(0, npos) takes the whole text and nothing is appended, so "12000" becomes
    // "12,000".
    const std::string plain = price.toPlainText();
    const auto point = plain.find('.');
    return GroupThousands(plain.substr(0, point)) +
           (point == std::string::npos ? "" : plain.substr(point));
}

}  // namespace

UnitPricePickerWindow::UnitPricePickerWindow(Session& session, Databases& databases, int group,
                                             QWidget* parent)
    : QDialog(parent),
      session_(session),
      group_(group),
      logic_(std::make_unique<UnitPricePickerLogic>(session, databases, group)) {
    // Only kSpecificationPrices gets the second search box and the name list. In the other variant
    // searchSpec_ and names_ stay null, and search, open and showLogic check for that before using
    // them.
    const bool tree = group == kSpecificationPrices;
    setObjectName(tree ? QStringLiteral("Tftreetanka_dlg") : QStringLiteral("Tfcodetanka_Dlg"));
    setWindowTitle(Q(session.title()));

    // The search boxes.
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchEdit"));
    search_->setPlaceholderText(tree ? QStringLiteral("名称") : QStringLiteral("名称・仕様"));
    searchRow->addWidget(new QLabel(QStringLiteral("検索"), this));
    searchRow->addWidget(search_, 1);
    connect(search_, &QLineEdit::returnPressed, this, &UnitPricePickerWindow::search);
    if (tree) {
        searchSpec_ = new QLineEdit(this);
        searchSpec_->setObjectName(QStringLiteral("SearchSpecEdit"));
        searchSpec_->setPlaceholderText(QStringLiteral("仕様"));
        searchRow->addWidget(searchSpec_, 1);
        connect(searchSpec_, &QLineEdit::returnPressed, this, &UnitPricePickerWindow::search);
    }
    QPushButton* find = button(QStringLiteral("検　索"), QStringLiteral("SearchButton"), this);
    connect(find, &QPushButton::clicked, this, &UnitPricePickerWindow::search);
    searchRow->addWidget(find);

    // Left: the categories (and names).
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("カテゴリー"), this));
    categories_ = new QListWidget(this);
    categories_->setObjectName(QStringLiteral("CategoryList"));
    left->addWidget(categories_, 1);
    // item->text() is read inside the gesture, before showLogic clears the list and deletes the
    // item.
    connect(categories_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        act([&] { logic_->ChooseCategory(S(item->text())); });
    });
    if (tree) {
        left->addWidget(new QLabel(QStringLiteral("名　称"), this));
        names_ = new QListWidget(this);
        names_->setObjectName(QStringLiteral("NameList"));
        left->addWidget(names_, 1);
        connect(names_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            act([&] { logic_->ChooseName(S(item->text())); });
        });
    }
    QPushButton* clear = button(QStringLiteral("解　除"), QStringLiteral("ClearButton"), this);
    // Clearing the choice goes through act like every other gesture, so the lists and grid are
    // redrawn from the logic afterwards.
    connect(clear, &QPushButton::clicked, this, [this] { act([&] { logic_->ClearChoice(); }); });
    left->addWidget(clear);

    // Centre: the rows.
    grid_ = new QTableWidget(0, kColumns, this);
    grid_->setObjectName(QStringLiteral("StrColGrid1"));
    grid_->setHorizontalHeaderLabels(
        tree ? QStringList{"No", "名　称", "仕　様", "単位", "提出単価", "仕切単価"}
             : QStringList{"No", "名       称", "仕　　   様", "単位", "提出単価", "仕切単価"});
    grid_->verticalHeader()->hide();
    // The row height is the font height plus 6 pixels.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setWordWrap(false);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only; values change only through the form on the right and the add and
    // change buttons.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see Return and digit keys before the table uses them.
    grid_->installEventFilter(this);
    // showLogic sets showing_ while it rebuilds the grid. Its setCurrentCell fires this signal,
    // and without the guard every redraw would call Pick again and overwrite whatever the user
    // typed in the form.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!showing_) pickRow(row);
    });
    // A double-click picks the row and chooses it at once, as Return does.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        pickRow(row);
        choose();
    });

    // Right: the picked row's fields.
    auto* form = new QFormLayout;
    category_ = editableBox(QStringLiteral("CategoryBox"), this);
    name_ = editableBox(QStringLiteral("NameBox"), this);
    spec_ = editableBox(QStringLiteral("SpecBox"), this);
    unit_ = editableBox(QStringLiteral("UnitBox"), this);
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("KindBox"));
    // The kind box lists UnitPriceKinds in order, so its index maps back to a kind in takeFields
    // and comes from KindIndexOfFlag in showFields.
    for (const UnitPriceKind& k : UnitPriceKinds())
        kind_->addItem(Q(k.text));
    labour_ = numberEdit(QStringLiteral("LabourEdit"), this);
    cost_ = numberEdit(QStringLiteral("CostEdit"), this);
    submitted_ = numberEdit(QStringLiteral("SubmittedEdit"), this);
    list_ = numberEdit(QStringLiteral("ListPriceEdit"), this);
    costExtra_ = numberEdit(QStringLiteral("CostExtraEdit"), this);
    submittedExtra_ = numberEdit(QStringLiteral("SubmittedExtraEdit"), this);
    note_ = editableBox(QStringLiteral("NoteBox"), this);
    form->addRow(QStringLiteral("カテゴリー"), category_);
    form->addRow(QStringLiteral("名称＆品名"), name_);
    form->addRow(QStringLiteral("仕様＆型番"), spec_);
    form->addRow(QStringLiteral("単　位"), unit_);
    // The unit buttons: the nine units of the settings.
    const CurrentSettings& settings = session.settings();
    auto* units = new QGridLayout;
    // Button i reads the setting "[CI_" + (i+1) + "]" and sits at row i/3, column i%3; for
    // example, i = 4 reads "[CI_5]" at row 1, column 1. A click only writes the unit into the unit
    // box; nothing is stored until add or change.
    for (int i = 0; i < 9; ++i) {
        const QString unit = Q(settings.value("[CI_" + std::to_string(i + 1) + "]"));
        QPushButton* b = button(unit, QStringLiteral("ci%1").arg(i + 1), this);
        b->setMinimumWidth(40);
        connect(b, &QPushButton::clicked, this, [this, unit] { unit_->setEditText(unit); });
        units->addWidget(b, i / 3, i % 3);
    }
    form->addRow(QString(), units);
    form->addRow(QStringLiteral("種　類"), kind_);
    form->addRow(QStringLiteral("歩    掛"), labour_);
    form->addRow(QStringLiteral("仕切(原価)"), cost_);
    form->addRow(QStringLiteral("提出単価"), submitted_);
    form->addRow(QStringLiteral("定    価"), list_);
    form->addRow(QStringLiteral("付帯単価仕切"), costExtra_);
    form->addRow(QStringLiteral("付帯単価提出"), submittedExtra_);
    form->addRow(QStringLiteral("金額欄摘要"), note_);
    auto* edits = new QHBoxLayout;
    // Each tuple pairs a caption, an object name and the member slot that its button's click runs.
    for (auto [text, name, gesture] :
         {std::tuple{QStringLiteral("新規追加"), QStringLiteral("AddButton"),
                     &UnitPricePickerWindow::addNew},
          std::tuple{QStringLiteral("修正登録"), QStringLiteral("ChangeButton"),
                     &UnitPricePickerWindow::change},
          std::tuple{QStringLiteral("削　除"), QStringLiteral("DeleteButton"),
                     &UnitPricePickerWindow::remove}}) {
        QPushButton* b = button(text, name, this);
        connect(b, &QPushButton::clicked, this, gesture);
        edits->addWidget(b);
    }
    form->addRow(edits);

    auto* middle = new QHBoxLayout;
    // The left lists, grid and form share the width in the ratio 2:6:3.
    middle->addLayout(left, 2);
    middle->addWidget(grid_, 6);
    middle->addLayout(form, 3);

    // Bottom: the quantity keys, the count of transfers, the choice.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("数量で転記"), this));
    // The ten quantity buttons each call transfer with their own number.
    for (int q = 1; q <= 10; ++q) {
        QPushButton* b = button(QString::number(q), QStringLiteral("Quantity%1").arg(q), this);
        b->setFixedWidth(34);
        connect(b, &QPushButton::clicked, this, [this, q] { transfer(q); });
        bottom->addWidget(b);
    }
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bottom->addWidget(status_, 1);
    QPushButton* pick = button(QStringLiteral("選　択"), QStringLiteral("ChooseButton"), this);
    connect(pick, &QPushButton::clicked, this, &UnitPricePickerWindow::choose);
    QPushButton* cancel =
        button(QStringLiteral("キャンセル"), QStringLiteral("CancelButton"), this);
    // QDialog::reject ends in done, so cancelling also saves the widths and the history.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(pick);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(1180, 640);
}

// Defaulted here, where UnitPricePickerLogic is a complete type, so the unique_ptr can delete it;
// the header only declares the class.
UnitPricePickerWindow::~UnitPricePickerWindow() = default;

int UnitPricePickerWindow::open(const QString& text, const QString& specText) {
    // Drops the previous choice, so a cancelled open leaves preset() empty.
    preset_.reset();
    search_->setText(text);
    if (searchSpec_) searchSpec_->setText(specText);
    // Widths are read from the work folder's conf; the list gives one default per column.
    const auto widths =
        LoadGridWidths(session_.folders().work / "conf", {40, 220, 150, 44, 80, 80});
    for (int i = 0; i < kColumns; ++i)
        grid_->setColumnWidth(i, widths[i]);
    // The note list: the four amount-column names first, then the user's own notes.
    const CurrentSettings& settings = session_.settings();
    // Rebuilt on each open from "[KINGAKU_NAME1]" to "[KINGAKU_NAME4]"; showLogic puts these names
    // ahead of the session's notes.
    logic_->amountNames.clear();
    for (int i = 1; i <= 4; ++i)
        logic_->amountNames.push_back(settings.value("[KINGAKU_NAME" + std::to_string(i) + "]"));
    // The session holds the one unit list every dialog shares.
    try {
        setChoices(unit_, session_.inputLists().units());
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
    // Runs through act, so an opening error is reported and whatever the logic holds is still
    // shown. Focus goes to the grid so Return and the digit keys work at once.
    act([&] { logic_->Open(S(text), S(specText)); });
    grid_->setFocus();
    return exec();
}

// Reached by accept, reject and close. A save error is reported and does not stop the dialog
// closing.
void UnitPricePickerWindow::done(int result) {
    std::vector<int> widths;
    for (int i = 0; i < kColumns; ++i)
        widths.push_back(grid_->columnWidth(i));
    try {
        SaveGridWidths(session_.folders().work / "conf", widths);
        logic_->history().Save();
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
    // Resets the fields to an empty UnitPrice that keeps the group, and empties the form, so the
    // next open starts blank.
    logic_->fields = UnitPrice{};
    logic_->fields.group = group_;
    showFields();
    QDialog::done(result);
}

bool UnitPricePickerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        // pickRow ignores the -1 of an empty grid, and choose then works on the logic's current
        // pick.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickRow(grid_->currentRow());
            choose();
            return true;
        }
        // A digit on a chosen row is its quantity key (0 for 10), so transfers need no mouse.
        const bool modified =
            press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Shift is not among the excluded modifiers. For example, '3' gives transfer(3) and '0'
        // gives transfer(10). The key is consumed, so the table never uses it for its own keyboard
        // search.
        if (key >= Qt::Key_0 && key <= Qt::Key_9 && !modified && grid_->currentRow() >= 0) {
            transfer(key == Qt::Key_0 ? 10 : key - Qt::Key_0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Redraws even after an exception, so the window matches the logic after a gesture that failed
// part way.
void UnitPricePickerWindow::act(const std::function<void()>& gesture) {
    try {
        gesture();
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
    showLogic();
}

void UnitPricePickerWindow::showLogic() {
    showing_ = true;
    const UnitPricePickerLogic& l = *logic_;
    categories_->clear();
    for (const std::string& c : l.categories()) {
        categories_->addItem(Q(c));
        // The current entry is found by equal text. When nothing matches, no entry is selected.
        if (c == l.category()) categories_->setCurrentRow(categories_->count() - 1);
    }
    if (names_) {
        names_->clear();
        for (const std::string& n : l.names()) {
            names_->addItem(Q(n));
            if (n == l.name()) names_->setCurrentRow(names_->count() - 1);
        }
    }
    // setRowCount trims or grows the grid. Each cell gets a new item, and the table deletes the
    // item it replaces.
    grid_->setRowCount(static_cast<int>(l.rows().size()));
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const UnitPrice& p = l.rows()[r];
        const QString cells[kColumns] = {Q(p.id),
                                         Q(p.name),
                                         Q(p.specification),
                                         Q(p.unit),
                                         Q(priceText(p.submittedPrice)),
                                         Q(priceText(p.costPrice))};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 4 and 5, the two prices, are right-aligned.
            if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
        // The row whose id equals pickedId becomes current. showing_ is still true here, so the
        // form is not refilled.
        if (p.id == l.pickedId()) grid_->setCurrentCell(r, 0);
    }
    auto& history = logic_->history();
    // The history choices are refreshed on each redraw; setChoices keeps any typed text.
    setChoices(category_, history.entries(PickerHistory::Category));
    setChoices(name_, history.entries(PickerHistory::Name));
    setChoices(spec_, history.entries(PickerHistory::Specification));
    // The amount-column names first, then the notes of the session's one list.
    std::vector<std::string> notes = logic_->amountNames;
    // If reading the notes fails, the box still offers the amount-column names.
    try {
        for (const std::string& n : session_.inputLists().amountTexts())
            notes.push_back(n);
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
    setChoices(note_, notes);
    // Shows the document's data level, the session's sheet, the top row of the selection and the
    // logic's transfer count.
    status_->setText(QStringLiteral("データレベル %1　内訳 %2　行 %3　転記 %4 件")
                         .arg(session_.document().header.get(header::DataLevel))
                         .arg(session_.sheet())
                         .arg(session_.selection().top)
                         .arg(l.transfers()));
    showing_ = false;
}

// Writes logic_->fields into the form, replacing anything typed there.
void UnitPricePickerWindow::showFields() {
    const UnitPrice& f = logic_->fields;
    category_->setEditText(Q(f.category));
    name_->setEditText(Q(f.name));
    spec_->setEditText(Q(f.specification));
    unit_->setEditText(Q(f.unit));
    kind_->setCurrentIndex(KindIndexOfFlag(f.flag));
    labour_->setText(Q(f.labourFactor.toPlainText()));
    cost_->setText(Q(f.costPrice.toPlainText()));
    submitted_->setText(Q(f.submittedPrice.toPlainText()));
    list_->setText(Q(f.listPrice.toPlainText()));
    costExtra_->setText(Q(f.costExtra.toPlainText()));
    submittedExtra_->setText(Q(f.submittedExtra.toPlainText()));
    note_->setEditText(Q(f.amountText));
}

// Text fields are copied unchecked. Numbers are parsed in table order, and the first one that
// fails stops the copy after the earlier numbers have already been stored.
bool UnitPricePickerWindow::takeFields() {
    UnitPrice& f = logic_->fields;
    f.category = S(category_->currentText());
    f.name = S(name_->currentText());
    f.specification = S(spec_->currentText());
    f.unit = S(unit_->currentText());
    // std::max turns the -1 of an empty selection into index 0.
    f.flag = UnitPriceKinds()[std::max(0, kind_->currentIndex())].flag;
    f.amountText = S(note_->currentText());
    struct Number {
        QLineEdit* edit;
        Money* field;
        const char* caption;  // as the form shows it
        NumberKind kind;
    };
    const Number numbers[] = {
        {labour_, &f.labourFactor, "歩掛", NumberKind::Decimal},
        {cost_, &f.costPrice, "仕切(原価)", NumberKind::Money},
        {submitted_, &f.submittedPrice, "提出単価", NumberKind::Money},
        {list_, &f.listPrice, "定価", NumberKind::Money},
        {costExtra_, &f.costExtra, "付帯単価仕切", NumberKind::Money},
        {submittedExtra_, &f.submittedExtra, "付帯単価提出", NumberKind::Money}};
    for (const Number& n : numbers) {
        // Only the labour factor is parsed as a decimal; the other five are parsed as money.
        auto value = ParseTypedNumber(S(n.edit->text()), n.kind);
        if (!value) {
            Notice(session_, std::string(n.caption) + "には数値を入力してください。");
            n.edit->setFocus();
            return false;
        }
        *n.field = *value;
    }
    return true;
}

void UnitPricePickerWindow::pickRow(int row) {
    // An out-of-range row, such as -1 when the grid is empty, leaves the logic and the form
    // untouched.
    if (row < 0 || row >= static_cast<int>(logic_->rows().size())) return;
    const std::string id = logic_->rows()[row].id;
    try {
        // A Pick error is reported, and the form then shows whatever fields the logic holds.
        logic_->Pick(id);
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
    showFields();
}

void UnitPricePickerWindow::search() {
    // Without a specification box the logic receives an empty specification text.
    act([&] { logic_->Search(S(search_->text()), searchSpec_ ? S(searchSpec_->text()) : ""); });
}

void UnitPricePickerWindow::addNew() {
    // A number that fails to parse stops the add before the logic is called.
    if (!takeFields()) return;
    act([&] { logic_->AddNew(today()); });
}

void UnitPricePickerWindow::change() {
    if (!takeFields()) return;
    act([&] { logic_->Change(today()); });
}

void UnitPricePickerWindow::remove() {
    // After the removal the form shows the fields as the logic left them.
    act([&] { logic_->Remove(); });
    showFields();
}

void UnitPricePickerWindow::transfer(int quantity) {
    act([&] { logic_->Transfer(quantity); });
}

void UnitPricePickerWindow::choose() {
    // If Choose throws or returns nothing, chosen stays empty and the dialog stays open with
    // preset_ unchanged.
    std::optional<LinePreset> chosen;
    act([&] { chosen = logic_->Choose(); });
    if (!chosen) return;
    preset_ = std::move(chosen);
    accept();
}

}  // namespace quorvel

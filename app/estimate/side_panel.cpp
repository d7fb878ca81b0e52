/*
 * Builds the side tab widget and its two unit-price tabs. Each UnitPriceTab reads categories (and,
 * for 仕様単価, names) from its UnitPriceMaster and fills its grid in listRows. A double-click, Enter,
 * or a units key turns into TransferUnitPrice, which emits transferred on success. A search either
 * transfers a single hit or asks, through pickerWanted, for the picker preset with the texts.
 * SidePanel forwards both signals and holds off the first read until it is shown and the estimate
 * database is held (loaded_). After that it reads a unit-price tab each time that tab is chosen,
 * and it hides or restores tabs for showOnly and the take-off page.
 */
#include "estimate/side_panel.h"

#include <QComboBox>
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

#include "common/files.h"
#include "core/session.h"
#include "database/databases.h"
#include "editing/edit_frame.h"

namespace quorvel {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Key buttons are named "Key" plus their caption, for example "Key30", and are at least 30 pixels
// wide.
QPushButton* key(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("Key") + text);
    b->setFocusPolicy(Qt::NoFocus);  // the grid keeps the focus and its selection
    b->setMinimumWidth(30);
    return b;
}

}  // namespace

UnitPriceTab::UnitPriceTab(Session& session, const Databases& databases, int group, QWidget* parent)
    : QWidget(parent), session_(session), master_(databases), group_(group) {
    // The 仕様単価 tab has a category combo box, a name list and the grid; the 登録単価 tab has a category
    // list and the grid.
    const bool tree = group == kSpecificationPrices;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    if (tree) {
        categoryBox_ = new QComboBox(this);
        categoryBox_->setObjectName(QStringLiteral("CategoryBox"));
        layout->addWidget(categoryBox_);
        // activated fires only on user choice, so reload's own setCurrentIndex does not start
        // another reload.
        connect(categoryBox_, &QComboBox::activated, this, [this] { reload(); });
        names_ = new QListWidget(this);
        names_->setObjectName(QStringLiteral("NameList"));
        layout->addWidget(names_, 2);
        connect(names_, &QListWidget::currentRowChanged, this, [this] { listRows(); });
    } else {
        categories_ = new QListWidget(this);
        categories_->setObjectName(QStringLiteral("CategoryList"));
        layout->addWidget(categories_, 2);
        connect(categories_, &QListWidget::currentRowChanged, this, [this] { listRows(); });
    }
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("ItemGrid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("No"),
         tree ? QStringLiteral("仕  様") : QStringLiteral("名　称 ＆ 仕  様")});
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setWordWrap(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(0, 44);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { transferCurrent(1); });
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 5);

    // The quantity keys: tens, then units that transfer.
    auto* keys = new QGridLayout;
    keys->setSpacing(1);
    // Tens keys 10 to 50 fill row 0 and 60 to 90 fill row 1. Units keys 1 to 5 fill row 2 and 6 to
    // 9 fill row 3; key 0 maps to slot 9, which is row 3, column 4.
    for (int i = 1; i <= 9; ++i) {
        QPushButton* tens = key(QString::number(i * 10), this);
        connect(tens, &QPushButton::clicked, this, [this, i] { pressKey(i, true); });
        keys->addWidget(tens, (i - 1) / 5, (i - 1) % 5);
    }
    for (int i = 0; i <= 9; ++i) {
        QPushButton* units = key(QString::number(i), this);
        connect(units, &QPushButton::clicked, this, [this, i] { pressKey(i, false); });
        const int at = i == 0 ? 9 : i - 1;
        keys->addWidget(units, 2 + at / 5, at % 5);
    }
    layout->addLayout(keys);

    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchEdit"));
    search_->setPlaceholderText(tree ? QStringLiteral("名称") : QStringLiteral("名称・仕様"));
    // Return in either field and the 検索 button all run the same search.
    connect(search_, &QLineEdit::returnPressed, this, &UnitPriceTab::search);
    searchRow->addWidget(search_, 1);
    if (tree) {
        searchSpec_ = new QLineEdit(this);
        searchSpec_->setObjectName(QStringLiteral("SearchSpecEdit"));
        searchSpec_->setPlaceholderText(QStringLiteral("仕様"));
        connect(searchSpec_, &QLineEdit::returnPressed, this, &UnitPriceTab::search);
        searchRow->addWidget(searchSpec_, 1);
    }
    auto* find = new QPushButton(QStringLiteral("検索"), this);
    find->setObjectName(QStringLiteral("SearchButton"));
    connect(find, &QPushButton::clicked, this, &UnitPriceTab::search);
    searchRow->addWidget(find);
    layout->addLayout(searchRow);
}

// An empty string means no category is selected, and listRows then shows no rows without querying.
std::string UnitPriceTab::currentCategory() const {
    if (categoryBox_) return categoryBox_->currentText().toStdString();
    auto* item = categories_->currentItem();
    return item ? item->text().toStdString() : std::string();
}

void UnitPriceTab::reload() {
    try {
        // The chosen category is read before the widgets are cleared, so it can be chosen again
        // after the refill.
        const std::string kept = currentCategory();
        const auto list = master_.Categories(group_);
        QStringList texts;
        for (const std::string& c : list)
            texts << Q(c);
        // The blockers stop clear, addItems and setCurrentRow from calling listRows on every
        // intermediate row; listRows runs once at the end instead.
        const QSignalBlocker blockList(categories_);
        const QSignalBlocker blockBox(categoryBox_);
        // The category chosen stays chosen; otherwise the first one is.
        const int at = std::max<int>(0, static_cast<int>(texts.indexOf(Q(kept))));
        if (categoryBox_) {
            categoryBox_->clear();
            categoryBox_->addItems(texts);
            // An empty category list leaves the box with no current index.
            categoryBox_->setCurrentIndex(texts.isEmpty() ? -1 : at);
            const QString keptName = names_->currentItem() ? names_->currentItem()->text() : "";
            const QSignalBlocker blockNames(names_);
            names_->clear();
            UnitPriceFilter filter;
            filter.category = currentCategory();
            for (const std::string& n : master_.Names(group_, filter))
                names_->addItem(Q(n));
            const auto found = names_->findItems(keptName, Qt::MatchExactly);
            // The previously chosen name stays chosen when it is still listed; otherwise row 0
            // becomes current.
            names_->setCurrentRow(found.isEmpty() ? 0 : names_->row(found.front()));
        } else {
            categories_->clear();
            categories_->addItems(texts);
            if (!texts.isEmpty()) categories_->setCurrentRow(at);
        }
        listRows();
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
}

void UnitPriceTab::listRows() {
    UnitPriceFilter filter;
    filter.category = currentCategory();
    if (names_) {
        // On the 仕様単価 tab, no chosen name clears the grid.
        if (!names_->currentItem()) {
            grid_->setRowCount(0);
            return;
        }
        filter.name = names_->currentItem()->text().toStdString();
    }
    std::vector<UnitPrice> rows;
    if (!filter.category.empty()) {
        try {
            rows = master_.Rows(group_, filter);
        } catch (const std::exception& e) {
            Notice(session_, e.what());
        }
    }
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const UnitPrice& p = rows[r];
        grid_->setItem(r, 0, new QTableWidgetItem(Q(p.id)));
        // A row without a name stays blank.
        const std::string text =
            p.name.empty() ? "" : (names_ ? p.specification : p.name + p.specification);
        grid_->setItem(r, 1, new QTableWidgetItem(Q(text)));
    }
    // The first row becomes current so that Enter and the quantity keys have a row to transfer.
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 1);
}

bool UnitPriceTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int pressed = static_cast<QKeyEvent*>(event)->key();
        if (pressed == Qt::Key_Return || pressed == Qt::Key_Enter) {
            transferCurrent(1);
            // Enter is consumed here so the table never handles it as row navigation.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A tens key only records its value in keys_. A units key asks keys_ for the quantity and
// transfers the current row with it.
void UnitPriceTab::pressKey(int value, bool tens) {
    if (tens) {
        keys_.tens(value);
        return;
    }
    transferCurrent(keys_.units(value));
}

void UnitPriceTab::transferCurrent(int quantity) {
    const int row = grid_->currentRow();
    // With no current row, or no item in its No column, nothing is transferred.
    if (row < 0 || !grid_->item(row, 0)) return;
    try {
        // transferred is emitted only when TransferUnitPrice returns true; an exception shows a
        // notice instead.
        if (TransferUnitPrice(session_, master_, group_, grid_->item(row, 0)->text().toStdString(),
                              Money::fromInteger(quantity), TransferSource::Picker))
            emit transferred();
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
}

void UnitPriceTab::search() {
    UnitPriceFilter filter;
    // The single search field fills both text and nameText; specText is set only on the 仕様単価 tab.
    filter.text = search_->text().toStdString();
    filter.nameText = filter.text;
    if (searchSpec_) filter.specText = searchSpec_->text().toStdString();
    try {
        // Several hits open the picker preset with the raw field texts, one transfer emits
        // transferred, and any other outcome does nothing.
        switch (SearchAndTransfer(session_, master_, group_, filter)) {
            case SearchOutcome::Several:
                emit pickerWanted(group_, search_->text(),
                                  searchSpec_ ? searchSpec_->text() : QString());
                break;
            case SearchOutcome::Transferred:
                emit transferred();
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
}

SidePanel::SidePanel(Session& session, Databases& databases, QWidget* parent)
    : QTabWidget(parent), session_(session), databases_(databases) {
    setObjectName(QStringLiteral("SidePanel"));
    // Every caption is read whole: the panel is as wide as its tabs, never scrolled or cut.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    // The two unit-price tabs are always tabs 0 and 1, and both are marked as picker tabs.
    registered_ = new UnitPriceTab(session, databases_, kRegisteredPrices, this);
    registered_->setObjectName(QStringLiteral("RegisteredPrices"));
    specification_ = new UnitPriceTab(session, databases_, kSpecificationPrices, this);
    specification_->setObjectName(QStringLiteral("SpecificationPrices"));
    addPage(registered_, QStringLiteral("登録単価"), true);
    addPage(specification_, QStringLiteral("仕様単価"), true);
    for (UnitPriceTab* tab : {registered_, specification_}) {
        connect(tab, &UnitPriceTab::pickerWanted, this, &SidePanel::pickerWanted);
        connect(tab, &UnitPriceTab::transferred, this, &SidePanel::transferred);
    }
    // Choosing a unit-price tab reads its list again.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // The first addTab already emits currentChanged, so this guard stops a read before the
        // database is ready.
        if (!loaded_) return;
        // Tabs that are not unit-price tabs, such as the parts tab, are skipped.
        if (auto* tab = qobject_cast<UnitPriceTab*>(widget(index))) tab->reload();
    });
}

void SidePanel::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    ensureLoaded();
}

void SidePanel::ensureLoaded() {
    // Only the current tab is read here; the other unit-price tab is read when it is first chosen.
    if (loaded_ || !isVisible() || !databases_.Holds(databases_.paths().estimate)) return;
    loaded_ = true;
    if (auto* tab = qobject_cast<UnitPriceTab*>(currentWidget())) tab->reload();
}

SidePanel::~SidePanel() = default;

// Returns the index that addTab gives the page.
int SidePanel::addPage(QWidget* page, const QString& title, bool pickerTab) {
    if (pickerTab) pickerTabs_.append(page);
    return addTab(page, title);
}

// Before the first load this does nothing; any group other than kRegisteredPrices reloads the
// specification tab.
void SidePanel::reloadGroup(int group) {
    if (!loaded_) return;
    (group == kRegisteredPrices ? registered_ : specification_)->reload();
}

void SidePanel::showOnly(QWidget* page) {
    // Only tabs visible at this moment are recorded, so tabs hidden by setTakeoffPage stay hidden
    // after restoreTabs. The page itself is shown even if it was hidden.
    hiddenTabs_.clear();
    for (int i = 0; i < count(); ++i) {
        if (widget(i) != page && isTabVisible(i)) {
            hiddenTabs_.append(widget(i));
            setTabVisible(i, false);
        }
    }
    setTabVisible(indexOf(page), true);
    setCurrentWidget(page);
}

void SidePanel::restoreTabs() {
    for (QWidget* page : hiddenTabs_)
        setTabVisible(indexOf(page), true);
    // The first recorded tab becomes current again; nothing changes when no tab was hidden.
    if (!hiddenTabs_.isEmpty()) setCurrentWidget(hiddenTabs_.front());
    hiddenTabs_.clear();
}

void SidePanel::setTakeoffPage(bool takeoff) {
    // Both picker tabs are hidden together on the take-off page and shown together elsewhere.
    for (QWidget* page : pickerTabs_)
        setTabVisible(indexOf(page), !takeoff);
}

}  // namespace quorvel

/*
 * Shows a cover data list from CoverListDialogLogic: tabs at the left, the current tab's entries
 * in a grid, and buttons to choose, create or cancel. Gestures that touch the logic go through
 * act, which runs them, reports any exception as a notice and then redraws everything with
 * showLogic. Choosing accepts the dialog only when the logic's Choose returns true; creating or
 * editing opens CoverEntryDialog and registers its result when accepted. The address book shows
 * five columns including the numbering series, any other list two.
 */
#include "estimate/cover_list_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "estimate/cover_entry_dialog.h"
#include "forms/cover_list_dialog.h"

namespace quorvel {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

struct Column {
    const char* caption;
    int width;
};
// Captions and pixel widths of the grid columns; the counts 5 and 2 used in the constructor must
// match these arrays.
constexpr Column kAddressColumns[] = {
    {"No", 40}, {"名       称", 343}, {"記号", 69}, {"桁数", 70}, {"初期番号", 62}};
constexpr Column kMasterColumns[] = {{"No", 40}, {"名       称", 450}};

}  // namespace

CoverListWindow::CoverListWindow(CoverListDialogLogic& logic, const QString& heading,
                                 const QString& title, QWidget* parent)
    : QDialog(parent), logic_(logic), heading_(heading), title_(title) {
    setObjectName(QStringLiteral("TFTITLEDATA"));
    setWindowTitle(title);
    const bool addressBook = logic_.list() == kAddressBook;

    auto* headingLabel = new QLabel(heading, this);
    headingLabel->setObjectName(QStringLiteral("Heading"));
    QFont bold = headingLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    headingLabel->setFont(bold);

    tabs_ = new QListWidget(this);
    tabs_->setObjectName(QStringLiteral("TabList"));
    tabs_->setFixedWidth(150);  // a tab name of ten full-width characters shows whole
    // Refilling the tab list in showLogic emits this signal; showing_ stops it from calling
    // SelectTab again, and an empty tab name is ignored.
    connect(tabs_, &QListWidget::currentTextChanged, this, [this](const QString& tab) {
        if (showing_ || tab.isEmpty()) return;
        act([&] { logic_.SelectTab(tab.toStdString()); });
    });

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    const auto* columns = addressBook ? kAddressColumns : kMasterColumns;
    const int count = addressBook ? 5 : 2;
    grid_->setColumnCount(count);
    for (int column = 0; column < count; ++column) {
        grid_->setHorizontalHeaderItem(
            column, new QTableWidgetItem(QString::fromUtf8(columns[column].caption)));
        grid_->setColumnWidth(column, columns[column].width);
    }
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->installEventFilter(this);
    // A double-click chooses the selected row, as 選択入力 does.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("GridMenu"));
    menu_->addAction(QStringLiteral("選　択"), this, [this] { choose(); });
    // With no selection selectedRow gives -1, which editEntry treats as a new entry.
    menu_->addAction(QStringLiteral("編　集"), this, [this] { editEntry(selectedRow()); });
    menu_->addAction(QStringLiteral("登　録"), this, [this] { editEntry(selectedRow()); });
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("キャンセル"), this, &QDialog::reject);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* chooseButton = new QPushButton(QStringLiteral("選択入力"), this);
    chooseButton->setObjectName(QStringLiteral("ChooseButton"));
    auto* newButton = new QPushButton(QStringLiteral("新規作成"), this);
    newButton->setObjectName(QStringLiteral("NewButton"));
    auto* cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Not auto-default, so Enter on the grid reaches eventFilter and chooses instead of pressing a
    // button.
    for (QPushButton* button : {chooseButton, newButton, cancelButton})
        button->setAutoDefault(false);
    connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
    connect(newButton, &QPushButton::clicked, this, [this] { editEntry(std::nullopt); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The status panel shows 宛先 for the address book and the list's number for any other list.
    auto* status =
        new QLabel(addressBook ? QStringLiteral("宛先") : QString::number(logic_.list()), this);
    status->setObjectName(QStringLiteral("StatusPanel1"));
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->setMinimumWidth(60);

    auto* lists = new QHBoxLayout;
    lists->addWidget(tabs_);
    lists->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status);
    buttons->addStretch();
    buttons->addWidget(chooseButton);
    buttons->addWidget(newButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingLabel);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    resize(addressBook ? 823 : 680, 480);
    showLogic();
    grid_->setFocus();
}

void CoverListWindow::showLogic() {
    // The entry just registered is chosen; otherwise the row chosen stays where it was.
    const int before = selectedRow();
    showing_ = true;
    tabs_->clear();
    // Stays 0 when logic_.tab() is not among the tabs, so the first tab becomes current.
    int current = 0;
    for (std::size_t i = 0; i < logic_.tabs().size(); ++i) {
        tabs_->addItem(Q(logic_.tabs()[i]));
        if (logic_.tabs()[i] == logic_.tab()) current = static_cast<int>(i);
    }
    tabs_->setCurrentRow(current);
    const auto& rows = logic_.rows();
    const bool addressBook = logic_.list() == kAddressBook;
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CoverListEntry& e = rows[static_cast<std::size_t>(r)];
        QStringList cells{Q(e.id), Q(e.text)};
        if (addressBook) cells << Q(e.header) << Q(e.width) << Q(e.counter);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The number column and the width and counter columns (3 and 4) are right-aligned;
            // name and header stay left.
            if (c == 0 || c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    if (const auto registered = logic_.registeredRow()) {
        grid_->selectRow(static_cast<int>(*registered));
    } else if (!rows.empty()) {
        // A remembered row past the end falls back to the first: row 4 with only 3 rows selects
        // row 0.
        grid_->selectRow(before >= 0 && before < grid_->rowCount() ? before : 0);
    }
    showing_ = false;
}

int CoverListWindow::selectedRow() const {
    const auto selected = grid_->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

// showLogic runs even after an exception, so the view always matches whatever state the logic was
// left in.
void CoverListWindow::act(const std::function<void()>& gesture) {
    try {
        gesture();
    } catch (const std::exception& e) {
        ShowNotice(logic_.user(), title_.toStdString(), "確認", e.what());
    }
    showLogic();
}

void CoverListWindow::choose() {
    const int row = selectedRow();
    bool chosen = false;
    // act redraws before the accept, and nothing happens without a selected row.
    if (row >= 0) act([&] { chosen = logic_.Choose(static_cast<std::size_t>(row)); });
    if (chosen) accept();
}

void CoverListWindow::editEntry(std::optional<int> row) {
    std::optional<std::size_t> index;
    // A missing or negative row becomes no index, which asks EntryFor for a new entry.
    if (row && *row >= 0) index = static_cast<std::size_t>(*row);
    act([&] {
        CoverEntryDialog dialog(logic_.EntryFor(index), logic_.showsNumbering(), heading_, title_,
                                this);
        // Only an accepted dialog registers; an exception from Register is shown by act as a
        // notice.
        if (dialog.exec() == QDialog::Accepted) logic_.Register(dialog.entry());
    });
    // Enter takes the chosen row at once, whichever button opened the entry dialog.
    grid_->setFocus();
}

bool CoverListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the grid chooses the selected row and is consumed; other keys and widgets take the
    // base class path.
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quorvel

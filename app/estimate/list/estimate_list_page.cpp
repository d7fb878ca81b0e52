/*
 * Builds the estimate list page: a client and tag panel, a tool row of status, search and page
 * controls, a grid showing one page of EstimateListModel's rows, and delete, duplicate and print
 * buttons that act on the marked rows. A search, a page move, a filter change, a header click or
 * an operation first updates the model and then calls refresh. refresh copies the tool row and the
 * panel into the model, reads through the databases, and redraws the grid, the marks, the page
 * buttons, the total and the page text. The column layout (widths, sort, page size and splitter
 * height) is loaded once for each client-display mode by ensureLoaded and written back by
 * storeSettings. Every database gesture runs inside act, which turns a thrown error into a notice.
 */
#include "estimate/list/estimate_list_page.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "common/files.h"
#include "core/session.h"
#include "database/databases.h"
#include "editing/edit_frame.h"
#include "editing/storage_notices.h"
#include "estimate/cover_page.h"
#include "estimate/list/duplicate_window.h"
#include "forms/estimate_list_export.h"
#include "forms/list_print.h"

namespace quorvel {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A marked row: the mark in the row's header and a pale yellow ground.
const QColor kMarkedBackground(255, 240, 170);
// In the row header, the mark takes the place of the row number.
const QString kMark = QStringLiteral("●");

// The six statuses the context menu sets; 領収済 is not offered here.
const char* const kStatusCommands[] = {"下書きにする",     "提出済にする", "成約見積にする",
                                       "不成約見積にする", "請求書にする", "発行済にする"};

// The desktop folder as the user's folder settings name it (デスクトップ, say).
std::filesystem::path desktop() {
    return PathFromText(
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
}

// Opens the file in the program the desktop has for its type; false when there is none. The
// opener of a free desktop starts whether or not a program takes the type, so the desktop's
// table is asked first.
bool OpenInDesktopProgram(const std::filesystem::path& file) {
    const QString path = Q(PathText(file));
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // On Unix systems other than macOS, xdg-mime is asked for the default program of the file's
    // MIME type. An empty answer from a normal exit within 3 seconds returns false. If the tool is
    // missing, times out or crashes, the code falls through to openUrl.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!query.isEmpty()) {
        QProcess process;
        process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                              QMimeDatabase().mimeTypeForFile(path).name()});
        if (process.waitForFinished(3000) && process.exitStatus() == QProcess::NormalExit &&
            process.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 宛先一覧

ClientTagPanel::ClientTagPanel(QWidget* parent) : QWidget(parent) {
    // The filter changes only on a double-click or on 指定解除, never on a plain selection. 指定解除
    // clears both lists before it emits.
    setObjectName(QStringLiteral("ClientTagPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Splitter2"));
    clients_ = new QListWidget(splitter_);
    clients_->setObjectName(QStringLiteral("ClientList"));
    tags_ = new QListWidget(splitter_);
    tags_->setObjectName(QStringLiteral("TagList"));
    splitter_->addWidget(clients_);
    splitter_->addWidget(tags_);
    layout->addWidget(splitter_, 1);
    auto* clear = new QPushButton(QStringLiteral("指定解除"), this);
    clear->setObjectName(QStringLiteral("ClearFilter"));
    layout->addWidget(clear);
    connect(clients_, &QListWidget::itemDoubleClicked, this, &ClientTagPanel::filterChanged);
    connect(tags_, &QListWidget::itemDoubleClicked, this, &ClientTagPanel::filterChanged);
    connect(clear, &QPushButton::clicked, this, [this] {
        clearSelection();
        emit filterChanged();
    });
}

// The text of the first selected client, or an empty string when nothing is selected.
std::string ClientTagPanel::selectedClient() const {
    const auto items = clients_->selectedItems();
    return items.isEmpty() ? std::string() : items.front()->text().toStdString();
}

std::string ClientTagPanel::selectedTag() const {
    const auto items = tags_->selectedItems();
    return items.isEmpty() ? std::string() : items.front()->text().toStdString();
}

void ClientTagPanel::setLists(const std::vector<std::string>& clients,
                              const std::vector<std::string>& tags) {
    // Each list remembers the text of its selected entry, refills, and selects the new entry with
    // that text. If the text is no longer listed, nothing stays selected.
    for (auto [list, entries] : {std::pair{clients_, &clients}, std::pair{tags_, &tags}}) {
        const auto selected = list->selectedItems();
        const QString keep = selected.isEmpty() ? QString() : selected.front()->text();
        list->clear();
        for (const std::string& entry : *entries) {
            list->addItem(Q(entry));
            if (!keep.isEmpty() && Q(entry) == keep)
                list->item(list->count() - 1)->setSelected(true);
        }
    }
}

void ClientTagPanel::clearSelection() {
    clients_->clearSelection();
    tags_->clearSelection();
}

int ClientTagPanel::clientListHeight() const {
    // value(0) gives 0 when the splitter has no sizes.
    return splitter_->sizes().value(0);
}

void ClientTagPanel::setClientListHeight(int height) {
    // A zero or negative stored height leaves the splitter as it is. The tag list gets the rest,
    // but never less than 50: with a total of 400 and a height of 380, the sizes become {380, 50}.
    if (height <= 0) return;
    const QList<int> sizes = splitter_->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    splitter_->setSizes({height, std::max(total - height, 50)});
}

// ---------------------------------------------------------------------------------------------
// The page

EstimateListPage::EstimateListPage(Session& session, Databases& databases, QWidget* parent)
    : QWidget(parent),
      session_(session),
      databases_(databases),
      model_(true, "受渡場所", "物件名称") {
    setObjectName(QStringLiteral("EstimateList"));
    panel_ = new ClientTagPanel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    // The tool row: status, search, page size and the page buttons.
    auto* tools = new QHBoxLayout;
    statusBox_ = new QComboBox(this);
    statusBox_->setObjectName(QStringLiteral("StatusBox"));
    for (const std::string& choice : ListStatusChoices())
        statusBox_->addItem(Q(choice));
    auto* statusCaption = new QLabel(QStringLiteral("ステータス"), this);
    tools->addWidget(statusCaption);
    tools->addWidget(statusBox_);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(QStringLiteral("検索文字列"), this));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchText"));
    search_->setMinimumWidth(160);
    tools->addWidget(search_, 1);
    auto* run = new QPushButton(QStringLiteral("検索実行"), this);
    run->setObjectName(QStringLiteral("SearchButton"));
    tools->addWidget(run);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(QStringLiteral("1ページの件数"), this));
    pageSize_ = new QComboBox(this);
    pageSize_->setObjectName(QStringLiteral("PageSizeBox"));
    // The order of kListPageSizes is the model's page-size index, because the combo's currentIndex
    // is passed straight to setPageSize and back again.
    for (const char* size : kListPageSizes)
        pageSize_->addItem(QString::fromUtf8(size));
    tools->addWidget(pageSize_);
    const char* pageNames[] = {"Page -1", "Page+1", "Top Page", "LastPage"};
    // The buttons go previous, next, first, last, the same order as the moves array and the flags
    // from model_.pageButtons.
    for (std::size_t i = 0; i < pageButtons_.size(); ++i) {
        pageButtons_[i] = new QPushButton(QString::fromLatin1(pageNames[i]), this);
        pageButtons_[i]->setObjectName(QStringLiteral("PageButton%1").arg(i + 1));
        tools->addWidget(pageButtons_[i]);
    }
    layout->addLayout(tools);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
    QFont bold = statusLabel_->font();
    bold.setBold(true);
    statusLabel_->setFont(bold);
    layout->addWidget(statusLabel_);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("FileGrid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row heights let visibleRows divide the viewport height by a single size.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Grid keys are handled in eventFilter.
    grid_->installEventFilter(this);
    layout->addWidget(grid_, 1);

    // The operations and the total.
    auto* bottom = new QHBoxLayout;
    const std::pair<const char*, void (EstimateListPage::*)()> operations[] = {
        {"削  除", &EstimateListPage::deleteMarked},
        {"複　製", &EstimateListPage::duplicateMarked},
        {"見積印刷", &EstimateListPage::printMarked}};
    int n = 0;
    for (const auto& [caption, run] : operations) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QStringLiteral("ListButton%1").arg(++n));
        connect(button, &QPushButton::clicked, this, run);
        bottom->addWidget(button);
    }
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("合計:"), this));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("TotalLabel"));
    total_->setMinimumWidth(160);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bottom->addWidget(total_);
    bottom->addSpacing(24);
    auto* close = new QPushButton(QStringLiteral(" 閉じる"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    bottom->addWidget(close);
    layout->addLayout(bottom);

    statusMenu_ = new QMenu(this);
    statusMenu_->setObjectName(QStringLiteral("StatusMenu"));
    // The codes 0 to 5 given to setMarkedStatus follow the order of kStatusCommands.
    for (int code = 0; code < 6; ++code) {
        QAction* a = statusMenu_->addAction(QString::fromUtf8(kStatusCommands[code]));
        connect(a, &QAction::triggered, this, [this, code] { setMarkedStatus(code); });
    }
    // Created once and reused for every duplication.
    duplicate_ = new DuplicateWindow(session_, this);

    // A new search starts at the first page. refresh(false) leaves the client and tag lists as
    // they are.
    connect(run, &QPushButton::clicked, this, [this] {
        model_.firstPage();
        refresh(false);
    });
    connect(search_, &QLineEdit::returnPressed, run, &QPushButton::click);
    void (EstimateListModel::*moves[])() = {
        &EstimateListModel::previousPage, &EstimateListModel::nextPage,
        &EstimateListModel::firstPage, &EstimateListModel::lastPage};
    for (std::size_t i = 0; i < pageButtons_.size(); ++i) {
        const auto move = moves[i];
        // Each page button moves the model's page and then redraws without reloading the panel
        // lists.
        connect(pageButtons_[i], &QPushButton::clicked, this, [this, move] {
            (model_.*move)();
            refresh(false);
        });
    }
    connect(close, &QPushButton::clicked, this, &EstimateListPage::closeRequested);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &EstimateListPage::headerClicked);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { statusMenu_->popup(grid_->viewport()->mapToGlobal(at)); });
    // A new client or tag filter starts at the first page.
    connect(panel_, &ClientTagPanel::filterChanged, this, [this] {
        model_.firstPage();
        refresh(false);
    });
    // The mode and its layout file at start-up (the file is written now when it is missing);
    // the rows are read when the list is opened.
    ensureLoaded();
}

// A DatabaseError is shown as a statement failure with its own notice text, and any other
// std::exception as a plain notice. The gesture stops where it threw, and the caller goes on after
// act returns.
void EstimateListPage::act(const std::function<void()>& gesture) {
    try {
        gesture();
    } catch (const DatabaseError& e) {
        ShowStatementFailure(session_.user(), session_.title(), e.notice("見積一覧の操作が"));
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
}

void EstimateListPage::withDatabases(const std::function<void(const Databases&)>& gesture) {
    act([&] { gesture(databases_); });
}

// The captions are read again on every call, so changed settings show in the headers. Only the
// first call chooses the mode ([FILE_OPT2] index 0 shows the client column) and reads the layout
// file.
void EstimateListPage::ensureLoaded() {
    const auto& work = session_.folders().work;
    const auto [title1, title2] = CoverTitleCaptions(session_.settings());
    model_.setCaptions(title1, title2);
    if (loaded_) {
        writeHeaders();
        return;
    }
    loaded_ = true;
    model_.setShowClient(session_.settings().index("[FILE_OPT2]") == 0);
    act([&] { settings_ = LoadListSettings(work, model_.showClient()); });
    // If the file could not be read, or it held no widths, the mode's defaults are used.
    if (settings_.widths.empty()) settings_ = DefaultListSettings(model_.showClient());
    applyColumns();
}

// The columns of the mode with the layout file's widths, sort and page size.
void EstimateListPage::applyColumns() {
    // clear also drops the header labels, so writeHeaders runs at the end. A column the file has
    // no width for gets 50: a file with 6 widths for 8 columns leaves columns 6 and 7 at 50.
    grid_->clear();
    grid_->setColumnCount(static_cast<int>(model_.columns().size()));
    for (int c = 0; c < grid_->columnCount(); ++c) {
        const auto w = static_cast<std::size_t>(c);
        grid_->setColumnWidth(c, w < settings_.widths.size() ? settings_.widths[w] : 50);
    }
    grid_->setColumnHidden(0, true);
    model_.setSort(settings_.sort);
    model_.setPageSize(settings_.pageSize);
    pageSize_->setCurrentIndex(model_.pageSize());
    panel_->setClientListHeight(settings_.splitter);
    writeHeaders();
}

void EstimateListPage::writeHeaders() {
    QStringList headers;
    for (int c = 0; c < static_cast<int>(model_.columns().size()); ++c)
        headers << Q(model_.headerText(c));
    grid_->setHorizontalHeaderLabels(headers);
}

// For example, a 400-pixel viewport with 20-pixel rows gives 20. It is never less than 1, even for
// a collapsed grid.
int EstimateListPage::visibleRows() const {
    const int rowHeight = std::max(1, grid_->verticalHeader()->defaultSectionSize());
    return std::max(1, grid_->viewport()->height() / rowHeight);
}

// ensureLoaded comes first, so the columns exist before any row is written. A full refresh also
// reloads the panel's client and tag lists from the model.
void EstimateListPage::refresh(bool full) {
    ensureLoaded();
    model_.setStatusChoice(statusBox_->currentIndex());
    statusLabel_->setText(statusBox_->currentText());
    model_.setSearch(search_->text().toStdString());
    model_.setPageSize(pageSize_->currentIndex());
    model_.setClient(panel_->selectedClient());
    model_.setTag(panel_->selectedTag());
    // A page of the rows the grid shows needs no vertical scroll bar; the columns may still be
    // wider than the window.
    const bool visibleOnly = model_.pageSize() == kListPageSizeVisible;
    grid_->setVerticalScrollBarPolicy(visibleOnly ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Updates stay off while every item is rebuilt, and turn back on after the marks are painted.
    grid_->setUpdatesEnabled(false);
    // If the read throws, act shows the error, and the grid is rebuilt from whatever rows the
    // model still holds.
    withDatabases(
        [&](const Databases& databases) { model_.refresh(databases, full, visibleRows()); });
    if (full) panel_->setLists(model_.clients(), model_.tags());
    const int rows = static_cast<int>(model_.rows().size());
    grid_->clearContents();
    // An empty result keeps one row with no items, and openRow ignores it because it is past the
    // model's rows.
    grid_->setRowCount(std::max(1, rows));
    const int columns = grid_->columnCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* item = new QTableWidgetItem(Q(model_.cellText(static_cast<std::size_t>(r), c)));
            if (model_.columns()[static_cast<std::size_t>(c)].rightAligned)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    showMarks();
    grid_->setUpdatesEnabled(true);
    const auto enabled = model_.pageButtons();
    for (std::size_t i = 0; i < pageButtons_.size(); ++i)
        pageButtons_[i]->setEnabled(enabled[i]);
    total_->setText(Q(model_.totalText()));
    emit countChanged(Q(model_.pageText()));
}

// Repaints every grid row. A marked row shows the mark and the yellow ground, and any other row
// shows its 1-based number and the default brush.
void EstimateListPage::showMarks() {
    const int rows = grid_->rowCount();
    for (int r = 0; r < rows; ++r) {
        const bool marked = model_.marked(static_cast<std::size_t>(r));
        auto* header = new QTableWidgetItem(marked ? kMark : QString::number(r + 1));
        grid_->setVerticalHeaderItem(r, header);
        for (int c = 0; c < grid_->columnCount(); ++c) {
            if (QTableWidgetItem* item = grid_->item(r, c))
                item->setBackground(marked ? QBrush(kMarkedBackground) : QBrush());
        }
    }
}

// The selected rows are used, or the current row when nothing is selected. They are sorted
// ascending before toggling. The model returns the last toggled index, or a negative value when
// nothing was toggled, and it is sent out 1-based.
void EstimateListPage::toggleSelectedMarks() {
    std::vector<int> rows;
    for (const QModelIndex& index : grid_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty() && grid_->currentRow() >= 0) rows.push_back(grid_->currentRow());
    std::sort(rows.begin(), rows.end());
    const int last = model_.toggleMarks(rows);
    showMarks();
    if (last >= 0) emit markToggled(last + 1);
}

void EstimateListPage::headerClicked(int column) {
    // The model decides whether the column sorts. Only then are the headers rewritten and the page
    // reloaded.
    if (!model_.clickHeader(column)) return;
    writeHeaders();
    refresh(false);
}

bool EstimateListPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl, Shift or Alt go on to the grid. Only plain keys and keypad keys are
        // handled here.
        if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
            return QWidget::eventFilter(watched, event);
        switch (key->key()) {
            case Qt::Key_Space:
                toggleSelectedMarks();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                openRow(grid_->currentRow());
                return true;
            case Qt::Key_Delete:
                deleteMarked();
                return true;
            case Qt::Key_F5:
                // F5 also reloads the client and tag lists.
                refresh(true);
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::vector<int> EstimateListPage::widths() const {
    std::vector<int> widths;
    for (int c = 0; c < grid_->columnCount(); ++c)
        widths.push_back(c == 0 ? 0 : grid_->columnWidth(c));
    return widths;
}

// Writes the layout to the file of the current mode, so each mode keeps its own layout.
void EstimateListPage::storeSettings() {
    ensureLoaded();
    settings_.widths = widths();
    settings_.sort = model_.sort();
    settings_.pageSize = pageSize_->currentIndex();
    settings_.splitter = panel_->clientListHeight();
    act([&] {
        WriteListSettings(ListSettingsPath(session_.folders().work, model_.showClient()),
                          settings_);
    });
}

// Loads the other mode's layout file, rebuilds the columns and reloads everything from the first
// page.
void EstimateListPage::setShowClient(bool show) {
    ensureLoaded();
    model_.setShowClient(show);
    act([&] { settings_ = LoadListSettings(session_.folders().work, show); });
    applyColumns();
    model_.firstPage();
    refresh(true);
}

void EstimateListPage::resetWidths() {
    ensureLoaded();
    const ListSettings defaults = DefaultListSettings(model_.showClient());
    // Column 0 stays hidden, and only the widths are reset: the sort and the page size stay.
    // defaults.widths needs an entry for every column.
    for (int c = 1; c < grid_->columnCount(); ++c)
        grid_->setColumnWidth(c, defaults.widths[static_cast<std::size_t>(c)]);
    model_.firstPage();
    refresh(true);
}

void EstimateListPage::openRow(int row) {
    // Rejects negative rows and the placeholder row of an empty page. estimateOpened is sent only
    // when the estimate really opened.
    if (row < 0 || row >= static_cast<int>(model_.rows().size())) return;
    const std::string number = model_.rows()[static_cast<std::size_t>(row)].number;
    if (number.empty()) return;
    bool opened = false;
    withDatabases([&](const Databases& databases) {
        opened = OpenListedEstimate(session_, databases, number);
    });
    if (opened) emit estimateOpened();
}

void EstimateListPage::deleteMarked() {
    // The model's refusal comes first, then a yes/no question with the safe default. After
    // deleting, a full refresh also updates the panel lists.
    if (auto refusal = model_.deleteRefusal()) {
        Notice(session_, *refusal);
        return;
    }
    if (Ask(session_, Buttons::YesNo | Buttons::SafeDefault, model_.deleteQuestion()) !=
        Answer::Yes)
        return;
    withDatabases(
        [&](const Databases& databases) { model_.deleteMarked(EstimateStore(databases)); });
    refresh(true);
}

void EstimateListPage::setMarkedStatus(int code) {
    // A status change needs no reload of the client and tag lists, so refresh(false) is used.
    if (auto refusal = model_.statusRefusal()) {
        Notice(session_, *refusal);
        return;
    }
    withDatabases([&](const Databases& databases) {
        model_.setMarkedStatus(EstimateStore(databases), code);
    });
    refresh(false);
}

// The list is reloaded in full and moved back to the first page whether or not any copies were
// made, and clientListWanted is sent after it.
void EstimateListPage::duplicateMarked() {
    if (auto refusal = model_.duplicateRefusal()) {
        Notice(session_, *refusal);
        return;
    }
    withDatabases(
        [&](const Databases& databases) { duplicate_->run(databases, model_.markedNumbers()); });
    model_.firstPage();
    refresh(true);
    emit clientListWanted();
}

void EstimateListPage::printMarked() {
    withDatabases([&](const Databases& databases) {
        PrintListedEstimates(session_, databases, model_.markedNumbers());
    });
}

void EstimateListPage::exportCsv() {
    // Writes the rows the model holds now to the desktop folder.
    act([&] { ExportEstimateListCsv(session_, model_.rows(), model_.showClient(), desktop()); });
}

void EstimateListPage::exportWorkbook() {
    act([&] {
        const auto& columns = model_.columns();
        // The site column is at index 5 when the client column is shown and at 4 when it is not.
        // Its header and the one before it are passed on, with OpenInDesktopProgram as the way to
        // open the finished file.
        const std::size_t site = model_.showClient() ? 5 : 4;
        ExportEstimateListWorkbook(session_, databases_, model_.query(visibleRows()),
                                   model_.showClient(), columns[site].header,
                                   columns[site - 1].header, desktop(), OpenInDesktopProgram);
    });
}

}  // namespace quorvel

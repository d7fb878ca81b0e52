#include "estimate/estimate_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>

#include "common/money.h"
#include "common/text.h"
#include "core/session.h"
#include "database/databases.h"
#include "editing/edit_frame.h"
#include "estimate/cover_page.h"
#include "estimate/list/estimate_list_page.h"
#include "estimate/sheet/sheet_page.h"
#include "estimate/side_dock.h"
#include "estimate/side_panel.h"
#include "estimate/takeoff/takeoff_pages.h"

namespace quorvel {

EstimateWindow::EstimateWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("積算・見積ソフト「Quorvel」"));
    refreshTimer_.setSingleShot(true);
    connect(&refreshTimer_, &QTimer::timeout, this, &EstimateWindow::refreshNow);
    for (int panel = 2; panel <= 6; ++panel) {
        auto* label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addPermanentWidget(label);
        statusPanels_.push_back(label);
    }
    // The size of a first start; later starts take the stored placement.
    resize(1200, 800);
}

// The children go after this: their last signals (a tab widget losing its pages) must not reach
// a session that may already be gone.
EstimateWindow::~EstimateWindow() {
    session_ = nullptr;
    if (cover_) cover_->detach();
    if (sheet_) sheet_->detach();
}

void EstimateWindow::setStatusPanels(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < statusPanels_.size(); ++i)
        statusPanels_[i]->setText(i < texts.size() ? QString::fromStdString(texts[i]) : QString());
}

void EstimateWindow::showDocument(const EstimateDocument& document,
                                  const std::filesystem::path& workFolder) {
    if (!sheet_) {
        sheet_ = new SheetPage(this);
        setCentralWidget(sheet_);
    }
    sheet_->showDocument(document, workFolder);
}

void EstimateWindow::refreshGrid(bool lineMode) {
    if (sheet_) sheet_->refreshGrid(lineMode);
}

QTableView* EstimateWindow::grid() const {
    return sheet_ ? sheet_->grid() : nullptr;
}
LineEntryDialog* EstimateWindow::lineEntryDialog() const {
    return sheet_ ? sheet_->lineEntryDialog() : nullptr;
}
CalcPriceWindow* EstimateWindow::calcPriceWindow() const {
    return sheet_ ? sheet_->calcPriceWindow() : nullptr;
}
DataSelectWindow* EstimateWindow::dataSelectWindow() const {
    return sheet_ ? sheet_->dataSelectWindow() : nullptr;
}
SidePanel* EstimateWindow::sidePanel() const {
    return dock_ ? dock_->sidePanel() : nullptr;
}
PartsPanel* EstimateWindow::partsPanel() const {
    return dock_ ? dock_->partsPanel() : nullptr;
}
UnitPricePickerWindow* EstimateWindow::picker(int group) const {
    return dock_ ? dock_->picker(group) : nullptr;
}

void EstimateWindow::openPicker(int group, const QString& text, const QString& specText) {
    if (dock_) dock_->openPicker(group, text, specText);
}

void EstimateWindow::attachSession(Session& session) {
    if (Databases* run = session.databases()) return attachSession(session, *run);
    ownDatabases_ =
        std::make_unique<Databases>(DatabasePaths::In(session.folders().database), session.user(),
                                    session.title(), ResolveDatabaseServer(session.folders().work));
    attachSession(session, *ownDatabases_);
}

void EstimateWindow::attachSession(Session& session, Databases& databases) {
    session_ = &session;
    databases_ = &databases;
    if (!sheet_) showDocument(session.document(), session.folders().work);
    takeCentralWidget();  // the sheet page goes under the page tabs

    cover_ = new CoverPage(session, databases, this);
    cover_->setObjectName(QStringLiteral("CoverPage"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->addTab(cover_, QStringLiteral("表紙・合計"));
    pages_->addTab(sheet_, QStringLiteral("見積明細"));
    sheet_->attach(session, databases);
    // The program opens on the cover page, as a new estimate starts with its cover.
    pages_->setCurrentIndex(0);
    session.SetPage(Page::Cover);
    main_ = new QStackedWidget(this);
    main_->setObjectName(QStringLiteral("MainArea"));
    main_->addWidget(pages_);
    setCentralWidget(main_);
    connect(pages_, &QTabWidget::currentChanged, this, &EstimateWindow::pageChanged);
    connect(cover_, &CoverPage::edited, this, &EstimateWindow::updateCaption);

    const auto run = [this](const char* id) { runAction(QString::fromUtf8(id)); };
    dock_ = new SideDock(session, databases, *sheet_->lineEntryDialog(), run, this);
    addDockWidget(Qt::LeftDockWidgetArea, dock_);
    resizeDocks({dock_}, {260}, Qt::Horizontal);

    // 見積一覧表, with its client and tag lists in the side panel.
    list_ = new EstimateListPage(session, databases, main_);
    main_->addWidget(list_);
    dock_->sidePanel()->addPage(list_->clientPanel(), QStringLiteral("宛先一覧"), false);
    connect(list_, &EstimateListPage::closeRequested, this, &EstimateWindow::closeList);
    connect(list_, &EstimateListPage::estimateOpened, this, [this] {
        closeList();
        pages_->setCurrentIndex(0);
        refreshNow();
    });
    connect(list_, &EstimateListPage::countChanged, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(list_, &EstimateListPage::markToggled, this, [this](int row) {
        if (statusPanels_.size() > 3) statusPanels_[3]->setText(QString::number(row));
    });
    connect(list_, &EstimateListPage::clientListWanted, this,
            [this] { dock_->sidePanel()->setCurrentWidget(list_->clientPanel()); });

    AddTakeoffPages(*this, session);
    registerCommands();
    commands_.build(*this, *sheet_->grid(), run);
    sheet_->setContextMenus(commands_.menu(Place::LineMenu), commands_.menu(Place::SectionMenu));
    refreshNow();
}

void EstimateWindow::addSessionPage(WindowPage& page, Page sessionPage) {
    main_->addWidget(page.pageWidget());
    sessionPages_.emplace_back(&page, sessionPage);
}

WindowPage* EstimateWindow::currentPage() const {
    if (listShown()) return list_;
    for (const auto& [page, sessionPage] : sessionPages_) {
        if (main_->currentWidget() == page->pageWidget()) return page;
    }
    if (pages_ && pages_->currentIndex() == 0) return cover_;
    return sheet_;
}

void EstimateWindow::pageChanged() {
    if (!session_) return;
    WindowPage* page = currentPage();
    Page shown = page == list_ ? Page::List : page == cover_ ? Page::Cover : Page::Estimate;
    for (const auto& [sessionPageShown, sessionPage] : sessionPages_) {
        if (page == sessionPageShown) shown = sessionPage;
    }
    session_->SetPage(shown);
    page->pageShown();
    dock_->setVisible(!page->hidesSidePanel());
    dock_->showPage(page->sideTabs(), page->pageState());
    commands_.enable(enabledState(page), session_->editions());
    sheet_->showViewState(commands_);
}

PageState EstimateWindow::enabledState(WindowPage* page) const {
    // While an outside tool rewrites the sheet, no command may change or save the estimate: the
    // tool's result replaces the sheet when it ends.
    return session_ && session_->sheetLocked() ? PageState{} : page->pageState();
}

void EstimateWindow::showPage(int tab) {
    pages_->setCurrentIndex(tab);
}

void EstimateWindow::settingsRegistered() {
    sheet_->settingsRegistered();
    // The cover's captions and its number button follow the registered settings at once, and
    // so do the captions of the unit-price tabs and buttons.
    cover_->loadCaptions();
    dock_->applyUnitPriceCaptions();
}

void EstimateWindow::closeEvent(QCloseEvent* event) {
    if (sheet_) sheet_->storeOnClose();
    if (list_) list_->storeSettings();
    for (const auto& [page, sessionPage] : sessionPages_)
        page->storeOnClose();
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Commands

void EstimateWindow::runAction(const QString& name) {
    if (!session_) return;
    Session& s = *session_;
    const std::string id = name.toStdString();
    const CommandRow* row = commands_.find(id);
    // A command works on the pages where its entries are on; on the sheets the session tells
    // what each sheet's mode allows. Nothing changes a sheet hidden behind the cover page.
    const PageState state = currentPage()->pageState();
    const unsigned here = (state & OnSheets) ? unsigned{OnSheets} : unsigned{state};
    if (row ? (row->where & here) == 0 : here != OnSheets) return;
    if (row && !EditionAllows(*row, s.editions())) return;
    const bool bulk = row && (row->flags & Bulk);
    if (bulk) sheet_->grid()->setUpdatesEnabled(false);
    try {
        dispatcher_.run(id, s);
    } catch (const MoneyOverflow& e) {
        // A command that reached amounts out of range is taken back whole.
        s.RecoverFromWorkFiles();
        Notice(s, e.what());
    } catch (const std::exception& e) {
        // Nothing typed is lost: the work files hold the last checkpoint; the user is told.
        Notice(s, e.what());
    }
    if (bulk) sheet_->grid()->setUpdatesEnabled(true);
    // What the user asked for is shown when the command returns, once.
    refreshNow();
}

// ---------------------------------------------------------------------------------------------
// Reading the session

void EstimateWindow::sessionChanged() {
    if (!session_) return;
    if (refreshTimer_.isActive()) return;
    // Shown on the next turn of the event loop, once for every notice before it. While a
    // series of lines is coming in (its checkpoint is held back) it is shown at most once per
    // gap, however fast the lines come.
    qint64 wait = 0;
    if (session_->workspace().seriesOpen() && lastRefresh_.isValid()) {
        wait = std::max<qint64>(0, kRefreshGap - lastRefresh_.elapsed());
    }
    refreshTimer_.start(static_cast<int>(wait));
}

void EstimateWindow::refreshNow() {
    if (!session_) return;
    refreshTimer_.stop();
    lastRefresh_.start();
    Session& s = *session_;
    std::vector<std::string> panels;
    for (int panel = 2; panel <= 6; ++panel)
        panels.push_back(s.statusText(panel));
    setStatusPanels(panels);
    dock_->sidePanel()->ensureLoaded();
    followSessionPage();
    // The sheets follow every change, even behind the cover (the channel writes into them);
    // the cover reads its fields while it is shown, the list when it is opened.
    sheet_->refreshPage();
    WindowPage* page = currentPage();
    if (page == cover_) cover_->refreshPage();
    for (const auto& [sessionPageShown, sessionPage] : sessionPages_) {
        if (page == sessionPageShown) page->refreshPage();
    }
    commands_.enable(enabledState(page), session_->editions());
    sheet_->showViewState(commands_);
    updateCaption();
}

void EstimateWindow::followSessionPage() {
    QWidget* wanted = nullptr;
    bool onSessionPage = false;
    for (const auto& [page, sessionPage] : sessionPages_) {
        if (session_->page() == sessionPage) wanted = page->pageWidget();
        if (main_->currentWidget() == page->pageWidget()) onSessionPage = true;
    }
    if (!wanted && !onSessionPage) return;
    if (!wanted) wanted = pages_;
    if (main_->currentWidget() == wanted) return;
    main_->setCurrentWidget(wanted);
    pageChanged();
}

bool EstimateWindow::listShown() const {
    return main_ && list_ && main_->currentWidget() == list_;
}

void EstimateWindow::openList() {
    if (!session_ || listShown()) return;
    commitPendingInput();
    if (session_->document().modified &&
        Ask(*session_, Buttons::YesNo, "編集中のデータが失われますが、よろしいですか？") !=
            Answer::Yes)
        return;
    main_->setCurrentWidget(list_);
    pageChanged();
}

void EstimateWindow::closeList() {
    if (!listShown()) return;
    main_->setCurrentWidget(pages_);
    statusBar()->clearMessage();
    pageChanged();
    refreshNow();
}

void EstimateWindow::updateCaption() {
    if (session_) setWindowTitle(QString::fromStdString(session_->windowCaption()));
}

void EstimateWindow::commitPendingInput() {
    if (cover_) cover_->commitPendingInput();
}

}  // namespace quorvel

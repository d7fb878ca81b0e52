#include "estimate/estimate_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <ctime>
#include <iostream>

#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/outside_tools.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/unit_price_transfer.h"
#include "editing/actions.h"
#include "editing/data_select_dialog.h"
#include "editing/edit_frame.h"
#include "editing/line_actions.h"
#include "editing/print_commands.h"
#include "editing/section_csv.h"
#include "estimate/calc_price_window.h"
#include "estimate/calc_settings_window.h"
#include "estimate/cover_page.h"
#include "estimate/data_select_window.h"
#include "estimate/estimate_list_page.h"
#include "estimate/expense_window.h"
#include "estimate/line_entry_dialog.h"
#include "estimate/parts_panel.h"
#include "estimate/settings_window.h"
#include "estimate/sheet_tabs.h"
#include "estimate/side_panel.h"
#include "estimate/unit_price_picker_window.h"
#include "qt/grid_delegate.h"
#include "qt/grid_model.h"
#include "qt/japanese_fonts.h"
#include "settings/current_settings.h"

namespace quorvel {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The grid commands act on the grid's rows: their keys work while the grid has the focus, so
// Shift+letters still type capitals in the cover page's boxes.
const QStringList kGridCommands = {
    "ActionInsert",   "ActionDelete",  "ActionErase",     "ActionCopy",    "ActionCut",
    "Actionpaste1",   "ActionPaste2",  "ActionallSelect", "ActionTopLine", "ActionLastLine",
    "ActionSmallSum", "ActionSumline", "ActionProperty",  "PopupDelete",   "ActionItemNameIn"};

// Commands that work whatever page is shown; every other command acts on the sheet in the grid
// and is off while the cover page hides it.
// Printing takes over the cover being typed first, so it works from the cover page too.
const QStringList kPageIndependent = {"ActionExit",          "ActionNew",
                                      "ActionOpenFile",      "ActionOpenLegacy",
                                      "ActionOpenBackup",    "ActionSave",
                                      "ActionSaveFile",      "ViewSplit",
                                      "ViewJoined",          "ViewSubmittedMenu",
                                      "ViewCostMenu",        "ViewExtraToggle",
                                      "ViewStandard",        "ShowCoverPage",
                                      "ShowSheetPage",       "NextSheet",
                                      "PreviousSheet",       "ActionKetain",
                                      "ActionConfig",        "ActionPrint1Execute",
                                      "ActionPrint2Execute", "ActionEXdaikaprintExecute"};

// The cover page's own commands: they work whatever page is shown.
const QStringList kCoverCommands = {"ActionCoverTemplateLoad", "ActionCoverTemplateSave"};

// The list's own commands (its menu); while the list is shown they are the only ones on.
const QStringList kListCommands = {"ListShowClient", "ListHideClient", "ListDefaultWidths",
                                   "ListCsv", "ListWorkbook"};

// Commands that exist on a detail sheet only; their menu entries are disabled on the section
// list.
const QStringList kLineOnly = {
    "ActionErase",         "ActionMoveUp",    "ActionMoveDown",  "Actionpaste1",
    "ActionFromClipboard", "ActionAllCancel", "ActionTopLine",   "ActionSmallSum",
    "ActionMidSUm",        "ActionRangesum1", "ActionRangesum2", "ActionComment",
    "ActionProperty",      "ViewSubmitted",   "ViewCost",        "ViewExtraCost",
    "ViewExtraSubmitted",  "ViewExtraToggle", "ActionCsvOut"};

// The commands of the calculated-price dialog, in the order of its modes.
const QStringList kCalcModes = {"ActionCalcRate", "ActionCalcLabour", "ActionCalcExtra",
                                "ActionCalcNormal"};
// Further names of two of them: 単価計算 (mode 1) and 計算単価を通常単価で使用 (mode 4).
const QHash<QString, int> kCalcModeAliases = {{"ActionTankaCalc", 1}, {"ActionCalcAsNormal", 4}};

constexpr const char* kTakeoffLineQuestion =
    "数量調書からのデータです。編集すると積算データとなります。\r\n編集しますか？";

}  // namespace

EstimateWindow::EstimateWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("積算・見積ソフト「Quorvel」"));
    refreshTimer_.setSingleShot(true);
    connect(&refreshTimer_, &QTimer::timeout, this, &EstimateWindow::refreshNow);

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    QAction* quit = fileMenu->addAction(QStringLiteral("終了(&X)"));
    quit->setObjectName(QStringLiteral("ActionExit"));
    // QKeySequence::Quit is empty on Windows; Ctrl+Q is wanted everywhere.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    actions_.insert(quit->objectName(), quit);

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
}

void EstimateWindow::setStatusPanels(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < statusPanels_.size(); ++i)
        statusPanels_[i]->setText(i < texts.size() ? QString::fromStdString(texts[i]) : QString());
}

void EstimateWindow::showDocument(const EstimateDocument& document,
                                  const std::filesystem::path& workFolder) {
    workFolder_ = workFolder;
    model_ = new GridModel(document, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("StrColGrid1"));
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    // 備考 takes what the window has beyond the other columns, and gives it back first.
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Uniform rows: a 5,000-line section scrolls without measuring every row.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    // Selected cells: the forms' label colour (0x00BBGGRR 7099731) with white text.
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Highlight,
                     QColor(kSelectedBackground & 0xFF, (kSelectedBackground >> 8) & 0xFF,
                            (kSelectedBackground >> 16) & 0xFF));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    grid_->setPalette(palette);
    delegate_ = new GridDelegate(grid_);
    grid_->setItemDelegate(delegate_);
    // Vertical lines always; the horizontal ones give way to zebra rows.
    grid_->setShowGrid(!model_->options().zebra);
    delegate_->setVerticalLines(model_->options().zebra);
    setCentralWidget(grid_);
    if (isVisible()) applyColumnWidths();
}

GridView EstimateWindow::currentView() const {
    if (model_->sheet() == GridModel::Sheet::Sections) return GridView::SectionList;
    return model_->options().split ? GridView::LinesSplit : GridView::LinesJoined;
}

void EstimateWindow::applyColumnWidths() {
    // The default widths are shares of the grid's width, which a hidden grid (the cover page
    // shown) does not have yet: the widths are applied when the grid shows.
    if (!grid_->isVisible()) {
        widthsApplied_ = false;
        return;
    }
    loadedWidths_ = LoadColumnWidths(workFolder_, currentView(), grid_->viewport()->width());
    for (int c = 0; c < model_->columnCount() && c < static_cast<int>(loadedWidths_.widths.size());
         ++c)
        grid_->setColumnWidth(c, loadedWidths_.widths[static_cast<std::size_t>(c)]);
    widthsApplied_ = true;
}

void EstimateWindow::storeColumnWidths() {
    if (!model_ || !widthsApplied_ || workFolder_.empty()) return;
    ColumnWidths widths = loadedWidths_;
    widths.widths.clear();
    for (int c = 0; c < model_->columnCount(); ++c)
        widths.widths.push_back(grid_->columnWidth(c));
    try {
        SaveColumnWidths(workFolder_, currentView(), widths);
    } catch (const std::exception& e) {
        // The next start shows the widths last stored, or the defaults.
        std::cerr << "quorvel_ex_r7: " << e.what() << '\n';
    }
}

// The default widths are shares of the grid's width, known only once the window is laid out.
void EstimateWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!widthsApplied_ && model_)
        QTimer::singleShot(0, this, [this] {
            if (!widthsApplied_) applyColumnWidths();
        });
}

void EstimateWindow::closeEvent(QCloseEvent* event) {
    storeColumnWidths();
    if (lineEntry_) lineEntry_->saveLists();
    if (dataSelect_) dataSelect_->saveNotes();
    if (list_) list_->storeSettings();
    QMainWindow::closeEvent(event);
}

void EstimateWindow::refreshGrid(bool lineMode) {
    if (!model_) return;
    const auto sheet = lineMode ? GridModel::Sheet::Lines : GridModel::Sheet::Sections;
    if (model_->sheet() != sheet) {
        storeColumnWidths();
        model_->setSheet(sheet);
        applyColumnWidths();
    } else {
        model_->refresh();
    }
}

void EstimateWindow::setGridOptions(const GridOptions& options) {
    const bool viewChanges = options.split != model_->options().split;
    if (viewChanges) storeColumnWidths();
    model_->setOptions(options);
    grid_->setShowGrid(!options.zebra);
    delegate_->setVerticalLines(options.zebra);
    if (viewChanges && widthsApplied_) applyColumnWidths();
}

// The views as the settings set them: name and 仕様 split or not, submitted amounts,
// normal unit prices.
GridOptions EstimateWindow::standardGridOptions() const {
    GridOptions options;
    if (!session_) return options;
    const CurrentSettings& settings = session_->settings();
    options.split = settings.index("[EDIT_OPT2]") == 0;
    options.zebra = settings.index("[EDIT_OPT10]") == 1;
    if (const std::string& sign = settings.value("[GENGAKU]"); !sign.empty())
        options.discountSign = sign;
    options.amounts = AmountView::Submitted;
    options.prices = PriceView::UnitPrice;
    return options;
}

// ---------------------------------------------------------------------------------------------
// The running session

void EstimateWindow::attachSession(Session& session) {
    ownDatabases_ = std::make_unique<Databases>(DatabasePaths::In(session.folders().database),
                                                session.user(), session.title());
    attachSession(session, *ownDatabases_);
}

void EstimateWindow::attachSession(Session& session, Databases& databases) {
    session_ = &session;
    databases_ = &databases;
    if (!model_) showDocument(session.document(), session.folders().work);

    setGridOptions(standardGridOptions());

    // The estimate page: the section tabs over the grid, the totals below.
    auto* sheetPage = new QWidget(this);
    auto* sheetLayout = new QVBoxLayout(sheetPage);
    sheetLayout->setContentsMargins(2, 2, 2, 2);
    sheetLayout->setSpacing(0);
    tabs_ = new SheetTabs(sheetPage);
    tabs_->setObjectName(QStringLiteral("TabControl1"));
    sheetLayout->addWidget(tabs_);
    grid_->setParent(sheetPage);
    sheetLayout->addWidget(grid_, 1);
    auto* totals = new QLabel(sheetPage);
    totals->setObjectName(QStringLiteral("Totals"));
    totals->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    totals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sheetLayout->addWidget(totals);
    connect(tabs_, &SheetTabs::currentChanged, this, &EstimateWindow::tabChosen);

    cover_ = new CoverPage(session, databases, this);
    cover_->setObjectName(QStringLiteral("CoverPage"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->addTab(cover_, QStringLiteral("表紙・合計"));
    pages_->addTab(sheetPage, QStringLiteral("見積明細"));
    // The program opens on the cover page, as a new estimate starts with its cover.
    pages_->setCurrentIndex(0);
    session.SetPage(Page::Cover);
    main_ = new QStackedWidget(this);
    main_->setObjectName(QStringLiteral("MainArea"));
    main_->addWidget(pages_);
    setCentralWidget(main_);
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (!session_) return;
        session_->SetPage(page == 0 ? Page::Cover : Page::Estimate);
        if (page == 0)
            cover_->load();
        else
            grid_->setFocus();
        updateModes();
        if (sidePanel_) sidePanel_->setTakeoffPage(session_->page() == Page::Takeoff);
        if (partsPanel_) partsPanel_->reloadFiles();
    });
    connect(cover_, &CoverPage::edited, this, &EstimateWindow::updateCaption);

    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, &EstimateWindow::showGridMenu);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { editRow(); });
    connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EstimateWindow::gridSelectionChanged);
    grid_->installEventFilter(this);

    lineEntry_ = new LineEntryDialog(session, this);
    codePicker_ = new UnitPricePickerWindow(session, databases, kRegisteredPrices, this);
    treePicker_ = new UnitPricePickerWindow(session, databases, kSpecificationPrices, this);
    // The side panel at the left of the pages.
    sidePanel_ = new SidePanel(session, databases, this);
    auto* dock = new QDockWidget(QStringLiteral("サイドパネル"), this);
    dock->setObjectName(QStringLiteral("SidePanelDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setTitleBarWidget(new QWidget(dock));
    // Under the lists, the four calculated-price buttons open the dialog in their mode.
    auto* sideBox = new QWidget(dock);
    auto* sideLayout = new QVBoxLayout(sideBox);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(sidePanel_);
    auto* calcButtons = new QGridLayout;
    for (int i = 0; i < kCalcModes.size(); ++i) {
        auto* button = new QPushButton(sideBox);
        button->setObjectName(QStringLiteral("CalcButton%1").arg(i + 1));
        button->setFocusPolicy(Qt::NoFocus);
        const QString action = kCalcModes[i];
        connect(button, &QPushButton::clicked, this, [this, action] { runAction(action); });
        calcButtons->addWidget(button, i / 2, i % 2);
        calcButtons_.push_back(button);
    }
    sideLayout->addLayout(calcButtons);
    applyUnitPriceCaptions();
    dock->setWidget(sideBox);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    resizeDocks({dock}, {260}, Qt::Horizontal);
    connect(sidePanel_, &SidePanel::pickerWanted, this,
            [this](int group, const QString& text, const QString& spec) {
                openPicker(group, text, spec);
            });
    connect(sidePanel_, &SidePanel::transferred, this, &EstimateWindow::refreshNow);
    partsPanel_ = new PartsPanel(session, nullptr, sidePanel_);
    sidePanel_->addPage(partsPanel_, QStringLiteral("パーツファイル"), false);
    connect(partsPanel_, &PartsPanel::loaded, this, &EstimateWindow::refreshNow);
    // 見積一覧表, with its client and tag lists in the side panel.
    list_ = new EstimateListPage(session, databases, main_);
    main_->addWidget(list_);
    sidePanel_->addPage(list_->clientPanel(), QStringLiteral("宛先一覧"), false);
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
            [this] { sidePanel_->setCurrentWidget(list_->clientPanel()); });
    calcPrice_ = new CalcPriceWindow(session, databases, this);
    dataSelect_ = new DataSelectWindow(session, databases, this);
    buildMenus();
    refreshNow();
}

bool EstimateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::Show && !widthsApplied_) {
        QTimer::singleShot(0, this, [this] {
            if (!widthsApplied_) applyColumnWidths();
        });
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            editRow();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QAction* EstimateWindow::addCommand(const QString& name, const QString& label,
                                    const QList<QKeySequence>& keys) {
    auto* action = new QAction(label, this);
    action->setObjectName(name);
    if (!keys.isEmpty()) {
        action->setShortcuts(keys);
        if (kGridCommands.contains(name)) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            grid_->addAction(action);
        }
    }
    connect(action, &QAction::triggered, this, [this, name] { runAction(name); });
    actions_.insert(name, action);
    return action;
}

void EstimateWindow::buildMenus() {
    Session& s = *session_;
    const auto key = [](auto combination) { return QKeySequence(combination); };

    // File commands go straight to the session.
    QMenu* fileMenu = findChild<QMenu*>(QStringLiteral("FileMenu"));
    QAction* quit = actions_.value(QStringLiteral("ActionExit"));
    auto fileCommand = [&](const char* name, const QString& label, QKeySequence keys,
                           std::function<void()> run) {
        auto* action = new QAction(label, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty()) action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, run] {
            try {
                run();
            } catch (const std::exception& e) {
                Notice(*session_, e.what());
            }
            refreshNow();
        });
        fileMenu->insertAction(quit, action);
        actions_.insert(action->objectName(), action);
        return action;
    };
    fileCommand("ActionNew", QStringLiteral("新規作成(&N)"), key(Qt::CTRL | Qt::Key_N),
                [&s] { s.NewEstimate(); });
    fileCommand("ActionOpenFile", QStringLiteral("直接ファイルを開く(&O)..."),
                key(Qt::CTRL | Qt::Key_O), [&s] { s.OpenFileDialog(); });
    fileCommand("ActionOpenLegacy", QStringLiteral("Version1のファイルを開く..."), {},
                [&s] { s.OpenLegacyDialog(); });
    fileCommand("ActionOpenBackup", QStringLiteral("バックアップファイルを読み込む"), {},
                [&s] { s.OpenBackup(); });
    fileCommand("ActionFileList", QStringLiteral("ファイル読込(見積一覧表)"), {},
                [this] { openList(); });
    fileMenu->insertSeparator(quit);
    fileCommand("ActionSave", QStringLiteral("保存(&S)..."), key(Qt::CTRL | Qt::Key_S),
                [&s] { s.SaveThroughDialog(); });
    fileCommand("ActionSaveFile", QStringLiteral("ファイルに保存(&A)..."),
                key(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [&s] { s.SaveToFile(); });
    fileMenu->insertSeparator(quit);
    // The cover texts an office starts its estimates with.
    fileCommand("ActionCoverTemplateLoad", QStringLiteral("表紙テンプレートを読み込む"), {},
                [this] { cover_->loadTemplate(); });
    fileCommand("ActionCoverTemplateSave", QStringLiteral("表紙テンプレートとして保存"), {},
                [this] { cover_->saveTemplate(); });
    fileMenu->insertSeparator(quit);
    // The print program prints; 代価表印刷 is offered only when its own program is there.
    QAction* printOne =
        addCommand("ActionPrint1Execute", QStringLiteral("表示中の明細を単独で印刷"));
    printOne->setIconText(QStringLiteral("単独印刷"));
    fileMenu->insertAction(quit, printOne);
    QAction* printAll = addCommand("ActionPrint2Execute", QStringLiteral("内訳付で印刷(&P)"),
                                   {key(Qt::CTRL | Qt::Key_P)});
    printAll->setIconText(QStringLiteral("内訳付印刷"));
    fileMenu->insertAction(quit, printAll);
    if (BreakdownTablePrintAvailable(s.folders().program)) {
        fileMenu->insertAction(
            quit, addCommand("ActionEXdaikaprintExecute", QStringLiteral("代価表印刷")));
    }
    fileMenu->insertSeparator(quit);
    fileCommand("ActionConfig", QStringLiteral("環境設定..."), {}, [this, &s] {
        // The alternating row colours change at once; the rest of the view at the next start.
        if (!RunSettingsWindow(s, *databases_, this)) return;
        GridOptions options = model_->options();
        options.zebra = standardGridOptions().zebra;
        setGridOptions(options);
        // The cover's captions and its number button follow the registered settings at once,
        // and so do the captions of the unit-price tabs and buttons.
        cover_->loadCaptions();
        applyUnitPriceCaptions();
    });
    fileMenu->insertSeparator(quit);
    fileMenu->insertAction(quit, addCommand("ActionCsvOut", QStringLiteral("CSV出力")));
    fileMenu->insertSeparator(quit);

    // 編集
    QMenu* edit = menuBar()->addMenu(QStringLiteral("編  集(&E)"));
    auto* undo = new QAction(QStringLiteral("取り消し(&U)"), this);
    undo->setObjectName(QStringLiteral("ActionUndo"));
    undo->setShortcut(key(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, [this] { runAction(QStringLiteral("ActionUndo")); });
    actions_.insert(undo->objectName(), undo);
    auto* redo = new QAction(QStringLiteral("やり直し(&R)"), this);
    redo->setObjectName(QStringLiteral("ActionRedo"));
    redo->setShortcut(key(Qt::CTRL | Qt::Key_Y));
    connect(redo, &QAction::triggered, this, [this] { runAction(QStringLiteral("ActionRedo")); });
    actions_.insert(redo->objectName(), redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addAction(addCommand("act_newdata", QStringLiteral("新規データ入力")));
    edit->addSeparator();
    edit->addAction(
        addCommand("ActionInsert", QStringLiteral("割  込"), {key(Qt::SHIFT | Qt::Key_I)}));
    edit->addAction(
        addCommand("ActionDelete", QStringLiteral("削  除"), {key(Qt::SHIFT | Qt::Key_Delete)}));
    edit->addAction(
        addCommand("ActionErase", QStringLiteral("消  去"), {key(Qt::SHIFT | Qt::Key_E)}));
    edit->addAction(addCommand("ActionMoveUp", QStringLiteral("上移動")));
    edit->addAction(addCommand("ActionMoveDown", QStringLiteral("下移動")));
    edit->addSeparator();
    edit->addAction(
        addCommand("ActionCopy", QStringLiteral("コピー"), {key(Qt::SHIFT | Qt::Key_C)}));
    edit->addAction(
        addCommand("ActionCut", QStringLiteral("切り取り"), {key(Qt::SHIFT | Qt::Key_X)}));
    edit->addAction(
        addCommand("Actionpaste1", QStringLiteral("貼付(割込)"), {key(Qt::SHIFT | Qt::Key_V)}));
    edit->addAction(
        addCommand("ActionPaste2", QStringLiteral("貼付(上書)"), {key(Qt::SHIFT | Qt::Key_Q)}));
    edit->addAction(addCommand("ActionFromClipboard", QStringLiteral("クリップボードから貼付")));
    edit->addSeparator();
    edit->addAction(
        addCommand("ActionallSelect", QStringLiteral("全選択"), {key(Qt::CTRL | Qt::Key_A)}));
    edit->addAction(addCommand("ActionAllCancel", QStringLiteral("全解除")));
    edit->addAction(
        addCommand("ActionTopLine", QStringLiteral("先頭行へ移動"), {key(Qt::Key_PageUp)}));
    edit->addAction(
        addCommand("ActionLastLine", QStringLiteral("最終行へ移動"), {key(Qt::Key_PageDown)}));
    edit->addSeparator();
    edit->addAction(
        addCommand("ActionItemNameIn", QStringLiteral("内訳名入力"), {key(Qt::Key_F2)}));
    edit->addAction(addCommand("ActionItemname", QStringLiteral("内訳名")));
    edit->addSeparator();
    edit->addAction(addCommand("AddGridRow", QStringLiteral("グリッド行を1行追加")));
    edit->addAction(addCommand("AddGridRows", QStringLiteral("グリッド行を10行追加")));
    edit->addSeparator();
    edit->addAction(
        addCommand("ActionProperty", QStringLiteral("プロパティ"), {key(Qt::CTRL | Qt::Key_I)}));
    // The context menu's delete carries Shift+D besides the menu's key.
    addCommand("PopupDelete", QStringLiteral("削  除"), {key(Qt::SHIFT | Qt::Key_D)});

    // Structural lines and the calculation of a detail sheet. The ¥ key of a Japanese keyboard
    // reaches Qt as yen or as backslash, depending on the layout.
    QMenu* lines = menuBar()->addMenu(QStringLiteral("集計・経費(&K)"));
    lines->addAction(addCommand(
        "ActionSmallSum", QStringLiteral("小計"),
        {key(Qt::SHIFT | Qt::Key_yen), key(Qt::SHIFT | Qt::Key_Backslash), key(Qt::Key_Bar)}));
    lines->addAction(addCommand("ActionMidSUm", QStringLiteral("中計")));
    lines->addAction(addCommand("ActionSumline", QStringLiteral("合計線"),
                                {key(Qt::CTRL | Qt::Key_yen), key(Qt::CTRL | Qt::Key_Backslash)}));
    lines->addAction(addCommand("ActionRangesum1", QStringLiteral("範囲計(各項目計非表示)")));
    lines->addAction(addCommand("ActionRangesum2", QStringLiteral("範囲計(各項目計表示)")));
    lines->addAction(addCommand("ActionComment", QStringLiteral("特記事項")));
    lines->addSeparator();
    lines->addAction(addCommand("ActionKeihi", QStringLiteral("諸経費")));
    lines->addAction(addCommand("ActionTax", QStringLiteral("消費税")));
    lines->addSeparator();
    lines->addAction(addCommand("ActionKetain", QStringLiteral("桁設定")));

    // The unit prices: the pickers, registering lines, the outside price tools.
    QMenu* prices = menuBar()->addMenu(QStringLiteral("単価関係(&C)"));
    prices->setObjectName(QStringLiteral("TankaMenu"));
    prices->addAction(addCommand("ActionCodeTanka", QStringLiteral("登録単価")));
    prices->addAction(addCommand("ActionTreeTanka", QStringLiteral("仕様単価")));
    prices->addAction(
        addCommand("ActionRegisterCode", QStringLiteral("カーソル行のデータを登録単価として登録")));
    prices->addAction(
        addCommand("ActionRegisterTree", QStringLiteral("カーソル行のデータを仕様単価として登録")));
    prices->addSeparator();
    prices->addAction(addCommand("ActionStandardPrices", QStringLiteral("標準単価登録")));
    prices->addAction(addCommand("ActionPipingPrices", QStringLiteral("管材単価登録")));
    prices->addAction(addCommand("ActionVhsPrices", QStringLiteral("VHS単価登録")));
    prices->addAction(addCommand("ActionAccessoryPrices", QStringLiteral("付属単価登録")));
    if (session_->editions().piping)
        prices->addAction(addCommand("ActionFittings", QStringLiteral("付属品入力")));
    prices->addSeparator();

    // The calculated unit prices: the dialog in its four modes.
    QMenu* tanka = prices;
    tanka->addAction(addCommand("ActionCalcRate", QStringLiteral("選択範囲に対して単価計算")));
    tanka->addAction(addCommand("ActionCalcLabour", QStringLiteral("選択範囲に対して歩掛計算")));
    tanka->addAction(addCommand("ActionCalcExtra", QStringLiteral("選択範囲に対して付帯単価計算")));
    tanka->addAction(addCommand("ActionCalcNormal", QStringLiteral("計算単価用の名称を通常使用")));
    tanka->addAction(addCommand("ActionCalcAsNormal", QStringLiteral("計算単価を通常単価で使用")));
    tanka->addAction(addCommand("ActionTankaCalc", QStringLiteral("単価計算")));

    // The section list's own commands.
    sectionListMenu_ = menuBar()->addMenu(QStringLiteral("内訳一覧表(&I)"));
    sectionListMenu_->addAction(addCommand("ActionSeparateItem", QStringLiteral("小　計")));
    sectionListMenu_->addAction(addCommand("ActionItemMidsum", QStringLiteral("中　計")));
    sectionListMenu_->addAction(actions_.value(QStringLiteral("ActionSumline")));
    sectionListMenu_->addAction(addCommand("ActionStructure", QStringLiteral("階  層")));
    sectionListMenu_->addAction(addCommand("ActionItemcomment", QStringLiteral("特記事項")));
    sectionListMenu_->addAction(addCommand("ActionBikou", QStringLiteral("備考入力")));
    sectionListMenu_->addSeparator();
    sectionListMenu_->addAction(addCommand("ActionGengagu", QStringLiteral("減　額")));
    sectionListMenu_->addAction(actions_.value(QStringLiteral("ActionTax")));
    sectionListMenu_->addAction(actions_.value(QStringLiteral("ActionKeihi")));

    // 表示
    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&D)"));
    auto* splitGroup = new QActionGroup(this);
    QAction* splitOn = addCommand("ViewSplit", QStringLiteral("名称と仕様を分離する"));
    QAction* splitOff = addCommand("ViewJoined", QStringLiteral("名称と仕様を分離しない"));
    for (QAction* a : {splitOn, splitOff}) {
        a->setCheckable(true);
        splitGroup->addAction(a);
        view->addAction(a);
    }
    view->addSeparator();
    auto* amountGroup = new QActionGroup(this);
    QAction* submitted = addCommand("ViewSubmittedMenu", QStringLiteral("提出金額を表示"));
    QAction* cost = addCommand("ViewCostMenu", QStringLiteral("原価を表示"));
    for (QAction* a : {submitted, cost}) {
        a->setCheckable(true);
        amountGroup->addAction(a);
        view->addAction(a);
    }
    view->addAction(addCommand("ViewExtraToggle", QStringLiteral("付帯単価を表示")));
    view->addAction(addCommand("ViewStandard", QStringLiteral("標準に戻す")));
    view->addSeparator();
    view->addAction(addCommand("SaveGridWidths", QStringLiteral("グリッドの幅を保存")));
    view->addAction(addCommand("ResetGridWidths", QStringLiteral("グリッドの幅をリセット")));
    view->addSeparator();
    view->addAction(
        addCommand("ShowCoverPage", QStringLiteral("表紙・合計"), {key(Qt::CTRL | Qt::Key_1)}));
    view->addAction(
        addCommand("ShowSheetPage", QStringLiteral("見積明細"), {key(Qt::CTRL | Qt::Key_2)}));
    // Between the section list and the sections, as between a workbook's sheets.
    view->addAction(addCommand("NextSheet", QStringLiteral("次の内訳"),
                               {key(Qt::CTRL | Qt::Key_Tab), key(Qt::CTRL | Qt::Key_PageDown)}));
    view->addAction(addCommand("PreviousSheet", QStringLiteral("前の内訳"),
                               {key(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                key(Qt::CTRL | Qt::Key_Backtab), key(Qt::CTRL | Qt::Key_PageUp)}));

    // 見積一覧表's own menu: on only while the list is shown.
    listMenu_ = menuBar()->addMenu(QStringLiteral("見積一覧表(&L)"));
    listMenu_->setObjectName(QStringLiteral("ListMenu"));
    const std::pair<const char*, std::function<void()>> listCommands[] = {
        {"宛先を表示する", [this] { list_->setShowClient(true); }},
        {"宛先を表示しない", [this] { list_->setShowClient(false); }},
        {"標準のサイズに戻す", [this] { list_->resetWidths(); }},
        {"ファイル一覧表をCSV出力", [this] { list_->exportCsv(); }},
        {"ファイル一覧・エクセル出力", [this] { list_->exportWorkbook(); }}};
    for (int i = 0; i < kListCommands.size(); ++i) {
        const auto& [label, run] = listCommands[i];
        auto* a = listMenu_->addAction(QString::fromUtf8(label));
        a->setObjectName(kListCommands[i]);
        connect(a, &QAction::triggered, this, run);
        actions_.insert(a->objectName(), a);
    }

    // Tool buttons: the commands used all day, and the four views of a detail sheet.
    QToolBar* tools = addToolBar(QStringLiteral("ツールバー"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setMovable(false);
    for (const char* name : {"ActionNew", "ActionOpenFile", "ActionSave"})
        tools->addAction(actions_.value(QString::fromLatin1(name)));
    QAction* listButton = tools->addAction(QStringLiteral("見積一覧表"));
    listButton->setObjectName(QStringLiteral("ActionListButton"));
    connect(listButton, &QAction::triggered, this, &EstimateWindow::openList);
    actions_.insert(listButton->objectName(), listButton);
    tools->addSeparator();
    for (const char* name : {"ActionPrint1Execute", "ActionPrint2Execute"})
        tools->addAction(actions_.value(QString::fromLatin1(name)));
    tools->addSeparator();
    for (const char* name : {"ActionInsert", "ActionDelete", "ActionErase", "ActionCopy",
                             "ActionCut", "Actionpaste1", "ActionPaste2"})
        tools->addAction(actions_.value(QString::fromLatin1(name)));
    tools->addSeparator();
    for (const char* name : {"ActionSmallSum", "ActionSumline", "ActionKeihi", "ActionTax"})
        tools->addAction(actions_.value(QString::fromLatin1(name)));
    tools->addSeparator();
    tools->addAction(addCommand("ViewSubmitted", QStringLiteral("提出")));
    tools->addAction(addCommand("ViewCost", QStringLiteral("仕切")));
    tools->addAction(addCommand("ViewExtraCost", QStringLiteral("付帯単価仕切")));
    tools->addAction(addCommand("ViewExtraSubmitted", QStringLiteral("付帯単価提出")));

    // Context menus of the grid.
    lineMenu_ = new QMenu(this);
    lineMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    for (const char* name : {"act_newdata",
                             "",
                             "ActionInsert",
                             "PopupDelete",
                             "ActionErase",
                             "ActionMoveUp",
                             "ActionMoveDown",
                             "",
                             "ActionCopy",
                             "ActionCut",
                             "Actionpaste1",
                             "ActionPaste2",
                             "ActionFromClipboard",
                             "",
                             "ActionSmallSum",
                             "ActionMidSUm",
                             "ActionSumline",
                             "ActionRangesum1",
                             "ActionRangesum2",
                             "ActionComment",
                             "",
                             "ActionCalcRate",
                             "ActionCalcLabour",
                             "ActionCalcExtra",
                             "ActionCalcNormal",
                             "",
                             "ActionProperty"}) {
        if (*name == '\0') {
            lineMenu_->addSeparator();
        } else {
            lineMenu_->addAction(actions_.value(QString::fromLatin1(name)));
        }
    }
    lineMenu_->addSeparator();
    lineMenu_->addAction(actions_.value(QStringLiteral("ActionRegisterCode")));
    lineMenu_->addAction(actions_.value(QStringLiteral("ActionRegisterTree")));
    // The sheet's print: a section alone, or from the breakdown the whole estimate.
    QAction* gridPrint = addCommand("PopupPrint", QStringLiteral("印　刷"));
    lineMenu_->addSeparator();
    lineMenu_->addAction(gridPrint);
    lineMenu_->addSeparator();
    lineMenu_->addAction(actions_.value(QStringLiteral("ActionCsvOut")));
    sectionMenu_ = new QMenu(this);
    sectionMenu_->setObjectName(QStringLiteral("Popup_item_Menu"));
    for (const char* name : {"取り消し", "貼　付", "割　込", "削　除"}) {
        const QString command = QString::fromUtf8(name);
        QAction* a = sectionMenu_->addAction(command);
        a->setObjectName(command);
        connect(a, &QAction::triggered, this, [this, command] { runAction(command); });
    }
    sectionMenu_->addSeparator();
    sectionMenu_->addAction(actions_.value(QStringLiteral("ActionItemNameIn")));
    sectionMenu_->addSeparator();
    sectionMenu_->addAction(gridPrint);
}

void EstimateWindow::showGridMenu(const QPoint& position) {
    if (!session_) return;
    QMenu* menu = session_->lineMode() ? lineMenu_ : sectionMenu_;
    menu->popup(grid_->viewport()->mapToGlobal(position));
}

// ---------------------------------------------------------------------------------------------
// Commands

void EstimateWindow::runAction(const QString& name) {
    if (!session_ || listShown()) return;
    Session& s = *session_;
    // Pastes may write thousands of lines: the grid is painted once, when they are in.
    const bool bulk = name == QLatin1String("Actionpaste1") ||
                      name == QLatin1String("ActionPaste2") ||
                      name == QLatin1String("ActionFromClipboard");
    if (bulk) grid_->setUpdatesEnabled(false);
    try {
        GridOptions options = model_->options();
        const bool lineMode = s.lineMode();
        if (coverShown() && !kPageIndependent.contains(name)) {
            // The sheet is hidden behind the cover page: nothing may change it unseen.
        } else if (name == QLatin1String("ShowCoverPage") ||
                   name == QLatin1String("ShowSheetPage")) {
            pages_->setCurrentIndex(name == QLatin1String("ShowCoverPage") ? 0 : 1);
        } else if (name == QLatin1String("NextSheet") || name == QLatin1String("PreviousSheet")) {
            moveSheet(name == QLatin1String("NextSheet") ? 1 : -1);
        } else if (name == QLatin1String("ActionUndo")) {
            s.Undo();
        } else if (name == QLatin1String("ActionRedo")) {
            s.Redo();
        } else if (name == QLatin1String("act_newdata") ||
                   name == QLatin1String("StrColGrid1DblClick")) {
            editRow();
        } else if (name == QLatin1String("PopupDelete")) {
            MainWindowActions().at("ActionDelete")(s);
        } else if (name == QLatin1String("ActionProperty")) {
            showLineProperties();
        } else if (name == QLatin1String("ActionKeihi")) {
            RunExpenseWindow(s, this);
        } else if (name == QLatin1String("ActionKetain")) {
            RunCalcSettingsWindow(s, this);
        } else if (name == QLatin1String("ActionCodeTanka") ||
                   name == QLatin1String("ActionTreeTanka")) {
            openPicker(name == QLatin1String("ActionCodeTanka") ? kRegisteredPrices
                                                                : kSpecificationPrices);
        } else if (name == QLatin1String("ActionRegisterCode") ||
                   name == QLatin1String("ActionRegisterTree")) {
            const std::time_t now = std::time(nullptr);
            RegisterSelectedLines(s, UnitPriceMaster(*databases_),
                                  name == QLatin1String("ActionRegisterCode")
                                      ? kRegisteredPrices
                                      : kSpecificationPrices,
                                  ShortDate(*std::localtime(&now)));
            sidePanel_->reloadGroup(kRegisteredPrices);
            sidePanel_->reloadGroup(kSpecificationPrices);
        } else if (name == QLatin1String("ActionStandardPrices")) {
            StartOutsideTool(s, OutsideTool::StandardPrices);
        } else if (name == QLatin1String("ActionPipingPrices")) {
            StartOutsideTool(s, OutsideTool::PipingPrices);
        } else if (name == QLatin1String("ActionVhsPrices")) {
            StartOutsideTool(s, OutsideTool::VhsPrices);
        } else if (name == QLatin1String("ActionAccessoryPrices")) {
            StartOutsideTool(s, OutsideTool::AccessoryPrices);
        } else if (name == QLatin1String("ActionFittings")) {
            StartOutsideTool(s, OutsideTool::Fittings);
        } else if (const int mode = kCalcModes.indexOf(name); mode >= 0) {
            calcPrice_->openNew(mode + 1);
        } else if (kCalcModeAliases.contains(name)) {
            calcPrice_->openNew(kCalcModeAliases.value(name));
        } else if (name == QLatin1String("ActionItemname")) {
            PickSectionName(s, selectionList());
        } else if (name == QLatin1String("ActionComment")) {
            PickNoteLine(s, selectionList());
        } else if (name == QLatin1String("ActionItemcomment")) {
            PickNoteRow(s, selectionList());
        } else if (name == QLatin1String("AddGridRow") || name == QLatin1String("AddGridRows")) {
            model_->addSpareRows(name == QLatin1String("AddGridRow") ? 1 : 10);
        } else if (name == QLatin1String("ViewSplit") || name == QLatin1String("ViewJoined")) {
            options.split = name == QLatin1String("ViewSplit");
            setGridOptions(options);
            Recalculate(s.document(), lineMode ? 0 : 1);
        } else if (name == QLatin1String("ViewStandard")) {
            setGridOptions(standardGridOptions());
            Recalculate(s.document(), lineMode ? 0 : 1);
        } else if (name == QLatin1String("ViewSubmittedMenu") ||
                   name == QLatin1String("ViewCostMenu")) {
            options.amounts =
                name == QLatin1String("ViewCostMenu") ? AmountView::Cost : AmountView::Submitted;
            setGridOptions(options);
        } else if (name == QLatin1String("ViewExtraToggle")) {
            options.prices = options.prices == PriceView::UnitPrice ? PriceView::ExtraPrice
                                                                    : PriceView::UnitPrice;
            setGridOptions(options);
        } else if (name.startsWith(QLatin1String("View"))) {
            // The four buttons of a detail sheet.
            if (!lineMode) return;
            const bool extra = name.startsWith(QLatin1String("ViewExtra"));
            options.prices = extra ? PriceView::ExtraPrice : PriceView::UnitPrice;
            options.amounts =
                name.endsWith(QLatin1String("Cost")) ? AmountView::Cost : AmountView::Submitted;
            setGridOptions(options);
        } else if (name == QLatin1String("ActionCsvOut")) {
            const QString desktop =
                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            ExportSectionCsv(s, PathFromText(desktop.toStdString()));
        } else if (name == QLatin1String("SaveGridWidths")) {
            saveWidthsCommand();
        } else if (name == QLatin1String("ResetGridWidths")) {
            resetWidthsCommand();
        } else {
            const ActionTable& table = MainWindowActions();
            if (auto command = table.find(name.toStdString()); command != table.end()) {
                command->second(s);
            }
        }
    } catch (const MoneyOverflow& e) {
        // A command that reached amounts out of range is taken back whole.
        s.RecoverFromWorkFiles();
        Notice(s, e.what());
    } catch (const std::exception& e) {
        // Nothing typed is lost: the work files hold the last checkpoint; the user is told.
        Notice(s, e.what());
    }
    if (bulk) grid_->setUpdatesEnabled(true);
    // What the user asked for is shown when the command returns, once.
    refreshNow();
}

SelectionListRunner EstimateWindow::selectionList() {
    return [this](int group, const std::string& current) { dataSelect_->run(group, current); };
}

UnitPricePickerWindow* EstimateWindow::picker(int group) const {
    return group == kRegisteredPrices ? codePicker_ : treePicker_;
}

// The captions the settings give the unit-price tabs and the four calculated-price buttons
// ([tankaBtnName1] to [tankaBtnName6]); their defaults until the estimate database's settings
// are read at the first show.
void EstimateWindow::applyUnitPriceCaptions() {
    const CurrentSettings& settings = session_->settings();
    for (int i = 0; i < 2 && i < sidePanel_->count(); ++i) {
        sidePanel_->setTabText(i, Q(settings.value("[tankaBtnName" + std::to_string(i + 1) + "]")));
    }
    for (std::size_t i = 0; i < calcButtons_.size(); ++i) {
        calcButtons_[i]->setText(Q(settings.value("[tankaBtnName" + std::to_string(i + 3) + "]")));
    }
}

void EstimateWindow::openPicker(int group, const QString& text, const QString& specText) {
    if (!session_) return;
    Session& s = *session_;
    if (group == kSpecificationPrices && !s.lineMode()) {
        s.user().beep();
        Notice(s, "現在は内訳モードです。");
        return;
    }
    UnitPricePickerWindow* window = picker(group);
    const int row = std::max(1, s.selection().top);
    if (window->open(text, specText) == QDialog::Accepted && s.lineMode())
        lineEntry_->openAt(row, window->preset());
    sidePanel_->reloadGroup(group);
    refreshNow();
}

void EstimateWindow::editRow() {
    if (!session_) return;
    Session& s = *session_;
    if (!s.lineMode()) {
        MainWindowActions().at("StrColGrid1DblClick")(s);
        return;
    }
    const int row = std::max(1, s.selection().top);
    switch (EditorForRow(s.document(), row)) {
        case RowEditor::LineEntry:
            lineEntry_->openAt(row);
            break;
        case RowEditor::TakeoffLineEntry:
            if (Ask(s, Buttons::YesNo, kTakeoffLineQuestion) == Answer::Yes)
                lineEntry_->openAt(row);
            break;
        case RowEditor::CalculatedUnitPrice:
            calcPrice_->openLine(row);
            break;
        default:
            MainWindowActions().at("act_newdata")(s);
            break;
    }
    refreshNow();
}

void EstimateWindow::showLineProperties() {
    const std::string text = LineProperties(session_->document(), session_->selection().top);
    if (text.empty()) return;
    // The fields stand in columns: a fixed-pitch font keeps them lined up.
    QDialog box(this);
    box.setObjectName(QStringLiteral("LineProperties"));
    box.setWindowTitle(Q(session_->title()));
    auto* layout = new QVBoxLayout(&box);
    auto* view = new QPlainTextEdit(Q(text), &box);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(FixedPitchFont());
    const QFontMetrics metrics(view->font());
    int widest = 0;
    const QStringList lines = Q(text).split(u'\n');
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    view->setMinimumSize(std::min(widest + 40, 900),
                         std::min(static_cast<int>(lines.size() + 2) * metrics.height(), 600));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    box.exec();
}

void EstimateWindow::saveWidthsCommand() {
    const bool sectionList = currentView() == GridView::SectionList;
    storeColumnWidths();
    if (sectionList) Notice(*session_, "セル幅の設定を保存しました。");
}

void EstimateWindow::resetWidthsCommand() {
    const char* names[] = {"EST_display_2.ini", "EST_display_1.ini", "EST_display_3.ini"};
    std::error_code error;
    std::filesystem::remove(workFolder_ / "conf" / names[static_cast<int>(currentView())], error);
    applyColumnWidths();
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
    if (sidePanel_) sidePanel_->ensureLoaded();
    syncing_ = true;
    rebuildTabs();
    refreshGrid(s.lineMode());
    selectSessionRows();
    syncing_ = false;
    updateModes();
    const DisplayValues shown = DisplayTotals(s.document(), s.lineMode() ? 0 : 1);
    QString totals;
    if (s.lineMode())
        totals +=
            QStringLiteral("内訳計  仕切 %1   提出 %2   利益率 %3      ")
                .arg(Q(shown.sectionCost), Q(shown.sectionSubmitted), Q(shown.sectionProfitRate));
    totals += QStringLiteral("総合計  仕切 %1   提出 %2   差額 %3   利益率 %4")
                  .arg(Q(shown.grandCost), Q(shown.grandSubmitted), Q(shown.grandDifference),
                       Q(shown.grandProfitRate));
    if (auto* label = findChild<QLabel*>(QStringLiteral("Totals"))) label->setText(totals);
    if (pages_ && pages_->currentIndex() == 0) cover_->load();
    updateCaption();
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
    session_->SetPage(Page::List);
    main_->setCurrentWidget(list_);
    sidePanel_->showOnly(list_->clientPanel());
    list_->refresh(true);
    list_->grid()->setFocus();
    updateModes();
}

void EstimateWindow::closeList() {
    if (!listShown()) return;
    main_->setCurrentWidget(pages_);
    sidePanel_->restoreTabs();
    statusBar()->clearMessage();
    session_->SetPage(pages_->currentIndex() == 0 ? Page::Cover : Page::Estimate);
    refreshNow();
}

void EstimateWindow::updateCaption() {
    if (session_) setWindowTitle(Q(session_->windowCaption()));
}

void EstimateWindow::commitPendingInput() {
    if (cover_) cover_->commit();
}

bool EstimateWindow::coverShown() const {
    return pages_ && pages_->currentIndex() == 0;
}

// The tab beside the current one; from the cover page the first step goes to the sheet page.
void EstimateWindow::moveSheet(int step) {
    if (coverShown()) {
        pages_->setCurrentIndex(1);
        return;
    }
    const int index = std::clamp(tabs_->currentIndex() + step, 0, tabs_->count() - 1);
    if (index != tabs_->currentIndex()) tabs_->setCurrentIndex(index);
}

// One tab for the section list and one for every row that holds lines of its own.
void EstimateWindow::rebuildTabs() {
    const EstimateDocument& doc = session_->document();
    QStringList titles{QStringLiteral("内訳一覧表")};
    QList<int> sections{0};
    for (int row = 1; row < static_cast<int>(doc.sections.size()); ++row) {
        if (!SectionKind::OpensAsSection(
                doc.sections[static_cast<std::size_t>(row)].get(section::Kind)))
            continue;
        QString name =
            Q(GetField(doc.sections[static_cast<std::size_t>(row)].get(section::Name), 1));
        if (name.trimmed().isEmpty()) name = QStringLiteral("内訳%1").arg(row);
        titles << name;
        sections << row;
    }
    if (titles != tabTitles_ || sections != tabSections_) {
        tabs_->setTabs(titles);
        tabTitles_ = titles;
        tabSections_ = sections;
    }
    const int index = tabSections_.indexOf(session_->sheet());
    tabs_->setCurrentIndex(index >= 0 ? index : 0);
}

void EstimateWindow::tabChosen(int index) {
    if (syncing_ || !session_ || index < 0 || index >= tabSections_.size()) return;
    const int sheet = tabSections_[index];
    if (sheet == session_->sheet()) return;
    try {
        session_->ShowSheet(sheet);
    } catch (const std::exception& e) {
        Notice(*session_, e.what());
    }
    refreshNow();
    grid_->setFocus();
}

void EstimateWindow::selectSessionRows() {
    const Selection selection = session_->selection();
    const int last = model_->rowCount() - 1;
    const int top = std::clamp(selection.top - 1, 0, last);
    const int bottom = std::clamp(selection.bottom - 1, top, last);
    QItemSelection rows(model_->index(top, 0), model_->index(bottom, model_->columnCount() - 1));
    grid_->selectionModel()->setCurrentIndex(model_->index(top, 1), QItemSelectionModel::NoUpdate);
    grid_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(model_->index(top, 1));
}

void EstimateWindow::gridSelectionChanged() {
    if (syncing_ || !session_) return;
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    int top = rows.front().row();
    int bottom = top;
    for (const QModelIndex& index : rows) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
    }
    session_->selection() = {top + 1, bottom + 1};
}

void EstimateWindow::updateModes() {
    const bool lineMode = session_->lineMode();
    const bool sheetShown = !coverShown();
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        if (!kPageIndependent.contains(it.key()) && !kCoverCommands.contains(it.key()))
            it.value()->setEnabled(sheetShown);
    }
    for (const QString& name : kLineOnly) {
        if (QAction* a = actions_.value(name)) a->setEnabled(lineMode && sheetShown);
    }
    sectionListMenu_->setEnabled(!lineMode && sheetShown);
    // While the list is shown only its own menu and the end of the program work.
    const bool list = listShown();
    for (QAction* menu : menuBar()->actions())
        menu->setEnabled(menu == listMenu_->menuAction() ? list : !list);
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        if (kListCommands.contains(it.key()))
            it.value()->setEnabled(list);
        else if (list && it.key() != QLatin1String("ActionExit"))
            it.value()->setEnabled(false);
        else if (kPageIndependent.contains(it.key()) || kCoverCommands.contains(it.key()))
            it.value()->setEnabled(true);
    }
    for (const char* name : {"ActionFileList", "ActionListButton"}) {
        if (QAction* a = actions_.value(QString::fromLatin1(name))) a->setEnabled(!list);
    }
    for (QPushButton* button : calcButtons_)
        button->setEnabled(!list);
    const GridOptions& options = model_->options();
    actions_.value(QStringLiteral("ViewSplit"))->setChecked(options.split);
    actions_.value(QStringLiteral("ViewJoined"))->setChecked(!options.split);
    actions_.value(QStringLiteral("ViewSubmittedMenu"))
        ->setChecked(options.amounts == AmountView::Submitted);
    actions_.value(QStringLiteral("ViewCostMenu"))->setChecked(options.amounts == AmountView::Cost);
    actions_.value(QStringLiteral("ViewExtraToggle"))
        ->setText(options.prices == PriceView::ExtraPrice ? QStringLiteral("通常単価を表示")
                                                          : QStringLiteral("付帯単価を表示"));
}

}  // namespace quorvel

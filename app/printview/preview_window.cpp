/*
 * The preview program's main window, holding a print session, a preview built on it and, once
 * started, a style editor. Menu, ribbon, list and slider actions become calls on these and then a
 * redraw. Every redraw goes through drawPreview, which measures the printer if no measurement is
 * held yet, draws the page into an image the size of the paper and updates the status panels.
 * printer_ carries the style's paper, and measurement_ is taken again whenever the paper or the
 * printer setup changes. startUp runs once, on the first show or when a windowless caller calls
 * it. closeEvent saves the placement, lets the editor confirm and closes the session only once.
 */
#include "preview_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "common/conf_file.h"
#include "common/files.h"
#include "preview_image.h"
#include "qt/painter_canvas.h"
#include "qt/qt_user_interaction.h"
#include "settings_stores/settings_files.h"
#include "style_chooser_window.h"
#include "style_editor_tabs.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

const std::string kAppTitle = "Quorvel-見積書印刷";
const QString kCaption = QStringLiteral("積算・見積ソフト「Quorvel」");
const QString kRibbonVersion = QStringLiteral("Version 5.31.00");
// The PDF is drawn at this resolution, which is used both for the writer and for the target's
// dots.
constexpr int kPdfDpi = 300;
constexpr int kEditorTabsWidth = 460;
// One fixed width per status panel, read by index in the constructor.
constexpr std::array<int, 5> kPanelWidths{150, 500, 200, 50, 50};

// Converts each std::string for the widgets, reading it as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

PreviewWindow::PreviewWindow(const std::string& launchArgument, const fs::path& programFolder,
                             UserInteraction* user, QWidget* parent)
    : QMainWindow(parent), programFolder_(programFolder), printer_(QPrinter::HighResolution) {
    // With no user given, the window makes and owns a Qt one, so user_ is set from here on.
    if (user == nullptr) {
        ownUser_ = std::make_unique<QtUserInteraction>(this);
        user = ownUser_.get();
    }
    user_ = user;
    // The session comes first: the preview is built on a reference to it.
    session_ = std::make_unique<print::PrintSession>(launchArgument, programFolder);
    preview_ = std::make_unique<print::PrintPreview>(*session_);
    setWindowTitle(QStringLiteral("Quorvel-積算書印刷-"));

    // Without a printer the preview lays out a PDF page: no margins, all of it printable.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setFullPage(true);
        printer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    }

    buildMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildRibbon());
    layout->addWidget(buildHeaderBar());

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    scroll_ = new QScrollArea(splitter);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignCenter);
    page_ = new QLabel;
    page_->setObjectName(QStringLiteral("previewPage"));
    scroll_->setWidget(page_);
    // Not resizable, so the label keeps the image's size and the scroll area scrolls rather than
    // stretching the page.
    scroll_->setWidgetResizable(false);
    sideTabs_ = new QTabWidget(splitter);
    printList_ = new QListWidget;
    printList_->setObjectName(QStringLiteral("printList"));
    sideTabs_->addTab(printList_, QStringLiteral("印刷リスト"));
    // A double-click loads that print data and shows its first page.
    connect(printList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { choosePrintData(item->text()); });
    splitter->addWidget(scroll_);
    splitter->addWidget(sideTabs_);
    // Extra width goes to the preview; 900 and 300 only set the first split.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({900, 300});
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    // The five panels are left to right, in the order statusTexts returns its texts.
    for (std::size_t i = 0; i < statusPanels_.size(); ++i) {
        statusPanels_[i] = new QLabel;
        statusPanels_[i]->setFixedWidth(kPanelWidths[i]);
        statusBar()->addWidget(statusPanels_[i]);
    }

    pageStatus_ = new QLabel;
    pageStatus_->setObjectName(QStringLiteral("pageStatus"));
    zoomStatus_ = new QLabel;
    zoomStatus_->setObjectName(QStringLiteral("zoomStatus"));
    // Permanent widgets sit at the right end and are not covered by temporary status messages.
    statusBar()->addPermanentWidget(pageStatus_);
    statusBar()->addPermanentWidget(zoomStatus_);

    // A placement stored on a larger screen would put the window partly out of reach.
    const QRect area = screen()->availableGeometry();
    const print::PixelRect available{area.x(), area.y(), area.width(), area.height()};
    const WindowPlacement placement =
        LoadWindowPlacement(session_->folders().data, print::kPrintWindowName);
    // A stored placement is used only if it fits the screen's available area; otherwise the first
    // place for that area is used.
    if (print::PlacementFits(placement, available)) {
        setGeometry(placement.left, placement.top, placement.width, placement.height);
    } else {
        const print::PixelRect first = print::FirstWindowPlace(available);
        setGeometry(first.x, first.y, first.width, first.height);
    }
}

PreviewWindow::~PreviewWindow() = default;

// Save, save-as and new style do nothing until startUp has built the editor.
void PreviewWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* chooseStyleAction = file->addAction(QStringLiteral("スタイルを読み込む"));
    connect(chooseStyleAction, &QAction::triggered, this, &PreviewWindow::chooseStyle);
    QAction* save = file->addAction(QStringLiteral("現在の書式を保存"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] {
        if (editor_) editor_->save();
    });
    QAction* saveAs = file->addAction(QStringLiteral("現在の書式に名前をつけて保存"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(saveAs, &QAction::triggered, this, [this] {
        if (editor_) editor_->saveAs();
    });
    file->addSeparator();
    QAction* setup = file->addAction(QStringLiteral("印刷設定"));
    connect(setup, &QAction::triggered, this, &PreviewWindow::setUpPrinter);
    QAction* print = file->addAction(QStringLiteral("印刷実行"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &PreviewWindow::printAll);
    QAction* pdf = file->addAction(QStringLiteral("PDFに出力"));
    connect(pdf, &QAction::triggered, this, &PreviewWindow::exportPdf);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("終了(&X)"));
    // QKeySequence::Quit is empty on Windows; Ctrl+Q is wanted everywhere.
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    QAction* top = view->addAction(QStringLiteral("Top Page"));
    top->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(top, &QAction::triggered, this, &PreviewWindow::topPage);
    QAction* next = view->addAction(QStringLiteral("Next Page"));
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(next, &QAction::triggered, this, &PreviewWindow::nextPage);
    view->addSeparator();
    QAction* zoom = view->addAction(QStringLiteral("スライダーバーの位置を入力値で設定"));
    connect(zoom, &QAction::triggered, this, &PreviewWindow::askZoomPosition);
    statusBarAction_ = view->addAction(QStringLiteral("ステータスバーを表示する"));
    statusBarAction_->setCheckable(true);
    statusBarAction_->setChecked(true);
    // The choice is kept in the session as well as on screen, and the page is drawn again.
    connect(statusBarAction_, &QAction::toggled, this, [this](bool shown) {
        session_->setStatusBar(shown);
        statusBar()->setVisible(shown);
        drawPreview(print::DrawMode::Again);
    });

    QMenu* paper = menuBar()->addMenu(QStringLiteral("用紙作成(&P)"));
    connect(paper->addAction(QStringLiteral("新規スタイル作成")), &QAction::triggered, this,
            [this] {
                if (editor_) editor_->newStyle();
            });
    paper->addSeparator();
    auto* previewMode = new QActionGroup(this);
    QAction* withPreviewOnly =
        paper->addAction(QStringLiteral("プレビューのみの要素もプレビューする"));
    QAction* printedOnly =
        paper->addAction(QStringLiteral("実際に印刷されるものだけをプレビューする"));
    // The two actions are exclusive in one group. Checking either one toggles printedOnly, so its
    // single handler covers both directions.
    for (QAction* action : {withPreviewOnly, printedOnly}) {
        action->setCheckable(true);
        previewMode->addAction(action);
    }
    withPreviewOnly->setChecked(true);
    connect(printedOnly, &QAction::toggled, this, [this](bool on) {
        preview_->options().printOnlyPreview = on;
        drawPreview(print::DrawMode::Again);
    });
    QAction* red = paper->addAction(QStringLiteral("選択中の線を赤で表示する"));
    red->setCheckable(true);
    // Takes effect at the next draw.
    connect(red, &QAction::toggled, this,
            [this](bool on) { preview_->options().highlightSelection = on; });

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    // Shows the data folder's path, where the settings and placement are kept.
    connect(help->addAction(QStringLiteral("作業フォルダーを表示")), &QAction::triggered, this,
            [this] { notice(PathText(session_->folders().data)); });
    connect(help->addAction(QStringLiteral("バージョン情報")), &QAction::triggered, this,
            [this] { notice(kAppTitle + "\r\n" + session_->versionLabel()); });
}

// ribbon_ is kept because the editor's tabs are added to it later.
QWidget* PreviewWindow::buildRibbon() {
    ribbon_ = new QTabWidget;
    ribbon_->setObjectName(QStringLiteral("ribbon"));
    auto* first = new QWidget;
    auto* row = new QHBoxLayout(first);
    // The lambda connects a button's click to any member slot of this window or of QWidget.
    auto addButton = [&](const QString& caption, auto slot) {
        auto* button = new QPushButton(caption);
        button->setMinimumSize(90, 48);
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
    };
    addButton(QStringLiteral("印刷設定"), &PreviewWindow::setUpPrinter);
    addButton(QStringLiteral("印刷実行"), &PreviewWindow::printAll);
    addButton(QStringLiteral("EXIT"), &QWidget::close);
    row->addStretch(1);
    row->addWidget(new QLabel(kRibbonVersion));
    ribbon_->addTab(first, QStringLiteral("見積書作成"));
    // A fixed height, so the preview gets all the height the ribbon does not need.
    ribbon_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return ribbon_;
}

QWidget* PreviewWindow::buildHeaderBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    auto* styleButton = new QPushButton(QStringLiteral("スタイル読込"));
    connect(styleButton, &QPushButton::clicked, this, &PreviewWindow::chooseStyle);
    auto* back = new QPushButton(QStringLiteral("←"));
    connect(back, &QPushButton::clicked, this, &PreviewWindow::topPage);
    auto* forward = new QPushButton(QStringLiteral("→"));
    connect(forward, &QPushButton::clicked, this, &PreviewWindow::nextPage);
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("zoom"));
    // Every change of value draws again; setZoomPosition relies on this.
    slider_->setRange(print::kZoomMinimum, print::kZoomMaximum);
    slider_->setValue(print::kZoomStart);
    slider_->setFixedWidth(240);
    connect(slider_, &QSlider::valueChanged, this, [this] { drawPreview(print::DrawMode::Again); });
    row->addWidget(styleButton);
    row->addWidget(back);
    row->addWidget(forward);
    row->addWidget(slider_);
    row->addStretch(1);
    return bar;
}

// The first show starts the window; later shows do nothing more.
void PreviewWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!started_) startUp();
}

// started_ keeps a second call from adding the print list again or building a second editor.
void PreviewWindow::startUp() {
    if (started_) return;
    started_ = true;
    setWindowTitle(kCaption);
    if (const std::optional<std::string>& refusal = session_->launchRefusal()) {
        // A refused launch is reported, but startup goes on.
        AskUser(*user_, kAppTitle, "", MessageIcon::Error, Buttons::Ok, *refusal);
    }
    // The estimate program's settings are read once, here; the rest starts even when they
    // cannot be.
    std::exception_ptr failure;
    // Failures are passed back, not thrown, so the preview still starts. If both steps fail, only
    // the settings failure is shown.
    estimateSettings_ = ReadPrintSettings(session_->folders().estimateSettingsFile(),
                                          session_->folders().companyFile(), failure);
    try {
        preview_->start(estimateSettings_);
    } catch (const std::exception&) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) {
        try {
            // Rethrown only to reach the message as a std::exception.
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            showError(e);
        }
    }
    for (const std::string& name : session_->printList().names())
        printList_->addItem(Q(name));
    statusBarAction_->setChecked(session_->statusBar());
    statusBar()->setVisible(session_->statusBar());
    // The editor exists before useStyle, so the style loads through the editor.
    buildEditor();
    useStyle(session_->currentStyle());
}

void PreviewWindow::buildEditor() {
    editor_ = std::make_unique<print::StyleEditor>(*preview_, *user_, estimateSettings_,
                                                   programFolder_, kAppTitle);
    // The chooser opens in the style folder at the current style and gives nullopt when nothing is
    // chosen.
    editor_->setStyleChooser([this](const std::string& current) -> std::optional<std::string> {
        const fs::path folder = print::StyleFolderOf(session_->folders());
        if (std::optional<fs::path> chosen =
                StyleChooserWindow::choose(this, folder, PathFromText(current))) {
            return PathText(*chosen);
        }
        return std::nullopt;
    });
    editorTabs_ = new StyleEditorTabs(
        *editor_, ribbon_, sideTabs_, [this](const std::string& path) { return pictureFile(path); },
        this);
    editor_->setChangeHandler([this](print::EditorChange change) { editorChanged(change); });
    // Every tab's caption in sight: the editor's tabs need more room than the print list did.
    if (auto* splitter = qobject_cast<QSplitter*>(sideTabs_->parentWidget())) {
        // Before layout the splitter can be narrow, so the window's width is used if larger. The
        // side gets at least kEditorTabsWidth, or the tab bar's width plus 8. A total of 1200 with
        // a 300-pixel tab bar gives {740, 460}.
        const int total = std::max(splitter->width(), width());
        const int side = std::max(sideTabs_->tabBar()->sizeHint().width() + 8, kEditorTabsWidth);
        splitter->setSizes({std::max(total - side, 0), side});
    }
}

void PreviewWindow::editorChanged(print::EditorChange change) {
    // The tabs are refreshed on every change; Listed does nothing else.
    editorTabs_->refresh();
    switch (change) {
        case print::EditorChange::Loaded:
            // A style read, saved or made new: its paper, the printer measured on it, its page.
            if (editor_->hasStyle()) takeStylePaper();
            // Measured again after a load, as the style's paper may have changed the printable
            // area.
            measurement_ = MeasurePrinter(printer_);
            drawPreview(print::DrawMode::Again);
            break;
        case print::EditorChange::Edited:
            drawPreview(print::DrawMode::Again);
            break;
        case print::EditorChange::Listed:
            break;
    }
}

// Gives the picture's full path, or an empty string when no file is found.
QString PreviewWindow::pictureFile(const std::string& path) const {
    const fs::path named = PathFromText(path);
    // The error_code form keeps a bad path from throwing; such a path is treated as not found.
    std::error_code ignored;
    if (fs::is_regular_file(named, ignored)) return Q(PathText(named));
    // A path written on another machine: its file name beside the style or in the style folder.
    std::string name = path;
    // Cuts at the last slash of either kind, so "C:\pics\logo.png" becomes "logo.png".
    if (const std::size_t slash = name.find_last_of("\\/"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const fs::path style = PathFromText(session_->currentStyle());
    for (const fs::path& folder :
         {style.parent_path(), print::StyleFolderOf(session_->folders())}) {
        const fs::path file = folder / PathFromText(name);
        // An empty folder, as when no style is current, is skipped.
        if (!folder.empty() && fs::is_regular_file(file, ignored)) return Q(PathText(file));
    }
    return {};
}

// A failed choice is shown and the page is drawn anyway.
void PreviewWindow::useStyle(const std::string& path) {
    try {
        preview_->chooseStyle(path);
    } catch (const std::exception& e) {
        showError(e);
    }
    if (editor_) {
        editor_->loadIntoEditor();  // takes the paper and draws the first page
        return;
    }
    // Without an editor, the paper is taken only when a style did load; the printer is then
    // measured and the first page drawn.
    if (preview_->style() != nullptr) takeStylePaper();
    measurement_ = MeasurePrinter(printer_);
    drawPreview(print::DrawMode::New);
}

void PreviewWindow::takeStylePaper() {
    SetPrinterPaper(printer_, preview_->paperNumber(), preview_->landscape());
}

int PreviewWindow::zoomPosition() const {
    return slider_->value();
}

void PreviewWindow::setZoomPosition(int position) {
    const int clamped = print::ClampZoomPosition(position);
    // setValue with an unchanged value emits no valueChanged, so the page is drawn here instead.
    if (slider_->value() == clamped) {
        drawPreview(print::DrawMode::Again);
    } else {
        slider_->setValue(clamped);  // draws again
    }
}

void PreviewWindow::drawPreview(print::DrawMode mode) {
    // A paper width of zero means no measurement is held yet.
    if (measurement_.paperWidth == 0) measurement_ = MeasurePrinter(printer_);
    const print::Resolution screen{logicalDpiX(), logicalDpiY()};
    try {
        // If drawing fails, the last image is shown again.
        image_ = DrawPreviewImage(*preview_, measurement_, screen, zoomPosition(), mode);
    } catch (const std::exception& e) {
        showError(e);
    }
    page_->setPixmap(QPixmap::fromImage(image_));
    page_->resize(image_.size());
    showStatus();
}

void PreviewWindow::showStatus() {
    // The five texts fill the five panels by index.
    const std::array<std::string, 5> texts = preview_->statusTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        statusPanels_[i]->setText(Q(texts[i]));
    pageStatus_->setText(Q(preview_->pageText()));
    zoomStatus_->setText(QStringLiteral("倍率 %1%").arg(zoomPosition()));
}

void PreviewWindow::topPage() {
    preview_->topPage();
    drawPreview(print::DrawMode::New);
}

void PreviewWindow::nextPage() {
    // Unlike topPage, no page is chosen first; the New draw is the whole step.
    drawPreview(print::DrawMode::New);
}

bool PreviewWindow::showPage(int page) {
    // A page the preview refuses leaves the display as it was and returns false.
    if (!preview_->goToPage(page)) return false;
    drawPreview(print::DrawMode::New);
    return true;
}

void PreviewWindow::askZoomPosition() {
    PromptRequest request;
    request.windowTitle = kAppTitle;
    request.caption = "スライダ－バ－の位置を入力してください(1-100)";
    request.initialText = std::to_string(zoomPosition());
    if (std::optional<std::string> answer = user_->prompt(request)) {
        // The answer is turned into a position, then clamped. A cancelled prompt keeps the zoom.
        setZoomPosition(print::ZoomPositionFromAnswer(*answer));
    }
}

void PreviewWindow::choosePrintData(const QString& name) {
    try {
        preview_->choosePrintData(name.toStdString());
    } catch (const std::exception& e) {
        showError(e);
    }
    // Goes to the first page and draws even when loading the data failed.
    preview_->topPage();
    drawPreview(print::DrawMode::New);
}

void PreviewWindow::chooseStyle() {
    if (editor_) editor_->readAnotherStyle();
}

void PreviewWindow::setUpPrinter() {
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Measured only when the dialog is accepted.
    measurement_ = MeasurePrinter(printer_);
    const QPageLayout layout = printer_.pageLayout();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    if (editor_) {
        // The size is passed as a Windows paper number, the same kind SetPrinterPaper reads back.
        editor_->setPaper(layout.pageSize().windowsId(), landscape);  // draws again
    } else {
        preview_->setPaper(layout.pageSize().windowsId(), landscape);
        drawPreview(print::DrawMode::Again);
    }
}

void PreviewWindow::printAll() {
    switch (preview_->printReadiness()) {
        case print::PrintReadiness::NoStyle:
            AskUser(*user_, kAppTitle, "", MessageIcon::Information, Buttons::Ok,
                    session_->noStyleMessage());
            return;
        case print::PrintReadiness::StyleMissing:
            // A missing style file ends the print here without a message.
            return;
        case print::PrintReadiness::Ready:
            break;
    }
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The target applies the dialog's copy count to the printer and aborts the job if printing
    // fails.
    PrinterTarget target(printer_);
    try {
        preview_->print(target, printer_.copyCount(),
                        [this] { drawPreview(print::DrawMode::New); });
    } catch (const std::exception& e) {
        showError(e);
    }
}

// The windowless path and printToPdf use this: it throws where printAll would show a message.
void PreviewWindow::requireStyle() {
    switch (preview_->printReadiness()) {
        case print::PrintReadiness::NoStyle:
            throw std::runtime_error(session_->noStyleMessage());
        case print::PrintReadiness::StyleMissing:
            throw FileError(PathFromText(session_->currentStyle()), "スタイルファイルがありません");
        case print::PrintReadiness::Ready:
            break;
    }
}

void PreviewWindow::printToPdf(const fs::path& file) {
    requireStyle();
    // An empty print list is an error, not an empty PDF.
    if (session_->printList().empty()) throw std::runtime_error("印刷するデータがありません");
    // Drawn aside and put in place whole: a print that fails half-way leaves what was there.
    QTemporaryDir scratch;
    if (!scratch.isValid()) throw FileError(file, "PDFファイルを作成できません");
    const QString drawn = scratch.filePath(QStringLiteral("print.pdf"));
    {
        // The writer lives in this block, so the PDF is finished before it is read back. The
        // scratch folder goes when the method returns.
        QPdfWriter writer(drawn);
        writer.setResolution(kPdfDpi);
        writer.setPageLayout(StylePageLayout(*preview_->style()));
        DevicePrintTarget target(writer, kPdfDpi, kPdfDpi);
        // Prints one copy, with the style's page layout.
        preview_->print(target, 1, [this] { drawPreview(print::DrawMode::New); });
    }
    const std::optional<std::string> bytes = ReadFileBytes(PathFromText(drawn.toStdString()));
    if (!bytes) throw FileError(file, "PDFファイルを作成できません");
    WriteFileAtomically(file, *bytes);
}

void PreviewWindow::exportPdf() {
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.windowTitle = "PDFに出力";
    request.folder = PathText(session_->folders().data);
    fs::path proposed = PathFromText(preview_->currentPrintData());
    // Proposes the current print data's name with a .pdf extension, so "estimate.dat" becomes
    // "estimate.pdf".
    request.proposedName = PathText(proposed.replace_extension(".pdf"));
    request.filter = "PDFファイル|*.pdf";
    request.defaultExtension = "pdf";
    const std::optional<std::string> chosen = user_->chooseFile(request);
    if (!chosen) return;
    try {
        printToPdf(PathFromText(*chosen));
    } catch (const std::exception& e) {
        showError(e);
        return;
    }
    // Reported only when the PDF was written.
    notice("PDFファイルに出力しました。\r\n" + *chosen);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // A window already closed accepts later close events without saving again.
    if (closed_) {
        event->accept();
        return;
    }
    const QRect g = geometry();
    try {
        // The placement is saved even if the editor then keeps the window open.
        SaveWindowPlacement(session_->folders().data, print::kPrintWindowName, g.top(), g.left(),
                            g.width(), g.height());
    } catch (const std::exception&) {
        // The next start opens the window where the system puts it.
    }
    if (editor_) {
        // A paper given to the preview past the editor is part of the style too.
        if (preview_->styleModified() && !editor_->modified()) {
            // Given to the editor only when the editor has no changes of its own, so confirmClose
            // asks about it too.
            editor_->setPaper(preview_->paperNumber(), preview_->landscape());
        }
        // Yes saves through the editor; a save that fails keeps the window open.
        if (!editor_->confirmClose()) {
            event->ignore();
            return;
        }
    }
    // Set before the session closes, so the session is closed at most once.
    closed_ = true;
    saveFinalState();
    event->accept();
}

void PreviewWindow::saveFinalState() {
    try {
        session_->close();
    } catch (const std::exception& e) {
        // Read by the windowless caller, which turns it into a warning after a finished print.
        closeFailed_ = true;
        showError(e);
    }
}

void PreviewWindow::showError(const std::exception& error) {
    // Every error is shown as an error message with an OK button, titled with the program's name.
    AskUser(*user_, kAppTitle, "", MessageIcon::Error, Buttons::Ok, error.what());
}

void PreviewWindow::notice(const std::string& message) {
    // Notices are shown under the caption "確認".
    ShowNotice(*user_, kAppTitle, "確認", message);
}

}  // namespace quorvel

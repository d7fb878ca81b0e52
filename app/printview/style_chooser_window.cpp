/*
 * A modal dialog that lists a style folder's styles by name and by thumbnail on two tabs, portrait
 * and landscape, and records what is picked in a print::StyleChooser. The constructor draws
 * missing thumbnails, lists the folder, fills both tabs' name lists and preselects the current
 * style. Pictures are drawn for the current tab at the first show, and for the other tab the first
 * time it becomes current. Each click goes to the chooser and the header shows its path
 * afterwards. OK, a double-click on a chosen item or a picked file accepts, and choose() then
 * returns chooser_.result().
 */
#include "printview/style_chooser_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/files.h"
#include "qt/qt_user_interaction.h"
#include "qt/style_thumbnail.h"

namespace quorvel {

namespace fs = std::filesystem;
using print::StyleTab;

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 640;
constexpr int kNameListWidth = 180;
// Used twice: as the icon view's spacing and as padding in each grid cell, once on each side
// across and once below.
constexpr int kThumbnailSpacing = 12;
// Room under each picture for its name inside the grid cell.
constexpr int kCaptionHeight = 24;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// tabWidgets_ has two slots indexed by the tab's value, and tab indices are cast back to StyleTab,
// so the enum's values must match the order the tabs are added.
std::size_t IndexOf(StyleTab tab) {
    return static_cast<std::size_t>(tab);
}

// The folder listed once its styles without a thumbnail have one.
print::StyleChooser ListedWithThumbnails(const fs::path& folder) {
    // Runs before the chooser is built, so that its listing of the folder sees the thumbnails just
    // made.
    MakeMissingThumbnails(folder);
    return print::StyleChooser(folder);
}

}  // namespace

StyleChooserWindow::StyleChooserWindow(const fs::path& styleFolder, const fs::path& currentStyle,
                                       UserInteraction& user, QWidget* parent)
    : QDialog(parent), user_(user), chooser_(ListedWithThumbnails(styleFolder)) {
    setObjectName(QStringLiteral("Tfstyle_preview"));
    setWindowTitle(QStringLiteral("スタイル選択"));
    setFixedSize(kWidth, kHeight);

    auto* layout = new QVBoxLayout(this);
    header_ = new QLabel(this);
    header_->setObjectName(QStringLiteral("header"));
    header_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    header_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(header_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->addTab(buildTab(StyleTab::Portrait), QStringLiteral("縦タイプ"));
    tabs_->addTab(buildTab(StyleTab::Landscape), QStringLiteral("横タイプ"));
    tabs_->setTabToolTip(1, QStringLiteral("サムネイルのないスタイルは、上のダイアログ選択にて"
                                           "指定してください。"));
    // The landscape pictures are drawn the first time their tab is looked at.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        const auto tab = static_cast<StyleTab>(index);
        // Before the first show, index changes come only from preselecting the current style, and
        // showEvent draws whichever tab is current then. built keeps later switches from redrawing
        // a tab; only its プレビュー button does that.
        if (shown_ && !tabWidgets_[IndexOf(tab)].built) buildThumbnails(tab);
    });
    layout->addWidget(tabs_, 1);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setTextVisible(false);
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    // Every button has autoDefault off, so Enter goes to OK, the one default button, and not to
    // whichever button has focus.
    auto addButton = [&](const char* name, const QString& text, auto slot) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    addButton("openFile", QStringLiteral("ファイルから開く"), [this] { openFile(); });
    addButton("chooseFolder", QStringLiteral("フォルダー指定"), [this] { chooseFolder(); });
    buttons->addStretch(1);
    addButton("ok", QStringLiteral("開く"), [this] { accept(); })->setDefault(true);
    addButton("cancel", QStringLiteral("キャンセル"), [this] { reject(); });
    layout->addLayout(buttons);

    // When the current style is in the folder, its tab is made current and its name selected; the
    // matching picture is selected later, when buildThumbnails finds the selected name.
    if (std::optional<StyleTab> tab = chooser_.preselect(currentStyle)) {
        tabs_->setCurrentIndex(static_cast<int>(*tab));
        // The lists hold names without an extension, so the file's stem is what is searched for.
        const QString name = Q(PathText(currentStyle.stem()));
        const auto found = tabWidgets_[IndexOf(*tab)].names->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty()) tabWidgets_[IndexOf(*tab)].names->setCurrentItem(found.front());
    }
    showHeader();
}

QWidget* StyleChooserWindow::buildTab(StyleTab tab) {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    TabWidgets& widgets = tabWidgets_[IndexOf(tab)];
    const bool portrait = tab == StyleTab::Portrait;
    const char* prefix = portrait ? "portrait" : "landscape";

    auto* left = new QVBoxLayout;
    widgets.names = new QListWidget(page);
    widgets.names->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Names"));
    widgets.names->setFixedWidth(kNameListWidth);
    for (const std::string& name : chooser_.names(tab))
        widgets.names->addItem(Q(name));
    left->addWidget(widgets.names, 1);
    auto* preview = new QPushButton(QStringLiteral("プレビュー"), page);
    preview->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Preview"));
    preview->setAutoDefault(false);
    connect(preview, &QPushButton::clicked, this, [this, tab] { buildThumbnails(tab); });
    left->addWidget(preview);
    row->addLayout(left);

    widgets.view = new QListWidget(page);
    widgets.view->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("View"));
    widgets.view->setViewMode(QListView::IconMode);
    widgets.view->setMovement(QListView::Static);
    widgets.view->setResizeMode(QListView::Adjust);
    widgets.view->setWrapping(true);
    widgets.view->setSpacing(kThumbnailSpacing);
    // A grid cell is the picture plus padding and caption: for a 120×170 thumbnail it is 144 wide
    // and 206 high.
    const print::PixelSize size = print::ThumbnailSize(tab);
    widgets.view->setIconSize(QSize(size.width, size.height));
    widgets.view->setGridSize(QSize(size.width + 2 * kThumbnailSpacing,
                                    size.height + kCaptionHeight + kThumbnailSpacing));
    widgets.view->setUniformItemSizes(true);
    row->addWidget(widgets.view, 1);

    if (portrait) {
        widgets.names->setToolTip(
            QStringLiteral("サムネイルのないスタイルは、下のファイルを開くにて指定してください。"));
        widgets.view->setToolTip(
            QStringLiteral("サムネイルのないスタイルは、下のファイルから開くで選択してください。"));
    }

    // Both lists send clicks to itemClicked with their tab; the viewport filter makes a press on
    // empty space beep.
    for (QListWidget* list : {widgets.names, widgets.view}) {
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::itemClicked, this,
                [this, tab](QListWidgetItem* item) { itemClicked(tab, item); });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { itemDoubleClicked(item); });
    }
    return page;
}

void StyleChooserWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Centred on the screen, whatever window opened it.
    if (QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // Only the current tab is drawn here; the other waits until its tab is first made current.
    buildThumbnails(static_cast<StyleTab>(tabs_->currentIndex()));
}

// Rebuilds the view from nothing each time. Names with no thumbnail, or whose file does not load,
// get no picture, so the view can hold fewer items than the name list.
void StyleChooserWindow::buildThumbnails(StyleTab tab) {
    TabWidgets& widgets = tabWidgets_[IndexOf(tab)];
    widgets.view->clear();
    const std::vector<std::string>& names = chooser_.names(tab);
    // The range counts every name, drawn or not, so the bar always ends full; with 5 names, 2 of
    // them without a thumbnail, it runs 0 to 5 and 3 pictures appear.
    progress_->setRange(0, static_cast<int>(names.size()));
    progress_->setValue(0);
    const print::PixelSize size = print::ThumbnailSize(tab);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (std::optional<fs::path> file = chooser_.thumbnail(tab, names[i])) {
            QImage picture;
            // Read as JPEG whatever the extension says.
            if (picture.load(Q(PathText(*file)), "JPEG")) {
                // Stretched to the exact thumbnail size, whatever the picture's shape, then
                // converted so the frame can be painted on it, whatever format the file loaded in.
                picture = picture
                              .scaled(size.width, size.height, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
                // The page's edge: a white page would not stand out of the white view.
                QPainter frame(&picture);
                frame.setPen(QColor(160, 160, 160));
                // Shrunk by one pixel so the one-pixel outline falls on the last row and column
                // instead of just outside the image.
                frame.drawRect(picture.rect().adjusted(0, 0, -1, -1));
                // The painter is finished before the image is turned into pixmaps, so the frame is
                // in them.
                frame.end();
                // Shown untinted when chosen: the caption says it is.
                QIcon icon(QPixmap::fromImage(picture));
                icon.addPixmap(QPixmap::fromImage(picture), QIcon::Selected);
                auto* item = new QListWidgetItem(icon, Q(names[i]));
                // Each item takes a whole grid cell, so the pictures line up in even rows.
                item->setSizeHint(widgets.view->gridSize());
                widgets.view->addItem(item);
            }
        }
        progress_->setValue(static_cast<int>(i + 1));
    }
    // The style chosen by its name shows chosen among the pictures too.
    if (const QListWidgetItem* current = widgets.names->currentItem()) {
        const auto same = widgets.view->findItems(current->text(), Qt::MatchExactly);
        if (!same.isEmpty()) widgets.view->setCurrentItem(same.front());
    }
    // Set only after the loop, so a tab counts as built once its pictures are all drawn.
    widgets.built = true;
}

bool StyleChooserWindow::eventFilter(QObject* watched, QEvent* event) {
    // A click on neither a name nor a picture chooses nothing and says so.
    if (event->type() == QEvent::MouseButtonPress) {
        for (const TabWidgets& widgets : tabWidgets_) {
            for (QListWidget* list : {widgets.names, widgets.view}) {
                if (watched != list->viewport()) continue;
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (list->itemAt(mouse->position().toPoint()) == nullptr) user_.beep();
            }
        }
    }
    // Every event is passed on, so the list still handles the press itself after the beep.
    return QDialog::eventFilter(watched, event);
}

void StyleChooserWindow::itemClicked(StyleTab tab, QListWidgetItem* item) {
    // A click on no item, or one the chooser refuses, leaves both lists as they were and only
    // beeps.
    if (item == nullptr || !chooser_.choose(tab, item->text().toStdString())) {
        user_.beep();
        return;
    }
    // The name and its picture are shown chosen together.
    const TabWidgets& widgets = tabWidgets_[IndexOf(tab)];
    for (QListWidget* list : {widgets.names, widgets.view}) {
        if (list == item->listWidget()) continue;
        const auto same = list->findItems(item->text(), Qt::MatchExactly);
        // If the other list has no item of that name (no thumbnail, or the tab not drawn yet), its
        // selection is cleared, so it never shows a different style as chosen.
        list->setCurrentItem(same.isEmpty() ? nullptr : same.front());
    }
    showHeader();
}

void StyleChooserWindow::itemDoubleClicked(QListWidgetItem* item) {
    // The double-click's first click has already gone through itemClicked, so result() reflects
    // that item if the chooser took it.
    if (item == nullptr || !chooser_.result()) {
        user_.beep();
        return;
    }
    accept();
}

void StyleChooserWindow::openFile() {
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.folder = PathText(chooser_.folder());
    request.filter = "Quorvelスタイルデ－タ|*.sle";
    request.defaultExtension = "sle";
    std::optional<std::string> file = user_.chooseFile(request);
    // A cancelled file dialog leaves the dialog open and the choice unchanged.
    if (!file) return;
    chooser_.chooseFile(PathFromText(*file));
    showHeader();
    // The picked file goes to the chooser and the dialog closes as accepted, with no further OK.
    accept();
}

void StyleChooserWindow::chooseFolder() {
    FileRequest request;
    request.mode = FileRequest::Mode::Folder;
    request.windowTitle = "フォルダーを指定して下さい";
    request.folder = PathText(chooser_.folder());
    std::optional<std::string> folder = user_.chooseFile(request);
    if (!folder) return;
    chooser_.changeFolder(PathFromText(*folder));
    // Both tabs' selections are cleared, so none shows a style from the previous folder as chosen.
    for (const TabWidgets& widgets : tabWidgets_) {
        widgets.names->setCurrentItem(nullptr);
        widgets.view->setCurrentItem(nullptr);
    }
    showHeader();
}

void StyleChooserWindow::showHeader() {
    header_->setText(Q(PathText(chooser_.headerPath())));
}

std::optional<fs::path> StyleChooserWindow::choose(QWidget* parent, const fs::path& styleFolder,
                                                   const fs::path& currentStyle) {
    // Its choosers open over the active window, the chooser itself.
    QtUserInteraction user;
    // user is declared before the window, so it outlives the window that holds a reference to it.
    StyleChooserWindow window(styleFolder, currentStyle, user, parent);
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.chosenPath();
}

}  // namespace quorvel

/*
 * Builds the parts tab: a folder tree above a file list, with buttons and context-menu actions
 * that call PartsPanelModel and then redraw the lists from the model's state. A drag from the file
 * list packs the listed folder and the selected file names into one text payload. The folder tree
 * accepts it only over a folder node and emits filesDropped, and moveFiles checks that payload
 * against the model's chosen folder before moving anything. Commands run through guarded, so a
 * thrown std::exception becomes a Notice instead of escaping the slot. Listing waits until the
 * panel is first shown, and reloadFiles does nothing before then.
 */
#include "estimate/parts_panel.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/session.h"
#include "editing/edit_frame.h"
#include "qt/qt_trash.h"

namespace quorvel {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The payload of a drag: the folder, then one file name a line.
QStringList DraggedLines(const QMimeData* data) {
    // A missing payload or one of another format gives an empty list, so every caller's size test
    // refuses it.
    if (!data || !data->hasFormat(PartsFileList::kMimeType)) return {};
    // For folder "A" with files x and y the payload "A\nx\ny" splits into three lines. A payload
    // holding only a folder splits into one line, which the callers treat as having no files.
    return QString::fromUtf8(data->data(PartsFileList::kMimeType)).split(QLatin1Char('\n'));
}

}  // namespace

PartsFileList::PartsFileList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("PartsFiles"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("パーツファイル"), QStringLiteral("フォルダー")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    // The list starts drags but never takes drops, so the folder tree is the only place files can
    // land.
    setDragDropMode(QAbstractItemView::DragOnly);
    // The right-click menu shows the QActions that the PartsPanel constructor adds to this widget.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

QStringList PartsFileList::mimeTypes() const {
    return {QString::fromLatin1(kMimeType)};
}

QMimeData* PartsFileList::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // The first line is the folder the list was filled from, so the receiver can check that the
    // names still belong to the folder being shown.
    QStringList lines{folder};
    for (QTreeWidgetItem* item : items)
        lines << item->text(0);
    auto* data = new QMimeData;
    data->setData(kMimeType, lines.join(QLatin1Char('\n')).toUtf8());
    return data;
}

PartsFolderTree::PartsFolderTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("PartsFolders"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void PartsFolderTree::dragEnterEvent(QDragEnterEvent* event) {
    // More than one line means a folder plus at least one name; anything else is refused when the
    // drag enters.
    if (DraggedLines(event->mimeData()).size() > 1)
        event->acceptProposedAction();
    else
        event->ignore();
}

void PartsFolderTree::dragMoveEvent(QDragMoveEvent* event) {
    // The drop is offered only while the pointer is over a folder node; empty space below the
    // nodes refuses it.
    if (DraggedLines(event->mimeData()).size() > 1 && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PartsFolderTree::dropEvent(QDropEvent* event) {
    QStringList lines = DraggedLines(event->mimeData());
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (lines.size() < 2 || !target) {
        event->ignore();
        return;
    }
    // After the folder is taken off, `lines` holds only file names, and the node's text names the
    // destination folder.
    const QString from = lines.takeFirst();
    // Taken as a copy: the file list is listed again from the folder, the drag source removes
    // nothing by itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(from, lines, target->text(0));
}

PartsPanel::PartsPanel(Session& session, Trash* trash, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("PartsPanel"));
    // Without a trash the panel makes and owns one. Because model_ is declared after ownTrash_,
    // the model is destroyed before the trash it was given.
    if (!trash) {
        ownTrash_ = std::make_unique<QtTrash>();
        trash = ownTrash_.get();
    }
    model_ = std::make_unique<PartsPanelModel>(session, *trash);

    folders_ = new PartsFolderTree(this);
    files_ = new PartsFileList(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(folders_);
    splitter->addWidget(files_);
    // The file list gets two thirds of any extra height.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);

    auto* newFolder = new QPushButton(QStringLiteral("新規フォルダー"), this);
    newFolder->setObjectName(QStringLiteral("PartsNewFolder"));
    auto* saveButton = new QPushButton(QStringLiteral("パーツとして登録"), this);
    saveButton->setObjectName(QStringLiteral("PartsSaveButton"));
    saveButton->setToolTip(QStringLiteral("選択中のデータをパーツファイルとして登録"));
    // With NoFocus, clicking these buttons leaves keyboard focus and the list selections where
    // they were.
    for (QPushButton* b : {newFolder, saveButton})
        b->setFocusPolicy(Qt::NoFocus);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newFolder);
    buttons->addWidget(saveButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Takes a member-function pointer and runs it through guarded on every trigger, so a model
    // error becomes a notice.
    auto addAction = [this](QWidget* owner, const char* name, const QString& text, auto slot) {
        auto* action = new QAction(text, owner);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this,
                [this, slot] { guarded([&] { (this->*slot)(); }); });
        owner->addAction(action);
        return action;
    };
    addAction(folders_, "PartsDeleteFolder", QStringLiteral("パーツフォルダー削除"),
              &PartsPanel::deleteFolder);
    addAction(files_, "PartsLoad", QStringLiteral("選択行にパーツファイルを読み込む"),
              &PartsPanel::loadCurrent);
    addAction(files_, "PartsSave", QStringLiteral("選択中のデータをパーツファイルとして登録"),
              &PartsPanel::save);
    addAction(files_, "PartsDelete", QStringLiteral("パーツファイルを削除"),
              &PartsPanel::deleteCurrentFile);

    connect(newFolder, &QPushButton::clicked, this,
            [this] { guarded([this] { this->newFolder(); }); });
    connect(saveButton, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    connect(folders_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { folderChosen(item); });
    // A right click chooses the folder the menu then acts on.
    connect(folders_, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item) {
        // itemPressed fires for every mouse button, and left clicks already reach folderChosen
        // through itemClicked. Only a right press chooses the folder here, before the menu opens.
        if (QGuiApplication::mouseButtons() & Qt::RightButton) folderChosen(item);
    });
    connect(files_, &QTreeWidget::itemDoubleClicked, this,
            [this] { guarded([this] { loadCurrent(); }); });
    // Connected without guarded, because moveFiles guards its own model call.
    connect(folders_, &PartsFolderTree::filesDropped, this, &PartsPanel::moveFiles);
}

PartsPanel::~PartsPanel() = default;

template <typename F>
void PartsPanel::guarded(F command) {
    // Only std::exception and its subclasses are caught; anything else still propagates.
    try {
        command();
    } catch (const std::exception& e) {
        Notice(session_, e.what());
    }
}

void PartsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Not before: the window is built before the session readies the work folder.
    if (!loaded_) reload();
}

void PartsPanel::reload() {
    // Set first, so that a reloadFiles call made after this one is not skipped.
    loaded_ = true;
    model_->ListFolders();
    model_->ListFiles();
    showFolders();
    showFiles();
}

void PartsPanel::reloadFiles() {
    if (!loaded_) return;
    model_->ListFiles();
    showFiles();
}

void PartsPanel::showFolders() {
    folders_->clear();
    for (const std::string& name : model_->folders()) {
        auto* item = new QTreeWidgetItem(folders_, {Q(name)});
        // The current node follows the model's chosen folder; if no listed name matches it, no
        // node is current.
        if (name == model_->folder()) folders_->setCurrentItem(item);
    }
}

void PartsPanel::showFiles() {
    files_->clear();
    // Stored on the list so that later drags carry the folder these rows came from.
    files_->folder = Q(model_->folder());
    for (const std::string& name : model_->files())
        new QTreeWidgetItem(files_, {Q(name), files_->folder});
}

void PartsPanel::folderChosen(QTreeWidgetItem* item) {
    if (!item) return;
    model_->SelectFolder(item->text(0).toStdString());
    showFiles();
}

void PartsPanel::loadCurrent() {
    QTreeWidgetItem* item = files_->currentItem();
    // The current item can remain after a Ctrl-click has deselected it, so the command acts only
    // on a row that is visibly selected.
    if (!item || !item->isSelected()) return;
    // loaded is emitted only when the model reports that the file went in.
    if (model_->Load(item->text(0).toStdString())) emit loaded();
}

void PartsPanel::save() {
    if (model_->Save()) showFiles();
}

void PartsPanel::deleteCurrentFile() {
    QTreeWidgetItem* item = files_->currentItem();
    if (!item || !item->isSelected()) return;
    model_->DeleteFile(item->text(0).toStdString());
    showFiles();
}

void PartsPanel::newFolder() {
    if (model_->NewFolder()) showFolders();
}

void PartsPanel::deleteFolder() {
    // A failed delete leaves both lists as shown. On success both are redrawn, since the chosen
    // folder's files depend on the new folder list.
    if (!model_->DeleteFolder()) return;
    showFolders();
    showFiles();
}

void PartsPanel::moveSelectedFiles(const QString& target) {
    QStringList names;
    for (QTreeWidgetItem* item : files_->selectedItems())
        names << item->text(0);
    // Uses the listed folder as the source, so this call passes the same check as a drop does.
    moveFiles(files_->folder, names, target);
}

void PartsPanel::moveFiles(const QString& from, const QStringList& names, const QString& to) {
    // Only files of the folder shown, dragged onto another folder.
    if (from != Q(model_->folder()) || to == from || names.isEmpty()) return;
    std::vector<std::string> list;
    for (const QString& name : names)
        list.push_back(name.toStdString());
    guarded([&] { model_->MoveFiles(list, to.toStdString()); });
    // Runs even when the move threw, so the list shows whatever files are left in the folder.
    showFiles();
}

}  // namespace quorvel

#pragma once

// The side panel's tab "パーツファイル": the parts folders above, the files of the chosen folder
// below (the panel is narrow), and the buttons for a new folder and for saving the selection.
// Files dragged onto a folder move there. The commands are PartsPanelModel's.

#include <QTreeWidget>
#include <QWidget>
#include <memory>

#include "editing/parts_panel_model.h"

class QAction;
class QMimeData;
class QPushButton;

namespace quorvel {

class Session;

// The file list: drags carry the chosen folder and the selected files' names.
class PartsFileList : public QTreeWidget {
    Q_OBJECT

  public:
    static constexpr const char* kMimeType = "application/x-quorvel-parts-files";
    explicit PartsFileList(QWidget* parent = nullptr);
    // The folder the listed files are in.
    QString folder;

  protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

// The folder tree: takes drops of files from the file list.
class PartsFolderTree : public QTreeWidget {
    Q_OBJECT

  public:
    explicit PartsFolderTree(QWidget* parent = nullptr);

  signals:
    // Files of `from` dropped onto the folder `to`.
    void filesDropped(const QString& from, const QStringList& names, const QString& to);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class PartsPanel : public QWidget {
    Q_OBJECT

  public:
    // Removed folders go to `trash`; without one, to the desktop's trash.
    explicit PartsPanel(Session& session, Trash* trash = nullptr, QWidget* parent = nullptr);
    ~PartsPanel() override;

    PartsPanelModel& model() { return *model_; }
    PartsFolderTree* folderTree() const { return folders_; }
    PartsFileList* fileList() const { return files_; }

    // The folders again (and the chosen folder's files).
    void reload();
    // The chosen folder's files again (the take-off page lists other files).
    void reloadFiles();
    // Moves the selected files to the folder, as a drop onto its node does.
    void moveSelectedFiles(const QString& target);

  signals:
    // A parts file went into the open section.
    void loaded();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showFolders();
    void showFiles();
    void folderChosen(QTreeWidgetItem* item);
    void loadCurrent();
    void save();
    void deleteCurrentFile();
    void newFolder();
    void deleteFolder();
    void moveFiles(const QString& from, const QStringList& names, const QString& to);
    // Runs a command, showing what it threw.
    template <typename F>
    void guarded(F command);

    Session& session_;
    std::unique_ptr<Trash> ownTrash_;
    std::unique_ptr<PartsPanelModel> model_;
    PartsFolderTree* folders_ = nullptr;
    PartsFileList* files_ = nullptr;
    bool loaded_ = false;
};

}  // namespace quorvel

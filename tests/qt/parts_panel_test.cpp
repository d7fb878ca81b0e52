/*
 * Drives PartsPanel with real mouse clicks, button clicks, a menu action and drag-and-drop events
 * on a started session. Each test then checks the document's lines, the panel's file list and the
 * files on disk. The fixture writes the session's lines and the parts files first and makes the
 * panel last. ScriptedUser answers the prompts and questions each test queues and records the
 * messages shown. FakeTrash removes whatever the panel trashes, so a deleted or moved file can be
 * checked on disk.
 */
#include "estimate/parts_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include "common/files.h"
#include "core/calculation.h"
#include "core/parts_file.h"
#include "core/session.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class FakeTrash : public Trash {
  public:
    // Removes the path and everything under it, and always reports success, so the panel never
    // takes the failed-trash path here.
    bool moveToTrash(const fs::path& path) override {
        fs::remove_all(path);
        return true;
    }
};

// The panel on a started session whose first section holds 品1 to 品4; the folder 見積定型
// holds the parts files a, b and c of one line each.
class PartsPanelWidgetTest : public ::testing::Test {
  protected:
    // The order matters: the lines and the saved record exist before the panel is made.
    PartsPanelWidgetTest() {
        session = testing::StartSession(root.path(), user);
        session->ShowSheet(1);
        for (int i = 1; i <= 4; ++i) {
            LineRecord line;
            line.set(line::Name, "品" + std::to_string(i));
            line.set(line::Kind, LineKind::Item);
            session->document().lines.push_back(line);
        }
        Recalculate(session->document(), 0);
        // Saves the recalculated work so the session's stored record matches the lines just added.
        session->workspace().SaveRecord(Checkpoint::Work);
        const fs::path folder = root / "work" / "part" / "見積定型";
        fs::create_directories(folder);
        for (const std::string name : {"a", "b", "c"}) {
            EstimateDocument part;
            part.lines.push_back(LineRecord());
            // The trailing ';' is expected back unchanged in the loaded name, as 部品b; below.
            part.lines.back().set(line::Name, "部品" + name + ";");
            part.lines.back().set(line::Kind, LineKind::Item);
            WriteParts(folder / (name + ".prt"), part, 1, 1);
        }
        panel = std::make_unique<PartsPanel>(*session, &trash);
        panel->resize(260, 500);
        // Showing and processing events lays the trees out, so visualItemRect gives real positions
        // for the clicks.
        panel->show();
        QApplication::processEvents();
    }

    // Returns null when no top-level item has exactly this text; with several, the first.
    QTreeWidgetItem* folderItem(const QString& name) const {
        auto found = panel->folderTree()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    QPoint centre(QTreeWidget* tree, QTreeWidgetItem* item) const {
        return tree->visualItemRect(item).center();
    }
    // The ASSERT ends only this helper, not the calling test, which carries on.
    void clickFolder(const QString& name) {
        QTreeWidgetItem* item = folderItem(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        QTest::mouseClick(panel->folderTree()->viewport(), Qt::LeftButton, {},
                          centre(panel->folderTree(), item));
    }
    // Column 0 holds the file name and column 1 the folder it is in.
    QStringList shownFiles(int column = 0) const {
        QStringList out;
        for (int i = 0; i < panel->fileList()->topLevelItemCount(); ++i)
            out << panel->fileList()->topLevelItem(i)->text(column);
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (std::size_t i = 1; i < session->document().lines.size(); ++i)
            out.push_back(session->document().lines[i].get(line::Name));
        return out;
    }
    void clickButton(const char* name) {
        auto* button = panel->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    testing::TempFolder root;
    ScriptedUser user;
    FakeTrash trash;
    std::unique_ptr<Session> session;
    std::unique_ptr<PartsPanel> panel;
};

TEST_F(PartsPanelWidgetTest, AFolderClickListsItsFilesAndADoubleClickLoadsOne) {
    EXPECT_EQ(panel->folderTree()->topLevelItemCount(), 2);
    EXPECT_NE(folderItem("特記事項"), nullptr);
    EXPECT_TRUE(shownFiles().isEmpty());
    clickFolder("見積定型");
    EXPECT_EQ(shownFiles(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(shownFiles(1), (QStringList{"見積定型", "見積定型", "見積定型"}));

    session->selection() = {2, 3};
    QTreeWidget* files = panel->fileList();
    const QPoint second = centre(files, files->topLevelItem(1));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(names(), (std::vector<std::string>{"品1", "部品b;", "品2", "品3", "品4"}))
        << user.lastMessage();
}

TEST_F(PartsPanelWidgetTest, SaveIsRefusedWithoutAFolderAndListsTheNewFileAfterwards) {
    session->selection() = {2, 3};
    // The save is refused before any name is asked for, since no folder is chosen yet.
    clickButton("PartsSaveButton");
    EXPECT_EQ(user.lastMessage(), "保存するフォルダーを選択してください");
    EXPECT_TRUE(user.promptsShown().empty());

    clickFolder("見積定型");
    // Supplies 組 as the name at the prompt the next save shows.
    user.queuePrompt("組");
    clickButton("PartsSaveButton");
    EXPECT_EQ(user.lastMessage(), "パーツファイルを保存しました。");
    EXPECT_EQ(shownFiles(), (QStringList{"a", "b", "c", "組"}));
    EXPECT_TRUE(fs::exists(root / "work" / "part" / "見積定型" / "組.prt"));

    // The file list's menu deletes the chosen file after a Yes.
    QTreeWidget* files = panel->fileList();
    // 組 is fourth in the list, after a, b and c.
    files->setCurrentItem(files->topLevelItem(3));
    // The queued Yes answers the delete confirmation the action asks.
    user.queueAnswer(Answer::Yes);
    panel->fileList()->findChild<QAction*>(QStringLiteral("PartsDelete"))->trigger();
    EXPECT_EQ(shownFiles(), (QStringList{"a", "b", "c"}));
}

TEST_F(PartsPanelWidgetTest, FilesDroppedOnAnotherFolderMoveThere) {
    clickFolder("見積定型");
    QTreeWidget* files = panel->fileList();
    // Selects a and c and leaves b out of the drag.
    files->topLevelItem(0)->setSelected(true);
    files->topLevelItem(2)->setSelected(true);
    std::unique_ptr<QMimeData> dragged(
        files->model()->mimeData(files->selectionModel()->selectedIndexes()));
    ASSERT_NE(dragged, nullptr);

    // Dropped on the folder the files are in: nothing moves.
    for (const char* target : {"見積定型", "特記事項"}) {
        // A drop goes to the widget that accepted the drag's entry.
        const QPoint at = centre(panel->folderTree(), folderItem(target));
        QDragEnterEvent enter(at, Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel->folderTree()->viewport(), &enter);
        // Without an accepted entry the drop that follows would not reach the tree.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel->folderTree()->viewport(), &drop);
        if (std::string_view(target) == "見積定型") {
            EXPECT_EQ(shownFiles(), (QStringList{"a", "b", "c"}));
        }
    }
    // The first drop, onto the files' own folder, moved nothing; the second moved a and c to 特記事項,
    // leaving b.
    EXPECT_EQ(shownFiles(), (QStringList{"b"}));
    clickFolder("特記事項");
    EXPECT_EQ(shownFiles(), (QStringList{"a", "c"}));
    // The move is checked on disk as well as in the list.
    EXPECT_TRUE(fs::exists(root / "work" / "part" / "特記事項" / "c.prt"));
}

}  // namespace
}  // namespace quorvel

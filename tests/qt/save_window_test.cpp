/*
 * Drives the save dialog of a session built on temporary work, database and program folders, and
 * checks what a save, a cancel and the folder history leave in the estimate database, the open
 * document and the conf files. The dialog is modal, so each test registers a WhenDialogShows
 * callback before calling RunSaveWindow. The callback inspects and clicks widgets while the dialog
 * is up; the expectations after the call check its result and the stored state. The fixture fixes
 * today's date and builds the Databases object inside the prepareDatabases hook, where the
 * session's folders and title are available.
 */
#include "estimate/save_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/conf_file.h"
#include "common/files.h"
#include "core/session.h"
#include "database/databases.h"
#include "dialog_driver.h"
#include "settings_stores/settings_files.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

QPushButton* buttonWithText(QWidget* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// The estimate number is shown in the line edit named "field0". An empty string stands in when
// that field is absent, so comparisons fail instead of dereferencing null.
QString numberShown(QWidget* window) {
    auto* field = window->findChild<QLineEdit*>("field0");
    return field ? field->text() : QString();
}

// A session on a fresh database, its Quorvel.conf naming the first titled cover field only.
class SaveWindowTest : public ::testing::Test {
  protected:
    // The folders and Quorvel.conf must exist before the Session is constructed, because
    // loadSettings reads them. PrepareMainWindow then FirstShow brings the session up as the
    // program does.
    SaveWindowTest() {
        fs::create_directories(root / "program");
        fs::create_directories(root / "work" / "conf");
        WriteTextLines(root / "work" / "conf" / "Quorvel.conf", {"[TITLE1]=現場名称"});
        SessionHooks hooks;
        // A fixed date makes the dialog's date field predictable: 2026, 12, 12 must show as
        // "2026年12月12日" in field1.
        hooks.today = [] { return EstimateDate{2026, 12, 12}; };
        // The hook reads the session member, so it must only run after the make_unique below has
        // assigned it.
        hooks.prepareDatabases = [this] {
            databases = std::make_unique<Databases>(DatabasePaths::In(session->folders().database),
                                                    user, session->title());
            databases->Prepare(session->folders().program, session->editions());
        };
        const Folders folders{root / "work", root / "db", root / "program"};
        hooks.loadSettings = StoredSettingsReader(folders, user);
        session = std::make_unique<Session>(folders, user, hooks);
        session->PrepareMainWindow("");
        session->FirstShow();
    }

    // Returns every estnumber row, so comparing with a one-row vector also proves that no second
    // estimate was written.
    std::vector<Row> savedNumbers() {
        return databases->QueryRows(databases->paths().estimate, "SELECT estnumber FROM estimate");
    }

    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Databases> databases;
    std::unique_ptr<Session> session;
};

TEST_F(SaveWindowTest, SavesUnderANewNumber) {
    QString issued;
    WhenDialogShows<SaveWindow>([&](SaveWindow* w) {
        QStringList captions;
        for (QLabel* label : w->findChildren<QLabel*>())
            captions << label->text();
        EXPECT_TRUE(captions.contains("現場名称"));
        EXPECT_TRUE(captions.contains("物件名称"));  // no [TITLE2]: the usual caption
        EXPECT_EQ(numberShown(w), "");
        // The date as the cover shows it.
        EXPECT_EQ(w->findChild<QLineEdit*>("field1")->text(), QStringLiteral("2026年12月12日"));

        // Clicking this caption issues a number into field0 and disables the button, so only one
        // number is issued per dialog.
        QPushButton* newNumber = buttonWithText(w, "新規見積番号取得");
        QTest::mouseClick(newNumber, Qt::LeftButton);
        issued = numberShown(w);
        EXPECT_FALSE(newNumber->isEnabled());
        QTest::mouseClick(buttonWithText(w, "保　存"), Qt::LeftButton);
        // Rejecting when the save leaves the dialog open lets RunSaveWindow return, so the test
        // fails instead of hanging on a modal dialog.
        if (w->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open after the save";
            w->reject();
        }
    });
    EXPECT_TRUE(RunSaveWindow(*databases, *session, nullptr));
    EXPECT_FALSE(issued.isEmpty());
    EXPECT_EQ(session->document().header.get(header::EstimateNumber), issued.toStdString());
    EXPECT_EQ(savedNumbers(), (std::vector<Row>{{issued.toStdString()}}));
    EXPECT_EQ(user.lastMessage(), "データを保存しました。");
    // The new estimate is stored as a draft, and the open estimate is one now.
    EXPECT_EQ(databases->QueryRows(databases->paths().estimate, "SELECT status FROM estimate"),
              (std::vector<Row>{{"0"}}));
    EXPECT_EQ(session->document().header.get(header::Status), 0);
}

// The dialog opens wide enough for its fields: a 物件名称 as long as the field holds shows whole,
// even where a narrower place was kept.
TEST_F(SaveWindowTest, OpensWideEnoughForItsFields) {
    const QString name(25, QChar(0x5DE5));  // 工 × 25, the 50 bytes of the field
    session->document().header.set(header::ConstructionName, name.toStdString());
    session->workspace().SaveItems(Checkpoint::Work);
    // The stored placement is 260 wide and 5 high, far narrower than 25 such characters, so the
    // dialog has to widen past the kept width.
    SaveWindowPlacement(session->folders().work, "Save_Dlg", 40, 30, 260, 5);
    WhenDialogShows<SaveWindow>([&](SaveWindow* w) {
        for (QLineEdit* field : w->findChildren<QLineEdit*>()) {
            if (field->objectName().startsWith("field")) {
                // Only the line edits whose names start with "field" are checked. Each must be at
                // least as wide as the long name measured in that field's own font.
                EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(name))
                    << field->objectName().toStdString();
            }
        }
        w->reject();
    });
    // A rejected dialog makes RunSaveWindow return false.
    EXPECT_FALSE(RunSaveWindow(*databases, *session, nullptr));
}

TEST_F(SaveWindowTest, CancelSavesNothingAndTheDialogKeepsItsPlace) {
    // Top, left and width come back; the height is what the rows need.
    SaveWindowPlacement(session->folders().work, "Save_Dlg", 40, 30, 777, 5);
    // The queued prompt answer is what the user types after clicking 任意の見積番号を設定; the test then
    // expects field0 to show it.
    user.queuePrompt("A-7");
    WhenDialogShows<SaveWindow>([&](SaveWindow* w) {
        EXPECT_EQ(w->width(), 777);
        EXPECT_GT(w->height(), 5);
        QTest::mouseClick(buttonWithText(w, "任意の見積番号を設定"), Qt::LeftButton);
        EXPECT_EQ(numberShown(w), "A-7");
        // The resize happens before the cancel, so the width stored afterwards shows whether the
        // placement is written on cancel too.
        w->resize(640, w->height());
        QTest::mouseClick(buttonWithText(w, "キャンセル"), Qt::LeftButton);
        if (w->isVisible()) w->reject();
    });
    EXPECT_FALSE(RunSaveWindow(*databases, *session, nullptr));
    EXPECT_TRUE(savedNumbers().empty());
    // The stored width is 640 from the resize, not the 777 the dialog opened with.
    EXPECT_EQ(LoadWindowPlacement(session->folders().work, "Save_Dlg").width, 640);
}

TEST_F(SaveWindowTest, FolderHistoryKeepsTheLastFolderFirst) {
    const fs::path work = session->folders().work;
    // A two-entry history; choosing the second entry and cancelling must move it to the front,
    // with the other entry after it and no duplicate.
    WriteTextLines(work / "conf" / "save_folder.dat", {"/見積/a", "/見積/b"});
    WhenDialogShows<SaveWindow>([&](SaveWindow* w) {
        auto* folder = w->findChild<QComboBox*>("SaveFolder");
        ASSERT_NE(folder, nullptr);
        // A new estimate has no file: the estimate folder of the settings.
        EXPECT_EQ(folder->currentText().toStdString(), PathText(work / "quorvel_data"));
        // Both history entries are listed, while the current text is the settings folder rather
        // than either of them.
        EXPECT_EQ(folder->count(), 2);
        folder->setCurrentText(QStringLiteral("/見積/b"));
        QTest::mouseClick(buttonWithText(w, "キャンセル"), Qt::LeftButton);
        if (w->isVisible()) w->reject();
    });
    RunSaveWindow(*databases, *session, nullptr);
    EXPECT_EQ(ReadTextLines(work / "conf" / "save_folder.dat").value(),
              (std::vector<std::string>{"/見積/b", "/見積/a"}));
}

}  // namespace
}  // namespace quorvel

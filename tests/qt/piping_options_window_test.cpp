#include "estimate/takeoff/piping_options_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <fstream>

#include "common/conf_file.h"
#include "core/session.h"
#include "core/work_files.h"
#include "dialog_driver.h"
#include "settle.h"
#include "shown_session.h"
#include "support/takeoff_rows.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

using testing::M;

// The built program folder with the piping take-off dialog beside it: the piping edition.
fs::path PipingProgramFolder(const fs::path& root) {
    const fs::path folder = root / "program";
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(QUORVEL_PROGRAM_FOLDER))
        fs::create_symlink(entry.path(), folder / entry.path().filename());
    std::ofstream(folder / "tubekit").put('\n');
    return folder;
}

// Section 1 of a new estimate, its detail sheet shown, with a take-off of one pipe of class 1,
// system 1: 10 m at 0.2 hours a metre.
class PipingOptionsWindowTest : public ::testing::Test {
  protected:
    void start(bool piping) {
        user.setDefaultAnswer(Answer::No);
        testing::StartShownSession(
            session, window, root.path(), user, {},
            piping ? PipingProgramFolder(root.path()) : fs::path(QUORVEL_PROGRAM_FOLDER));
        Settle();
        window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
        Settle();
        window.action(QStringLiteral("ActionNew"))->trigger();
        Settle();
        const TakeoffRecord pipe = testing::PipeTakeoffRow("配管;SGP 20A", "3", "10");
        WriteTakeoffFile(session->workspace().files().takeoff(1), {pipe});
        if (piping)
            WriteConfFile(root / "work" / "ex_data" / "keito_name.conf",
                          {{"[KEITO_NAME1]", "給水"}});
        window.sessionChanged();
        Settle();
    }
    QString cell(int row, int column) {
        return window.grid()->model()->index(row - 1, column).data().toString();
    }

    testing::TempFolder root;
    ScriptedUser user;
    EstimateWindow window;
    std::unique_ptr<Session> session;
};

TEST_F(PipingOptionsWindowTest, TheEntryOpensTheWindowAndClosingItAggregatesWhatItHolds) {
    start(true);
    QAction* entry = window.action(QStringLiteral("ActionAnzOpt"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QStringLiteral("集計ｵﾌﾟｼｮﾝ"));
    // 集計実行, and Escape, which closes the window as 集計実行 does.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        const char* price = escape ? "5000" : "4000";
        WhenDialogShows<PipingOptionsWindow>([&](PipingOptionsWindow* w) {
            EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("status1"))->text(),
                      QStringLiteral("拾出DATA=1"));
            EXPECT_EQ(w->findChild<QTabBar*>(QStringLiteral("TabSet1"))->count(), 10);
            // The labour prices of class 1, system 1, typed with Enter moving from box to box.
            auto* cost = w->findChild<QLineEdit*>(QStringLiteral("ad1"));
            auto* submitted = w->findChild<QLineEdit*>(QStringLiteral("ba1"));
            cost->setFocus();
            cost->selectAll();
            QTest::keyClicks(cost, QStringLiteral("3000"));
            QTest::keyClick(cost, Qt::Key_Return);
            EXPECT_EQ(w->focusWidget(), submitted);
            auto* bd = w->findChild<QLineEdit*>(QStringLiteral("bd1"));
            bd->setFocus();
            bd->selectAll();
            QTest::keyClicks(bd, QString::fromLatin1(price));
            EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("h_keito_1"))->text(),
                      QStringLiteral("給水"));
            // A check box reaches the settings too: the system name goes before the labour line.
            w->findChild<QCheckBox*>(QStringLiteral("CheckBox3"))->setChecked(!escape);
            if (escape)
                QTest::keyClick(bd, Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(QStringLiteral("runButton"))->click();
            EXPECT_FALSE(w->isVisible());
        });
        entry->trigger();
        Settle();

        // The labour line comes last, after the pipe and the lines the defaults add to it, at
        // the typed prices.
        const auto& lines = session->document().lines;
        const int last = session->document().lineCount();
        ASSERT_GE(last, 2);
        EXPECT_TRUE(std::any_of(lines.begin() + 1, lines.end(), [](const LineRecord& l) {
            return l.get(line::Name) == "配管;SGP 20A";
        }));
        EXPECT_EQ(lines[last].get(line::CostUnitPrice), M("3000"));
        EXPECT_EQ(lines[last].get(line::SubmittedUnitPrice), M(price));
        EXPECT_EQ(cell(last, 1),
                  escape ? QStringLiteral("配管工事費") : QStringLiteral("給水 配管工事費"));
        // What the window held is the section's and the defaults' from now on.
        TakeoffSettings stored;
        ASSERT_TRUE(ReadSettingsFile(session->workspace().files().settings(1), stored));
        EXPECT_EQ(stored.pipe(1, 1).submittedLabourPrice, M(price));
        ASSERT_TRUE(ReadSettingsFile(SettingsDefaultsPath(root / "work"), stored));
        EXPECT_EQ(stored.systemNameOnPipeLabour, !escape);
    }
}

TEST_F(PipingOptionsWindowTest, WithoutThePipingEditionTheEntryIsOff) {
    start(false);
    QAction* entry = window.action(QStringLiteral("ActionAnzOpt"));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("DataSortSet"))->isEnabled());
}

}  // namespace
}  // namespace quorvel

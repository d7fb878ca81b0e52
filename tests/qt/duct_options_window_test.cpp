/*
 * Tests the duct take-off options window opened from the main window's menu. The fixture builds a
 * program folder with an empty ventkit.exe and the shipped datasort_dx.conf, so the session
 * detects the duct edition, which the first test asserts. It then starts a session whose hooks
 * call into a shown EstimateWindow, creates a new estimate and writes a take-off file for section
 * 1 with two square-duct rows. Each test opens the window with ActionDactAnzOpt, closes it in a
 * different way, and checks the estimate lines produced for the section. The first test also
 * checks the settings file stored for the section.
 */
#include "estimate/takeoff/duct_options_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "common/files.h"
#include "core/session.h"
#include "core/takeoff_record.h"
#include "core/work_files.h"
#include "dialog_driver.h"
#include "settle.h"
#include "shown_session.h"
#include "support/duct_rows.h"
#include "support/temp_folder.h"
#include "takeoff/duct_settings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The program with the duct edition (the duct take-off tool beside it) and its shipped duct
// defaults, a new estimate on section 1 and a duct take-off of two square ducts.
class DuctOptionsWindowTest : public ::testing::Test {
  protected:
    DuctOptionsWindowTest() {
        const fs::path program = root / "program";
        fs::create_directories(program / "dx_data");
        WriteFileAtomically(program / "ventkit.exe", "");
        fs::copy_file(fs::path(QUORVEL_PROGRAM_FOLDER) / "dx_data" / "datasort_dx.conf",
                      program / "dx_data" / "datasort_dx.conf");
        // Any question asked during start-up is answered No unless a test queues another answer.
        user.setDefaultAnswer(Answer::No);
        const Folders folders{root / "work", root / "db", program};
        SessionHooks hooks;
        // window is declared before session, so it already exists when these hooks call into it.
        hooks.changed = [this] { window.sessionChanged(); };
        hooks.commitPendingInput = [this] { window.commitPendingInput(); };
        // A fixed date keeps whatever the session dates the same from run to run.
        hooks.today = [] { return EstimateDate{2026, 12, 12}; };
        hooks.loadSettings = StoredSettingsReader(folders, user);
        session = std::make_unique<Session>(folders, user, std::move(hooks));
        session->PrepareMainWindow("");
        window.attachSession(*session);
        session->FirstShow();
        window.settingsRegistered();
        window.show();
        // Settle lets pending events run, so each step of start-up is finished before the next one
        // begins.
        Settle();
        window.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
        Settle();
        window.action(QStringLiteral("ActionNew"))->trigger();
        Settle();
        // The first row has quantity 2.26 and price 1004, the second quantity 1; the 1.1 factor
        // applied to them comes from the surcharge the first test enters.
        TakeoffRecord a = testing::DuctRow(1, "角ダクト;300", "2.26", "1004");
        TakeoffRecord b = testing::DuctRow(1, "角ダクト;500", "1");
        for (TakeoffRecord* row : {&a, &b})
            row->set(takeoff::WholeNumber1, testing::M("100"));
        // Written to section 1's take-off file, which the window totals when it closes.
        WriteTakeoffFile(session->workspace().files().takeoff(1), {a, b});
    }

    testing::TempFolder root;
    ScriptedUser user;
    EstimateWindow window;
    std::unique_ptr<Session> session;
};

TEST_F(DuctOptionsWindowTest, TheMenuEntryOpensTheWindowAndItsSendFillsTheGrid) {
    // Without the duct edition, none of what follows would apply, so the test stops here if it is
    // missing.
    ASSERT_TRUE(session->editions().duct);
    WhenDialogShows<DuctOptionsWindow>([&](DuctOptionsWindow* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("数量調書集計"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("status0"))->text(),
                  QStringLiteral("内訳番号=1"));
        // The shipped defaults, copied into the work folder at the first start.
        EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("NN1"))->text(),
                  QStringLiteral("取付費"));
        auto* tally = w->findChild<QComboBox*>(QStringLiteral("dact_calcopt_01"));
        // The tally box shows the shipped rounding to one decimal place, which turns 2.486 into
        // 2.5 below.
        EXPECT_EQ(tally->currentText(), QStringLiteral("小数第1位"));

        // Enter walks the row's boxes: 単位, then 取付費's name.
        auto* unit = w->findChild<QLineEdit*>(QStringLiteral("tc1"));
        unit->setFocus();
        QTest::keyClick(unit, Qt::Key_Return);
        EXPECT_EQ(w->focusWidget(), w->findChild<QPushButton*>(QStringLiteral("NN1")));

        // A click on a name prompts with it.
        user.queuePrompt(std::string("ダクト取付費"));
        w->findChild<QPushButton*>(QStringLiteral("NN1"))->click();
        EXPECT_EQ(user.promptsShown().back().initialText, "取付費");
        EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("NN1"))->text(),
                  QStringLiteral("ダクト取付費"));

        // A surcharge of 10 is what gives the 1.1 factor in the expected quantity and price.
        auto* surcharge = w->findChild<QLineEdit*>(QStringLiteral("adtanka1"));
        surcharge->setFocus();
        surcharge->selectAll();
        QTest::keyClicks(surcharge, QStringLiteral("10"));
        // Checking cutcb1 turns on noConsumables for category 1, which leaves the consumables line
        // out of the result.
        w->findChild<QCheckBox*>(QStringLiteral("cutcb1"))->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("send"))->click();
        // Sending closes the window.
        EXPECT_FALSE(w->isVisible());
    });
    QAction* entry = window.action(QStringLiteral("ActionDactAnzOpt"));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->isEnabled());
    // The window is modal, so trigger returns only after the action queued above has closed it.
    entry->trigger();
    Settle();

    // 2.26 × 1.1 = 2.486 → 2.5 and 1004 × 1.1 = 1104.4 → 1100 with the shipped rounding; no
    // consumables line, the renamed installation line last.
    const EstimateDocument& doc = session->document();
    ASSERT_EQ(doc.lineCount(), 3);
    QTableView* grid = window.grid();
    // cell counts rows from 1, and the index subtracts 1 to reach the model's row.
    const auto cell = [grid](int row, int column) {
        return grid->model()->index(row - 1, column).data().toString();
    };
    EXPECT_EQ(cell(1, 1), QStringLiteral("角ダクト"));
    // 2.26 × 1.1 = 2.486, rounded to the one decimal place the tally box showed.
    EXPECT_EQ(doc.lines[1].get(line::SubmittedQuantity), testing::M("2.5"));
    EXPECT_EQ(doc.lines[1].get(line::SubmittedUnitPrice), testing::M("1100"));
    EXPECT_EQ(cell(3, 1), QStringLiteral("ダクト取付費"));

    // The section keeps what the window was closed with.
    DuctSettings stored;
    // The section's settings file keeps the surcharge, the consumables switch and the new
    // installation name that the window was sent with.
    ASSERT_TRUE(ReadDuctSettingsFile(session->workspace().files().settings(1), stored));
    EXPECT_EQ(stored.category(1).priceSurcharge, "10");
    EXPECT_TRUE(stored.category(1).noConsumables);
    EXPECT_EQ(stored.category(1).installationName, "ダクト取付費");
}

// Escape closes the window as キャンセル does: the section still aggregates.
TEST_F(DuctOptionsWindowTest, EscapeClosesAndStillAggregates) {
    WhenDialogShows<DuctOptionsWindow>([](DuctOptionsWindow* w) {
        // Esc is pressed on a line edit, and it still closes the whole window.
        QTest::keyClick(w->findChild<QLineEdit*>(QStringLiteral("tc1")), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    window.action(QStringLiteral("ActionDactAnzOpt"))->trigger();
    Settle();
    // Cancelling still totals the section, giving the same three lines that Send produced.
    EXPECT_EQ(session->document().lineCount(), 3);
}

}  // namespace
}  // namespace quorvel

/*
 * Tests the client list window that the cover page's addressee buttons open, the entry dialog
 * reached from it, and the cover page's history and template commands. The fixture builds fresh
 * databases through the session's prepareDatabases hook. It saves two clients under two tabs,
 * gives one of them its own number series, and then builds and loads a CoverPage. Tests queue each
 * modal window's actions with WhenDialogShows before the click that opens it. They then check the
 * document header, the page's widgets and the work files. numberingSettings rewrites the stored
 * option notes and reloads them, so one test can switch options between steps.
 */
#include "estimate/cover_list_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "common/files.h"
#include "core/cover_template.h"
#include "core/session.h"
#include "core/work_files.h"
#include "database/databases.h"
#include "dialog_driver.h"
#include "estimate/cover_entry_dialog.h"
#include "estimate/cover_page.h"
#include "estimate/estimate_window.h"
#include "forms/cover_list_dialog.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A fixed time passed to SaveCoverListEntry and CoverListDialogLogic so saved entries get a
// repeatable timestamp; std::tm counts years from 1900 and months from zero.
std::tm Noon() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 12;
    t.tm_hour = 12;
    return t;
}

// Answers as ScriptedUser does, after letting the test look at the windows as the question shows.
class WatchingUser : public ScriptedUser {
  public:
    // An optional hook that runs with each question before it is answered; when it is empty,
    // asking behaves exactly as in ScriptedUser.
    std::function<void(const MessageRequest&)> onAsk;
    // The hook runs first, so a test can look at the windows while the question is up; the queued
    // or default answer is returned afterwards.
    int ask(const MessageRequest& request) override {
        if (onAsk) onAsk(request);
        return ScriptedUser::ask(request);
    }
};

// A started session on fresh databases holding two clients under two tabs, and its cover page.
class CoverListWindowTest : public ::testing::Test {
  protected:
    CoverListWindowTest() {
        SessionHooks hooks;
        // The databases are built inside the hook, so they exist by the time StartSession returns
        // and clients can be saved into them.
        hooks.prepareDatabases = [this] {
            databases = std::make_unique<Databases>(DatabasePaths::In(root / "db"), user,
                                                    Session::kBaseTitle);
            databases->Prepare(root / "program", {});
        };
        session = testing::StartSession(root.path(), user, hooks);
        tokyo = addClient("株式会社髙橋設備", "東京", "御中");
        person = addClient("佐藤 一郎", "個人", "様");
        // Gives the second client its own number series; the number test reads these columns as
        // prefix T, width 5 and last number 3, so the next issued number is T0004.
        databases->ExecStatement(databases->paths().address,
                                 "UPDATE address SET club='T', class='5', sex=3 WHERE ID=?",
                                 {person});
        // The page is built after both clients exist, so load finds them.
        page = std::make_unique<CoverPage>(*session, *databases);
        page->load();
    }

    // Saves the entry to the address book with the fixed time and returns its ID, which the
    // constructor keeps in tokyo and person.
    std::string addClient(const std::string& name, const std::string& tab,
                          const std::string& honorific) {
        CoverListEntry entry;
        entry.text = name;
        entry.tab = tab;
        entry.honorific = honorific;
        return SaveCoverListEntry(*databases, kAddressBook, entry, Noon()).value();
    }
    // The settings row as another installation registered it, read again as after 登　録.
    void numberingSettings(const std::string& notes) {
        // The estconf row keyed QUORVEL holds the option notes as lines such as [EDIT_OPT1]=TRUE
        // separated by CRLF.
        databases->ExecStatement(databases->paths().estimate,
                                 "UPDATE estconf SET notes=? WHERE conf=?", {notes, "QUORVEL"});
        // Without this reload the session would keep the options it read at start.
        session->ReloadSettings();
    }
    // Picks the row of the tab in the list window the button opens.
    void pick(const char* key, const QString& tab, int row) {
        // Queued before the button click at the end, since the list window is modal and blocks
        // until it closes.
        WhenDialogShows<CoverListWindow>([tab, row](CoverListWindow* w) {
            const auto found = w->tabList()->findItems(tab, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            w->tabList()->setCurrentItem(found.front());
            w->grid()->selectRow(row);
            // Enter on the grid chooses the selected row and closes the window; if the window is
            // still visible, the choice failed, and reject stops the click from blocking.
            QTest::keyClick(w->grid(), Qt::Key_Return);
            if (w->isVisible()) {
                ADD_FAILURE() << "Enter did not choose";
                w->reject();
            }
        });
        // Each button is named after its field key followed by "Button", for example
        // "[ATESAKI_1]Button".
        page->findChild<QPushButton*>(QString::fromLatin1(key) + "Button")->click();
    }
    // Reads the live document, so it shows the effect of a pick as soon as the window closes.
    const HeaderBlock& header() const { return session->document().header; }

    testing::TempFolder root;
    // A WatchingUser, so the number test can read the page while the question is shown.
    WatchingUser user;
    std::unique_ptr<Databases> databases;
    std::unique_ptr<Session> session;
    std::unique_ptr<CoverPage> page;
    std::string tokyo, person;
};

TEST_F(CoverListWindowTest, AClientPickedFromATabSetsNameHonorificAndId) {
    // With [EDIT_OPT1] set to FALSE, the number question is never asked, as the number test's
    // cases confirm, so a pick needs no queued answer.
    numberingSettings("[EDIT_OPT1]=FALSE");
    WhenDialogShows<CoverListWindow>([](CoverListWindow* w) {
        EXPECT_EQ(w->width(), 823);
        EXPECT_EQ(w->grid()->columnCount(), 5);
        EXPECT_EQ(w->grid()->horizontalHeaderItem(1)->text(), QStringLiteral("名       称"));
        EXPECT_EQ(w->grid()->columnWidth(1), 343);
        QStringList tabs;
        for (int i = 0; i < w->tabList()->count(); ++i)
            tabs << w->tabList()->item(i)->text();
        // The tab list starts with the tab for all clients, followed by one tab for each tab name
        // in use.
        EXPECT_EQ(tabs, (QStringList{"すべて", "個人", "東京"}));
        // The all-clients tab shows both saved rows.
        EXPECT_EQ(w->grid()->rowCount(), 2);
        // Row 1 is the 個人 tab, which only the second client is under.
        w->tabList()->setCurrentRow(1);
        ASSERT_EQ(w->grid()->rowCount(), 1);  // only the clients of that tab
        EXPECT_EQ(w->grid()->item(0, 1)->text(), QStringLiteral("佐藤 一郎"));
        // Column 2 shows the club value that the fixture set on this client.
        EXPECT_EQ(w->grid()->item(0, 2)->text(), QStringLiteral("T"));
        // A double-click chooses.
        const QRect cell = w->grid()->visualRect(w->grid()->model()->index(0, 1));
        // The single click selects the cell first, and the double-click on the same point then
        // chooses it.
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        if (w->isVisible()) {
            ADD_FAILURE() << "the double-click did not choose";
            w->reject();
        }
    });
    page->findChild<QPushButton*>("[ATESAKI_1]Button")->click();
    // Addressee 1 takes the name, the client's honorific and its ID, and the cover page's widgets
    // show the same values.
    EXPECT_EQ(header().get(header::Addressee1), "佐藤 一郎");
    EXPECT_EQ(header().get(header::Honorific), "様");
    EXPECT_EQ(header().get(header::ClientId), person);
    EXPECT_EQ(page->field("[ATESAKI_1]")->currentText(), QStringLiteral("佐藤 一郎"));
    EXPECT_EQ(page->findChild<QComboBox*>("KEISYO")->currentText(), QStringLiteral("様"));
    // In the work files at once.
    EXPECT_EQ(ReadHeadFile(session->workspace().files().head())->header.get(header::ClientId),
              person);

    // Esc closes without a choice; the tab chosen last is shown again.
    WhenDialogShows<CoverListWindow>([](CoverListWindow* w) {
        // The window reopens on the tab chosen last time.
        EXPECT_EQ(w->tabList()->currentItem()->text(), QStringLiteral("個人"));
        QTest::keyClick(w->grid(), Qt::Key_Escape);
        if (w->isVisible()) {
            ADD_FAILURE() << "Esc did not close";
            w->reject();
        }
    });
    page->findChild<QPushButton*>("[ATESAKI_1]Button")->click();
    // Closing with Esc changed nothing: the client ID is still the one from the first pick.
    EXPECT_EQ(header().get(header::ClientId), person);

    // Addressee 2 takes only the text.
    pick("[ATESAKI_2]", "東京", 0);
    // The name from the other tab lands in Addressee 2, while the honorific and ID stay those of
    // the first pick.
    EXPECT_EQ(header().get(header::Addressee2), "株式会社髙橋設備");
    EXPECT_EQ(header().get(header::Honorific), "様");
    EXPECT_EQ(header().get(header::ClientId), person);
}

// Of the eight cases, only the first one, with [EDIT_OPT1], [NUMBER_OPT4] and [NUMBER_OPT5] all
// TRUE and no number yet, expects the question. Every other case, including the same options with
// KT9 already set, leaves the number as it was.
TEST_F(CoverListWindowTest, TheNumberQuestionAcrossTheSwitches) {
    struct Case {
        const char* notes;
        const char* number;
        bool asked;
    };
    for (const Case& c : {
             Case{"[EDIT_OPT1]=TRUE\r\n[NUMBER_OPT4]=TRUE\r\n[NUMBER_OPT5]=TRUE", "", true},
             Case{"[EDIT_OPT1]=TRUE\r\n[NUMBER_OPT4]=TRUE\r\n[NUMBER_OPT5]=TRUE", "KT9", false},
             Case{"[EDIT_OPT1]=TRUE\r\n[NUMBER_OPT5]=FALSE", "", false},
             Case{"[EDIT_OPT1]=TRUE\r\n[NUMBER_OPT5]=FALSE", "KT9", false},
             Case{"[EDIT_OPT1]=FALSE\r\n[NUMBER_OPT5]=TRUE", "", false},
             Case{"[EDIT_OPT1]=FALSE\r\n[NUMBER_OPT5]=TRUE", "KT9", false},
             Case{"[EDIT_OPT1]=FALSE\r\n[NUMBER_OPT5]=FALSE", "", false},
             Case{"[EDIT_OPT1]=FALSE\r\n[NUMBER_OPT5]=FALSE", "KT9", false},
         }) {
        // All cases share one test body, so the trace labels any failure with its notes and
        // number.
        SCOPED_TRACE(std::string(c.notes) + " number " + c.number);
        numberingSettings(c.notes);
        session->document().header.set(header::EstimateNumber, c.number);
        // Clearing Addressee 1 means that whatever the page shows when the question comes can only
        // have come from this pick.
        session->document().header.set(header::Addressee1, "");
        // Reloading makes the page show the reset header under the options that were just stored.
        page->load();
        // The message count before the pick shows whether the pick added exactly one question.
        const std::size_t before = user.shown().size();
        // The Yes answer is queued only where a question is expected.
        if (c.asked) user.queueAnswer(Answer::Yes);
        // The question is asked about the client the cover already shows.
        QString shownClient;
        // The hook holds a reference to this iteration's shownClient, so it is cleared right after
        // the pick and does not outlive the iteration.
        user.onAsk = [&](const MessageRequest&) {
            shownClient = page->field("[ATESAKI_1]")->currentText();
        };
        pick("[ATESAKI_1]", "個人", 0);
        user.onAsk = nullptr;
        // Every case must still set the client ID, whether the question was asked or not.
        ASSERT_EQ(user.shown().size(), before + (c.asked ? 1 : 0));
        EXPECT_EQ(header().get(header::ClientId), person);
        if (c.asked) {
            // When the question appears, the cover already shows the picked client.
            EXPECT_EQ(shownClient, QStringLiteral("佐藤 一郎"));
            EXPECT_EQ(user.lastMessage(), "新規見積番号を取得しますか？");
            // The client's own series: header T, width 5, last number 3.
            EXPECT_EQ(header().get(header::EstimateNumber), "T0004");
            EXPECT_EQ(page->findChild<QLabel*>("NUMBER")->text(), QStringLiteral("T0004"));
        } else {
            // Without the question, the number is left untouched, so an empty number stays empty
            // and KT9 stays KT9.
            EXPECT_EQ(header().get(header::EstimateNumber), c.number);
        }
    }
}

// Four cases: with the address book, the series fields appear only when both autoNumbering and
// perClient are on; list 3 hides them even with both on. The window is built straight from
// CoverListDialogLogic, with no cover page in between.
TEST_F(CoverListWindowTest, TheEntryDialogShowsTheNumberSeriesOnlyWithBothSettingsOn) {
    struct Case {
        int list;
        bool automatic, perClient, shown;
    };
    // The counter gives each case a different name, so the new row can be found at the end of the
    // list.
    int added = 0;
    for (const Case& c :
         {Case{kAddressBook, true, true, true}, Case{kAddressBook, true, false, false},
          Case{kAddressBook, false, true, false}, Case{3, true, true, false}}) {
        SCOPED_TRACE(std::to_string(c.list) + std::to_string(c.automatic) +
                     std::to_string(c.perClient));
        NumberingSettings settings;
        settings.autoNumbering = c.automatic;
        settings.perClient = c.perClient;
        CoverListDialogLogic logic(*databases, settings, Noon);
        logic.Open(c.list, "");
        CoverListWindow window(logic, "宛先名称", "Quorvel");
        // The address-book window is 823 wide and the other list 680.
        EXPECT_EQ(window.width(), c.list == kAddressBook ? 823 : 680);
        const std::string name = "新しい取引先" + std::to_string(++added);
        WhenDialogShows<CoverEntryDialog>([&](CoverEntryDialog* d) {
            // The Width and Header widgets are created only when the series is shown, so findChild
            // returns null when it is not.
            EXPECT_EQ(d->findChild<QSpinBox*>("Width") != nullptr, c.shown);
            EXPECT_EQ(d->findChild<QLineEdit*>("Header") != nullptr, c.shown);
            EXPECT_EQ(d->findChild<QComboBox*>("Honorific")->currentText(), QStringLiteral("御中"));
            d->findChild<QLineEdit*>("Name")->setText(QString::fromStdString(name));
            if (c.shown) {
                d->findChild<QLineEdit*>("Header")->setText("N");
                d->findChild<QSpinBox*>("Width")->setValue(4);
            }
            // Register closes the dialog and saves the entry, which then appears as the last row
            // of logic.rows().
            QTest::mouseClick(d->findChild<QPushButton*>("RegisterButton"), Qt::LeftButton);
        });
        window.findChild<QPushButton*>("NewButton")->click();
        const auto rows = logic.rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().text, name);
        EXPECT_EQ(rows.back().header, c.shown ? "N" : "");
        // The width is stored as text, and is "0" when no series was entered.
        EXPECT_EQ(rows.back().width, c.shown ? "4" : "0");
        // The window's grid is refilled to the same number of rows as the logic now holds.
        EXPECT_EQ(window.grid()->rowCount(), static_cast<int>(rows.size()));
    }
}

// After 新規作成 the new entry is the chosen row and the grid has the focus: Enter takes it.
TEST_F(CoverListWindowTest, ANewEntryIsChosenAndEnterTakesIt) {
    numberingSettings("[EDIT_OPT1]=FALSE");
    WhenDialogShows<CoverListWindow>([](CoverListWindow* w) {
        w->tabList()->setCurrentRow(2);  // 東京: the new entry goes under it
        // Queued from inside the list window's action, so this timer finds the entry dialog that
        // opens when New is clicked.
        WhenDialogShows<CoverEntryDialog>([](CoverEntryDialog* d) {
            d->findChild<QLineEdit*>("Name")->setText(QStringLiteral("株式会社青葉設備"));
            QTest::mouseClick(d->findChild<QPushButton*>("RegisterButton"), Qt::LeftButton);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("NewButton"), Qt::LeftButton);
        // After registering, the focus goes back to the grid rather than staying on the New
        // button.
        EXPECT_EQ(w->focusWidget(), w->grid());
        const auto selected = w->grid()->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(w->grid()->item(selected.front().row(), 1)->text(),
                  QStringLiteral("株式会社青葉設備"));
        // Enter goes to whichever widget has the focus, so this checks that Enter really reaches
        // the new row.
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        if (w->isVisible()) {
            ADD_FAILURE() << "Enter did not choose";
            w->reject();
        }
    });
    page->findChild<QPushButton*>("[ATESAKI_1]Button")->click();
    EXPECT_EQ(header().get(header::Addressee1), "株式会社青葉設備");
    // The new entry keeps the entry dialog's default honorific 御中.
    EXPECT_EQ(header().get(header::Honorific), "御中");
}

TEST_F(CoverListWindowTest, HistoryDropDownsAndTheCoverTemplate) {
    // Two work records with different construction names give the [WHERE] drop-down its history,
    // and it lists the newest name first.
    session->document().header.set(header::ConstructionName, "みなとビル改修");
    session->workspace().SaveRecord(Checkpoint::Work);
    session->document().header.set(header::ConstructionName, "青葉台クリニック");
    session->workspace().SaveRecord(Checkpoint::Work);
    page->load();
    QComboBox* where = page->field("[WHERE]");
    ASSERT_EQ(where->count(), 2);
    EXPECT_EQ(where->itemText(0), QStringLiteral("青葉台クリニック"));
    EXPECT_EQ(where->itemText(1), QStringLiteral("みなとビル改修"));

    // Writes the cover's current fields to the template file in the work folder.
    page->saveTemplate();
    EXPECT_EQ(user.lastMessage(), "設定状態を登録しました。");
    // Overwrites the template with a single line so the load that follows has a known content.
    WriteTextLines(CoverTemplatePath(session->folders().work), {"[WHERE]=A"});
    session->document().header.set(header::Addressee1, "株式会社髙橋設備");
    page->load();
    // Loading the template changes only the fields it names: the construction name becomes A, and
    // Addressee 1 keeps its value.
    page->loadTemplate();
    EXPECT_EQ(where->currentText(), QStringLiteral("A"));
    EXPECT_EQ(header().get(header::ConstructionName), "A");
    EXPECT_EQ(header().get(header::Addressee1), "株式会社髙橋設備");
}

// In the program's window: the template commands work on the cover page, and the number button
// issues a number into the work files.
TEST_F(CoverListWindowTest, TheWindowsCoverCommandsAndNumberButton) {
    EstimateWindow window;
    window.attachSession(*session);
    // Refreshing lets the actions' enabled state follow the attached session before they are
    // checked.
    window.refreshNow();
    QAction* save = window.action("ActionCoverTemplateSave");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(window.action("ActionCoverTemplateLoad")->isEnabled());
    ASSERT_TRUE(save->isEnabled());
    auto* cover = window.findChild<CoverPage*>("CoverPage");
    cover->field("[WHERE]")->setEditText("改修工事");  // typed, not yet confirmed
    save->trigger();
    EXPECT_EQ(user.lastMessage(), "設定状態を登録しました。");
    // Text typed but not yet confirmed still goes into the template; in the file, [WHERE] is the
    // fifth line.
    EXPECT_EQ(ReadTextLines(CoverTemplatePath(session->folders().work))->at(4), "[WHERE]=改修工事");

    auto* button = cover->findChild<QPushButton*>("NumberButton");
    EXPECT_EQ(button->text(), QStringLiteral("自動見積番号"));  // no [EDIT_OPT1] line: issued
    // Clearing the number gives the button something to issue.
    session->document().header.set(header::EstimateNumber, "");
    button->click();
    // The number is issued from the default series and shown on the label at once.
    EXPECT_EQ(header().get(header::EstimateNumber), "KT00001");
    EXPECT_EQ(cover->findChild<QLabel*>("NUMBER")->text(), QStringLiteral("KT00001"));
    // The number is also written to the head work file straight away.
    EXPECT_EQ(ReadHeadFile(session->workspace().files().head())->header.get(header::EstimateNumber),
              "KT00001");
    button->click();  // a number is there: nothing more is issued
    // The counter in estconf is still 1, so the second click did not advance it.
    EXPECT_EQ(databases->QueryRows(databases->paths().estimate,
                                   "SELECT number FROM estconf WHERE conf='QUORVEL'"),
              (std::vector<Row>{{"1"}}));
}

}  // namespace
}  // namespace quorvel

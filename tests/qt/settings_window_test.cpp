#include "estimate/settings_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>

#include "common/conf_file.h"
#include "common/files.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/settings_store.h"
#include "dialog_driver.h"
#include "editing/line_entry.h"
#include "estimate/estimate_window.h"
#include "qt/qt_user_interaction.h"
#include "settings/password.h"
#include "settings_stores/settings_files.h"
#include "support/started_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Matches the exact caption, full-width spaces included. A missing caption records a failure
// naming it and returns null.
QPushButton* buttonWithText(QWidget* window, const QString& text) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Collects the tab captions in order, so a test can check which tabs the window built.
QStringList tabTitles(const SettingsWindow& window) {
    QStringList titles;
    for (int i = 0; i < window.tabs()->count(); ++i)
        titles << window.tabs()->tabText(i);
    return titles;
}

class SettingsWindowTest : public ::testing::Test {
  protected:
    std::unique_ptr<SettingsWindow> open(bool piping = false) {
        auto window = std::make_unique<SettingsWindow>(
            settings, user, SettingsWindowPlaces{"/opt/quorvel", "/var/quorvel/database", piping},
            [this] {
                ++saves;
                return true;
            });
        window->show();
        return window;
    }
    template <typename Widget>
    Widget* field(SettingsWindow& window, const char* key) {
        auto* widget = window.findChild<Widget*>(QString::fromUtf8(key));
        EXPECT_NE(widget, nullptr) << key;
        return widget;
    }

    // The window writes into this object directly, which is why tests read values from it right
    // after a click, without registering.
    CurrentSettings settings;
    ScriptedUser user;
    int saves = 0;
};

TEST_F(SettingsWindowTest, NumberingBoxesFollowAutomaticNumberingAndKeepTheirState) {
    auto window = open();
    auto* automatic = field<QCheckBox>(*window, "[EDIT_OPT1]");
    auto* perClient = field<QCheckBox>(*window, "[NUMBER_OPT4]");
    auto* refresh = field<QCheckBox>(*window, "[NUMBER_OPT5]");
    ASSERT_TRUE(automatic->isChecked());  // the default, also of a missing line
    EXPECT_TRUE(perClient->isEnabled());
    perClient->click();
    // The click is written to the settings at once, before any registering.
    EXPECT_TRUE(settings.isOn("[NUMBER_OPT4]"));

    automatic->click();
    EXPECT_FALSE(settings.isOn("[EDIT_OPT1]"));
    // Turning automatic numbering off disables the two dependent boxes but keeps both their
    // checked state and their stored values.
    EXPECT_FALSE(perClient->isEnabled());
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_TRUE(perClient->isChecked());
    EXPECT_TRUE(settings.isOn("[NUMBER_OPT4]"));  // still written
    automatic->click();
    EXPECT_TRUE(perClient->isEnabled() && refresh->isEnabled());

    // Shown with automatic numbering off, the two start disabled.
    settings.setOn("[EDIT_OPT1]", false);
    // The enabled state is set when the window is built, so a window opened with automatic
    // numbering already off starts with the two boxes disabled.
    auto again = open();
    EXPECT_FALSE(field<QCheckBox>(*again, "[NUMBER_OPT4]")->isEnabled());
    EXPECT_FALSE(field<QCheckBox>(*again, "[NUMBER_OPT5]")->isEnabled());
}

TEST_F(SettingsWindowTest, TextsChangeThroughThePrompt) {
    auto window = open();
    auto* title = field<QLabel>(*window, "[TITLE1]");
    EXPECT_EQ(title->text(), "受渡場所");
    user.queuePrompt("工事場所");
    // nullopt stands for a cancelled prompt, which is why the second click leaves the title as the
    // first prompt set it.
    user.queuePrompt(std::nullopt);
    QTest::mouseClick(title, Qt::LeftButton);
    QTest::mouseClick(title, Qt::LeftButton);  // cancelled: unchanged
    EXPECT_EQ(settings.value("[TITLE1]"), "工事場所");
    EXPECT_EQ(title->text(), "工事場所");
    ASSERT_EQ(user.promptsShown().size(), 2u);
    EXPECT_EQ(user.promptsShown()[0].windowTitle, "QUORVEL");
    EXPECT_EQ(user.promptsShown()[0].caption, "環境設定");
    EXPECT_EQ(user.promptsShown()[0].initialText, "受渡場所");
    EXPECT_FALSE(user.promptsShown()[0].masked);
    // The second prompt starts from the text the first prompt stored, not from the original
    // caption.
    EXPECT_EQ(user.promptsShown()[1].initialText, "工事場所");

    // The password: asked masked and empty, shown as marks, kept as its hash.
    auto* password = field<QLabel>(*window, "[EDIT_OPT5]");
    EXPECT_EQ(password->text(), "");
    // A password is asked twice, and both answers must match before it is stored.
    user.queuePrompt("kanri-1");
    user.queuePrompt("kanri-1");  // typed again to confirm
    QTest::mouseClick(password, Qt::LeftButton);
    ASSERT_EQ(user.promptsShown().size(), 4u);
    EXPECT_TRUE(user.promptsShown()[2].masked);
    EXPECT_EQ(user.promptsShown()[2].initialText, "");
    EXPECT_TRUE(user.promptsShown().back().masked);
    EXPECT_EQ(user.promptsShown().back().initialText, "");
    EXPECT_FALSE(password->text().isEmpty());
    // The label shows marks, never the typed text; the setting holds a hash that PasswordMatches
    // checks against the plain text.
    EXPECT_FALSE(password->text().contains("kanri"));
    EXPECT_TRUE(PasswordMatches(settings.value("[EDIT_OPT5]"), "kanri-1"));
}

TEST_F(SettingsWindowTest, FolderAndStyleChoosers) {
    auto window = open();
    // No network folder yet: the database folder in use is shown.
    auto* network = field<QLineEdit>(*window, "[Network_Dir]");
    EXPECT_EQ(network->text(), "/var/quorvel/database");

    user.queueFile("/srv/share/quorvel/");
    QTest::mouseClick(buttonWithText(window.get(), "参照"), Qt::LeftButton);
    ASSERT_EQ(user.filesShown().size(), 1u);
    EXPECT_EQ(user.filesShown()[0].mode, FileRequest::Mode::Folder);
    // The folder chooser opens at the folder currently shown, here the database folder in use.
    EXPECT_EQ(user.filesShown()[0].folder, "/var/quorvel/database");
    // The chooser's trailing slash is dropped before the folder is stored and shown.
    EXPECT_EQ(settings.value("[Network_Dir]"), "/srv/share/quorvel");
    EXPECT_EQ(network->text(), "/srv/share/quorvel");

    user.queueFile("/opt/quorvel/style/A4横.sle");
    QTest::mouseClick(buttonWithText(window.get(), "指　定"), Qt::LeftButton);
    ASSERT_EQ(user.filesShown().size(), 2u);
    EXPECT_EQ(user.filesShown()[1].filter, "印刷スタイル|*.sle");
    // The style chooser opens in the style folder under the program folder and filters to .sle
    // files.
    EXPECT_EQ(user.filesShown()[1].folder, "/opt/quorvel/style");
    EXPECT_EQ(settings.value("[Print_Dir]"), "/opt/quorvel/style/A4横.sle");

    // A ";" would shift the fields of the print launch: refused, the style chosen before stays.
    user.queueFile("/opt/quorvel/style;/tmp/A4.sle");
    QTest::mouseClick(buttonWithText(window.get(), "指　定"), Qt::LeftButton);
    EXPECT_EQ(user.lastMessage(), "デフォルトの印刷用紙スタイルには「;」を入力できません。");
    EXPECT_EQ(settings.value("[Print_Dir]"), "/opt/quorvel/style/A4横.sle");
    // The refused choice changes neither the stored value nor the shown text.
    EXPECT_EQ(field<QLineEdit>(*window, "[Print_Dir]")->text(), "/opt/quorvel/style/A4横.sle");
}

TEST_F(SettingsWindowTest, PipingTabOnlyWithThePipingEdition) {
    EXPECT_FALSE(tabTitles(*open(false)).contains("配管工事版"));
    auto piping = open(true);
    EXPECT_TRUE(tabTitles(*piping).contains("配管工事版"));
    EXPECT_EQ(field<QLabel>(*piping, "[EXGROUP1]")->text(), "配管材");
    // The window title is checked on the piping window only.
    EXPECT_EQ(piping->windowTitle(), "Quorvel-環境設定-");
}

TEST_F(SettingsWindowTest, RegisterRefusesAFieldItCannotStore) {
    auto window = open();
    auto* width = field<QLineEdit>(*window, "keta");
    // A non-digit entry in the width field must block registering, leave the window open and name
    // the field. The value 6 then registers once, is stored as text and closes the window.
    width->setText("七");
    QTest::mouseClick(buttonWithText(window.get(), "登　録"), Qt::LeftButton);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(user.lastMessage(), "桁には0以上の整数を入力してください。");
    width->setText("6");
    QTest::mouseClick(buttonWithText(window.get(), "登　録"), Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(settings.value("keta"), "6");
    EXPECT_EQ(user.lastMessage(),
              "環境設定を登録しました。\r設定を反映するにはソフトウェアを再起動してください。");
    EXPECT_FALSE(window->isVisible());
}

// The checks of `quorvel-cli settings set`, made by the same functions: a value the stores cannot
// keep, or a number series that could issue no number, keeps the window open and registers
// nothing, naming the field.
TEST_F(SettingsWindowTest, RegisterRefusesWhatTheStoresCannotKeep) {
    // Each case gives a field key, the text to enter and the start of the refusal message, which
    // can go on to name the field.
    struct Case {
        const char* key;
        const char* text;
        const char* told;  // how the message starts
    };
    for (const Case& c : {
             Case{"[Tax_Value]", "-5", "消費税率には0から100までの数値を入力してください。"},
             Case{"[Tax_Value]", "100.5", "消費税率には0から100までの数値を入力してください。"},
             Case{"keta", "2000000000", "桁には0から12までの整数を入力してください。"},
             Case{"header", "ＡＢＣＤＥＦ", "記号では見積番号を発行できません。"},
             Case{"[TITLE1]", "現場\U0001F3D7",
                  "表紙名称設定１には保存できない文字が含まれています。"},
             Case{"[GENGAKU]", "△;x", "減額表示には「;」を入力できません。"},
         }) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        // Each case starts from a copy of the settings and its own window, and restores the copy
        // at the end, so one case's edit cannot affect the next.
        CurrentSettings kept = settings;
        auto window = open();
        // Cases are routed by widget type: a combo box gets its current text, a line edit gets its
        // text, and anything else is a label edited through a prompt.
        if (auto* sign = window->findChild<QComboBox*>(QString::fromUtf8(c.key))) {
            sign->setCurrentText(QString::fromUtf8(c.text));
        } else if (auto* edit = window->findChild<QLineEdit*>(QString::fromUtf8(c.key))) {
            edit->setText(QString::fromUtf8(c.text));
        } else {
            // A field edited through its prompt refuses there; the value stays.
            user.queuePrompt(c.text);
            QTest::mouseClick(field<QLabel>(*window, c.key), Qt::LeftButton);
            EXPECT_TRUE(user.lastMessage().starts_with(c.told)) << user.lastMessage();
            EXPECT_EQ(settings.value(c.key), kept.value(c.key));
            continue;
        }
        QTest::mouseClick(buttonWithText(window.get(), "登　録"), Qt::LeftButton);
        EXPECT_EQ(saves, 0);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(user.lastMessage().starts_with(c.told)) << user.lastMessage();
        settings = kept;
    }
}

// キャンセル, Esc and the close box ask before throwing away what was changed; いいえ keeps the
// window and what was typed.
TEST_F(SettingsWindowTest, ClosingWithoutRegisteringAsksBeforeThrowingChangesAway) {
    // The three ways of closing are each run through the same checks: silent when unchanged,
    // asking when changed, and discarding on はい.
    const std::pair<const char*, std::function<void(SettingsWindow&)>> ways[] = {
        {"キャンセル", [](SettingsWindow& w) { buttonWithText(&w, "キャンセル")->click(); }},
        {"Esc", [](SettingsWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](SettingsWindow& w) { w.close(); }},
    };
    for (const auto& [name, closeWindow] : ways) {
        SCOPED_TRACE(name);
        // Settings and, at the end of each pass, the scripted user are reset, so each way starts
        // with no changes and no recorded messages.
        settings = CurrentSettings();
        auto window = open();
        // Nothing changed: it closes without a word.
        closeWindow(*window);
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(user.shown().empty());

        window = open();
        user.queuePrompt("工事場所");
        QTest::mouseClick(field<QLabel>(*window, "[TITLE1]"), Qt::LeftButton);
        // いいえ keeps the window open and keeps the title the prompt set.
        user.queueAnswer(Answer::No);
        closeWindow(*window);
        ASSERT_EQ(user.shown().size(), 1u);
        EXPECT_EQ(user.shown()[0].request.message, "変更を破棄しますか？");
        // The question offers yes and no with the safe default, and it is the only message shown
        // so far.
        EXPECT_EQ(user.shown()[0].request.buttons, Buttons::YesNo | Buttons::SafeDefault);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(settings.value("[TITLE1]"), "工事場所");

        // A number typed and not yet taken counts too.
        field<QLineEdit>(*window, "keta")->setText("5");
        user.queueAnswer(Answer::Yes);
        closeWindow(*window);
        // A second question was asked. はい then closes the window as rejected, and the save
        // callback is never called.
        EXPECT_EQ(user.shown().size(), 2u);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Rejected);
        EXPECT_EQ(saves, 0);
        user = ScriptedUser();
    }
}

// By keyboard alone with the real dialogs: Tab reaches a prompt field, Enter opens its prompt,
// Esc closes only the prompt, Space opens it again, and Esc in the window asks about the
// change, いいえ (the default, Enter) keeping the window.
TEST(SettingsWindowKeys, PromptFieldsWorkByKeyboardAlone) {
    CurrentSettings settings;
    // The real Qt interaction is used here, so prompts and questions are actual dialogs that
    // WhenDialogShows drives.
    QtUserInteraction user;
    SettingsWindow window(settings, user, {"/opt/quorvel", "/var/quorvel/database", false},
                          [] { return true; });
    // Every prompt label must take Tab focus; otherwise a keyboard user could not reach it.
    for (auto* label : window.findChildren<SettingLabel*>())
        EXPECT_TRUE(label->focusPolicy() & Qt::TabFocus) << label->objectName().toStdString();
    window.tabs()->setCurrentIndex(1);  // 表紙関係
    window.show();
    window.activateWindow();
    // Waiting for activation comes before the focus checks, because QApplication::focusWidget
    // follows setFocus only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* first = window.findChild<QLabel*>("[TITLE1]");
    auto* second = window.findChild<QLabel*>("[TITLE2]");
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), second);

    // The prompt opens with the current value, 物件名称, the [TITLE2] value here. Ctrl+A selects it so
    // that typing replaces it, and Return accepts.
    WhenDialogShows<QInputDialog>([](QInputDialog* prompt) {
        EXPECT_EQ(prompt->textValue(), "物件名称");
        QWidget* box = prompt->findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "Genba");
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(settings.value("[TITLE2]"), "Genba");
    EXPECT_EQ(second->text(), "Genba");

    // Text typed and then cancelled with Escape must leave the stored value as the previous prompt
    // set it, and the settings window open.
    WhenDialogShows<QInputDialog>([](QInputDialog* prompt) {
        QTest::keyClicks(prompt->findChild<QLineEdit*>(), "xyz");
        QTest::keyClick(prompt, Qt::Key_Escape);
    });
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(settings.value("[TITLE2]"), "Genba");

    QString question;
    WhenDialogShows<QMessageBox>([&](QMessageBox* box) {
        // The question may be in either the text or the informative text, so both are joined
        // before searching.
        question = box->informativeText() + box->text();
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        // Return on the default button answers いいえ, so the window must stay open.
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_TRUE(question.contains("変更を破棄しますか？")) << question.toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(settings.value("[TITLE2]"), "Genba");
    window.hide();
}

// From the menu's command to the stores: the settings as stored, changed, registered.
TEST(SettingsWindowRun, RegisterWritesTheStores) {
    testing::TempFolder root;
    ScriptedUser user;
    fs::create_directories(root / "work" / "conf");
    // The conf holds [TITLE2] and [Title_bar] but no [TITLE1], so the session starts with the
    // default caption 受渡場所 for it.
    WriteTextLines(root / "work" / "conf" / "Quorvel.conf", {"[Title_bar]=1", "[TITLE2]=工事"});
    fs::create_directories(root / "program");
    Databases databases(DatabasePaths::In(root / "db"), user, "Quorvel");
    SessionHooks hooks;
    hooks.prepareDatabases = [&] { databases.Prepare(root / "program", {}); };
    const Folders folders{root / "work", root / "db", root / "program"};
    hooks.loadSettings = StoredSettingsReader(folders, user);
    Session session(folders, user, hooks);
    session.PrepareMainWindow("");
    session.FirstShow();
    EXPECT_EQ(session.settings().value("[TITLE1]"), "受渡場所");

    user.queuePrompt("施工場所");
    WhenDialogShows<SettingsWindow>([](SettingsWindow* w) {
        QTest::mouseClick(w->findChild<QLabel*>("[TITLE1]"), Qt::LeftButton);
        QTest::mouseClick(buttonWithText(w, "登　録"), Qt::LeftButton);
        if (w->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            w->reject();
        }
    });
    // Registering makes RunSettingsWindow return true, and the session then reads the new value.
    EXPECT_TRUE(RunSettingsWindow(session, databases, nullptr));
    // The run reads what was registered from now on.
    EXPECT_EQ(session.settings().value("[TITLE1]"), "施工場所");
    EXPECT_EQ(session.settings().value("[TITLE2]"), "工事");
    const fs::path& work = session.folders().work;
    // Both titles are written to the conf file: the changed one and the one that came from the
    // file.
    EXPECT_EQ(ReadConfValue(work, "[TITLE1]").value(), "施工場所");
    EXPECT_EQ(ReadConfValue(work, "[TITLE2]").value(), "工事");
    // The [Title_bar] line the file already held is kept, now as its last line.
    EXPECT_EQ(ReadTextLines(work / "conf" / "Quorvel.conf")->back(), "[Title_bar]=1");
    EXPECT_EQ(LoadSettingsRow(databases)->header, "KT");  // the seeded row, as it was
    // No network folder was set, and after registering the database folder in use is stored as the
    // network folder.
    EXPECT_EQ(ReadNetworkFolder(work), PathText(session.folders().database));
    EXPECT_TRUE(fs::exists(work / "conf" / "USER_DATA.conf"));
}

// The menu command: the alternating row colours change at once.
TEST(SettingsWindowRun, MenuCommandAppliesRowColoursAtOnce) {
    testing::TempFolder root;
    ScriptedUser user;
    fs::create_directories(root / "program");
    Databases databases(DatabasePaths::In(root / "db"), user, "Quorvel");
    EstimateWindow window;
    SessionHooks hooks;
    hooks.prepareDatabases = [&] { databases.Prepare(root / "program", {}); };
    // The changed hook forwards the session's change to the open window; that is how a registered
    // setting reaches the grid without a restart.
    hooks.changed = [&] { window.sessionChanged(); };
    const Folders folders{root / "work", root / "db", root / "program"};
    hooks.loadSettings = StoredSettingsReader(folders, user);
    Session session(folders, user, hooks);
    session.PrepareMainWindow("");
    window.attachSession(session);
    session.FirstShow();
    window.show();
    // The grid starts with its lines shown, so the final check proves the change came from
    // registering.
    ASSERT_TRUE(window.grid()->showGrid());

    WhenDialogShows<SettingsWindow>([](SettingsWindow* w) {
        for (QRadioButton* radio :
             w->findChild<QGroupBox*>("[EDIT_OPT10]")->findChildren<QRadioButton*>()) {
            // The radio button is found by its caption inside the group named [EDIT_OPT10].
            if (radio->text() == "行を交互に色を反転する") radio->click();
        }
        QTest::mouseClick(buttonWithText(w, "登　録"), Qt::LeftButton);
        if (w->isVisible()) w->reject();
    });
    // The settings window opens through the main window's menu action named ActionConfig, as a
    // user would open it.
    window.findChild<QAction*>("ActionConfig")->trigger();
    EXPECT_EQ(ReadConfValue(session.folders().work, "[EDIT_OPT10]").value(), "1");
    // Registering stores 1 under [EDIT_OPT10], and the grid stops showing its lines at once.
    EXPECT_FALSE(window.grid()->showGrid());
}

// A key the settings file lacks reads as the default of the key table wherever it is shown:
// the line entry's amount texts and the settings window's fields agree.
TEST(SettingsWindowRun, AKeyTheFileLacksShowsItsTableDefaultEverywhere) {
    testing::TempFolder root;
    ScriptedUser user;
    fs::create_directories(root / "work" / "conf");
    // The conf sets only the first and second amount names, so the third and fourth must come from
    // the key table's defaults.
    WriteTextLines(root / "work" / "conf" / "Quorvel.conf",
                   {"[TITLE1]=受渡場所", "[KINGAKU_NAME2]=支給材"});
    fs::create_directories(root / "program");
    Databases databases(DatabasePaths::In(root / "db"), user, "Quorvel");
    SessionHooks hooks;
    hooks.prepareDatabases = [&] { databases.Prepare(root / "program", {}); };
    auto session = testing::StartSession(root.path(), user, hooks);
    // The second entry is the value from the conf; the other three are the defaults.
    const std::vector<std::string> expected{"御支給品", "支給材", "撤去品流用", "別途見積"};

    LineEntryLogic entry(*session);
    entry.Create();
    entry.Show(1);
    ASSERT_GE(entry.amountTexts().size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(entry.amountTexts().begin(), entry.amountTexts().begin() + 4),
        expected);
    std::vector<std::string> shown;
    WhenDialogShows<SettingsWindow>([&](SettingsWindow* w) {
        for (int i = 1; i <= 4; ++i) {
            const QString key = QStringLiteral("[KINGAKU_NAME%1]").arg(i);
            auto* label = w->findChild<QLabel*>(key);
            // "(none)" stands in for a missing label, so the mismatch shows in the failure output
            // instead of as a null dereference.
            shown.push_back(label ? label->text().toStdString() : "(none)");
        }
        w->reject();
    });
    // The window is rejected after reading, so RunSettingsWindow returns false.
    EXPECT_FALSE(RunSettingsWindow(*session, databases, nullptr));
    EXPECT_EQ(shown, expected);
}

// The start-up password through the real prompt: masked, and the program ends on a wrong answer.
TEST(StartupPassword, AskedMaskedAtStart) {
    testing::TempFolder work;
    fs::create_directories(work / "conf");
    // The password check is on, and the stored value is a hash of the expected answer.
    WriteConfFile(work / "conf" / "Quorvel.conf",
                  {{"[EDIT_OPT4]", "TRUE"}, {"[EDIT_OPT5]", HashPassword("sekou")}});
    QtUserInteraction user;
    for (const auto& [answer, accepted] :
         {std::pair<QString, bool>{"sekou", true}, std::pair<QString, bool>{"seko", false}}) {
        QString told;
        WhenDialogShows<QInputDialog>([answer, accepted, &told](QInputDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "見積・見積ソフト「Quorvel」");
            EXPECT_EQ(dialog->labelText(), "ユ－ザ－パスワ－ド入力");
            EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
            EXPECT_EQ(dialog->textValue(), "");
            // A wrong answer is told before the program ends.
            if (!accepted) {
                // This handler is registered while the prompt is still open, so it catches the
                // message box shown after the wrong answer and closes it with OK.
                WhenDialogShows<QMessageBox>([&told](QMessageBox* box) {
                    told = box->text() + box->informativeText();
                    box->button(QMessageBox::Ok)->click();
                });
            }
            // Setting the value and accepting stands in for typing the answer and pressing Enter.
            dialog->setTextValue(answer);
            dialog->accept();
        });
        EXPECT_EQ(StartupPasswordAccepted(work.path(), user), accepted) << answer.toStdString();
        // The wrong-password message is read only on the wrong answer, so told stays empty for the
        // right one.
        EXPECT_EQ(told.contains("パスワードが違います。"), !accepted) << told.toStdString();
    }
}

// The estimate program on its own work folder, with nobody to answer (messages go to standard
// error), ending once its window shows.
void StartProgramAlone(QProcess& program, const testing::TempFolder& work,
                       const testing::TempFolder& runtime) {
    // The program runs offscreen with dialogs off. Its work folder, runtime folder and data folder
    // all lie inside the test's temporary folders, and it gets a channel name made unique by this
    // test process's id. --quit-after-show ends the run once the window appears.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUORVEL_NO_DIALOGS", "1");
    env.insert("QUORVEL_WORKFOLDER", QString::fromStdString(PathText(work.path())));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(PathText(runtime.path())));
    env.insert("XDG_DATA_HOME", QString::fromStdString(PathText(work / "data")));
    env.insert("QUORVEL_CHANNEL",
               QStringLiteral("quorvel-start-test-%1").arg(QCoreApplication::applicationPid()));
    program.setProcessEnvironment(env);
    // QUORVEL_EX_R7_PATH names the program that is started.
    program.start(QStringLiteral(QUORVEL_EX_R7_PATH), {"--quit-after-show"});
}

// The program itself: with the password on and nobody to answer, it ends before its window
// opens; with the password off it starts.
TEST(StartupPassword, ProgramEndsWhenNobodyAnswers) {
    // Password on: the program must exit with 1 and print the prompt text to standard error.
    // Password off: it must exit with 0 and print no prompt.
    for (const bool passwordOn : {true, false}) {
        testing::TempFolder work, runtime;
        fs::create_directories(work / "conf");
        WriteConfFile(work / "conf" / "Quorvel.conf",
                      {{"[EDIT_OPT4]", passwordOn ? "TRUE" : "FALSE"},
                       {"[EDIT_OPT5]", HashPassword("sekou")}});
        QProcess program;
        StartProgramAlone(program, work, runtime);
        // The 30-second limit keeps a program that waits for an answer from hanging the test.
        ASSERT_TRUE(program.waitForFinished(30000));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), passwordOn ? 1 : 0) << err.toStdString();
        EXPECT_EQ(err.contains("ユ－ザ－パスワ－ド入力"), passwordOn) << err.toStdString();
    }
}

// A Quorvel.conf with bytes that are not CP932: the program starts with the defaults and tells
// the file and the line (here, with nobody to answer, on standard error); the file stays.
TEST(StartupSettings, UnreadableFileIsToldAndTheProgramStartsWithTheDefaults) {
    testing::TempFolder work, runtime;
    fs::create_directories(work / "conf");
    const std::string broken = "[EDIT_OPT4]=TRUE\r\n[TITLE1]=\x82\x20\r\n";
    WriteFileAtomically(work / "conf" / "Quorvel.conf", broken);
    QProcess program;
    StartProgramAlone(program, work, runtime);
    ASSERT_TRUE(program.waitForFinished(30000));
    const std::string err = QString::fromUtf8(program.readAllStandardError()).toStdString();
    EXPECT_EQ(program.exitCode(), 0) << err;
    EXPECT_NE(err.find(PathText(work / "conf" / "Quorvel.conf") + " 2行目"), std::string::npos)
        << err;
    EXPECT_NE(err.find("既定の設定で起動します"), std::string::npos) << err;
    // The file is compared byte for byte, so the program must start without rewriting it.
    EXPECT_EQ(ReadFileBytes(work / "conf" / "Quorvel.conf").value(), broken);
}

TEST(StatusBarRule, HiddenBySettingOrNarrowScreen) {
    QMainWindow window;
    // Calling statusBar() creates the bar, so its visibility can be checked after each rule
    // application.
    window.statusBar();
    window.show();
    // The expected visibility depends on the test screen: the bar shows only when the setting is
    // on and the screen is at least 800 pixels wide.
    const bool wide = window.screen()->geometry().width() >= 800;
    CurrentSettings settings;
    ApplyStatusBarRule(window, settings);
    EXPECT_EQ(window.statusBar()->isVisible(), wide);
    settings.setOn("[status_bar]", false);
    ApplyStatusBarRule(window, settings);
    // With the setting off, the bar is hidden whatever the screen width.
    EXPECT_FALSE(window.statusBar()->isVisible());
}

}  // namespace
}  // namespace quorvel

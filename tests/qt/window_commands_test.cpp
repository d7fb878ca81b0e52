/*
 * Records every command the main window offers on four views as text lines: the cover page, the
 * breakdown and detail sheets of the second page, and the list. It then compares them, byte for
 * byte, with a recorded fixture file. record() sets the page tag and walks the menu bar
 * recursively, then the tool bar, then a context menu found by object name. Each of these walks
 * appends to the one shared list of lines. When the lines differ, they are written to the temp
 * folder and copied beside the test home for a line-by-line comparison.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <fstream>
#include <sstream>

#include "core/session.h"
#include "database/databases.h"
#include "estimate/estimate_window.h"
#include "settle.h"
#include "shown_session.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// What the user finds on each page and sheet of the main window: every entry of the menus, the
// tool bar and the context menu shown there, with its caption, keys and state, one line each
// ("page|where|caption|keys|state"). The window's commands must stay the same wherever they
// are built.
class WindowCommandsTest : public ::testing::Test {
  protected:
    WindowCommandsTest() {
        SessionHooks hooks;
        // The hook builds the databases member from the session's folders, title and editions when
        // the session asks for it.
        hooks.prepareDatabases = [this] {
            databases = std::make_unique<Databases>(DatabasePaths::In(session->folders().database),
                                                    user, session->title());
            databases->Prepare(session->folders().program, session->editions());
        };
        // Yes answers any question raised during the start that has no queued answer.
        user.setDefaultAnswer(Answer::Yes);
        testing::StartShownSession(session, window, root.path(), user, hooks);
        Settle();
    }

    // Gives "on" or "off", with "+checked" or "+unchecked" added only for a checkable action, e.g.
    // "on+unchecked".
    static QString State(const QAction* action) {
        QString state = action->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
        if (action->isCheckable())
            state +=
                action->isChecked() ? QStringLiteral("+checked") : QStringLiteral("+unchecked");
        return state;
    }

    void entry(const QString& where, const QString& caption, const QAction* action) {
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText).replace(u'|', QStringLiteral("Bar"));
        lines << QStringList{page, where, caption, keys.join(u','), State(action)}.join(u'|');
    }

    // Captions are written as paths joined by '/', e.g. "Menu/Submenu/Entry", and a separator is
    // written as its menu's path plus "/-", or as "-" at the top.
    void menu(const QString& where, const QString& path, const QMenu* menu) {
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                const QString separator =
                    path.isEmpty() ? QStringLiteral("-") : path + QStringLiteral("/-");
                lines << QStringList{page, where, separator}.join(u'|');
                continue;
            }
            const QString caption = path.isEmpty() ? action->text() : path + u'/' + action->text();
            entry(where, caption, action);
            // Descends into each submenu with the path so far as its prefix.
            if (action->menu()) this->menu(where, caption, action->menu());
        }
    }

    // The menu bar, the tool bar and the context menu given by its object name.
    void record(const QString& name, const char* contextMenu) {
        page = name;
        Settle();
        // Each top-level entry is recorded itself first, then everything in its menu.
        for (const QAction* top : window.menuBar()->actions()) {
            entry(QStringLiteral("menu"), top->text(), top);
            menu(QStringLiteral("menu"), top->text(), top->menu());
        }
        for (const QAction* action :
             window.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->actions()) {
            if (action->isSeparator())
                lines << QStringList{page, QStringLiteral("tool"), QStringLiteral("-")}.join(u'|');
            else
                entry(QStringLiteral("tool"), action->iconText(), action);
        }
        if (contextMenu) {
            const auto* shown = window.findChild<QMenu*>(QString::fromLatin1(contextMenu));
            // On failure the ASSERT returns from record only; the test goes on and fails again at
            // the comparison.
            ASSERT_NE(shown, nullptr) << contextMenu;
            menu(QStringLiteral("context"), QString(), shown);
        }
    }

    testing::TempFolder root;
    ScriptedUser user;
    EstimateWindow window;
    std::unique_ptr<Session> session;
    std::unique_ptr<Databases> databases;
    QString page;
    QStringList lines;
};

TEST_F(WindowCommandsTest, EveryPageOffersItsRecordedCommands) {
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("Pages"));
    ASSERT_NE(pages, nullptr);
    // The window starts on the cover page, which has no context menu to record.
    ASSERT_EQ(pages->currentIndex(), 0);
    record(QStringLiteral("cover"), nullptr);

    pages->setCurrentIndex(1);
    session->ShowSheet(0);
    record(QStringLiteral("breakdown"), "Popup_item_Menu");

    session->ShowSheet(1);
    // The second sheet puts the session in line mode, the state whose commands the detail view
    // records.
    ASSERT_TRUE(session->lineMode());
    record(QStringLiteral("detail"), "PopupMenu1");

    window.openList();
    ASSERT_TRUE(window.listShown());
    record(QStringLiteral("list"), "StatusMenu");

    const fs::path golden = fs::path(QUORVEL_FIXTURES) / "window_commands.txt";
    // Binary mode keeps the recorded line ends as they are; a missing file gives an empty text and
    // so a mismatch.
    std::ifstream in(golden, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    // The recorded file ends with a newline after its last line.
    const std::string shown = lines.join(u'\n').toStdString() + '\n';
    if (shown != expected.str()) {
        // What the window offers now, to compare with the recorded list line by line.
        const fs::path actual = root / "window_commands.txt";
        std::ofstream(actual, std::ios::binary) << shown;
        const fs::path kept = fs::path(QUORVEL_TEST_HOME) / "window_commands.actual.txt";
        std::error_code ignored;
        // A failed copy is ignored; the failure below is still reported, naming the path the copy
        // was meant for.
        fs::copy_file(actual, kept, fs::copy_options::overwrite_existing, ignored);
        ADD_FAILURE() << "the window's commands differ from " << golden << "; shown: " << kept;
    }
}

}  // namespace
}  // namespace quorvel

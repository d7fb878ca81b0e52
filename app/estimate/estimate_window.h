#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/session.h"
#include "editing/actions.h"
#include "editing/grid_cells.h"
#include "estimate/frame/command_table.h"

class QAction;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTableView;

namespace quorvel {

class CalcPriceWindow;
class CoverPage;
class Databases;
class DataSelectWindow;
class EstimateListPage;
class LineEntryDialog;
class PartsPanel;
class Session;
class SheetPage;
class SideDock;
class SidePanel;
class UnitPricePickerWindow;
class WindowPage;

// Main window of the estimating program: a frame around its pages (the cover, the sheets, the
// list), the side dock and the commands of the command table.
class EstimateWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit EstimateWindow(QWidget* parent = nullptr);
    ~EstimateWindow() override;

    // Shows the document in the main grid: its section list, or the lines of the open section.
    // Column widths are kept in the work folder, one file per view.
    void showDocument(const EstimateDocument& document, const std::filesystem::path& workFolder);
    // Reads the grid again after a change; lineMode picks the sheet shown.
    void refreshGrid(bool lineMode);

    // Status bar panels 2 to 6 (panel 1 is the bar's own message area).
    void setStatusPanels(const std::vector<std::string>& texts);

    // Binds the window to the running session: pages, side dock, dialogs and commands. The
    // session's change notice must call sessionChanged().
    // The pages and dialogs reach the databases through the run's one owner; without one the
    // window makes its own.
    void attachSession(Session& session, Databases& databases);
    void attachSession(Session& session);
    // The session's change notice: everything the window shows is read again from the session
    // on the next turn of the event loop, once for all the notices that came before it.
    void sessionChanged();
    // Reads everything the window shows from the session now.
    void refreshNow();

    // Runs a command of the window by its id (what menus, buttons and keys do), where the page
    // shown lets it work.
    void runAction(const QString& name);
    // The window's command with this id, or nullptr.
    QAction* action(const QString& name) const { return commands_.action(name); }
    // What the window's commands do, by id.
    const CommandDispatcher& dispatcher() const { return dispatcher_; }
    LineEntryDialog* lineEntryDialog() const;
    SidePanel* sidePanel() const;
    PartsPanel* partsPanel() const;
    EstimateListPage* listPage() const { return list_; }
    // 見積一覧表: shows the list in place of the estimate (after asking when the estimate has
    // unsaved changes); closing it brings back the estimate, its menus and side panel tabs.
    void openList();
    void closeList();
    bool listShown() const;
    // The unit-price picker of the group (1 登録単価, 10 仕様単価).
    UnitPricePickerWindow* picker(int group) const;
    // Opens the group's picker; the 仕様単価 picker refuses on the breakdown sheet.
    void openPicker(int group, const QString& text = {}, const QString& specText = {});
    CalcPriceWindow* calcPriceWindow() const;
    DataSelectWindow* dataSelectWindow() const;
    QTableView* grid() const;
    // Commits what is typed into a focused cover field and not yet confirmed.
    void commitPendingInput();
    // A page the session opens by itself (its Page): shown in place of the estimate while the
    // session is on that page, and left when the session leaves it.
    void addSessionPage(WindowPage& page, Page sessionPage);
    const CommandTable& commands() const { return commands_; }
    // The run's settings were read again (the estimate database's at the first show, the
    // settings window's 登　録): the pages follow at once.
    void settingsRegistered();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    WindowPage* currentPage() const;
    // The state the commands are enabled for: none while the sheet is locked.
    PageState enabledState(WindowPage* page) const;
    // Brings the page's menus, side tabs and command states up after a change of page.
    void pageChanged();
    void showPage(int tab);
    void updateCaption();
    void registerCommands();
    // Brings up the session page the session is on, or leaves one it has left.
    void followSessionPage();
    std::vector<QLabel*> statusPanels_;
    Session* session_ = nullptr;
    std::unique_ptr<Databases> ownDatabases_;
    Databases* databases_ = nullptr;
    SheetPage* sheet_ = nullptr;
    CoverPage* cover_ = nullptr;
    EstimateListPage* list_ = nullptr;
    QTabWidget* pages_ = nullptr;     // the cover and the sheets
    QStackedWidget* main_ = nullptr;  // the estimate's pages or the list
    SideDock* dock_ = nullptr;
    std::vector<std::pair<WindowPage*, Page>> sessionPages_;
    CommandTable commands_;
    CommandDispatcher dispatcher_;
    QTimer refreshTimer_;
    QElapsedTimer lastRefresh_;
    // The least time between two refreshes while notices keep coming, in milliseconds.
    static constexpr qint64 kRefreshGap = 40;
};

}  // namespace quorvel

#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "editing/grid_cells.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QTableView;

class QPushButton;

namespace quorvel {

class CalcPriceWindow;
class Databases;
class CoverPage;
class DataSelectWindow;
class EstimateListPage;
class GridDelegate;
class GridModel;
class LineEntryDialog;
class PartsPanel;
class SheetTabs;
class SidePanel;
class UnitPricePickerWindow;
class Session;

// Main window of the estimating program.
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

    // Binds the window to the running session: menus, tool buttons, shortcuts, the section tabs,
    // the cover page and the dialogs. The session's change notice must call sessionChanged().
    // The pages and dialogs reach the databases through the run's one owner; without one the
    // window makes its own.
    void attachSession(Session& session, Databases& databases);
    void attachSession(Session& session);
    // The session's change notice: everything the window shows is read again from the session
    // on the next turn of the event loop, once for all the notices that came before it.
    void sessionChanged();
    // Reads everything the window shows from the session now.
    void refreshNow();

    // Runs a command of the main window by its action name (what menus, buttons and keys do).
    void runAction(const QString& name);
    // The window's command with this action name, or nullptr.
    QAction* action(const QString& name) const { return actions_.value(name); }
    LineEntryDialog* lineEntryDialog() const { return lineEntry_; }
    SidePanel* sidePanel() const { return sidePanel_; }
    EstimateListPage* listPage() const { return list_; }
    // 見積一覧表: shows the list in place of the estimate (after asking when the estimate has
    // unsaved changes); closing it brings back the estimate, its menus and side panel tabs.
    void openList();
    void closeList();
    bool listShown() const;
    PartsPanel* partsPanel() const { return partsPanel_; }
    // The unit-price picker of the group (1 登録単価, 10 仕様単価).
    UnitPricePickerWindow* picker(int group) const;
    // Opens the group's picker with the search texts preset; on 選　択 the line entry dialog
    // takes the picked row. The 仕様単価 picker refuses on the breakdown sheet.
    void openPicker(int group, const QString& text = {}, const QString& specText = {});
    void applyUnitPriceCaptions();
    CalcPriceWindow* calcPriceWindow() const { return calcPrice_; }
    DataSelectWindow* dataSelectWindow() const { return dataSelect_; }
    QTableView* grid() const { return grid_; }
    // The row edit: the line entry dialog, or what the row's kind asks for.
    void editRow();
    // Commits what is typed into a focused cover field and not yet confirmed.
    void commitPendingInput();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    GridView currentView() const;
    GridOptions standardGridOptions() const;
    bool coverShown() const;
    void moveSheet(int step);
    void updateCaption();
    void applyColumnWidths();
    void storeColumnWidths();
    void setGridOptions(const GridOptions& options);

    void buildMenus();
    QAction* addCommand(const QString& name, const QString& label,
                        const QList<QKeySequence>& keys = {});
    void rebuildTabs();
    void tabChosen(int index);
    void selectSessionRows();
    void gridSelectionChanged();
    void updateModes();
    void showGridMenu(const QPoint& position);
    void showLineProperties();
    // The selection list's window for the commands that pick a section name or a note.
    std::function<void(int, const std::string&)> selectionList();
    void saveWidthsCommand();
    void resetWidthsCommand();

    std::filesystem::path workFolder_;
    ColumnWidths loadedWidths_;
    bool widthsApplied_ = false;  // nothing is stored before the grid had its real width
    std::vector<QLabel*> statusPanels_;
    QTableView* grid_ = nullptr;
    GridModel* model_ = nullptr;
    GridDelegate* delegate_ = nullptr;

    Session* session_ = nullptr;
    std::unique_ptr<Databases> ownDatabases_;
    Databases* databases_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QStackedWidget* main_ = nullptr;  // the estimate's pages or the list
    EstimateListPage* list_ = nullptr;
    QMenu* listMenu_ = nullptr;
    SheetTabs* tabs_ = nullptr;
    CoverPage* cover_ = nullptr;
    LineEntryDialog* lineEntry_ = nullptr;
    SidePanel* sidePanel_ = nullptr;
    PartsPanel* partsPanel_ = nullptr;
    std::vector<QPushButton*> calcButtons_;  // 単価計算, 歩掛計算, 付帯単価, 通常単価
    UnitPricePickerWindow* codePicker_ = nullptr;
    UnitPricePickerWindow* treePicker_ = nullptr;
    CalcPriceWindow* calcPrice_ = nullptr;
    DataSelectWindow* dataSelect_ = nullptr;
    QHash<QString, QAction*> actions_;
    QMenu* lineMenu_ = nullptr;     // the grid's context menu on a detail sheet
    QMenu* sectionMenu_ = nullptr;  // the grid's context menu on the section list
    QMenu* sectionListMenu_ = nullptr;
    QMenu* convertMenu_ = nullptr;
    bool syncing_ = false;  // the window is setting the grid from the session
    QTimer refreshTimer_;
    QElapsedTimer lastRefresh_;
    // The least time between two refreshes while notices keep coming, in milliseconds.
    static constexpr qint64 kRefreshGap = 40;
    QStringList tabTitles_;
    QList<int> tabSections_;  // the breakdown row of each tab; 0 for the section list
};

}  // namespace quorvel

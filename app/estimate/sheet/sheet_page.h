#pragma once

// The 見積明細 page: the section tabs over the grid (the breakdown sheet or a section's detail
// sheet), the totals below, and the dialogs a row of the grid opens.

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <functional>

#include "editing/grid_cells.h"
#include "estimate/frame/window_page.h"

class QLabel;
class QMenu;
class QTableView;

namespace quorvel {

class CalcPriceWindow;
class CommandDispatcher;
class Databases;
class CommandTable;
class DataSelectWindow;
class GridDelegate;
class GridModel;
class LineEntryDialog;
class Session;
class SheetTabs;

class SheetPage : public QWidget, public WindowPage {
    Q_OBJECT

  public:
    explicit SheetPage(QWidget* parent = nullptr);

    // Shows the document in the grid: its section list, or the lines of the open section.
    // Column widths are kept in the work folder, one file per view.
    void showDocument(const EstimateDocument& document, const std::filesystem::path& workFolder);
    // Reads the grid again; lineMode picks the sheet shown.
    void refreshGrid(bool lineMode);
    // Binds the page to the running session: tabs, grid, dialogs.
    void attach(Session& session, Databases& databases);
    // The window is going away: the grid's and the tabs' last signals reach no session.
    void detach() { session_ = nullptr; }
    // The page's commands and what they do.
    void registerCommands(CommandTable& table, CommandDispatcher& dispatcher);
    // The context menus the table built for the grid.
    void setContextMenus(QMenu* lineMenu, QMenu* sectionMenu);

    QWidget* pageWidget() override { return this; }
    void refreshPage() override;
    PageState pageState() const override;
    void pageShown() override;
    // The checks and captions of the view commands follow the grid's options.
    void showViewState(const CommandTable& table) const;

    // The tab beside the current one.
    void moveSheet(int step);
    // The row edit: the line entry dialog, or what the row's kind asks for.
    void editRow();
    // The registered settings changed: the rows' colours follow at once.
    void settingsRegistered();
    // Keeps the column widths and the dialogs' lists (the window closes).
    void storeOnClose();

    QTableView* grid() const { return grid_; }
    LineEntryDialog* lineEntryDialog() const { return lineEntry_; }
    CalcPriceWindow* calcPriceWindow() const { return calcPrice_; }
    DataSelectWindow* dataSelectWindow() const { return dataSelect_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    GridView currentView() const;
    GridOptions standardGridOptions() const;
    void applyColumnWidths();
    void storeColumnWidths();
    void fitNumberColumn();
    void setGridOptions(const GridOptions& options);
    void rebuildTabs();
    void tabChosen(int index);
    void selectSessionRows();
    void gridSelectionChanged();
    void showGridMenu(const QPoint& position);
    void showTotals();
    void saveWidths();
    void resetWidths();
    // The view commands: name and 仕様 split, amounts, prices, standard.
    void setView(const char* id);

    Session* session_ = nullptr;
    std::filesystem::path workFolder_;
    ColumnWidths loadedWidths_;
    bool widthsApplied_ = false;  // nothing is stored before the grid had its real width
    SheetTabs* tabs_ = nullptr;
    QTableView* grid_ = nullptr;
    GridModel* model_ = nullptr;
    GridDelegate* delegate_ = nullptr;
    QLabel* totals_ = nullptr;
    QMenu* lineMenu_ = nullptr;
    QMenu* sectionMenu_ = nullptr;
    LineEntryDialog* lineEntry_ = nullptr;
    CalcPriceWindow* calcPrice_ = nullptr;
    DataSelectWindow* dataSelect_ = nullptr;
    // The last redraw was of a series of lines still coming in.
    bool seriesShown_ = false;
    bool syncing_ = false;  // the page is setting the grid from the session
    QStringList tabTitles_;
    QList<int> tabSections_;  // the breakdown row of each tab; 0 for the section list
};

}  // namespace quorvel

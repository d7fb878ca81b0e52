#pragma once

// The main window's commands as rows: what each is called, its keys, where it stands (menus,
// tool bar, context menus) and on which pages it works. The rows build the actions, the menus,
// the tool bar and the context menus, and enable them for the page shown. What a command does
// is found by its id in the window's CommandDispatcher.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/folders.h"
#include "estimate/frame/window_page.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace quorvel {

// The places an entry can stand: the menu bar's menus in their order, the tool bar and the
// grid's two context menus.
enum class Place {
    FileMenu,
    EditMenu,
    TotalsMenu,
    PricesMenu,
    ConversionMenu,
    SectionListMenu,
    ViewMenu,
    ListMenu,
    ToolBar,
    LineMenu,     // the grid's context menu on a detail sheet
    SectionMenu,  // the grid's context menu on the breakdown sheet
};

// An entry's place; entries stand by group, then order, with a separator between two groups.
// An entry with a submenu title stands in the submenu of that title, which takes the place of
// the first of its entries.
struct Slot {
    Place place;
    int group;
    int order;
    const char* submenu = nullptr;  // UTF-8
};

enum CommandFlag : unsigned {
    // The keys work while the grid has the focus only, so Shift+letters still type capitals in
    // the cover page's boxes.
    GridKeys = 1,
    Checkable = 2,
    // Pastes may write thousands of lines: the grid is painted once, when they are in.
    Bulk = 4,
    // The command works only where the duct, or the piping, edition is present.
    DuctEdition = 8,
    PipingEdition = 16,
};

struct CommandRow {
    const char* id;
    const char* caption;  // UTF-8
    QList<QKeySequence> keys = {};
    std::vector<Slot> places = {};
    unsigned where = OnSheets;  // PageState flags where the command works
    unsigned flags = 0;
    const char* iconText = nullptr;  // the tool button's text, when not the caption
    int exclusive = 0;               // checkable rows of the same number exclude each other
};

// Whether the editions present let the row's command work.
bool EditionAllows(const CommandRow& row, Editions editions);

class CommandTable {
  public:
    void add(CommandRow row);
    const CommandRow* find(std::string_view id) const;

    // Makes the actions, the menu bar, the tool bar and the context menus of the window; each
    // action runs `run` with its id. Keys of GridKeys rows go to `grid`.
    void build(QMainWindow& window, QWidget& grid, const std::function<void(const char*)>& run);
    QAction* action(const QString& id) const { return actions_.value(id); }
    QMenu* menu(Place place) const;

    // Enables each entry and menu where its row says; rows of an edition only where it is
    // present.
    void enable(PageState state, Editions editions = {});

  private:
    std::vector<CommandRow> rows_;
    std::map<std::string, std::size_t, std::less<>> index_;
    QHash<QString, QAction*> actions_;
    std::map<Place, QMenu*> menus_;
    QToolBar* tools_ = nullptr;
};

}  // namespace quorvel

/*
 * Keeps the window's command rows in the order they are added and turns them into Qt actions,
 * menus and a tool bar. add and find work on the rows alone. build makes one action per row,
 * places it by each of the row's slots, and fills the action and menu lookups. Each action's
 * trigger calls the run callback with its row's id, so what a command does stays outside this
 * table. enable must follow build, since it dereferences the menus build makes.
 */
#include "estimate/frame/command_table.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

namespace quorvel {
namespace {

// One menu for build to make: an empty title makes a context menu owned by the window instead of
// an entry on the menu bar, and an empty object name leaves the menu unnamed.
struct MenuPlace {
    Place place;
    const char* title;  // empty for a context menu
    const char* objectName;
    unsigned where;  // the pages where its entries can be reached
};

// The menu bar in its order, then the context menus.
const MenuPlace kMenus[] = {
    {Place::FileMenu, "ファイル(&F)", "FileMenu", OnEstimate},
    {Place::EditMenu, "編  集(&E)", "", OnEstimate | OnTakeoff},
    {Place::TotalsMenu, "集計・経費(&K)", "", OnEstimate | OnTakeoff},
    {Place::PricesMenu, "単価関係(&C)", "TankaMenu", OnEstimate},
    {Place::ConversionMenu, "各種変換＆計算(&V)", "ConversionMenu", OnDetail},
    {Place::SectionListMenu, "内訳一覧表(&I)", "", OnBreakdown},
    {Place::ViewMenu, "表示(&D)", "", OnEstimate},
    {Place::ListMenu, "見積一覧表(&L)", "ListMenu", OnList},
    {Place::LineMenu, "", "PopupMenu1", OnDetail},
    {Place::SectionMenu, "", "Popup_item_Menu", OnBreakdown},
};

// An action paired with one of its row's slots; a row with two slots yields two entries sharing
// one action.
struct Entry {
    Slot slot;
    QAction* action;
};

}  // namespace

// The index is taken before push_back, so it is the new row's position; an id added again points
// the index at the newer row, and find returns that one.
void CommandTable::add(CommandRow row) {
    index_[row.id] = rows_.size();
    rows_.push_back(std::move(row));
}

// The pointer goes into rows_, so a later add that grows the vector can leave it dangling.
const CommandRow* CommandTable::find(std::string_view id) const {
    const auto at = index_.find(id);
    return at == index_.end() ? nullptr : &rows_[at->second];
}

// Null before build, and always for Place::ToolBar, which kMenus does not list.
QMenu* CommandTable::menu(Place place) const {
    const auto at = menus_.find(place);
    return at == menus_.end() ? nullptr : at->second;
}

void CommandTable::build(QMainWindow& window, QWidget& grid,
                         const std::function<void(const char*)>& run) {
    // Entries per place; the map walks places in Place order.
    std::map<Place, std::vector<Entry>> places;
    // Groups by exclusive number, made on first use; rows with 0 join none.
    std::map<int, QActionGroup*> groups;
    for (const CommandRow& row : rows_) {
        auto* action = new QAction(QString::fromUtf8(row.caption), &window);
        action->setObjectName(QString::fromUtf8(row.id));
        if (!row.keys.isEmpty()) {
            action->setShortcuts(row.keys);
            // The action is still placed in menus, but its keys fire only while the focus is in
            // the grid or its children.
            if (row.flags & GridKeys) {
                action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                grid.addAction(action);
            }
        }
        if (row.iconText) action->setIconText(QString::fromUtf8(row.iconText));
        if (row.flags & Checkable) action->setCheckable(true);
        if (row.exclusive) {
            QActionGroup*& group = groups[row.exclusive];
            if (!group) group = new QActionGroup(&window);
            group->addAction(action);
        }
        const char* id = row.id;
        // The lambda holds the id pointer, not the row, so the characters must outlive the action.
        QObject::connect(action, &QAction::triggered, &window, [run, id] { run(id); });
        // Keyed by the id as object name, which is how action() and enable find it again.
        actions_.insert(action->objectName(), action);
        for (const Slot& slot : row.places)
            places[slot.place].push_back({slot, action});
    }

    for (const MenuPlace& place : kMenus) {
        QMenu* menu = *place.title ? window.menuBar()->addMenu(QString::fromUtf8(place.title))
                                   : new QMenu(&window);
        if (*place.objectName) menu->setObjectName(QString::fromUtf8(place.objectName));
        menus_[place.place] = menu;
    }
    // The tool bar is made after the menus; entries are added to it in the loop below.
    tools_ = window.addToolBar(QStringLiteral("ツールバー"));
    tools_->setObjectName(QStringLiteral("ToolBar1"));
    tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools_->setMovable(false);

    for (auto& [place, entries] : places) {
        // Stable, so entries with equal group and order keep the order their rows were added;
        // slots (1,2), (1,1), (2,1) come out as (1,1), (1,2), separator, (2,1).
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return std::pair(a.slot.group, a.slot.order) < std::pair(b.slot.group, b.slot.order);
        });
        QWidget* target = place == Place::ToolBar ? static_cast<QWidget*>(tools_) : menu(place);
        std::map<std::string, QMenu*, std::less<>> submenus;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // One separator per change of group, so gaps between group numbers such as 2 and 4 add
            // no extra one.
            if (i > 0 && entries[i].slot.group != entries[i - 1].slot.group) {
                if (place == Place::ToolBar)
                    tools_->addSeparator();
                else
                    menu(place)->addSeparator();
            }
            const char* submenu = entries[i].slot.submenu;
            // The tool bar ignores submenus; a submenu is made where its first entry sorts and
            // later entries of the same title join it there, per place.
            if (submenu && place != Place::ToolBar) {
                QMenu*& shown = submenus[submenu];
                if (!shown) shown = menu(place)->addMenu(QString::fromUtf8(submenu));
                shown->addAction(entries[i].action);
            } else {
                target->addAction(entries[i].action);
            }
        }
    }
}

// A row flagged with both editions needs both; a row with neither flag always passes.
bool EditionAllows(const CommandRow& row, Editions editions) {
    return (editions.duct || (row.flags & DuctEdition) == 0) &&
           (editions.piping || (row.flags & PipingEdition) == 0);
}

void CommandTable::enable(PageState state, Editions editions) {
    for (const CommandRow& row : rows_) {
        // Rows without an action, as before build, are skipped.
        if (QAction* action = actions_.value(QString::fromUtf8(row.id)))
            action->setEnabled((row.where & state) != 0 && EditionAllows(row, editions));
    }
    // A menu's entries work where the menu does; its title is off only while the list takes
    // the estimate's place, or the list's menu while the estimate is shown.
    for (const MenuPlace& place : kMenus) {
        // Context menus have no title and are left as they are.
        if (!*place.title) continue;
        QMenu* shown = menu(place.place);
        shown->setEnabled((place.where & state) != 0);
        // For example ConversionMenu on the cover: its entries are off (OnDetail & OnCover is 0)
        // but its title stays on; ListMenu on a detail sheet has both off.
        shown->menuAction()->setEnabled(((place.where & OnList) != 0) == (state == OnList));
    }
}

}  // namespace quorvel

// The list page's place in the main window: the commands that bring it to the front and its
// own menu, on only while it is shown.

#include <QTableWidget>

#include "editing/actions.h"
#include "estimate/frame/command_table.h"
#include "estimate/list/estimate_list_page.h"

namespace quorvel {
namespace {

using Id = CommandId;

// Each row's last field is the page state it belongs to. The two OnEstimate rows sit in the file
// menu and toolbar for bringing the list forward. The five OnList rows make up the list's own
// menu, matching the OnList that pageState() returns.
const CommandRow kRows[] = {
    {Id::FileList, "ファイル読込(見積一覧表)", {}, {{Place::FileMenu, 1, 5}}, OnEstimate},
    {Id::ListButton, "見積一覧表", {}, {{Place::ToolBar, 1, 4}}, OnEstimate},
    {Id::ListShowClient, "宛先を表示する", {}, {{Place::ListMenu, 1, 1}}, OnList},
    {Id::ListHideClient, "宛先を表示しない", {}, {{Place::ListMenu, 1, 2}}, OnList},
    {Id::ListDefaultWidths, "標準のサイズに戻す", {}, {{Place::ListMenu, 1, 3}}, OnList},
    {Id::ListCsv, "ファイル一覧表をCSV出力", {}, {{Place::ListMenu, 1, 4}}, OnList},
    {Id::ListWorkbook, "ファイル一覧・エクセル出力", {}, {{Place::ListMenu, 1, 5}}, OnList},
};

}  // namespace

void EstimateListPage::registerCommands(CommandTable& table, CommandDispatcher& dispatcher,
                                        std::function<void()> open) {
    for (const CommandRow& row : kRows)
        table.add(row);
    // These two commands leave the page alone and call the caller's open, which brings the list to
    // the front.
    dispatcher.add(Id::FileList, [open](Session&) { open(); });
    dispatcher.add(Id::ListButton, [open](Session&) { open(); });
    // These handlers capture this, so the dispatcher must not call them after the page is
    // destroyed.
    dispatcher.add(Id::ListShowClient, [this](Session&) { setShowClient(true); });
    dispatcher.add(Id::ListHideClient, [this](Session&) { setShowClient(false); });
    dispatcher.add(Id::ListDefaultWidths, [this](Session&) { resetWidths(); });
    dispatcher.add(Id::ListCsv, [this](Session&) { exportCsv(); });
    dispatcher.add(Id::ListWorkbook, [this](Session&) { exportWorkbook(); });
}

void EstimateListPage::pageShown() {
    // A full refresh also rebuilds the client and tag lists each time the page comes forward.
    // Focus then goes to the grid so the keyboard acts on its rows.
    refresh(true);
    grid_->setFocus();
}

}  // namespace quorvel

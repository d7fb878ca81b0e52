#pragma once

// A page of the main window (the cover, the sheets, the list): the frame shows one at a time,
// enables the commands the page's state allows, and has it read the session again after the
// session's change notice.

#include <QList>
#include <QString>

class QWidget;

namespace quorvel {

// Where a command of the window works: a page, or a sheet of the sheet page.
enum PageState : unsigned {
    OnCover = 1,
    OnBreakdown = 2,         // 内訳一覧表
    OnDetail = 4,            // a section's detail sheet
    OnList = 8,              // 見積一覧表
    OnTakeoff = 16,          // 数量調書
    OnBreakdownTables = 32,  // 代価表
    OnSheets = OnBreakdown | OnDetail,
    OnEstimate = OnCover | OnSheets,
};

class WindowPage {
  public:
    virtual ~WindowPage() = default;

    virtual QWidget* pageWidget() = 0;
    // Reads what the page shows from the session again.
    virtual void refreshPage() = 0;
    // Takes over what is typed and not yet confirmed.
    virtual void commitPendingInput() {}
    // The page's state for the command table.
    virtual PageState pageState() const = 0;
    // Side panel tabs shown alone while the page is shown; none keeps the panel's usual tabs.
    virtual QList<QWidget*> sideTabs() const { return {}; }
    // The page has just been brought to the front.
    virtual void pageShown() {}
    // The side panel is hidden while the page is shown.
    virtual bool hidesSidePanel() const { return false; }
    // The program closes: what the page keeps for the next start is written.
    virtual void storeOnClose() {}
};

}  // namespace quorvel

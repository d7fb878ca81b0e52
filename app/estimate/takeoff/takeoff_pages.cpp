/*
 * Creates the take-off and breakdown-table pages and registers each with the window. Both run
 * commands through the window's actions by id.
 */
#include "estimate/takeoff/takeoff_pages.h"

#include "core/session.h"
#include "estimate/estimate_window.h"
#include "estimate/takeoff/breakdown_table_page.h"
#include "estimate/takeoff/takeoff_page.h"

namespace quorvel {

void AddTakeoffPages(EstimateWindow& window, Session& session) {
    // Captures the window by reference. The window is the parent of both pages, so it outlives
    // them.
    const auto run = [&window](const char* id) { window.runAction(QString::fromUtf8(id)); };
    auto* takeoff = new TakeoffPage(session, window.commands(), run, &window);
    window.addSessionPage(*takeoff, Page::Takeoff);
    auto* tables = new BreakdownTablePage(session, run, &window);
    window.addSessionPage(*tables, Page::BreakdownTables);
}

}  // namespace quorvel

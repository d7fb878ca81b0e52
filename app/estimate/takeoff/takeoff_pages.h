#pragma once

// The take-off windows of the main window: the take-off page (数量調書) and the breakdown-table
// page (代価表), each shown while the session is on its page.

namespace quorvel {

class EstimateWindow;
class Session;

void AddTakeoffPages(EstimateWindow& window, Session& session);

}  // namespace quorvel

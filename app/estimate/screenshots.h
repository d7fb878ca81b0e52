#pragma once

#include <QString>

namespace quorvel {

class EstimateWindow;
class Session;

// Saves pictures of the window as the user sees it — the cover page, the section list, the
// first section's lines and the line entry dialog on its second line — as PNG files in the
// folder, for the manual and for checking the look by eye. Returns the files written.
QStringList SaveScreenshots(EstimateWindow& window, Session& session, const QString& folder);

}  // namespace quorvel

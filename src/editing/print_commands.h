#pragma once

// The main window's print commands. The estimate program never prints itself: it writes the
// estimate as print data into the work folder's printdata folder and starts the print program
// beside it, which lists that folder. The breakdown tables go to an outside program the same way.

#include <filesystem>

namespace quorvel {

class Session;

enum class PrintExtent {
    OpenSection,  // 表示中の明細を単独で印刷, and the grid's print entry on a section's sheet
    WholeEstimate,  // 内訳付で印刷
};

// Takes over the cover being typed, makes sure the estimate has a number (drawing the next one
// after asking, when numbers are issued; otherwise asking for one and ending), writes the print
// data (the whole estimate recalculated and its sheet saved first) and starts the print program;
// then the header takes the grand totals. True when the print program was started.
bool PrintEstimate(Session& session, PrintExtent extent);

// The grid's print entry on the breakdown sheet: the whole estimate under its number as it is,
// empty or not, after the header's totals and the breakdown are written to the work files.
bool PrintFromBreakdownSheet(Session& session);

// Whether 代価表印刷 is offered: its program is beside the estimate program.
bool BreakdownTablePrintAvailable(const std::filesystem::path& programFolder);

// 代価表印刷: Print.conf and print_Data.dat in the printdata folder, then the outside program
// with the work folder as its argument. True when it was started.
bool PrintBreakdownTables(Session& session);

}  // namespace quorvel

#include "editing/takeoff_actions.h"

#include <string>

#include "common/user_interaction.h"
#include "core/outside_tools.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/breakdown_table_page.h"
#include "editing/piping_options_dialog.h"
#include "takeoff/duct_aggregation.h"
#include "takeoff/takeoff_run.h"

namespace quorvel {

namespace {

void collatorEnded(Session& session) {
    session.SetSheetLocked(false);
    Workspace& workspace = session.workspace();
    workspace.ReloadOpenSection();
    // What the tool wrote becomes an undo step of its own, after the one taken before it ran.
    workspace.SaveRecord(Checkpoint::Work);
    session.document().modified = true;
    session.NotifyChanged();
}

}  // namespace

void DataSortSet(Session& session) {
    // The aggregation writes the open section's sheet; the breakdown sheet has none.
    if (!session.lineMode()) return;
    AggregateOpenSection(session);
}

void DuctDataSortSet(Session& session) {
    if (!session.lineMode()) return;
    AggregateDuctOpenSection(session);
}

void RunCollator(Session& session) {
    if (!session.lineMode() || session.sheetLocked()) return;
    const auto program = OutsideProgram(session.folders().program, "collator");
    if (!program) {
        ShowNotice(session.user(), session.title(), "確認", kCollatorMissing);
        return;
    }
    session.workspace().SaveRecord(Checkpoint::Undo);
    session.SetSheetLocked(true);
    session.NotifyChanged();
    const std::string section = std::to_string(std::max(session.document().openSection, 1));
    if (!session.RunProgram(*program, {section}, [&session] { collatorEnded(session); })) {
        session.SetSheetLocked(false);
        session.NotifyChanged();
        ShowNotice(session.user(), session.title(), "確認", "collator を起動できませんでした。");
    }
}

void RegisterTakeoffActions(ActionTable& table) {
    table[CommandId::DataSortSet] = DataSortSet;
    table[CommandId::RunCollator] = RunCollator;
    table[CommandId::DaikaActive] = [](Session& s) { ShowBreakdownTables(s); };
    // Without a window the option window opens and closes, so the section aggregates with the
    // settings it loaded; the program's window takes this command's place.
    table[CommandId::PipingOptions] = [](Session& session) {
        if (auto options = OpenPipingOptions(session)) options->Close();
    };
    table[CommandId::DuctDataSortSet] = DuctDataSortSet;
    table[CommandId::DaikaLeave] = [](Session& s) {
        if (s.page() != Page::BreakdownTables) return;
        s.SetPage(Page::Estimate);
        s.NotifyChanged();
    };
}

}  // namespace quorvel

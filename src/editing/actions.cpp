#include "editing/actions.h"

#include "core/outside_tools.h"
#include "core/session.h"

namespace quorvel {
namespace {

// The commands that go to the session or start an outside tool as they are.
void RegisterSessionActions(ActionTable& table) {
    table[CommandId::Undo] = [](Session& s) { s.Undo(); };
    table[CommandId::Redo] = [](Session& s) { s.Redo(); };
    // The context menu's delete, with a key of its own.
    table[CommandId::PopupDelete] = [](Session& s) {
        MainWindowActions().at(CommandId::Delete)(s);
    };
    const std::pair<const char*, OutsideTool> tools[] = {
        {CommandId::StandardPrices, OutsideTool::StandardPrices},
        {CommandId::PipingPrices, OutsideTool::PipingPrices},
        {CommandId::VhsPrices, OutsideTool::VhsPrices},
        {CommandId::AccessoryPrices, OutsideTool::AccessoryPrices},
        {CommandId::Fittings, OutsideTool::Fittings}};
    for (const auto& [name, tool] : tools)
        table[name] = [tool](Session& s) { StartOutsideTool(s, tool); };
}

}  // namespace

const ActionTable& MainWindowActions() {
    static const ActionTable table = [] {
        ActionTable t;
        RegisterLineActions(t);
        RegisterStructuralActions(t);
        RegisterExpenseActions(t);
        RegisterSectionActions(t);
        RegisterPrintActions(t);
        RegisterBulkActions(t);
        RegisterTakeoffActions(t);
        RegisterDuctOptionsActions(t);
        RegisterSessionActions(t);
        RegisterTakeoffSheetActions(t);
        return t;
    }();
    return table;
}

}  // namespace quorvel

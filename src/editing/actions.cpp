#include "editing/actions.h"

namespace quorvel {

const ActionTable& MainWindowActions() {
    static const ActionTable table = [] {
        ActionTable t;
        RegisterLineActions(t);
        RegisterStructuralActions(t);
        RegisterExpenseActions(t);
        RegisterSectionActions(t);
        RegisterPrintActions(t);
        return t;
    }();
    return table;
}

}  // namespace quorvel

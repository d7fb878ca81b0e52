#include "core/actions.h"

namespace quorvel {

const ActionTable& MainWindowActions() {
    // The editing commands of the main window are added to this table as they are built.
    static const ActionTable table;
    return table;
}

}  // namespace quorvel

#include "estimate/sheet/bulk_commands.h"

#include "editing/bulk_edit.h"
#include "estimate/frame/command_table.h"

namespace quorvel {

// The rows are made from the commands' own table, so the menus show the labels scripts name.
void AddBulkCommandRows(CommandTable& table) {
    int order = 0;
    for (const BulkCommand& command : BulkCommands()) {
        const Place place =
            command.menu == BulkMenu::Conversion ? Place::ConversionMenu : Place::LineMenu;
        const char* submenu = command.submenu.empty() ? nullptr : command.submenu.c_str();
        table.add({command.id,
                   command.label.c_str(),
                   {},
                   {{place, command.group, ++order, submenu}},
                   OnDetail});
    }
}

}  // namespace quorvel

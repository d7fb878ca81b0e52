#include "estimate/sheet/takeoff_commands.h"

#include "editing/command_ids.h"
#include "estimate/frame/command_table.h"

namespace quorvel {

namespace {

constexpr const char* kSubmenu = "数量調書";

}  // namespace

void AddTakeoffCommandRows(CommandTable& table) {
    using Id = CommandId;
    const CommandRow rows[] = {
        {Id::TakeoffPartsSave,
         "(数量調書)選択中の行をパーツファイルとして保存する",
         {},
         {{Place::EditMenu, 9, 1, kSubmenu}},
         OnTakeoff},
        {Id::TakeoffPartsLoad,
         "(数量調書)選択中の行にパーツファイルを読み込む",
         {},
         {{Place::EditMenu, 9, 2, kSubmenu}},
         OnTakeoff},
        {Id::TakeoffBaseCost,
         "選択中の基礎工事費を変更する",
         {},
         {{Place::EditMenu, 9, 3, kSubmenu}},
         OnTakeoff},
        {Id::TakeoffSystemName, "系統名入力", {}, {{Place::EditMenu, 9, 4, kSubmenu}}, OnTakeoff},
        {Id::TakeoffCsv, "CSV出力", {}, {{Place::EditMenu, 9, 5, kSubmenu}}, OnTakeoff},
    };
    for (const CommandRow& row : rows)
        table.add(row);
}

}  // namespace quorvel

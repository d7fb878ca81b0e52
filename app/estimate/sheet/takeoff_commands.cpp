#include "estimate/sheet/takeoff_commands.h"

#include "editing/command_ids.h"
#include "estimate/frame/command_table.h"

namespace quorvel {

void AddTakeoffCommandRows(CommandTable& table) {
    using Id = CommandId;
    // No menu of the estimate pages holds them: the take-off page places them where it shows
    // them.
    const CommandRow rows[] = {
        {Id::TakeoffPartsSave,
         "(数量調書)選択中の行をパーツファイルとして保存する",
         {},
         {},
         OnTakeoff},
        {Id::TakeoffPartsLoad, "(数量調書)選択中の行にパーツファイルを読み込む", {}, {}, OnTakeoff},
        {Id::TakeoffBaseCost, "選択中の基礎工事費を変更する", {}, {}, OnTakeoff},
        {Id::TakeoffSystemName, "系統名入力", {}, {}, OnTakeoff},
        {Id::TakeoffCsv, "CSV出力", {}, {}, OnTakeoff},
    };
    for (const CommandRow& row : rows)
        table.add(row);
}

}  // namespace quorvel

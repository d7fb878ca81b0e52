#include "estimate/sheet/takeoff_commands.h"

#include "editing/command_ids.h"
#include "estimate/frame/command_table.h"

namespace quorvel {

void AddTakeoffCommandRows(CommandTable& table) {
    using Id = CommandId;
    // The page's own commands stand in the edit menu, under the line commands that act on the
    // sheet while it is shown; the page's buttons run the same rows.
    const CommandRow rows[] = {
        {Id::TakeoffPartsSave,
         "(数量調書)選択中の行をパーツファイルとして保存する",
         {},
         {{Place::EditMenu, 9, 1}},
         OnTakeoff},
        {Id::TakeoffPartsLoad,
         "(数量調書)選択中の行にパーツファイルを読み込む",
         {},
         {{Place::EditMenu, 9, 2}},
         OnTakeoff},
        {Id::TakeoffBaseCost,
         "選択中の基礎工事費を変更する",
         {},
         {{Place::EditMenu, 9, 3}},
         OnTakeoff},
        {Id::TakeoffSystemName, "系統名入力", {}, {{Place::EditMenu, 9, 4}}, OnTakeoff},
        {Id::TakeoffCsv, "CSV出力", {}, {{Place::EditMenu, 9, 5}}, OnTakeoff},
        {Id::TakeoffLeave, "見積明細に戻る", {}, {{Place::EditMenu, 10, 1}}, OnTakeoff},
        // The page opens from a detail sheet; on the breakdown sheet the sheet tells why not.
        {Id::TakeoffShow, "数量調書", {}, {{Place::TotalsMenu, 4, 7}}, OnSheets},
        {Id::TakeoffShowEx, "数量調書EX", {}, {{Place::TotalsMenu, 4, 8}}, OnSheets},
        // The breakdown-table page's button.
        {Id::DaikaLeave, "見積明細に戻る", {}, {}, OnBreakdownTables},
    };
    for (const CommandRow& row : rows)
        table.add(row);
}

}  // namespace quorvel

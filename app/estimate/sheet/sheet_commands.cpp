// The sheet page's commands: editing the rows, structural lines and expenses, the calculated
// prices, the breakdown sheet's own menu, the views of the grid and its context menus.

#include <QAction>
#include <QStandardPaths>

#include "common/files.h"
#include "core/calculation.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/data_select_dialog.h"
#include "editing/grid_cells.h"
#include "editing/section_csv.h"
#include "estimate/calc_price_window.h"
#include "estimate/calc_settings_window.h"
#include "estimate/data_select_window.h"
#include "estimate/expense_window.h"
#include "estimate/frame/command_table.h"
#include "estimate/sheet/bulk_commands.h"
#include "estimate/sheet/line_properties_dialog.h"
#include "estimate/sheet/sheet_page.h"
#include "estimate/sheet/takeoff_commands.h"
#include "estimate/takeoff/duct_options_window.h"
#include "estimate/takeoff/piping_options_window.h"
#include "estimate/welfare_window.h"
#include "qt/grid_model.h"

namespace quorvel {
namespace {

using Id = CommandId;
using K = QKeySequence;

// The ¥ key of a Japanese keyboard reaches Qt as yen or as backslash, depending on the layout.
const CommandRow kRows[] = {
    // 編集
    // The line commands work on the take-off page too, on its sheet.
    {Id::Undo,
     "取り消し(&U)",
     {K(Qt::CTRL | Qt::Key_Z)},
     {{Place::EditMenu, 1, 1}},
     OnSheets | OnTakeoff},
    {Id::Redo,
     "やり直し(&R)",
     {K(Qt::CTRL | Qt::Key_Y)},
     {{Place::EditMenu, 1, 2}},
     OnSheets | OnTakeoff},
    {Id::NewData, "新規データ入力", {}, {{Place::EditMenu, 2, 1}, {Place::LineMenu, 1, 1}}},
    {Id::Insert,
     "割  込",
     {K(Qt::SHIFT | Qt::Key_I)},
     {{Place::EditMenu, 3, 1}, {Place::ToolBar, 3, 1}, {Place::LineMenu, 2, 1}},
     OnSheets | OnTakeoff,
     GridKeys},
    {Id::Delete,
     "削  除",
     {K(Qt::SHIFT | Qt::Key_Delete)},
     {{Place::EditMenu, 3, 2}, {Place::ToolBar, 3, 2}},
     OnSheets | OnTakeoff,
     GridKeys},
    {Id::PopupDelete,
     "削  除",
     {K(Qt::SHIFT | Qt::Key_D)},
     {{Place::LineMenu, 2, 2}},
     OnSheets,
     GridKeys},
    {Id::Erase,
     "消  去",
     {K(Qt::SHIFT | Qt::Key_E)},
     {{Place::EditMenu, 3, 3}, {Place::ToolBar, 3, 3}, {Place::LineMenu, 2, 3}},
     OnDetail,
     GridKeys},
    {Id::MoveUp,
     "上移動",
     {},
     {{Place::EditMenu, 3, 4}, {Place::LineMenu, 2, 4}},
     OnDetail | OnTakeoff},
    {Id::MoveDown,
     "下移動",
     {},
     {{Place::EditMenu, 3, 5}, {Place::LineMenu, 2, 5}},
     OnDetail | OnTakeoff},
    {Id::Copy,
     "コピー",
     {K(Qt::SHIFT | Qt::Key_C)},
     {{Place::EditMenu, 4, 1}, {Place::ToolBar, 3, 4}, {Place::LineMenu, 3, 1}},
     OnSheets | OnTakeoff,
     GridKeys},
    {Id::Cut,
     "切り取り",
     {K(Qt::SHIFT | Qt::Key_X)},
     {{Place::EditMenu, 4, 2}, {Place::ToolBar, 3, 5}, {Place::LineMenu, 3, 2}},
     OnSheets,
     GridKeys},
    {Id::PasteInsert,
     "貼付(割込)",
     {K(Qt::SHIFT | Qt::Key_V)},
     {{Place::EditMenu, 4, 3}, {Place::ToolBar, 3, 6}, {Place::LineMenu, 3, 3}},
     OnDetail | OnTakeoff,
     GridKeys | Bulk},
    {Id::PasteOver,
     "貼付(上書)",
     {K(Qt::SHIFT | Qt::Key_Q)},
     {{Place::EditMenu, 4, 4}, {Place::ToolBar, 3, 7}, {Place::LineMenu, 3, 4}},
     OnSheets,
     GridKeys | Bulk},
    {Id::FromClipboard,
     "クリップボードから貼付",
     {},
     {{Place::EditMenu, 4, 5}, {Place::LineMenu, 3, 5}},
     OnDetail,
     Bulk},
    {Id::SelectAll,
     "全選択",
     {K(Qt::CTRL | Qt::Key_A)},
     {{Place::EditMenu, 5, 1}},
     OnSheets,
     GridKeys},
    {Id::CancelSelection, "全解除", {}, {{Place::EditMenu, 5, 2}}, OnDetail},
    {Id::TopLine,
     "先頭行へ移動",
     {K(Qt::Key_PageUp)},
     {{Place::EditMenu, 5, 3}},
     OnDetail,
     GridKeys},
    {Id::LastLine,
     "最終行へ移動",
     {K(Qt::Key_PageDown)},
     {{Place::EditMenu, 5, 4}},
     OnSheets,
     GridKeys},
    {Id::RenameSection,
     "内訳名入力",
     {K(Qt::Key_F2)},
     {{Place::EditMenu, 6, 1}, {Place::SectionMenu, 2, 1}},
     OnSheets,
     GridKeys},
    {Id::PickSectionName, "内訳名", {}, {{Place::EditMenu, 6, 2}}},
    {Id::AddGridRow, "グリッド行を1行追加", {}, {{Place::EditMenu, 7, 1}}},
    {Id::AddGridRows, "グリッド行を10行追加", {}, {{Place::EditMenu, 7, 2}}},
    {Id::Property,
     "プロパティ",
     {K(Qt::CTRL | Qt::Key_I)},
     {{Place::EditMenu, 8, 1}, {Place::LineMenu, 6, 1}},
     OnDetail,
     GridKeys},

    // 集計・経費
    {Id::SmallSum,
     "小計",
     {K(Qt::SHIFT | Qt::Key_yen), K(Qt::SHIFT | Qt::Key_Backslash), K(Qt::Key_Bar)},
     {{Place::TotalsMenu, 1, 1}, {Place::ToolBar, 4, 1}, {Place::LineMenu, 4, 1}},
     OnDetail,
     GridKeys},
    {Id::MidSum, "中計", {}, {{Place::TotalsMenu, 1, 2}, {Place::LineMenu, 4, 2}}, OnDetail},
    {Id::SumLine,
     "合計線",
     {K(Qt::CTRL | Qt::Key_yen), K(Qt::CTRL | Qt::Key_Backslash)},
     {{Place::TotalsMenu, 1, 3},
      {Place::ToolBar, 4, 2},
      {Place::LineMenu, 4, 3},
      {Place::SectionListMenu, 1, 3}},
     OnSheets,
     GridKeys},
    {Id::RangeSumHiding,
     "範囲計(各項目計非表示)",
     {},
     {{Place::TotalsMenu, 1, 4}, {Place::LineMenu, 4, 4}},
     OnDetail},
    {Id::RangeSumShowing,
     "範囲計(各項目計表示)",
     {},
     {{Place::TotalsMenu, 1, 5}, {Place::LineMenu, 4, 5}},
     OnDetail},
    {Id::NoteLine, "特記事項", {}, {{Place::TotalsMenu, 1, 6}, {Place::LineMenu, 4, 6}}, OnDetail},
    {Id::Expenses,
     "諸経費",
     {},
     {{Place::TotalsMenu, 2, 1}, {Place::ToolBar, 4, 3}, {Place::SectionListMenu, 2, 3}}},
    {Id::Tax,
     "消費税",
     {},
     {{Place::TotalsMenu, 2, 2}, {Place::ToolBar, 4, 4}, {Place::SectionListMenu, 2, 2}}},
    {Id::LegalWelfare,
     "法定福利費",
     {},
     {{Place::TotalsMenu, 2, 3}, {Place::ToolBar, 4, 5}, {Place::SectionListMenu, 2, 4}}},
    {Id::CalcSettings, "桁設定", {}, {{Place::TotalsMenu, 3, 1}}, OnEstimate},
    // The take-off of the open section: aggregated into its sheet, or collated by the outside
    // tool; the breakdown tables its rows brought.
    {Id::DataSortSet, "見積集計", {}, {{Place::TotalsMenu, 4, 1}}, OnDetail | OnTakeoff},
    // Only the piping edition has the aggregation's option window.
    {Id::PipingOptions,
     "集計ｵﾌﾟｼｮﾝ",
     {},
     {{Place::TotalsMenu, 4, 2}},
     OnDetail | OnTakeoff,
     PipingEdition},
    {Id::RunCollator, "調書集計", {}, {{Place::TotalsMenu, 4, 3}}, OnDetail},
    {Id::DaikaActive, "代価表", {}, {{Place::TotalsMenu, 4, 4}}, OnDetail},
    // The duct edition's, named apart where both editions are present.
    {Id::DuctDataSortSet,
     "ダクト見積集計",
     {},
     {{Place::TotalsMenu, 4, 5}},
     OnDetail | OnTakeoff,
     DuctEdition},
    {Id::DuctOptions,
     "ダクト集計ｵﾌﾟｼｮﾝ",
     {},
     {{Place::TotalsMenu, 4, 6}},
     OnDetail | OnTakeoff,
     DuctEdition},

    // The calculated unit prices: the dialog in its modes.
    {Id::CalcRate,
     "選択範囲に対して単価計算",
     {},
     {{Place::PricesMenu, 3, 1}, {Place::LineMenu, 5, 1}}},
    {Id::CalcLabour,
     "選択範囲に対して歩掛計算",
     {},
     {{Place::PricesMenu, 3, 2}, {Place::LineMenu, 5, 2}}},
    {Id::CalcExtra,
     "選択範囲に対して付帯単価計算",
     {},
     {{Place::PricesMenu, 3, 3}, {Place::LineMenu, 5, 3}}},
    {Id::CalcNormal,
     "計算単価用の名称を通常使用",
     {},
     {{Place::PricesMenu, 3, 4}, {Place::LineMenu, 5, 4}}},
    {Id::CalcAsNormal, "計算単価を通常単価で使用", {}, {{Place::PricesMenu, 3, 5}}},
    {Id::TankaCalc, "単価計算", {}, {{Place::PricesMenu, 3, 6}}},

    // The breakdown sheet's own commands.
    {Id::SeparateItem, "小　計", {}, {{Place::SectionListMenu, 1, 1}}},
    {Id::ItemMidSum, "中　計", {}, {{Place::SectionListMenu, 1, 2}}},
    {Id::Structure, "階  層", {}, {{Place::SectionListMenu, 1, 4}}},
    {Id::NoteRow, "特記事項", {}, {{Place::SectionListMenu, 1, 5}}},
    {Id::Remark, "備考入力", {}, {{Place::SectionListMenu, 1, 6}}},
    {Id::Discount, "減　額", {}, {{Place::SectionListMenu, 2, 1}}},
    {Id::SectionUndo, "取り消し", {}, {{Place::SectionMenu, 1, 1}}},
    {Id::SectionPaste, "貼　付", {}, {{Place::SectionMenu, 1, 2}}},
    {Id::SectionInsert, "割　込", {}, {{Place::SectionMenu, 1, 3}}},
    {Id::SectionDelete, "削　除", {}, {{Place::SectionMenu, 1, 4}}},

    // The sheet's print: a section alone, or from the breakdown the whole estimate.
    {Id::PrintSheet, "印　刷", {}, {{Place::LineMenu, 9, 1}, {Place::SectionMenu, 3, 1}}},
    {Id::CsvOut, "CSV出力", {}, {{Place::FileMenu, 6, 1}, {Place::LineMenu, 10, 1}}, OnDetail},

    // 表示
    {Id::ViewSplit,
     "名称と仕様を分離する",
     {},
     {{Place::ViewMenu, 1, 1}},
     OnEstimate,
     Checkable,
     nullptr,
     1},
    {Id::ViewJoined,
     "名称と仕様を分離しない",
     {},
     {{Place::ViewMenu, 1, 2}},
     OnEstimate,
     Checkable,
     nullptr,
     1},
    {Id::ViewSubmittedMenu,
     "提出金額を表示",
     {},
     {{Place::ViewMenu, 2, 1}},
     OnEstimate,
     Checkable,
     nullptr,
     2},
    {Id::ViewCostMenu,
     "原価を表示",
     {},
     {{Place::ViewMenu, 2, 2}},
     OnEstimate,
     Checkable,
     nullptr,
     2},
    {Id::ViewExtraToggle, "付帯単価を表示", {}, {{Place::ViewMenu, 2, 3}}, OnEstimate},
    {Id::ViewStandard, "標準に戻す", {}, {{Place::ViewMenu, 2, 4}}, OnEstimate},
    {Id::SaveGridWidths, "グリッドの幅を保存", {}, {{Place::ViewMenu, 3, 1}}},
    {Id::ResetGridWidths, "グリッドの幅をリセット", {}, {{Place::ViewMenu, 3, 2}}},
    // The four views of a detail sheet.
    {Id::ViewSubmitted, "提出", {}, {{Place::ToolBar, 5, 1}}, OnDetail},
    {Id::ViewCost, "仕切", {}, {{Place::ToolBar, 5, 2}}, OnDetail},
    {Id::ViewExtraCost, "付帯単価仕切", {}, {{Place::ToolBar, 5, 3}}, OnDetail},
    {Id::ViewExtraSubmitted, "付帯単価提出", {}, {{Place::ToolBar, 5, 4}}, OnDetail},
};

// The calculated-price dialog's modes by command.
const std::pair<const char*, int> kCalcModes[] = {{Id::CalcRate, 1},  {Id::CalcLabour, 2},
                                                  {Id::CalcExtra, 3}, {Id::CalcNormal, 4},
                                                  {Id::TankaCalc, 1}, {Id::CalcAsNormal, 4}};

// Every view command here goes to setView, and showViewState reflects the same options afterward.
const char* const kViews[] = {
    Id::ViewSplit,     Id::ViewJoined,         Id::ViewSubmittedMenu, Id::ViewCostMenu,
    Id::ViewStandard,  Id::ViewExtraToggle,    Id::ViewSubmitted,     Id::ViewCost,
    Id::ViewExtraCost, Id::ViewExtraSubmitted,
};

}  // namespace

// Rows are added first: this page's own, then the bulk commands, then the take-off commands.
// Handlers are bound afterward.
void SheetPage::registerCommands(CommandTable& table, CommandDispatcher& dispatcher) {
    for (const CommandRow& row : kRows)
        table.add(row);
    AddBulkCommandRows(table);
    AddTakeoffCommandRows(table);
    // A new data line and a double-click both open the same row editor.
    const auto edit = [this](Session&) { editRow(); };
    dispatcher.add(Id::NewData, edit);
    dispatcher.add(Id::DoubleClick, edit);
    // Uses the selection's top row; for a row past the last line, ShowLineProperties shows
    // nothing.
    dispatcher.add(Id::Property, [this](Session& s) {
        ShowLineProperties(s.document(), s.selection().top, s.title(), window());
    });
    // Adds empty grid rows to the model, one or ten at a time.
    dispatcher.add(Id::AddGridRow, [this](Session&) { model_->addSpareRows(1); });
    dispatcher.add(Id::AddGridRows, [this](Session&) { model_->addSpareRows(10); });
    dispatcher.add(Id::Expenses, [this](Session& s) { RunExpenseWindow(s, window()); });
    dispatcher.add(Id::LegalWelfare, [this](Session& s) { RunWelfareWindow(s, window()); });
    dispatcher.add(Id::PipingOptions, [this](Session& s) { RunPipingOptionsWindow(s, window()); });
    dispatcher.add(Id::DuctOptions, [this](Session& s) { RunDuctOptionsWindow(s, window()); });
    dispatcher.add(Id::CalcSettings, [this](Session& s) { RunCalcSettingsWindow(s, window()); });
    // The mode is copied into each lambda by value, since a structured binding cannot be captured
    // directly in C++17. CalcRate and TankaCalc both open mode 1, and CalcNormal and CalcAsNormal
    // both open mode 4.
    for (const auto& [id, mode] : kCalcModes)
        dispatcher.add(id, [this, mode = mode](Session&) { calcPrice_->openNew(mode); });
    // The selection list's window for the commands that pick a section name or a note.
    const SelectionListRunner list = [this](int group, const std::string& current) {
        dataSelect_->run(group, current);
    };
    dispatcher.add(Id::PickSectionName, [list](Session& s) { PickSectionName(s, list); });
    dispatcher.add(Id::NoteLine, [list](Session& s) { PickNoteLine(s, list); });
    dispatcher.add(Id::NoteRow, [list](Session& s) { PickNoteRow(s, list); });
    // Each id is a string literal, so the pointer each lambda captures outlives the table.
    for (const char* id : kViews)
        dispatcher.add(id, [this, id](Session&) { setView(id); });
    dispatcher.add(Id::SaveGridWidths, [this](Session&) { saveWidths(); });
    dispatcher.add(Id::ResetGridWidths, [this](Session&) { resetWidths(); });
    // The CSV goes to the desktop folder as Qt reports it.
    dispatcher.add(Id::CsvOut, [](Session& s) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        ExportSectionCsv(s, PathFromText(desktop.toStdString()));
    });
}

void SheetPage::setView(const char* id) {
    // Compared by content through string_view, so the ids must match by text, not by address.
    const std::string_view view = id;
    const bool lineMode = session_->lineMode();
    GridOptions options = model_->options();
    // Splitting or joining name and spec changes the columns, so the document is recalculated. It
    // passes 0 in line mode and 1 otherwise, as the standard view does.
    if (view == Id::ViewSplit || view == Id::ViewJoined) {
        options.split = view == Id::ViewSplit;
        setGridOptions(options);
        Recalculate(session_->document(), lineMode ? 0 : 1);
    } else if (view == Id::ViewStandard) {
        setGridOptions(standardGridOptions());
        Recalculate(session_->document(), lineMode ? 0 : 1);
    } else if (view == Id::ViewSubmittedMenu || view == Id::ViewCostMenu) {
        // The menu pair sets only the amounts and leaves the price view as it was.
        options.amounts = view == Id::ViewCostMenu ? AmountView::Cost : AmountView::Submitted;
        setGridOptions(options);
    } else if (view == Id::ViewExtraToggle) {
        // Each use flips between unit price and extra price.
        options.prices =
            options.prices == PriceView::UnitPrice ? PriceView::ExtraPrice : PriceView::UnitPrice;
        setGridOptions(options);
    } else if (lineMode) {
        // The four buttons of a detail sheet.
        options.prices = view == Id::ViewExtraCost || view == Id::ViewExtraSubmitted
                             ? PriceView::ExtraPrice
                             : PriceView::UnitPrice;
        options.amounts = view == Id::ViewCost || view == Id::ViewExtraCost ? AmountView::Cost
                                                                            : AmountView::Submitted;
        setGridOptions(options);
    }
}

void SheetPage::showViewState(const CommandTable& table) const {
    // Returns before the view rows are in the table, or when there is no model yet.
    if (!model_ || !table.action(QString::fromLatin1(Id::ViewSplit))) return;
    const GridOptions& options = model_->options();
    const auto check = [&table](const char* id, bool on) {
        table.action(QString::fromLatin1(id))->setChecked(on);
    };
    // Each checkable pair is set from a single option, so exactly one of each pair is checked.
    check(Id::ViewSplit, options.split);
    check(Id::ViewJoined, !options.split);
    check(Id::ViewSubmittedMenu, options.amounts == AmountView::Submitted);
    check(Id::ViewCostMenu, options.amounts == AmountView::Cost);
    // The toggle's text names the view a click would switch to, not the one shown now.
    table.action(QString::fromLatin1(Id::ViewExtraToggle))
        ->setText(options.prices == PriceView::ExtraPrice ? QStringLiteral("通常単価を表示")
                                                          : QStringLiteral("付帯単価を表示"));
}

}  // namespace quorvel

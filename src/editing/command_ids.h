/*
 * Holds the main window's command names as static constexpr C strings, grouped inside one struct
 * under headings that name their menus. Callers write CommandId::Insert and never the literal.
 * What is matched is the string, not the member name. A member can be renamed freely, but an
 * edited string changes what every script and outside tool has to send. The struct has no state,
 * and nothing in it depends on call order.
 */
#pragma once

// The names of the main window's commands. The names are the ones scripts and outside tools
// know (`@ActionInsert` in a script), so each is spelt once, here.

namespace quorvel {

// Used only as a scope for constants. The members are const char*, so compare them to another text
// with std::string or strcmp. A name that arrives from a script sits at another address, so
// pointer == would fail.
struct CommandId {
    // ファイル
    static constexpr const char* Exit = "ActionExit";
    static constexpr const char* New = "ActionNew";
    static constexpr const char* OpenFile = "ActionOpenFile";
    // Each file command has its own id, even where two of them open a file.
    static constexpr const char* OpenLegacy = "ActionOpenLegacy";
    static constexpr const char* OpenBackup = "ActionOpenBackup";
    static constexpr const char* FileList = "ActionFileList";
    static constexpr const char* ListButton = "ActionListButton";
    static constexpr const char* Save = "ActionSave";
    static constexpr const char* SaveFile = "ActionSaveFile";
    static constexpr const char* CoverTemplateLoad = "ActionCoverTemplateLoad";
    static constexpr const char* CoverTemplateSave = "ActionCoverTemplateSave";
    // Member names and strings need not agree. For example, PrintSection is "ActionPrint1Execute"
    // and PrintEstimate is "ActionPrint2Execute". Keep each string as it is spelt here.
    static constexpr const char* PrintSection = "ActionPrint1Execute";
    static constexpr const char* PrintEstimate = "ActionPrint2Execute";
    static constexpr const char* PrintBreakdownTables = "ActionEXdaikaprintExecute";
    // Not every id starts with "Action". There are "Popup", "act_", "DX_" and bare names as well,
    // so no id can be rebuilt by putting a fixed prefix in front of a member name.
    static constexpr const char* PrintSheet = "PopupPrint";
    static constexpr const char* Config = "ActionConfig";
    static constexpr const char* CsvOut = "ActionCsvOut";

    // 編集
    static constexpr const char* Undo = "ActionUndo";
    static constexpr const char* Redo = "ActionRedo";
    static constexpr const char* NewData = "act_newdata";
    // An id whose string is named after a grid event rather than a menu action. It still sits in
    // this table with the others.
    static constexpr const char* DoubleClick = "StrColGrid1DblClick";
    static constexpr const char* Insert = "ActionInsert";
    static constexpr const char* Delete = "ActionDelete";
    static constexpr const char* PopupDelete = "PopupDelete";
    static constexpr const char* Erase = "ActionErase";
    static constexpr const char* MoveUp = "ActionMoveUp";
    static constexpr const char* MoveDown = "ActionMoveDown";
    static constexpr const char* Copy = "ActionCopy";
    static constexpr const char* Cut = "ActionCut";
    // "Actionpaste1" has a lowercase p, while "ActionPaste2" does not. A case-sensitive match
    // needs each one spelt exactly as here.
    static constexpr const char* PasteInsert = "Actionpaste1";
    static constexpr const char* PasteOver = "ActionPaste2";
    static constexpr const char* FromClipboard = "ActionFromClipboard";
    // Another odd capitalisation ("ActionallSelect") that a case-sensitive match needs as written.
    static constexpr const char* SelectAll = "ActionallSelect";
    static constexpr const char* CancelSelection = "ActionAllCancel";
    static constexpr const char* TopLine = "ActionTopLine";
    static constexpr const char* LastLine = "ActionLastLine";
    static constexpr const char* RenameSection = "ActionItemNameIn";
    static constexpr const char* PickSectionName = "ActionItemname";
    static constexpr const char* AddGridRow = "AddGridRow";
    static constexpr const char* AddGridRows = "AddGridRows";
    static constexpr const char* Property = "ActionProperty";

    // 集計・経費
    static constexpr const char* SmallSum = "ActionSmallSum";
    // The capital U in "ActionMidSUm" is part of the id. Correcting it would break any script that
    // sends it.
    static constexpr const char* MidSum = "ActionMidSUm";
    static constexpr const char* SumLine = "ActionSumline";
    // The two range-sum ids differ only in their final digit, 1 for Hiding and 2 for Showing.
    static constexpr const char* RangeSumHiding = "ActionRangesum1";
    static constexpr const char* RangeSumShowing = "ActionRangesum2";
    static constexpr const char* NoteLine = "ActionComment";
    static constexpr const char* Expenses = "ActionKeihi";
    static constexpr const char* Tax = "ActionTax";
    static constexpr const char* CalcSettings = "ActionKetain";
    static constexpr const char* LegalWelfare = "Actionhoutei";

    // 単価関係
    static constexpr const char* RegisteredPicker = "ActionCodeTanka";
    static constexpr const char* SpecificationPicker = "ActionTreeTanka";
    // RegisterCode and RegisterTree sit next to the two pickers above, one of each.
    static constexpr const char* RegisterCode = "ActionRegisterCode";
    static constexpr const char* RegisterTree = "ActionRegisterTree";
    static constexpr const char* StandardPrices = "ActionStandardPrices";
    static constexpr const char* PipingPrices = "ActionPipingPrices";
    static constexpr const char* VhsPrices = "ActionVhsPrices";
    static constexpr const char* AccessoryPrices = "ActionAccessoryPrices";
    static constexpr const char* Fittings = "ActionFittings";
    // CalcRate to CalcNormal are four separate ids, not one id with an argument. A script chooses
    // the one it wants by name.
    static constexpr const char* CalcRate = "ActionCalcRate";
    static constexpr const char* CalcLabour = "ActionCalcLabour";
    static constexpr const char* CalcExtra = "ActionCalcExtra";
    static constexpr const char* CalcNormal = "ActionCalcNormal";
    static constexpr const char* CalcAsNormal = "ActionCalcAsNormal";
    static constexpr const char* TankaCalc = "ActionTankaCalc";

    // 各種変換＆計算 and the grid's context menu: the bulk commands. A command with rounding
    // variants has one id per variant (Round 四捨五入, Up 切上げ, Down 切捨て).
    static constexpr const char* QuantitySums = "ActionQuantitySums";
    // Every rounded command is a stem followed by Round, Up and Down, in that order. Digits4,
    // Digits3 and Digits2 differ only in their digit count, so a script builds its choice from the
    // stem and the suffix it needs.
    static constexpr const char* Digits4Round = "ActionDigits4Round";
    static constexpr const char* Digits4Up = "ActionDigits4Up";
    static constexpr const char* Digits4Down = "ActionDigits4Down";
    static constexpr const char* Digits3Round = "ActionDigits3Round";
    static constexpr const char* Digits3Up = "ActionDigits3Up";
    static constexpr const char* Digits3Down = "ActionDigits3Down";
    static constexpr const char* Digits2Round = "ActionDigits2Round";
    static constexpr const char* Digits2Up = "ActionDigits2Up";
    static constexpr const char* Digits2Down = "ActionDigits2Down";
    // PriceTimes and PriceFromCost follow the same three-suffix pattern as the digit stems above.
    static constexpr const char* PriceTimesRound = "ActionPriceTimesRound";
    static constexpr const char* PriceTimesUp = "ActionPriceTimesUp";
    static constexpr const char* PriceTimesDown = "ActionPriceTimesDown";
    static constexpr const char* PriceFromCostRound = "ActionPriceFromCostRound";
    static constexpr const char* PriceFromCostUp = "ActionPriceFromCostUp";
    static constexpr const char* PriceFromCostDown = "ActionPriceFromCostDown";
    static constexpr const char* QuantityTimesRound = "ActionQuantityTimesRound";
    static constexpr const char* QuantityTimesUp = "ActionQuantityTimesUp";
    static constexpr const char* QuantityTimesDown = "ActionQuantityTimesDown";
    static constexpr const char* QuantityFromCostRound = "ActionQuantityFromCostRound";
    static constexpr const char* QuantityFromCostUp = "ActionQuantityFromCostUp";
    static constexpr const char* QuantityFromCostDown = "ActionQuantityFromCostDown";
    // WholeQuantities is the last stem with rounding variants. The ids below it have a single form
    // each.
    static constexpr const char* WholeQuantitiesRound = "ActionWholeQuantitiesRound";
    static constexpr const char* WholeQuantitiesUp = "ActionWholeQuantitiesUp";
    static constexpr const char* WholeQuantitiesDown = "ActionWholeQuantitiesDown";
    // From here to the end of the group, each id names one bulk text or amount command with no
    // variants.
    static constexpr const char* SplitAtSpace = "ActionSplitAtSpace";
    static constexpr const char* TrimSpecification = "ActionTrimSpecification";
    static constexpr const char* RemoveText = "ActionRemoveText";
    static constexpr const char* AmountAsText = "ActionAmountAsText";
    static constexpr const char* BlankAmounts = "ActionBlankAmounts";
    static constexpr const char* BlankAmountsAndUnits = "ActionBlankAmountsAndUnits";
    static constexpr const char* PrefixNames = "ActionPrefixNames";
    static constexpr const char* SuffixSpecifications = "ActionSuffixSpecifications";
    static constexpr const char* SetUnits = "ActionSetUnits";
    static constexpr const char* NamesToSpecifications = "ActionNamesToSpecifications";
    static constexpr const char* SpecificationsToNames = "ActionSpecificationsToNames";
    static constexpr const char* HideAndGather = "ActionHideAndGather";
    static constexpr const char* Unhide = "ActionUnhide";
    // The Cursor pair has a different stem from NamesToSpecifications and SpecificationsToNames
    // above, so they are separate ids.
    static constexpr const char* CursorNameToSpecification = "ActionCursorNameToSpecification";
    static constexpr const char* CursorSpecificationToName = "ActionCursorSpecificationToName";

    // 数量調書: the aggregation of the open section's take-off into its sheet, and the outside
    // collation tool that rewrites the sheet.
    static constexpr const char* DataSortSet = "DataSortSet";
    // 集計ｵﾌﾟｼｮﾝ: the aggregation run from its option window.
    static constexpr const char* PipingOptions = "ActionAnzOpt";
    // This id belongs with the comment two lines up (the outside collation tool), not with the
    // option-window comment directly above it.
    static constexpr const char* RunCollator = "RunCollator";
    // 代価表: the unit-price breakdown tables of the take-off.
    static constexpr const char* DaikaActive = "ActionDaikaActive";
    // The leave id keeps "Close" in its string, while the member says Leave.
    static constexpr const char* DaikaLeave = "ActionDaikaClose";
    // 数量調書 and 数量調書EX open the take-off page of the open section; the page's way back.
    static constexpr const char* TakeoffShow = "PickupShow";
    // Two ids open the same take-off page. TakeoffLeave below is the single way back from it.
    static constexpr const char* TakeoffShowEx = "PickupShowEX";
    static constexpr const char* TakeoffLeave = "PickupClose";
    // The take-off page's own commands.
    static constexpr const char* TakeoffPartsSave = "ActionPickupPartsSave";
    // The take-off page's own ids follow the Action prefix with "Pickup", not with the member's
    // "Takeoff".
    static constexpr const char* TakeoffPartsLoad = "ActionPickupPartsLoad";
    static constexpr const char* TakeoffBaseCost = "ActionPickupBaseCost";
    static constexpr const char* TakeoffSystemName = "ActionPickupSystemName";
    static constexpr const char* TakeoffCsv = "ActionPickupCsv";
    // The duct take-off's aggregation (the duct edition only).
    static constexpr const char* DuctDataSortSet = "DX_DataSortSet";
    // 集計ｵﾌﾟｼｮﾝ: the duct aggregation's option window, which aggregates as it closes.
    static constexpr const char* DuctOptions = "ActionDactAnzOpt";

    // 内訳一覧表 and its context menu
    static constexpr const char* SeparateItem = "ActionSeparateItem";
    // The string "ActionItemMidsum" has a lowercase s, unlike MidSum's string in the totals group.
    static constexpr const char* ItemMidSum = "ActionItemMidsum";
    static constexpr const char* Structure = "ActionStructure";
    static constexpr const char* NoteRow = "ActionItemcomment";
    static constexpr const char* Remark = "ActionBikou";
    static constexpr const char* Discount = "ActionGengagu";
    // These four ids are Japanese texts, and some contain a full-width space. A script must send
    // them byte for byte, space included.
    static constexpr const char* SectionUndo = "取り消し";
    static constexpr const char* SectionPaste = "貼　付";
    static constexpr const char* SectionInsert = "割　込";
    static constexpr const char* SectionDelete = "削　除";

    // 表示
    static constexpr const char* ViewSplit = "ViewSplit";
    // The view ids carry no prefix, so each member name and its string are the same.
    static constexpr const char* ViewJoined = "ViewJoined";
    static constexpr const char* ViewSubmittedMenu = "ViewSubmittedMenu";
    static constexpr const char* ViewCostMenu = "ViewCostMenu";
    static constexpr const char* ViewExtraToggle = "ViewExtraToggle";
    // ViewStandard to ViewExtraSubmitted switch a view directly, unlike the two menu ids above
    // them.
    static constexpr const char* ViewStandard = "ViewStandard";
    static constexpr const char* ViewSubmitted = "ViewSubmitted";
    static constexpr const char* ViewCost = "ViewCost";
    static constexpr const char* ViewExtraCost = "ViewExtraCost";
    static constexpr const char* ViewExtraSubmitted = "ViewExtraSubmitted";
    // SaveGridWidths and ResetGridWidths form a pair.
    static constexpr const char* SaveGridWidths = "SaveGridWidths";
    static constexpr const char* ResetGridWidths = "ResetGridWidths";
    static constexpr const char* ShowCoverPage = "ShowCoverPage";
    static constexpr const char* ShowSheetPage = "ShowSheetPage";
    static constexpr const char* NextSheet = "NextSheet";
    static constexpr const char* PreviousSheet = "PreviousSheet";

    // 見積一覧表
    static constexpr const char* ListShowClient = "ListShowClient";
    // The list ids also carry no prefix. ListShowClient and ListHideClient are separate ids rather
    // than one toggle.
    static constexpr const char* ListHideClient = "ListHideClient";
    static constexpr const char* ListDefaultWidths = "ListDefaultWidths";
    static constexpr const char* ListCsv = "ListCsv";
    static constexpr const char* ListWorkbook = "ListWorkbook";
};

}  // namespace quorvel

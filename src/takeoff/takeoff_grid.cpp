/*
 * Turns take-off rows into what the take-off grid shows: column titles, the text cells of each
 * row, and column widths. TakeoffRowCells chooses the side's money fields through sidesOf and
 * fills the layout's own columns through pipingCells or ductCells. It then sets the columns both
 * layouts share: number, name, specification and list index. Draw runs this for the rows of one
 * tab, keeps the cells in rows_, takes its title layout from the last row drawn, and only ever
 * grows rowCount_. LoadTakeoffColumnWidths reads the widths from a conf file and is separate from
 * drawing.
 */
#include "takeoff/takeoff_grid.h"

#include <array>

#include "common/amount_text.h"
#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"
#include "core/records.h"

namespace quorvel {

namespace {

using namespace takeoff_columns;

// Right-aligned in seven characters, as the fixed formats of the grid pad.
std::string padded(std::string text) {
    // Text shorter than seven bytes is padded on the left, so "1.5" becomes "    1.5"; longer text
    // is returned whole, never cut.
    if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
    return text;
}

std::string price(Money value) {
    return FormatAmount(value);
}

// The named value of a whole-number code, empty for a code without a name.
template <std::size_t N>
std::string named(const std::array<const char*, N>& names, Money code) {
    // A code with a fraction, a negative code or one past the end of the table gives the empty
    // string, so 2.5, -1 and 4 all give "" for a four-name table.
    const auto value = code.wholeUnits();
    return code.truncated() == code && value >= 0 && value < static_cast<long long>(N)
               ? names[static_cast<std::size_t>(value)]
               : "";
}

// Indexed by the row's Detail field in the piping layout.
constexpr std::array<const char*, 4> kDetails{"屋内一般", "機械室", "屋外架空", "地中配管"};
// Indexed by ShareSupports in the duct layout, where that field holds a code rather than a share.
constexpr std::array<const char*, 7> kThicknesses{"低圧ダクト",
                                                  "排煙ダクト",
                                                  "チャンバー",
                                                  "組立チャンバー",
                                                  "ボックス",
                                                  "線状吹出口ボックス",
                                                  "コーナーボルト、共板フランジ工法"};
// Indexed by ShareChipping in the duct layout.
constexpr std::array<const char*, 4> kAreaFormulas{"(W+H) × 2", "(W+H) × 2 × L",
                                                   "((W+H) × 2 × L)  + (W×H × 2)",
                                                   "((W+H) × 2 × L)  + (W×H × 2)-(W×H)"};

// Kinds whose unit price (duct: quantity) is the amount-column text.
bool showsAmountText(int kind) {
    // pipingCells uses this for its unit-price column. ductCells checks only kind 115, for its
    // quantity column, and does not call this.
    return kind == 15 || kind == 25 || kind == 115 || kind == 125;
}

// The five money fields one side reads. Only the duct layout shows installation.
struct Sides {
    MoneyField quantity, unitPrice, composite, baseCost, installation;
};
Sides sidesOf(TakeoffSide side) {
    using namespace takeoff;
    // Cost takes the Cost fields and WholeNumber1; any other side takes the Submitted fields and
    // WholeNumber2.
    return side == TakeoffSide::Cost
               ? Sides{CostQuantity, CostUnitPrice, CostCompositePrice, CostBaseCost, WholeNumber1}
               : Sides{SubmittedQuantity, SubmittedUnitPrice, SubmittedCompositePrice,
                       SubmittedBaseCost, WholeNumber2};
}

// The texts of the two mode columns. The sort-key test comes first, so a pipe-material row with a
// key of 12000 or more takes the first branch.
std::pair<std::string, std::string> modeTexts(const TakeoffRecord& row) {
    using namespace takeoff;
    const int extra2 = row.get(ExtraMode2);
    // Here ExtraMode1 equal to 1 gives the multiply text and any other value the add text.
    // ExtraMode2 from 0 to 2 picks from `second`; any other value leaves column two empty.
    if (row.get(SortKey) >= Money::fromInteger(12000)) {
        constexpr std::array<const char*, 3> second{"単価加算", "資材乗算", "（資材＋付帯１）乗算"};
        return {row.get(ExtraMode1) == 1 ? "資材乗算" : "単価加算",
                extra2 >= 0 && extra2 < 3 ? second[extra2] : ""};
    }
    // For pipe material only the values 1 are tested; any other value, 0 included, takes the other
    // text. Rows of every other kind get two empty texts.
    if (row.get(Category) == TakeoffCategory::PipeMaterial) {
        return {row.get(PipeMode) == 1 ? "冷媒モード" : "配管モード",
                extra2 == 1 ? "その他2" : "その他1"};
    }
    return {};
}

std::vector<std::string> pipingCells(const TakeoffRecord& row, const Sides& s,
                                     const std::string& systemName) {
    using namespace takeoff;
    // Columns 0 to 2 and the input column stay empty here; TakeoffRowCells fills them afterwards.
    std::vector<std::string> cells(kPipingColumns);
    cells[kUnit] = row.get(Unit);
    cells[kQuantity] = TakeoffQuantityText(row.get(s.quantity));
    cells[kUnitPrice] = showsAmountText(row.get(takeoff::LineKind)) ? row.get(AmountText)
                                                                    : price(row.get(s.unitPrice));
    // The labour factor always shows three decimals, padded to the grid's width.
    cells[kLabourFactor] = padded(FormatFixed(row.get(LabourFactor), 3));
    cells[kDetail] = named(kDetails, Money::fromInteger(row.get(Detail)));
    cells[kSystem] = systemName;
    cells[kComposite] = price(row.get(s.composite));
    cells[kRemark] = row.get(Remark);
    // The six share fields in the order of the columns from kShares on, matching the titles from 管
    // to その他.
    const MoneyField shares[] = {SharePipe,     ShareFittings, ShareJoining,
                                 ShareSupports, ShareChipping, ShareOther};
    for (int i = 0; i < 6; ++i)
        cells[kShares + i] = row.get(shares[i]).toPlainText();
    cells[kBaseCost] = price(row.get(s.baseCost));
    cells[kSort] = row.get(SortKey).toPlainText();
    std::tie(cells[kMode1], cells[kMode2]) = modeTexts(row);
    cells[kCode] = row.get(BreakdownKey);
    return cells;
}

std::vector<std::string> ductCells(const TakeoffRecord& row, const Sides& s) {
    using namespace takeoff;
    std::vector<std::string> cells(kDuctColumns);
    // The size shows when any dimension is at least 1. For example, 300, 200 and 0 give "300×200";
    // a length of 1000 adds "×1000"; 0, 0 and 5 give "0×0×5".
    const int w = row.get(Size1), h = row.get(Size2), l = row.get(Size3);
    if (w >= 1 || h >= 1 || l >= 1) {
        cells[kDuctSize] = std::to_string(w) + "×" + std::to_string(h);
        if (l >= 1) cells[kDuctSize] += "×" + std::to_string(l);
    }
    // Rows without an area, and the rows of group 999, show none.
    if (row.get(ShareSupports) != Money::fromInteger(-1) && row.get(Detail) != 999)
        cells[kDuctArea] = TakeoffQuantityText(row.get(Spare1));
    // Kind 115 shows the amount-column text in place of the quantity.
    cells[kDuctQuantity] = row.get(takeoff::LineKind) == 115
                               ? row.get(AmountText)
                               : TakeoffQuantityText(row.get(s.quantity));
    cells[kDuctUnit] = row.get(Unit);
    cells[kDuctUnitPrice] = price(row.get(s.unitPrice));
    cells[kDuctConsumables] = price(row.get(s.baseCost));
    cells[kDuctInstallation] = price(row.get(s.installation));
    cells[kDuctComposite] = price(row.get(s.composite));
    // A value of -1, which also hides the area above, is negative, so the thickness name comes out
    // empty.
    cells[kDuctThickness] = named(kThicknesses, row.get(ShareSupports));
    cells[kDuctAreaFormula] = named(kAreaFormulas, row.get(ShareChipping));
    cells[kDuctCategory] = std::to_string(row.get(Category));
    cells[kDuctGroup] = std::to_string(row.get(Detail));
    // Any nonzero Spare3 marks the row as corrected; the value itself is not shown.
    if (!row.get(Spare3).isZero()) cells[kDuctCorrection] = "補正";
    cells[kDuctSort] = row.get(SortKey).toPlainText();
    return cells;
}

}  // namespace

TakeoffLayout LayoutOf(const TakeoffRecord& row) {
    // Every mode other than Duct is drawn in the piping layout.
    return row.get(takeoff::Mode) == TakeoffMode::Duct ? TakeoffLayout::Duct
                                                       : TakeoffLayout::Piping;
}

std::string TakeoffQuantityText(Money quantity) {
    // The fraction is the remainder of the scaled raw value. For a negative quantity it is
    // negative or zero, and the zero and divisibility tests still hold.
    const std::int64_t fraction = quantity.raw() % Money::kScale;
    if (fraction == 0) return FormatAmount(quantity);
    // The trailing zeros of the fraction set the decimals: divisible by 1000 gives one, by 100
    // gives two, otherwise three.
    const int decimals = fraction % 1000 == 0 ? 1 : fraction % 100 == 0 ? 2 : 3;
    return padded(FormatFixed(quantity, decimals));
}

const std::vector<std::string>& TakeoffColumnTitles(TakeoffLayout layout) {
    // Built once and returned by reference, so callers such as titles() may hold on to them. The
    // 23 piping and 18 duct titles line up with the column constants of their layout.
    static const std::vector<std::string> piping{"No",
                                                 "名    称  ＆  仕    様",
                                                 "型  番 ＆ 口  径",
                                                 "単位",
                                                 "数  量",
                                                 "単　価",
                                                 "歩掛",
                                                 "細　目",
                                                 "系　統",
                                                 "複合単価",
                                                 "備　考",
                                                 "管",
                                                 "継手",
                                                 "接合材",
                                                 "支持金物",
                                                 "はつり補修",
                                                 "その他",
                                                 "基礎工費",
                                                 "INPUT",
                                                 "SORT",
                                                 "モード1",
                                                 "モード2",
                                                 "CODE"};
    static const std::vector<std::string> duct{"No",
                                               "名    称  ＆  仕    様",
                                               "板  厚 ＆ 型  番 ＆ 口  径",
                                               "サイズ",
                                               "面積",
                                               "数量",
                                               "単位",
                                               "単価",
                                               "消耗品",
                                               "取付費",
                                               "複合単価",
                                               "板厚判定",
                                               "面積計算",
                                               "CATEGORY",
                                               "GROUP",
                                               "補正",
                                               "INPUT",
                                               "SORT"};
    return layout == TakeoffLayout::Duct ? duct : piping;
}

std::vector<std::string> TakeoffRowCells(const TakeoffRecord& row, TakeoffLayout layout,
                                         int gridRow, int index, TakeoffSide side,
                                         const std::string& systemName) {
    // Both layouts share columns 0 to 2; only the input column differs, 18 for piping and 16 for
    // duct.
    const Sides sides = sidesOf(side);
    const bool duct = layout == TakeoffLayout::Duct;
    std::vector<std::string> cells =
        duct ? ductCells(row, sides) : pipingCells(row, sides, systemName);
    cells[kNo] = std::to_string(gridRow);
    // The stored name holds both the name and the specification; SplitLineName separates them into
    // two cells.
    const auto [name, specification] = SplitLineName(row.get(takeoff::Name));
    cells[kName] = name;
    cells[kSpecification] = specification;
    cells[duct ? kDuctInput : kInput] = std::to_string(index);
    return cells;
}

void TakeoffGrid::Draw(const std::vector<TakeoffRecord>& list, int tab, const SystemNames& names) {
    // Each draw starts from nothing. A tab outside the system names gets an empty system name.
    rows_.clear();
    const std::string& name = tab >= 0 && tab < static_cast<int>(names.size()) ? names[tab] : "";
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const TakeoffRecord& row = list[i];
        if (row.get(takeoff::SystemIndex) != tab) continue;
        // The grid number counts only the rows drawn, from 1, while `i` stays the row's place in
        // the whole list, so the input column can have gaps.
        rows_.push_back(TakeoffRowCells(row, LayoutOf(row), static_cast<int>(rows_.size()) + 1, i,
                                        side_, name));
        titleLayout_ = LayoutOf(row);
    }
    // The growth tests the size of the whole list, not the tab's rows. From 100 rows with a
    // 230-row list it grows to 150, 200, then 250.
    while (static_cast<int>(list.size()) >= rowCount_)
        rowCount_ += kGrowth;
}

// The vector is sized for the 23 piping columns at 64 pixels each, but only the first 16 are read
// from the file.
std::vector<int> LoadTakeoffColumnWidths(const std::filesystem::path& workFolder, int screenWidth) {
    constexpr int kDefaultWidth = 64;
    constexpr int kStoredColumns = 16;
    std::vector<int> widths(takeoff_columns::kPipingColumns, kDefaultWidth);
    const std::filesystem::path conf = workFolder / "conf";
    std::filesystem::path file = conf / "Pickup_display.dat";
    // Exactly 1024 pixels falls to the 1024 file; only wider screens use the 1280 one.
    if (!FileExists(file))
        file = conf / (screenWidth > 1024 ? "Pickup_display_1280.dat" : "Pickup_display_1024.dat");
    std::optional<ConfFile> stored;
    try {
        stored = ConfFile::read(file);
    } catch (const FormatError&) {
        // An unreadable file leaves the defaults, as a missing one does.
    }
    for (int i = 0; stored && i < kStoredColumns; ++i) {
        int value = 0;
        auto text = stored->last("[StrColGrid1_Colwidths[" + std::to_string(i) + "]]");
        // A missing key or text that is not an integer leaves that column at the default.
        if (text && ParseInteger(Trim(*text), value)) widths[i] = value;
    }
    // Set after reading, so a stored width for column 0 is overridden.
    widths[0] = 30;
    return widths;
}

}  // namespace quorvel

/*
 * Turns an aggregate list into the estimate sheet's lines and writes them into the document.
 * OutputLines runs fixed steps: keep the old sheet's typed lines, keyed from the produced lines
 * around them; add a line for each aggregated row; re-key and round only the new lines; sort
 * everything by key in the exchange sort's order; insert material subtotals; then renumber the
 * ranges of kept lines. An OutputSheet pairs each line with keptFrom, the old row it came from or
 * 0, and every step keeps the two vectors aligned. WriteOutput puts the result in place inside
 * LineEdit and restores the old lines when the recalculated sheet shows no change.
 */
#include "takeoff/output.h"

#include <algorithm>

#include "common/cp932.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/scoped_edit.h"
#include "core/session.h"
#include "takeoff/exchange_order.h"

namespace quorvel {
namespace output {
namespace {

constexpr std::size_t kTextBytes = 80;
// Half and a tenth of one unit, built from Money's raw scale.
const Money kHalf = Money::fromRaw(Money::kScale / 2);
const Money kTenth = Money::fromRaw(Money::kScale / 10);
// OrderKey treats keys whose whole part is below 12001 as pipe keys, and those from 12001 up, save
// 941999, as fixture keys.
const Money kPipeLimit = Money::fromInteger(12001);
const Money kCombinedLabourKey = Money::fromInteger(941999);

// The pieces of an order key: the whole part, the tenths digit (as a whole value) and the
// fraction.
struct KeyParts {
    Money whole;
    Money tenths;
    Money fraction;
};
// For example, 123.456 gives whole 123, tenths 4 (1234 − 1230) and fraction 0.456.
KeyParts Parts(Money key) {
    const Money whole = key.truncated();
    return {whole, key.times(10).truncated() - whole.times(10), key - whole};
}

// The key transforms: SYS, SYSF, TYPE and GROUP.
Money SystemShift(Money key) {
    const auto p = Parts(key);
    return p.whole + p.tenths.times(100000);
}
// 123.456 becomes 123 + 456000 = 456123, so the fraction ranks ahead of the whole part.
Money FractionShift(Money key) {
    const auto p = Parts(key);
    return p.whole + p.fraction.times(1000000);
}
// Adds the key's block number on top: 2500.5 with block 1200 gives 2500 + 500000 + 2 × 1000000 =
// 2502500.
Money BlockShift(Money key, int block) {
    return FractionShift(key) + (key / Money::fromInteger(block)).truncated().times(1000000);
}
Money ClassShift(Money key) {
    return BlockShift(key, 1200);
}
Money GroupShift(Money key) {
    return BlockShift(key, 3000);
}

// The first matching condition picks the transform. BySystem grouping uses FractionShift whatever
// the sort order.
Money PipeKey(Money key, const TakeoffSettings& s) {
    const auto g = s.pipeGrouping;
    const auto o = s.sort;
    if (g == PipeGrouping::Separate && o == SortOrder::ClassFirst) return ClassShift(key);
    if (g == PipeGrouping::Separate && o == SortOrder::SystemFirst) return SystemShift(key);
    if (g == PipeGrouping::All && o == SortOrder::NoSystems) return SystemShift(key);
    if (g == PipeGrouping::All && o == SortOrder::SystemFirst) return FractionShift(key);
    if (g == PipeGrouping::BySystem) return FractionShift(key);
    // No transform: the key keeps its whole part and tenths; the remainder below the tenths is
    // added back after, once.
    const auto p = Parts(key);
    // For example, 123.456 becomes 123.4.
    return p.whole + p.tenths * kTenth;
}

Money FixtureKey(Money key, const TakeoffSettings& s) {
    const bool fz1 = s.fixtureGrouping == FixtureGrouping::Separate;
    const bool fz2 = s.fixtureGrouping == FixtureGrouping::All;
    const bool fz3 = s.fixtureGrouping == FixtureGrouping::BySystem;
    const bool fz4 = s.fixtureGrouping == FixtureGrouping::ByGroup;
    const bool sort1 = s.sort == SortOrder::NoSystems;
    const bool sort2 = s.sort == SortOrder::ClassFirst;
    const bool sort3 = s.sort == SortOrder::SystemFirst;
    const bool calc5 = s.pipeGrouping == PipeGrouping::Separate;
    const bool calc1 = s.pipeGrouping == PipeGrouping::BySystem;
    const bool calc3 = s.pipeGrouping == PipeGrouping::ByClass;
    const bool calc2 = s.pipeGrouping == PipeGrouping::All;
    const Money classesShift = Money::fromInteger(9162399);

    // Every row whose condition holds applies, in this order, each on the key left before it.
    if (fz1 && !sort1) key = SystemShift(key);
    if (fz2) key = GroupShift(key);
    // With fixture grouping All and sort SystemFirst, the GroupShift result above is shifted again
    // by its own fraction.
    if (fz2 && sort3) key = FractionShift(key);
    if (fz3) key = SystemShift(key);
    if (fz4 && sort2) key = key.truncated();
    if (fz4 && sort3) key = GroupShift(key);
    if (calc2 && sort1 && !fz4) key = SystemShift(key);
    if (calc2 && sort1 && fz4) key = GroupShift(key);
    if (calc5 && sort3) key = SystemShift(key);
    if (calc5 && sort2) key = ClassShift(key);
    if (fz1 && sort2) {
        key = key.truncated() + key + (key / Money::fromInteger(3000)).truncated().times(1000000);
        if (calc5) key += Money::fromInteger(12000);
    }
    // Added to every fixture key when pipes are grouped by system, whatever the fixture grouping.
    if (calc1) key += Money::fromInteger(71999);
    if (calc1 && sort2 && fz3) key += Money::fromInteger(100000);
    if (calc1 && sort2 && fz4) key += Money::fromInteger(900000);
    if (calc3 && sort1 && fz1) key = SystemShift(key);
    if (calc3 && sort2 && fz1) key = SystemShift(key) + classesShift;
    if (calc3 && sort3 && fz1) key = SystemShift(key) + classesShift;
    if (calc3 && sort3 && fz3) key += classesShift;
    return key;
}

// The kinds whose lines hold RangeFirst and RangeLast. Only kept lines of these kinds are
// renumbered by CarryRanges.
bool CarriesRange(int kind) {
    return kind == LineKind::RangeTotal || (kind >= 50 && kind <= 76) ||
           (kind >= LineKind::RangeSumHiding && kind <= LineKind::MidSum);
}

// The whole row number a range field names, 0 when it names none of the sheet's rows.
int RowNamed(Money value, int count) {
    // With 10 rows, 3 gives 3, while 3.5, 0 and 11 all give 0, and CarryRanges leaves such fields
    // untouched.
    if (value != value.truncated()) return 0;
    const auto row = value.raw() / Money::kScale;
    return row >= 1 && row <= count ? static_cast<int>(row) : 0;
}

}  // namespace

// Lines of a kind below Title are the typed lines KeepUserLines carries over. All others count as
// produced and are dropped.
bool IsTypedLine(const LineRecord& line) {
    return line.get(line::Kind) < LineKind::Title;
}

OutputSheet KeepUserLines(const std::vector<LineRecord>& sheet) {
    // Typed lines before the first produced line are keyed 0, 1, 2 and so on. Those after a
    // produced line are keyed from its key plus a half.
    return KeepUserLines(sheet, Money(), kHalf);
}

OutputSheet KeepUserLines(const std::vector<LineRecord>& sheet, Money firstKey,
                          Money afterProduced) {
    OutputSheet out;
    // Row 0 is an empty placeholder. Sorting and subtotals start at row 1.
    out.lines.emplace_back();
    out.keptFrom.push_back(0);
    Money counter = firstKey;
    for (std::size_t row = 1; row < sheet.size(); ++row) {
        const LineRecord& line = sheet[row];
        if (!IsTypedLine(line)) {
            // Example: typed A, produced P keyed 120, typed B and typed C get keys 0, 120.5 and
            // 121.5. After sorting, B and C therefore follow whatever new line takes P's key.
            counter = line.get(line::DataGroup) + afterProduced;
            continue;
        }
        LineRecord kept = line;
        kept.set(line::DataGroup, counter);
        out.lines.push_back(kept);
        out.keptFrom.push_back(static_cast<int>(row));
        counter += Money::fromInteger(1);
    }
    return out;
}

std::string LineText(const TakeoffRecord& row, DetailPlacement detail) {
    const std::string text = CutToCp932Bytes(row.get(takeoff::Name) + ";", kTextBytes);
    // The record's name field may run on past its 仕様 (";;" after generated captions).
    const LineName parts = SplitLineName(text);
    const std::string& name = parts.name;
    // The 仕様 ends at its first ';', dropping whatever follows in the name field.
    const std::string specification = parts.specification.substr(0, parts.specification.find(';'));
    static const char* const kDetails[] = {"屋内一般", "機械室", "屋外架空", "地中配管"};
    const int value = row.get(takeoff::Detail);
    // Detail values 0 to 3 name a place. Any other value gives an empty text, which is still
    // joined with its space.
    const std::string detailText = value >= 0 && value <= 3 ? kDetails[value] : "";
    switch (detail) {
        case DetailPlacement::NotAdded:
            return CutToCp932Bytes(JoinLineName(name, specification), kTextBytes);
        case DetailPlacement::BeforeSize:
            return CutToCp932Bytes(JoinLineName(name, detailText + " " + specification),
                                   kTextBytes);
        case DetailPlacement::AfterSize:
            return CutToCp932Bytes(JoinLineName(name, specification + " " + detailText),
                                   kTextBytes);
    }
    return text;
}

LineRecord BuildLine(const TakeoffRecord& row, const TakeoffSettings& settings) {
    LineRecord line;
    line.set(line::Name, LineText(row, settings.detail));
    line.set(line::LabourFactor, row.get(takeoff::LabourFactor));
    line.set(line::DataGroup, row.get(takeoff::SortKey));
    line.set(line::Unit, row.get(takeoff::Unit));
    line.set(line::Kind, row.get(takeoff::LineKind));
    line.set(line::CostQuantity, row.get(takeoff::CostQuantity));
    line.set(line::SubmittedQuantity, row.get(takeoff::SubmittedQuantity));
    line.set(line::CostUnitPrice, row.get(takeoff::CostUnitPrice));
    line.set(line::SubmittedUnitPrice, row.get(takeoff::SubmittedUnitPrice));
    line.set(line::CarriedValue, row.get(takeoff::CarriedValue));
    line.set(line::Remark, row.get(takeoff::Remark));
    // The take-off category becomes the line's origin, which InsertMaterialSubtotals tests for
    // PipeMaterial.
    line.set(line::Origin, row.get(takeoff::Category));
    // Only the labour rows the aggregation made are labour lines; a take-off row's own pricing
    // mode never makes one.
    const bool labour =
        row.get(takeoff::Mode) == TakeoffMode::Generated && row.get(takeoff::ExtraMode2) != 0;
    line.set(line::PriceCategory, Money::fromInteger(labour ? 1 : 0));
    line.set(line::AmountText, row.get(takeoff::AmountText));
    line.set(line::BreakdownKey, row.get(takeoff::BreakdownKey));
    return line;
}

void BuildLines(const AggregateList& list, const TakeoffSettings& settings, OutputSheet& sheet) {
    for (const auto& row : list) {
        // Rows of line kind 0 make no line.
        if (row.get(takeoff::LineKind) == 0) continue;
        sheet.lines.push_back(BuildLine(row, settings));
        // keptFrom 0 marks the line as produced, so OrderLines re-keys and rounds it.
        sheet.keptFrom.push_back(0);
    }
}

Money OrderKey(Money key, const TakeoffSettings& settings) {
    const auto p = Parts(key);
    // The digits below the tenths, 0.056 for 123.456, are kept out of the transforms and added
    // back at the end.
    const Money remainder = key - p.whole - p.tenths * kTenth;
    Money ordered = key;
    if (p.whole < kPipeLimit) {
        // A pipe key with no transform, such as 123.456, ends as 123.4 + 0.1 + 0.056 = 123.556.
        ordered = PipeKey(key, settings) + kTenth;
    } else if (p.whole != kCombinedLabourKey) {
        ordered = FixtureKey(key, settings);
    }
    return ordered + remainder;
}

void OrderLines(OutputSheet& sheet, const TakeoffSettings& settings) {
    const aggregation::Rounding rounding(settings);
    for (int row = 1; row <= sheet.count(); ++row) {
        // Kept lines keep the keys KeepUserLines gave them and their quantities as typed. Only
        // produced lines are re-keyed and rounded.
        if (sheet.kept(row)) continue;
        LineRecord& line = sheet.lines[row];
        line.set(line::DataGroup, OrderKey(line.get(line::DataGroup), settings));
        line.set(line::CostQuantity, rounding.quantity(line.get(line::CostQuantity)));
        line.set(line::SubmittedQuantity, rounding.quantity(line.get(line::SubmittedQuantity)));
    }
    SortLines(sheet);
}

void SortLines(OutputSheet& sheet) {
    std::vector<std::pair<LineRecord, int>> rows;
    rows.reserve(sheet.lines.size());
    // Each line travels with its keptFrom entry, so the old-row mapping survives the sort.
    for (std::size_t i = 0; i < sheet.lines.size(); ++i)
        rows.emplace_back(std::move(sheet.lines[i]), sheet.keptFrom[i]);
    // Starting at 1 leaves the placeholder in row 0. Equal keys come out in the exchange sort's
    // order, not in their input order.
    ExchangeSort(rows, 1, [](const auto& row) { return row.first.get(line::DataGroup); });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sheet.lines[i] = std::move(rows[i].first);
        sheet.keptFrom[i] = rows[i].second;
    }
}

// Every run of adjacent PipeMaterial lines followed by another line gets a subtotal inserted
// before that line. Example: material, material, other becomes rows 1 and 2, a subtotal over rows
// 1 to 2 at row 3, and the other line at row 4.
void InsertMaterialSubtotals(OutputSheet& sheet, const TakeoffSettings& settings) {
    if (settings.materialSubtotal == MaterialSubtotal::Unused) return;
    const int kind = settings.materialSubtotal == MaterialSubtotal::HiddenAmounts
                         ? LineKind::RangeSumHiding2
                         : LineKind::RangeSumShowing2;
    auto isMaterial = [&](int row) {
        return sheet.lines[row].get(line::Origin) == LineOrigin::PipeMaterial;
    };
    std::vector<LineRecord> lines{sheet.lines[0]};
    std::vector<int> keptFrom{sheet.keptFrom[0]};
    lines.reserve(sheet.lines.size());
    int runFirst = 0;  // the new row number of the open run's first line, 0 outside a run
    for (int row = 1; row <= sheet.count(); ++row) {
        if (isMaterial(row)) {
            // lines already holds row 0, so its size is the new row number this line is about to
            // take.
            if (runFirst == 0) runFirst = static_cast<int>(lines.size());
        } else if (runFirst != 0) {
            const int runLast = static_cast<int>(lines.size()) - 1;
            LineRecord subtotal;
            // The caption alone, with an empty 仕様: the sheet shows nothing after the name.
            subtotal.set(line::Name, JoinLineName(settings.subtotal.name, ""));
            subtotal.set(line::Unit, settings.subtotal.unit);
            subtotal.set(line::Kind, kind);
            subtotal.set(line::RangeFirst, Money::fromInteger(runFirst));
            subtotal.set(line::RangeLast, Money::fromInteger(runLast));
            // The key of the run's last line keeps the typed lines after the subtotal in place.
            subtotal.set(line::DataGroup, lines[runLast].get(line::DataGroup));
            lines.push_back(subtotal);
            keptFrom.push_back(0);
            runFirst = 0;
        }
        lines.push_back(std::move(sheet.lines[row]));
        keptFrom.push_back(sheet.keptFrom[row]);
    }
    sheet.lines = std::move(lines);
    sheet.keptFrom = std::move(keptFrom);
}

void CarryRanges(const std::vector<LineRecord>& oldSheet, OutputSheet& sheet) {
    const int oldCount = static_cast<int>(oldSheet.size()) - 1;
    // Maps an old row number to the new row of the kept line that came from it. Produced old lines
    // map to 0.
    std::vector<int> newRowOf(oldSheet.size(), 0);
    for (int row = 1; row <= sheet.count(); ++row)
        if (sheet.kept(row)) newRowOf[sheet.keptFrom[row]] = row;
    // Sorting left these keys non-decreasing, and each subtotal repeats its run's last key, so the
    // binary searches below hold.
    std::vector<Money> keys;  // the new sheet's keys, ascending
    keys.reserve(sheet.lines.size());
    for (int row = 1; row <= sheet.count(); ++row)
        keys.push_back(sheet.lines[row].get(line::DataGroup));
    // A produced line of the old sheet stands where its key falls among the new lines.
    auto firstAtOrAfter = [&](int oldRow) {
        if (newRowOf[oldRow] != 0) return newRowOf[oldRow];
        const Money key = oldSheet[oldRow].get(line::DataGroup);
        // lower_bound's index plus one is the row of the first new line keyed at or above the old
        // key. With new keys 1, 2, 2, 5, old key 2 gives row 2 and old key 3 gives row 4.
        return static_cast<int>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin()) + 1;
    };
    auto lastAtOrBefore = [&](int oldRow) {
        if (newRowOf[oldRow] != 0) return newRowOf[oldRow];
        const Money key = oldSheet[oldRow].get(line::DataGroup);
        // upper_bound counts the keys at or below the old key, which is the row of the last such
        // line. With the same keys, old key 2 gives row 3, and so does old key 3.
        return static_cast<int>(std::upper_bound(keys.begin(), keys.end(), key) - keys.begin());
    };
    for (int row = 1; row <= sheet.count(); ++row) {
        LineRecord& line = sheet.lines[row];
        // Subtotals from InsertMaterialSubtotals are produced lines and already name new rows.
        if (!sheet.kept(row) || !CarriesRange(line.get(line::Kind))) continue;
        const int first = RowNamed(line.get(line::RangeFirst), oldCount);
        const int last = RowNamed(line.get(line::RangeLast), oldCount);
        if (first != 0) line.set(line::RangeFirst, Money::fromInteger(firstAtOrAfter(first)));
        if (last != 0) line.set(line::RangeLast, Money::fromInteger(lastAtOrBefore(last)));
    }
}

}  // namespace output

std::vector<LineRecord> OutputLines(const std::vector<LineRecord>& sheet, const AggregateList& list,
                                    const TakeoffSettings& settings) {
    // The order matters: subtotals need the sorted adjacency, and ranges are renumbered only once
    // every row number is final.
    OutputSheet out = output::KeepUserLines(sheet);
    output::BuildLines(list, settings, out);
    output::OrderLines(out, settings);
    output::InsertMaterialSubtotals(out, settings);
    output::CarryRanges(sheet, out);
    return std::move(out.lines);
}

bool WriteOutput(Session& session, std::vector<LineRecord> lines,
                 const std::function<void(EstimateDocument&)>& finish) {
    return LineEdit(session, [&] {
        EstimateDocument& document = session.document();
        // The placeholder stays the document's own.
        lines[0] = document.lines[0];
        std::vector<LineRecord> before = std::move(document.lines);
        document.lines = std::move(lines);
        // finish edits the document before the recalculation, so its changes count in the
        // comparison.
        if (finish) finish(document);
        document.sheetSummary.valid = false;
        // Compared as the sheet will show them: a run over an unchanged take-off is no edit.
        Recalculate(document, 0);
        if (document.lines != before) return true;
        document.lines = std::move(before);
        return false;
    });
}

}  // namespace quorvel

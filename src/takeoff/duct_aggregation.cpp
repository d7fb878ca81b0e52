/*
 * Turns a section's duct take-off rows into detail lines in three stages run by AggregateDuct.
 * MergeRows folds equal rows together and puts each category's 単価割増 on the submitted side.
 * OrderRows gives every row a key built from category, group and size, and sorts by it.
 * AddCategoryRows appends consumables and installation rows keyed just after the rows they sum.
 * DuctOutputLines combines those rows with the user's typed lines and sorts them; the open-section
 * entry points load the settings, write the lines as one edit and store the settings back, while
 * the stored-estimate entry point runs the same chain on a stored section.
 */
#include "takeoff/duct_aggregation.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "common/files.h"
#include "common/text.h"
#include "common/user_interaction.h"
#include "core/calculation.h"
#include "core/session.h"
#include "core/work_files.h"
#include "takeoff/exchange_order.h"
#include "takeoff/output.h"

namespace quorvel {
namespace duct {
namespace {

const Money kOne = Money::fromInteger(1);
constexpr int kRoundDucts = 2;

// The choice a box holds, its first when the index is not one it offers.
int Choice(int index, int count) {
    // Out-of-range indexes, negative ones included, fall back to choice 0, so a stored setting
    // outside a box's list still yields a value.
    return index >= 0 && index < count ? index : 0;
}

CutMode CutOf(int index) {
    return static_cast<CutMode>(Choice(index, 3));
}

// 単価有効桁: "1" (yen), "10" … "10000", then two to four significant digits.
Money UnitPriceLevel(int index) {
    // An index outside 0 to 7 gives the first level, 1.
    static constexpr int kLevels[] = {1, 10, 100, 1000, 10000, 7, 8, 9};
    return Money::fromInteger(kLevels[Choice(index, 8)]);
}

bool InCategories(int category) {
    return category >= 1 && category <= kDuctCategories;
}

// The digits of the row's 仕様, the second field of its name.
std::string SpecificationDigits(const TakeoffRecord& row) {
    return DigitsOnly(GetField(row.get(takeoff::Name), 2));
}

// The digits as a whole number; nullopt when they are none or too many for a long integer.
std::optional<std::int64_t> DigitsValue(const std::string& digits) {
    if (digits.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // The check follows each digit, so the value stays below ten times the int32 maximum plus
        // 9 and the int64 never overflows; "2147483648" passes the limit on its last digit and
        // gives nullopt, while leading zeros just keep the value at 0.
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    return value;
}

// A round duct's size: no digits read as 0, too many as a size beyond every class.
std::int64_t RoundDuctSize(const std::string& digits) {
    if (digits.empty()) return 0;
    // Too many digits become the int64 maximum, which SizeClass puts in class 30.
    return DigitsValue(digits).value_or(std::numeric_limits<std::int64_t>::max());
}

// The compared fields of the merge.
using MergeKey = std::tuple<std::int64_t, int, std::int64_t, std::string, std::string, int,
                            std::int64_t, std::int64_t>;

// The tuple's member order only sets the map's order; a match needs all eight fields equal, Money
// values compared by their raw integers and texts byte for byte.
MergeKey MergeKeyOf(const TakeoffRecord& row) {
    using namespace takeoff;
    return {row.get(SortKey).raw(),         row.get(SystemIndex),
            row.get(ShareChipping).raw(),   std::string(row.rawText(AmountText)),
            std::string(row.rawText(Name)), row.get(takeoff::LineKind),
            row.get(CostUnitPrice).raw(),   row.get(SubmittedUnitPrice).raw()};
}

// The sums of one slot of the category lines.
struct SlotSums {
    Money consumablesCost, consumablesSubmitted;
    Money installationCost, installationSubmitted;
    Money key;
};

TakeoffRecord CategoryRow(const std::string& name, const std::string& unit, Money key, Money cost,
                          Money submitted) {
    // Only these fields are set: one unit on each side, so the unit prices carry the whole sums.
    TakeoffRecord row;
    row.set(takeoff::Name, JoinLineName(name, ""));
    row.set(takeoff::Unit, unit);
    row.set(takeoff::LineKind, LineKind::PriceAsAmount);
    row.set(takeoff::CostQuantity, kOne);
    row.set(takeoff::SubmittedQuantity, kOne);
    row.set(takeoff::CostUnitPrice, cost);
    row.set(takeoff::SubmittedUnitPrice, submitted);
    row.set(takeoff::SortKey, key);
    return row;
}

bool IsEmptyRow(const TakeoffRecord& row) {
    using namespace takeoff;
    // A row with both quantities and both unit prices zero yields no line, whatever its name or
    // amount text.
    return row.get(CostQuantity).isZero() && row.get(SubmittedQuantity).isZero() &&
           row.get(CostUnitPrice).isZero() && row.get(SubmittedUnitPrice).isZero();
}

}  // namespace

int SizeClass(std::int64_t size) {
    // Integer division sets the class: 250 → (250 − 51) ÷ 25 + 2 = 9, 401 → 16, and 0 falls in
    // class 1.
    if (size <= 50) return 1;
    if (size <= 400) return static_cast<int>((size - 51) / 25 + 2);
    if (size <= 1000) return static_cast<int>((size - 401) / 50 + 16);
    return 30;
}

Money DuctRounding::tally(Money x) const {
    // Cuts to 0 to 3 decimals as tallyDecimals chooses, with the offset of its cut mode; used on
    // each surcharged quantity while merging.
    return aggregation::Cut(x, Choice(settings_.tallyDecimals, 4),
                            CutOffset(CutOf(settings_.tallyCut)));
}

Money DuctRounding::result(Money x) const {
    // Applied once to every submitted quantity at the end of MergeRows, merged totals included.
    return aggregation::Cut(x, Choice(settings_.resultDecimals, 4),
                            CutOffset(CutOf(settings_.resultCut)));
}

Money DuctRounding::unitPrice(Money x) const {
    // The choice "1" rounds to whole yen, as the other level choices of the system do.
    return RoundToTotalLevel(CutOffset(CutOf(settings_.unitPriceCut)),
                             UnitPriceLevel(settings_.unitPriceLevel), x);
}

Money PriceSurcharge(const DuctSettings& settings, int category) {
    if (!InCategories(category)) return Money();
    // The text is trimmed first; blank or non-numeric text reads as 0, meaning no surcharge.
    return ParseDecimal(Trim(settings.category(category).priceSurcharge)).value_or(Money());
}

void MergeRows(const std::vector<TakeoffRecord>& takeoff, const DuctSettings& settings,
               AggregateList& list) {
    using namespace takeoff;
    const DuctRounding round(settings);
    // Maps each merge key to the index of the first list row holding it; try_emplace never
    // replaces an entry, so duplicates keep pointing at their first row.
    std::map<MergeKey, std::size_t> first;
    for (std::size_t i = 0; i < list.size(); ++i)
        first.try_emplace(MergeKeyOf(list[i]), i);
    const Money hundred = Money::fromInteger(100);
    for (const TakeoffRecord& row : takeoff) {
        // p is a percentage: with p = 10, a submitted quantity of 160 becomes 160 × 110 ÷ 100 =
        // 176, then goes through the tally rounding; the cost side gets no surcharge.
        const Money p = PriceSurcharge(settings, row.get(Category));
        const Money quantity = row.get(SubmittedQuantity);
        // 160 + 160 × p ÷ 100 as one exact value.
        const Money surcharged = round.tally(aggregation::Exact({quantity, hundred + p}, 100));
        const auto found = first.find(MergeKeyOf(row));
        if (found != first.end()) {
            TakeoffRecord& into = list[found->second];
            into.set(CostQuantity, into.get(CostQuantity) + row.get(CostQuantity));
            // Without a surcharge the merge adds the quantity as read, not its tally-rounded form.
            into.set(SubmittedQuantity,
                     into.get(SubmittedQuantity) + (p.isZero() ? quantity : surcharged));
            continue;
        }
        // A new row takes the surcharged quantity even when p is 0, so its quantity is
        // tally-rounded; its submitted unit price is raised by the same percent and rounded to the
        // unit-price level.
        TakeoffRecord added = row;
        added.set(SubmittedQuantity, surcharged);
        added.set(SubmittedUnitPrice, round.unitPrice(aggregation::Exact(
                                          {row.get(SubmittedUnitPrice), hundred + p}, 100)));
        // Later rows compare with the row as stored, its surcharged price included.
        first.try_emplace(MergeKeyOf(added), list.size());
        list.push_back(added);
    }
    // Runs after all merges, so each stored total gets the result rounding once, on top of any
    // tally rounding.
    for (TakeoffRecord& row : list)
        row.set(SubmittedQuantity, round.result(row.get(SubmittedQuantity)));
}

Money OrderKey(const TakeoffRecord& row) {
    const int category = row.get(takeoff::Category);
    const std::string digits = SpecificationDigits(row);
    // Category × 1,000,000 leaves six digits for the rest: category 2 with 仕様 digits 250 gives
    // 2,000,000 + class 9 = 2,000,009; category 3, Detail 4, digits 600 gives 3,004,600; missing
    // or too many digits add 0.
    std::int64_t key = static_cast<std::int64_t>(category) * 1000000;
    if (category == kRoundDucts)
        key += SizeClass(RoundDuctSize(digits));
    else
        key += static_cast<std::int64_t>(row.get(takeoff::Detail)) * 1000 +
               DigitsValue(digits).value_or(0);
    return Money::fromInteger(key);
}

void OrderRows(AggregateList& list) {
    // Replaces every key the take-off gave; MergeRows compared those keys, so it must run first.
    for (TakeoffRecord& row : list)
        row.set(takeoff::SortKey, OrderKey(row));
    // Sorts from index 0 by the new keys; equal keys end in whatever order ExchangeSort leaves
    // them.
    ExchangeSort(list, 0, [](const TakeoffRecord& row) { return row.get(takeoff::SortKey); });
}

void AddCategoryRows(AggregateList& list, const DuctSettings& settings) {
    using namespace takeoff;
    // With DuctGathering::All every row sums into slot 0, so only category 1's names, units and
    // no-line flags are used, for one pair of lines.
    const bool all = settings.gatheringChoice() == DuctGathering::All;
    std::array<SlotSums, kDuctCategories> slots{};
    for (const TakeoffRecord& row : list) {
        const int category = row.get(Category);
        if (!InCategories(category)) continue;
        SlotSums& slot = slots[static_cast<std::size_t>(all ? 0 : category - 1)];
        const Money qC = row.get(CostQuantity), qS = row.get(SubmittedQuantity);
        // Each product is rounded once by Exact before it is added; consumables use the base
        // costs, installation WholeNumber1 and WholeNumber2.
        slot.consumablesCost += aggregation::Exact({qC, row.get(CostBaseCost)});
        slot.consumablesSubmitted += aggregation::Exact({qS, row.get(SubmittedBaseCost)});
        slot.installationCost += aggregation::Exact({qC, row.get(WholeNumber1)});
        slot.installationSubmitted += aggregation::Exact({qS, row.get(WholeNumber2)});
        // The list is ordered by now, so the slot's last row holds its highest key; the
        // consumables row goes at that key + 1 and the installation row at + 2, so last key
        // 2,000,009 gives 2,000,010 and 2,000,011.
        slot.key = row.get(SortKey) + kOne;
    }
    for (int i = 1; i <= kDuctCategories; ++i) {
        const SlotSums& slot = slots[static_cast<std::size_t>(i - 1)];
        const DuctCategory& names = settings.category(i);
        // A line appears when either side's sum is nonzero and the category does not switch it
        // off; a slot without rows adds nothing.
        if ((!slot.consumablesCost.isZero() || !slot.consumablesSubmitted.isZero()) &&
            !names.noConsumables)
            list.push_back(CategoryRow(names.consumablesName, names.consumablesUnit, slot.key,
                                       slot.consumablesCost, slot.consumablesSubmitted));
        if ((!slot.installationCost.isZero() || !slot.installationSubmitted.isZero()) &&
            !names.noInstallation) {
            TakeoffRecord row =
                CategoryRow(names.installationName, names.installationUnit, slot.key + kOne,
                            slot.installationCost, slot.installationSubmitted);
            // A labour-cost line.
            row.set(ExtraMode2, 1);
            list.push_back(row);
        }
    }
}

LineRecord BuildLine(const TakeoffRecord& row) {
    // The row's base costs become the line's extra prices, its sort key the DataGroup, and
    // ExtraMode2 the PriceCategory as a Money.
    LineRecord line;
    line.setRawText(line::Name, row.rawText(takeoff::Name));
    line.set(line::Kind, row.get(takeoff::LineKind));
    line.setRawText(line::Unit, row.rawText(takeoff::Unit));
    line.set(line::CostUnitPrice, row.get(takeoff::CostUnitPrice));
    line.set(line::SubmittedUnitPrice, row.get(takeoff::SubmittedUnitPrice));
    line.set(line::CostExtraPrice, row.get(takeoff::CostBaseCost));
    line.set(line::SubmittedExtraPrice, row.get(takeoff::SubmittedBaseCost));
    line.set(line::CostQuantity, row.get(takeoff::CostQuantity));
    line.set(line::SubmittedQuantity, row.get(takeoff::SubmittedQuantity));
    line.set(line::LabourFactor, row.get(takeoff::LabourFactor));
    line.set(line::DataGroup, row.get(takeoff::SortKey));
    line.set(line::CarriedValue, row.get(takeoff::CarriedValue));
    line.set(line::PriceCategory, Money::fromInteger(row.get(takeoff::ExtraMode2)));
    line.setRawText(line::AmountText, row.rawText(takeoff::AmountText));
    line.setRawText(line::BreakdownKey, row.rawText(takeoff::BreakdownKey));
    return line;
}

OutputSheet KeepTypedLines(const std::vector<LineRecord>& sheet) {
    return output::KeepUserLines(sheet, kOne, kOne);
}

}  // namespace duct

AggregateList AggregateDuct(const std::vector<TakeoffRecord>& takeoff,
                            const DuctSettings& settings) {
    // OrderRows must follow the merge, whose key comparison it would disturb, and AddCategoryRows
    // must follow OrderRows, which would overwrite its rows' keys and whose order its key choice
    // relies on.
    AggregateList list;
    duct::MergeRows(takeoff, settings, list);
    duct::OrderRows(list);
    duct::AddCategoryRows(list, settings);
    return list;
}

std::vector<LineRecord> DuctOutputLines(const std::vector<LineRecord>& sheet,
                                        const AggregateList& list) {
    OutputSheet out = duct::KeepTypedLines(sheet);
    for (const TakeoffRecord& row : list) {
        // Empty rows are dropped only here, after the category sums, to which they add nothing
        // anyway.
        if (duct::IsEmptyRow(row)) continue;
        out.lines.push_back(duct::BuildLine(row));
        // keptFrom gets an entry in step with every line, 0 for each produced line.
        out.keptFrom.push_back(0);
    }
    output::SortLines(out);
    // Range lines are carried from the original sheet after the sort, so they are placed against
    // the final order.
    output::CarryRanges(sheet, out);
    return std::move(out.lines);
}

bool AggregateDuctOpenSection(Session& session) {
    // Section 0 counts as 1.
    const int section = std::max(session.document().openSection, 1);
    const WorkFiles& files = session.workspace().files();
    DuctSettings settings;
    try {
        LoadDuctSectionSettings(files, section, settings);
    } catch (const FormatError& e) {
        ShowRefusal(session.user(), session.title(), "確認", e.what());
        return false;
    }
    // A missing take-off only brings a notice: the run goes on with no rows, so the produced lines
    // go.
    if (!std::filesystem::exists(files.takeoff(section)))
        ShowNotice(session.user(), session.title(), "確認", kNoDuctTakeoff);
    return AggregateDuctOpenSection(session, settings);
}

bool AggregateDuctOpenSection(Session& session, const DuctSettings& settings) {
    const int section = std::max(session.document().openSection, 1);
    const WorkFiles& files = session.workspace().files();
    std::vector<TakeoffRecord> rows;
    // Without a take-off file, rows stays empty.
    if (std::filesystem::exists(files.takeoff(section)))
        rows = ReadTakeoffFile(files.takeoff(section));
    const bool changed = WriteOutput(
        session, DuctOutputLines(session.document().lines, AggregateDuct(rows, settings)));
    // The settings are written back after the lines, whether or not the sheet changed.
    WriteDuctSettingsFile(files.settings(section), settings);
    return changed;
}

StoredAggregation AggregateStoredDuctSection(const EstimateImage& image, int section) {
    return RunStoredSection(
        image, section,
        [](const EstimateDocument& document, const std::vector<std::string>& settingsLines,
           const std::vector<TakeoffRecord>& rows, StoredAggregation&) {
            // The settings are built fresh from the stored lines on each call, so the open
            // session's settings play no part.
            DuctSettings settings;
            ApplyDuctSettingsLines(settingsLines, settings, "CONFIG");
            return DuctOutputLines(document.lines, AggregateDuct(rows, settings));
        });
}

}  // namespace quorvel

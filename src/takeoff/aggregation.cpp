/*
 * Builds the aggregated list from take-off rows: optional system headings, composite prices put in
 * place, rows of equal merge identity folded into one with summed quantities, then a sort by key.
 * A sort key carries the row's place: its whole part gives the pipe class band (below 12000, 1200
 * wide) or the fixture group band (12001 to 27000, 3000 wide), and its first decimal gives the
 * system. The cost builders walk the sorted rows and add each priced row's amounts into
 * per-combination sums. They merge those sums by the grouping setting and append generated share
 * and labour rows keyed near the top of their combination's band. Aggregate runs these steps in a
 * fixed order and sorts once more, so the appended rows land in place.
 */
#include "takeoff/aggregation.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>

#include "common/text.h"
#include "core/calculation.h"
#include "takeoff/exchange_order.h"

namespace quorvel {

namespace aggregation {

namespace {

// The product of several fixed-point raws overflows 64 bits long before the scaled result does, so
// Exact and Cut compute in 128 bits.
__extension__ using Int128 = __int128;

Money Num(std::string_view text) {
    return ParseDecimal(text).value();
}
Money Whole(std::int64_t n) {
    return Money::fromInteger(n);
}

// Keys below kPipeLimit are pipe keys; fixture group keys run above it.
const Money kPipeLimit = Whole(12000);
const Money kFixtureLimit = Whole(27000);
// A tenth of a key is one system step; a hundredth is the offset that orders generated rows within
// a combination.
const Money kTenth = Money::fromRaw(Money::kScale / 10);
const Money kHundredth = Money::fromRaw(Money::kScale / 100);

}  // namespace

// Multiplies the factors' raw values and divides by divisor times one kScale for each factor after
// the first, so the result has the scale of a single Money. For example, {1.5, 2} gives 3, and {5,
// 10} with divisor 100 gives 0.5. The last raw digit is rounded half to even.
Money Exact(std::initializer_list<Money> factors, std::int64_t divisor) {
    Int128 numerator = 1;
    Int128 denominator = divisor;
    bool first = true;
    for (Money f : factors) {
        // Both the running numerator and the denominator are checked, so a long factor list throws
        // MoneyOverflow instead of wrapping.
        if (__builtin_mul_overflow(numerator, static_cast<Int128>(f.raw()), &numerator))
            throw MoneyOverflow("take-off value out of range");
        if (!first && __builtin_mul_overflow(denominator, Int128{Money::kScale}, &denominator))
            throw MoneyOverflow("take-off value out of range");
        first = false;
    }
    Int128 quotient = numerator / denominator;
    // Half to even in raw units: an exact 2.5 becomes 2, 3.5 becomes 4 and -3.5 becomes -4. The
    // remainder takes the numerator's sign, hence the absolute value.
    Int128 twiceRest = (numerator % denominator) * 2;
    if (twiceRest < 0) twiceRest = -twiceRest;
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        quotient += numerator < 0 ? -1 : 1;
    // The 128-bit quotient must still fit a Money raw value.
    if (quotient > INT64_MAX || quotient < INT64_MIN)
        throw MoneyOverflow("take-off value out of range");
    return Money::fromRaw(static_cast<std::int64_t>(quotient));
}

// Keeps `decimals` places. The offset is added in units of the last kept place before the result
// is truncated toward zero. For example, 1.25 with one decimal and offset 0.5 gives 12.5 + 0.5 =
// 13.0, so 1.3; with offset 0 it gives 1.2.
Money Cut(Money x, int decimals, Money offset) {
    std::int64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    Int128 scaled = static_cast<Int128>(x.raw()) * unit + offset.raw();
    Int128 whole = scaled / Money::kScale;
    return Money::fromRaw(static_cast<std::int64_t>(whole * Money::kScale / unit));
}

namespace {

// Decimals of a quantity from the section's decimals value (10, 100, 1000; one when none).
int QuantityDecimals(const SectionDigits& digits) {
    switch (digits.quantityDecimals) {
        case 100:
            return 2;
        case 1000:
            return 3;
        default:
            return 1;
    }
}

Money KeyOf(const TakeoffRecord& row) {
    return row.get(takeoff::SortKey);
}

// Priced as pipe material: a sort key from 0 up to 12000 and not a comment. A negative key has no
// combination: such a row is merged and output like a row of no family.
bool IsPipeMaterial(const TakeoffRecord& row) {
    Money key = KeyOf(row);
    // Kind 130 is the kind AddSystemHeadings gives headings. Without this test, their keys 0.0 to
    // 0.9 would count as pipe material.
    return !key.isNegative() && key < kPipeLimit && row.get(takeoff::LineKind) != 130;
}

// The Generated mode is what CombinePipeLabour checks to tell these rows from take-off rows of the
// same kind.
TakeoffRecord GeneratedRow(const LineCaption& caption, int kind, Money key) {
    TakeoffRecord row;
    row.set(takeoff::Mode, TakeoffMode::Generated);
    row.set(takeoff::Name, caption.name + ";;");
    row.set(takeoff::Unit, caption.unit);
    row.set(takeoff::LineKind, kind);
    row.set(takeoff::SortKey, key);
    return row;
}

void SetQuantities(TakeoffRecord& row, Money cost, Money submitted) {
    row.set(takeoff::CostQuantity, cost);
    row.set(takeoff::SubmittedQuantity, submitted);
}

void SetPrices(TakeoffRecord& row, Money cost, Money submitted) {
    row.set(takeoff::CostUnitPrice, cost);
    row.set(takeoff::SubmittedUnitPrice, submitted);
}

// A share line (kind 160): the sums as unit prices of one unit.
TakeoffRecord ShareRow(const LineCaption& caption, Money key, Money cost, Money submitted) {
    TakeoffRecord row = GeneratedRow(caption, 160, key);
    SetQuantities(row, Whole(1), Whole(1));
    SetPrices(row, cost, submitted);
    return row;
}

// `system` counts from 1 here. SystemOf only yields 1 to 10, so the index stays within the ten
// names.
void AppendSystemName(TakeoffRecord& row, const TakeoffSettings& settings, int system) {
    row.set(takeoff::Name, row.get(takeoff::Name) + " [" + settings.systemNames[system - 1] + "];");
}

// Cost and submitted sums of one kind of value.
struct Pair {
    Money cost;
    Money submitted;
    // Generated rows are emitted only for pairs where either side is nonzero.
    bool any() const { return !cost.isZero() || !submitted.isZero(); }
    Pair& operator+=(const Pair& other) {
        cost += other.cost;
        submitted += other.submitted;
        return *this;
    }
};

// Moves the sums of combination `from` into `into` (indices from 1), leaving `from` empty.
template <typename Sums, std::size_t N>
void MergeInto(std::array<Sums, N>& sums, int from, int into) {
    // Without this return, the sums would be added to themselves and then cleared.
    if (from == into) return;
    sums[into - 1] += sums[from - 1];
    sums[from - 1] = Sums{};
}

// One slot per combination. `hours` and `material` are filled for every pipe row; the share pairs
// and `labour` only in expanded composite mode.
struct PipeSums {
    Pair hours, material, fittings, joining, supports, chipping, other, labour;
    PipeSums& operator+=(const PipeSums& o) {
        hours += o.hours;
        material += o.material;
        fittings += o.fittings;
        joining += o.joining;
        supports += o.supports;
        chipping += o.chipping;
        other += o.other;
        labour += o.labour;
        return *this;
    }
};

struct FixtureSums {
    Pair hours, extra1, extra2, installation, other;
    FixtureSums& operator+=(const FixtureSums& o) {
        hours += o.hours;
        extra1 += o.extra1;
        extra2 += o.extra2;
        installation += o.installation;
        other += o.other;
        return *this;
    }
};

// The class comes from the 1200-wide band of the whole part and the system from the first decimal.
// Key 1305.3 gives class 2, system 4.
PipeCombination PipeCombinationOf(Money key) {
    return {PipeClassOf(key), SystemOf(key)};
}

// The shares of one pipe row in the expanded composite mode, added to the sums of its
// combination. PC and PS are the row's unit prices as received.
void AddPipeShares(const TakeoffRecord& row, Money PC, Money PS, const Rounding& round,
                   PipeSums& sums) {
    using namespace takeoff;
    const Money qC = row.get(CostQuantity), qS = row.get(SubmittedQuantity);
    const Money L = row.get(LabourFactor);
    const Money pC = row.get(CostUnitPrice), pS = row.get(SubmittedUnitPrice);
    const bool refrigerant = row.get(PipeMode) == 1;

    // Fittings and joining shares are factors of the unit price as received, before SharePipe
    // scales it. The cost side stays exact, while the submitted side rounds each share and then
    // each amount.
    const Money fC = Exact({row.get(ShareFittings), PC});
    const Money fS = round.share(Exact({row.get(ShareFittings), PS}));
    sums.fittings.cost += Exact({qC, fC});
    sums.fittings.submitted += round.shareAmount(Exact({qS, fS}));

    const Money jC = Exact({row.get(ShareJoining), PC});
    const Money jS = round.share(Exact({row.get(ShareJoining), PS}));
    sums.joining.cost += Exact({qC, jC});
    sums.joining.submitted += round.shareAmount(Exact({qS, jS}));

    // The labour share is LabourFactor times base cost. The non-refrigerant chipping share below
    // is taken on this labour share.
    const Money lC = Exact({L, row.get(CostBaseCost)});
    const Money lS = round.share(Exact({L, row.get(SubmittedBaseCost)}));
    sums.labour.cost += Exact({qC, lC});
    sums.labour.submitted += round.shareAmount(Exact({qS, lS}));

    Money sC, sS, cC, cS;
    if (refrigerant) {
        // Refrigerant piping has no chipping; its supports follow the combination's running
        // fittings and joining sums (the running sum of pipe shares is never kept, so it is 0).
        sums.chipping = Pair{};
        // This reads the combination's fittings and joining sums after this row's own shares were
        // added above, so the order of those additions and of the rows matters.
        sC = Exact({sums.fittings.cost + sums.joining.cost, row.get(ShareSupports)}).truncated();
        sS = round.share(
            Exact({sums.fittings.submitted + sums.joining.submitted, row.get(ShareSupports)}));
    } else {
        sC = Exact({row.get(ShareSupports), PC});
        sS = round.share(Exact({row.get(ShareSupports), PS}));
        cC = Exact({row.get(ShareChipping), lC}).truncated();
        cS = round.share(Exact({row.get(ShareChipping), lS}));
    }
    sums.supports.cost += Exact({qC, sC});
    sums.supports.submitted += round.shareAmount(Exact({qS, sS}));
    if (!refrigerant) {
        sums.chipping.cost += Exact({qC, cC});
        sums.chipping.submitted += round.shareAmount(Exact({qS, cS}));
    }

    const Money O = row.get(ShareOther);
    // Mode 0 takes the other share on labour and chipping only, and rounds the cost side to yen.
    // Any other mode takes it on price plus every share, and the cost side stays exact.
    if (row.get(ExtraMode2) == 0) {
        sums.other.cost += round.yen(Exact({O, lC + cC, qC}));
        sums.other.submitted += round.shareAmount(Exact({qS, round.share(Exact({lS + cS, O}))}));
    } else {
        sums.other.cost += Exact({O, pC + fC + jC + sC + lC + cC, qC});
        sums.other.submitted +=
            round.shareAmount(Exact({qS, round.share(Exact({pS + fS + jS + sS + lS + cS, O}))}));
    }
}

// Each combination is merged into its target. BySystem targets class 1 of the same system, ByClass
// targets system 1 of the same class, and All targets slot 1. A target skips itself through
// MergeInto, and emptied slots produce no rows later.
void GroupPipeSums(PipeGrouping grouping, std::array<PipeSums, 100>& sums) {
    for (int k = 1; k <= kPipeClasses; ++k) {
        for (int s = 1; s <= kSystems; ++s) {
            int c = PipeCombination{k, s}.index();
            switch (grouping) {
                case PipeGrouping::Separate:
                    break;
                case PipeGrouping::BySystem:
                    MergeInto(sums, c, PipeCombination{1, s}.index());
                    break;
                case PipeGrouping::ByClass:
                    MergeInto(sums, c, PipeCombination{k, 1}.index());
                    break;
                case PipeGrouping::All:
                    MergeInto(sums, c, 1);
                    break;
            }
        }
    }
}

// Labour sits one unit above the combination's share rows, at the system tenth plus 0.06. Class 2,
// system 3, kept separate, gives 2399.26 against share rows at 2398.21 to 2398.25.
Money PipeLabourKey(const TakeoffSettings& settings, PipeCombination c) {
    const Money systemPart = kTenth.times(c.system - 1) + Num("0.06");
    switch (settings.pipeGrouping) {
        case PipeGrouping::All:
            return settings.sort == SortOrder::NoSystems ? Num("11999.06") : Num("11999.96");
        case PipeGrouping::BySystem:
            return Whole(11999) + systemPart;
        default:
            return Whole(c.pipeClass * 1200 - 1) + systemPart;
    }
}

std::string PipeLabourName(const TakeoffSettings& settings, PipeCombination c) {
    std::string name;
    if (settings.systemNameOnPipeLabour) name += settings.systemNames[c.system - 1] + " ";
    if (settings.classNameOnPipeLabour) name += settings.classNames[c.pipeClass - 1];
    return Trim(name + settings.pipeLabour.name + ";;;;");
}

void AppendPipeRows(AggregateList& list, const TakeoffSettings& settings,
                    const std::array<PipeSums, 100>& sums) {
    const bool expanded = settings.pipeComposite == CompositeMode::Expanded;
    // With grouping All and system-first order, every row except the other row moves up 0.9;
    // fittings, for instance, go from 11998.01 to 11998.91.
    const bool lateKeys =
        settings.pipeGrouping == PipeGrouping::All && settings.sort == SortOrder::SystemFirst;
    const Money late = lateKeys ? Num("0.9") : Money();
    for (int k = 1; k <= kPipeClasses; ++k) {
        for (int s = 1; s <= kSystems; ++s) {
            const PipeCombination c{k, s};
            const PipeSums& sum = sums[c.index() - 1];
            const PipeRates& rates = settings.pipe(k, s);
            const Money base = KeyForCombination(settings, c);
            // In expanded mode the line is a one-unit share line. Otherwise it is kind 140, with
            // the combination's rates as quantities and its material sums as unit prices.
            auto percentRow = [&](const LineCaption& caption, Money offset, Money cost,
                                  Money submitted, const Pair& shares) {
                if (expanded)
                    return ShareRow(caption, base + offset + late, shares.cost, shares.submitted);
                TakeoffRecord row = GeneratedRow(caption, 140, base + offset + late);
                SetQuantities(row, cost, submitted);
                SetPrices(row, sum.material.cost, sum.material.submitted);
                return row;
            };
            // Fittings and supports lines need nonzero material sums. Outside expanded mode they
            // also need a nonzero rate on either side; joining, chipping and other lines exist
            // only in expanded mode.
            if (!settings.noFittings && sum.material.any() &&
                (expanded || !rates.costFittings.isZero() || !rates.submittedFittings.isZero()))
                list.push_back(percentRow(settings.fittings, kHundredth, rates.costFittings,
                                          rates.submittedFittings, sum.fittings));
            if (expanded && !settings.noJoining && sum.joining.any())
                list.push_back(ShareRow(settings.joining, base + kHundredth.times(2) + late,
                                        sum.joining.cost, sum.joining.submitted));
            if (!settings.noSupports && sum.material.any() &&
                (expanded || !rates.costSupports.isZero() || !rates.submittedSupports.isZero()))
                list.push_back(percentRow(settings.supports, kHundredth.times(3),
                                          rates.costSupports, rates.submittedSupports,
                                          sum.supports));
            if (expanded && !settings.noChipping && sum.chipping.any())
                list.push_back(ShareRow(settings.chipping, base + kHundredth.times(4) + late,
                                        sum.chipping.cost, sum.chipping.submitted));
            if (expanded && !settings.noPipeOther && sum.other.any())
                list.push_back(ShareRow(settings.pipeOther, base + kHundredth.times(5),
                                        sum.other.cost, sum.other.submitted));
        }
    }
}

void AppendPipeLabourRows(AggregateList& list, const TakeoffSettings& settings,
                          const std::array<PipeSums, 100>& sums, const Rounding& round) {
    if (settings.noPipeLabour) return;
    const bool expanded = settings.pipeComposite == CompositeMode::Expanded;
    for (int k = 1; k <= kPipeClasses; ++k) {
        for (int s = 1; s <= kSystems; ++s) {
            const PipeCombination c{k, s};
            const PipeSums& sum = sums[c.index() - 1];
            // Expanded mode prices the labour share sums as one unit; otherwise rounded hours are
            // priced at the combination's labour rates. The rates come from the target slot after
            // grouping.
            if (!(expanded ? sum.labour : sum.hours).any()) continue;
            TakeoffRecord row = GeneratedRow(settings.pipeLabour, 150, PipeLabourKey(settings, c));
            row.set(takeoff::Name, PipeLabourName(settings, c));
            // ExtraMode2 1 marks a generated labour row. CombinePipeLabour looks for it, and the
            // output treats it as a labour line.
            row.set(takeoff::ExtraMode2, 1);
            if (expanded) {
                SetQuantities(row, Whole(1), Whole(1));
                SetPrices(row, sum.labour.cost, sum.labour.submitted);
            } else {
                SetQuantities(row, round.labourQuantity(sum.hours.cost),
                              round.labourQuantity(sum.hours.submitted));
                const PipeRates& rates = settings.pipe(k, s);
                SetPrices(row, rates.costLabourPrice, rates.submittedLabourPrice);
            }
            list.push_back(row);
        }
    }
}

// The shares of one accessory or fixture row, added to the sums of its combination.
void AddFixtureShares(const TakeoffRecord& row, const Rounding& round, FixtureSums& sums) {
    using namespace takeoff;
    const Money qC = row.get(CostQuantity), qS = row.get(SubmittedQuantity);
    const Money L = row.get(LabourFactor);
    const Money PC = row.get(CostUnitPrice), PS = row.get(SubmittedUnitPrice);
    const Money extra1 = row.get(ShareFittings), extra2 = row.get(ShareJoining);

    // With ExtraMode1 0, extra1 is an amount per unit; otherwise it is a factor of the unit price.
    Money tC = extra1, tS = extra1;
    if (row.get(ExtraMode1) != 0) {
        tC = Exact({extra1, PC});
        tS = round.fixtureShare(Exact({extra1, PS}));
    }
    sums.extra1.cost += Exact({qC, tC});
    sums.extra1.submitted += round.fixtureShare(Exact({qS, tS}));

    const int mode2 = row.get(ExtraMode2);
    // Mode 0 takes extra2 as an amount, mode 1 as a factor of price, and mode 2 as a factor of
    // price plus the extra1 share. Any other mode adds no extra2.
    if (mode2 >= 0 && mode2 <= 2) {
        Money wC, wS;
        if (mode2 == 0) {
            wC = extra2;
            wS = round.fixtureShare(extra2);
        } else if (mode2 == 1) {
            wC = Exact({extra2, PC});
            wS = round.fixtureShare(Exact({extra2, PS}));
        } else {
            wC = Exact({extra2, tC + PC});
            wS = round.fixtureShare(Exact({tS + PS, extra2}));
        }
        sums.extra2.cost += Exact({qC, wC});
        sums.extra2.submitted += round.fixtureShare(Exact({qS, wS}));
    }

    const Money iC = Exact({L, row.get(CostBaseCost)});
    const Money iS = round.fixtureShare(Exact({L, row.get(SubmittedBaseCost)}));
    sums.installation.cost += Exact({qC, iC});
    sums.installation.submitted += round.fixtureShare(Exact({qS, iS}));

    const Money O = row.get(ShareOther);
    // The other share is taken on installation plus price and multiplied by quantity in the same
    // exact product.
    sums.other.cost += Exact({O, iC + PC, qC});
    sums.other.submitted +=
        round.fixtureShare(Exact({qS, round.fixtureShare(Exact({iS + PS, O}))}));
}

void GroupFixtureSums(FixtureGrouping grouping, std::array<FixtureSums, 50>& sums) {
    for (int g = 1; g <= kFixtureGroups; ++g) {
        for (int s = 1; s <= kSystems; ++s) {
            int j = FixtureCombination{g, s}.index();
            switch (grouping) {
                case FixtureGrouping::Separate:
                    break;
                case FixtureGrouping::All:
                    MergeInto(sums, j, 1);
                    break;
                case FixtureGrouping::BySystem:
                    MergeInto(sums, j, FixtureCombination{1, s}.index());
                    break;
                case FixtureGrouping::ByGroup:
                    MergeInto(sums, j, FixtureCombination{g, 1}.index());
                    break;
                case FixtureGrouping::BySystemInTwo:
                    // The "in two" groupings fold groups 1 and 2 into group 1 and every higher
                    // group into group 3. Group 4, system 2 lands in {3, 2}.
                    MergeInto(sums, j, FixtureCombination{g <= 2 ? 1 : 3, s}.index());
                    break;
                case FixtureGrouping::ByGroupInTwo:
                    MergeInto(sums, j, FixtureCombination{g <= 2 ? 1 : 3, 1}.index());
                    break;
            }
        }
    }
}

std::string InstallationName(const TakeoffSettings& settings, FixtureCombination j,
                             const std::string& base) {
    std::string name;
    if (settings.systemNameOnInstallation) name += settings.systemNames[j.system - 1] + " ";
    if (settings.groupNameOnInstallation) name += settings.groupNames[j.group - 1];
    return Trim(name + base + ";;");
}

void AppendFixtureRows(AggregateList& list, const TakeoffSettings& settings,
                       const std::array<FixtureSums, 50>& sums, const Rounding& round,
                       int section) {
    const bool expanded = settings.fixtureComposite == CompositeMode::Expanded;
    for (int g = 1; g <= kFixtureGroups; ++g) {
        for (int s = 1; s <= kSystems; ++s) {
            const FixtureCombination j{g, s};
            const FixtureSums& sum = sums[j.index() - 1];
            // Generated fixture rows use FixtureKey plus hundredths: .01 extra1, .02 extra2, .03
            // other, .04 labour and .05 installation. Each one also gets the section number.
            const Money base = FixtureKey(j);
            auto add = [&](TakeoffRecord row) {
                row.set(takeoff::SectionNumber, section);
                list.push_back(row);
            };
            auto share = [&](const LineCaption& caption, Money offset, const Pair& pair) {
                TakeoffRecord row = ShareRow(caption, base + offset, pair.cost, pair.submitted);
                row.set(takeoff::Name, Trim(caption.name + ";;"));
                return row;
            };
            // The labour line appears only when composite prices are unused. Its name and unit
            // come from the combination's fixture rates.
            if (settings.fixtureComposite == CompositeMode::Unused && sum.hours.any()) {
                const FixtureRates& rates = settings.fixture(g, s);
                TakeoffRecord row =
                    GeneratedRow({rates.name, rates.unit}, 150, base + kHundredth.times(4));
                row.set(takeoff::Name, InstallationName(settings, j, rates.name));
                row.set(takeoff::ExtraMode2, 1);
                SetQuantities(row, round.labourQuantity(sum.hours.cost),
                              round.labourQuantity(sum.hours.submitted));
                SetPrices(row, rates.costLabourPrice, rates.submittedLabourPrice);
                add(row);
            }
            // Share lines exist only in expanded mode. In Used mode no fixture rows are generated
            // at all.
            if (!expanded) continue;
            if (!settings.noExtraPrice1 && sum.extra1.any())
                add(share(settings.extraPrice1, kHundredth, sum.extra1));
            if (!settings.noExtraPrice2 && sum.extra2.any())
                add(share(settings.extraPrice2, kHundredth.times(2), sum.extra2));
            if (!settings.noFixtureOther && sum.other.any())
                add(share(settings.fixtureOther, kHundredth.times(3), sum.other));
            if (!settings.noInstallationShare && sum.installation.any()) {
                TakeoffRecord row =
                    share(settings.installation, kHundredth.times(5), sum.installation);
                row.set(takeoff::Name, InstallationName(settings, j, settings.installation.name));
                row.set(takeoff::ExtraMode2, 1);
                add(row);
            }
        }
    }
}

// The merge identity of a row: key (as compared), kind, name bytes, both unit prices, mode 2.
using MergeKey = std::tuple<std::int64_t, int, std::string, std::int64_t, std::int64_t, int>;

MergeKey MergeKeyOf(const TakeoffRecord& row, Money key) {
    return {key.raw(),
            row.get(takeoff::LineKind),
            std::string(row.rawText(takeoff::Name)),
            row.get(takeoff::CostUnitPrice).raw(),
            row.get(takeoff::SubmittedUnitPrice).raw(),
            row.get(takeoff::ExtraMode2)};
}

}  // namespace

// Unlike IsPipeMaterial, a negative key counts here.
bool IsPipeKey(Money key) {
    return key < kPipeLimit;
}

// Bands of 3000 on the whole part: 12001 to 15000 is group 1, up to 24001 to 27000 as group 5. Key
// 18500 gives (6499 / 3000) + 1 = 3. Keys outside all bands give 0.
int FixtureGroupOf(Money key) {
    std::int64_t whole = key.wholeUnits();
    if (whole < 12001 || whole > 27000) return 0;
    return static_cast<int>((whole - 12001) / 3000 + 1);
}

int SystemOf(Money key) {
    // This is the first decimal digit plus 1, read from the magnitude. Both 1305.37 and -2.3 give
    // 4.
    std::int64_t tenths = (key.raw() % Money::kScale) / (Money::kScale / 10);
    if (tenths < 0) tenths = -tenths;
    return static_cast<int>(tenths) + 1;
}

int PipeClassOf(Money key) {
    // Whole parts 0 to 1199 give class 1, and 10800 to 11999 give class 10. Negative and non-pipe
    // keys give 0.
    if (key.isNegative() || !(key < kPipeLimit)) return 0;
    return static_cast<int>((key.wholeUnits() + 1200) / 1200);
}

// Two units below the top of the class band plus the system tenth. Class 1, system 1 gives 1198.0,
// so its share rows at 1198.01 to 1198.05 sort after the class's material rows with lower whole
// parts.
Money KeyForCombination(const TakeoffSettings& settings, PipeCombination c) {
    const Money systemPart = kTenth.times(c.system - 1);
    switch (settings.pipeGrouping) {
        case PipeGrouping::All:
            return Whole(11998);
        case PipeGrouping::BySystem:
            return Whole(11998) + systemPart;
        default:
            return Whole(c.pipeClass * 1200 - 2) + systemPart;
    }
}

// Just below the top of the group band, keeping the system tenth. Group 1, system 3 gives 14999.2,
// which FixtureGroupOf still maps to group 1.
Money FixtureKey(FixtureCombination j) {
    return Whole(11999 + 3000 * j.group) + kTenth.times(j.system - 1);
}

// Each method rounds with the decimals, cut and level the settings give for one kind of value. Cut
// handles decimal places, and RoundToLevel handles share levels.
Rounding::Rounding(const TakeoffSettings& settings) : settings_(settings) {}

Money Rounding::tally(Money x) const {
    return Cut(x, settings_.tally.decimals, CutOffset(settings_.tally.cut));
}
Money Rounding::labourTally(Money x) const {
    return Cut(x, settings_.labourTally.decimals, CutOffset(settings_.labourTally.cut));
}
Money Rounding::quantity(Money x) const {
    return Cut(x, QuantityDecimals(settings_.digits), CutOffset(settings_.digits.amountCut));
}
Money Rounding::labourQuantity(Money x) const {
    return Cut(x, QuantityDecimals(settings_.digits), CutOffset(settings_.digits.labourCut));
}
Money Rounding::yen(Money x) const {
    return Cut(x, 0, CutOffset(settings_.digits.amountCut));
}
Money Rounding::share(Money x) const {
    return RoundToLevel(CutOffset(settings_.shareCut), Whole(settings_.shareLevel), x);
}
Money Rounding::shareAmount(Money x) const {
    return RoundToLevel(CutOffset(settings_.shareAmountCut), Whole(settings_.shareAmountLevel), x);
}
Money Rounding::fixtureShare(Money x) const {
    return RoundToLevel(CutOffset(settings_.shareCut), Whole(settings_.shareAmountLevel), x);
}

// SystemIndex counts from 0 here; out-of-range values are ignored. Only systems used by some
// take-off row get a heading.
void AddSystemHeadings(const std::vector<TakeoffRecord>& takeoff, const TakeoffSettings& settings,
                       AggregateList& list) {
    std::array<bool, kSystems> used{};
    for (const TakeoffRecord& row : takeoff) {
        int system = row.get(takeoff::SystemIndex);
        if (system >= 0 && system < kSystems) used[static_cast<std::size_t>(system)] = true;
    }
    for (int system = 0; system < kSystems; ++system) {
        if (!used[static_cast<std::size_t>(system)]) continue;
        TakeoffRecord row;
        row.set(takeoff::Mode, TakeoffMode::Generated);
        row.set(takeoff::LineKind, 130);
        row.set(takeoff::Category, TakeoffCategory::SystemHeading);
        row.set(takeoff::Name, "■" + settings.systemNames[static_cast<std::size_t>(system)] + ";;");
        // A heading is keyed at the system tenth, 0.0 to 0.9. Added before MergeRows, the headings
        // seed its merge map.
        row.set(takeoff::SortKey, kTenth.times(system));
        list.push_back(row);
    }
}

// Unit prices are replaced before merging because the merge identity includes them.
void UseCompositePrices(std::vector<TakeoffRecord>& takeoff, const TakeoffSettings& settings) {
    const bool pipes = settings.pipeComposite == CompositeMode::Used;
    const bool fixtures = settings.fixtureComposite == CompositeMode::Used;
    if (!pipes && !fixtures) return;
    const Money low = pipes ? Money() : kPipeLimit;
    // Bounds are exclusive. Pipes alone use (0, 12000), fixtures alone (12000, 9999999) and both
    // (0, 999999). Keys exactly 0 or 12000 keep their own prices.
    const Money high = !fixtures ? kPipeLimit : pipes ? Whole(999999) : Whole(9999999);
    for (TakeoffRecord& row : takeoff) {
        Money key = KeyOf(row);
        if (!(low < key && key < high)) continue;
        SetPrices(row, row.get(takeoff::CostCompositePrice),
                  row.get(takeoff::SubmittedCompositePrice));
    }
}

void MergeRows(const std::vector<TakeoffRecord>& takeoff, const TakeoffSettings& settings,
               AggregateList& list) {
    // With NoSystems, pipe keys drop their system decimal. 1305.3 and 1305.7 then compare as 1305,
    // so the same material merges across systems.
    auto comparedKey = [&](Money key) {
        return settings.sort == SortOrder::NoSystems && key < kPipeLimit ? key.truncated() : key;
    };
    std::map<MergeKey, std::size_t> first;
    // Rows already in the list, such as headings, are registered first. The first row with an
    // identity stays the one that others merge into.
    for (std::size_t i = 0; i < list.size(); ++i)
        first.try_emplace(MergeKeyOf(list[i], comparedKey(KeyOf(list[i]))), i);
    for (const TakeoffRecord& row : takeoff) {
        const Money key = comparedKey(KeyOf(row));
        auto [at, added] = first.try_emplace(MergeKeyOf(row, key), list.size());
        if (added) {
            list.push_back(row);
            // The compared key is written back, so under NoSystems a merged pipe row sorts at its
            // whole key.
            list.back().set(takeoff::SortKey, key);
            continue;
        }
        TakeoffRecord& into = list[at->second];
        // Only quantities are summed; the identity already holds equal prices, kind, name and mode
        // 2.
        SetQuantities(into, into.get(takeoff::CostQuantity) + row.get(takeoff::CostQuantity),
                      into.get(takeoff::SubmittedQuantity) + row.get(takeoff::SubmittedQuantity));
    }
}

void SortByKey(AggregateList& list) {
    ExchangeSort(list, 0, [](const TakeoffRecord& row) { return KeyOf(row); });
}

// The rows must already be merged and sorted. Generated rows are appended after the loop, so the
// loop only sees take-off rows.
void BuildPipeCostRows(AggregateList& list, const TakeoffSettings& settings, int /*section*/) {
    using namespace takeoff;
    const Rounding round(settings);
    const bool expanded = settings.pipeComposite == CompositeMode::Expanded;
    std::array<PipeSums, 100> sums{};
    for (TakeoffRecord& row : list) {
        if (!IsPipeMaterial(row)) continue;
        row.set(Category, TakeoffCategory::PipeMaterial);
        const PipeCombination c = PipeCombinationOf(KeyOf(row));
        const PipeRates& rates = settings.pipe(c.pipeClass, c.system);
        PipeSums& sum = sums[c.index() - 1];
        if (settings.systemNameOnMaterial) AppendSystemName(row, settings, c.system);

        // The prices as received are kept before expanded mode scales them by SharePipe, because
        // AddPipeShares takes its shares on these.
        const Money PC = row.get(CostUnitPrice), PS = row.get(SubmittedUnitPrice);
        if (expanded) {
            SetPrices(row, Exact({PC, row.get(SharePipe)}),
                      round.share(Exact({PS, row.get(SharePipe)})));
        } else {
            Money qC = row.get(CostQuantity), qS = row.get(SubmittedQuantity);
            // Outside expanded mode, the surcharge percent raises the quantity. Cost quantity 10
            // with a 5 surcharge becomes 10 + tally(0.5).
            if (!rates.costSurcharge.isZero())
                qC += round.tally(Exact({rates.costSurcharge, qC}, 100));
            if (!rates.submittedSurcharge.isZero())
                qS += round.tally(Exact({rates.submittedSurcharge, qS}, 100));
            SetQuantities(row, qC, qS);
        }
        const Money qC = row.get(CostQuantity), qS = row.get(SubmittedQuantity);
        const Money L = row.get(LabourFactor);
        // Hours and material amounts are rounded per row before summing, so the sums are sums of
        // rounded values.
        sum.hours.cost += round.labourTally(Exact({L, qC}));
        sum.hours.submitted += round.labourTally(Exact({L, qS}));
        sum.material.cost += round.yen(Exact({row.get(CostUnitPrice), qC}));
        sum.material.submitted += round.yen(Exact({row.get(SubmittedUnitPrice), qS}));
        if (expanded) AddPipeShares(row, PC, PS, round, sum);
        // AddPipeShares reads ExtraMode2 above, so it is cleared only after that call.
        row.set(ExtraMode2, 0);
    }
    GroupPipeSums(settings.pipeGrouping, sums);
    AppendPipeRows(list, settings, sums);
    AppendPipeLabourRows(list, settings, sums, round);
}

// Every row keyed above 12000 gets the optional system name and a cleared ExtraMode2. Only rows in
// a group band feed the sums, so key 12000.5 is named but not summed.
void BuildFixtureCostRows(AggregateList& list, const TakeoffSettings& settings, int section) {
    const Rounding round(settings);
    std::array<FixtureSums, 50> sums{};
    for (TakeoffRecord& row : list) {
        const Money key = KeyOf(row);
        if (!(kPipeLimit < key)) continue;
        const int system = SystemOf(key);
        if (settings.systemNameOnFixture) AppendSystemName(row, settings, system);
        if (const int group = FixtureGroupOf(key)) {
            FixtureSums& sum = sums[FixtureCombination{group, system}.index() - 1];
            const Money L = row.get(takeoff::LabourFactor);
            sum.hours.cost += round.labourTally(Exact({L, row.get(takeoff::CostQuantity)}));
            sum.hours.submitted +=
                round.labourTally(Exact({L, row.get(takeoff::SubmittedQuantity)}));
            AddFixtureShares(row, round, sum);
        }
        row.set(takeoff::ExtraMode2, 0);
    }
    GroupFixtureSums(settings.fixtureGrouping, sums);
    AppendFixtureRows(list, settings, sums, round, section);
}

// Generated pipe labour rows are emptied in place rather than removed: name, kind and quantities
// are cleared. One combined row then carries their total hours at the labour rates of combination
// (1, 1).
void CombinePipeLabour(AggregateList& list, const TakeoffSettings& settings, int section) {
    Pair hours;
    for (TakeoffRecord& row : list) {
        // Only the labour rows just generated: a take-off row of kind 150 stays as it came.
        if (row.get(takeoff::LineKind) != 150 || !(KeyOf(row) < kPipeLimit) ||
            row.get(takeoff::Mode) != TakeoffMode::Generated || row.get(takeoff::ExtraMode2) != 1)
            continue;
        hours.cost += row.get(takeoff::CostQuantity);
        hours.submitted += row.get(takeoff::SubmittedQuantity);
        row.set(takeoff::Name, "");
        row.set(takeoff::LineKind, 0);
        SetQuantities(row, Money(), Money());
    }
    if (!hours.any()) return;
    // The combined row goes at 941999 under system-first order and at 11999 otherwise.
    const Money key = settings.sort == SortOrder::SystemFirst ? Whole(941999) : Whole(11999);
    TakeoffRecord row = GeneratedRow({settings.pipeLabour.name, "式"}, 150, key);
    row.set(takeoff::SectionNumber, section);
    row.set(takeoff::ExtraMode2, 1);
    SetQuantities(row, hours.cost, hours.submitted);
    const PipeRates& rates = settings.pipe(1, 1);
    SetPrices(row, rates.costLabourPrice, rates.submittedLabourPrice);
    list.push_back(row);
}

// BuildPipeCostRows is skipped when composite prices are used. The system name is added here
// instead, so pipe material gets it in exactly one of the two places.
void ApplyCompositeQuantities(AggregateList& list, const TakeoffSettings& settings) {
    const int decimals =
        settings.digits.quantityDecimals == 0 ? 1 : settings.digits.quantityDecimals;
    const Money D = Whole(decimals);
    const Money half = Num("0.5");
    const Money bit = Num("0.005");
    for (TakeoffRecord& row : list) {
        if (!IsPipeMaterial(row)) continue;
        const PipeCombination c = PipeCombinationOf(KeyOf(row));
        if (settings.systemNameOnMaterial) AppendSystemName(row, settings, c.system);
        // The cost quantity is rounded half up to the decimals setting. With 100, 2.345 becomes
        // 234.5 + 0.5, truncated to 235, then divided by 100 to give 2.35.
        const Money cost = Money::fromRaw(
            (Exact({row.get(takeoff::CostQuantity), D}) + half).truncated().raw() / decimals);
        const Money surcharge = settings.pipe(c.pipeClass, c.system).submittedSurcharge;
        // The submitted quantity adds the submitted surcharge percent of the cost quantity, nudged
        // by 0.005 and then truncated.
        const Money submitted = cost + (Exact({cost, surcharge}, 100) + bit).truncated();
        SetQuantities(row, cost, submitted);
    }
}

}  // namespace aggregation

AggregateList Aggregate(const std::vector<TakeoffRecord>& takeoff, const TakeoffSettings& settings,
                        int section) {
    using namespace aggregation;
    // Section 0 is treated as section 1.
    if (section == 0) section = 1;
    // Composite prices are written into a copy, so the caller's rows stay untouched.
    std::vector<TakeoffRecord> rows = takeoff;
    AggregateList list;
    if (settings.systemHeadings && settings.sort == SortOrder::SystemFirst)
        AddSystemHeadings(rows, settings, list);
    UseCompositePrices(rows, settings);
    MergeRows(rows, settings, list);
    SortByKey(list);
    // Only the first `merged` rows came from the take-off and headings; everything after them is
    // generated.
    const std::size_t merged = list.size();
    if (settings.pipeComposite != CompositeMode::Used) BuildPipeCostRows(list, settings, section);
    if (!settings.noInstallation) BuildFixtureCostRows(list, settings, section);
    if (settings.pipeGrouping == PipeGrouping::All &&
        settings.pipeComposite == CompositeMode::Unused)
        CombinePipeLabour(list, settings, section);
    if (settings.pipeComposite == CompositeMode::Used) ApplyCompositeQuantities(list, settings);
    // The output makes a line a labour line by this field: only generated labour rows are. The
    // steps above read it on the take-off rows they price, so it is cleared only now.
    for (std::size_t i = 0; i < merged; ++i)
        list[i].set(takeoff::ExtraMode2, 0);
    // Generated rows were appended at the end; this second sort moves them to their keys.
    SortByKey(list);
    return list;
}

}  // namespace quorvel

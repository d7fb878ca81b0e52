// The piping aggregation of a stored section against a second, deliberately plain
// implementation written from the rules alone: linear merges, the literal exchange sort, exact
// arithmetic on raw ten-thousandths. Random take-offs over the options whose rules are settled
// (no composite prices, fixture groupings one to four, no names added to generated lines).

#include <gtest/gtest.h>

#include <random>

#include "common/cp932.h"
#include "common/text.h"
#include "takeoff/takeoff_run.h"

namespace quorvel {
namespace {

using Raw = std::int64_t;
// A product of two raw values is in 10^-8 units and can pass 64 bits, so ratios are taken on a
// 128-bit integer; __extension__ keeps pedantic GCC and Clang builds from warning about the type.
__extension__ using Wide = __int128;
// Raw values count ten-thousandths: 1 is 10000 and 0.01 is 100.
constexpr Raw kUnit = 10000;

// ---------------------------------------------------------------------------------------------
// Arithmetic: every expression exact, rounded once to four decimals half to even.

Raw RoundedRatio(Wide num, Wide den) {
    // With a positive denominator, C++ division truncates toward zero and r takes num's sign, so
    // comparing 2|r| with den decides the step. 25000 over 10000 gives q 2 on a tie and stays 2;
    // 35000 gives q 3, odd, so 4; -35000 gives q -3 and moves to -4.
    if (den < 0) num = -num, den = -den;
    Wide q = num / den;
    const Wide r = num % den;
    const Wide twice = 2 * (r < 0 ? -r : r);
    if (twice > den || (twice == den && q % 2 != 0)) q += num < 0 ? -1 : 1;
    return static_cast<Raw>(q);
}
// a × b is in 10^-8 units, and dividing by kUnit returns to raw: 1.3 × 2.5 is 13000 × 25000 /
// 10000 = 32500, that is 3.25.
Raw Product(Raw a, Raw b) {
    return RoundedRatio(Wide(a) * b, kUnit);
}
// The rate is a percentage, so the divisor carries another 100: 12.3 % of 40 is 123000 × 400000 /
// 1000000 = 49200, that is 4.92.
Raw PercentOf(Raw rate, Raw base) {
    return RoundedRatio(Wide(rate) * base, kUnit * 100);
}
// Integer division truncates, so -1.5 becomes -1, not -2.
Raw Whole(Raw x) {
    return x / kUnit * kUnit;
}  // Int: toward zero
// The offset is added before truncation. 0.5 rounds half up, and 0.9 rounds up any scaled fraction
// of at least 0.1. Down adds nothing.
Raw OffsetOf(CutMode cut) {
    return cut == CutMode::HalfUp ? 5000 : cut == CutMode::Up ? 9000 : 0;
}
// Int(x × 10^d + o) ÷ 10^d
Raw Cut(Raw x, int decimals, CutMode cut) {
    // 1.234 to two decimals, Down: 12340 × 100 = 1234000, Whole gives 1230000, and divided by 100
    // that is 12300, so 1.23. With Up and one decimal, 1.236 gives 123600 + 9000, cut to 130000,
    // so 1.3.
    Raw scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return Whole(x * scale + OffsetOf(cut)) / scale;
}
// The stored setting 1000 means three decimals and 100 means two; 10, 0 and any other value mean
// one.
int QuantityDecimalsOf(int stored) {
    return stored == 1000 ? 3 : stored == 100 ? 2 : 1;
}

// Aggregate turns take-off records into the sorted row list, and Output then merges that list with
// the typed lines of a sheet. Both read the settings through s, which must outlive the oracle.
struct Oracle {
    const TakeoffSettings& s;

    // Surcharges are cut with the tally digits and labour hours with the labour tally, each per
    // row before summing. quantity and labourQuantity use the section's decimals with the amount
    // or the labour cut, and yen keeps whole units only.
    Raw tally(Raw x) const { return Cut(x, s.tally.decimals, s.tally.cut); }
    Raw labourTally(Raw x) const { return Cut(x, s.labourTally.decimals, s.labourTally.cut); }
    Raw quantity(Raw x) const {
        return Cut(x, QuantityDecimalsOf(s.digits.quantityDecimals), s.digits.amountCut);
    }
    Raw labourQuantity(Raw x) const {
        return Cut(x, QuantityDecimalsOf(s.digits.quantityDecimals), s.digits.labourCut);
    }
    Raw yen(Raw x) const { return Whole(x + OffsetOf(s.digits.amountCut)); }

    // ---- rows ---------------------------------------------------------------------------
    struct Row {
        // mode and pricing decide which rows count as generated labour. category becomes the
        // output line's Origin, where 10 marks pipe material.
        int mode = 0, system = 0, kind = 0, category = 0, pricing = 0, detail = 0;
        std::string name, unit, remark, amountText, breakdownKey;
        // All raw: qC and qS are the cost and submitted quantities, pC and pS the matching unit
        // prices, and key the take-off's sort key.
        Raw factor = 0, key = 0, qC = 0, qS = 0, pC = 0, pS = 0, carried = 0;
    };
    static Row FromRecord(const TakeoffRecord& r) {
        Row row;
        row.mode = r.get(takeoff::Mode);
        row.system = r.get(takeoff::SystemIndex);
        row.kind = r.get(takeoff::LineKind);
        row.category = r.get(takeoff::Category);
        row.pricing = r.get(takeoff::ExtraMode2);
        row.detail = r.get(takeoff::Detail);
        row.name = r.get(takeoff::Name);
        row.unit = r.get(takeoff::Unit);
        row.remark = r.get(takeoff::Remark);
        row.amountText = r.get(takeoff::AmountText);
        row.breakdownKey = r.get(takeoff::BreakdownKey);
        row.factor = r.get(takeoff::LabourFactor).raw();
        row.key = r.get(takeoff::SortKey).raw();
        row.qC = r.get(takeoff::CostQuantity).raw();
        row.qS = r.get(takeoff::SubmittedQuantity).raw();
        row.pC = r.get(takeoff::CostUnitPrice).raw();
        row.pS = r.get(takeoff::SubmittedUnitPrice).raw();
        row.carried = r.get(takeoff::CarriedValue).raw();
        return row;
    }
    // The appended ";;" leaves the second field empty, so Text shows the caption with at most a
    // detail after its ';'.
    static Row Generated(const LineCaption& caption, int kind, Raw key) {
        Row row;
        row.mode = TakeoffMode::Generated;
        row.name = caption.name + ";;";
        row.unit = caption.unit;
        row.kind = kind;
        row.key = key;
        return row;
    }

    // The same exchange the take-off uses: j starts at i, and any later smaller key is swapped
    // forward at once. Rows with equal keys can change their order, as the exchange order test
    // traces.
    static void ExchangeSort(std::vector<Row>& rows) {
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            for (std::size_t j = i; j < rows.size(); ++j)
                if (rows[i].key > rows[j].key) std::swap(rows[i], rows[j]);
    }

    // Whole units 0 to 1199 give class 1, 1200 to 2399 give class 2, and so on: 2398.21 gives
    // (2398.21 + 1200) / 1200, truncated to 2.
    static int PipeClass(Raw key) {
        return static_cast<int>((key + 1200 * kUnit) / (1200 * kUnit));
    }
    // The tenths digit of the key holds the zero-based system index: 2398.21 has raw remainder
    // 2100, so digit 2.
    static int SystemDigit(Raw key) { return static_cast<int>(key % kUnit / 1000); }

    // The combination a pipe combination's sums end in, by the pipe grouping.
    std::pair<int, int> Target(int k, int sys) const {
        // The sums of a combination move to the cell this returns. Each returned cell maps to
        // itself, so one pass in Aggregate is enough.
        switch (s.pipeGrouping) {
            case PipeGrouping::Separate:
                return {k, sys};
            case PipeGrouping::BySystem:
                return {1, sys};
            case PipeGrouping::ByClass:
                return {k, 1};
            case PipeGrouping::All:
                return {1, 1};
        }
        // Reached only for a value outside the four groupings.
        return {k, sys};
    }
    std::pair<int, int> FixtureTarget(int g, int sys) const {
        switch (s.fixtureGrouping) {
            case FixtureGrouping::All:
                return {1, 1};
            case FixtureGrouping::BySystem:
                return {1, sys};
            case FixtureGrouping::ByGroup:
                return {g, 1};
            default:
                // Separate and any other value keep each group and system apart.
                return {g, sys};
        }
    }
    // Base key of the fittings and supports rows. Class 2, system 3 gives (2400 - 2) + 0.2 =
    // 2398.2, so fittings get 2398.21 and supports 2398.23. BySystem shares 11998 per system, and
    // All uses one 11998.
    Raw CombinationKey(int k, int sys) const {
        if (s.pipeGrouping == PipeGrouping::All) return 11998 * kUnit;
        if (s.pipeGrouping == PipeGrouping::BySystem) return 11998 * kUnit + 1000 * (sys - 1);
        return (k * 1200 - 2) * kUnit + 1000 * (sys - 1);
    }

    // The steps run in this order: headings, merge, first sort, pipe surcharges and sums, moving
    // the sums to their targets, fittings and supports rows, and pipe labour rows. Fixture labour
    // follows, then the All-grouping merge of labour rows, then a second sort.
    std::vector<Row> Aggregate(const std::vector<TakeoffRecord>& takeoff) const {
        std::vector<Row> list;
        // Makes one heading per system index some record uses, only with headings on and
        // SystemFirst. Key 1000 × sys raw is sys tenths, so system 3's heading sorts at 0.3.
        if (s.systemHeadings && s.sort == SortOrder::SystemFirst) {
            for (int sys = 0; sys < 10; ++sys) {
                bool used = false;
                for (const auto& r : takeoff)
                    used = used || r.get(takeoff::SystemIndex) == sys;
                if (!used) continue;
                Row heading;
                heading.mode = TakeoffMode::Generated;
                heading.kind = 130;
                heading.category = 15;
                heading.name = "■" + s.systemNames[sys] + ";;";
                heading.key = 1000 * sys;
                list.push_back(heading);
            }
        }
        // Merge: the first equal row takes the quantities.
        for (const auto& record : takeoff) {
            Row r = FromRecord(record);
            // Under NoSystems, keys below 12000 lose their tenths, so otherwise equal rows of
            // different systems can merge.
            if (s.sort == SortOrder::NoSystems && r.key < 12000 * kUnit) r.key = Whole(r.key);
            bool merged = false;
            for (auto& a : list) {
                // Rows merge only when key, kind, name, both unit prices and pricing all match.
                // The earlier row keeps its unit, remark, factor and detail and only gains the
                // quantities.
                if (a.key == r.key && a.kind == r.kind && a.name == r.name && a.pC == r.pC &&
                    a.pS == r.pS && a.pricing == r.pricing) {
                    a.qC += r.qC;
                    a.qS += r.qS;
                    merged = true;
                    break;
                }
            }
            // An unmatched row keeps its take-off position until the sort.
            if (!merged) list.push_back(r);
        }
        ExchangeSort(list);

        // Pipe material.
        Raw HC[11][11] = {}, HS[11][11] = {}, MC[11][11] = {}, MS[11][11] = {};
        // Headings and keys from 12000 up are not pipe material. Every other row becomes category
        // 10 and has its surcharge added before the sums, so hours and amounts use the surcharged
        // quantity: 40 with 12.3 % and a one-decimal Down tally gains 4.9.
        for (auto& r : list) {
            if (r.kind == 130 || r.key >= 12000 * kUnit) continue;
            r.category = 10;
            const int k = PipeClass(r.key), sys = SystemDigit(r.key) + 1;
            const PipeRates& rates = s.pipe(k, sys);
            if (rates.costSurcharge != Money())
                r.qC += tally(PercentOf(rates.costSurcharge.raw(), r.qC));
            if (rates.submittedSurcharge != Money())
                r.qS += tally(PercentOf(rates.submittedSurcharge.raw(), r.qS));
            // Each row's hours and amount are rounded on their own before they join the sums of
            // class k and system sys.
            HC[k][sys] += labourTally(Product(r.factor, r.qC));
            HS[k][sys] += labourTally(Product(r.factor, r.qS));
            MC[k][sys] += yen(Product(r.pC, r.qC));
            MS[k][sys] += yen(Product(r.pS, r.qS));
            // With pricing cleared, a material row never passes the pricing == 1 test in the All
            // merge or in Output.
            r.pricing = 0;
        }
        // After this loop only target cells hold sums; Separate moves nothing.
        for (int k = 1; k <= 10; ++k)
            for (int sys = 1; sys <= 10; ++sys) {
                const auto [tk, ts] = Target(k, sys);
                if (tk == k && ts == sys) continue;
                for (auto* sums : {&HC, &HS, &MC, &MS}) {
                    (*sums)[tk][ts] += (*sums)[k][sys];
                    (*sums)[k][sys] = 0;
                }
            }
        // Under All with SystemFirst, the fittings and supports keys gain 0.9.
        const Raw late =
            s.pipeGrouping == PipeGrouping::All && s.sort == SortOrder::SystemFirst ? 9000 : 0;
        for (int k = 1; k <= 10; ++k)
            for (int sys = 1; sys <= 10; ++sys) {
                const PipeRates& rates = s.pipe(k, sys);
                // Only cells that still hold material sums make rows. A generated row carries the
                // cell's rates as its quantities and the cell's material sums as its unit prices.
                const bool material = MC[k][sys] != 0 || MS[k][sys] != 0;
                const Raw base = CombinationKey(k, sys);
                if (!s.noFittings && material &&
                    (rates.costFittings != Money() || rates.submittedFittings != Money())) {
                    Row row = Generated(s.fittings, 140, base + 100 + late);
                    row.qC = rates.costFittings.raw();
                    row.qS = rates.submittedFittings.raw();
                    row.pC = MC[k][sys];
                    row.pS = MS[k][sys];
                    list.push_back(row);
                }
                if (!s.noSupports && material &&
                    (rates.costSupports != Money() || rates.submittedSupports != Money())) {
                    Row row = Generated(s.supports, 140, base + 300 + late);
                    row.qC = rates.costSupports.raw();
                    row.qS = rates.submittedSupports.raw();
                    row.pC = MC[k][sys];
                    row.pS = MS[k][sys];
                    list.push_back(row);
                }
            }
        // Class 1, system 1 gives 1199.06, just below class 2's 1200. BySystem uses 11999 plus the
        // system tenths, and All uses 11999.06 under NoSystems or 11999.96 otherwise.
        if (!s.noPipeLabour) {
            for (int k = 1; k <= 10; ++k)
                for (int sys = 1; sys <= 10; ++sys) {
                    if (HC[k][sys] == 0 && HS[k][sys] == 0) continue;
                    Raw key = (k * 1200 - 1) * kUnit + 1000 * (sys - 1) + 600;
                    if (s.pipeGrouping == PipeGrouping::BySystem)
                        key = 11999 * kUnit + 1000 * (sys - 1) + 600;
                    if (s.pipeGrouping == PipeGrouping::All)
                        key = s.sort == SortOrder::NoSystems ? 119990600 : 119999600;
                    Row row = Generated(s.pipeLabour, 150, key);
                    // Generated already added ";;", so the caption is followed by four ';'.
                    row.name += ";;";
                    // pricing 1 on a generated row is what Output marks as labour and what the All
                    // merge collects.
                    row.pricing = 1;
                    row.qC = labourQuantity(HC[k][sys]);
                    row.qS = labourQuantity(HS[k][sys]);
                    row.pC = s.pipe(k, sys).costLabourPrice.raw();
                    row.pS = s.pipe(k, sys).submittedLabourPrice.raw();
                    list.push_back(row);
                }
        }

        // Accessories and fixtures.
        if (!s.noInstallation) {
            // Groups 1 to 5 by systems 1 to 10; index 0 stays unused in both.
            Raw FC[6][11] = {}, FS[6][11] = {};
            for (auto& r : list) {
                if (r.key <= 12000 * kUnit) continue;
                // Whole units 12001 to 15000 form group 1, and each further 3000 forms the next
                // group, so 14999.24 is group 1, system 3. Keys above 27000 add no hours but still
                // lose their pricing.
                const Raw whole = r.key / kUnit;
                if (whole >= 12001 && whole <= 27000) {
                    const int g = static_cast<int>((whole - 12001) / 3000 + 1);
                    const int sys = SystemDigit(r.key) + 1;
                    FC[g][sys] += labourTally(Product(r.factor, r.qC));
                    FS[g][sys] += labourTally(Product(r.factor, r.qS));
                }
                r.pricing = 0;
            }
            for (int g = 1; g <= 5; ++g)
                for (int sys = 1; sys <= 10; ++sys) {
                    const auto [tg, ts] = FixtureTarget(g, sys);
                    if (tg == g && ts == sys) continue;
                    FC[tg][ts] += FC[g][sys];
                    FS[tg][ts] += FS[g][sys];
                    FC[g][sys] = FS[g][sys] = 0;
                }
            for (int g = 1; g <= 5; ++g)
                for (int sys = 1; sys <= 10; ++sys) {
                    if (FC[g][sys] == 0 && FS[g][sys] == 0) continue;
                    const FixtureRates& rates = s.fixture(g, sys);
                    Row row = Generated({rates.name, rates.unit}, 150,
                                        (g * 3000 + 11999) * kUnit + 1000 * (sys - 1) + 400);
                    row.pricing = 1;
                    row.qC = labourQuantity(FC[g][sys]);
                    row.qS = labourQuantity(FS[g][sys]);
                    row.pC = rates.costLabourPrice.raw();
                    row.pS = rates.submittedLabourPrice.raw();
                    list.push_back(row);
                }
        }

        // すべてまとめる: the generated pipe labour rows become one.
        if (s.pipeGrouping == PipeGrouping::All) {
            // Every generated pipe labour row is emptied to kind 0, which Output skips. Its
            // quantities go into one row priced at class 1, system 1. Under SystemFirst that row's
            // key is 941999, which OrderKey leaves unchanged.
            Raw sumC = 0, sumS = 0;
            for (auto& r : list) {
                if (r.kind != 150 || r.key >= 12000 * kUnit || r.mode != TakeoffMode::Generated ||
                    r.pricing != 1)
                    continue;
                sumC += r.qC;
                sumS += r.qS;
                r.name.clear();
                r.kind = 0;
                r.qC = r.qS = 0;
            }
            if (sumC != 0 || sumS != 0) {
                Row row =
                    Generated({s.pipeLabour.name, "式"}, 150,
                              s.sort == SortOrder::SystemFirst ? 941999 * kUnit : 11999 * kUnit);
                row.pricing = 1;
                row.qC = sumC;
                row.qS = sumS;
                row.pC = s.pipe(1, 1).costLabourPrice.raw();
                row.pS = s.pipe(1, 1).submittedLabourPrice.raw();
                list.push_back(row);
            }
        }
        // The second sort places the generated rows among the take-off rows by key.
        ExchangeSort(list);
        return list;
    }

    // ---- output -------------------------------------------------------------------------
    struct Line {
        LineRecord record;
        bool kept = false;
        // The order key lives in the DataGroup field of every line, typed or produced.
        Raw key() const { return record.get(line::DataGroup).raw(); }
    };

    // The name gets a ';' and is cut to 80 CP932 bytes before its first two fields are taken, so a
    // third field is dropped and a long name can lose its size. The result is cut to 80 again.
    // Details 0 to 3 pick a label and any other value none: "配管;SGP 20A" with 3 after the size
    // becomes "配管;SGP 20A 地中配管".
    std::string Text(const Row& r) const {
        const std::string text = CutToCp932Bytes(r.name + ";", 80);
        const std::string name = GetField(text, 1), spec = GetField(text, 2);
        const char* details[] = {"屋内一般", "機械室", "屋外架空", "地中配管"};
        const std::string detail = r.detail >= 0 && r.detail <= 3 ? details[r.detail] : "";
        switch (s.detail) {
            case DetailPlacement::NotAdded:
                return CutToCp932Bytes(name + ";" + spec, 80);
            case DetailPlacement::BeforeSize:
                return CutToCp932Bytes(name + ";" + detail + " " + spec, 80);
            case DetailPlacement::AfterSize:
                return CutToCp932Bytes(name + ";" + spec + " " + detail, 80);
        }
        // Reached only for a value outside the three placements.
        return text;
    }

    // Moves the system digit up to hundred-thousands of whole units and drops the fraction:
    // 2398.21 becomes 2398 + 2 × 100000 = 202398, which OrderKey ends as 202398.11.
    Raw Sys(Raw key) const { return Whole(key) + key % kUnit / 1000 * 100000 * kUnit; }
    // Turns the whole fraction into millions of units: 11999.96 becomes 11999 + 960000 = 971999,
    // and OrderKey ends it as 971999.16.
    Raw SysF(Raw key) const { return Whole(key) + (key - Whole(key)) * 1000000; }
    // Adds a million whole units per block of size units the key reaches. The ratio is rounded
    // half to even in raw units and then truncated, so 2398.21 over 1200 gives 1, and SysF's
    // 212398 becomes 1212398.
    Raw Block(Raw key, Raw size) const {
        return SysF(key) + Whole(RoundedRatio(key, size)) * 1000000;
    }
    // lower is the part below the tenths (1199.96 has 0.06). The result adds 0.1 to the
    // transformed key and keeps lower, so 1199.96 untransformed is 1199.9 + 0.1 + 0.06 = 1200.06,
    // which stays below the next item's 1200.1.
    Raw OrderKey(Raw key) const {
        const Raw lower = key % 1000;
        const Raw whole = Whole(key);
        const bool sort1 = s.sort == SortOrder::NoSystems, sort2 = s.sort == SortOrder::ClassFirst,
                   sort3 = s.sort == SortOrder::SystemFirst;
        const bool calc5 = s.pipeGrouping == PipeGrouping::Separate,
                   calc1 = s.pipeGrouping == PipeGrouping::BySystem,
                   calc3 = s.pipeGrouping == PipeGrouping::ByClass,
                   calc2 = s.pipeGrouping == PipeGrouping::All;
        const bool fz1 = s.fixtureGrouping == FixtureGrouping::Separate,
                   fz2 = s.fixtureGrouping == FixtureGrouping::All,
                   fz3 = s.fixtureGrouping == FixtureGrouping::BySystem,
                   fz4 = s.fixtureGrouping == FixtureGrouping::ByGroup;
        // Keys below 12001 whole units, 12000.x included, take at most one transform: the first
        // branch that matches.
        if (whole < 12001 * kUnit) {
            Raw k = key - lower;  // whole part and tenths: no transform
            if (calc5 && sort2)
                k = Block(key, 1200);
            else if (calc5 && sort3)
                k = Sys(key);
            else if (calc2 && sort1)
                k = Sys(key);
            else if (calc2 && sort3)
                k = SysF(key);
            else if (calc1)
                k = SysF(key);
            return k + 1000 + lower;
        }
        // The combined labour key stays as it is.
        if (whole == 941999 * kUnit) return key;
        // Above that range the steps chain, each working on the previous result, so their order
        // matters. 14999.24 with Separate pipes and fixtures under SystemFirst takes Sys to
        // 214999, Sys again finds no tenths, and lower ends it at 214999.04.
        Raw k = key;
        if (fz1 && !sort1) k = Sys(k);
        if (fz2) k = Block(k, 3000);
        if (fz2 && sort3) k = SysF(k);
        if (fz3) k = Sys(k);
        if (fz4 && sort2) k = Whole(k);
        if (fz4 && sort3) k = Block(k, 3000);
        if (calc2 && sort1 && !fz4) k = Sys(k);
        if (calc2 && sort1 && fz4) k = Block(k, 3000);
        if (calc5 && sort3) k = Sys(k);
        if (calc5 && sort2) k = Block(k, 1200);
        if (fz1 && sort2) {
            // The whole part is counted twice before the 3000-block millions are added; the test's
            // 12345.1 under ClassFirst ends at 31223236690 this way.
            k = Whole(k) + k + Whole(RoundedRatio(k, 3000)) * 1000000;
            if (calc5) k += 12000 * kUnit;
        }
        // These offsets are whole units added after the transforms above.
        if (calc1) k += 71999 * kUnit;
        if (calc1 && sort2 && fz3) k += 100000 * kUnit;
        if (calc1 && sort2 && fz4) k += 900000 * kUnit;
        if (calc3 && sort1 && fz1) k = Sys(k);
        if (calc3 && (sort2 || sort3) && fz1) k = Sys(k) + 9162399 * kUnit;
        if (calc3 && sort3 && fz3) k += 9162399 * kUnit;
        return k + lower;
    }

    std::vector<LineRecord> Output(const std::vector<LineRecord>& sheet,
                                   const std::vector<Row>& list) const {
        std::vector<Line> lines;
        Raw counter = 0;
        for (std::size_t i = 1; i < sheet.size(); ++i) {
            if (sheet[i].get(line::Kind) >= 100) {
                counter = sheet[i].get(line::DataGroup).raw() + 5000;
                continue;
            }
            Line kept{sheet[i], true};
            kept.record.set(line::DataGroup, Money::fromRaw(counter));
            lines.push_back(kept);
            counter += kUnit;
        }
        for (const Row& r : list) {
            // Kind 0 rows, the labour rows emptied by the All merge, make no line.
            if (r.kind == 0) continue;
            LineRecord l;
            l.set(line::Name, Text(r));
            l.set(line::LabourFactor, Money::fromRaw(r.factor));
            l.set(line::DataGroup, Money::fromRaw(OrderKey(r.key)));
            l.set(line::Unit, r.unit);
            l.set(line::Kind, r.kind);
            // Quantities are cut to the section's decimals only here, after aggregation.
            l.set(line::CostQuantity, Money::fromRaw(quantity(r.qC)));
            l.set(line::SubmittedQuantity, Money::fromRaw(quantity(r.qS)));
            l.set(line::CostUnitPrice, Money::fromRaw(r.pC));
            l.set(line::SubmittedUnitPrice, Money::fromRaw(r.pS));
            l.set(line::CarriedValue, Money::fromRaw(r.carried));
            l.set(line::Remark, r.remark);
            l.set(line::Origin, r.category);
            // Only generated rows with pricing 1 are labour.
            const bool labour = r.mode == TakeoffMode::Generated && r.pricing == 1;
            l.set(line::PriceCategory, Money::fromInteger(labour ? 1 : 0));
            l.set(line::AmountText, r.amountText);
            l.set(line::BreakdownKey, r.breakdownKey);
            lines.push_back({l, false});
        }
        // One exchange sort runs over typed and produced lines together, so ties between them fall
        // as the exchange leaves them.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            for (std::size_t j = i; j < lines.size(); ++j)
                if (lines[i].key() > lines[j].key()) std::swap(lines[i], lines[j]);

        // Index 0 holds an empty record as in the sheets, so a runFirst of 0 can mean that no run
        // is open.
        std::vector<LineRecord> out{LineRecord()};
        int runFirst = 0;
        for (const Line& l : lines) {
            const bool material = l.record.get(line::Origin) == 10;
            if (material && runFirst == 0) runFirst = static_cast<int>(out.size());
            // A run of material lines (Origin 10) gets a subtotal just before the first
            // non-material line after it, and a run that ends the sheet gets none. The subtotal
            // carries the run's first and last line numbers in its quantities and the key of the
            // run's last line; the numbers count subtotals inserted earlier.
            if (!material && runFirst != 0 && s.materialSubtotal != MaterialSubtotal::Unused) {
                LineRecord subtotal;
                subtotal.set(line::Name, s.subtotal.name + ";");
                subtotal.set(line::Unit, s.subtotal.unit);
                subtotal.set(line::Kind,
                             s.materialSubtotal == MaterialSubtotal::HiddenAmounts ? 193 : 194);
                subtotal.set(line::CostQuantity, Money::fromInteger(runFirst));
                subtotal.set(line::SubmittedQuantity, Money::fromInteger(out.size() - 1));
                subtotal.set(line::DataGroup, out.back().get(line::DataGroup));
                out.push_back(subtotal);
            }
            if (!material) runFirst = 0;
            out.push_back(l.record);
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Random take-offs and settings

class Generator {
  public:
    // A fixed seed makes each round repeat across runs.
    explicit Generator(unsigned seed) : random_(seed) {}

    // n must be at least 1; the result lies in 0 to n - 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    Money pickOf(std::initializer_list<const char*> values) {
        const int i = pick(static_cast<int>(values.size()));
        // Each literal passed here is a plain decimal for fromPlainText to parse.
        return Money::fromPlainText(*(values.begin() + i)).value();
    }

    // Each enum is drawn by casting a small index to it, and each "no" switch is on in about one
    // run in six.
    TakeoffSettings settings() {
        TakeoffSettings s;
        s.sort = static_cast<SortOrder>(pick(3));
        s.pipeGrouping = static_cast<PipeGrouping>(pick(4));
        s.fixtureGrouping = static_cast<FixtureGrouping>(pick(4));
        s.detail = static_cast<DetailPlacement>(pick(3));
        s.systemHeadings = pick(2) == 0;
        s.materialSubtotal = static_cast<MaterialSubtotal>(pick(3));
        s.noPipeLabour = pick(6) == 0;
        s.noFittings = pick(6) == 0;
        s.noSupports = pick(6) == 0;
        s.noInstallation = pick(6) == 0;
        // Zero to three decimals, with one of three cut modes.
        s.tally = {pick(4), static_cast<CutMode>(pick(3))};
        s.labourTally = {pick(4), static_cast<CutMode>(pick(3))};
        // Zero and non-zero rates mix, so fittings, supports and labour rows appear for some
        // combinations and not for others.
        for (auto& p : s.pipes) {
            p.costSurcharge = pickOf({"0", "5", "10", "12.3"});
            p.submittedSurcharge = pickOf({"0", "10", "7.5"});
            p.costFittings = pickOf({"0", "10", "15"});
            p.submittedFittings = pickOf({"0", "12"});
            p.costSupports = pickOf({"0", "5"});
            p.submittedSupports = pickOf({"0", "6.5"});
            p.costLabourPrice = pickOf({"0", "3000", "4500"});
            p.submittedLabourPrice = pickOf({"0", "5000"});
        }
        for (auto& f : s.fixtures) {
            f.costLabourPrice = pickOf({"0", "2800"});
            f.submittedLabourPrice = pickOf({"3500", "0"});
        }
        for (int i = 0; i < kSystems; ++i)
            s.systemNames[i] = "系統" + std::to_string(i + 1);
        return s;
    }

    // Six families in ten give pipe keys, 0 to 3 or 1197 whole units into class k's block of 1200.
    // Three give fixture keys at the start of group g's 3000 block, and one gives 12000, 30000 or
    // 30001, at the edges of both ranges. The system sits in the tenths digit: 0 to 9 for one row
    // in four, 0 to 2 otherwise.
    TakeoffRecord row() {
        static const char* const kNames[] = {"配管;SGP 20A", "配管;SGP 25A",       "エルボ;20A",
                                             "バルブ",       "給水管;VP 13A;余分", "器具"};
        TakeoffRecord r;
        const int family = pick(10);
        const int system = pick(4) == 0 ? pick(10) : pick(3);
        Raw whole = 0;
        if (family < 6) {
            const int k = 1 + pick(10);
            whole = (k - 1) * 1200 + (pick(3) == 0 ? 1197 : pick(4));
        } else if (family < 9) {
            const int g = 1 + pick(5);
            whole = 12001 + (g - 1) * 3000 + pick(3);
        } else {
            whole = pick(2) == 0 ? 12000 : 30000 + pick(2);
        }
        r.set(takeoff::SortKey, Money::fromRaw(whole * kUnit + system * 1000));
        r.set(takeoff::SystemIndex, system);
        r.set(takeoff::Name, kNames[pick(6)]);
        r.set(takeoff::Unit, pick(2) == 0 ? "ｍ" : "個");
        // Kind 130 in one row of eight, the kind Aggregate passes over in its pipe loop.
        r.set(takeoff::LineKind, pick(8) == 0 ? 130 : pick(2) == 0 ? 110 : 145);
        r.set(takeoff::CostQuantity, pickOf({"1", "2.5", "12.3", "0.37", "40"}));
        r.set(takeoff::SubmittedQuantity, pickOf({"1", "2.5", "12.3", "0.41"}));
        r.set(takeoff::CostUnitPrice, pickOf({"100", "1250", "333"}));
        r.set(takeoff::SubmittedUnitPrice, pickOf({"120", "1500", "333"}));
        r.set(takeoff::LabourFactor, pickOf({"0", "0.05", "0.125", "1.3"}));
        r.set(takeoff::ExtraMode2, pick(4) == 0 ? 1 : 0);
        // Detail 999, in one row of five, gets no label in Text.
        r.set(takeoff::Detail, pick(5) == 0 ? 999 : pick(4));
        r.set(takeoff::Remark, pick(3) == 0 ? "備考" + std::to_string(pick(3)) : "");
        r.set(takeoff::CarriedValue, pickOf({"0", "3"}));
        return r;
    }

    LineRecord typed(int n) {
        LineRecord l;
        l.set(line::Kind, pick(3) == 0 ? LineKind::TextOnly : LineKind::ItemDecimal);
        // The number in the name tells the typed lines apart when a comparison fails.
        l.set(line::Name, "手入力" + std::to_string(n) + ";");
        l.set(line::CostQuantity, Money::fromInteger(1 + pick(3)));
        l.set(line::SubmittedQuantity, Money::fromInteger(1 + pick(3)));
        l.set(line::CostUnitPrice, Money::fromInteger(100));
        l.set(line::SubmittedUnitPrice, Money::fromInteger(150));
        return l;
    }

  private:
    std::mt19937 random_;
};

// What a line shows, as the command line prints it and a little more.
std::string Shown(const LineRecord& l) {
    return std::to_string(l.get(line::Kind)) + "|" + l.get(line::Name) + "|" + l.get(line::Unit) +
           "|" + l.get(line::CostQuantity).toPlainText() + "|" +
           l.get(line::SubmittedQuantity).toPlainText() + "|" +
           l.get(line::CostUnitPrice).toPlainText() + "|" +
           l.get(line::SubmittedUnitPrice).toPlainText() + "|" +
           l.get(line::DataGroup).toPlainText() + "|" + l.get(line::PriceCategory).toPlainText() +
           "|" + std::to_string(l.get(line::Origin)) + "|" +
           l.get(line::LabourFactor).toPlainText() + "|" + l.get(line::Remark) + "|" +
           l.get(line::CarriedValue).toPlainText();
}
// Index 0, the empty record, is left out.
std::vector<std::string> Shown(const std::vector<LineRecord>& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i < lines.size(); ++i)
        out.push_back(Shown(lines[i]));
    return out;
}

// Each round stores a section, its settings, a random take-off and a sheet in an image, runs the
// real stage on it and compares every shown line with the oracle's. A second pass inserts typed
// lines into the result and runs again.
TEST(TakeoffOracle, EveryLineOfRandomTakeoffsAsThePlainImplementationMakesIt) {
    Generator random(2929);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TakeoffSettings settings = random.settings();
        EstimateImage image;
        SectionRecord section = SectionRecord::NewSection();
        // Raw values: divided by kUnit below, they give 10, 100 or 1000.
        section.set(section::QuantityDecimals, random.pickOf({"10", "100", "1000"}));
        // The rounding offsets map to HalfUp, Up and Down through cut below, so the oracle uses
        // what the section stores.
        section.set(section::AmountRounding, random.pickOf({"0.5", "0.9", "0"}));
        section.set(section::LabourRounding, random.pickOf({"0.5", "0.9", "0"}));
        image.sections.push_back(section);
        image.settings[1] = SettingsFileLines(settings);
        std::vector<TakeoffRecord> rows;
        const int count = random.pick(40);
        for (int i = 0; i < count; ++i)
            rows.push_back(random.row());
        image.takeoffs[1] = rows;
        std::vector<LineRecord> sheet{LineRecord()};
        // Zero to two typed lines, numbered downward.
        for (int i = random.pick(3); i > 0; --i)
            sheet.push_back(random.typed(i));
        // The stored sheet leaves out the leading empty record.
        image.sheets[1] = {sheet.begin() + 1, sheet.end()};

        settings.digits.quantityDecimals =
            static_cast<int>(section.get(section::QuantityDecimals).raw() / kUnit);
        const auto cut = [](Money offset) {
            return offset == Money::fromRaw(5000)   ? CutMode::HalfUp
                   : offset == Money::fromRaw(9000) ? CutMode::Up
                                                    : CutMode::Down;
        };
        settings.digits.amountCut = cut(section.get(section::AmountRounding));
        settings.digits.labourCut = cut(section.get(section::LabourRounding));
        // The oracle reads the settings with the section's digits copied in, while the real stage
        // gets only the image and the system names.
        const Oracle oracle{settings};
        const auto list = oracle.Aggregate(rows);

        const auto first = AggregateStoredSection(image, 1, settings.systemNames);
        ASSERT_EQ(Shown(first.lines), Shown(oracle.Output(sheet, list)));

        // The user types lines among the produced ones; the next run keeps them in place.
        std::vector<LineRecord> edited = first.lines;
        // Up to three lines go in at random positions from 1 to the end. The oracle's list is
        // reused because the take-off has not changed.
        for (int i = random.pick(4); i > 0; --i)
            edited.insert(edited.begin() + 1 + random.pick(static_cast<int>(edited.size())),
                          random.typed(10 + i));
        image.sheets[1] = {edited.begin() + 1, edited.end()};
        const auto second = AggregateStoredSection(image, 1, settings.systemNames);
        // The produced lines of the first run are dropped and made again, and the inserted lines
        // take their keys from the produced lines above them.
        ASSERT_EQ(Shown(second.lines), Shown(oracle.Output(edited, list)));
    }
}

}  // namespace
}  // namespace quorvel

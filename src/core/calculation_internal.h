#pragma once

// Pieces shared by the detail-sheet and the breakdown calculations.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/money.h"
#include "core/calculation.h"
#include "core/document.h"

namespace quorvel::calc {

__extension__ using Int128 = __int128;

inline const Money kHalf = Money::fromRaw(5000);
inline const Money kNine = Money::fromRaw(9000);
inline const Money kHundred = Money::fromInteger(100);

inline bool isValidOffset(Money offset) {
    return offset == kHalf || offset == kNine || offset.isZero();
}

// Int(a ÷ divisor + offset) × 1, exactly: no rounding of the quotient before the truncation.
inline Money truncatedQuotient(Money a, std::int64_t divisor, Money offset) {
    Int128 numerator = static_cast<Int128>(a.raw()) + static_cast<Int128>(offset.raw()) * divisor;
    Int128 whole = numerator / (static_cast<Int128>(divisor) * Money::kScale);
    return Money::fromInteger(static_cast<std::int64_t>(whole));
}

// Int(a + offset).
inline Money truncatedSum(Money a, Money offset) {
    return (a + offset).truncated();
}

inline std::int64_t pow10(int n) {
    std::int64_t u = 1;
    while (n-- > 0)
        u *= 10;
    return u;
}

inline int kindOf(const LineRecord& line) {
    return line.get(line::Kind);
}

inline bool isDiscount(int kind) {
    return kind == LineKind::Discount || kind == LineKind::DiscountDecimal;
}

// Labour factors are used with three decimals.
inline Money truncatedLabourFactor(Money factor) {
    return Money::fromRaw(factor.raw() - factor.raw() % 10);
}

// Data-group filter of percentage kinds: the last digit of the kind picks a group.
inline bool inDataGroup(int kind, const LineRecord& line) {
    int selector = kind % 10;
    if (selector == 0) return true;
    std::int64_t code = line.get(line::DataGroup).wholeUnits();
    switch (selector) {
        case 1:
            return code < 12001;
        case 2:
            return code >= 12001 && code <= 15000;
        case 3:
            return code >= 15001 && code <= 18000;
        case 4:
            return code >= 18001 && code <= 21000;
        case 5:
            return code >= 21001 && code <= 24000;
        case 6:
            return code >= 24001;
        default:
            return false;
    }
}

struct Pair {
    Money cost, submitted;
    void add(Money c, Money s) {
        cost += c;
        submitted += s;
    }
    void subtract(Money c, Money s) {
        cost -= c;
        submitted -= s;
    }
};

// A range of line numbers; numbers outside 1..M count as line 1.
struct Range {
    int first = 1, last = 0;
};

inline Range rangeOf(const LineRecord& line, int lineCount) {
    auto clamp = [lineCount](Money value) {
        std::int64_t n = value.wholeUnits();
        return (n < 1 || n > lineCount) ? 1 : static_cast<int>(n);
    };
    return {clamp(line.get(line::RangeFirst)), clamp(line.get(line::RangeLast))};
}

// Items whose amounts are quantity x unit price.
inline bool isPlainItem(int kind) {
    switch (kind) {
        case 10:
        case 11:
        case 20:
        case 21:
        case 110:
        case 120:
        case 145:
        case 150:
            return true;
        default:
            return false;
    }
}

// Only empty lines and plain items may stand inside a hiding range sum.
inline bool hidingRangeMayEnclose(int kind) {
    return kind == 0 || isPlainItem(kind);
}

// The first hiding range sum, in the order the main pass meets it, whose range holds a line it
// may not hold.
inline std::optional<int> findRangeSumContentError(const std::vector<LineRecord>& lines) {
    int count = static_cast<int>(lines.size()) - 1;
    for (int i = 1; i <= count; ++i) {
        int kind = kindOf(lines[i]);
        if (kind == LineKind::ConsumptionTax || kind == LineKind::SumLine) break;
        if (kind != LineKind::RangeSumHiding) continue;
        Range r = rangeOf(lines[i], count);
        for (int j = r.first; j <= r.last; ++j) {
            if (!hidingRangeMayEnclose(kindOf(lines[j]))) return i;
        }
    }
    return std::nullopt;
}

// Where the legal welfare entries of a sheet keep their kind, rates and amounts: the detail
// lines (97, 98) and the breakdown rows (101, 102) hold them in fields of their own.
struct WelfareFields {
    IntegerField kind;
    int welfare, total;
    MoneyField rateY, rateU, rateR, cost, submitted;
};
inline constexpr WelfareFields kWelfareLines{
    line::Kind,         LineKind::LegalWelfare, LineKind::LegalWelfareTotal,
    line::WelfareRateY, line::WelfareRateU,     line::WelfareRateR,
    line::CostAmount,   line::SubmittedAmount};
inline constexpr WelfareFields kWelfareRows{
    section::Kind,         SectionKind::LegalWelfare, SectionKind::LegalWelfareTotal,
    section::WelfareRateY, section::WelfareRateU,     section::WelfareRateR,
    section::TotalCost,    section::TotalSubmitted};

// The legal welfare entries from `first` to `last`: each welfare entry takes its amounts of the
// totals by its own rates and gets its formula text (placed by putFormula, as the sheet keeps
// it); each welfare total takes the sums of the welfare entries above it. Returns those sums.
template <typename Record, typename PutFormula>
Pair computeWelfareEntries(const WelfareFields& f, std::vector<Record>& records, int first,
                           int last, Pair totals, PutFormula putFormula) {
    Pair welfare;
    for (int i = first; i <= last; ++i) {
        Record& entry = records[i];
        const int kind = entry.get(f.kind);
        if (kind == f.welfare) {
            Money y = entry.get(f.rateY), u = entry.get(f.rateU);
            Money r = entry.get(f.rateR);
            Money c = LegalWelfareAmount(totals.cost, y, u, r);
            Money s = LegalWelfareAmount(totals.submitted, y, u, r);
            entry.set(f.cost, c);
            entry.set(f.submitted, s);
            putFormula(entry, LegalWelfareFormula(totals.submitted, y, u, r));
            welfare.add(c, s);
        } else if (kind == f.total) {
            entry.set(f.cost, welfare.cost);
            entry.set(f.submitted, welfare.submitted);
        }
    }
    return welfare;
}

// Legal welfare and tax in the order the sheet asks for: welfare below the sum line comes after
// the tax and is not totalled; a tax below the first welfare entry is taken on the welfare too;
// otherwise the tax comes first and the welfare is totalled.
template <typename Tax, typename Welfare>
void welfareAndTaxInOrder(int sumLine, int tax, int welfareFirst, Tax computeTax,
                          Welfare computeWelfare) {
    bool welfareBelowSumLine = sumLine != 0 && (welfareFirst == 0 || sumLine < welfareFirst);
    if (welfareBelowSumLine) {
        computeTax();
        computeWelfare(false);
    } else if (tax != 0 && welfareFirst != 0 && tax > welfareFirst) {
        computeWelfare(true);
        computeTax();
    } else {
        computeTax();
        computeWelfare(true);
    }
}

}  // namespace quorvel::calc

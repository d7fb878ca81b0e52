/*
 * Holds the shared rules of the totals calculation: rounding to a digit level, percentages, legal
 * welfare amounts and their formula text, the check that no hiding range sum holds a structural
 * line, and the profit and tax figures shown beside the grid. Recalculate runs the detail sheet
 * and then the breakdown, and it stops before the breakdown when the detail pass fails.
 * DisplayTotals only reads the running totals that those passes leave in the document, so it must
 * run after them.
 */
#include "core/calculation.h"

#include "common/amount_text.h"
#include "core/calculation_internal.h"

namespace quorvel {

using namespace calc;

bool IsHiddenLine(const LineRecord& line) {
    return line.get(line::RangeMarker) == RangeMark::Hidden && !LineKind::IsExpense(kindOf(line));
}

Money RoundToLevel(Money offset, Money level, Money value) {
    // Levels 0 to 6 are tested first, so the unit sizes 10 to 1000000 only ever match in the
    // second branch. Example: level 2 gives u = 100, and the value 1234.5 with offset 0.5 gives
    // Int(12.345 + 0.5) × 100 = 1200.
    std::int64_t n = level.wholeUnits();
    std::int64_t u;
    if (n >= 0 && n <= 6) {
        u = pow10(static_cast<int>(n));
    } else if (n == 10 || n == 100 || n == 1000 || n == 10000 || n == 100000 || n == 1000000) {
        u = n;
    } else if (n >= 7 && n <= 9) {
        // Levels 7 to 9 size the unit from the length of the value's plain text. Example: level 7
        // on a six-character text gives d = 6 − 2 = 4, so u = 10000.
        auto d = static_cast<std::int64_t>(value.toPlainText().size()) - (n - 5);
        if (d <= 0) return value;
        if (d > 18) return value;  // no unit that large fits the money range
        u = pow10(static_cast<int>(d));
    } else {
        return value;
    }
    return truncatedQuotient(value, u, offset).times(u);
}

Money RoundToTotalLevel(Money offset, Money level, Money value) {
    // The setting stores its choice "1" (yen) as the value 1, which as a level means tens.
    if (level == Money::fromInteger(1)) level = Money();
    return RoundToLevel(offset, level, value);
}

Money PercentOf(Money offset, Money base, Money percent) {
    if (percent.isZero()) return Money();
    // The product is divided by 100 exactly, with no rounding between the steps. Example: base
    // 1000, percent 8.5 and offset 0 give Int(8500 ÷ 100) = 85.
    return truncatedQuotient(base * percent, 100, offset);
}

Money LegalWelfareAmount(Money total, Money y, Money u, Money r) {
    // The operations run left to right. Example: total 1,000,000 with Y 30, U 16.5 and R 100 gives
    // 300,000, then 49,500, then 49,500, and adding 0.5 before the truncation leaves 49,500.
    Money amount = total * y / kHundred * u / kHundred * r / kHundred;
    return truncatedSum(amount, kHalf);
}

std::string LegalWelfareFormula(Money total, Money y, Money u, Money r) {
    std::string text = FormatAmount(total) + "×" + y.toPlainText() + "%×" + u.toPlainText() + "%";
    if (r != kHundred) text += "×" + r.toPlainText() + "%";
    return text;
}

std::string RangeSumContentMessage(int rangeSumLine) {
    return "範囲計(金額非表示)に計算項目を含める事はできません。\r\nno:" +
           std::to_string(rangeSumLine);
}

std::optional<int> HidingRangeSumContaining(const EstimateDocument& document, int row) {
    int count = document.lineCount();
    for (int i = 1; i <= count; ++i) {
        const LineRecord& line = document.lines[i];
        if (kindOf(line) != LineKind::RangeSumHiding) continue;
        std::int64_t first = line.get(line::RangeFirst).wholeUnits();
        std::int64_t last = line.get(line::RangeLast).wholeUnits();
        if (row >= first && row <= last) return i;
    }
    return std::nullopt;
}

bool RangeAcceptsItem(const EstimateDocument& document, int row, UserInteraction& user,
                      const std::string& windowTitle) {
    auto enclosing = HidingRangeSumContaining(document, row);
    if (!enclosing) return true;
    // The notice is shown before the false, so a caller only has to stop.
    ShowNotice(user, windowTitle, "確認", RangeSumContentMessage(*enclosing));
    return false;
}

CalcOutcome Recalculate(EstimateDocument& document, int mode) {
    CalcOutcome outcome;
    // Any mode other than 0 recalculates the breakdown alone. A failed detail pass returns before
    // the breakdown, which leaves it as it was.
    if (mode == 0) {
        outcome = CalcDetailSheet(document);
        if (!outcome.ok) return outcome;
    }
    CalcBreakdown(document);
    return outcome;
}

std::string ProfitRate(Money cost, Money submitted) {
    if (submitted.isZero()) return "  0%";
    if (cost.isZero()) return "100%";
    // The profit share itself is truncated, exactly: 100 − Int(cost share) would round a profit
    // of 27.01 % up to 28 %.
    Int128 profit = (static_cast<Int128>(submitted.raw()) - cost.raw()) * 100 / submitted.raw();
    return std::to_string(static_cast<std::int64_t>(profit)) + "%";
}

Profit ProfitBeforeTax(Money cost, Money submitted, Money taxCost, Money taxSubmitted) {
    const Money netCost = cost - taxCost;
    const Money netSubmitted = submitted - taxSubmitted;
    return {netSubmitted - netCost, ProfitRate(netCost, netSubmitted)};
}

Profit GrandProfit(const HeaderBlock& h) {
    // Only tax that sits inside the grand totals is taken out of them; otherwise nothing is
    // subtracted.
    const bool carried = h.get(header::HasTax) != 0;
    return ProfitBeforeTax(h.get(header::GrandTotalCost), h.get(header::GrandTotalSubmitted),
                           carried ? h.get(header::TaxCost) : Money(),
                           carried ? h.get(header::TaxSubmitted) : Money());
}

TaxedTotal SubmittedTaxedTotal(const HeaderBlock& h) {
    const Money total = h.get(header::GrandTotalSubmitted);
    const Money tax = h.get(header::TaxSubmitted);
    // Example: total 11,000 and tax 1,000 give 10,000 / 1,000 / 11,000 with the flag, and 11,000 /
    // 1,000 / 12,000 without it.
    if (h.get(header::HasTax) != 0) return {total - tax, tax, total};
    return {total, tax, total + tax};
}

DisplayValues DisplayTotals(const EstimateDocument& document, int mode) {
    const RunningTotals& t = document.totals;
    DisplayValues v;
    // The section figures use the detail sheet's tax, and the grand figures use the breakdown's
    // tax.
    if (mode == 0) {
        v.sectionCost = FormatAmount(t.sectionCost);
        v.sectionSubmitted = FormatAmount(t.sectionSubmitted);
        v.sectionProfitRate = ProfitBeforeTax(t.sectionCost, t.sectionSubmitted, t.detailTaxCost,
                                              t.detailTaxSubmitted)
                                  .rate;
    }
    v.grandCost = FormatAmount(t.grandCost);
    v.grandSubmitted = FormatAmount(t.grandSubmitted);
    const Profit grand =
        ProfitBeforeTax(t.grandCost, t.grandSubmitted, t.breakdownTaxCost, t.breakdownTaxSubmitted);
    v.grandDifference = FormatAmount(grand.difference);
    v.breakdownLabour = FormatAmount(t.breakdownLabour);
    v.grandProfitRate = grand.rate;
    return v;
}

}  // namespace quorvel

#pragma once

// The totals calculation: every amount of the open section's detail sheet, the section's totals
// in its breakdown row, and the grand totals of the breakdown sheet, in both columns (cost 原価
// and submitted 提出).

#include <optional>
#include <string>

#include "common/money.h"
#include "common/user_interaction.h"
#include "core/document.h"

namespace quorvel {

struct CalcOutcome {
    bool ok = true;
    // When a hiding range sum encloses a line it may not: the line number of that range sum and
    // the message to show. Nothing was changed.
    int rangeSumLine = 0;
    std::string message;
    // The detail calculation found both section totals zero.
    bool sectionTotalsZero = false;
};

// Mode 0: the open section's detail sheet, then the breakdown. Mode 1: the breakdown only.
CalcOutcome Recalculate(EstimateDocument& document, int mode);
CalcOutcome CalcDetailSheet(EstimateDocument& document);
// Mode 0 after one line was written and nothing else changed since the last calculation: line
// `row` overwritten (`before` as it was) or lines previousCount + 1 up to `row` appended. When
// every line of the sheet owns its amounts (no line reads another) and the totals stay in the
// money range, only the written lines are calculated and the running totals updated by their
// difference, which gives what the whole calculation gives; otherwise the whole calculation.
// `alone`, when given, says which of the two it was.
CalcOutcome RecalculateWrittenLine(EstimateDocument& document, int row,
                                   const std::optional<LineRecord>& before, int previousCount,
                                   bool* alone = nullptr);
void CalcBreakdown(EstimateDocument& document);

// Int(value ÷ u + offset) × u for the digit level: 0 to 6 are units of 10^level, 10 to
// 1000000 are units of that size, 7 to 9 keep level − 5 significant digits; other levels leave
// the value as it is.
Money RoundToLevel(Money offset, Money level, Money value);
// The same for a stored total-level setting, where the stored value 1 is the choice "1" yen.
Money RoundToTotalLevel(Money offset, Money level, Money value);
// 0 when percent is 0, else Int(base × percent ÷ 100 + offset).
Money PercentOf(Money offset, Money base, Money percent);
// Int(total × Y ÷ 100 × U ÷ 100 × R ÷ 100 + 0.5).
Money LegalWelfareAmount(Money total, Money y, Money u, Money r);
// "1,000,000×30%×16.5%", with "×R%" when R is not 100.
std::string LegalWelfareFormula(Money total, Money y, Money u, Money r);

// The message shown when a hiding range sum would enclose a line it may not.
std::string RangeSumContentMessage(int rangeSumLine);
// The hiding range sum (kind 93) whose range contains the row, if any.
std::optional<int> HidingRangeSumContaining(const EstimateDocument& document, int row);
// False, after telling the user, when a hiding range sum contains the row: structural lines may
// not be put there.
bool RangeAcceptsItem(const EstimateDocument& document, int row, UserInteraction& user,
                      const std::string& windowTitle);

// Whether a line counts as hidden (left out of totals and print data). On expense lines the
// same field holds the digit level, never the hidden marker.
bool IsHiddenLine(const LineRecord& line);

// The totals shown beside the grid.
struct DisplayValues {
    std::string sectionCost, sectionSubmitted;  // empty in mode 1
    std::string grandCost, grandSubmitted, grandDifference;
    std::string breakdownLabour;
    std::string grandProfitRate, sectionProfitRate;
};
DisplayValues DisplayTotals(const EstimateDocument& document, int mode);
// "  0%" without a submitted total, "100%" without a cost total, else the profit share
// (submitted − cost) ÷ submitted × 100 truncated toward zero, followed by "%".
std::string ProfitRate(Money cost, Money submitted);

// 差額 and 粗利率 as they are shown: of a pair of totals less the consumption tax each carries,
// so that a tax line not added to cost never counts as profit. The stored totals keep their tax.
struct Profit {
    Money difference;
    std::string rate;
};
Profit ProfitBeforeTax(Money cost, Money submitted, Money taxCost, Money taxSubmitted);
// The grand totals' profit: the header's tax ([TAXNTOTAL], [TAXGTOTAL]) is inside the grand
// totals only when the estimate carries its tax ([Opt2Int]).
Profit GrandProfit(const HeaderBlock& h);

// The submitted grand total before and after consumption tax (税抜, 税込) and the tax itself.
struct TaxedTotal {
    Money withoutTax, tax, withTax;
};
// The header's tax flag ([Opt2Int]) says the estimate carries its tax, on a tax row of the
// breakdown or on a section's own tax line; the calculation has then added that tax into the
// grand total, so 税込 is the grand total and 税抜 the grand total less [TAXGTOTAL], as the print
// shows them. Without the flag the grand total is the amount before tax.
TaxedTotal SubmittedTaxedTotal(const HeaderBlock& h);

}  // namespace quorvel

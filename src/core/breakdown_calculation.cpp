/*
 * Recomputes the amounts of the estimate's section rows and writes the grand totals and tax into
 * the header. run clears the running totals, then calls the three passes in order. prePass finds
 * the sum line, the tax row and the first welfare row, and sets HasTax when a row holds its own
 * tax. mainPass walks the rows in order. It adds plain rows to the grand totals and to a running
 * pair that each mid-sum takes and clears, fills range totals, subtotals and expenses from what
 * came before, and stops at the sum line. Welfare and tax are computed last, then the totals go
 * into the header.
 */
#include "core/calculation.h"

#include "common/amount_text.h"
#include "common/text.h"
#include "core/calculation_internal.h"

namespace quorvel {

using namespace calc;

namespace {

class BreakdownCalculation {
  public:
    // Rows are used from index 1 to sectionCount(); index 0 is never read here.
    explicit BreakdownCalculation(EstimateDocument& doc)
        : doc_(doc), rows_(doc.sections), count_(doc.sectionCount()) {}

    void run() {
        RunningTotals& t = doc_.totals;
        // The totals start from zero on every run, so calculating twice gives the same amounts
        // instead of doubling them.
        t.grandCost = t.grandSubmitted = Money();
        t.breakdownLabour = Money();
        t.welfareCost = t.welfareSubmitted = Money();
        t.breakdownTaxCost = t.breakdownTaxSubmitted = Money();
        HeaderBlock& h = doc_.header;
        // HasTax is cleared here and set again only by prePass or computeTax.
        h.set(header::HasTax, 0);
        // An adjustment unit of 0 is stored back as 1 before it is used as the rounding level.
        if (h.get(header::AdjustmentUnit) == 0) h.set(header::AdjustmentUnit, 1);
        cutLevel_ = h.get(header::RoundingOffset);
        adjustmentLevel_ = Money::fromInteger(h.get(header::AdjustmentUnit));

        prePass();
        mainPass();
        welfareAndTax();

        h.set(header::GrandTotalSubmitted, t.grandSubmitted);
        h.set(header::GrandTotalCost, t.grandCost);
        h.set(header::TaxSubmitted, t.breakdownTaxSubmitted);
        h.set(header::TaxCost, t.breakdownTaxCost);
    }

  private:
    static int kindOf(const SectionRecord& row) { return row.get(section::Kind); }

    // sumLine_ and taxRow_ keep the last matching row, while welfareFirst_ keeps the first.
    void prePass() {
        for (int i = 1; i <= count_; ++i) {
            const SectionRecord& row = rows_[i];
            int kind = kindOf(row);
            if (kind == SectionKind::SumLine) sumLine_ = i;
            if (kind == SectionKind::ConsumptionTax) taxRow_ = i;
            if (welfareFirst_ == 0 &&
                (kind == SectionKind::LegalWelfare || kind == SectionKind::LegalWelfareTotal)) {
                welfareFirst_ = i;
            }
            if (row.get(section::OwnTaxSubmitted) > Money()) doc_.header.set(header::HasTax, 1);
        }
    }

    // The range is clamped to the rows that exist. With 20 sections, RangeFirst 0 and RangeLast 99
    // give 1 to 20. A range whose first row comes after its last sums nothing.
    Range rangeOf(const SectionRecord& row) const {
        std::int64_t first = row.get(section::RangeFirst).wholeUnits();
        std::int64_t last = row.get(section::RangeLast).wholeUnits();
        if (first < 1) first = 1;
        if (last > count_) last = count_;
        return {static_cast<int>(first), static_cast<int>(last)};
    }

    void setAmounts(SectionRecord& row, Money cost, Money submitted) {
        row.set(section::TotalCost, cost);
        row.set(section::TotalSubmitted, submitted);
    }

    // The rows are read as they stand at this point of the main pass. Rows after the current one
    // still hold the amounts from before this run.
    void rangeTotal(SectionRecord& row) {
        Pair sum;
        Range r = rangeOf(row);
        for (int j = r.first; j <= r.last; ++j) {
            if (SectionKind::IsRangeMember(kindOf(rows_[j]))) {
                sum.add(rows_[j].get(section::TotalCost), rows_[j].get(section::TotalSubmitted));
            }
        }
        setAmounts(row, sum.cost, sum.submitted);
    }

    // Kinds 11 to 29, subtotals, special notes and mid-sums are skipped. Discounts lower the cost,
    // submitted and labour sums instead of raising them.
    void subtotal(SectionRecord& row) {
        Pair sum;
        Money labour;
        Range r = rangeOf(row);
        for (int j = r.first; j <= r.last; ++j) {
            const SectionRecord& other = rows_[j];
            int k = kindOf(other);
            if ((k >= 11 && k <= 29) || k == SectionKind::Subtotal ||
                k == SectionKind::SpecialNote || k == SectionKind::MidSum) {
                continue;
            }
            Money c = other.get(section::TotalCost), s = other.get(section::TotalSubmitted);
            Money l = other.get(section::LabourTotal);
            if (k == SectionKind::Discount) {
                sum.subtract(c, s);
                labour -= l;
            } else {
                sum.add(c, s);
                labour += l;
            }
        }
        setAmounts(row, sum.cost, sum.submitted);
        row.set(section::LabourTotal, labour);
    }

    // The base is the grand total reached so far, so an expense counts only the rows above it.
    // ExpenseOnBase also leaves out what the ExpenseBase rows before it added.
    void expense(SectionRecord& row, int kind) {
        RunningTotals& t = doc_.totals;
        Pair base{t.grandCost, t.grandSubmitted};
        if (kind == SectionKind::ExpenseOnBase)
            base.subtract(expenseBase_.cost, expenseBase_.submitted);
        Money cost = PercentOf(cutLevel_, base.cost, row.get(section::ExpenseCostPercent));
        Money submitted =
            PercentOf(cutLevel_, base.submitted, row.get(section::ExpenseSubmittedPercent));
        if (kind == SectionKind::Expense || kind == SectionKind::ExpenseBase) {
            // Field 160 holds the digit-level index of the expense; the rounding offset is the
            // estimate's, as for the percentage itself.
            submitted = RoundToLevel(cutLevel_, row.get(section::ExpenseLevel), submitted);
            row.set(section::LabourTotal, Money());
            running_.add(cost, submitted);
            if (kind == SectionKind::ExpenseBase) expenseBase_.add(cost, submitted);
        } else {
            Money sum = submitted + t.grandSubmitted;
            if (!sum.isZero()) {
                submitted = submitted - (sum - RoundToTotalLevel(cutLevel_, adjustmentLevel_, sum));
            }
        }
        setAmounts(row, cost, submitted);
        t.grandCost += cost;
        t.grandSubmitted += submitted;
    }

    // The order of the rows matters, because expenses, subtotals and mid-sums read totals built
    // from the rows before them. Rows after the sum line count toward nothing.
    void mainPass() {
        RunningTotals& t = doc_.totals;
        for (int i = 1; i <= count_; ++i) {
            SectionRecord& row = rows_[i];
            int kind = kindOf(row);
            Money c = row.get(section::TotalCost), s = row.get(section::TotalSubmitted);
            if (SectionKind::IsRangeTotal(kind)) {
                rangeTotal(row);
            } else if (SectionKind::IsExpense(kind)) {
                expense(row, kind);
            } else if (kind == SectionKind::Discount) {
                t.grandCost -= c;
                t.grandSubmitted -= s;
                t.breakdownLabour -= row.get(section::LabourTotal);
                running_.subtract(c, s);
            } else if (kind == SectionKind::ConsumptionTax) {
                // computed after the pass
            } else if (kind == SectionKind::Subtotal) {
                subtotal(row);
            } else if (kind == SectionKind::SpecialNote) {
                setAmounts(row, Money(), Money());
                row.set(section::LabourTotal, Money());
            } else if (kind == SectionKind::MidSum) {
                // A mid-sum shows the plain rows, discounts and Expense/ExpenseBase rows since the
                // previous mid-sum, then starts the count again.
                setAmounts(row, running_.cost, running_.submitted);
                running_ = Pair();
            } else if (kind == SectionKind::SumLine) {
                break;
            } else if (kind == SectionKind::LegalWelfare ||
                       kind == SectionKind::LegalWelfareTotal) {
                // computed after the pass
            } else {
                t.grandCost += c;
                t.grandSubmitted += s;
                running_.add(c, s);
                t.breakdownLabour += row.get(section::LabourTotal);
            }
        }
    }

    // Welfare is figured on the grand totals at the moment of the call, and its formula text goes
    // into each row's note. addToTotals decides whether the welfare also joins the grand totals.
    void computeWelfare(bool addToTotals) {
        if (welfareFirst_ == 0) return;
        RunningTotals& t = doc_.totals;
        const Pair welfare = computeWelfareEntries(
            kWelfareRows, rows_, welfareFirst_, count_, Pair{t.grandCost, t.grandSubmitted},
            [](SectionRecord& row, const std::string& formula) {
                row.set(section::Note, formula);
            });
        t.welfareCost += welfare.cost;
        t.welfareSubmitted += welfare.submitted;
        if (addToTotals) {
            t.grandCost += t.welfareCost;
            t.grandSubmitted += t.welfareSubmitted;
        }
    }

    void computeTax() {
        if (taxRow_ == 0) return;
        RunningTotals& t = doc_.totals;
        SectionRecord& row = rows_[taxRow_];
        // For example, a rate of 10 on a submitted total of 1,234,567 gives 123,456.7 before
        // truncatedQuotient applies the tax offset.
        Money submitted = truncatedQuotient(row.get(section::TaxRate) * t.grandSubmitted, 100,
                                            doc_.options.taxOffset);
        // The tax counts on the cost side only when TaxOnCost is exactly 1; otherwise the cost tax
        // is zero.
        Money cost = row.get(section::TaxOnCost) == Money::fromInteger(1) ? submitted : Money();
        setAmounts(row, cost, submitted);
        row.set(section::LabourTotal, Money());
        t.grandCost += cost;
        t.grandSubmitted += submitted;
        t.breakdownTaxCost = cost;
        t.breakdownTaxSubmitted = submitted;
        doc_.header.set(header::HasTax, 1);
    }

    void welfareAndTax() {
        // welfareAndTaxInOrder decides, from the positions of the sum line, the tax row and the
        // welfare rows, whether tax or welfare is computed first.
        welfareAndTaxInOrder(
            sumLine_, taxRow_, welfareFirst_, [this] { computeTax(); },
            [this](bool addToTotals) { computeWelfare(addToTotals); });
    }

    EstimateDocument& doc_;
    std::vector<SectionRecord>& rows_;
    int count_;
    Money cutLevel_, adjustmentLevel_;
    int sumLine_ = 0, taxRow_ = 0, welfareFirst_ = 0;
    Pair running_, expenseBase_;
};

}  // namespace

void CalcBreakdown(EstimateDocument& document) {
    BreakdownCalculation(document).run();
}

}  // namespace quorvel

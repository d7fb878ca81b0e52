/*
 * Computes the amounts of a detail sheet's lines and the open section's totals, either in full or,
 * for freshly written lines, incrementally. A full run clears line amounts up to the first
 * legal-welfare line, walks the lines in order computing each one and adding it into the section,
 * subtotal, mid-sum and excluded totals, then handles welfare and tax. It then stores the totals
 * into the open section row and may insert a title line. It ends by recording a SheetSummary;
 * runForWritten accepts a write only while that summary still describes the sheet, and otherwise
 * the caller falls back to a full recalculation.
 */
#include "core/calculation.h"

#include <limits>

#include "common/amount_text.h"
#include "common/text.h"
#include "core/calculation_internal.h"

namespace quorvel {

using namespace calc;

namespace {

// Holds per-run state (group positions and running pairs), so each instance serves one run or one
// runForWritten call.
class DetailCalculation {
  public:
    // count_ is fixed here; once addTitleLine inserts a line it is one short of the sheet.
    explicit DetailCalculation(EstimateDocument& doc)
        : doc_(doc), lines_(doc.lines), count_(doc.lineCount()) {}

    // The order is required: guards set decimals_ before quantities are rounded, totals are zeroed
    // before mainPass adds to them, and welfare and tax read the totals mainPass left.
    void run() {
        // Stays invalid until summarise finishes, so a run that stops partway leaves no summary
        // for runForWritten to trust.
        doc_.sheetSummary.valid = false;
        applyGuards();
        RunningTotals& t = doc_.totals;
        t.sectionCost = t.sectionSubmitted = Money();
        t.labourCost = t.labourSubmitted = Money();
        t.detailTaxCost = t.detailTaxSubmitted = Money();
        prePass();
        mainPass();
        welfareAndTax();
        storeIntoSection();
        addTitleLine();
        summarise();
    }

    // A line written after the last whole calculation (see RecalculateWrittenLine): false, with
    // nothing but the written lines' own amounts touched, when the sheet does not allow it.
    bool runForWritten(int row, const std::optional<LineRecord>& before, int previousCount) {
        SheetSummary& summary = doc_.sheetSummary;
        // The sum of absolute amounts bounds every total, so while it stays at or below the int64
        // maximum, adding or removing single lines cannot overflow a total.
        constexpr auto kInRange =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // Refused unless the last whole run left a summary for exactly previousCount lines, all of
        // which owned their amounts.
        if (!summary.valid || !summary.independentLines || summary.lineCount != previousCount ||
            summary.magnitude > kInRange) {
            return false;
        }
        applyGuards();
        // Changed offsets or decimals would change every line's amounts, not just the written
        // ones.
        if (!(doc_.settings == summary.settings)) return false;
        // The whole calculation would put a title line in front.
        if (doc_.options.addSectionTitleLine && !summary.titleLine &&
            !doc_.openRow().rawText(section::Name).empty()) {
            return false;
        }
        // The lines written: the one overwritten, or those appended up to and with it.
        const int first = before ? row : previousCount + 1;
        const int last = before ? row : count_;
        if (first < 1 || last > count_ || (before && count_ != previousCount)) return false;
        // A written line whose amounts depend on other lines or on totals needs the full pass.
        for (int i = first; i <= last; ++i) {
            if (!ownsItsAmounts(kindOf(lines_[i]))) return false;
        }
        std::uint64_t magnitude = summary.magnitude;
        // The overwritten line's old amounts leave the magnitude before the new ones are added.
        if (before) magnitude -= magnitudeOf(*before);
        for (int i = first; i <= last; ++i) {
            LineRecord& line = lines_[i];
            const int kind = kindOf(line);
            prepareLine(line, kind);
            computeAmounts(line, kind);
            magnitude = saturatedSum(magnitude, magnitudeOf(line));
        }
        // Checked before any total changes, so a refusal leaves the totals as the last whole run
        // made them.
        if (magnitude > kInRange) return false;
        RunningTotals& t = doc_.totals;
        // The old line comes out by the same rules that put it in, then each written line goes in.
        if (before) addToTotals(t, *before, -1);
        for (int i = first; i <= last; ++i)
            addToTotals(t, lines_[i], 1);
        storeIntoSection();
        // The summary now describes count_ lines, so a further write can again be handled alone.
        summary.magnitude = magnitude;
        summary.lineCount = count_;
        return true;
    }

  private:
    // Repairs settings the pass cannot use: an invalid offset becomes kHalf, and quantityDecimals
    // must be 10, 100 or 1000 whole units, else 100.
    void applyGuards() {
        CalcSettings& s = doc_.settings;
        if (!isValidOffset(s.amountOffset)) s.amountOffset = kHalf;
        if (!isValidOffset(s.expenseOffset)) s.expenseOffset = kHalf;
        std::int64_t d = s.quantityDecimals.raw();
        if (d != 10 * Money::kScale && d != 100 * Money::kScale && d != 1000 * Money::kScale) {
            s.quantityDecimals = Money::fromInteger(100);
        }
        // A quantityDecimals of 100 whole units gives decimals_ 100, i.e. two decimal places for
        // kinds 20 to 29.
        decimals_ = s.quantityDecimals.wholeUnits();
    }

    // Clears the amounts of every line before the first legal-welfare line, so a range read during
    // mainPass sees zero for lines not yet computed; lines from the welfare line on keep theirs
    // for computeWelfare. It also records the last tax and sum line it passes.
    void prePass() {
        for (int i = 1; i <= count_; ++i) {
            LineRecord& line = lines_[i];
            int kind = kindOf(line);
            if (kind == LineKind::LegalWelfare) {
                welfareFirst_ = i;
                break;
            }
            line.set(line::CostAmount, Money());
            line.set(line::SubmittedAmount, Money());
            if (kind == LineKind::ConsumptionTax) taxLine_ = i;
            if (kind == LineKind::SumLine) sumLine_ = i;
        }
    }

    // The product of quantity and price, put through truncatedSum with the amount offset.
    Money item(Money quantity, Money price) const {
        return truncatedSum(quantity * price, doc_.settings.amountOffset);
    }

    // Sum of the amounts in a range: discounts subtract, subtotals are skipped.
    template <typename Accept>
    Pair rangeAmounts(Range r, Accept accept) const {
        Pair sum;
        for (int j = r.first; j <= r.last; ++j) {
            const LineRecord& line = lines_[j];
            int kind = kindOf(line);
            // Subtotal lines are skipped whatever accept says.
            if (kind == LineKind::Subtotal || !accept(line, kind)) continue;
            Money c = line.get(line::CostAmount), s = line.get(line::SubmittedAmount);
            if (isDiscount(kind)) {
                sum.subtract(c, s);
            } else {
                sum.add(c, s);
            }
        }
        return sum;
    }

    Money levelled(const LineRecord& line, Money value) const {
        return RoundToLevel(doc_.settings.expenseOffset, line.get(line::LabourFactor), value);
    }

    // Applies PercentOf to the range sum of the lines in this line's data group, with the unit
    // price as the third argument; only the submitted side is then levelled by the labour factor.
    void computePercentageOfRange(LineRecord& line, int kind) {
        Pair sum = rangeAmounts(rangeOf(line, count_),
                                [kind](const LineRecord& l, int) { return inDataGroup(kind, l); });
        Money off = doc_.settings.amountOffset;
        line.set(line::CostAmount, PercentOf(off, sum.cost, line.get(line::CostUnitPrice)));
        line.set(line::SubmittedAmount,
                 levelled(line, PercentOf(off, sum.submitted, line.get(line::SubmittedUnitPrice))));
    }

    // Sums quantity times truncated labour factor over the group's lines in the range, stores the
    // rounded sums as the extra prices, and prices them with the unit prices.
    void computeLabourFromQuantities(LineRecord& line, int kind) {
        Range r = rangeOf(line, count_);
        Pair sum;
        for (int j = r.first; j <= r.last; ++j) {
            const LineRecord& l = lines_[j];
            int k = kindOf(l);
            if (k == LineKind::Subtotal || !inDataGroup(kind, l)) continue;
            Money factor = truncatedLabourFactor(l.get(line::LabourFactor));
            Money c = l.get(line::CostQuantity) * factor;
            Money s = l.get(line::SubmittedQuantity) * factor;
            if (isDiscount(k)) {
                sum.subtract(c, s);
            } else {
                sum.add(c, s);
            }
        }
        Money aggregation = doc_.settings.aggregationOffset;
        Money decimals = Money::fromInteger(decimals_);
        // With decimals_ 100, a cost sum of 1.2345 becomes 123.45, is brought to whole units by
        // truncatedSum with the aggregation offset, and is divided back to two places.
        Money qc = truncatedSum(sum.cost.times(decimals_), aggregation) / decimals;
        Money qs = truncatedSum(sum.submitted.times(decimals_), aggregation) / decimals;
        line.set(line::CostExtraPrice, qc);
        line.set(line::SubmittedExtraPrice, qs);
        line.set(line::CostAmount, item(qc, line.get(line::CostUnitPrice)));
        line.set(line::SubmittedAmount,
                 levelled(line, item(qs, line.get(line::SubmittedUnitPrice))));
    }

    void computePercentageOfExtras(LineRecord& line, int kind) {
        Range r = rangeOf(line, count_);
        Pair sum;
        for (int j = r.first; j <= r.last; ++j) {
            const LineRecord& l = lines_[j];
            int k = kindOf(l);
            // Kinds 60 to 66 are skipped: their extra prices hold the quantities
            // computeLabourFromQuantities stored.
            if (k == LineKind::Subtotal || (k >= 60 && k <= 66) || !inDataGroup(kind, l)) continue;
            Money c = item(l.get(line::CostExtraPrice), l.get(line::CostQuantity));
            Money s = item(l.get(line::SubmittedExtraPrice), l.get(line::SubmittedQuantity));
            if (isDiscount(k)) {
                sum.subtract(c, s);
            } else {
                sum.add(c, s);
            }
        }
        Money off = doc_.settings.amountOffset;
        line.set(line::CostAmount, PercentOf(off, sum.cost, line.get(line::CostUnitPrice)));
        line.set(line::SubmittedAmount,
                 levelled(line, PercentOf(off, sum.submitted, line.get(line::SubmittedUnitPrice))));
    }

    // The base is the section total mainPass has reached above this line, less the lines that take
    // no expense; the quantity goes to PercentOf as the third argument.
    void computeExpense(LineRecord& line, int kind) {
        const CalcSettings& s = doc_.settings;
        const RunningTotals& t = doc_.totals;
        // Items outside the expense base never count in it.
        Pair base{t.sectionCost - excluded_.cost, t.sectionSubmitted - excluded_.submitted};
        if (kind == LineKind::ExpenseBase || kind == LineKind::ExpenseOnBase) {
            // These kinds also leave out the expenses computed before them, so one expense is not
            // charged on another.
            base.subtract(earlierExpenses_.cost, earlierExpenses_.submitted);
        }
        Money qc = line.get(line::CostQuantity), qs = line.get(line::SubmittedQuantity);
        Money cost = PercentOf(s.expenseOffset, base.cost, qc);
        Money submitted = PercentOf(s.expenseOffset, base.submitted, qs);
        // Expense and ExpenseBase round their submitted amount to the labour-factor level and then
        // to the line's own expense level; the other expense kinds instead make the section total
        // land on the total level.
        if (kind == LineKind::Expense || kind == LineKind::ExpenseBase) {
            submitted = levelled(line, submitted);
            submitted = RoundToLevel(s.expenseOffset,
                                     Money::fromInteger(line.get(line::ExpenseLevel)), submitted);
        } else {
            Money total = t.sectionSubmitted + submitted;
            if (!total.isZero()) {
                // If the section's submitted total is 1000, the expense is 234, and
                // RoundToTotalLevel turns 1234 into 1200, the expense becomes 200.
                submitted =
                    submitted - (total - RoundToTotalLevel(s.totalOffset, s.totalLevel, total));
            }
        }
        line.set(line::CostAmount, cost);
        line.set(line::SubmittedAmount, submitted);
        // Every expense line adds here, whatever its kind, to form the deduction for later
        // ExpenseBase and ExpenseOnBase lines.
        earlierExpenses_.add(cost, submitted);
    }

    // Sums the visible lines of its range and marks each non-expense one with this range-sum kind;
    // the hiding kinds also zero the summed amounts so only this line shows them.
    void computeRangeSum(LineRecord& line, int kind) {
        Range r = rangeOf(line, count_);
        bool hides = kind == LineKind::RangeSumHiding || kind == LineKind::RangeSumHiding2;
        Pair sum;
        for (int j = r.first; j <= r.last; ++j) {
            LineRecord& l = lines_[j];
            int k = kindOf(l);
            // Hidden lines stay hidden and, as in every total, are not summed; expense lines
            // keep their digit level.
            if (IsHiddenLine(l)) continue;
            if (!LineKind::IsExpense(k)) l.set(line::RangeMarker, kind);
            if (k == LineKind::Subtotal) continue;
            Money c = l.get(line::CostAmount), s = l.get(line::SubmittedAmount);
            if (isDiscount(k)) {
                sum.subtract(c, s);
            } else {
                sum.add(c, s);
            }
            // RangeSumHiding zeroes every summed line; RangeSumHiding2 leaves discounts showing.
            if (hides && (!isDiscount(k) || kind == LineKind::RangeSumHiding)) {
                l.set(line::CostAmount, Money());
                l.set(line::SubmittedAmount, Money());
            }
        }
        line.set(line::CostAmount, sum.cost);
        line.set(line::SubmittedAmount, sum.submitted);
    }

    void computeAmounts(LineRecord& line, int kind) {
        Money qc = line.get(line::CostQuantity), qs = line.get(line::SubmittedQuantity);
        Money pc = line.get(line::CostUnitPrice), ps = line.get(line::SubmittedUnitPrice);
        Money off = doc_.settings.amountOffset;
        Money cost, submitted;
        // Kinds that share the item formula are folded into Item before the switch.
        if (isPlainItem(kind) || kind == LineKind::NoExpense ||
            kind == LineKind::NoExpenseDecimal || kind == LineKind::Product) {
            kind = LineKind::Item;  // same formula
        }
        switch (kind) {
            case LineKind::Item:
                cost = item(qc, pc);
                submitted = item(qs, ps);
                break;
            case 140:
                // Kind 140 applies PercentOf to the unit price with the quantity, the reverse of
                // the range percentage lines' argument order.
                cost = PercentOf(off, pc, qc);
                submitted = PercentOf(off, ps, qs);
                break;
            case 180:
                // Kind 180 divides quantity times price by 100 through truncatedQuotient with the
                // amount offset; 3 times 250 gives 7.5 before the offset.
                cost = truncatedQuotient(qc * pc, 100, off);
                submitted = truncatedQuotient(qs * ps, 100, off);
                break;
            case 160:
                // The aggregation writes a generated fittings, joining, chipping or share line's
                // amount as its unit price, without a quantity.
                cost = pc;
                submitted = ps;
                break;
            case 40: {
                Pair sum = rangeAmounts(rangeOf(line, count_),
                                        [](const LineRecord&, int) { return true; });
                cost = sum.cost;
                submitted = sum.submitted;
                break;
            }
            // Kinds 95 and 96 take the running pairs that mainPass clears at each Subtotal or
            // MidSum line.
            case 95:
                cost = subtotal_.cost;
                submitted = subtotal_.submitted;
                break;
            case 96:
                cost = midSum_.cost;
                submitted = midSum_.submitted;
                break;
            default:
                // These helpers set both amounts themselves, hence the early returns.
                if (kind >= 50 && kind <= 56) return computePercentageOfRange(line, kind);
                if (kind >= 60 && kind <= 66) return computeLabourFromQuantities(line, kind);
                if (kind >= 70 && kind <= 76) return computePercentageOfExtras(line, kind);
                if (LineKind::IsExpense(kind)) return computeExpense(line, kind);
                if (LineKind::IsRangeSum(kind)) return computeRangeSum(line, kind);
                break;  // 15, 25, 30, 97, 98, 99, 100 and the rest: no amount
        }
        // A kind with no formula gets zero amounts here.
        line.set(line::CostAmount, cost);
        line.set(line::SubmittedAmount, submitted);
    }

    // Normalises a line before it is computed, on both the full and the incremental path.
    void prepareLine(LineRecord& line, int kind) {
        line.set(line::LabourFactor, truncatedLabourFactor(line.get(line::LabourFactor)));
        // Clearing old range-sum markers lets only this pass's range sums mark lines.
        if (LineKind::IsRangeSum(line.get(line::RangeMarker))) line.set(line::RangeMarker, 0);
        if (kind >= 10 && kind <= 19) {
            line.set(line::CostQuantity, line.get(line::CostQuantity).truncated());
            line.set(line::SubmittedQuantity, line.get(line::SubmittedQuantity).truncated());
        } else if (kind >= 20 && kind <= 29) {
            Money d = Money::fromInteger(decimals_);
            // With decimals_ 100, 1.2345 becomes 123.45, is truncated to 123 and is divided back
            // to 1.23.
            line.set(line::CostQuantity,
                     line.get(line::CostQuantity).times(decimals_).truncated() / d);
            line.set(line::SubmittedQuantity,
                     line.get(line::SubmittedQuantity).times(decimals_).truncated() / d);
        } else if (kind == LineKind::Title) {
            // A title line always carries the open section's name.
            line.setRawText(line::Name, doc_.openRow().rawText(section::Name));
        }
    }

    // Computes lines in order up to the first tax or sum line, so each line sees the totals of the
    // lines above it.
    void mainPass() {
        RunningTotals& t = doc_.totals;
        for (int i = 1; i <= count_; ++i) {
            LineRecord& line = lines_[i];
            int kind = kindOf(line);
            prepareLine(line, kind);
            if (kind == LineKind::ConsumptionTax) {
                // The first tax line met here replaces the last one prePass recorded.
                taxLine_ = i;
                break;
            }
            if (kind == LineKind::SumLine) break;
            computeAmounts(line, kind);
            Money c = line.get(line::CostAmount), s = line.get(line::SubmittedAmount);
            // Labour totals take price-category-1 lines before the hidden check, so hidden lines
            // still count there.
            if (line.get(line::PriceCategory) == Money::fromInteger(1)) {
                t.labourCost += c;
                t.labourSubmitted += s;
            }
            if (IsHiddenLine(line)) continue;
            if (isDiscount(kind)) {
                t.sectionCost -= c;
                t.sectionSubmitted -= s;
                subtotal_.subtract(c, s);
                midSum_.subtract(c, s);
            } else if (LineKind::IsRangeSum(kind) || kind == LineKind::LegalWelfareTotal) {
                // shown only
            } else if (kind == LineKind::Subtotal) {
                // subtotal_ restarts after each Subtotal line, so a later kind-95 line takes only
                // what lies between.
                subtotal_ = Pair();
            } else if (kind == LineKind::MidSum) {
                midSum_ = Pair();
            } else {
                t.sectionCost += c;
                t.sectionSubmitted += s;
                subtotal_.add(c, s);
                midSum_.add(c, s);
                if (kind == LineKind::NoExpense || kind == LineKind::NoExpenseDecimal) {
                    // These lines also go into excluded_, which computeExpense keeps out of its
                    // base.
                    excluded_.add(c, s);
                }
            }
        }
    }

    void computeTax() {
        if (taxLine_ == 0) return;
        LineRecord& line = lines_[taxLine_];
        RunningTotals& t = doc_.totals;
        // The submitted quantity holds the rate: 10 on a section submitted total of 12345 gives
        // 1234.5 before the tax offset is applied.
        Money rate = line.get(line::SubmittedQuantity);
        Money submitted = truncatedQuotient(rate * t.sectionSubmitted, 100, doc_.options.taxOffset);
        Money cost;
        line.set(line::SubmittedAmount, submitted);
        // A nonzero cost quantity makes the cost side copy the rate and the submitted tax;
        // otherwise its quantity, price and amount are zeroed.
        if (!line.get(line::CostQuantity).isZero()) {
            line.set(line::CostQuantity, rate);
            cost = submitted;
        } else {
            line.set(line::CostQuantity, Money());
            line.set(line::CostUnitPrice, Money());
        }
        line.set(line::CostAmount, cost);
        t.detailTaxCost = cost;
        t.detailTaxSubmitted = submitted;
        // Tax joins the section totals only after its own base was taken from them.
        t.sectionCost += cost;
        t.sectionSubmitted += submitted;
    }

    // computeWelfareEntries fills the welfare lines from welfareFirst_ on, with the section totals
    // as base; welfareAndTax decides whether their sum joins those totals.
    void computeWelfare(bool addToTotals) {
        if (welfareFirst_ == 0) return;
        RunningTotals& t = doc_.totals;
        // A line whose amount-column text is not "False" shows its formula as its 仕様.
        const Pair welfare = computeWelfareEntries(
            kWelfareLines, lines_, welfareFirst_, count_, Pair{t.sectionCost, t.sectionSubmitted},
            [](LineRecord& line, const std::string& formula) {
                if (line.get(line::AmountText) != "False") {
                    line.set(line::Name,
                             Trim(GetField(line.get(line::Name), 1)) + " ;" + formula + ";");
                } else {
                    line.set(line::Remark, formula);
                }
            });
        if (addToTotals) {
            t.sectionCost += welfare.cost;
            t.sectionSubmitted += welfare.submitted;
        }
    }

    // welfareAndTaxInOrder chooses the order, and whether welfare is added, from the positions of
    // the sum, tax and first welfare lines.
    void welfareAndTax() {
        welfareAndTaxInOrder(
            sumLine_, taxLine_, welfareFirst_, [this] { computeTax(); },
            [this](bool addToTotals) { computeWelfare(addToTotals); });
    }

    void storeIntoSection() {
        SectionRecord& row = doc_.openRow();
        const RunningTotals& t = doc_.totals;
        row.set(section::TotalCost, t.sectionCost);
        row.set(section::TotalSubmitted, t.sectionSubmitted);
        row.set(section::LabourTotal, t.labourSubmitted);
        // Only a sheet with a tax line records its own tax; otherwise zero is stored.
        row.set(section::OwnTaxSubmitted, taxLine_ != 0 ? t.detailTaxSubmitted : Money());
    }

    // Runs after the totals are stored, so an inserted title line takes no part in them.
    void addTitleLine() {
        if (!doc_.options.addSectionTitleLine) return;
        if (doc_.openRow().rawText(section::Name).empty()) return;
        for (int i = 1; i <= count_; ++i) {
            if (kindOf(lines_[i]) == LineKind::Title) return;
        }
        // Shifts every line down one, after which count_ and the recorded line indices no longer
        // match the sheet.
        doc_.InsertLine(1);
        LineRecord& title = doc_.lines[1];
        title.set(line::Kind, LineKind::Title);
        title.setRawText(line::Name, doc_.openRow().rawText(section::Name));
    }

    // Lines whose amounts come from their own fields alone and that neither end the pass nor
    // are computed after it.
    static bool ownsItsAmounts(int kind) {
        return !(kind == LineKind::RangeTotal || LineKind::IsPercentage(kind) ||
                 LineKind::IsExpense(kind) || LineKind::IsRangeSum(kind) ||
                 LineKind::IsSubtotalLine(kind) || LineKind::IsLegalWelfare(kind) ||
                 kind == LineKind::ConsumptionTax || kind == LineKind::SumLine);
    }

    // Caps at the uint64 maximum instead of wrapping, so a huge sheet still reads as out of range.
    static std::uint64_t saturatedSum(std::uint64_t a, std::uint64_t b) {
        return a > std::numeric_limits<std::uint64_t>::max() - b
                   ? std::numeric_limits<std::uint64_t>::max()
                   : a + b;
    }

    static std::uint64_t magnitudeOf(const LineRecord& line) {
        auto size = [](Money m) {
            const std::int64_t raw = m.raw();
            // Negated as -(raw + 1) + 1 so the int64 minimum gives 2^63 without overflow; raw -5
            // gives 4 + 1 = 5.
            return raw < 0 ? static_cast<std::uint64_t>(-(raw + 1)) + 1
                           : static_cast<std::uint64_t>(raw);
        };
        return saturatedSum(size(line.get(line::CostAmount)),
                            size(line.get(line::SubmittedAmount)));
    }

    // A line of its own amounts in the totals as the main pass adds it; sign -1 takes it out.
    static void addToTotals(RunningTotals& t, const LineRecord& line, int sign) {
        Money c = line.get(line::CostAmount), s = line.get(line::SubmittedAmount);
        if (sign < 0) {
            c = -c;
            s = -s;
        }
        // Mirrors mainPass only for the kinds ownsItsAmounts allows: labour first, then hidden
        // lines out, then discounts subtract.
        if (line.get(line::PriceCategory) == Money::fromInteger(1)) {
            t.labourCost += c;
            t.labourSubmitted += s;
        }
        if (IsHiddenLine(line)) return;
        if (isDiscount(kindOf(line))) {
            t.sectionCost -= c;
            t.sectionSubmitted -= s;
        } else {
            t.sectionCost += c;
            t.sectionSubmitted += s;
        }
    }

    // Rebuilt from scratch after every full run: whether all lines own their amounts, whether a
    // title line exists, the summed magnitude, the line count and a copy of the settings.
    void summarise() {
        SheetSummary& summary = doc_.sheetSummary;
        summary = SheetSummary();
        summary.independentLines = true;
        // Read again because addTitleLine may have added a line since count_ was taken.
        const int count = doc_.lineCount();
        for (int i = 1; i <= count; ++i) {
            const LineRecord& line = doc_.lines[i];
            const int kind = kindOf(line);
            if (!ownsItsAmounts(kind)) summary.independentLines = false;
            if (kind == LineKind::Title) summary.titleLine = true;
            summary.magnitude = saturatedSum(summary.magnitude, magnitudeOf(line));
        }
        summary.lineCount = count;
        summary.settings = doc_.settings;
        summary.valid = true;
    }

    EstimateDocument& doc_;
    std::vector<LineRecord>& lines_;
    int count_;
    // Replaced by applyGuards before any use.
    std::int64_t decimals_ = 100;
    // Zero means none, since lines start at index 1.
    int welfareFirst_ = 0, taxLine_ = 0, sumLine_ = 0;
    // subtotal_ and midSum_ run between their reset lines; excluded_ and earlierExpenses_ feed
    // computeExpense.
    Pair subtotal_, midSum_, excluded_, earlierExpenses_;
};

}  // namespace

// Refuses the whole sheet when a range-sum line's content is in error, returning that line and its
// message before any amount is changed; otherwise runs the full pass.
CalcOutcome CalcDetailSheet(EstimateDocument& document) {
    CalcOutcome outcome;
    document.sheetSummary.valid = false;
    if (auto bad = findRangeSumContentError(document.lines)) {
        outcome.ok = false;
        outcome.rangeSumLine = *bad;
        outcome.message = RangeSumContentMessage(*bad);
        return outcome;
    }
    DetailCalculation(document).run();
    // Flags a section whose cost and submitted totals both came out zero.
    outcome.sectionTotalsZero =
        document.totals.sectionCost.isZero() && document.totals.sectionSubmitted.isZero();
    return outcome;
}

}  // namespace quorvel

namespace quorvel {

// Tries the incremental path first, and *alone tells the caller whether it was taken. On refusal
// the full Recalculate runs instead; on success CalcBreakdown follows.
CalcOutcome RecalculateWrittenLine(EstimateDocument& document, int row,
                                   const std::optional<LineRecord>& before, int previousCount,
                                   bool* alone) {
    const bool done = DetailCalculation(document).runForWritten(row, before, previousCount);
    if (alone) *alone = done;
    if (!done) return Recalculate(document, 0);
    CalcBreakdown(document);
    CalcOutcome outcome;
    outcome.sectionTotalsZero =
        document.totals.sectionCost.isZero() && document.totals.sectionSubmitted.isZero();
    return outcome;
}

}  // namespace quorvel

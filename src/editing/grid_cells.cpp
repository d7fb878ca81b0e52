/*
 * Turns the document's line and section records into the text and paint of each grid cell, builds
 * the text of the line property box, and reads, writes and removes the column-width file of each
 * view. LineViewRow and SectionListRow both start from a row of empty cells with the row number in
 * the first cell, and return that row as it is past the last record, so the spare rows that
 * GridRowCount adds show only their number. LineViewRow chooses the quantity, price, amount,
 * factor and mark by the line kind, may then swap in the additional prices, and finally lays the
 * values out in the column order that LineViewColumns gives for the same split option. Column
 * widths start from DefaultColumnWidths scaled to the grid width, and whatever a view's conf file
 * holds is applied over them.
 */
#include "editing/grid_cells.h"

#include "common/amount_text.h"
#include "common/column_widths.h"
#include "common/compiler.h"
#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"

namespace quorvel {

namespace {

std::string plain(Money value) {
    return value.toPlainText();
}
// A zero amount shows as an empty cell rather than as a formatted zero.
std::string amountText(Money value) {
    return value.isZero() ? std::string() : FormatAmount(value);
}
int whole(Money value) {
    return static_cast<int>(value.wholeUnits());
}

// Appended to the specification of range-based lines: a range from 3 to 7 gives " [3～7]".
std::string rangeText(const LineRecord& line) {
    return " [" + std::to_string(whole(line.get(line::RangeFirst))) + "～" +
           std::to_string(whole(line.get(line::RangeLast))) + "]";
}

// The LabourFactor field is used as an index into the ten notes. A value outside 0 to 9 gives no
// note instead of reading past the table.
std::string roundingNote(const LineRecord& line) {
    static const char* notes[] = {"※有効桁1",     "※有効桁10",     "※有効桁100",     "※有効桁1000",
                                  "※有効桁10000", "※有効桁100000", "※有効桁1000000", "※有効2桁",
                                  "※有効3桁",     "※有効4桁"};
    int level = whole(line.get(line::LabourFactor));
    return level >= 0 && level <= 9 ? notes[level] : "";
}

// "全", "A" ... "F" by the last digit of a percentage kind, then the kind's word.
std::string groupedCaption(int kind, const char* word) {
    static const char* groups[] = {"全", "A", "B", "C", "D", "E", "F"};
    // The last digit picks the group: a kind ending in 3 gives "C" followed by the word. Last
    // digits 7 to 9 give an empty caption.
    int digit = kind % 10;
    return digit <= 6 ? std::string(groups[digit]) + word : std::string();
}

// The quantity in the section's fixed decimals.
std::string decimalQuantity(Money quantity, Money decimals) {
    // When FormatQuantity yields nothing, the quantity's plain text is shown instead.
    if (auto text = FormatQuantity(quantity, decimals)) return Trim(*text);
    return plain(quantity);
}

}  // namespace

// The order and count must match the cells that LineViewRow fills. That is 10 columns when name
// and specification are split and 9 when they are joined.
std::vector<Column> LineViewColumns(const GridOptions& o) {
    std::vector<Column> columns{{"No", Align::Centre}};
    if (o.split) {
        columns.push_back({"名  称＆品　名", Align::Left});
        columns.push_back({"仕  様＆型  番", Align::Left});
    } else {
        columns.push_back({"名    称　＆　仕　　様", Align::Left});
    }
    columns.push_back({"歩 掛", Align::Right});
    columns.push_back({"GR", Align::Centre});
    columns.push_back({"単位", Align::Centre});
    columns.push_back({"数  量", Align::Right});
    columns.push_back({o.prices == PriceView::UnitPrice ? "単  価" : "付帯単価", Align::Right});
    columns.push_back(
        {o.amounts == AmountView::Submitted ? "金  額[提 出]" : "金  額[仕 切]", Align::Right});
    columns.push_back({"備    考", Align::Left});
    return columns;
}

// Nine headers, one for each of the nine cells that SectionListRow fills.
std::vector<Column> SectionListColumns() {
    return {{"No", Align::Centre},      {"FG", Align::Centre},      {"内 訳 名 称", Align::Left},
            {"合計金額", Align::Right}, {"内訳金額", Align::Right}, {"仕    切", Align::Right},
            {"差    額", Align::Right}, {"労 務 費", Align::Right}, {"備     考", Align::Left}};
}

std::string GroupMark(const LineRecord& line) {
    // The code is compared with six ascending upper bounds, and the first bound not below it picks
    // the letter. So 13500 gives "B" ("b" outside the expense base), any code up to 12000 gives
    // "A", and a code above 27000 keeps "+".
    std::int64_t code = line.get(line::DataGroup).wholeUnits();
    int kind = line.get(line::Kind);
    bool outside = kind == LineKind::NoExpense || kind == LineKind::NoExpenseDecimal;
    std::string mark = "+";
    const std::pair<std::int64_t, char> bounds[] = {{12000, 'A'}, {15000, 'B'}, {18000, 'C'},
                                                    {21000, 'D'}, {24000, 'E'}, {27000, 'F'}};
    for (auto [upper, letter] : bounds) {
        if (code <= upper) {
            // The letter is lowered by shifting it from the 'A' range to the 'a' range.
            mark = std::string(1, outside ? static_cast<char>(letter - 'A' + 'a') : letter);
            break;
        }
    }
    // Price category 1 is the one LineProperties names 労務費.
    if (line.get(line::PriceCategory) == Money::fromInteger(1)) mark = "労" + mark;
    return mark;
}

int GridRowCount(const EstimateDocument& doc, bool lineMode, int addedRows) {
    // The rows are the records, ten spare rows and the added rows: 25 lines with 3 added rows give
    // 38 rows.
    return (lineMode ? doc.lineCount() : doc.sectionCount()) + kSpareGridRows + addedRows;
}

GridRow LineViewRow(const EstimateDocument& doc, int row, const GridOptions& o) {
    // Must agree with the column count that LineViewColumns gives for the same split option.
    const std::size_t columnCount = o.split ? 10 : 9;
    GridRow out;
    out.cells.assign(columnCount, "");
    out.cells[0] = std::to_string(row);
    // doc.lines is read at the row number itself, so records count from 1. Row 0 and spare rows
    // keep only their number.
    if (row < 1 || row > doc.lineCount()) return out;
    const LineRecord& line = doc.lines[row];
    const int kind = line.get(line::Kind);
    // This one flag switches every quantity, price and amount field below between the cost side
    // and the submitted side.
    const bool cost = o.amounts == AmountView::Cost;
    const Money q = line.get(cost ? line::CostQuantity : line::SubmittedQuantity);
    const Money price = line.get(cost ? line::CostUnitPrice : line::SubmittedUnitPrice);
    const Money extra = line.get(cost ? line::CostExtraPrice : line::SubmittedExtraPrice);
    const Money amount = line.get(cost ? line::CostAmount : line::SubmittedAmount);
    const Money decimals = doc.settings.quantityDecimals;

    auto [name, spec] = SplitLineName(line.get(line::Name));
    const Money labourFactor = line.get(line::LabourFactor);
    // Three decimals, blank on zero. The percentage and expense branches below overwrite this with
    // their own caption.
    std::string factor = labourFactor.isZero() ? std::string() : FormatFixed(labourFactor, 3);
    std::string mark = GroupMark(line);
    std::string unit = line.get(line::Unit);
    std::string quantity, priceText, amountCell;
    bool itemPrices = false;  // price and amount follow the additional-price view

    const std::string sign = o.discountSign;
    // The whole-number format is used when the plain text has no decimal point, such as "12". The
    // section's fixed decimals are used otherwise, such as "12.5".
    auto wholeOrDecimal = [&] {
        return q.toPlainText().find('.') == std::string::npos ? FormatAmount(q)
                                                              : decimalQuantity(q, decimals);
    };
    // Each kind family fills only the cells it uses; the others stay empty. A kind matched by no
    // branch shows only its name, factor, group mark, unit and remark.
    if (kind == LineKind::Item || kind == LineKind::NoExpense) {
        quantity = FormatAmount(q), priceText = FormatAmount(price),
        amountCell = amountText(amount);
        itemPrices = true;
    } else if (LineKind::IsDiscount(kind)) {
        // The whole-quantity discount kind formats like an item and the other discount kinds use
        // the section's decimals. Price and amount carry the configured sign, which defaults to
        // "△".
        quantity = kind == LineKind::Discount ? FormatAmount(q) : decimalQuantity(q, decimals);
        priceText = sign + FormatAmount(price);
        amountCell = amount.isZero() ? "" : sign + FormatAmount(amount);
    } else if (LineKind::IsWholeAmountText(kind)) {
        // Amount-text kinds show the stored AmountText in the amount column in place of a computed
        // amount.
        quantity = FormatAmount(q), amountCell = line.get(line::AmountText);
    } else if (kind == LineKind::ItemDecimal || kind == LineKind::NoExpenseDecimal ||
               kind == LineKind::TakeoffItemDecimal) {
        quantity = decimalQuantity(q, decimals), priceText = FormatAmount(price);
        amountCell = amountText(amount);
        itemPrices = true;
    } else if (LineKind::IsDecimalAmountText(kind)) {
        quantity = decimalQuantity(q, decimals), amountCell = line.get(line::AmountText);
    } else if (LineKind::IsComment(kind)) {
        amountCell = line.get(line::AmountText);
    } else if (kind == LineKind::RangeTotal) {
        // For a range total the quantity column shows the price field.
        quantity = FormatAmount(price), amountCell = amountText(amount);
        spec += rangeText(line);
    } else if (LineKind::IsPercentageOf(LineKind::RatePercentage, kind)) {
        // The price field holds the rate, shown with "%" in the quantity column. The factor column
        // gets the group caption, such as "A単価".
        quantity = plain(price) + "%", amountCell = amountText(amount);
        spec += rangeText(line) + roundingNote(line);
        factor = groupedCaption(kind, "単価");
    } else if (LineKind::IsPercentageOf(LineKind::LabourFactorPercentage, kind)) {
        // For labour-factor percentages the quantity column shows the additional-price field in
        // the section's decimals.
        quantity = decimalQuantity(extra, decimals), priceText = FormatAmount(price);
        amountCell = amountText(amount);
        spec += rangeText(line) + roundingNote(line);
        factor = groupedCaption(kind, "歩掛");
    } else if (LineKind::IsPercentageOf(LineKind::ExtraPercentage, kind)) {
        quantity = plain(price) + "%", amountCell = amountText(amount);
        spec += rangeText(line) + roundingNote(line);
        factor = groupedCaption(kind, "付帯");
    } else if (LineKind::IsExpense(kind)) {
        static const char* targets[] = {"経費内", "経費外", "経費含", "経費抜"};
        quantity = decimalQuantity(q, decimals), amountCell = amountText(amount);
        // The four labels follow kind minus Expense, in the same order as kExpenseTargetLabels.
        factor = targets[kind - LineKind::Expense];
    } else if (kind == LineKind::ConsumptionTax) {
        // The tax line shows the submitted quantity in both amount views.
        quantity = plain(line.get(line::SubmittedQuantity)), amountCell = amountText(amount);
        mark = "税";
    } else if (LineKind::IsRangeSum(kind)) {
        amountCell = amountText(amount);
        spec += rangeText(line);
        // Range sums show no unit.
        unit.clear();
    } else if (LineKind::IsSubtotalLine(kind)) {
        amountCell = amountText(amount), mark = "=";
        // Navy marks subtotals. The maroon test below runs later, so a subtotal with price
        // category 1 is painted maroon.
        out.paint = RowPaint::Navy;
    } else if (LineKind::IsLegalWelfare(kind)) {
        quantity = "1", amountCell = amountText(amount), mark = "福利";
    } else if (kind == LineKind::SumLine) {
        // The sum line shows the total of the section record that openRow returns, not an amount
        // of the line itself.
        const SectionRecord& section = doc.openRow();
        amountCell = amountText(section.get(cost ? section::TotalCost : section::TotalSubmitted));
        mark = "\\";
    } else if (kind == LineKind::TakeoffItem) {
        quantity = wholeOrDecimal(), priceText = FormatAmount(price),
        amountCell = amountText(amount);
        itemPrices = true;
    } else if (kind == LineKind::PerHundred || kind == LineKind::ItemPlain ||
               kind == LineKind::ItemPlainDecimal) {
        quantity = decimalQuantity(q, decimals), priceText = FormatAmount(price);
        amountCell = amountText(amount), mark = "拾";
        itemPrices = true;
    } else if (kind == LineKind::PriceAsAmount || kind == LineKind::Product ||
               kind == LineKind::ProductPerHundred) {
        quantity = wholeOrDecimal(), priceText = FormatAmount(price),
        amountCell = amountText(amount);
        mark = "拾";
        itemPrices = true;
    }
    if (o.prices == PriceView::ExtraPrice) {
        if (LineKind::IsPercentageOf(LineKind::ExtraPercentage, kind)) {
            // Extra-percentage lines show no price in the additional-price view; their rate stays
            // in the quantity column.
            priceText.clear();
        } else if (itemPrices || LineKind::IsPercentageOf(LineKind::LabourFactorPercentage, kind)) {
            // The additional amount: quantity × additional price with the amount rounding.
            Money extraAmount = (q * extra + doc.settings.amountOffset).truncated();
            // Only the price and amount cells are replaced. The quantity keeps the text chosen
            // above, while the additional amount is computed from the raw quantity.
            priceText = FormatAmount(extra);
            amountCell = amountText(extraAmount);
        }
    }
    // This overrides any navy paint set above.
    if (line.get(line::PriceCategory) == Money::fromInteger(1)) out.paint = RowPaint::Maroon;

    // The joined view puts name and specification in one cell separated by a space, or the name
    // alone when the specification is empty.
    std::size_t c = 1;
    if (o.split) {
        out.cells[c++] = name;
        out.cells[c++] = spec;
    } else {
        out.cells[c++] = spec.empty() ? name : name + " " + spec;
    }
    out.cells[c++] = factor;
    out.cells[c++] = mark;
    out.cells[c++] = unit;
    out.cells[c++] = quantity;
    out.cells[c++] = priceText;
    out.cells[c++] = amountCell;
    out.cells[c++] = line.get(line::Remark);
    return out;
}

GridRow SectionListRow(const EstimateDocument& doc, int row) {
    GridRow out;
    out.cells.assign(9, "");
    out.cells[0] = std::to_string(row);
    if (row < 1 || row > doc.sectionCount()) return out;
    const SectionRecord& r = doc.sections[row];
    const int kind = r.get(section::Kind);
    // Only field 1 of the stored name is listed.
    std::string name = GetField(r.get(section::Name), 1);
    std::string mark;
    // Column 3 may be decorated below, while column 4 always shows the plain submitted total.
    std::string total = FormatAmount(r.get(section::TotalSubmitted));
    auto range = [&] {
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
        return "[" + std::to_string(whole(r.get(section::RangeFirst))) + "]～[" +
               std::to_string(whole(r.get(section::RangeLast))) + "]";
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
    };
    std::string note = r.get(section::Note);
    if (SectionKind::IsRangeTotal(kind)) {
        mark = "→";
        // A range total is indented by one ideographic space per step past RangeTotalFirst, so the
        // first has no indent. The first wraps its total in square brackets and later ones in
        // parentheses, and the note is replaced by the range.
        std::string indent;
        for (int i = 0; i < kind - SectionKind::RangeTotalFirst; ++i)
            indent += "\u3000";
        name = indent + name;
        total = kind == SectionKind::RangeTotalFirst ? "[" + total + "]" : "(" + total + ")";
        note = range();
    } else if (SectionKind::IsRangeMember(kind)) {
        std::string indent;
        // The "<=" gives members one more space than their level, so RangeMemberFirst is indented
        // once and sits under the totals.
        for (int i = 0; i <= kind - SectionKind::RangeMemberFirst; ++i)
            indent += "\u3000";
        name = indent + name;
    } else if (kind == SectionKind::Subtotal) {
        note = range();
    } else if (kind == SectionKind::SumLine) {
        mark = "\\";
    } else if (SectionKind::IsLegalWelfare(kind)) {
        mark = "法";
    }
    out.cells[1] = mark;
    out.cells[2] = name;
    out.cells[3] = total;
    out.cells[4] = FormatAmount(r.get(section::TotalSubmitted));
    out.cells[5] = FormatAmount(r.get(section::TotalCost));
    // Submitted minus cost, which is negative when the cost exceeds the submitted total.
    out.cells[6] = FormatAmount(r.get(section::TotalSubmitted) - r.get(section::TotalCost));
    out.cells[7] = FormatAmount(r.get(section::LabourTotal));
    out.cells[8] = note;
    // Only subtotal rows are navy in the section list; range totals are marked by their arrow
    // instead.
    if (kind == SectionKind::Subtotal) out.paint = RowPaint::Navy;
    return out;
}

std::string LineProperties(const EstimateDocument& doc, int row) {
    // Row 0 and rows past the last line return an empty text, so the box shows nothing.
    if (row < 1 || row > doc.lineCount()) return {};
    const LineRecord& line = doc.lines[row];
    const int kind = line.get(line::Kind);
    std::string description;
    switch (kind) {
        case LineKind::Item:
            description = "数量実数 通常単価  経費対象";
            break;
        case LineKind::Discount:
            description = "数量実数 減    額";
            break;
        case LineKind::NoExpense:
            description = "数量実数 通常単価  経費対象外";
            break;
        case LineKind::ItemDecimal:
            description = "数量小数 通常単価  経費対象";
            break;
        case LineKind::DiscountDecimal:
            description = "数量小数 減    額";
            break;
        case LineKind::TextOnly:
            description = "コメント";
            break;
        case LineKind::RatePercentage:
            description = "指定範囲単価合計×掛率";
            break;
        case LineKind::LabourFactorPercentage:
            description = "指定範囲歩掛×単価";
            break;
        case LineKind::ExtraPercentage:
            description = "指定範囲付帯単価合計×掛率";
            break;
        case LineKind::Expense:
            description = "諸経費  見積金額＋他の諸経費×掛率  丸込処理無";
            break;
        case LineKind::ExpenseBase:
            description = "諸経費  諸経費計算の際、計算外となります";
            break;
        case LineKind::TotalAdjustment:
            description = "諸経費  見積金額＋他の諸経費×掛率  丸込処理有";
            break;
        case LineKind::ExpenseOnBase:
            description =
                "諸経費  "
                "見積金額＋諸経費外と指定のある諸経費を含まない×掛率\r\n丸込処理有丸込処理有";
            break;
        case LineKind::LegalWelfare:
            description = "法定福利費";
            break;
        case LineKind::LegalWelfareTotal:
            description = "法定福利計";
            break;
        case LineKind::SumLine:
            description = "合計線  印刷時ここに合計が印刷されます";
            break;
        case LineKind::TakeoffComment:
            description = "(拾出)コメント";
            break;
        default:
            // The family's own kind has its case above: these are its groups A to F.
            if (kind >= LineKind::TextAmount && kind <= LineKind::TextAmountLast)
                description = "数量実数 金額欄" + line.get(line::AmountText);
            if (kind >= LineKind::TextAmountDecimal && kind <= LineKind::TextAmountDecimalLast)
                description = "数量小数 金額欄" + line.get(line::AmountText);
            if (LineKind::IsPercentageOf(LineKind::RatePercentage, kind))
                description = "指定範囲内単価合計×掛率";
            if (LineKind::IsPercentageOf(LineKind::LabourFactorPercentage, kind))
                description = "指定範囲内指定範囲歩掛×単価";
            if (LineKind::IsPercentageOf(LineKind::ExtraPercentage, kind))
                description = "指定範囲内付帯単価合計×掛率";
    }
    // Percentage lines get a range line and a rate-or-price block in place of the quantity, price
    // and amount block.
    const bool calculated = LineKind::IsPercentage(kind);
    // Each element becomes one line of the box; the description may itself hold a CRLF.
    std::vector<std::string> lines{
        "No : " + std::to_string(row) + " データのプロパティ",
        "============================================",
        "名       称  =  " + line.get(line::Name),
        // The remark, the unit-price category and the breakdown-table key on the spare line.
        "備       考  =  " + line.get(line::Remark) + "    種別 = " +
            (line.get(line::PriceCategory) == Money::fromInteger(1) ? "労務費" : "通常") +
            "    単価番号 = " + line.get(line::BreakdownKey),
        kind == LineKind::NoExpense || kind == LineKind::NoExpenseDecimal
            ? "経 費 計 算 = 対 象 外"
            : "経 費 計 算 = 対    象",
        description,
    };
    if (calculated) {
        lines.push_back("計算対象範囲  =  " + std::to_string(whole(line.get(line::RangeFirst))) +
                        "～" + std::to_string(whole(line.get(line::RangeLast))));
    }
    // Appends one side's block to the lines. It is called for the submitted side and then for the
    // cost side, and each block ends with the additional price.
    auto side = [&](bool submitted) {
        Money q = line.get(submitted ? line::SubmittedQuantity : line::CostQuantity);
        Money p = line.get(submitted ? line::SubmittedUnitPrice : line::CostUnitPrice);
        Money a = line.get(submitted ? line::SubmittedAmount : line::CostAmount);
        Money extra = line.get(submitted ? line::SubmittedExtraPrice : line::CostExtraPrice);
        if (calculated) {
            if (LineKind::IsPercentageOf(LineKind::LabourFactorPercentage, kind)) {
                lines.push_back("単    価  =  " + plain(p));
            } else {
                // Rate and extra percentages keep their rate in the price field, hence the "%".
                lines.push_back("掛 け 率  =  " + plain(p) + "%");
            }
            lines.push_back("金    額  =  " + plain(a));
        } else if (submitted) {
            // The labour factor is listed only on the submitted side, although it is one field of
            // the line.
            lines.push_back("歩    掛     =  " + plain(line.get(line::LabourFactor)));
            lines.push_back("提 出 数 量  =  " + plain(q));
            lines.push_back("提 出 単 価  =  " + plain(p));
            lines.push_back("提 出 金 額  =  " + plain(a));
        } else {
            lines.push_back("数 量 仕 切  =  " + plain(q));
            lines.push_back("仕 切 単 価  =  " + plain(p));
            lines.push_back("仕 切 金 額  =  " + plain(a));
        }
        lines.push_back("付 帯 単 価  =  " + plain(extra));
    };
    lines.push_back("----------------------------------[提 出]---");
    side(true);
    lines.push_back("----------------------------------[仕 切]---");
    side(false);
    lines.push_back("--------------------------------------------");
    lines.push_back("sort = " + plain(line.get(line::DataGroup)));
    lines.push_back("FLAG = " + std::to_string(kind));
    lines.push_back("OPT1 = " + std::to_string(line.get(line::RangeMarker)));
    lines.push_back("============================================");
    std::string text;
    // Lines are joined with CRLF and no break follows the last one.
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// The first column is a fixed 30 pixels and each other column is a share of the grid width,
// truncated to an int. A width of 1000 gives 200 to each of the split view's two name columns and
// 150 to the remark.
std::vector<int> DefaultColumnWidths(GridView view, int gridWidth) {
    const double w = gridWidth;
    auto px = [](double value) { return static_cast<int>(value); };
    switch (view) {
        case GridView::LinesSplit:
            return {30,           px(0.2 * w),  px(0.2 * w), px(0.05 * w), px(0.03 * w),
                    px(0.04 * w), px(0.08 * w), px(0.1 * w), px(0.1 * w),  px(0.15 * w)};
        case GridView::LinesJoined:
            return {30,           px(0.4 * w), px(0.05 * w), px(0.03 * w), px(0.04 * w),
                    px(0.08 * w), px(0.1 * w), px(0.1 * w),  px(0.15 * w)};
        case GridView::SectionList:
            // Breaking out of the switch lets the section list fall through to the nine-column
            // return below.
            break;
    }
    // Nine columns: the labour column gets the width of the other amounts and the remark the
    // rest, so every amount is whole on a first start.
    return {30,          px(0.03 * w), px(0.25 * w), px(0.1 * w), px(0.1 * w),
            px(0.1 * w), px(0.1 * w),  px(0.1 * w),  px(0.15 * w)};
}

namespace {

std::filesystem::path widthFile(const std::filesystem::path& work, GridView view) {
    // Each view has its own file, so resetting or saving one view never touches the others.
    const char* name = view == GridView::LinesSplit    ? "EST_display_2.ini"
                       : view == GridView::LinesJoined ? "EST_display_1.ini"
                                                       : "EST_display_3.ini";
    return work / "conf" / name;
}

}  // namespace

ColumnWidths LoadColumnWidths(const std::filesystem::path& work, GridView view, int gridWidth) {
    ColumnWidths result;
    result.widths = DefaultColumnWidths(view, gridWidth);
    std::optional<ConfFile> conf;
    try {
        // Only FormatError is caught: an unparsable file falls back to the defaults, while other
        // exceptions reach the caller.
        conf = ConfFile::read(widthFile(work, view));
    } catch (const FormatError&) {
        return result;
    }
    // An empty result from read, which is how a missing file reaches this line, also leaves the
    // defaults.
    if (!conf) return result;
    // Stored entries are applied over the defaults, so a column the file lacks keeps its default
    // width.
    ApplyColumnWidths(*conf, result.widths, {});
    auto number = [](const std::string& text) {
        int value = 0;
        // A splitter key that is absent keeps 0, and one that is present but is not an integer
        // becomes 50.
        return ParseInteger(Trim(text), value) ? value : 50;
    };
    // When a key appears more than once, the last occurrence wins.
    if (auto value = conf->last("[Splitter2]")) result.splitter2 = number(*value);
    if (auto value = conf->last("[Splitter3]")) result.splitter3 = number(*value);
    return result;
}

void SaveColumnWidths(const std::filesystem::path& work, GridView view, const ColumnWidths& w) {
    std::vector<std::string> text;
    for (const auto& [key, value] : ColumnWidthLines(w.widths, 0))
        text.push_back(key + "=" + value);
    // The section-list file is written without splitter entries. Loading it still reads them if
    // the file has them.
    if (view != GridView::SectionList) {
        text.push_back("[Splitter2]=" + std::to_string(w.splitter2));
        text.push_back("[Splitter3]=" + std::to_string(w.splitter3));
    }
    WriteTextLines(widthFile(work, view), text);
}

void ResetColumnWidths(const std::filesystem::path& work, GridView view) {
    // With an error_code, a missing file is no error: remove just returns false, and nothing is
    // thrown.
    std::error_code missingIsFine;
    std::filesystem::remove(widthFile(work, view), missingIsFine);
}

}  // namespace quorvel

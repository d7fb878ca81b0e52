#include "editing/clipboard_table.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "common/money.h"
#include "common/text.h"

namespace quorvel {

namespace {

constexpr std::size_t kTableCells = 5;  // name, specification, unit, quantity, unit price

using Row = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Writing

bool isDiscount(int kind) {
    return kind == LineKind::Discount || kind == LineKind::DiscountDecimal;
}

// Kinds whose amount comes from quantity and unit price.
bool isPriced(int kind) {
    constexpr int kPriced[] = {10, 11, 12, 20, 21, 22, 110, 120, 140, 145, 150, 170, 180};
    return std::find(std::begin(kPriced), std::end(kPriced), kind) != std::end(kPriced);
}

// Kinds that show a text in the amount column.
bool showsAmountText(int kind) {
    return LineKind::ShowsAmountText(kind) || LineKind::ShowsAmountText(kind - 100);
}

std::string number(Money value, bool negate = false) {
    return (negate ? -value : value).toPlainText();
}

// A cell holding a tab, a line end or a quote is quoted, its quotes doubled, as spreadsheets
// write them.
std::string cellText(const std::string& text) {
    if (text.find_first_of("\t\r\n\"") == std::string::npos) return text;
    return '"' + ReplaceAll(text, "\"", "\"\"") + '"';
}

Row tableRow(const LineRecord& line) {
    const int kind = line.get(line::Kind);
    LineName joined = SplitLineName(line.get(line::Name));
    Row row(6);
    row[0] = std::move(joined.name);
    row[1] = std::move(joined.specification);
    row[2] = line.get(line::Unit);
    const Money amount = line.get(line::SubmittedAmount);
    if (isPriced(kind)) {
        const bool discount = isDiscount(kind);
        row[3] = number(line.get(line::SubmittedQuantity));
        row[4] = number(line.get(line::SubmittedUnitPrice), discount);
        row[5] = number(amount, discount);
    } else if (showsAmountText(kind)) {
        if (kind != LineKind::TextOnly && kind != LineKind::TakeoffComment)
            row[3] = number(line.get(line::SubmittedQuantity));
        row[5] = line.get(line::AmountText);
    } else if (!amount.isZero()) {
        // Totals, expenses, tax: their quantity fields hold rows and rates, not quantities.
        row[5] = number(amount);
    }
    return row;
}

// ---------------------------------------------------------------------------------------------
// Reading

// A cell starting at pos that is quoted: it ends with a quote right before a tab, a line end or
// the end of the text. nullopt when the cell is not quoted so; it is then taken as it is.
std::optional<std::string> quotedCell(std::string_view text, std::size_t& pos) {
    std::string cell;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            cell += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            ++i;
        } else if (i + 1 == text.size() ||
                   std::string_view("\t\r\n").find(text[i + 1]) != std::string_view::npos) {
            pos = i + 1;
            return cell;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Rows of cells, split at tabs and at CR LF or LF outside quoted cells. A line end at the very
// end starts no further row.
std::vector<Row> splitTable(std::string_view text) {
    std::vector<Row> rows;
    Row row;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::optional<std::string> cell;
        if (text[pos] == '"') cell = quotedCell(text, pos);
        if (!cell) {
            const std::size_t end = std::min(text.find_first_of("\t\r\n", pos), text.size());
            cell = std::string(text.substr(pos, end - pos));
            pos = end;
        }
        row.push_back(std::move(*cell));
        if (pos < text.size() && text[pos] == '\t') {
            ++pos;
            if (pos == text.size()) row.emplace_back();
            continue;
        }
        if (text.substr(pos, 2) == "\r\n") {
            pos += 2;
        } else if (pos < text.size()) {
            ++pos;  // LF, or a CR alone
        }
        rows.push_back(std::move(row));
        row.clear();
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

bool isBlank(const Row& row) {
    for (const std::string& cell : row) {
        if (!Trim(cell).empty()) return false;
    }
    return true;
}

bool consumePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Thousands separators only between groups of three digits before the point.
bool wellGrouped(std::string_view digits) {
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::string_view whole = digits.substr(0, point);
    if (whole.find(',') == std::string_view::npos) return true;
    if (digits.find(',', point) != std::string_view::npos) return false;
    std::size_t group = whole.find(',');
    if (group == 0 || group > 3) return false;
    for (; group < whole.size(); group += 4) {
        if (whole[group] != ',' || whole.size() - group < 4) return false;
    }
    return true;
}

// A cell that should hold a figure and does not.
struct NotANumber {
    const char* column;
    std::string text;
};

// A figure as spreadsheets show it: blanks around it, a minus sign or △ ▲, a yen sign and
// thousands separators allowed. nullopt for an empty cell.
std::optional<Money> figure(const std::string& cell, const char* column) {
    const std::string trimmed = Trim(cell);
    if (trimmed.empty()) return std::nullopt;
    std::string_view text = trimmed;
    bool negative = false;
    bool yen = false;
    for (bool more = true; more;) {
        more = false;
        if (!negative &&
            (consumePrefix(text, "-") || consumePrefix(text, "△") || consumePrefix(text, "▲"))) {
            negative = more = true;
        }
        if (!yen &&
            (consumePrefix(text, "¥") || consumePrefix(text, "￥") || consumePrefix(text, "\\"))) {
            yen = more = true;
        }
    }
    std::optional<Money> value;
    if (!text.empty() && (text[0] == '.' || (text[0] >= '0' && text[0] <= '9')) &&
        wellGrouped(text)) {
        value = ParseDecimal(ReplaceAll(text, ",", ""));
    }
    if (!value) throw NotANumber{column, trimmed};
    return negative ? -*value : *value;
}

// The texts go into ';'-separated fields; line ends of a quoted cell are dropped.
std::string textCell(const std::string& cell) {
    return FieldSafeText(StripLineBreaks(Trim(cell)));
}

Money magnitude(Money value) {
    return value.isNegative() ? -value : value;
}

LineRecord lineOfRow(const Row& cells) {
    LineRecord line;
    if (isBlank(cells)) return line;
    line.set(line::Name, JoinLineName(textCell(cells[0]), textCell(cells[1])));
    line.set(line::Unit, textCell(cells[2]));
    const std::optional<Money> quantity = figure(cells[3], "数量");
    const std::optional<Money> price = figure(cells[4], "単価");
    if (!quantity && !price) {
        line.set(line::Kind, LineKind::TextOnly);
        return line;
    }
    const Money q = quantity.value_or(Money());
    const Money p = price.value_or(Money());
    const bool discount = q.isNegative() != p.isNegative();
    const bool decimal = q.truncated() != q;
    line.set(line::Kind, discount ? (decimal ? LineKind::DiscountDecimal : LineKind::Discount)
                                  : (decimal ? LineKind::ItemDecimal : LineKind::Item));
    line.set(line::DataGroup, Money::fromInteger(DataGroup::A));
    // One quantity for both, as a unit price taken from the master has.
    line.set(line::CostQuantity, magnitude(q));
    line.set(line::SubmittedQuantity, magnitude(q));
    line.set(line::SubmittedUnitPrice, magnitude(p));
    return line;
}

}  // namespace

std::string LinesAsTable(const std::vector<LineRecord>& lines) {
    std::string text;
    for (const LineRecord& line : lines) {
        const Row row = tableRow(line);
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) text += '\t';
            text += cellText(row[i]);
        }
        text += "\r\n";
    }
    return text;
}

ClipboardLines LinesFromClipboard(std::string_view text) {
    ClipboardLines out;
    std::vector<Row> rows = splitTable(text);
    while (!rows.empty() && isBlank(rows.back()))
        rows.pop_back();
    bool table = !rows.empty();
    for (const Row& row : rows)
        table = table && row.size() >= kTableCells;
    if (!table) {
        for (const std::string& plain : SplitLines(text)) {
            LineRecord line;
            line.set(line::Name, FieldSafeText(plain));
            line.set(line::Kind, LineKind::TextOnly);
            out.lines.push_back(line);
        }
        return out;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        try {
            out.lines.push_back(lineOfRow(rows[i]));
        } catch (const NotANumber& e) {
            out.lines.clear();
            out.error = "クリップボードの" + std::to_string(i + 1) + "行目の" + e.column + "「" +
                        e.text + "」は数値ではありません。\r\n何も貼り付けていません。";
            break;
        }
    }
    return out;
}

}  // namespace quorvel

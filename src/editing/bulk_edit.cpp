#include "editing/bulk_edit.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "common/cp932.h"
#include "common/text.h"
#include "core/records.h"
#include "core/session.h"
#include "editing/edit_frame.h"

namespace quorvel {

namespace {

// Capacities in CP932 bytes of the fields these commands write.
constexpr std::size_t kNameBytes = 100;
constexpr std::size_t kUnitBytes = 4;
constexpr std::size_t kAmountTextBytes = 12;

constexpr const char* kFullWidthSpace = "\u3000";
// The caption these prompts have always carried, whatever the edition's title.
constexpr const char* kPromptTitle = "見積・見積ソフト「Quorvel」";

Money Offset(BulkRounding rounding) {
    switch (rounding) {
        case BulkRounding::Round:
            return Money::fromRaw(5000);
        case BulkRounding::Up:
            return Money::fromRaw(9000);
        case BulkRounding::Down:
            break;
    }
    return Money();
}

// Blanks and control characters (code 32 and below) off both ends; full-width spaces stay.
std::string TrimControls(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string NameField(std::string_view text) {
    return CutToCp932Bytes(text, kNameBytes);
}

}  // namespace

Money RoundToWhole(Money value, BulkRounding rounding) {
    const Money whole = ((value.isNegative() ? -value : value) + Offset(rounding)).truncated();
    return value.isNegative() ? -whole : whole;
}

Money MultiplyToWhole(Money value, Money factor, BulkRounding rounding) {
    return RoundToWhole(value * factor, rounding);
}

Money ToSignificantDigits(Money price, int digits, BulkRounding rounding) {
    const Money magnitude = price.isNegative() ? -price : price;
    int wholeDigits = 0;
    for (std::int64_t whole = magnitude.wholeUnits(); whole > 0; whole /= 10)
        ++wholeDigits;
    if (wholeDigits <= digits) return price;
    std::int64_t unit = 1;
    for (int i = digits; i < wholeDigits; ++i)
        unit *= 10;
    // Dropping the decimals past the fourth cannot carry the sum over a whole number: the
    // offsets have four decimals at most.
    const Money scaled = Money::fromRaw(magnitude.raw() / unit);
    const Money rounded = (scaled + Offset(rounding)).truncated().times(unit);
    return price.isNegative() ? -rounded : rounded;
}

bool IsBulkPricedKind(int kind) {
    constexpr std::array kinds{10, 11, 12, 15, 20, 21, 22, 25, 30};
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::optional<std::string> SplitAtFirstSpace(std::string_view field) {
    const LineName parts = SplitLineName(std::string(field));
    const std::string text = parts.name + parts.specification;
    std::size_t at = text.find(kFullWidthSpace);
    std::size_t length = std::string_view(kFullWidthSpace).size();
    if (at == std::string::npos) {
        at = text.find(' ');
        length = 1;
    }
    if (at == std::string::npos) return std::nullopt;
    return NameField(JoinLineName(text.substr(0, at + length), text.substr(at + length)));
}

std::string TrimSpecificationSpaces(std::string_view field) {
    const LineName parts = SplitLineName(std::string(field));
    std::string specification = ReplaceAll(parts.specification, kFullWidthSpace, "  ");
    specification.erase(0, specification.find_first_not_of(' '));
    specification = ReplaceAll(specification, "  ", kFullWidthSpace);
    return NameField(JoinLineName(TrimControls(parts.name), TrimControls(specification)));
}

std::string NameIntoSpecification(std::string_view field) {
    const LineName parts = SplitLineName(std::string(field));
    return NameField(JoinLineName("", parts.name + parts.specification));
}

std::string SpecificationIntoName(std::string_view field) {
    const LineName parts = SplitLineName(std::string(field));
    return NameField(parts.name + parts.specification);
}

std::string QuantitySumsMessage(Money costSum, Money submittedSum) {
    return "■数量集計結果\r\n仕切数量:" + costSum.toPlainText() +
           "\r\n提出数量:" + submittedSum.toPlainText();
}

namespace {

// ---------------------------------------------------------------------------------------------
// The commands

// The selected rows that hold lines: from the top of the selection down to its bottom or the
// last line. Empty when the top lies past the last line.
struct SelectedLines {
    int top;
    int last;  // the last selected row that holds a line
    bool empty() const { return top > last; }
};

SelectedLines Selected(Session& session) {
    const Selection& selection = session.selection();
    const int top = std::max(selection.top, 1);
    const int bottom = std::max(selection.bottom, top);
    return {top, std::min(bottom, session.document().lineCount())};
}

// The bulk commands work on the lines of a detail sheet of the estimate.
bool OnDetailSheet(Session& session) {
    return session.lineMode() && session.page() == Page::Estimate;
}

// One undo step over the selected lines: `change` is called for each of them. A selection past
// the last line still makes its step, as every edit of the sheet does.
void EditSelectedLines(Session& session, const std::function<void(LineRecord&)>& change) {
    const SelectedLines rows = Selected(session);
    LineEdit(session, [&] {
        for (int row = rows.top; row <= rows.last; ++row)
            change(session.document().lines[row]);
        return true;
    });
}

std::optional<std::string> AskText(Session& session, const std::string& title,
                                   const std::string& caption, const std::string& initial = "") {
    return session.user().prompt({title, caption, initial});
}

void QuantitySums(Session& session) {
    const SelectedLines rows = Selected(session);
    Money cost, submitted;
    try {
        for (int row = rows.top; row <= rows.last; ++row) {
            const LineRecord& line = session.document().lines[row];
            cost += line.get(line::CostQuantity);
            submitted += line.get(line::SubmittedQuantity);
        }
    } catch (const MoneyOverflow& e) {
        Refuse(session, e.what());
        return;
    }
    Notice(session, QuantitySumsMessage(cost, submitted));
}

void SignificantDigits(Session& session, int digits, BulkRounding rounding) {
    EditSelectedLines(session, [&](LineRecord& line) {
        if (!IsBulkPricedKind(line.get(line::Kind))) return;
        line.set(line::SubmittedUnitPrice,
                 ToSignificantDigits(line.get(line::SubmittedUnitPrice), digits, rounding));
    });
}

// target := source × the typed factor, whole, on the priced lines.
struct Multiplier {
    MoneyField source;
    MoneyField target;
    const char* caption;
};

void Multiply(Session& session, const Multiplier& multiplier, BulkRounding rounding) {
    const auto typed = AskText(session, session.title(), multiplier.caption, "0");
    if (!typed) return;
    const auto factor = ParseTypedNumber(*typed, NumberKind::Decimal);
    if (!factor) {
        Refuse(session, "数値を入力して下さい: " + *typed);
        return;
    }
    // A result out of range takes the whole step back (LineEdit tells it).
    EditSelectedLines(session, [&](LineRecord& line) {
        if (!IsBulkPricedKind(line.get(line::Kind))) return;
        line.set(multiplier.target,
                 MultiplyToWhole(line.get(multiplier.source), *factor, rounding));
    });
}

// Decimal-quantity lines get whole quantities and the whole-number kind. Text lines without
// quantity (30) stay: lowered they would turn into priced items.
void WholeQuantities(Session& session, BulkRounding rounding) {
    EditSelectedLines(session, [&](LineRecord& line) {
        const int kind = line.get(line::Kind);
        if (kind != LineKind::ItemDecimal && kind != LineKind::DiscountDecimal &&
            kind != LineKind::NoExpenseDecimal && kind != LineKind::TextAmountDecimal)
            return;
        line.set(line::CostQuantity, RoundToWhole(line.get(line::CostQuantity), rounding));
        line.set(line::SubmittedQuantity,
                 RoundToWhole(line.get(line::SubmittedQuantity), rounding));
        line.set(line::Kind, kind - 10);
    });
}

// A name-field conversion of every selected line that has a name.
void ConvertNames(Session& session, std::string (*convert)(std::string_view)) {
    EditSelectedLines(session, [&](LineRecord& line) {
        const std::string field = line.get(line::Name);
        if (!field.empty()) line.set(line::Name, convert(field));
    });
}

void SplitNames(Session& session) {
    EditSelectedLines(session, [&](LineRecord& line) {
        if (auto split = SplitAtFirstSpace(line.get(line::Name))) line.set(line::Name, *split);
    });
}

// Removes exactly what was typed, a ';' included; an empty entry has nothing to remove.
void RemoveText(Session& session) {
    const auto typed = AskText(session, "特定文字除去", "削除文字指定");
    if (!typed || typed->empty()) return;
    EditSelectedLines(session, [&](LineRecord& line) {
        line.set(line::Name, ReplaceAll(line.get(line::Name), *typed, ""));
    });
}

// Items and decimal items show the typed text in their amount column; discounts, expenses and
// the other kinds stay.
void AmountAsText(Session& session) {
    const auto typed = AskText(session, "金額欄文字列", "金額欄文字列入力");
    if (!typed) return;
    const std::string text = CutToCp932Bytes(FieldSafeText(*typed), kAmountTextBytes);
    EditSelectedLines(session, [&](LineRecord& line) {
        int kind = line.get(line::Kind);
        if (kind == LineKind::Item || kind == LineKind::NoExpense) kind = LineKind::TextAmount;
        if (kind == LineKind::ItemDecimal) kind = LineKind::TextAmountDecimal;
        if (kind != LineKind::TextAmount && kind != LineKind::TextAmountDecimal &&
            kind != LineKind::TextOnly)
            return;
        line.set(line::Kind, kind);
        line.set(line::AmountText, text);
    });
}

// Lines below the calculated kinds become text lines without quantity; their numbers stay in
// the record but count no more.
void BlankAmounts(Session& session, bool units) {
    const auto typed = AskText(session, "金額欄文字列", "金額欄文字列入力(空白可)");
    if (!typed) return;
    const std::string text = CutToCp932Bytes(FieldSafeText(*typed), kAmountTextBytes);
    EditSelectedLines(session, [&](LineRecord& line) {
        if (line.get(line::Kind) >= LineKind::RatePercentage) return;
        line.set(line::Kind, LineKind::TextOnly);
        line.set(line::AmountText, text);
        if (units) line.set(line::Unit, "");
    });
}

void AddToNames(Session& session, bool inFront) {
    const auto typed = inFront ? AskText(session, "選択中の品名の前に同一文字を入力する",
                                         "追加する文字を入力して下さい")
                               : AskText(session, "選択中の仕様の末尾に同一文字を入力",
                                         "追加する文字を入力して下さい");
    if (!typed || typed->empty()) return;
    const std::string text = FieldSafeText(*typed);
    EditSelectedLines(session, [&](LineRecord& line) {
        const std::string field = line.get(line::Name);
        line.set(line::Name, NameField(inFront ? text + field : field + text));
    });
}

void SetUnits(Session& session) {
    const auto typed = AskText(session, "選択中の単位を同一単位に変更", "単位を入力して下さい");
    if (!typed) return;
    const std::string unit = CutToCp932Bytes(FieldSafeText(*typed), kUnitBytes);
    EditSelectedLines(session, [&](LineRecord& line) { line.set(line::Unit, unit); });
}

// The top selected line alone; nothing past the last line.
void ConvertCursorName(Session& session, std::string (*convert)(std::string_view)) {
    const SelectedLines rows = Selected(session);
    if (rows.empty()) return;
    LineEdit(session, [&] {
        LineRecord& line = session.document().lines[rows.top];
        line.set(line::Name, convert(line.get(line::Name)));
        return true;
    });
}

// Lines that hide and gather hides; expense lines keep their field, their rounding level.
bool Hideable(const LineRecord& line) {
    return !LineKind::IsExpense(line.get(line::Kind));
}

// The selected lines are hidden (left out of the totals and the print) and one percentage line
// at 100 % of their range, below them, carries their amounts. Expense lines keep their field,
// which is their rounding level.
void HideAndGather(Session& session) {
    const SelectedLines rows = Selected(session);
    if (rows.empty()) return;
    EstimateDocument& document = session.document();
    const auto typed = AskText(session, kPromptTitle, "名称を入力して下さい",
                               SplitLineName(document.lines[rows.top].get(line::Name)).name);
    if (!typed) return;
    LineEdit(session, [&] {
        for (int row = rows.top; row <= rows.last; ++row) {
            LineRecord& line = document.lines[row];
            if (Hideable(line)) line.set(line::RangeMarker, RangeMark::Hidden);
        }
        // A selection past the last line gathers the lines down to the last one.
        const int at = rows.last + 1;
        if (at <= document.lineCount())
            document.InsertLine(at);
        else
            document.lines.push_back(LineRecord());
        LineRecord summary;
        summary.set(line::Name, NameField(JoinLineName(FieldSafeText(*typed), "")));
        summary.set(line::Kind, LineKind::RatePercentage);
        summary.set(line::Unit, "式");
        summary.set(line::CostUnitPrice, Money::fromInteger(100));
        summary.set(line::SubmittedUnitPrice, Money::fromInteger(100));
        summary.set(line::RangeFirst, Money::fromInteger(rows.top));
        summary.set(line::RangeLast, Money::fromInteger(rows.last));
        document.lines[at] = summary;
        session.selection() = {at, at};
        return true;
    });
}

// The range of a summary line that hide and gather made: a percentage line at 100 % below a
// range whose every hideable line is hidden. nullopt for any other line.
std::optional<std::pair<int, int>> GatheredRange(const EstimateDocument& document, int row) {
    const LineRecord& line = document.lines[row];
    const Money all = Money::fromInteger(100);
    if (line.get(line::Kind) != LineKind::RatePercentage || line.get(line::CostUnitPrice) != all ||
        line.get(line::SubmittedUnitPrice) != all)
        return std::nullopt;
    const std::int64_t first = line.get(line::RangeFirst).wholeUnits();
    const std::int64_t last = line.get(line::RangeLast).wholeUnits();
    if (first < 1 || last < first || last >= row) return std::nullopt;
    bool hidden = false;
    for (auto i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
        const LineRecord& inside = document.lines[i];
        if (!Hideable(inside)) continue;
        if (inside.get(line::RangeMarker) != RangeMark::Hidden) return std::nullopt;
        hidden = true;
    }
    if (!hidden) return std::nullopt;
    return std::pair{static_cast<int>(first), static_cast<int>(last)};
}

// The selected lines count and print again. A summary line of hide and gather that the
// selection holds, or whose range it touches, goes with its whole range: left in place it would
// count the lines a second time.
void Unhide(Session& session) {
    const SelectedLines rows = Selected(session);
    if (rows.empty()) return;
    EstimateDocument& document = session.document();
    std::vector<std::pair<int, int>> shown{{rows.top, rows.last}};
    std::vector<int> summaries;
    for (int row = 1; row <= document.lineCount(); ++row) {
        const auto range = GatheredRange(document, row);
        if (!range) continue;
        const bool selected = row >= rows.top && row <= rows.last;
        if (selected || (range->first <= rows.last && range->second >= rows.top)) {
            shown.push_back(*range);
            summaries.push_back(row);
        }
    }
    LineEdit(session, [&] {
        for (const auto& [first, last] : shown) {
            for (int row = first; row <= last; ++row) {
                LineRecord& line = document.lines[row];
                if (Hideable(line)) line.set(line::RangeMarker, RangeMark::None);
            }
        }
        // From the bottom up, so the rows still to go keep their numbers.
        for (auto at = summaries.rbegin(); at != summaries.rend(); ++at) {
            document.lines.erase(document.lines.begin() + *at);
            AdjustRangesForDelete(document.lines, *at);
        }
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// The table

struct Variant {
    BulkRounding rounding;
    const char* ending;
};
constexpr Variant kVariants[] = {{BulkRounding::Round, "(四捨五入)"},
                                 {BulkRounding::Up, "(切上げ)"},
                                 {BulkRounding::Down, "(切捨て)"}};

using VariantIds = std::array<const char*, 3>;
using Id = CommandId;

std::vector<BulkCommand> MakeCommands() {
    std::vector<BulkCommand> commands;
    const auto add = [&commands](const char* id, std::string label, std::string submenu,
                                 BulkMenu menu, int group, Action action) {
        commands.push_back(
            {id, std::move(label), std::move(submenu), menu, group, std::move(action)});
    };
    const auto plain = [&add](const char* id, const char* label, int group, Action action) {
        add(id, label, "", BulkMenu::Conversion, group, std::move(action));
    };
    // A command with its three variants, in the order of their endings.
    const auto rounding = [&add](const VariantIds& ids, const char* label, const char* submenu,
                                 const std::function<void(Session&, BulkRounding)>& run) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const BulkRounding variant = kVariants[i].rounding;
            add(ids[i], std::string(label) + kVariants[i].ending, submenu, BulkMenu::Conversion, 2,
                [run, variant](Session& s) { run(s, variant); });
        }
    };

    plain(Id::QuantitySums, "選択中の数量の合計を表示", 1, QuantitySums);

    const std::pair<int, VariantIds> digits[] = {
        {4, {Id::Digits4Round, Id::Digits4Up, Id::Digits4Down}},
        {3, {Id::Digits3Round, Id::Digits3Up, Id::Digits3Down}},
        {2, {Id::Digits2Round, Id::Digits2Up, Id::Digits2Down}}};
    const char* const digitLabels[] = {"", "", "単価を有効２桁にする", "単価を有効３桁にする",
                                       "単価を有効４桁にする"};
    for (const auto& [n, ids] : digits) {
        rounding(ids, digitLabels[n], "単価有効桁計算",
                 [n = n](Session& s, BulkRounding r) { SignificantDigits(s, n, r); });
    }

    struct MultiplierRow {
        VariantIds ids;
        const char* label;
        const char* submenu;
        Multiplier multiplier;
    };
    const MultiplierRow multipliers[] = {
        {{Id::PriceTimesRound, Id::PriceTimesUp, Id::PriceTimesDown},
         "提出単価=提出単価×入力値",
         "単価計算",
         {line::SubmittedUnitPrice, line::SubmittedUnitPrice, "提出単価=提出単価×入力値"}},
        {{Id::PriceFromCostRound, Id::PriceFromCostUp, Id::PriceFromCostDown},
         "提出単価=原単価×入力値",
         "単価計算",
         {line::CostUnitPrice, line::SubmittedUnitPrice, "提出単価=仕切単価×入力値"}},
        {{Id::QuantityTimesRound, Id::QuantityTimesUp, Id::QuantityTimesDown},
         "提出数量=提出数量×入力値",
         "数量計算",
         {line::SubmittedQuantity, line::SubmittedQuantity, "提出数量=提出数量×入力値"}},
        {{Id::QuantityFromCostRound, Id::QuantityFromCostUp, Id::QuantityFromCostDown},
         "提出数量=原数量×入力値",
         "数量計算",
         {line::CostQuantity, line::SubmittedQuantity, "提出数量=仕切数量×入力値"}},
    };
    for (const MultiplierRow& row : multipliers) {
        rounding(row.ids, row.label, row.submenu,
                 [m = row.multiplier](Session& s, BulkRounding r) { Multiply(s, m, r); });
    }
    rounding({Id::WholeQuantitiesRound, Id::WholeQuantitiesUp, Id::WholeQuantitiesDown},
             "数量を実数に変換する", "数量計算", WholeQuantities);

    plain(Id::SplitAtSpace, "左から１つ目の空白から仕様＆型番にする", 3, SplitNames);
    plain(Id::TrimSpecification, "仕様＆型番の左にある空白を除去する", 3,
          [](Session& s) { ConvertNames(s, TrimSpecificationSpaces); });
    plain(Id::RemoveText, "特定文字除去", 3, RemoveText);
    plain(Id::AmountAsText, "選択中(減額・計算単価・経費・拾出以外)の金額欄を文字列にする", 4,
          AmountAsText);
    plain(Id::BlankAmounts, "選択中(計算単価・経費・拾出以外)の数量・金額欄を空白にする", 4,
          [](Session& s) { BlankAmounts(s, false); });
    plain(Id::BlankAmountsAndUnits,
          "選択中(計算単価・経費・拾出以外)の数量・単位・金額欄を空白にする", 4,
          [](Session& s) { BlankAmounts(s, true); });
    plain(Id::PrefixNames, "選択中の名称の前に同一文字を入力する", 5,
          [](Session& s) { AddToNames(s, true); });
    plain(Id::SuffixSpecifications, "選択中の仕様の末尾に同一文字を入力する", 5,
          [](Session& s) { AddToNames(s, false); });
    plain(Id::SetUnits, "選択中の単位を同一単位に変更する", 5, SetUnits);
    plain(Id::NamesToSpecifications, "選択中の名称を仕様欄に移動", 6,
          [](Session& s) { ConvertNames(s, NameIntoSpecification); });
    plain(Id::SpecificationsToNames, "選択中の仕様を名称欄に移動", 6,
          [](Session& s) { ConvertNames(s, SpecificationIntoName); });

    const auto context = [&add](const char* id, const char* label, Action action) {
        add(id, label, "", BulkMenu::LineContext, 8, std::move(action));
    };
    context(Id::HideAndGather, "選択中のデータを非掲載にしてまとめる", HideAndGather);
    context(Id::Unhide, "選択中の非掲載データを通常データに戻す", Unhide);
    context(Id::CursorNameToSpecification, "カーソル行の名称を仕様欄に移動",
            [](Session& s) { ConvertCursorName(s, NameIntoSpecification); });
    context(Id::CursorSpecificationToName, "カーソル行の仕様を名称欄に移動",
            [](Session& s) { ConvertCursorName(s, SpecificationIntoName); });
    return commands;
}

}  // namespace

const std::vector<BulkCommand>& BulkCommands() {
    static const std::vector<BulkCommand> commands = MakeCommands();
    return commands;
}

const BulkCommand* FindBulkCommand(std::string_view label) {
    for (const BulkCommand& command : BulkCommands()) {
        if (command.label == label) return &command;
    }
    return nullptr;
}

void RegisterBulkActions(ActionTable& table) {
    for (const BulkCommand& command : BulkCommands()) {
        table[command.id] = [&command](Session& session) {
            if (OnDetailSheet(session)) command.action(session);
        };
    }
}

}  // namespace quorvel

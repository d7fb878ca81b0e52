/*
 * Turns command strings into Command values and back. Reader splits a string once into ';' fields
 * numbered from 1, where field 1 is the command word, and reads each field as text, an integer or
 * Money. Writer rebuilds a string in the same shape. ParseCommand looks the word up in kWords and
 * then reads only the fields that command carries; on the take-off page, only a WM_DATAWRITE has
 * fields read. FormatCommand and FormatTakeoffRow write the fields in the order the readers take
 * them, so the two directions stay in step.
 */
#include "core/command.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/amount_text.h"
#include "common/text.h"

namespace quorvel {

namespace {

struct Word {
    CommandName name;
    std::string_view word;
};

// Serves both directions. CommandWord stops at the first match, while ParseCommand scans the whole
// table, so each word must appear once. Unknown has no entry, so its word is an empty view.
constexpr std::array kWords{
    Word{CommandName::DataWrite, "WM_DATAWRITE"},
    Word{CommandName::DataWriteDisp, "WM_DATAWRITE_DISP"},
    Word{CommandName::MultiWrite, "WM_MULTIWRITE"},
    Word{CommandName::CalcData, "WM_CALCDATA"},
    Word{CommandName::DataDisp, "WM_DATADISP"},
    Word{CommandName::FileSelect, "WM_FILESELECT"},
    Word{CommandName::Keito, "WM_KEITO"},
    Word{CommandName::UndoWrite, "WM_UNDOWRITE"},
    Word{CommandName::UndoRecord, "WM_UNDORECORD"},
    Word{CommandName::SaveRecord, "WM_SAVERECORD"},
    Word{CommandName::ItemUndoSave, "WM_ITEM_UNDO_SAVE"},
    Word{CommandName::AutoUp, "WM_AUTOUP"},
    Word{CommandName::AutoDown, "WM_AUTODOWN"},
    Word{CommandName::Close, "WM_CLOSE"},
    Word{CommandName::SaveComp, "WM_SAVECOMP"},
    Word{CommandName::Initialize, "WM_INITIALIZE"},
    Word{CommandName::FileAdd, "WM_FILEADD"},
    Word{CommandName::ItemNote, "WM_ITEMNOTE"},
    Word{CommandName::ItemDataDisp, "WM_ITEM_DATADISP"},
    Word{CommandName::Code, "[code]"},
};

// Used for a ';' in a file name, and also for a WM_FILEADD section that does not read as a whole
// number.
constexpr const char* kSplitFileName =
    "ファイル名に「;」を含むファイルは受け取れません。ファイル名を変えてから送ってください。";

class Reader {
  public:
    explicit Reader(std::string_view text) : fields_(SplitFields(text)) {}

    // Fields are numbered from 1. A field past the end reads as empty text, so a shortened row
    // falls back to defaults.
    std::string text(int n) const {
        return n <= static_cast<int>(fields_.size()) ? std::string(fields_[n - 1]) : "";
    }
    // Whole numbers of kinds, codes and sections: what does not read counts as 0.
    int integer(int n) const {
        int value = 0;
        // A failed parse gives 0 rather than an error, unlike the Money fields, which throw.
        return ParseInteger(Trim(text(n)), value) ? value : 0;
    }
    Money money(int n) const {
        try {
            // The conversion failure is rethrown as CommandError with the same message, so callers
            // need to catch only one type.
            return ParseAmount(text(n));
        } catch (const ConversionError& e) {
            throw CommandError(e.what());
        }
    }
    // A number the row must carry: a field that is there but empty is refused with its name,
    // never read as 0. A row that ends before it reads it as 0, as every shortened row does.
    Money required(int n, std::string_view name) const {
        const std::string field = Trim(text(n));
        // A field holding just a pair of double quotes counts as empty too. The check applies only
        // to fields the row actually has.
        if (n <= count() && (field.empty() || field == "\"\"")) {
            throw CommandError("項目" + std::to_string(n) + "（" + std::string(name) +
                               "）が空です。数値を指定してください。");
        }
        return money(n);
    }
    // Whole yen: empty is 0, a fraction is refused.
    Money whole(int n) const {
        const Money value = money(n);
        // Compares the value with its whole units. Example: 12.5 becomes 12, differs, and is
        // refused; 12.0 passes.
        if (Money::fromInteger(value.wholeUnits()) != value)
            throw CommandError(notANumber(text(n)));
        return value;
    }
    int count() const { return static_cast<int>(fields_.size()); }
    // Whether anything follows field n: the fields of a file name cut at its ';'.
    bool holdsAfter(int n) const {
        // Starts at index n, which is field n + 1. Example: with "WM_FILESELECT;a;b.txt;",
        // holdsAfter(2) finds "b.txt" and returns true. A trailing field that is empty after
        // trimming does not count.
        for (std::size_t i = static_cast<std::size_t>(n); i < fields_.size(); ++i) {
            if (!Trim(fields_[i]).empty()) return true;
        }
        return false;
    }

  private:
    static std::string notANumber(const std::string& field) {
        return "'" + field + "' は正しい数値ではありません。";
    }

    // These are views into the string given to the constructor, so the Reader must not outlive
    // that string.
    std::vector<std::string_view> fields_;
};

// Kind, origin, section number and range marker use the lenient integer reader. The other numbers
// go through money and throw on bad input, so a line is either read whole or refused.
LineInput readLine(const Reader& r) {
    LineInput l;
    l.name = r.text(2);
    l.specification = r.text(3);
    l.unit = r.text(4);
    l.costUnitPrice = r.money(5);
    l.submittedUnitPrice = r.money(6);
    l.costExtraPrice = r.money(7);
    l.submittedExtraPrice = r.money(8);
    l.costQuantity = r.money(9);
    l.submittedQuantity = r.money(10);
    l.costAmount = r.money(11);
    l.submittedAmount = r.money(12);
    l.kind = r.integer(13);
    l.dataGroup = r.money(14);
    l.remark = r.text(15);
    l.origin = r.integer(16);
    l.labourFactor = r.money(17);
    l.sectionNumber = r.integer(18);
    l.rangeMarker = r.integer(19);
    l.priceCategory = r.money(20);
    l.amountText = r.text(21);
    l.breakdownKey = r.text(22);
    return l;
}

TakeoffRowInput readTakeoffRow(const Reader& r) {
    TakeoffRowInput t;
    t.name = r.text(2);
    t.specification = r.text(3);
    t.unit = r.text(4);
    t.costUnitPrice = r.money(5);
    t.submittedUnitPrice = r.money(6);
    t.costExtraPrice = r.money(7);
    t.submittedExtraPrice = r.money(8);
    t.costQuantity = r.money(9);
    t.submittedQuantity = r.money(10);
    t.costComposite = r.money(11);
    t.submittedComposite = r.money(12);
    t.kind = r.integer(13);
    t.sortKey = r.money(14);
    t.remark = r.text(15);
    t.category = r.integer(16);
    // Fields 17 and 18 must not be empty when present. Fields 22 to 25 must be whole yen.
    t.labourFactor = r.required(17, "歩掛");
    t.carriedValue = r.required(18, "引継値");
    t.system = r.integer(19);
    t.rowMode = r.integer(20);
    t.amountText = r.text(21);
    t.costBaseCost = r.whole(22);
    t.submittedBaseCost = r.whole(23);
    t.wholeNumber1 = r.whole(24);
    t.wholeNumber2 = r.whole(25);
    t.size1 = r.integer(26);
    t.size2 = r.integer(27);
    t.size3 = r.integer(28);
    t.extraMode1 = r.integer(29);
    t.extraMode2 = r.integer(30);
    t.pipeMode = r.integer(31);
    t.detail = r.integer(32);
    t.spare1 = r.money(33);
    t.spare2 = r.money(34);
    t.spare3 = r.money(35);
    t.spare4 = r.money(36);
    t.sharePipe = r.money(37);
    t.shareFittings = r.money(38);
    t.shareJoining = r.money(39);
    t.shareSupports = r.money(40);
    t.shareChipping = r.money(41);
    t.shareOther = r.money(42);
    // Fields 43 to 49 are never read. Example: a row of 60 fields yields fields 50 to 60 (11
    // texts); a row shorter than 50 fields leaves the breakdown empty.
    const int last = std::min(
        r.count(), TakeoffRowInput::kBreakdownFirst + TakeoffRowInput::kBreakdownFields - 1);
    for (int n = TakeoffRowInput::kBreakdownFirst; n <= last; ++n)
        t.breakdown.push_back(r.text(n));
    return t;
}

// The preset order differs from a line's: the quantities (7, 8) come before the extra prices (9,
// 10).
LinePreset readPreset(const Reader& r) {
    LinePreset p;
    p.name = r.text(2);
    p.specification = r.text(3);
    p.unit = r.text(4);
    p.costPrice = r.money(5);
    p.price = r.money(6);
    p.costQuantity = r.money(7);
    p.quantity = r.money(8);
    p.costExtra = r.money(9);
    p.extra = r.money(10);
    p.labourFactor = r.money(11);
    p.choice = r.integer(12);
    p.amountText = r.text(13);
    return p;
}

class Writer {
  public:
    // The word is field 1, and every field, the last included, ends with ';'.
    explicit Writer(std::string_view word) : out_(word) { out_ += ';'; }
    Writer& text(std::string_view field) {
        out_ += field;
        out_ += ';';
        return *this;
    }
    Writer& money(Money value) { return text(value.toPlainText()); }
    Writer& integer(long long value) { return text(std::to_string(value)); }
    // Moves the text out, which leaves the Writer empty, so call it once.
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

void writeLine(Writer& w, const LineInput& l) {
    w.text(l.name).text(l.specification).text(l.unit);
    w.money(l.costUnitPrice).money(l.submittedUnitPrice);
    w.money(l.costExtraPrice).money(l.submittedExtraPrice);
    w.money(l.costQuantity).money(l.submittedQuantity);
    w.money(l.costAmount).money(l.submittedAmount);
    w.integer(l.kind).money(l.dataGroup).text(l.remark).integer(l.origin);
    w.money(l.labourFactor).integer(l.sectionNumber).integer(l.rangeMarker);
    w.money(l.priceCategory).text(l.amountText);
    // An empty key writes no field, and reading the string back again yields an empty key.
    if (!l.breakdownKey.empty()) w.text(l.breakdownKey);
}

}  // namespace

std::string FormatTakeoffRow(const TakeoffRowInput& t) {
    Writer w(CommandWord(CommandName::DataWrite));
    w.text(t.name).text(t.specification).text(t.unit);
    w.money(t.costUnitPrice).money(t.submittedUnitPrice);
    w.money(t.costExtraPrice).money(t.submittedExtraPrice);
    w.money(t.costQuantity).money(t.submittedQuantity);
    w.money(t.costComposite).money(t.submittedComposite);
    w.integer(t.kind).money(t.sortKey).text(t.remark).integer(t.category);
    w.money(t.labourFactor).money(t.carriedValue).integer(t.system).integer(t.rowMode);
    w.text(t.amountText);
    w.money(t.costBaseCost).money(t.submittedBaseCost).money(t.wholeNumber1).money(t.wholeNumber2);
    w.integer(t.size1).integer(t.size2).integer(t.size3);
    w.integer(t.extraMode1).integer(t.extraMode2).integer(t.pipeMode).integer(t.detail);
    w.money(t.spare1).money(t.spare2).money(t.spare3).money(t.spare4);
    w.money(t.sharePipe).money(t.shareFittings).money(t.shareJoining);
    w.money(t.shareSupports).money(t.shareChipping).money(t.shareOther);
    if (!t.breakdown.empty()) {
        // Writes seven empty fields for 43 to 49 so that the breakdown starts at field 50. This
        // happens only when there is a breakdown; otherwise the string ends at field 42.
        for (int n = 43; n < TakeoffRowInput::kBreakdownFirst; ++n)
            w.text("");
        for (const std::string& field : t.breakdown)
            w.text(field);
    }
    return w.take();
}

std::string_view CommandWord(CommandName name) {
    for (const Word& w : kWords) {
        if (w.name == name) return w.word;
    }
    return {};
}

// The received word is kept in c.word whether or not it matches a known command.
Command ParseCommand(std::string_view text, CommandContext context) {
    const Reader r(text);
    Command c;
    c.word = r.text(1);
    for (const Word& w : kWords) {
        if (w.word == c.word) c.name = w.name;
    }
    if (context == CommandContext::Takeoff) {
        // On the take-off page every other command returns with just its word and name.
        if (c.name == CommandName::DataWrite) c.takeoffRow = readTakeoffRow(r);
        return c;
    }
    switch (c.name) {
        case CommandName::DataWrite:
        case CommandName::DataWriteDisp:
        case CommandName::MultiWrite:
        case CommandName::CalcData:
            c.line = readLine(r);
            break;
        case CommandName::ItemNote:
            // A note row takes only these; the other fields are not read.
            c.line.name = r.text(2);
            c.line.kind = r.integer(13);
            c.line.amountText = r.text(21);
            break;
        case CommandName::FileSelect:
            // A ';' in the name would have split it: never open a file other than the one meant.
            if (r.holdsAfter(2)) throw CommandError(kSplitFileName);
            c.text = r.text(2);
            break;
        case CommandName::FileAdd: {
            // A ';' inside the name pushes the rest of the name into field 3, so both extra fields
            // and a section that is not a number are refused. An empty section leaves 0.
            const std::string section = Trim(r.text(3));
            if (r.holdsAfter(3) || (!section.empty() && !ParseInteger(section, c.section))) {
                throw CommandError(kSplitFileName);
            }
            c.text = r.text(2);
            break;
        }
        case CommandName::Keito:
        // These take field 2 as it is, without the ';' check.
        case CommandName::SaveComp:
            c.text = r.text(2);
            break;
        case CommandName::Code:
            c.preset = readPreset(r);
            break;
        // The remaining commands carry no fields, so anything after the word is ignored.
        default:
            break;
    }
    return c;
}

std::string FormatCommand(const Command& c) {
    // An unknown command is written back with the word it arrived with, but without its fields.
    Writer w(c.name == CommandName::Unknown ? std::string_view(c.word) : CommandWord(c.name));
    switch (c.name) {
        case CommandName::DataWrite:
        case CommandName::DataWriteDisp:
        case CommandName::MultiWrite:
        case CommandName::CalcData:
        case CommandName::ItemNote:
            // A note is written with every line field, although parsing reads back only its name,
            // kind and amount text.
            writeLine(w, c.line);
            break;
        case CommandName::FileSelect:
        case CommandName::Keito:
            w.text(c.text);
            break;
        case CommandName::SaveComp:
            // An empty file name writes the word alone, whereas WM_FILESELECT and WM_KEITO always
            // write field 2.
            if (!c.text.empty()) w.text(c.text);
            break;
        case CommandName::FileAdd:
            w.text(c.text);
            // A section of 0 is left out, which matches the 0 that parsing gives when the field is
            // absent.
            if (c.section != 0) w.integer(c.section);
            break;
        case CommandName::Code: {
            const LinePreset& p = c.preset;
            // Mirrors readPreset's order, so the quantities come before the extra prices.
            w.text(p.name).text(p.specification).text(p.unit);
            w.money(p.costPrice).money(p.price).money(p.costQuantity).money(p.quantity);
            w.money(p.costExtra).money(p.extra).money(p.labourFactor);
            w.integer(p.choice).text(p.amountText);
            break;
        }
        default:
            break;
    }
    return w.take();
}

}  // namespace quorvel

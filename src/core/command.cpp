#include "core/command.h"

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

constexpr const char* kSplitFileName =
    "ファイル名に「;」を含むファイルは受け取れません。ファイル名を変えてから送ってください。";

class Reader {
  public:
    explicit Reader(std::string_view text) : fields_(SplitFields(text)) {}

    std::string text(int n) const {
        return n <= static_cast<int>(fields_.size()) ? std::string(fields_[n - 1]) : "";
    }
    // Whole numbers of kinds, codes and sections: what does not read counts as 0.
    int integer(int n) const {
        int value = 0;
        return ParseInteger(Trim(text(n)), value) ? value : 0;
    }
    Money money(int n) const {
        try {
            return ParseAmount(text(n));
        } catch (const ConversionError& e) {
            throw CommandError(e.what());
        }
    }
    // Whether anything follows field n: the fields of a file name cut at its ';'.
    bool holdsAfter(int n) const {
        for (std::size_t i = static_cast<std::size_t>(n); i < fields_.size(); ++i) {
            if (!Trim(fields_[i]).empty()) return true;
        }
        return false;
    }

  private:
    std::vector<std::string_view> fields_;
};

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
    explicit Writer(std::string_view word) : out_(word) { out_ += ';'; }
    Writer& text(std::string_view field) {
        out_ += field;
        out_ += ';';
        return *this;
    }
    Writer& money(Money value) { return text(value.toPlainText()); }
    Writer& integer(long long value) { return text(std::to_string(value)); }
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
    if (!l.breakdownKey.empty()) w.text(l.breakdownKey);
}

}  // namespace

std::string_view CommandWord(CommandName name) {
    for (const Word& w : kWords) {
        if (w.name == name) return w.word;
    }
    return {};
}

Command ParseCommand(std::string_view text) {
    const Reader r(text);
    Command c;
    c.word = r.text(1);
    for (const Word& w : kWords) {
        if (w.word == c.word) c.name = w.name;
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
            const std::string section = Trim(r.text(3));
            if (r.holdsAfter(3) || (!section.empty() && !ParseInteger(section, c.section))) {
                throw CommandError(kSplitFileName);
            }
            c.text = r.text(2);
            break;
        }
        case CommandName::Keito:
        case CommandName::SaveComp:
            c.text = r.text(2);
            break;
        case CommandName::Code:
            c.preset = readPreset(r);
            break;
        default:
            break;
    }
    return c;
}

std::string FormatCommand(const Command& c) {
    Writer w(c.name == CommandName::Unknown ? std::string_view(c.word) : CommandWord(c.name));
    switch (c.name) {
        case CommandName::DataWrite:
        case CommandName::DataWriteDisp:
        case CommandName::MultiWrite:
        case CommandName::CalcData:
        case CommandName::ItemNote:
            writeLine(w, c.line);
            break;
        case CommandName::FileSelect:
        case CommandName::Keito:
            w.text(c.text);
            break;
        case CommandName::SaveComp:
            if (!c.text.empty()) w.text(c.text);
            break;
        case CommandName::FileAdd:
            w.text(c.text);
            if (c.section != 0) w.integer(c.section);
            break;
        case CommandName::Code: {
            const LinePreset& p = c.preset;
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

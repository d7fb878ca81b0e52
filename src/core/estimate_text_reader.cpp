/*
 * Reads an estimate text from CP932 bytes into an EstimateImage, and stops at the first malformed
 * spot with a FormatError that names the file, the line and the field. rawLines first checks every
 * character and cuts the text into byte lines. Reader then walks those lines once with a single
 * cursor. It requires the TITLE, ITEM, DATA, PICKUP and CONFIG blocks in that order, each closed
 * by its own end tag, and last looks for an optional DAIKA block. Section rows are read before
 * data lines, so each data line can be checked against them. ParseDataLine and ParseTakeoffLine
 * each turn one field line into a record; both are public, so other readers use them too.
 */
#include <map>

#include "common/amount_text.h"
#include "common/compiler.h"
#include "common/conf_file.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/estimate_text.h"
#include "core/text_fields.h"

namespace quorvel {

using textfields::Fields;
using textfields::TrimAscii;

namespace {

// Name and 仕様 fields joined as the record holds them.
std::string joinName(std::string_view name, std::string_view specification) {
    // Example: the name "Pipe" and the specification "20A" become "Pipe;20A". The semicolon is
    // added even when the specification is empty.
    std::string joined(name);
    joined += ';';
    joined += specification;
    return joined;
}

// Walks the lines of one estimate text and reports every error with its place.
class Reader {
  public:
    // The lines are views into the bytes given to ParseEstimateText. read() runs before that call
    // returns, so the views stay valid.
    Reader(std::vector<std::string_view> lines, std::string fileName)
        : lines_(std::move(lines)), file_(std::move(fileName)) {}

    // Each expect consumes its opening tag, and each block reader consumes through its closing
    // tag. So the blocks must follow one another with no line between them. Lines after </CONFIG>
    // are skipped, except for a DAIKA block.
    EstimateImage read() {
        expect("<TITLE>");
        readTitle();
        inferHonorific();
        expect("<ITEM>");
        readItems();
        expect("<DATA>");
        readData();
        expect("<PICKUP>");
        readTakeoff();
        expect("<CONFIG>");
        readConfig();
        readTables();
        return std::move(image_);
    }

  private:
    [[noreturn]] void fail(const std::string& field, const std::string& reason) const {
        throw FormatError(file_, lineNumber_, field, reason);
    }

    void expect(std::string_view tag) {
        // Tags are compared byte for byte, so a tag with padding or different letter case fails
        // here.
        if (next_ >= lines_.size() || lines_[next_] != tag) {
            lineNumber_ = static_cast<int>(std::min(next_, lines_.size())) + 1;
            fail("", std::string(tag) + " がありません。");
        }
        ++next_;
    }

    // The next line of a block, or nullptr at its closing tag. A file that ends inside a block
    // is malformed.
    const std::string_view* blockLine(std::string_view closing) {
        if (next_ >= lines_.size()) {
            // A text that ends inside a block reports its last line.
            lineNumber_ = static_cast<int>(lines_.size());
            fail("", std::string(closing) + " がありません。");
        }
        lineNumber_ = static_cast<int>(next_) + 1;
        // The returned pointer points into lines_, which is never changed after construction, so
        // it stays valid for the whole read.
        const std::string_view& line = lines_[next_++];
        return line == closing ? nullptr : &line;
    }

    Money amount(std::string_view text, const std::string& field) const {
        // A field that does not parse but is empty, or is exactly two double quotes, reads as
        // zero. Any other such field fails, and the message shows the text decoded leniently.
        if (auto value = ParseDecimal(TrimAscii(text))) return *value;
        if (text.empty() || text == "\"\"") return Money();
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
        fail(field, "'" + DecodeCp932Lenient(text) + "' は正しい数値ではありません。");
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
    }

    int integer(std::string_view text, const std::string& field) const {
        int value = 0;
        if (!ParseInteger(TrimAscii(text), value)) {
            // Unlike amount(), this message quotes the field's bytes undecoded.
            fail(field, "'" + std::string(text) + "' は整数ではありません。");
        }
        return value;
    }

    // Field names in messages count from 1, the same as the Fields index. fieldName(11) names
    // f[11].
    static std::string fieldName(int n) { return "項目" + std::to_string(n); }

    void readTitle() {
        HeaderBlock& h = image_.header;
        // These are defaults that the block may override. The adjustment unit stays 0 unless
        // [KETA] is present, and the rounding offset stays the raw value 5000 unless [CUTLEVEL]
        // gives one.
        h.set(header::AdjustmentUnit, 0);
        h.set(header::RoundingOffset, Money::fromRaw(5000));
        const std::map<std::string_view, StrField> texts{
            {"[id]", header::ClientId},         {"[CONSTRACT_1]", header::Site1},
            {"[CONSTRACT_2]", header::Site2},   {"[WHERE]", header::ConstructionName},
            {"[MLIMIT]", header::ValidUntil},   {"[ULIMIT]", header::DeliveryDate},
            {"[TRADE]", header::TermsOfTrade},  {"[NUMBER]", header::EstimateNumber},
            {"[KEISYO]", header::Honorific},    {"[INTANTO]", header::Estimator},
            {"[OUTTANTO]", header::Requester},  {"[Opt1Str]", header::Tag},
            {"[Opt2Str]", header::OptionText2}, {"[Opt3Str]", header::OptionText3},
        };
        const std::map<std::string_view, IntegerField> integers{
            {"[DY]", header::DateYear},         {"[DM]", header::DateMonth},
            {"[DD]", header::DateDay},          {"[DATALEVEL]", header::DataLevel},
            {"[KEYCODE]", header::KeyCode},     {"[Opt1Int]", header::OptionInt1},
            {"[Opt2Int]", header::HasTax},      {"[Opt3Int]", header::OptionInt3},
            {"[KETA]", header::AdjustmentUnit},
        };
        // Two keys feed GrandTotalSubmitted. Whichever comes later in the block wins.
        const std::map<std::string_view, MoneyField> amounts{
            {"[ALLGTOTAL]", header::GrandTotalSubmitted},
            {"[ALLTOTAL]", header::GrandTotalSubmitted},
            {"[ALLNTOTAL]", header::GrandTotalCost},
            {"[TAXGTOTAL]", header::TaxSubmitted},
            {"[TAXNTOTAL]", header::TaxCost},
            {"[CUTLEVEL]", header::RoundingOffset},
        };
        while (const std::string_view* line = blockLine("</TITLE>")) {
            // Each line is decoded from CP932 before it is split into key and value. The lookups
            // below therefore compare decoded keys.
            ConfLine entry = ConfLine::parse(DecodeCp932(*line));
            const std::string& key = entry.key;
            const std::string& value = entry.value;
            // A key that matches no table and no branch below is ignored, so an unknown setting
            // does not stop the read.
            if (auto t = texts.find(key); t != texts.end()) {
                h.set(t->second, value);
            } else if (key == "[ATESAKI_1]" || key == "[ATESAKI_2]") {
                // Trimmed after the cut to the field's size as well, so blanks the cut leaves at
                // the end do not come back in the next file.
                StrField field = key == "[ATESAKI_1]" ? header::Addressee1 : header::Addressee2;
                h.set(field, Trim(value));
                h.set(field, Trim(h.get(field)));
            } else if (auto i = integers.find(key); i != integers.end()) {
                h.set(i->second, integer(value, key));
            } else if (auto m = amounts.find(key); m != amounts.end()) {
                h.set(m->second, amount(value, key));
            } else if (key == "[STATUS]") {
                int status = 0;
                // An unreadable status becomes 0 instead of failing the read.
                h.set(header::Status, ParseInteger(Trim(value), status) ? status : 0);
            } else if (key == "[ItemMax]") {
                // The value is still checked, so a malformed count fails, but the value itself is
                // dropped.
                integer(value, key);  // the item lines themselves give the count
            } else if (key == "[Tax_opt_1]") {
                image_.taxOffset = amount(value, key);
            } else if (key == "[NHOTEITOTAL]") {
                image_.welfareCost = amount(value, key);
            } else if (key == "[GHOTEITOTAL]") {
                image_.welfareSubmitted = amount(value, key);
            }
        }
        // Example: a [CUTLEVEL] of 1.5 is above 1 and is reset to the default raw value; a
        // [CUTLEVEL] of 0.4 is kept.
        if (h.get(header::RoundingOffset) > Money::fromInteger(1)) {
            h.set(header::RoundingOffset, Money::fromRaw(5000));
        }
    }

    // An honorific left empty is taken from the end of an addressee line ("営業部 御中").
    void inferHonorific() {
        HeaderBlock& h = image_.header;
        for (StrField field : {header::Addressee1, header::Addressee2}) {
            // The check at the top of the loop means the second addressee is examined only when
            // the first gave no honorific.
            if (!h.get(header::Honorific).empty()) return;
            std::string text = h.get(field);
            std::string found;
            // Every word is tested, and the last match in this order is kept. An addressee that
            // contains both 様 and 御中 gives 御中.
            for (const char* honorific : {"行", "係", "様", "御中"}) {
                if (text.find(honorific) != std::string::npos) found = honorific;
            }
            // When nothing matched, the empty result is set and the loop goes on to the second
            // addressee.
            h.set(header::Honorific, found);
            // Every occurrence of every word is removed, not only the one at the end. Full-width
            // spaces are removed even when no honorific was found.
            for (const char* removed : {"御中", "様", "行", "係", "\u3000"}) {
                text = ReplaceAll(text, removed, "");
            }
            h.set(field, Trim(text));
        }
    }

    void readItems() {
        while (const std::string_view* line = blockLine("</ITEM>")) {
            // Fields are 1-based: f[1] kind, f[2] name, f[3] to f[9] seven amounts, f[10] option,
            // f[11] total rounding, f[12] note, and f[13] and f[14] two more amounts.
            Fields f(*line);
            SectionRecord row;
            int kind = 1;
            // A kind that is not an integer becomes 1 instead of failing. The option below becomes
            // 0 in the same way.
            if (!ParseInteger(TrimAscii(f[1]), kind)) kind = 1;
            row.set(section::Kind, kind);
            // The name and the note are stored as the field's CP932 bytes, without decoding.
            row.setRawText(section::Name, f[2]);
            const MoneyField moneyFields[] = {section::TotalSubmitted,   section::TotalCost,
                                              section::AmountRounding,   section::ExpenseRounding,
                                              section::QuantityDecimals, section::TotalLevel,
                                              section::LabourRounding};
            for (int i = 0; i < 7; ++i)
                row.set(moneyFields[i], amount(f[3 + i], fieldName(3 + i)));
            int option = 0;
            row.set(section::Option, ParseInteger(TrimAscii(f[10]), option) ? option : 0);
            row.set(section::TotalRounding, amount(f[11], fieldName(11)));
            row.setRawText(section::Note, f[12]);
            row.set(section::OwnTaxSubmitted, amount(f[13], fieldName(13)));
            row.set(section::LabourTotal, amount(f[14], fieldName(14)));
            image_.sections.push_back(row);
        }
    }

    void readData() {
        // Indexing sheet 1 creates it, so an estimate with no data lines still has a first sheet.
        // readTakeoff and readConfig do the same for their first section.
        image_.sheets[1];
        bool ended = false;
        while (const std::string_view* line = blockLine("</DATA>")) {
            // After the first line whose leading field is not an integer, the rest of the block is
            // only consumed, up to </DATA>, and never parsed.
            if (ended) continue;
            int section = 0;
            // The section number is the text before the first semicolon. A line with no semicolon
            // is read whole as the number.
            if (!ParseInteger(TrimAscii(line->substr(0, line->find(';'))), section)) {
                ended = true;  // the data lines end here
                continue;
            }
            // The rows are read by now: a line of no row would be dropped without a word.
            if (!image_.hasRowFor(section)) fail("", NoRowForSectionMessage(section));
            // blockLine has already set lineNumber_ to this line, so errors in its fields point
            // here.
            LineRecord record = ParseDataLine(*line, file_, lineNumber_);
            auto& sheet = image_.sheets[section];
            // A title line the writer put in front of a sheet that had its own.
            if (sheet.size() == 1 && sheet[0].get(line::Kind) == LineKind::Title &&
                record.get(line::Kind) == LineKind::Title) {
                sheet.clear();
            }
            // Each line goes to the sheet of its own section in file order, so one section's lines
            // need not be next to each other.
            sheet.push_back(record);
        }
    }

    void readTakeoff() {
        image_.takeoffs[1];
        bool ended = false;
        while (const std::string_view* line = blockLine("</PICKUP>")) {
            if (ended) continue;
            int section = 0;
            // Only field 1 decides whether a line is a take-off row. Unlike data lines, no section
            // row is required.
            if (!ParseInteger(TrimAscii(Fields(*line)[1]), section)) {
                ended = true;
                continue;
            }
            // ParseTakeoffLine does not store field 1, so the section is recorded only by the map
            // key used here.
            image_.takeoffs[section].push_back(ParseTakeoffLine(*line, file_, lineNumber_));
        }
    }

    void readConfig() {
        // A line without a number prefix belongs to the last section named, starting with section
        // 1.
        int section = 1;
        image_.settings[1];
        while (const std::string_view* raw = blockLine("</CONFIG>")) {
            std::string line = DecodeCp932(*raw);
            auto separator = line.find(';');
            int prefix = 0;
            // Example: "2;[HAIKAN1]=..." switches to section 2 and stores "[HAIKAN1]=...". A
            // following line "[HN1]=..." then also goes to section 2.
            if (separator != std::string::npos &&
                ParseInteger(std::string_view(line).substr(0, separator), prefix)) {
                section = prefix;
                image_.settings[section].push_back(line.substr(separator + 1));
            } else {
                image_.settings[section].push_back(line);
            }
        }
    }

    void readTables() {
        // The list is cleared first, so the image holds only the tables of this text.
        image_.breakdownTables.clear();
        // A text without a <DAIKA> line simply has no breakdown tables. This is not an error.
        while (next_ < lines_.size() && lines_[next_] != "<DAIKA>")
            ++next_;
        if (next_ >= lines_.size()) return;
        ++next_;
        // A missing </DAIKA> is accepted, and entries are read to the end of the text. Blank
        // entries are dropped.
        for (; next_ < lines_.size(); ++next_) {
            // Entries are kept trimmed, so a blank-padded closing tag is the closing tag too.
            std::string entry = Trim(StripLineBreaks(DecodeCp932(lines_[next_])));
            if (entry == "</DAIKA>") break;
            if (!entry.empty()) image_.breakdownTables.push_back(entry);
        }
    }

    std::vector<std::string_view> lines_;
    std::string file_;
    std::size_t next_ = 0;
    int lineNumber_ = 0;
    EstimateImage image_;
};

// Checks that the whole text is CP932 and splits it into lines (CR LF or LF), still as bytes.
std::vector<std::string_view> rawLines(std::string_view bytes, const std::string& fileName) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] == '\n') {
            // Example: "ab\r\n" gives "ab", and a lone "\n" gives an empty line. A text that ends
            // in a line break gives no empty line after it.
            std::size_t end = i > start && bytes[i - 1] == '\r' ? i - 1 : i;
            lines.push_back(bytes.substr(start, end - start));
            start = ++i;
            continue;
        }
        // Stepping a whole character at a time means a newline byte is only tested where a
        // character starts.
        std::size_t length = Cp932CharLength(bytes, i);
        if (length == 0) {
            // The reported line is the one being scanned, counted from 1.
            throw FormatError(fileName, static_cast<int>(lines.size() + 1), "",
                              "CP932 として読めないバイトがあります。");
        }
        i += length;
    }
    // A last line without a line break is kept, with a trailing CR removed.
    if (start < bytes.size()) {
        std::size_t end = bytes.back() == '\r' ? bytes.size() - 1 : bytes.size();
        lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
}

}  // namespace

LineRecord ParseDataLine(std::string_view text, const std::string& fileName, int lineNumber) {
    Fields f(text);
    auto fail = [&](int n, const std::string& reason) -> void {
        throw FormatError(fileName, lineNumber, "項目" + std::to_string(n), reason);
    };
    // The same rule as Reader::amount: an empty field or "" reads as zero, and any other
    // unreadable text fails.
    auto amount = [&](int n) {
        if (auto value = ParseDecimal(TrimAscii(f[n]))) return *value;
        if (f[n].empty() || f[n] == "\"\"") return Money();
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
        fail(n, "'" + DecodeCp932Lenient(f[n]) + "' は正しい数値ではありません。");
        QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
        return Money();
    };
    auto integerFromAmount = [&](int n) {
        Money value = amount(n);
        // Example: "12.0" reads as 12 and "1.5" fails. The bounds also reject -2147483648.
        if (value.truncated() != value || value > Money::fromInteger(2147483647) ||
            value < Money::fromInteger(-2147483647)) {
            fail(n, "'" + DecodeCp932Lenient(f[n]) + "' は整数ではありません。");
        }
        return static_cast<int>(value.wholeUnits());
    };
    LineRecord line;
    int section = 0;
    // The section field is never an error here. A non-number leaves 0, and Reader has already
    // checked this field before it calls.
    ParseInteger(TrimAscii(f[1]), section);
    line.set(line::SectionNumber, section);
    line.setRawText(line::Name, joinName(f[2], f[3]));
    line.set(line::LabourFactor, amount(4));
    line.set(line::DataGroup, amount(5));
    line.setRawText(line::Unit, f[6]);
    int kind = 0;
    // The kind is read directly as an integer, and it is the one field in this layout that must be
    // one.
    if (!ParseInteger(TrimAscii(f[7]), kind)) {
        fail(7, "'" + DecodeCp932Lenient(f[7]) + "' は整数ではありません。");
    }
    line.set(line::Kind, kind);
    const MoneyField moneyFields[] = {
        line::CostQuantity,        line::SubmittedQuantity, line::CostUnitPrice,
        line::SubmittedUnitPrice,  line::CarriedValue,      line::CostExtraPrice,
        line::SubmittedExtraPrice, line::CostAmount,        line::SubmittedAmount};
    // Fields 8 to 16 go to the nine amounts in this order.
    for (int i = 0; i < 9; ++i)
        line.set(moneyFields[i], amount(8 + i));
    line.set(line::Origin, integerFromAmount(17));
    line.set(line::RangeMarker, integerFromAmount(18));
    line.set(line::PriceCategory, amount(19));
    // The text fields are kept as raw CP932 bytes. Field 22 is the last one read.
    line.setRawText(line::AmountText, f[20]);
    line.setRawText(line::Remark, f[21]);
    line.setRawText(line::BreakdownKey, f[22]);
    return line;
}

// The cursor n walks the fields in order. Fields 2 and 3 are integers and 4 and 5 form the name.
// From field 6 on, each helper reads one field and advances, ending with the breakdown key in
// field 41.
TakeoffRecord ParseTakeoffLine(std::string_view text, const std::string& fileName, int lineNumber) {
    using namespace takeoff;
    Fields f(text);
    auto fail = [&](int n, const std::string& reason) -> void {
        throw FormatError(fileName, lineNumber, "項目" + std::to_string(n), reason);
    };
    TakeoffRecord r;
    int n = 2;
    auto nextInt = [&](IntegerField target) {
        int value = 0;
        if (!ParseInteger(TrimAscii(f[n]), value))
            fail(n, "'" + std::string(f[n]) + "' は整数ではありません。");
        r.set(target, value);
        ++n;
    };
    auto nextMoney = [&](MoneyField target) {
        // Unlike ParseDataLine, an empty amount is not set at all; the target keeps what a new
        // TakeoffRecord holds.
        if (auto value = ParseDecimal(TrimAscii(f[n]))) {
            r.set(target, *value);
        } else if (!f[n].empty() && f[n] != "\"\"") {
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
            fail(n, "'" + DecodeCp932Lenient(f[n]) + "' は正しい数値ではありません。");
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
        }
        ++n;
    };
    auto nextText = [&](StrField target) { r.setRawText(target, f[n++]); };
    nextInt(Mode);
    nextInt(SystemIndex);
    r.setRawText(Name, joinName(f[4], f[5]));
    // The name used fields 4 and 5 without moving n, so n is set past them here.
    n = 6;
    nextMoney(LabourFactor);
    nextMoney(SortKey);
    nextText(Unit);
    nextInt(takeoff::LineKind);
    nextInt(Category);
    for (MoneyField m : {CostQuantity, SubmittedQuantity, CostUnitPrice, SubmittedUnitPrice,
                         CostCompositePrice, SubmittedCompositePrice}) {
        nextMoney(m);
    }
    nextText(Remark);
    nextMoney(CarriedValue);
    for (MoneyField m : {CostBaseCost, SubmittedBaseCost, WholeNumber1, WholeNumber2}) {
        int whole = 0;  // whole numbers; anything else reads as 0
        // Fields 19 to 22 never fail. "7" reads as 7, while "1.5" or any text reads as 0.
        r.set(m, Money::fromInteger(ParseInteger(TrimAscii(f[n]), whole) ? whole : 0));
        ++n;
    }
    nextText(AmountText);
    // Fields 24 to 30 must be integers. Fields 31 to 40 that follow are amounts.
    for (IntegerField i : {Size1, Size2, Size3, ExtraMode1, ExtraMode2, PipeMode, Detail}) {
        nextInt(i);
    }
    for (MoneyField m : {Spare1, Spare2, Spare3, Spare4, SharePipe, ShareFittings, ShareJoining,
                         ShareSupports, ShareChipping, ShareOther}) {
        nextMoney(m);
    }
    nextText(BreakdownKey);
    return r;
}

EstimateImage ParseEstimateText(std::string_view bytes, const std::string& fileName) {
    // The lines are views into bytes, which stay valid because the read finishes within this call.
    return Reader(rawLines(bytes, fileName), fileName).read();
}

EstimateImage ReadEstimateTextFile(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    // When ReadFileBytes gives no bytes, a FileError naming the path is thrown.
    if (!bytes) throw FileError(path, "ファイルがありません。");
    // PathText gives the name that every FormatError from parsing carries.
    return ParseEstimateText(*bytes, PathText(path));
}

}  // namespace quorvel

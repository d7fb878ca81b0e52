/*
 * Formats an EstimateImage as estimate text: a <TITLE> block of key=value header lines, followed
 * by <ITEM>, <DATA>, <PICKUP>, <CONFIG> and <DAIKA> blocks, each line ending in CRLF and the file
 * closed by </EOF>. Record fields are written in a fixed order, and each field is ended by ';'.
 * FormatEstimateBytes produces the whole file. A section's detail block comes either from
 * AppendSectionData or from the sectionData callback, whose block can be built by
 * FormatSectionText. FormatSectionText keeps each line's end offset, so a later call can copy the
 * text of unchanged lines instead of formatting them again.
 */
#include "core/estimate_text.h"

#include "common/amount_text.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/breakdown_list.h"
#include "core/text_fields.h"

namespace quorvel {

using namespace textfields;

namespace {

// Only these line kinds get the section's fixed decimal form; appendDataLine passes zero decimals
// for every other kind, so their quantities go through AppendMoney.
bool quantityIsFormatted(int kind) {
    return (kind >= 20 && kind <= 22) || (kind >= 25 && kind <= 28) || kind == 120 ||
           (kind >= 125 && kind <= 128) || kind == 140 || kind == 145 || kind == 150;
}

// A quantity in the fixed form of the section's decimals, unless that would drop digits.
void appendQuantity(std::string& out, Money quantity, Money decimals) {
    // Zero decimals means the caller wants no fixed form.
    if (!decimals.isZero()) {
        if (decimals != Money::fromInteger(10) && decimals != Money::fromInteger(1000)) {
            decimals = Money::fromInteger(100);  // as the calculation reads other values
        }
        if (auto formatted = FormatQuantity(quantity, decimals)) {
            std::string text = Trim(*formatted);
            // The fixed text is kept only if it reads back as exactly the same quantity; otherwise
            // execution falls through to the full form.
            if (ParseDecimal(text) == quantity) {
                out += text;
                return;
            }
        }
    }
    // Reached when decimals are zero, FormatQuantity returns nothing, or the fixed text would
    // change the value.
    AppendMoney(out, quantity);
}

// Breakdown rows of these kinds have no detail sheet, so FormatEstimateBytes writes no <DATA>
// lines for them even if the image holds some.
bool rowHasSheet(int kind) {
    return !(SectionKind::IsRangeTotal(kind) || SectionKind::IsExpense(kind) ||
             kind == SectionKind::Discount || kind == SectionKind::ConsumptionTax ||
             kind == SectionKind::Subtotal || kind == SectionKind::SpecialNote ||
             kind == SectionKind::SumLine);
}

// Name and 仕様: the stored text split at its first ';'.
void appendNameFields(std::string& out, std::string_view joined) {
    // Only the first ';' splits the text. Later ';' characters remain in the second field, and
    // text without a ';' gives an empty second field. Both fields are always terminated, so the
    // column count never changes.
    auto first = joined.find(';');
    AppendText(out, joined.substr(0, first));
    out += ';';
    if (first != std::string_view::npos) AppendText(out, joined.substr(first + 1));
    out += ';';
}

// These helpers write the value and then its ';' terminator; text fields are written from the
// record's raw stored bytes.
template <typename Record>
void textField(std::string& out, const Record& record, StrField field) {
    AppendText(out, record.rawText(field));
    out += ';';
}
void moneyField(std::string& out, Money value) {
    AppendMoney(out, value);
    out += ';';
}
void intField(std::string& out, long long value) {
    AppendInt(out, value);
    out += ';';
}

// Writes one <ITEM> line. The column order is the file layout: submitted total comes before cost,
// and TotalRounding follows the Option integer instead of sitting with the other rounding fields.
void appendItemLine(std::string& out, const SectionRecord& row) {
    intField(out, row.get(section::Kind));
    textField(out, row, section::Name);
    for (MoneyField m : {section::TotalSubmitted, section::TotalCost, section::AmountRounding,
                         section::ExpenseRounding, section::QuantityDecimals, section::TotalLevel,
                         section::LabourRounding}) {
        moneyField(out, row.get(m));
    }
    intField(out, row.get(section::Option));
    moneyField(out, row.get(section::TotalRounding));
    textField(out, row, section::Note);
    moneyField(out, row.get(section::OwnTaxSubmitted));
    moneyField(out, row.get(section::LabourTotal));
    // Every field, including the last one, carries its own ';', so the line ends in ";\r\n".
    out += "\r\n";
}

void appendTakeoffLine(std::string& out, const TakeoffRecord& r, int section) {
    using namespace takeoff;
    // The section number comes from the caller, not from the take-off record.
    intField(out, section);
    intField(out, r.get(Mode));
    intField(out, r.get(SystemIndex));
    appendNameFields(out, r.rawText(Name));
    moneyField(out, r.get(LabourFactor));
    moneyField(out, r.get(SortKey));
    textField(out, r, Unit);
    intField(out, r.get(takeoff::LineKind));
    intField(out, r.get(Category));
    for (MoneyField m : {CostQuantity, SubmittedQuantity, CostUnitPrice, SubmittedUnitPrice,
                         CostCompositePrice, SubmittedCompositePrice}) {
        moneyField(out, r.get(m));
    }
    textField(out, r, Remark);
    for (MoneyField m :
         {CarriedValue, CostBaseCost, SubmittedBaseCost, WholeNumber1, WholeNumber2}) {
        moneyField(out, r.get(m));
    }
    textField(out, r, AmountText);
    for (IntegerField i : {Size1, Size2, Size3, ExtraMode1, ExtraMode2, PipeMode, Detail}) {
        intField(out, r.get(i));
    }
    for (MoneyField m : {Spare1, Spare2, Spare3, Spare4, SharePipe, ShareFittings, ShareJoining,
                         ShareSupports, ShareChipping, ShareOther}) {
        moneyField(out, r.get(m));
    }
    textField(out, r, BreakdownKey);
    out += "\r\n";
}

// Adds no line end; callers append "\r\n". The section number comes from options, and the line's
// own SectionNumber field is never written.
void appendDataLine(std::string& out, const LineRecord& line, const DataLineOptions& options) {
    int kind = line.get(line::Kind);
    // A zero Money disables the fixed quantity form for kinds outside quantityIsFormatted.
    Money decimals = quantityIsFormatted(kind) ? options.quantityDecimals : Money();
    intField(out, options.sectionNumber);
    appendNameFields(out, line.rawText(line::Name));
    moneyField(out, line.get(line::LabourFactor));
    moneyField(out, line.get(line::DataGroup));
    textField(out, line, line::Unit);
    intField(out, kind);
    appendQuantity(out, line.get(line::CostQuantity), decimals);
    // appendQuantity writes no terminator, so the ';' is added here.
    out += ';';
    appendQuantity(out, line.get(line::SubmittedQuantity), decimals);
    out += ';';
    for (MoneyField m :
         {line::CostUnitPrice, line::SubmittedUnitPrice, line::CarriedValue, line::CostExtraPrice,
          line::SubmittedExtraPrice, line::CostAmount, line::SubmittedAmount}) {
        moneyField(out, line.get(m));
    }
    intField(out, line.get(line::Origin));
    intField(out, line.get(line::RangeMarker));
    moneyField(out, line.get(line::PriceCategory));
    textField(out, line, line::AmountText);
    // A non-empty remark in options replaces the stored one. It is converted with EncodeCp932,
    // whereas the stored remark is written from its raw bytes.
    if (options.remark.empty()) {
        textField(out, line, line::Remark);
    } else {
        AppendText(out, EncodeCp932(options.remark));
        out += ';';
    }
    textField(out, line, line::BreakdownKey);
}

}  // namespace

std::string FormatTakeoffLine(const TakeoffRecord& row, int section) {
    std::string out;
    appendTakeoffLine(out, row, section);
    // appendTakeoffLine always ends with the two bytes "\r\n", so cutting two bytes leaves the
    // bare line.
    out.resize(out.size() - 2);  // the line end
    return out;
}

std::string FormatDataLine(const LineRecord& line, const DataLineOptions& options) {
    std::string out;
    // appendDataLine adds no line end, so nothing needs to be cut.
    appendDataLine(out, line, options);
    return out;
}

void AppendSectionData(std::string& out, const EstimateImage& image, int n,
                       const TextWriteOptions& options) {
    // n is 1-based while image.sections has no placeholder, so callers must keep n within
    // 1..sectionCount().
    const SectionRecord& row = image.sections[n - 1];
    auto it = image.sheets.find(n);
    // A section with no sheet writes nothing, not even the title line.
    if (it == image.sheets.end()) return;
    const std::vector<LineRecord>& lines = it->second;
    // Output of a single section is treated as print data.
    const bool print = options.printData || options.singleSection > 0;
    bool hasTitle = false;
    for (const LineRecord& line : lines)
        hasTitle |= line.get(line::Kind) == LineKind::Title;
    // The title line is added only when the option is set, the row has a name, and no line of the
    // sheet is already a Title.
    if (options.addSectionTitleLine && !row.rawText(section::Name).empty() && !hasTitle) {
        intField(out, n);
        textField(out, row, section::Name);
        out += ";0;11999;;100;0;0;0;0;0;0;0;0;0;0;0;0;;;\r\n";
    }
    DataLineOptions lineOptions{n, row.get(section::QuantityDecimals), {}};
    for (const LineRecord& line : lines) {
        // When printing, lines marked Hidden are dropped unless they are expense lines.
        if (print && line.get(line::RangeMarker) == RangeMark::Hidden &&
            !LineKind::IsExpense(line.get(line::Kind))) {
            continue;
        }
        const LineRecord* written = &line;
        LineRecord sumLine;
        // A sum line is written with its row's totals, set on a local copy so the image is not
        // changed; written points at that copy for this iteration only.
        if (line.get(line::Kind) == LineKind::SumLine) {
            sumLine = line;
            sumLine.set(line::CostAmount, row.get(section::TotalCost));
            sumLine.set(line::SubmittedAmount, row.get(section::TotalSubmitted));
            written = &sumLine;
        }
        // Cleared for each line, so a previous line's table reference does not carry over.
        lineOptions.remark.clear();
        if (print && options.breakdownTableReferences &&
            !line.rawText(line::BreakdownKey).empty()) {
            lineOptions.remark =
                BreakdownTableReference(image.breakdownTables, line.get(line::BreakdownKey));
        }
        appendDataLine(out, *written, lineOptions);
        out += "\r\n";
    }
}

// Builds section n's block in made. made.lines holds each record, made.lineEnds holds the text
// offset just past each line, and bodyStart marks where the lines begin after the optional title
// line. A missing sheet leaves made empty apart from its section and decimals.
void FormatSectionText(SectionText& made, const EstimateImage& image, int n,
                       const TextWriteOptions& options, const SectionText* previous) {
    const SectionRecord& row = image.sections[n - 1];
    made.section = n;
    made.quantityDecimals = row.get(section::QuantityDecimals);
    made.text.clear();
    made.lines.clear();
    made.lineEnds.clear();
    made.bodyStart = 0;
    auto it = image.sheets.find(n);
    if (it == image.sheets.end()) return;
    const std::vector<LineRecord>& lines = it->second;
    // The copy is only read for addSectionTitleLine; no lines are skipped here, so every record
    // gets text and lineEnds lines up with lines.
    TextWriteOptions saved = options;
    saved.printData = false;
    saved.singleSection = 0;
    // The title line the writer may add.
    bool hasTitle = false;
    for (const LineRecord& line : lines)
        hasTitle |= line.get(line::Kind) == LineKind::Title;
    if (saved.addSectionTitleLine && !row.rawText(section::Name).empty() && !hasTitle) {
        intField(made.text, n);
        textField(made.text, row, section::Name);
        made.text += ";0;11999;;100;0;0;0;0;0;0;0;0;0;0;0;0;;;\r\n";
    }
    made.bodyStart = made.text.size();
    // Reuse needs the same section and the same decimals, because quantities are formatted with
    // those decimals, and it needs the previous arrays to be consistent.
    const bool reuse = previous && previous->section == n &&
                       previous->quantityDecimals == made.quantityDecimals &&
                       previous->lines.size() == previous->lineEnds.size();
    const auto previousText = [&](std::size_t j) {
        const std::size_t start = j == 0 ? previous->bodyStart : previous->lineEnds[j - 1];
        return std::string_view(previous->text).substr(start, previous->lineEnds[j] - start);
    };
    // Where line i of the old text stands now: lines move by one after an insert or a delete.
    std::ptrdiff_t shift = 0;
    const auto sameAs = [&](const LineRecord& line, std::ptrdiff_t j) {
        return j >= 0 && j < static_cast<std::ptrdiff_t>(previous->lines.size()) &&
               previous->lines[static_cast<std::size_t>(j)] == line;
    };
    made.text.reserve(made.bodyStart + lines.size() * 160);
    made.lines.reserve(lines.size());
    made.lineEnds.reserve(lines.size());
    DataLineOptions lineOptions{n, made.quantityDecimals, {}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineRecord& line = lines[i];
        const bool sumLine = line.get(line::Kind) == LineKind::SumLine;
        bool copied = false;
        // Sum lines are always reformatted, because their written amounts come from the row's
        // totals, which can change while the line itself does not.
        if (reuse && !sumLine) {
            const auto here = static_cast<std::ptrdiff_t>(i) + shift;
            // Tries the old line at the current offset, then one later (a line was removed), then
            // one earlier (a line was inserted). Example: old A B C and new A C. At i = 1, old[1]
            // is B, old[2] matches C, and shift becomes 1.
            for (std::ptrdiff_t step : {0, 1, -1}) {
                if (sameAs(line, here + step)) {
                    shift += step;
                    made.text += previousText(static_cast<std::size_t>(here + step));
                    copied = true;
                    break;
                }
            }
        }
        if (!copied) {
            if (sumLine) {
                LineRecord written = line;
                written.set(line::CostAmount, row.get(section::TotalCost));
                written.set(line::SubmittedAmount, row.get(section::TotalSubmitted));
                appendDataLine(made.text, written, lineOptions);
            } else {
                appendDataLine(made.text, line, lineOptions);
            }
            made.text += "\r\n";
        }
        // Every line is recorded, whether it was copied or formatted, so the next call can reuse
        // this result.
        made.lines.push_back(line);
        made.lineEnds.push_back(made.text.size());
    }
}

// A singleSection above 0 restricts <ITEM> and <DATA> to that section and takes the totals from
// its row. When sectionData is set, it supplies each section's <DATA> block, and a null result
// writes nothing for that section.
std::string FormatEstimateBytes(const EstimateImage& image, const TextWriteOptions& options,
                                const SectionDataSource& sectionData) {
    const HeaderBlock& h = image.header;
    const int count = image.sectionCount();
    const int single = options.singleSection;
    auto inForm = [&](int n) { return single == 0 || n == single; };
    auto sheetOf = [&](int n) -> const std::vector<LineRecord>* {
        auto it = image.sheets.find(n);
        return it == image.sheets.end() ? nullptr : &it->second;
    };

    std::string out;
    std::size_t lineCount = 0;
    for (const auto& [n, lines] : image.sheets)
        lineCount += lines.size();
    out.reserve(4096 + lineCount * 160);
    // Line breaks are stripped so that a value cannot split its line, and the text is then
    // converted with EncodeCp932.
    auto utf8Line = [&](const std::string& text) {
        out += EncodeCp932(StripLineBreaks(text));
        out += "\r\n";
    };
    auto title = [&](std::string_view key, const std::string& value) {
        utf8Line(std::string(key) + "=" + value);
    };
    // Header text fields go out from their raw stored bytes, without encoding.
    auto rawTitle = [&](std::string_view key, StrField field) {
        out += key;
        out += '=';
        AppendText(out, h.rawText(field), false);
        out += "\r\n";
    };
    auto money = [](Money value) { return value.toPlainText(); };

    out += "<TITLE>\r\n";
    rawTitle("[NUMBER_ID]", header::ClientId);
    // The same client field is written under both keys.
    rawTitle("[id]", header::ClientId);
    rawTitle("[ATESAKI_1]", header::Addressee1);
    rawTitle("[ATESAKI_2]", header::Addressee2);
    rawTitle("[CONSTRACT_1]", header::Site1);
    rawTitle("[CONSTRACT_2]", header::Site2);
    if (single > 0 && single <= count) {
        const SectionRecord& row = image.sections[single - 1];
        title("[ALLGTOTAL]", money(row.get(section::TotalSubmitted)));
        title("[ALLNTOTAL]", money(row.get(section::TotalCost)));
        title("[TAXGTOTAL]", money(row.get(section::OwnTaxSubmitted)));
        // In this branch TAXNTOTAL carries the row's LabourTotal, and NHOTEITOTAL is not written.
        title("[TAXNTOTAL]", money(row.get(section::LabourTotal)));
        Money welfare;
        if (const auto* lines = sheetOf(single)) {
            for (const LineRecord& line : *lines) {
                // The section's welfare is rebuilt from its LegalWelfare lines' submitted amounts.
                if (line.get(line::Kind) == LineKind::LegalWelfare) {
                    welfare += line.get(line::SubmittedAmount);
                }
            }
        }
        title("[GHOTEITOTAL]", money(welfare));
    } else {
        title("[ALLGTOTAL]", money(h.get(header::GrandTotalSubmitted)));
        title("[ALLNTOTAL]", money(h.get(header::GrandTotalCost)));
        title("[TAXGTOTAL]", money(h.get(header::TaxSubmitted)));
        title("[TAXNTOTAL]", money(h.get(header::TaxCost)));
        title("[NHOTEITOTAL]", money(image.welfareCost));
        title("[GHOTEITOTAL]", money(image.welfareSubmitted));
    }
    rawTitle("[WHERE]", header::ConstructionName);
    rawTitle("[MLIMIT]", header::ValidUntil);
    rawTitle("[ULIMIT]", header::DeliveryDate);
    rawTitle("[TRADE]", header::TermsOfTrade);
    rawTitle("[NUMBER]", header::EstimateNumber);
    rawTitle("[KEISYO]", header::Honorific);
    // The year is written as the header stores it, not as the Gregorian year HeaderDate returns.
    title("[DY]", std::to_string(h.get(header::DateYear)));
    title("[DM]", std::to_string(h.get(header::DateMonth)));
    title("[DD]", std::to_string(h.get(header::DateDay)));
    rawTitle("[INTANTO]", header::Estimator);
    rawTitle("[OUTTANTO]", header::Requester);
    title("[DATALEVEL]", std::to_string(h.get(header::DataLevel)));
    title("[KEYCODE]", std::to_string(h.get(header::KeyCode)));
    rawTitle("[Opt1Str]", header::Tag);
    rawTitle("[Opt2Str]", header::OptionText2);
    rawTitle("[Opt3Str]", header::OptionText3);
    title("[Opt1Int]", std::to_string(h.get(header::OptionInt1)));
    // The HasTax flag is written under this key.
    title("[Opt2Int]", std::to_string(h.get(header::HasTax)));
    title("[Opt3Int]", std::to_string(h.get(header::OptionInt3)));
    title("[KETA]", std::to_string(h.get(header::AdjustmentUnit)));
    title("[CUTLEVEL]", money(h.get(header::RoundingOffset)));
    title("[STATUS]", std::to_string(h.get(header::Status)));
    title("[ItemMax]", std::to_string(single > 0 ? 1 : count));
    title("[Tax_opt_1]", money(image.taxOffset));
    out += "</TITLE>\r\n";

    out += "<ITEM>\r\n";
    for (int n = 1; n <= count; ++n) {
        if (inForm(n)) appendItemLine(out, image.sections[n - 1]);
    }
    out += "</ITEM>\r\n";

    out += "<DATA>\r\n";
    for (int n = 1; n <= count; ++n) {
        if (!inForm(n) || !rowHasSheet(image.sections[n - 1].get(section::Kind))) continue;
        // The callback takes precedence; without it, only sections present in image.sheets are
        // written.
        if (sectionData) {
            if (const std::string* block = sectionData(n)) out += *block;
        } else if (image.sheets.count(n)) {
            AppendSectionData(out, image, n, options);
        }
    }
    out += "</DATA>\r\n";

    out += "<PICKUP>\r\n";
    // Take-off rows are written for every section, whatever singleSection is; the <CONFIG> loop
    // below does the same.
    for (int n = 1; n <= count; ++n) {
        auto it = image.takeoffs.find(n);
        if (it == image.takeoffs.end()) continue;
        for (const TakeoffRecord& row : it->second)
            appendTakeoffLine(out, row, n);
    }
    out += "</PICKUP>\r\n";

    out += "<CONFIG>\r\n";
    for (int n = 1; n <= count; ++n) {
        auto it = image.settings.find(n);
        if (it == image.settings.end()) continue;
        for (const std::string& line : it->second)
            utf8Line(std::to_string(n) + ";" + line);
    }
    out += "</CONFIG>\r\n";

    out += "<DAIKA>\r\n";
    for (const std::string& entry : image.breakdownTables) {
        std::string trimmed = Trim(StripLineBreaks(entry));
        // Entries that are blank after trimming are dropped.
        if (!trimmed.empty()) utf8Line(trimmed);
    }
    out += "</DAIKA>\r\n</EOF>\r\n";
    return out;
}

void WriteEstimateTextFile(const std::filesystem::path& path, const EstimateImage& image,
                           const TextWriteOptions& options) {
    // The whole text is built in memory before the file is written, with no sectionData callback.
    WriteFileAtomically(path, FormatEstimateBytes(image, options));
}

}  // namespace quorvel

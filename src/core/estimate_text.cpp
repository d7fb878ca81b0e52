#include "core/estimate_text.h"

#include "common/amount_text.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"

namespace quorvel {

namespace {

constexpr std::string_view kFullWidthSemicolon = "\uFF1B";

// Free text may not carry the field separator: a ';' typed into it becomes the full-width one,
// so the fields after it stay in place.
std::string textField(std::string_view text) {
    return ReplaceAll(text, ";", kFullWidthSemicolon);
}

std::string money(Money value) {
    return value.toPlainText();
}

// The name splits at its first ';' into name and specification; a further ';' stays visible as
// the full-width one.
std::pair<std::string, std::string> splitName(const std::string& joined) {
    auto first = joined.find(';');
    if (first == std::string::npos) return {joined, ""};
    return {joined.substr(0, first), textField(joined.substr(first + 1))};
}

bool quantityIsFormatted(int kind) {
    return (kind >= 20 && kind <= 22) || (kind >= 25 && kind <= 28) || kind == 120 ||
           (kind >= 125 && kind <= 128) || kind == 140 || kind == 145 || kind == 150;
}

// A quantity in the fixed form of the section's decimals, unless that would drop digits.
std::string quantityText(Money quantity, Money decimals) {
    if (decimals.isZero()) return money(quantity);
    if (decimals != Money::fromInteger(10) && decimals != Money::fromInteger(1000)) {
        decimals = Money::fromInteger(100);  // as the calculation reads other values
    }
    auto formatted = FormatQuantity(quantity, decimals);
    if (!formatted) return money(quantity);
    std::string text = Trim(*formatted);
    if (ParseDecimal(text) != quantity) return money(quantity);
    return text;
}

bool rowHasSheet(int kind) {
    return !(SectionKind::IsRangeTotal(kind) || SectionKind::IsExpense(kind) ||
             kind == SectionKind::Discount || kind == SectionKind::ConsumptionTax ||
             kind == SectionKind::Subtotal || kind == SectionKind::SpecialNote ||
             kind == SectionKind::SumLine);
}

std::string joined(const std::vector<std::string>& fields) {
    std::string line;
    for (const auto& field : fields) {
        line += field;
        line += ';';
    }
    return line;
}

// Where in the breakdown-table list a line's table stands: "代価表 P-1 No.3".
std::string tableReference(const std::vector<std::string>& tables, const std::string& key) {
    std::string wanted = key + ";";
    for (std::size_t k = 0; k < tables.size(); ++k) {
        if (tables[k].find(wanted) != std::string::npos) {
            return "代価表 P-" + std::to_string(k / 15 + 1) + " No." + std::to_string(k + 1);
        }
    }
    return {};
}

std::string formatItemLine(const SectionRecord& row) {
    return joined({
        std::to_string(row.get(section::Kind)),
        textField(row.get(section::Name)),
        money(row.get(section::TotalSubmitted)),
        money(row.get(section::TotalCost)),
        money(row.get(section::AmountRounding)),
        money(row.get(section::ExpenseRounding)),
        money(row.get(section::QuantityDecimals)),
        money(row.get(section::TotalLevel)),
        money(row.get(section::LabourRounding)),
        std::to_string(row.get(section::Option)),
        money(row.get(section::TotalRounding)),
        textField(row.get(section::Note)),
        money(row.get(section::OwnTaxSubmitted)),
        money(row.get(section::LabourTotal)),
    });
}

std::string formatTakeoffLine(const TakeoffRecord& r, int section) {
    using namespace takeoff;
    auto [name, spec] = splitName(r.get(Name));
    std::vector<std::string> f{
        std::to_string(section),
        std::to_string(r.get(Mode)),
        std::to_string(r.get(SystemIndex)),
        textField(name),
        spec,
        money(r.get(LabourFactor)),
        money(r.get(SortKey)),
        textField(r.get(Unit)),
        std::to_string(r.get(takeoff::LineKind)),
        std::to_string(r.get(Category)),
    };
    for (MoneyField m : {CostQuantity, SubmittedQuantity, CostUnitPrice, SubmittedUnitPrice,
                         CostCompositePrice, SubmittedCompositePrice}) {
        f.push_back(money(r.get(m)));
    }
    f.push_back(textField(r.get(Remark)));
    for (MoneyField m :
         {CarriedValue, CostBaseCost, SubmittedBaseCost, WholeNumber1, WholeNumber2}) {
        f.push_back(money(r.get(m)));
    }
    f.push_back(textField(r.get(AmountText)));
    for (IntegerField i : {Size1, Size2, Size3, ExtraMode1, ExtraMode2, PipeMode, Detail}) {
        f.push_back(std::to_string(r.get(i)));
    }
    for (MoneyField m : {Spare1, Spare2, Spare3, Spare4, SharePipe, ShareFittings, ShareJoining,
                         ShareSupports, ShareChipping, ShareOther}) {
        f.push_back(money(r.get(m)));
    }
    f.push_back(textField(r.get(BreakdownKey)));
    return StripLineBreaks(joined(f));
}

}  // namespace

std::string FormatDataLine(const LineRecord& line, const DataLineOptions& options) {
    auto [name, spec] = splitName(line.get(line::Name));
    int kind = line.get(line::Kind);
    bool formatted = quantityIsFormatted(kind);
    Money decimals = formatted ? options.quantityDecimals : Money();
    std::vector<std::string> f{
        std::to_string(options.sectionNumber),
        textField(name),
        spec,
        money(line.get(line::LabourFactor)),
        money(line.get(line::DataGroup)),
        textField(line.get(line::Unit)),
        std::to_string(kind),
        quantityText(line.get(line::CostQuantity), decimals),
        quantityText(line.get(line::SubmittedQuantity), decimals),
        money(line.get(line::CostUnitPrice)),
        money(line.get(line::SubmittedUnitPrice)),
        money(line.get(line::CarriedValue)),
        money(line.get(line::CostExtraPrice)),
        money(line.get(line::SubmittedExtraPrice)),
        money(line.get(line::CostAmount)),
        money(line.get(line::SubmittedAmount)),
        std::to_string(line.get(line::Origin)),
        std::to_string(line.get(line::RangeMarker)),
        money(line.get(line::PriceCategory)),
        textField(line.get(line::AmountText)),
        textField(options.remark.empty() ? line.get(line::Remark) : options.remark),
        textField(line.get(line::BreakdownKey)),
    };
    return StripLineBreaks(joined(f));
}

std::vector<std::string> FormatEstimateText(const EstimateImage& image,
                                            const TextWriteOptions& options) {
    const HeaderBlock& h = image.header;
    const int count = image.sectionCount();
    const int single = options.singleSection;
    const bool print = options.printData || single > 0;
    auto inForm = [&](int n) { return single == 0 || n == single; };
    auto sheetOf = [&](int n) -> const std::vector<LineRecord>* {
        auto it = image.sheets.find(n);
        return it == image.sheets.end() ? nullptr : &it->second;
    };

    std::vector<std::string> out;
    out.reserve(64);
    auto title = [&](std::string_view key, const std::string& value) {
        out.push_back(std::string(key) + "=" + StripLineBreaks(value));
    };
    out.push_back("<TITLE>");
    title("[NUMBER_ID]", h.get(header::ClientId));
    title("[id]", h.get(header::ClientId));
    title("[ATESAKI_1]", h.get(header::Addressee1));
    title("[ATESAKI_2]", h.get(header::Addressee2));
    title("[CONSTRACT_1]", h.get(header::Site1));
    title("[CONSTRACT_2]", h.get(header::Site2));
    if (single > 0 && single <= count) {
        const SectionRecord& row = image.sections[single - 1];
        title("[ALLGTOTAL]", money(row.get(section::TotalSubmitted)));
        title("[ALLNTOTAL]", money(row.get(section::TotalCost)));
        title("[TAXGTOTAL]", money(row.get(section::OwnTaxSubmitted)));
        title("[TAXNTOTAL]", money(row.get(section::LabourTotal)));
        Money welfare;
        if (const auto* lines = sheetOf(single)) {
            for (const LineRecord& line : *lines) {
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
    title("[WHERE]", h.get(header::ConstructionName));
    title("[MLIMIT]", h.get(header::ValidUntil));
    title("[ULIMIT]", h.get(header::DeliveryDate));
    title("[TRADE]", h.get(header::TermsOfTrade));
    title("[NUMBER]", h.get(header::EstimateNumber));
    title("[KEISYO]", h.get(header::Honorific));
    title("[DY]", std::to_string(h.get(header::DateYear)));
    title("[DM]", std::to_string(h.get(header::DateMonth)));
    title("[DD]", std::to_string(h.get(header::DateDay)));
    title("[INTANTO]", h.get(header::Estimator));
    title("[OUTTANTO]", h.get(header::Requester));
    title("[DATALEVEL]", std::to_string(h.get(header::DataLevel)));
    title("[KEYCODE]", std::to_string(h.get(header::KeyCode)));
    title("[Opt1Str]", h.get(header::Tag));
    title("[Opt2Str]", h.get(header::OptionText2));
    title("[Opt3Str]", h.get(header::OptionText3));
    title("[Opt1Int]", std::to_string(h.get(header::OptionInt1)));
    title("[Opt2Int]", std::to_string(h.get(header::HasTax)));
    title("[Opt3Int]", std::to_string(h.get(header::OptionInt3)));
    title("[KETA]", std::to_string(h.get(header::AdjustmentUnit)));
    title("[CUTLEVEL]", money(h.get(header::RoundingOffset)));
    title("[STATUS]", std::to_string(h.get(header::Status)));
    title("[ItemMax]", std::to_string(single > 0 ? 1 : count));
    title("[Tax_opt_1]", money(image.taxOffset));
    out.push_back("</TITLE>");

    out.push_back("<ITEM>");
    for (int n = 1; n <= count; ++n) {
        if (inForm(n)) out.push_back(StripLineBreaks(formatItemLine(image.sections[n - 1])));
    }
    out.push_back("</ITEM>");

    out.push_back("<DATA>");
    for (int n = 1; n <= count; ++n) {
        const SectionRecord& row = image.sections[n - 1];
        const auto* lines = sheetOf(n);
        if (!inForm(n) || !rowHasSheet(row.get(section::Kind)) || lines == nullptr) continue;
        std::string name = row.get(section::Name);
        bool hasTitle = false;
        for (const LineRecord& line : *lines)
            hasTitle |= line.get(line::Kind) == LineKind::Title;
        if (options.addSectionTitleLine && !name.empty() && !hasTitle) {
            out.push_back(StripLineBreaks(std::to_string(n) + ";" + textField(name) + ";;" +
                                          "0;11999;;100;0;0;0;0;0;0;0;0;0;0;0;0;;;"));
        }
        DataLineOptions lineOptions{n, row.get(section::QuantityDecimals), {}};
        for (const LineRecord& line : *lines) {
            if (print && line.get(line::RangeMarker) == RangeMark::Hidden &&
                !LineKind::IsExpense(line.get(line::Kind))) {
                continue;
            }
            LineRecord written = line;
            if (line.get(line::Kind) == LineKind::SumLine) {
                written.set(line::CostAmount, row.get(section::TotalCost));
                written.set(line::SubmittedAmount, row.get(section::TotalSubmitted));
            }
            lineOptions.remark.clear();
            std::string key = line.get(line::BreakdownKey);
            if (print && options.breakdownTableReferences && !key.empty()) {
                lineOptions.remark = tableReference(image.breakdownTables, key);
            }
            out.push_back(FormatDataLine(written, lineOptions));
        }
    }
    out.push_back("</DATA>");

    out.push_back("<PICKUP>");
    for (int n = 1; n <= count; ++n) {
        auto it = image.takeoffs.find(n);
        if (it == image.takeoffs.end()) continue;
        for (const TakeoffRecord& row : it->second)
            out.push_back(formatTakeoffLine(row, n));
    }
    out.push_back("</PICKUP>");

    out.push_back("<CONFIG>");
    for (int n = 1; n <= count; ++n) {
        auto it = image.settings.find(n);
        if (it == image.settings.end()) continue;
        for (const std::string& line : it->second) {
            out.push_back(std::to_string(n) + ";" + StripLineBreaks(line));
        }
    }
    out.push_back("</CONFIG>");

    out.push_back("<DAIKA>");
    for (const std::string& entry : image.breakdownTables) {
        std::string trimmed = Trim(StripLineBreaks(entry));
        if (!trimmed.empty()) out.push_back(trimmed);
    }
    out.push_back("</DAIKA>");
    out.push_back("</EOF>");
    return out;
}

void WriteEstimateTextFile(const std::filesystem::path& path, const EstimateImage& image,
                           const TextWriteOptions& options) {
    std::string text;
    for (const std::string& line : FormatEstimateText(image, options)) {
        text += line;
        text += "\r\n";
    }
    WriteFileAtomically(path, EncodeCp932(text));
}

}  // namespace quorvel

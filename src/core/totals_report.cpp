/*
 * Recalculates every detail sheet of an estimate through a section store, then the breakdown, and
 * writes the resulting totals as hand-built JSON. BuildTotalsReport runs CalculateWholeEstimate
 * and captures each sheet's lines through the callback right after that sheet is calculated. This
 * matters because the document holds only one open sheet at a time, and the next section replaces
 * it. Amounts are emitted as JSON strings of their plain decimal text, not as JSON numbers.
 */
#include "core/totals_report.h"

#include <cstdio>
#include <vector>

#include "common/text.h"
#include "core/calculation.h"

namespace quorvel {

namespace {

std::string amount(Money value) {
    return JsonString(value.toPlainText());
}

// Lists the open sheet's lines, numbered from 1 as doc.lines is (slot 0 is not a line), each with
// its kind and both amounts.
std::string linesJson(const EstimateDocument& doc) {
    std::string json = "[";
    for (int i = 1; i <= doc.lineCount(); ++i) {
        const LineRecord& line = doc.lines[i];
        if (i > 1) json += ",";
        json += "{\"row\":" + std::to_string(i) +
                ",\"kind\":" + std::to_string(line.get(line::Kind)) +
                ",\"cost\":" + amount(line.get(line::CostAmount)) +
                ",\"submitted\":" + amount(line.get(line::SubmittedAmount)) + "}";
    }
    return json + "]";
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

CalcOutcome CalculateWholeEstimate(EstimateDocument& doc, SectionLineStore& store,
                                   const std::function<void(int)>& calculated) {
    // Sections whose kind has no detail sheet are not loaded and get no callback, so their entries
    // in BuildTotalsReport's sheetLines stay empty.
    for (int n = 1; n <= doc.sectionCount(); ++n) {
        if (!SectionKind::HasDetailSheet(doc.sections[n].get(section::Kind))) continue;
        // Loading a section makes it the document's open sheet and replaces the one loaded in the
        // previous iteration.
        doc.OpenSection(n, store.load(n));
        // The breakdown waits for the last sheet: once per sheet it would make a long breakdown
        // quadratic.
        CalcOutcome outcome = CalcDetailSheet(doc);
        // Earlier sheets have already been written back to the store; this one and later ones are
        // not. Example: a refusal in section 3 returns a message starting with "内訳 3: ".
        if (!outcome.ok) {
            outcome.message = "内訳 " + std::to_string(n) + ": " + outcome.message;
            return outcome;
        }
        store.save(n, std::vector<LineRecord>(doc.lines.begin() + 1, doc.lines.end()));
        if (calculated) calculated(n);
    }
    Recalculate(doc, 1);
    return {};
}

TotalsReport BuildTotalsReport(EstimateDocument& doc, SectionLineStore& store, bool withLines) {
    TotalsReport report;
    // Indexed by section number, with slot 0 unused. A section that got no callback, or any
    // section when withLines is false, keeps an empty string, which is written as [].
    std::vector<std::string> sheetLines(doc.sectionCount() + 1);
    // The callback reads doc while its just-calculated sheet is still open, before the loop loads
    // the next section.
    const CalcOutcome outcome = CalculateWholeEstimate(doc, store, [&](int n) {
        if (withLines) sheetLines[n] = linesJson(doc);
    });
    // On failure no JSON is produced, only the message naming the section.
    if (!outcome.ok) {
        report.ok = false;
        report.message = outcome.message;
        return report;
    }

    // The grand figures come from the running totals left by the final breakdown recalculation.
    const RunningTotals& t = doc.totals;
    std::string json = "{\"grand\":{\"submitted\":" + amount(t.grandSubmitted) +
                       ",\"cost\":" + amount(t.grandCost) +
                       ",\"tax_submitted\":" + amount(t.breakdownTaxSubmitted) +
                       ",\"tax_cost\":" + amount(t.breakdownTaxCost) +
                       ",\"welfare_submitted\":" + amount(t.welfareSubmitted) +
                       ",\"welfare_cost\":" + amount(t.welfareCost) +
                       ",\"labour\":" + amount(t.breakdownLabour) + "},\"sections\":[";
    for (int n = 1; n <= doc.sectionCount(); ++n) {
        const SectionRecord& row = doc.sections[n];
        if (n > 1) json += ",";
        json += "{\"row\":" + std::to_string(n) +
                ",\"kind\":" + std::to_string(row.get(section::Kind)) +
                ",\"name\":" + JsonString(row.get(section::Name)) +
                ",\"submitted\":" + amount(row.get(section::TotalSubmitted)) +
                ",\"cost\":" + amount(row.get(section::TotalCost)) +
                ",\"tax\":" + amount(row.get(section::OwnTaxSubmitted)) +
                ",\"labour\":" + amount(row.get(section::LabourTotal));
        if (withLines) {
            json += ",\"lines\":" + (sheetLines[n].empty() ? std::string("[]") : sheetLines[n]);
        }
        json += "}";
    }
    // 差額 and 粗利率 as the cover shows them.
    const Profit profit = GrandProfit(doc.header);
    report.json = json + "],\"profit\":{\"difference\":" + amount(profit.difference) +
                  ",\"rate\":" + JsonString(Trim(profit.rate)) + "}}";
    return report;
}

}  // namespace quorvel

/*
 * Runs the take-off aggregation of a section, either on the open document through the session or
 * on a stored estimate image, and writes a stored result as JSON. OpenSectionTakeoffSettings
 * gathers the settings. AggregateOpenSection reads the section's take-off file, aggregates it,
 * writes the output lines and any breakdown tables as one edit, then saves the settings.
 * RunStoredSection enters the section in a MemoryEstimate, lets a caller-given function produce
 * the lines, recalculates, and returns the lines and totals; AggregateStoredSection supplies the
 * aggregation as that function.
 */
#include "takeoff/takeoff_run.h"

#include <stdexcept>

#include "core/memory_estimate.h"
#include "core/session.h"
#include "core/totals_report.h"
#include "core/work_files.h"
#include "database/takeoff_prices.h"
#include "settings_stores/system_names_file.h"
#include "takeoff/aggregation.h"
#include "takeoff/breakdown_tables.h"
#include "takeoff/output.h"

namespace quorvel {

SectionDigits DigitsOf(const CalcSettings& settings) {
    // The calculation settings are turned into digit-file lines and read back through
    // ApplyDigitLines, so the same parsing as a digit file sets the section digits.
    const CalculationDigits digits{settings.amountOffset,      settings.expenseOffset,
                                   settings.quantityDecimals,  settings.totalLevel,
                                   settings.aggregationOffset, settings.totalOffset};
    SectionDigits out;
    ApplyDigitLines(ConfFile::fromLines(DigitFileLines(digits)), out);
    return out;
}

TakeoffSettings OpenSectionTakeoffSettings(Session& session) {
    // An open section of 0 or below is treated as section 1.
    const int section = std::max(session.document().openSection, 1);
    const auto& files = session.workspace().files();
    const auto& work = session.folders().work;
    TakeoffSettings settings;
    const bool hasTakeoff = std::filesystem::exists(files.takeoff(section));
    // The section's own settings file is used only when its take-off file exists and the file
    // reads; otherwise the work folder's defaults file is read.
    if (!(hasTakeoff && ReadSettingsFile(files.settings(section), settings)))
        ReadSettingsFile(SettingsDefaultsPath(work), settings);
    settings.systemNames = ReadSystemNames(SystemNamesFile(work, session.editions()));
    // Group g reads key EXGROUP(g+2), so group 0 reads "[EXGROUP2]".
    for (int g = 0; g < kFixtureGroups; ++g)
        settings.groupNames[g] = session.settings().value("[EXGROUP" + std::to_string(g + 2) + "]");
    // The digits come from the document's settings, whatever the settings file held.
    settings.digits = DigitsOf(session.document().settings);
    // The pipe class names are the piping price database's; a run without the database owner
    // (or without the piping edition's file) has none.
    if (const Databases* databases = session.databases()) {
        // A database error is shown to the user, and the run goes on without pipe class names.
        try {
            if (auto text = PipingTakeoffSettingsText(*databases))
                ApplyPipeClassNames(*text, settings);
        } catch (const DatabaseError& e) {
            ShowNotice(session.user(), session.title(), "確認",
                       e.notice("配管単価データベースを読む"));
        }
    }
    return settings;
}

bool AggregateOpenSection(Session& session) {
    return AggregateOpenSection(session, OpenSectionTakeoffSettings(session));
}

bool AggregateOpenSection(Session& session, const TakeoffSettings& settings) {
    EstimateDocument& document = session.document();
    const int section = std::max(document.openSection, 1);
    const auto rows = ReadTakeoffFile(session.workspace().files().takeoff(section));
    const AggregateList list = Aggregate(rows, settings, section);
    // Print data refers to the tables while the last run had the option on.
    const bool tables = settings.breakdownReference;
    // Set before the write, so the flag follows this run even when the edit is refused.
    session.workspace().breakdownTableReferences = tables;
    // The tables and the remarks that point to them are part of the aggregation's edit: one
    // command, one undo step.
    const std::vector<std::string> previous = document.breakdownTables;
    std::vector<std::string> builtKeys;
    std::function<void(EstimateDocument&)> buildTables;
    if (tables) {
        // Captured by reference and run inside WriteOutput's edit before recalculation. builtKeys
        // records the keys of the lines as built, skipping placeholder 0.
        buildTables = [&](EstimateDocument& d) {
            BuildBreakdownTables(d, session.workspace().files());
            CollectBreakdownKeys(std::span(d.lines).subspan(1), builtKeys);
        };
    }
    const bool changed =
        WriteOutput(session, OutputLines(document.lines, list, settings), buildTables);
    if (tables) {
        // A refused edit brought the old lines back: the list follows them when their keys
        // differ.
        std::vector<std::string> keys;
        CollectBreakdownKeys(std::span(document.lines).subspan(1), keys);
        if (keys != builtKeys) document.breakdownTables = previous;
    }
    // Saved whatever WriteOutput returned, also when nothing changed or the edit was refused.
    WriteSettingsFile(session.workspace().files().settings(section), settings);
    return changed;
}

StoredAggregation RunStoredSection(const EstimateImage& image, int section,
                                   const StoredSectionOutput& output) {
    // A section the image has no row for throws before anything is built.
    if (!image.hasRowFor(section))
        throw std::invalid_argument("内訳番号 " + std::to_string(section) + " はありません");
    MemoryEstimate estimate(image);
    estimate.EnterSection(section);
    EstimateDocument& document = estimate.document();

    // Static empties give the output function valid references when the image holds no settings or
    // rows for the section.
    static const std::vector<std::string> kNoSettings;
    static const std::vector<TakeoffRecord> kNoRows;
    const auto settings = image.settings.find(section);
    const auto rows = image.takeoffs.find(section);
    StoredAggregation result;
    document.lines =
        output(document, settings == image.settings.end() ? kNoSettings : settings->second,
               rows == image.takeoffs.end() ? kNoRows : rows->second, result);
    // The old summary described the lines just replaced.
    document.sheetSummary.valid = false;
    const CalcOutcome outcome = Recalculate(document, 0);
    // A failed recalculation throws with its message, and no result is returned.
    if (!outcome.ok) throw std::runtime_error(outcome.message);
    result.lines = document.lines;
    result.totalCost = document.totals.sectionCost;
    result.totalSubmitted = document.totals.sectionSubmitted;
    return result;
}

StoredAggregation AggregateStoredSection(const EstimateImage& image, int section,
                                         const std::array<std::string, kSystems>& systemNames) {
    return RunStoredSection(
        image, section,
        [&](const EstimateDocument& document, const std::vector<std::string>& settingsLines,
            const std::vector<TakeoffRecord>& rows, StoredAggregation& result) {
            // Only the stored settings lines, the caller's system names and the image's digits are
            // applied here. Unlike the open-section path, there is no defaults file, group names
            // or pipe class names.
            ApplySettingsLines(settingsLines, result.settings);
            result.settings.systemNames = systemNames;
            result.settings.digits = DigitsOf(document.settings);
            return OutputLines(document.lines, Aggregate(rows, result.settings, section),
                               result.settings);
        });
}

namespace {

std::string Amount(Money value) {
    // Amounts go out as JSON strings of their plain text, not as JSON numbers, so every decimal
    // stays exact.
    return JsonString(value.toPlainText());
}
std::string Pair(Money cost, Money submitted) {
    return "{\"cost\":" + Amount(cost) + ",\"submitted\":" + Amount(submitted) + "}";
}

}  // namespace

std::string TakeoffJson(int section, const StoredAggregation& result) {
    std::string json = "{\"section\":" + std::to_string(section) + ",\"lines\":[";
    // Starts at 1 to skip the placeholder, so "row" is the line's index in the section.
    for (std::size_t i = 1; i < result.lines.size(); ++i) {
        const LineRecord& line = result.lines[i];
        if (i > 1) json += ",";
        // "labour" is 0 when PriceCategory is zero and 1 for any other value; "key" is the line's
        // DataGroup.
        json += "{\"row\":" + std::to_string(i) +
                ",\"kind\":" + std::to_string(line.get(line::Kind)) +
                ",\"name\":" + JsonString(line.get(line::Name)) +
                ",\"unit\":" + JsonString(line.get(line::Unit)) + ",\"quantity\":" +
                Pair(line.get(line::CostQuantity), line.get(line::SubmittedQuantity)) +
                ",\"unitPrice\":" +
                Pair(line.get(line::CostUnitPrice), line.get(line::SubmittedUnitPrice)) +
                ",\"amount\":" + Pair(line.get(line::CostAmount), line.get(line::SubmittedAmount)) +
                ",\"key\":" + Amount(line.get(line::DataGroup)) +
                ",\"labour\":" + (line.get(line::PriceCategory) == Money() ? "0" : "1") + "}";
    }
    // The totals are the section's cost and submitted totals after recalculation.
    return json + "],\"totals\":" + Pair(result.totalCost, result.totalSubmitted) + "}";
}

}  // namespace quorvel

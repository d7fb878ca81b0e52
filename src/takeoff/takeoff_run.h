#pragma once

// Running the piping aggregation of a section: in the program on the open section (its take-off
// work file, its settings file or the defaults, the sheet written as one edit), and on an
// estimate as stored, for the command line, without writing anything.

#include <array>
#include <functional>
#include <string>

#include "common/folders.h"
#include "core/document.h"
#include "core/estimate_image.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {

class Session;

// The digits the aggregation rounds with, as digit.temp passes them on from the section's
// calculation settings.
SectionDigits DigitsOf(const CalcSettings& settings);

// The settings the open section aggregates with: its settings work file when it has take-off rows
// and that file, otherwise the defaults file; the system names, the fixture group names of the
// estimate settings, the pipe class names of the piping price database and the section's digits.
TakeoffSettings OpenSectionTakeoffSettings(Session& session);

// Aggregates the open section's take-off and writes its lines as one edit (one undo step), then
// the settings to the section's settings work file. False when the sheet did not change.
bool AggregateOpenSection(Session& session);
// The same with the settings the option window was left with.
bool AggregateOpenSection(Session& session, const TakeoffSettings& settings);

// A section of a stored estimate aggregated with the settings it stores.
struct StoredAggregation {
    TakeoffSettings settings;
    // The section's lines after the run, calculated; index 0 is a placeholder.
    std::vector<LineRecord> lines;
    Money totalCost, totalSubmitted;
};
// The new lines of a stored section (index 0 a placeholder) from the section open in `document`,
// the settings lines and take-off rows the estimate stores for it; it may fill result.settings.
using StoredSectionOutput = std::function<std::vector<LineRecord>(
    const EstimateDocument& document, const std::vector<std::string>& settingsLines,
    const std::vector<TakeoffRecord>& rows, StoredAggregation& result)>;
// The section of a stored estimate with the lines of `output`, calculated. Throws
// std::invalid_argument for a section the estimate does not have; an amount out of range throws
// MoneyOverflow.
StoredAggregation RunStoredSection(const EstimateImage& image, int section,
                                   const StoredSectionOutput& output);
// The piping aggregation of a stored section; throws as RunStoredSection.
StoredAggregation AggregateStoredSection(const EstimateImage& image, int section,
                                         const std::array<std::string, kSystems>& systemNames);

// The lines (kind, name, unit, quantities, unit prices, amounts, order key, labour flag) and the
// section's totals as one JSON object.
std::string TakeoffJson(int section, const StoredAggregation& result);

}  // namespace quorvel

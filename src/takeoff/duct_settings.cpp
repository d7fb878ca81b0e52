/*
 * Reads and writes the duct aggregation's settings as "[key]=value" lines. One table, built once
 * in file order, pairs each key with a writer and a reader. Writing walks the table in that order.
 * Reading looks each parsed line's key up in a map over the same table and passes over keys it
 * does not know. A section's work file is tried first, then a defaults file under the network
 * folder or the work folder.
 */
#include "takeoff/duct_settings.h"

#include <algorithm>
#include <functional>
#include <map>

#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "common/user_interaction.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// One line of the file: its key, how the value is written and how it is read. The table's order
// is the file's; one table serves the writer and the reader.
struct Entry {
    std::string key;
    std::function<std::string(const DuctSettings&)> write;
    // False when the value does not convert.
    std::function<bool(DuctSettings&, const std::string&)> read;
};

Entry Choice(std::string key, int DuctSettings::*member) {
    return {std::move(key), [member](const DuctSettings& s) { return std::to_string(s.*member); },
            [member](DuctSettings& s, const std::string& value) {
                // A choice that is not a whole number is the first one.
                int index = 0;
                // A value ParseInteger rejects stores 0. An accepted one is stored with no range
                // check, so "7" stores 7.
                s.*member = ParseInteger(value, index) ? index : 0;
                return true;
            }};
}

// The category number runs from 1 to kDuctCategories, since DuctSettings::category subtracts one.
// The value is stored and written back verbatim, so this reader never refuses.
Entry Text(std::string key, int category, std::string DuctCategory::*member) {
    return {std::move(key), [=](const DuctSettings& s) { return s.category(category).*member; },
            [=](DuctSettings& s, const std::string& value) {
                s.category(category).*member = value;
                return true;
            }};
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char keeps bytes above 127, such as those of UTF-8 text, from reaching
    // std::tolower as negative values.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A check box's Boolean text: −1 and 0 as written, "True" and "False" in any case, or a number
// (ticked unless 0).
std::optional<bool> Ticked(const std::string& value) {
    // The value is trimmed before comparing, so " TRUE " is true. "-1" parses as a non-zero
    // decimal and is ticked, "0.0" is not, and "yes" gives nullopt.
    const std::string text = AsciiLower(Trim(value));
    if (text == "true") return true;
    if (text == "false") return false;
    if (auto number = ParseDecimal(text)) return !number->isZero();
    return std::nullopt;
}

// An unreadable value leaves the field as it was and returns false. This is the only refusal any
// entry makes, and ApplyDuctSettingsLines turns it into a FormatError.
Entry Check(std::string key, int category, bool DuctCategory::*member) {
    return {std::move(key),
            [=](const DuctSettings& s) {
                return std::string(s.category(category).*member ? "-1" : "0");
            },
            [=](DuctSettings& s, const std::string& value) {
                const auto ticked = Ticked(value);
                if (ticked) s.category(category).*member = *ticked;
                return ticked.has_value();
            }};
}

// Key("tn_", 3) gives "[dact_tn_3]", while Key("calcopt_0", 2) gives "[dact_calcopt_02]", so the
// stem carries the leading zero.
std::string Key(const char* stem, int i) {
    return std::string("[dact_") + stem + std::to_string(i) + "]";
}

// File order is dact_opt_01, then dact_calcopt_01 to 06, then the eight keys of category 1, then
// of category 2 and so on: 1 + 6 + 14 × 8 = 119 entries.
std::vector<Entry> BuildEntries() {
    std::vector<Entry> entries;
    entries.push_back(Choice("[dact_opt_01]", &DuctSettings::gathering));
    int DuctSettings::*const options[] = {
        &DuctSettings::tallyDecimals, &DuctSettings::tallyCut,       &DuctSettings::resultDecimals,
        &DuctSettings::resultCut,     &DuctSettings::unitPriceLevel, &DuctSettings::unitPriceCut,
    };
    for (int n = 1; n <= 6; ++n)
        entries.push_back(Choice(Key("calcopt_0", n), options[n - 1]));
    for (int i = 1; i <= kDuctCategories; ++i) {
        entries.push_back(Text(Key("tn_", i), i, &DuctCategory::consumablesName));
        entries.push_back(Text(Key("tc_", i), i, &DuctCategory::consumablesUnit));
        entries.push_back(Text(Key("nn_", i), i, &DuctCategory::installationName));
        entries.push_back(Text(Key("ni_", i), i, &DuctCategory::installationUnit));
        entries.push_back(Text(Key("adnum_", i), i, &DuctCategory::quantitySurcharge));
        entries.push_back(Text(Key("adtanka_", i), i, &DuctCategory::priceSurcharge));
        entries.push_back(Check(Key("cutcb_", i), i, &DuctCategory::noConsumables));
        entries.push_back(Check(Key("cuttn_", i), i, &DuctCategory::noInstallation));
    }
    return entries;
}

const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = BuildEntries();
    return entries;
}

const std::map<std::string, const Entry*, std::less<>>& EntryByKey() {
    // Points into the static table from Entries(), which never changes after it is built.
    // std::less<> lets a std::string_view be looked up without building a std::string.
    static const auto byKey = [] {
        std::map<std::string, const Entry*, std::less<>> map;
        for (const Entry& entry : Entries())
            map.emplace(entry.key, &entry);
        return map;
    }();
    return byKey;
}

}  // namespace

bool IsDuctSettingsKey(std::string_view key) {
    return EntryByKey().contains(key);
}

std::vector<std::string> DuctSettingsLines(const DuctSettings& settings) {
    std::vector<std::string> lines;
    lines.reserve(Entries().size());
    for (const Entry& entry : Entries())
        lines.push_back(entry.key + "=" + entry.write(settings));
    return lines;
}

bool ApplyDuctSettingsLines(const std::vector<std::string>& lines, DuctSettings& settings,
                            const std::string& fileName) {
    // Read into a copy: a refused text leaves the settings as they were.
    DuctSettings read = settings;
    bool named = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ConfLine line = ConfLine::parse(lines[i]);
        const auto entry = EntryByKey().find(line.key);
        // Keys of other settings, the piping aggregation's among them, have no effect.
        if (entry == EntryByKey().end()) continue;
        named = true;
        // The error's line number is i + 1, and the key loses its brackets: "[dact_cutcb_2]" is
        // reported as "dact_cutcb_2".
        if (!entry->second->read(read, line.value))
            throw FormatError(fileName, static_cast<int>(i + 1),
                              line.key.substr(1, line.key.size() - 2),
                              "チェックボックスの値 \"" + line.value + "\" を変換できません");
    }
    // The copy is committed only after every line has read, so a throw leaves the caller's
    // settings whole.
    settings = std::move(read);
    return named;
}

std::optional<bool> ReadDuctSettingsFile(const fs::path& path, DuctSettings& settings) {
    const auto lines = ReadTextLines(path);
    if (!lines) return std::nullopt;
    return ApplyDuctSettingsLines(*lines, settings, PathText(path.filename()));
}

void WriteDuctSettingsFile(const fs::path& path, const DuctSettings& settings) {
    // IsDuctSettingsKey tells the shared writer which existing lines are duct lines. The others
    // are kept after these.
    WriteSharedSettingsFile(path, DuctSettingsLines(settings), IsDuctSettingsKey);
}

fs::path DuctSettingsBase(const fs::path& workFolder) {
    const std::string network = NetworkFolderSetting(workFolder);
    std::error_code ec;
    // The error_code overload keeps a missing or unreachable folder from throwing. Any error reads
    // as not a directory, and the work folder is used.
    if (!network.empty() && fs::is_directory(PathFromText(network), ec))
        return PathFromText(network);
    return workFolder;
}

fs::path DuctDefaultsPath(const fs::path& workFolder) {
    return DuctSettingsBase(workFolder) / "dx_data" / "datasort_dx.conf";
}

void LoadDuctSectionSettings(const WorkFiles& files, int section, DuctSettings& settings) {
    // Section 0 reads section 1's file. A missing file (nullopt) or one naming no duct key (false)
    // falls through to the defaults. A file naming even one key skips the defaults entirely, and
    // the keys it does not name keep the caller's values.
    if (auto named = ReadDuctSettingsFile(files.settings(section == 0 ? 1 : section), settings);
        named && *named)
        return;
    const fs::path defaults = DuctDefaultsPath(files.workFolder());
    std::error_code ec;
    fs::create_directories(defaults.parent_path(), ec);
    ReadDuctSettingsFile(defaults, settings);
}

bool LoadDuctDefaults(const fs::path& workFolder, DuctSettings& settings) {
    return ReadDuctSettingsFile(DuctDefaultsPath(workFolder), settings).has_value();
}

void SaveDuctDefaults(const fs::path& workFolder, const DuctSettings& settings,
                      UserInteraction& user, const std::string& windowTitle) {
    const fs::path path = DuctDefaultsPath(workFolder);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Unlike WriteDuctSettingsFile, this writes only the duct lines through WriteTextLines, with
    // no merging of lines already in the file.
    WriteTextLines(path, DuctSettingsLines(settings));
    ShowNotice(user, windowTitle, "確認", kDuctDefaultsSaved);
}

}  // namespace quorvel

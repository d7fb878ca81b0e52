/*
 * Reads and writes the piping aggregation's settings as "[KEY]=value" lines, and reads and writes
 * the digit.temp lines. Three tables link the writer and the reader: the two flag tables for
 * on/off lines and the caption table for the HN/HC lines. SettingsFileLines walks them to build
 * the file, and ApplyLine matches each read line against the same tables, so a key added to a
 * table is both written and read. IsPipingSettingsKey gets the set of its own keys from the
 * writer's output, and WriteSharedSettingsFile uses that set to keep the other aggregation's lines
 * in a shared file. LoadSectionSettings reads the digits first, then the section's file, or the
 * defaults file when the section's file gives nothing.
 */
#include "takeoff/takeoff_settings.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "common/files.h"
#include "common/text.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// Every on/off line of the file: its key and the value it stands for. The order is the order
// the file is written in; one table serves the writer, the reader and the clearing of the check
// boxes before a read.
struct Flag {
    const char* key;
    // True when the flag's line should be written: for a choice, when the member holds that value;
    // for a check box, when the member is true.
    bool (*isOn)(const TakeoffSettings&);
    void (*turnOn)(TakeoffSettings&);
    void (*clear)(TakeoffSettings&);  // null for a radio button: a file never turns one off
};

// Gives a choice no clear function, so a file that names none of a choice's keys leaves the
// current choice as it is.
#define QV_CHOICE(member, value)                                \
    [](const TakeoffSettings& s) { return s.member == value; }, \
        [](TakeoffSettings& s) { s.member = value; }, nullptr
// A check box's clear sets it false, so after ClearChecks a box whose line is missing from the
// file reads as off.
#define QV_CHECK(member)                               \
    [](const TakeoffSettings& s) { return s.member; }, \
        [](TakeoffSettings& s) { s.member = true; }, [](TakeoffSettings& s) { s.member = false; }

// Several entries can share one member (SORT_OPT1..3 all set sort), but only the entry matching
// the member's value is written. When a file holds two of them, the later line wins. CALC_OPT4 is
// a separate check box that sits among the pipe grouping choices.
const Flag kOptionFlags[] = {
    {"[SORT_OPT1]", QV_CHOICE(sort, SortOrder::NoSystems)},
    {"[SORT_OPT2]", QV_CHOICE(sort, SortOrder::ClassFirst)},
    {"[SORT_OPT3]", QV_CHOICE(sort, SortOrder::SystemFirst)},
    {"[DATA_OPT1]", QV_CHOICE(detail, DetailPlacement::NotAdded)},
    {"[DATA_OPT2]", QV_CHOICE(detail, DetailPlacement::BeforeSize)},
    {"[DATA_OPT3]", QV_CHOICE(detail, DetailPlacement::AfterSize)},
    {"[CHECKBOX1]", QV_CHECK(systemHeadings)},
    {"[CHECKBOX2]", QV_CHECK(systemNameOnMaterial)},
    {"[CHECKBOX3]", QV_CHECK(systemNameOnPipeLabour)},
    {"[CHECKBOX4]", QV_CHECK(classNameOnPipeLabour)},
    {"[CHECKBOX5]", QV_CHECK(breakdownReference)},
    {"[CALC_OPT1]", QV_CHOICE(pipeGrouping, PipeGrouping::BySystem)},
    {"[CALC_OPT2]", QV_CHOICE(pipeGrouping, PipeGrouping::All)},
    {"[CALC_OPT3]", QV_CHOICE(pipeGrouping, PipeGrouping::ByClass)},
    {"[CALC_OPT4]", QV_CHECK(noPipeLabour)},
    {"[CALC_OPT5]", QV_CHOICE(pipeGrouping, PipeGrouping::Separate)},
    {"[CALC_OPT6]", QV_CHOICE(fittingsGrouping, FittingsGrouping::Separate)},
    {"[CALC_OPT7]", QV_CHOICE(fittingsGrouping, FittingsGrouping::BySystem)},
    {"[CALC_OPT8]", QV_CHOICE(fittingsGrouping, FittingsGrouping::ByClass)},
    {"[CALC_OPT9]", QV_CHOICE(fittingsGrouping, FittingsGrouping::All)},
    {"[CALC_OPT10]", QV_CHECK(noFittings)},
    {"[CALC_OPT11]", QV_CHECK(noJoining)},
    {"[CALC_OPT12]", QV_CHECK(noSupports)},
    {"[CALC_OPT13]", QV_CHECK(noChipping)},
    {"[CALC_OPT14]", QV_CHECK(noPipeOther)},
    {"[CALC_OPT20]", QV_CHECK(noExtraPrice1)},
    {"[CALC_OPT21]", QV_CHECK(noExtraPrice2)},
    {"[CALC_OPT22]", QV_CHECK(noInstallationShare)},
    {"[CALC_OPT23]", QV_CHECK(noFixtureOther)},
};

// BySystemInTwo and ByGroupInTwo have no entry, so neither is written, and reading such a file
// back leaves fixtureGrouping as it was before the read.
const Flag kFixtureFlags[] = {
    {"[FZ_OPT1]", QV_CHOICE(fixtureGrouping, FixtureGrouping::Separate)},
    {"[FZ_OPT2]", QV_CHOICE(fixtureGrouping, FixtureGrouping::All)},
    {"[FZ_OPT3]", QV_CHOICE(fixtureGrouping, FixtureGrouping::BySystem)},
    {"[FZ_OPT4]", QV_CHOICE(fixtureGrouping, FixtureGrouping::ByGroup)},
    {"[FZ_OPT7]", QV_CHECK(noInstallation)},
    {"[F_SUB_OPT2]", QV_CHECK(systemNameOnFixture)},
    {"[F_SUB_OPT3]", QV_CHECK(groupNameOnInstallation)},
    {"[F_SUB_OPT4]", QV_CHECK(systemNameOnInstallation)},
};

#undef QV_CHOICE
#undef QV_CHECK

// The captions of the generated lines with their numbers (HNn / HCn).
struct Caption {
    int number;
    LineCaption TakeoffSettings::*member;
};
// Gives keys such as [HN1] for the pipe labour name and [HC22] for the installation unit.
constexpr Caption kCaptions[] = {
    {1, &TakeoffSettings::pipeLabour},    {2, &TakeoffSettings::fittings},
    {3, &TakeoffSettings::supports},      {4, &TakeoffSettings::joining},
    {5, &TakeoffSettings::chipping},      {6, &TakeoffSettings::pipeOther},
    {20, &TakeoffSettings::extraPrice1},  {21, &TakeoffSettings::extraPrice2},
    {22, &TakeoffSettings::installation}, {23, &TakeoffSettings::fixtureOther},
};

// The cut of an intermediate value as the file writes it.
constexpr std::string_view kCutTexts[] = {"0.5", "0.9", "0"};
// The decimals of a tally as the file writes them (the factor 10^d).
constexpr std::string_view kDecimalTexts[] = {"1", "10", "100", "1000"};
// The levels read back are 0 to 9; SmallInteger turns "10" away.
constexpr int kLevelChoices = 10;

// Key("HAIKAN", 3) gives "[HAIKAN3]".
std::string Key(std::string_view stem, int number) {
    return "[" + std::string(stem) + std::to_string(number) + "]";
}

std::string Line(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + std::string(value);
}

// Needs an exact match, so "0.50" is not found and the caller keeps its current value.
std::optional<int> IndexOf(std::string_view value, std::span<const std::string_view> texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == value) return static_cast<int>(i);
    return std::nullopt;
}

// The whole text must be an integer in [0, count): "2 ", "", "x" and "-1" are all turned away.
std::optional<int> SmallInteger(std::string_view value, int count) {
    int n = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size() || n < 0 || n >= count)
        return std::nullopt;
    return n;
}

// Text that does not parse gives a default Money rather than failing the read.
Money MoneyOf(std::string_view text) {
    return ParseDecimal(text).value_or(Money());
}

// Writes 10 systems × 8 rates, each followed by ';', in the same order ReadPipeRates expects by
// field (system − 1) × 8 + i.
std::string PipeRatesText(const TakeoffSettings& s, int pipeClass) {
    std::string text;
    for (int system = 1; system <= kSystems; ++system) {
        const PipeRates& r = s.pipe(pipeClass, system);
        for (Money m : {r.costSurcharge, r.costFittings, r.costSupports, r.costLabourPrice,
                        r.submittedSurcharge, r.submittedFittings, r.submittedSupports,
                        r.submittedLabourPrice})
            text += m.toPlainText() + ";";
    }
    return text;
}

// For example, the cost supports rate of system 3 is field (3 − 1) × 8 + 2 = 18. A short line
// resets the class's remaining rates to a default Money.
void ReadPipeRates(std::string_view value, TakeoffSettings& s, int pipeClass) {
    const std::vector<std::string_view> fields = SplitFields(value);
    for (int system = 1; system <= kSystems; ++system) {
        PipeRates& r = s.pipe(pipeClass, system);
        Money* targets[] = {&r.costSurcharge,     &r.costFittings,        &r.costSupports,
                            &r.costLabourPrice,   &r.submittedSurcharge,  &r.submittedFittings,
                            &r.submittedSupports, &r.submittedLabourPrice};
        for (int i = 0; i < 8; ++i) {
            std::size_t at = static_cast<std::size_t>((system - 1) * 8 + i);
            *targets[i] = at < fields.size() ? MoneyOf(fields[at]) : Money();
        }
    }
}

// Writes four fields per system: name, unit, cost labour price, submitted labour price.
std::string FixtureRatesText(const TakeoffSettings& s, int group) {
    std::string text;
    for (int system = 1; system <= kSystems; ++system) {
        const FixtureRates& r = s.fixture(group, system);
        text += r.name + ";" + r.unit + ";" + r.costLabourPrice.toPlainText() + ";" +
                r.submittedLabourPrice.toPlainText() + ";";
    }
    return text;
}

// A missing field gives an empty name or unit and a default Money; it does not restore
// FixtureRates' own default name and unit.
void ReadFixtureRates(std::string_view value, TakeoffSettings& s, int group) {
    const std::vector<std::string_view> fields = SplitFields(value);
    auto field = [&](int system, int i) {
        std::size_t at = static_cast<std::size_t>((system - 1) * 4 + i);
        return at < fields.size() ? fields[at] : std::string_view();
    };
    for (int system = 1; system <= kSystems; ++system) {
        FixtureRates& r = s.fixture(group, system);
        r.name = std::string(field(system, 0));
        r.unit = std::string(field(system, 1));
        r.costLabourPrice = MoneyOf(field(system, 2));
        r.submittedLabourPrice = MoneyOf(field(system, 3));
    }
}

// Only flags that are on are written, so the reader relies on ClearChecks for boxes that are off.
void AddFlagLines(std::span<const Flag> flags, const TakeoffSettings& s,
                  std::vector<std::string>& lines) {
    for (const Flag& flag : flags)
        if (flag.isOn(s)) lines.push_back(Line(flag.key, "TRUE"));
}

// Compares the whole line, so "[CHECKBOX1]=true" or a line with spaces matches no flag. Stops at
// the first match, which tells ApplyLine the line is done.
bool ApplyFlag(std::span<const Flag> flags, std::string_view wholeLine, TakeoffSettings& s) {
    for (const Flag& flag : flags) {
        if (wholeLine == Line(flag.key, "TRUE")) {
            flag.turnOn(s);
            return true;
        }
    }
    return false;
}

void ClearChecks(std::span<const Flag> flags, TakeoffSettings& s) {
    for (const Flag& flag : flags)
        if (flag.clear) flag.clear(s);
}

// A known key returns true even when its value is not recognised, so ApplyLine stops and the old
// value stays. For example, "[Many_Effective_A]=100" sets decimals to 2.
bool ApplyTally(std::string_view stem, const ConfLine& line, TallyRounding& tally) {
    if (line.key == "[Many_Effective_" + std::string(stem) + "]") {
        if (auto i = IndexOf(line.value, kDecimalTexts)) tally.decimals = *i;
        return true;
    }
    if (line.key == "[Many_Process_" + std::string(stem) + "]") {
        if (auto i = IndexOf(line.value, kCutTexts)) tally.cut = static_cast<CutMode>(*i);
        return true;
    }
    return false;
}

// Tests each line in a fixed order and applies the first key that matches; unknown keys are
// ignored. A line such as "[CHECKBOX1]=FALSE" matches nothing, so the cleared state stands.
void ApplyLine(const ConfLine& line, TakeoffSettings& s) {
    if (ApplyFlag(kOptionFlags, line.text, s) || ApplyFlag(kFixtureFlags, line.text, s)) return;
    for (int k = 1; k <= kPipeClasses; ++k) {
        // Returning a void call ends the search once the class's key is found.
        if (line.key == Key("HAIKAN", k)) return ReadPipeRates(line.value, s, k);
    }
    for (int g = 1; g <= kFixtureGroups; ++g) {
        if (line.key == Key("KIGU", g)) return ReadFixtureRates(line.value, s, g);
    }
    for (const Caption& c : kCaptions) {
        if (line.key == Key("HN", c.number)) return void((s.*c.member).name = line.value);
        if (line.key == Key("HC", c.number)) return void((s.*c.member).unit = line.value);
    }
    // Values 0 to 2 map to Unused, Used and Expanded. Any other value leaves the Unused that
    // ApplySettingsFile set before the read.
    if (line.key == "[FUKUGO]" || line.key == "[KFUKUGO]") {
        CompositeMode& mode = line.key == "[FUKUGO]" ? s.pipeComposite : s.fixtureComposite;
        if (auto i = SmallInteger(line.value, 3)) mode = static_cast<CompositeMode>(*i);
        return;
    }
    if (ApplyTally("A", line, s.tally) || ApplyTally("B", line, s.labourTally)) return;
    auto cut = [&](CutMode& mode) {
        if (auto i = IndexOf(line.value, kCutTexts)) mode = static_cast<CutMode>(*i);
    };
    auto level = [&](int& value) {
        if (auto i = SmallInteger(line.value, kLevelChoices)) value = *i;
    };
    // Share keys use mixed case, and the match is exact, so "[FITEM_Process_A]" is not read.
    if (line.key == "[Fitem_Process_A]") return cut(s.shareCut);
    if (line.key == "[FTANKA_Process_A]") return cut(s.shareAmountCut);
    if (line.key == "[FITEM_Effective_1]") return level(s.shareLevel);
    if (line.key == "[FTANKA_Effective_1]") return level(s.shareAmountLevel);
    // Older files wrote the subtotal choice and name under "[kanzai_Opt_1]" and "[kanzai_Opt_2]"
    // (and the choice's caption under the first key too, which reads as no choice).
    if (line.key == "[kanzai_Opt1]" || line.key == "[kanzai_Opt_1]") {
        // Only 0 to 2 is taken; a caption or other text under the older key leaves
        // materialSubtotal unchanged.
        if (auto i = SmallInteger(line.value, 3))
            s.materialSubtotal = static_cast<MaterialSubtotal>(*i);
        return;
    }
    if (line.key == "[kanzai_Opt2]" || line.key == "[kanzai_Opt_2]") {
        s.subtotal.name = line.value;
        return;
    }
    // The unit has only this spelling; the older keys never carried it.
    if (line.key == "[kanzai_Opt3]") s.subtotal.unit = line.value;
}

}  // namespace

// Money::kScale is one whole unit in raw form, so the offsets are 0.5, 0.9 and 0. Added before
// truncation, 2.3 becomes 2 with HalfUp (2.8) and 3 with Up (3.2). The return after the switch
// covers values outside the enum.
Money CutOffset(CutMode mode) {
    switch (mode) {
        case CutMode::HalfUp:
            return Money::fromRaw(Money::kScale / 2);
        case CutMode::Up:
            return Money::fromRaw(Money::kScale * 9 / 10);
        case CutMode::Down:
            return Money();
    }
    return Money();
}

// The order is: rates per class, then per group, the two composite modes, option flags, HN names,
// HC units, fixture flags, rounding, then the subtotal lines.
std::vector<std::string> SettingsFileLines(const TakeoffSettings& s) {
    std::vector<std::string> lines;
    for (int k = 1; k <= kPipeClasses; ++k)
        lines.push_back(Line(Key("HAIKAN", k), PipeRatesText(s, k)));
    for (int g = 1; g <= kFixtureGroups; ++g)
        lines.push_back(Line(Key("KIGU", g), FixtureRatesText(s, g)));
    lines.push_back(Line("[FUKUGO]", std::to_string(static_cast<int>(s.pipeComposite))));
    lines.push_back(Line("[KFUKUGO]", std::to_string(static_cast<int>(s.fixtureComposite))));
    AddFlagLines(kOptionFlags, s, lines);
    for (const Caption& c : kCaptions)
        lines.push_back(Line(Key("HN", c.number), (s.*c.member).name));
    for (const Caption& c : kCaptions)
        lines.push_back(Line(Key("HC", c.number), (s.*c.member).unit));
    AddFlagLines(kFixtureFlags, s, lines);
    // These lookups need tally decimals of 0 to 3 and cut modes inside CutMode, since the values
    // index the tables directly.
    lines.push_back(Line("[Many_Effective_A]", kDecimalTexts[s.tally.decimals]));
    lines.push_back(Line("[Many_Process_A]", kCutTexts[static_cast<int>(s.tally.cut)]));
    lines.push_back(Line("[Many_Effective_B]", kDecimalTexts[s.labourTally.decimals]));
    lines.push_back(Line("[Many_Process_B]", kCutTexts[static_cast<int>(s.labourTally.cut)]));
    lines.push_back(Line("[Fitem_Process_A]", kCutTexts[static_cast<int>(s.shareCut)]));
    lines.push_back(Line("[FITEM_Effective_1]", std::to_string(s.shareLevel)));
    lines.push_back(Line("[FTANKA_Effective_1]", std::to_string(s.shareAmountLevel)));
    lines.push_back(Line("[FTANKA_Process_A]", kCutTexts[static_cast<int>(s.shareAmountCut)]));
    lines.push_back(Line("[kanzai_Opt1]", std::to_string(static_cast<int>(s.materialSubtotal))));
    lines.push_back(Line("[kanzai_Opt2]", s.subtotal.name));
    lines.push_back(Line("[kanzai_Opt3]", s.subtotal.unit));
    return lines;
}

// Radio choices are not reset here, so a file that names none of a choice's keys leaves it as it
// was. Lines apply in file order, so a repeated key takes its last value.
void ApplySettingsFile(const ConfFile& file, TakeoffSettings& s) {
    s.pipeComposite = CompositeMode::Unused;
    s.fixtureComposite = CompositeMode::Unused;
    ClearChecks(kOptionFlags, s);
    ClearChecks(kFixtureFlags, s);
    for (const ConfLine& line : file.lines())
        ApplyLine(line, s);
}

void ApplySettingsLines(const std::vector<std::string>& lines, TakeoffSettings& s) {
    ApplySettingsFile(ConfFile::fromLines(lines), s);
}

// Built once, on first use, from the lines the writer produces for default settings; every key
// appears there except flags that are off, so all flag keys are added from the tables. Lookup by
// string_view works through std::less<>.
bool IsPipingSettingsKey(std::string_view key) {
    static const std::set<std::string, std::less<>> keys = [] {
        std::set<std::string, std::less<>> all;
        for (const std::string& line : SettingsFileLines(TakeoffSettings()))
            all.insert(ConfLine::parse(line).key);
        for (const auto& flags :
             {std::span<const Flag>(kOptionFlags), std::span<const Flag>(kFixtureFlags)})
            for (const Flag& flag : flags)
                all.insert(flag.key);
        all.insert({"[kanzai_Opt_1]", "[kanzai_Opt_2]"});
        return all;
    }();
    return keys.contains(key);
}

// Returning before ApplySettingsFile matters: applying a file that holds only the duct
// aggregation's lines would clear every piping check box and both composite choices.
bool ReadSettingsFile(const fs::path& path, TakeoffSettings& s) {
    std::optional<ConfFile> file = ConfFile::read(path);
    // A section's file may hold only the duct aggregation's settings: then it has none of these.
    if (!file || std::ranges::none_of(file->lines(), [](const ConfLine& line) {
            return IsPipingSettingsKey(line.key);
        }))
        return false;
    ApplySettingsFile(*file, s);
    return true;
}

// The caller's lines come first. Old lines follow unless isOwnKey claims their key, so a repeated
// own key never survives. A missing old file writes only the new lines.
void WriteSharedSettingsFile(const fs::path& path, std::vector<std::string> lines,
                             bool (*isOwnKey)(std::string_view key)) {
    if (const auto old = ReadTextLines(path)) {
        for (const std::string& line : *old)
            if (!isOwnKey(ConfLine::parse(line).key)) lines.push_back(line);
    }
    WriteTextLines(path, lines);
}

void WriteSettingsFile(const fs::path& path, const TakeoffSettings& s) {
    WriteSharedSettingsFile(path, SettingsFileLines(s), IsPipingSettingsKey);
}

// The digits are always read first, whatever the read result; if the defaults file is also
// missing, the rest of the settings keep their previous values.
void LoadSectionSettings(const WorkFiles& files, int section, bool hasTakeoff, TakeoffSettings& s) {
    if (section == 0) section = 1;
    ReadDigitFile(DigitFilePath(files.workFolder()), s.digits);
    if (hasTakeoff && ReadSettingsFile(files.settings(section), s)) return;
    ReadSettingsFile(SettingsDefaultsPath(files.workFolder()), s);
}

// Section 0 writes to section 1's file, matching LoadSectionSettings.
void SaveSectionSettings(const WorkFiles& files, int section, const TakeoffSettings& s) {
    WriteSettingsFile(files.settings(section == 0 ? 1 : section), s);
}

fs::path SettingsDefaultsPath(const fs::path& workFolder) {
    return workFolder / "ex_data" / "DataSort_ex.conf";
}

fs::path DigitFilePath(const fs::path& workFolder) {
    return workFolder / "conf" / "digit.temp";
}

// Splits on either CR or LF, so a CR LF pair also yields an empty line in between. For example,
// "[GROUP_NAME2]=a;b" sets classNames[1] to "a"; a value without ';' is taken whole.
void ApplyPipeClassNames(std::string_view settingsText, TakeoffSettings& s) {
    std::vector<std::string> lines;
    while (!settingsText.empty()) {
        auto end = settingsText.find_first_of("\r\n");
        lines.emplace_back(settingsText.substr(0, end));
        if (end == std::string_view::npos) break;
        settingsText.remove_prefix(end + 1);
    }
    ConfFile file = ConfFile::fromLines(lines);
    for (int k = 1; k <= kPipeClasses; ++k) {
        if (auto value = file.first(Key("GROUP_NAME", k)))
            s.classNames[k - 1] = value->substr(0, value->find(';'));
    }
}

// Writes [CUTLEVEL1] to [CUTLEVEL6] in the order of the initializer list.
std::vector<std::string> DigitFileLines(const CalculationDigits& d) {
    std::vector<std::string> lines;
    int n = 1;
    for (Money m : {d.amountOffset, d.expenseOffset, d.quantityDecimals, d.totalLevel,
                    d.labourOffset, d.totalOffset})
        lines.push_back(Line(Key("CUTLEVEL", n++), m.toPlainText()));
    return lines;
}

void WriteDigitFile(const fs::path& path, const CalculationDigits& digits) {
    WriteTextLines(path, DigitFileLines(digits));
}

// Only whole lines with a known value change the digits. For example, "[CUTLEVEL3]=100" sets
// quantityDecimals to 100 and "[CUTLEVEL1]=0.9" sets amountCut to Up. Any other value keeps the
// current setting.
void ApplyDigitLines(const ConfFile& file, SectionDigits& digits) {
    for (int decimals : {10, 100, 1000})
        if (file.hasLine("[CUTLEVEL3]=" + std::to_string(decimals)))
            digits.quantityDecimals = decimals;
    for (int i = 0; i < 3; ++i) {
        if (file.hasLine(Line("[CUTLEVEL1]", kCutTexts[i])))
            digits.amountCut = static_cast<CutMode>(i);
        if (file.hasLine(Line("[CUTLEVEL5]", kCutTexts[i])))
            digits.labourCut = static_cast<CutMode>(i);
    }
}

// A missing or unreadable file returns false and leaves the digits untouched.
bool ReadDigitFile(const fs::path& path, SectionDigits& digits) {
    std::optional<ConfFile> file = ConfFile::read(path);
    if (!file) return false;
    ApplyDigitLines(*file, digits);
    return true;
}

}  // namespace quorvel

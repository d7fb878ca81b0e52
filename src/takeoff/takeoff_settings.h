#pragma once

// The settings of the piping aggregation of one section: the rates of every pipe combination
// (class × system) and fixture combination (group × system), the options, the names and units of
// the generated lines and the rounding of the intermediate values. They travel with the section
// as DATASORTn.WRK (and through the estimate file's CONFIG block); DataSort_ex.conf holds the
// defaults for sections without settings. digit.temp mirrors the open section's calculation
// digits; the system names come from keito_name.conf (settings_stores/system_names_file.h).

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/conf_file.h"
#include "common/money.h"
#include "core/work_files.h"

namespace quorvel {

constexpr int kPipeClasses = 10;
constexpr int kFixtureGroups = 5;
constexpr int kSystems = 10;

// The rates of one pipe combination: cost (原価) and submitted (提出) side each.
struct PipeRates {
    Money costSurcharge;         // aa: quantity surcharge, percent
    Money costFittings;          // ab: fittings, percent of the material amount
    Money costSupports;          // ac: supports, percent of the material amount
    Money costLabourPrice;       // ad: yen per hour of labour factor
    Money submittedSurcharge;    // ba
    Money submittedFittings;     // bb
    Money submittedSupports;     // bc
    Money submittedLabourPrice;  // bd
    friend bool operator==(const PipeRates&, const PipeRates&) = default;
};

// The installation-cost line of one fixture combination.
struct FixtureRates {
    std::string name = "器具、機器取付費";  // cd
    std::string unit = "式";                // cc
    Money costLabourPrice;                  // ca
    Money submittedLabourPrice;             // cb
    friend bool operator==(const FixtureRates&, const FixtureRates&) = default;
};

// 複合単価: whether composite unit prices replace the unit prices, and whether their shares are
// expanded into lines of their own.
enum class CompositeMode { Unused = 0, Used = 1, Expanded = 2 };

// 並び順 (SORT_OPT1..3).
enum class SortOrder { NoSystems, ClassFirst, SystemFirst };

// 細目 added to the line name (DATA_OPT1..3).
enum class DetailPlacement { NotAdded, BeforeSize, AfterSize };

// 配管工費算出方法 (CALC_OPT5, 1, 3, 2): which pipe combinations share one set of lines.
enum class PipeGrouping { Separate, BySystem, ByClass, All };

// 継手・支持金物算出方法 (CALC_OPT6..9): stored and restored; the lines follow PipeGrouping.
enum class FittingsGrouping { Separate, BySystem, ByClass, All };

// 付属品・器具･機器類取付費 (FZ_OPT1..6). The last two are never stored in a file.
enum class FixtureGrouping { Separate, All, BySystem, ByGroup, BySystemInTwo, ByGroupInTwo };

// 配管材計 (kanzai_Opt1): the pipe-material subtotal line of the output.
enum class MaterialSubtotal { Unused = 0, HiddenAmounts = 1, ShownAmounts = 2 };

// How an intermediate value is cut: the offset added before truncation.
enum class CutMode { HalfUp, Up, Down };  // 四捨五入 0.5, 切り上げ 0.9, 切り捨て 0
Money CutOffset(CutMode mode);

// The decimals kept of a tally (集計途中 / 歩掛計算途中の有効桁): 0 to 3.
struct TallyRounding {
    int decimals = 0;
    CutMode cut = CutMode::HalfUp;
    friend bool operator==(const TallyRounding&, const TallyRounding&) = default;
};

// The caption of a generated line: its name and unit.
struct LineCaption {
    std::string name;
    std::string unit = "式";
    friend bool operator==(const LineCaption&, const LineCaption&) = default;
};

// The open section's calculation digits as the aggregation sees them (digit.temp).
struct SectionDigits {
    int quantityDecimals = 0;             // 10, 100 or 1000; 0 when the file named none
    CutMode amountCut = CutMode::HalfUp;  // CUTLEVEL1
    CutMode labourCut = CutMode::HalfUp;  // CUTLEVEL5
    friend bool operator==(const SectionDigits&, const SectionDigits&) = default;
};

// The six values digit.temp is written from (the section's calculation settings).
struct CalculationDigits {
    Money amountOffset;      // CUTLEVEL1
    Money expenseOffset;     // CUTLEVEL2
    Money quantityDecimals;  // CUTLEVEL3
    Money totalLevel;        // CUTLEVEL4
    Money labourOffset;      // CUTLEVEL5
    Money totalOffset;       // CUTLEVEL6
};

struct TakeoffSettings {
    // Index (class − 1) × 10 + (system − 1), that is combination − 1.
    std::array<PipeRates, kPipeClasses * kSystems> pipes{};
    // Index (group − 1) × 10 + (system − 1).
    std::array<FixtureRates, kFixtureGroups * kSystems> fixtures{};

    CompositeMode pipeComposite = CompositeMode::Unused;     // FUKUGO
    CompositeMode fixtureComposite = CompositeMode::Unused;  // KFUKUGO

    SortOrder sort = SortOrder::NoSystems;
    DetailPlacement detail = DetailPlacement::NotAdded;
    bool systemHeadings = false;          // CHECKBOX1: a heading line per system
    bool systemNameOnMaterial = false;    // CHECKBOX2
    bool systemNameOnPipeLabour = false;  // CHECKBOX3
    bool classNameOnPipeLabour = false;   // CHECKBOX4
    bool breakdownReference = false;      // CHECKBOX5: 備考に代価表参照ページ

    PipeGrouping pipeGrouping = PipeGrouping::Separate;
    FittingsGrouping fittingsGrouping = FittingsGrouping::Separate;
    bool noPipeLabour = false;         // CALC_OPT4
    bool noFittings = false;           // CALC_OPT10
    bool noJoining = false;            // CALC_OPT11
    bool noSupports = false;           // CALC_OPT12
    bool noChipping = false;           // CALC_OPT13
    bool noPipeOther = false;          // CALC_OPT14
    bool noExtraPrice1 = false;        // CALC_OPT20
    bool noExtraPrice2 = false;        // CALC_OPT21
    bool noInstallationShare = false;  // CALC_OPT22
    bool noFixtureOther = false;       // CALC_OPT23

    // Captions of the generated lines (HN / HC).
    LineCaption pipeLabour{"配管工事費"};      // 1
    LineCaption fittings{"同上継手類"};        // 2
    LineCaption supports{"同上支持金物"};      // 3
    LineCaption joining{"同上接合材"};         // 4
    LineCaption chipping{"同上はつり補修"};    // 5
    LineCaption pipeOther{"同上その他"};       // 6
    LineCaption extraPrice1{"同上付帯単価1"};  // 20
    LineCaption extraPrice2{"同上付帯単価2"};  // 21
    LineCaption installation{"器具取付費"};    // 22
    LineCaption fixtureOther{"その他"};        // 23

    FixtureGrouping fixtureGrouping = FixtureGrouping::Separate;
    bool noInstallation = false;            // FZ_OPT7: no fixture cost rows at all
    bool systemNameOnFixture = false;       // F_SUB_OPT2
    bool groupNameOnInstallation = false;   // F_SUB_OPT3
    bool systemNameOnInstallation = false;  // F_SUB_OPT4

    TallyRounding tally;                       // Many_Effective_A / Many_Process_A
    TallyRounding labourTally;                 // Many_Effective_B / Many_Process_B
    CutMode shareCut = CutMode::HalfUp;        // Fitem_Process_A
    int shareLevel = 0;                        // FITEM_Effective_1: 0 to 9
    int shareAmountLevel = 0;                  // FTANKA_Effective_1: 0 to 9
    CutMode shareAmountCut = CutMode::HalfUp;  // FTANKA_Process_A

    MaterialSubtotal materialSubtotal = MaterialSubtotal::Unused;
    LineCaption subtotal{"管材小計"};

    // Not stored in the settings file: the names come from their own files and tables, the digits
    // from digit.temp.
    std::array<std::string, kSystems> systemNames{};
    std::array<std::string, kPipeClasses> classNames{};
    std::array<std::string, kFixtureGroups> groupNames{};
    SectionDigits digits;

    PipeRates& pipe(int pipeClass, int system) { return pipes[(pipeClass - 1) * 10 + system - 1]; }
    const PipeRates& pipe(int pipeClass, int system) const {
        return pipes[(pipeClass - 1) * 10 + system - 1];
    }
    FixtureRates& fixture(int group, int system) { return fixtures[(group - 1) * 10 + system - 1]; }
    const FixtureRates& fixture(int group, int system) const {
        return fixtures[(group - 1) * 10 + system - 1];
    }

    friend bool operator==(const TakeoffSettings&, const TakeoffSettings&) = default;
};

// The lines of the settings file in their order (UTF-8 text, without line ends).
std::vector<std::string> SettingsFileLines(const TakeoffSettings& settings);
// Reads a settings file's lines into the settings as the window does: both composite choices and
// every check box are cleared first, then each known line sets its value; choices the file does
// not name keep their state.
void ApplySettingsFile(const ConfFile& file, TakeoffSettings& settings);
void ApplySettingsLines(const std::vector<std::string>& lines, TakeoffSettings& settings);

// Whether a settings line's key is one of the piping aggregation's (the current and the older
// spellings).
bool IsPipingSettingsKey(std::string_view key);

// A section's settings file is shared by the piping and the duct aggregation: each writes its
// own lines whole, then keeps the lines of the existing file whose key is not one of its own.
void WriteSharedSettingsFile(const std::filesystem::path& path, std::vector<std::string> lines,
                             bool (*isOwnKey)(std::string_view key));

// False (and nothing changed) when the file does not exist or names none of the piping settings.
// The writer keeps the lines of the existing file that are not piping settings (the duct
// aggregation's of the same section) after its own.
bool ReadSettingsFile(const std::filesystem::path& path, TakeoffSettings& settings);
void WriteSettingsFile(const std::filesystem::path& path, const TakeoffSettings& settings);

// The settings a section's aggregation runs with, loaded as the aggregation window loads a
// section: the digits from digit.temp, then the section's own settings file when the section has
// take-off rows and the file exists, otherwise the defaults file. What no file names stays as it
// was: the settings live on from one run to the next. Section 0 counts as 1.
void LoadSectionSettings(const WorkFiles& files, int section, bool hasTakeoff,
                         TakeoffSettings& settings);
// After each run the section's settings file is rewritten, so they travel with the estimate.
void SaveSectionSettings(const WorkFiles& files, int section, const TakeoffSettings& settings);

// Where the files live under the work folder.
std::filesystem::path SettingsDefaultsPath(const std::filesystem::path& workFolder);
std::filesystem::path DigitFilePath(const std::filesystem::path& workFolder);

// The pipe class names (TabSet1) from the text of the piping price database's "kanzai" settings
// row: "[GROUP_NAMEk]=" for k = 1 to 10, each value up to its first ';'. A missing key leaves
// the name as it was.
void ApplyPipeClassNames(std::string_view settingsText, TakeoffSettings& settings);

// digit.temp.
std::vector<std::string> DigitFileLines(const CalculationDigits& digits);
void WriteDigitFile(const std::filesystem::path& path, const CalculationDigits& digits);
// Only the whole lines the mirror knows change the digits; a missing file changes nothing.
bool ReadDigitFile(const std::filesystem::path& path, SectionDigits& digits);
void ApplyDigitLines(const ConfFile& file, SectionDigits& digits);

}  // namespace quorvel

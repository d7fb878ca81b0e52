#pragma once

// The settings of the duct aggregation of one section: per category the names and units of its
// consumables and installation lines, its surcharges and whether those lines are left out; how
// the category lines are gathered and how quantities and unit prices are rounded. They travel
// with the section in DATASORTn.WRK beside the piping aggregation's lines (each edition keeps the
// other's); dx_data/datasort_dx.conf under the settings base holds the defaults.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/conf_file.h"
#include "common/money.h"
#include "core/work_files.h"

namespace quorvel {

class UserInteraction;

constexpr int kDuctCategories = 14;

// One category's lines and surcharges. The percentages stay as typed, so that a file reads back
// as it was written.
struct DuctCategory {
    std::string consumablesName = "消耗品費";  // TN
    std::string consumablesUnit = "式";        // tc
    std::string installationName = "取付費";   // NN
    std::string installationUnit = "式";       // NI
    std::string quantitySurcharge = "0";       // adnum: stored, read by no step
    std::string priceSurcharge = "0";          // adtanka: 単価割増 (%)
    bool noConsumables = false;                // cutcb: 消耗品費 不要
    bool noInstallation = false;               // cuttn: 取付費 不要
    friend bool operator==(const DuctCategory&, const DuctCategory&) = default;
};

// 取付費・消耗品の集計方法 (dact_opt_01).
enum class DuctGathering { All = 0, ByCategory = 1 };

struct DuctSettings {
    std::array<DuctCategory, kDuctCategories> categories{};

    // The choice indexes as the window's boxes hold them; an index a box does not offer counts as
    // its first choice when the aggregation reads it.
    int gathering = 1;       // dact_opt_01: 0 すべてまとめる, 1 カテゴリーごと
    int tallyDecimals = 0;   // dact_calcopt_01: 集計途中の数量有効桁, 0 to 3 decimals
    int tallyCut = 0;        // dact_calcopt_02: 四捨五入, 切り上げ, 切り捨て
    int resultDecimals = 0;  // dact_calcopt_03: 集計後の数量有効桁
    int resultCut = 0;       // dact_calcopt_04
    int unitPriceLevel = 0;  // dact_calcopt_05: "1" … "10000", 有効2桁 … 有効4桁
    int unitPriceCut = 0;    // dact_calcopt_06: 金額処理

    DuctCategory& category(int i) { return categories[static_cast<std::size_t>(i - 1)]; }
    const DuctCategory& category(int i) const {
        return categories[static_cast<std::size_t>(i - 1)];
    }
    DuctGathering gatheringChoice() const {
        return gathering == 0 ? DuctGathering::All : DuctGathering::ByCategory;
    }

    friend bool operator==(const DuctSettings&, const DuctSettings&) = default;
};

// Whether a settings line's key ("[dact_tn_3]") is one of the duct aggregation's.
bool IsDuctSettingsKey(std::string_view key);

// The lines of the settings file in their order (UTF-8 text, without line ends).
std::vector<std::string> DuctSettingsLines(const DuctSettings& settings);

// Reads settings lines over `settings`: each known key sets its value, the others (the piping
// aggregation's among them) are left alone. A check-box value that is not −1, 0 or a text that
// converts to a Boolean refuses the whole text: nothing changes and FormatError names `fileName`,
// the line (from 1) and its key (without the brackets). Returns whether the text named any duct setting.
bool ApplyDuctSettingsLines(const std::vector<std::string>& lines, DuctSettings& settings,
                            const std::string& fileName = {});

// Reads a file over the settings as above; nullopt when it does not exist.
std::optional<bool> ReadDuctSettingsFile(const std::filesystem::path& path, DuctSettings& settings);

// Writes the settings into a file whole, keeping every line of the existing file whose key is not
// a duct setting (the piping aggregation's settings of the same section) after them.
void WriteDuctSettingsFile(const std::filesystem::path& path, const DuctSettings& settings);

// The folder the defaults live under: the network folder of Network_conf.conf when it exists,
// otherwise the work folder.
std::filesystem::path DuctSettingsBase(const std::filesystem::path& workFolder);
// base/dx_data/datasort_dx.conf.
std::filesystem::path DuctDefaultsPath(const std::filesystem::path& workFolder);

// The settings a section aggregates with: its DATASORTn.WRK when it names duct settings,
// otherwise the defaults file (its folder is created when missing); what no file names keeps its
// value. Throws FormatError when the file read holds a conversion error. Section 0 counts as 1.
void LoadDuctSectionSettings(const WorkFiles& files, int section, DuctSettings& settings);

// 初期設定読込: the defaults file over the settings; false (nothing changed) when it is missing.
// Throws FormatError for a conversion error.
bool LoadDuctDefaults(const std::filesystem::path& workFolder, DuctSettings& settings);
// 初期設定保存: the settings become the defaults; the user is told.
void SaveDuctDefaults(const std::filesystem::path& workFolder, const DuctSettings& settings,
                      UserInteraction& user, const std::string& windowTitle);
inline constexpr const char* kDuctDefaultsSaved = "初期設定として保存しました。";

}  // namespace quorvel

#pragma once

// The duct aggregation's option window 数量調書集計 (TFDx_DataSort) without its window. It shows
// the open section's duct settings (its DATASORTn.WRK, or the defaults), lets the user change the
// fourteen categories' lines and the rounding, reads and writes the defaults, and aggregates the
// section with what it holds when it closes, whichever way it closes.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "takeoff/duct_settings.h"

namespace quorvel {

class Session;

inline constexpr const char* kDuctOptionsCaption = "数量調書集計";

// The categories' captions, category 1 first.
extern const std::array<const char*, kDuctCategories> kDuctCategoryNames;
// The units the installation line offers (a unit may still be typed).
extern const std::array<const char*, 10> kDuctInstallationUnits;

// One option box: its control's name, its caption and its choices, index 0 first.
struct DuctOptionBox {
    const char* control;
    const char* caption;
    std::vector<const char*> choices;
    int DuctSettings::*value;
};
// dact_opt_01, then dact_calcopt_01 to dact_calcopt_06.
const std::array<DuctOptionBox, 7>& DuctOptionBoxes();

// Which name of a category a click renames.
enum class DuctLineName { Consumables, Installation };

class DuctOptionsLogic {
  public:
    // Form_Show: the section's settings or the defaults when the section has take-off rows,
    // otherwise the notice that there is nothing to aggregate. Throws FormatError for a settings
    // file that does not convert.
    explicit DuctOptionsLogic(Session& session);

    const std::string& caption() const { return caption_; }
    // "内訳番号=n", nothing, the work folder.
    const std::array<std::string, 3>& statusTexts() const { return status_; }
    bool hasTakeoff() const { return hasTakeoff_; }
    bool open() const { return open_; }
    DuctSettings& settings() { return settings_; }
    const DuctSettings& settings() const { return settings_; }

    // A click on a name: a prompt prefilled with it; a cancelled prompt keeps it.
    void Rename(int category, DuctLineName which);
    // 初期設定読込: nothing changes when there are no defaults.
    void LoadDefaults();
    // 初期設定保存
    void SaveDefaults();
    // 積算転記, キャンセル and any other close alike: the window closes and the open section is
    // aggregated with the settings as they are now. False when the sheet did not change.
    bool Close();

  private:
    Session& session_;
    std::string caption_ = kDuctOptionsCaption;
    std::array<std::string, 3> status_;
    DuctSettings settings_;
    bool hasTakeoff_ = false;
    bool open_ = true;
};

// ActionDactAnzOpt up to the showing of the window: nothing on the breakdown sheet, and a
// settings file that does not convert is refused with a notice; nullopt then.
std::optional<DuctOptionsLogic> OpenDuctOptions(Session& session);

}  // namespace quorvel

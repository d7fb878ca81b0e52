#pragma once

// The piping aggregation's option window 数量調書→積算編集 (TFDataSort) without its window. It
// loads the open section's aggregation settings (its settings work file when it has take-off
// rows, otherwise the defaults), lets the boxes, choices and captions change them, and when it
// closes, however it closes, writes them as the defaults and aggregates the section with them.
// The controls keep their names from the window, so the window and the scripts reach every
// value by the same name.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "takeoff/takeoff_settings.h"

namespace quorvel {

class Session;

// The eight values of a pipe combination's box, in the window's order: the first letter of the
// control the row (a 原価, b 提出), the second the column.
enum class PipeRate {
    CostSurcharge,         // aa 数量割増(%)
    CostFittings,          // ab 継手類(%)
    CostSupports,          // ac 支持金物(%)
    CostLabourPrice,       // ad 工事費(円)
    SubmittedSurcharge,    // ba
    SubmittedFittings,     // bb
    SubmittedSupports,     // bc
    SubmittedLabourPrice,  // bd
};
inline constexpr int kPipeRates = 8;
inline constexpr std::array<const char*, kPipeRates> kPipeRateControls{"aa", "ab", "ac", "ad",
                                                                       "ba", "bb", "bc", "bd"};
Money& RateOf(PipeRates& rates, PipeRate rate);
Money RateOf(const PipeRates& rates, PipeRate rate);

// The four values of a fixture combination's box.
enum class FixtureValue {
    Name,                  // cd 取付費名称
    Unit,                  // cc 単位
    CostLabourPrice,       // ca 労務単価(仕切)
    SubmittedLabourPrice,  // cb 労務単価(提出)
};
inline constexpr std::array<const char*, 4> kFixtureValueControls{"cd", "cc", "ca", "cb"};

// The generated lines whose name and unit are renamed by clicking their caption: hn/hc 1 to 6 and
// 20 to 23; 0 is the pipe-material subtotal (kanzai_opt2 / kanzai_opt3).
inline constexpr std::array<int, 11> kCaptionNumbers{1, 2, 3, 4, 5, 6, 20, 21, 22, 23, 0};
LineCaption& GeneratedCaption(TakeoffSettings& settings, int number);
const LineCaption& GeneratedCaption(const TakeoffSettings& settings, int number);
// The control of a caption: "hn1", "hc1", … "kanzai_opt2", "kanzai_opt3".
std::string CaptionControl(int number, bool unit);

// The radio buttons and check boxes of the window by their control names (sort_opt1,
// calc_opt_5, CheckBox1, Many_Process_4, fz_opt7, …). A radio button is on while its value is
// chosen; switching it on chooses it, switching it off changes nothing (its group always holds
// one choice). Both throw std::invalid_argument for a name that is no such control.
bool IsSwitch(std::string_view control);
bool IsRadio(std::string_view control);
bool SwitchOn(const TakeoffSettings& settings, std::string_view control);
void SetSwitch(TakeoffSettings& settings, std::string_view control, bool on);

// The drop-down lists and the 複合単価 and 配管材計 groups, chosen by index: fukugo_check,
// kfukugo_check, kanzai_opt1 (0 to 2), FITEM_Effective_1 and FTANKA_Effective_1 (0 to 9).
int ChoiceCount(std::string_view control);  // 0 for a name that is no such control
int ChoiceOf(const TakeoffSettings& settings, std::string_view control);
void SetChoice(TakeoffSettings& settings, std::string_view control, int index);

// The read-only mirror of the open section's digits: BorRadio1 to BorRadio9, each on or off.
std::array<bool, 9> DigitMirror(const SectionDigits& digits);

class PipingOptionsLogic {
  public:
    // Form_Show for the open section.
    explicit PipingOptionsLogic(Session& session);

    bool open() const { return open_; }
    int section() const { return section_; }
    // The status panels: "内訳番号=" n, and "拾出DATA=" with the row count when the section
    // has a take-off file (empty otherwise).
    std::array<std::string, 2> statusTexts() const;

    TakeoffSettings& settings() { return settings_; }
    const TakeoffSettings& settings() const { return settings_; }
    // The titles of the tabs: the pipe class names (TabSet1), the fixture group names (TabSet2)
    // and the systems' boxes; a name nobody gave shows its number.
    std::string classTitle(int pipeClass) const;
    std::string groupTitle(int group) const;
    std::string systemTitle(int system) const;

    // The popups of the boxes: "このグループのデータをすべてのグループ・系統に適用する" copies the
    // whole box of (class or group, system) to every combination, the other items one value.
    void CopyPipeBox(int pipeClass, int system);
    void CopyPipeRate(int pipeClass, int system, PipeRate rate);
    void CopyFixtureBox(int group, int system);
    void CopyFixtureValue(int group, int system, FixtureValue value);

    // A click on a caption: a prompt prefilled with the text; cancelling changes nothing.
    void RenameCaption(int number, bool unit);

    // 集計実行, Escape and the close button alike: the settings become the defaults
    // (DataSort_ex.conf), then the open section is aggregated with them as one edit. False when
    // the sheet did not change.
    bool Close();

  private:
    Session& session_;
    int section_;
    std::optional<int> rows_;  // none without a take-off file
    TakeoffSettings settings_;
    bool open_ = true;
};

// The command 集計ｵﾌﾟｼｮﾝ up to the showing of the window; nullopt (with the refusal told) when
// no detail sheet is open.
std::optional<PipingOptionsLogic> OpenPipingOptions(Session& session);

// One KEY=VALUE of a script, read whole before anything changes: a rate "aa.K.S" of pipe class K
// and system S, a fixture value "cd.G.S", a switch "CheckBox2=1" or "sort_opt3=1", a choice
// "fukugo_check=2", a caption "hn1=TEXT". Throws std::invalid_argument naming what is wrong.
using PipingOptionEdit = std::function<void(TakeoffSettings&)>;
PipingOptionEdit ParsePipingOption(std::string_view key, std::string_view value);

// A popup of a script: "h_keito.K.S" or "k_keito.G.S" copies the whole box, "aa.K.S" or
// "cd.G.S" one value. Throws std::invalid_argument naming what is wrong.
using PipingOptionCopy = std::function<void(PipingOptionsLogic&)>;
PipingOptionCopy ParsePipingCopy(std::string_view what);

}  // namespace quorvel

#pragma once

// The legal welfare dialog 法定福利費 (Tfhouteifukuri) without its window. It collects the labour
// ratio U, the five employer-share rates whose sum is Z and the covered rate R, keeps them in
// conf/houteifukuri.conf, and writes the legal welfare entries in one of three styles: as lines
// of the open section (line mode) or as rows of the breakdown sheet (section mode). The amounts
// are the calculation's, from the rates the entries hold (A = Y × U × Z × R).

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/money.h"

namespace quorvel {

class EstimateDocument;
class Session;

inline constexpr int kWelfareItems = 5;

// The write buttons, numbered as quorvel-cli's @welfaresend numbers them.
enum class WelfareStyle {
    Single = 1,    // 積算転記: one legal welfare entry
    Expanded = 2,  // 福利費を展開して転記: one entry per item and their total
    Formula = 3,   // 式形式で転記: the entry between texts that explain its formula
};

// What the dialog's boxes hold.
struct WelfareValues {
    std::string name = "【法定福利費相当額】";
    std::optional<Money> ratio;  // U in percent; none while its box is empty
    std::array<std::string, kWelfareItems> itemNames{"健康保険", "厚生年金保険 ", "介護保険",
                                                     "雇用保険", "厚生年金基金"};
    std::array<Money, kWelfareItems> itemRates{};  // percent; an empty box is 0
    std::string sumName = "法定福利費事業主負担";
    std::string coveredName = "適用労働者率";
    Money covered = Money::fromInteger(100);  // R in percent
    bool formulaInSpecification = false;      // 計算式を仕様に記載

    // Z: the sum of the five rates.
    Money employerShare() const;
    // R is written into the formula only when it is not 100 %.
    bool coveredPresent() const { return covered != Money::fromInteger(100); }
};

// What a re-entered legal welfare holds of its values, read from its lines before they go:
// they take the place of what the settings file holds.
struct StoredWelfare {
    std::optional<std::string> name;  // without "(A)"
    std::optional<Money> ratio, covered;
    std::optional<bool> formulaInSpecification;
    // The expanded style: each item's rate by its name (items not written had rate 0).
    std::optional<std::array<Money, kWelfareItems>> itemRates;
};

std::filesystem::path WelfareSettingsFile(const std::filesystem::path& workFolder);
// What the settings file holds over the defaults. A value that is no number keeps its default
// and, with tell, is reported naming the key and the file.
WelfareValues ReadWelfareSettings(Session& session, bool tell);

// The three status panels: "労務費:", "税抜計:" and "消費税:" with the totals of the open
// section (line mode) or of the estimate (section mode).
struct WelfareTotals {
    Money labour, total, tax;  // total with the tax in it
};

// 比率取得: Trunc(L ÷ (T − X) × 10000 + 0.5) ÷ 100; 0 when there is no labour or no total
// without tax.
Money LabourRatio(const WelfareTotals& totals);

class WelfareDialogLogic {
  public:
    // Shown on the sheet the session is on (line mode on a section's sheet): the settings file
    // is read, then the stored values of a re-entered legal welfare are put over it.
    WelfareDialogLogic(Session& session, const std::optional<StoredWelfare>& stored = {});

    bool lineMode() const { return lineMode_; }
    bool open() const { return open_; }
    const std::string& caption() const { return caption_; }
    WelfareValues& values() { return values_; }
    const WelfareValues& values() const { return values_; }
    const WelfareTotals& totals() const { return totals_; }
    std::array<std::string, 3> statusTexts() const;

    // 比率取得
    void TakeLabourRatio();
    // Double-click on a caption: item n (1 to 5), 6 the name of R, 7 the name of Z.
    void RenameCaption(int n);
    // A write button. False, with the dialog left open, when the values or the rows refuse it;
    // otherwise the dialog closes.
    bool Send(WelfareStyle style);
    // キャンセル (also Escape and the title bar's close button).
    void Cancel() { close(); }

  private:
    void close();
    bool sendLines(WelfareStyle style);
    bool sendRows(WelfareStyle style);

    Session& session_;
    bool lineMode_;
    std::string caption_;
    WelfareValues values_;
    WelfareTotals totals_;
    bool open_ = true;
};

// Actionhoutei up to the showing of the dialog: the refusals of the command, then the dialog;
// nullopt when refused.
std::optional<WelfareDialogLogic> OpenWelfareDialog(
    Session& session, const std::optional<StoredWelfare>& stored = {});

// What shows the dialog with a re-entry's stored values: the window's, or none (it opens and
// closes, as the action without a window does).
using WelfareDialogRunner = std::function<void(Session&, const StoredWelfare&)>;

// The row edit of a legal welfare line: its lines (from the first to the last kind-97/98 line,
// with the texts the formula style wrote around them) are selected and, on Yes, deleted; then the
// dialog runs with the values they held.
void ReenterLegalWelfare(Session& session, const WelfareDialogRunner& runDialog);

}  // namespace quorvel

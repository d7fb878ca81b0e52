#pragma once

// The expense dialog 経費入力 (TFKEIHI_Dlg) and its pattern editor 経費類パターン設定
// (Tkeihiplan) without their windows. In line mode the dialog writes expense lines through the
// session's line intake; in section mode it writes expense rows of the breakdown.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/money.h"

namespace quorvel {

class Session;

// The "計算対象" choices; index i makes the expense kind 81 + i.
inline constexpr std::array<const char*, 4> kExpenseTargetLabels{
    "経費対象内(端数処理無)", "経費対象外(端数処理無)", "経費全て含(端数処理有)",
    "経費外抜(端数処理有)"};
inline constexpr std::array<int, 20> kExpenseRateButtons{1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                         11, 12, 15, 20, 25, 30, 40, 50, 75, 100};

inline constexpr int kExpenseNameButtons = 16;
inline constexpr int kExpensePatterns = 7;
inline constexpr int kExpensePatternRows = 10;

enum class ExpenseUnit { Percent, Lump };  // "％", "式"

// The files of the dialog under the work folder.
std::filesystem::path ExpenseNamesFile(const std::filesystem::path& workFolder);
std::filesystem::path ExpensePatternFile(const std::filesystem::path& workFolder, int n);

struct ExpenseNameButton {
    std::string caption;
    int target = 2;  // the "計算対象" index the name is entered with
};

// One row of the pattern editor.
struct ExpensePatternRow {
    std::string name, shortName, unit;
    Money costRate, submittedRate;  // percent
    std::optional<int> target;      // none: the row keeps loadedKind
    int loadedKind = 0;
};

class ExpensePatternEditor {
  public:
    // Loads at most ten lines of the pattern file; rows the file lacks stay empty.
    explicit ExpensePatternEditor(std::filesystem::path file);

    // The status bar's first panel.
    std::string statusText() const;
    ExpensePatternRow& row(int n) { return rows_.at(n - 1); }  // n from 1
    const ExpensePatternRow& row(int n) const { return rows_.at(n - 1); }

    // 登　録: writes all ten rows and closes.
    void Register();
    // キャンセル
    void Cancel() { open_ = false; }
    bool open() const { return open_; }

  private:
    std::filesystem::path file_;
    std::array<ExpensePatternRow, kExpensePatternRows> rows_;
    bool open_ = true;
};

class ExpenseDialogLogic {
  public:
    // Shows the dialog for the sheet the session is on (line mode on a section's sheet).
    explicit ExpenseDialogLogic(Session& session);

    bool lineMode() const { return lineMode_; }
    const std::string& caption() const { return caption_; }
    // The page 経費類連続入力.
    bool patternPageVisible() const { return lineMode_; }
    bool open() const { return open_; }

    const ExpenseNameButton& nameButton(int n) const { return names_.at(n - 1); }  // n from 1
    const std::string& expenseName() const { return expenseName_; }
    int target() const { return target_; }
    void setTarget(int target);
    int cut() const { return cut_; }
    void setCut(int level);
    // The digit level applies only to the expenses without their own rounding.
    bool cutEnabled() const { return target_ <= 1; }
    ExpenseUnit unit() const { return unit_; }
    void setUnit(ExpenseUnit unit) { unit_ = unit; }
    static std::string unitText(ExpenseUnit unit);

    // The rate boxes (percent); zero shows as an empty box.
    Money costRate() const { return costRate_; }
    Money submittedRate() const { return submittedRate_; }
    void setCostRate(Money rate) { costRate_ = rate; }
    void setSubmittedRate(Money rate) { submittedRate_ = rate; }

    // Name button n: its caption becomes the expense name, its index the target.
    void ClickName(int n);
    // Right-click on name button n: renames it and stores all sixteen names.
    void RenameName(int n);
    void ClickRate(int percent);
    // 計　算: writes the expense at the selected row. The dialog stays open.
    void Calculate();
    // 閉じる
    void Close() { open_ = false; }

    const std::string& patternCaption(int n) const { return patternCaptions_.at(n - 1); }
    // Pattern button n: enters the pattern's expense lines and a sum line, then closes.
    void EnterPattern(int n);
    // Shift + pattern button n: the pattern editor, driven by the host, then fresh captions.
    void EditPattern(int n, const std::function<void(ExpensePatternEditor&)>& host);

  private:
    void fillPatternCaptions();
    void calculateLine();
    void calculateSection();

    Session& session_;
    bool lineMode_;
    std::string caption_;
    std::array<ExpenseNameButton, kExpenseNameButtons> names_;
    std::array<std::string, kExpensePatterns> patternCaptions_;
    std::string expenseName_;
    int target_ = 2;
    int cut_ = 0;
    ExpenseUnit unit_ = ExpenseUnit::Lump;
    Money costRate_, submittedRate_;
    bool open_ = true;
};

// ActionKeihi up to the showing of the dialog: the refusals of the command, then the dialog;
// nullopt when refused.
std::optional<ExpenseDialogLogic> OpenExpenseDialog(Session& session);

}  // namespace quorvel

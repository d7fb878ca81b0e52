#pragma once

// The expense dialog 経費入力 and its pattern editor 経費類パターン設定: windows over
// ExpenseDialogLogic and ExpensePatternEditor, which decide everything they show and write.

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "editing/expense_dialog.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class Session;
class UserInteraction;

// A box for a rate in percent: digits with at most four decimals, as exact as Money holds them.
// Zero shows as an empty box; text that is no number counts as zero.
void SetRateBox(QLineEdit& box, Money rate);
Money RateOfBox(const QLineEdit& box);

class ExpensePatternWindow : public QDialog {
    Q_OBJECT

  public:
    // Messages (a file that cannot be written) go to the user under the given window title.
    ExpensePatternWindow(ExpensePatternEditor& editor, UserInteraction& user,
                         std::string messageTitle, QWidget* parent = nullptr);

    void reject() override;

  private:
    struct RowWidgets {
        QLineEdit* name = nullptr;
        QLineEdit* shortName = nullptr;
        QComboBox* unit = nullptr;
        QComboBox* target = nullptr;
        QLineEdit* costRate = nullptr;
        QLineEdit* submittedRate = nullptr;
    };

    void registerRows();

    ExpensePatternEditor& editor_;
    UserInteraction& user_;
    std::string messageTitle_;
    std::array<RowWidgets, kExpensePatternRows> rows_;
};

class ExpenseWindow : public QDialog {
    Q_OBJECT

  public:
    ExpenseWindow(ExpenseDialogLogic& logic, Session& session, QWidget* parent = nullptr);

    // Escape and the title bar's close button close the dialog as 閉じる does.
    void reject() override;

  private:
    // Runs a gesture on the logic; an error is told to the user, never thrown into the event
    // loop. Afterwards the window shows the logic again and closes when the logic has.
    void act(const std::function<void()>& gesture);
    void showLogic();
    void clickPattern(int n);

    ExpenseDialogLogic& logic_;
    Session& session_;
    std::array<QPushButton*, kExpenseNameButtons> nameButtons_{};
    std::array<QPushButton*, kExpensePatterns> patternButtons_{};
    QButtonGroup* targets_ = nullptr;
    QButtonGroup* units_ = nullptr;
    QComboBox* cut_ = nullptr;
    QLineEdit* costRate_ = nullptr;
    QLineEdit* submittedRate_ = nullptr;
    QLabel* expenseName_ = nullptr;
};

// ActionKeihi with its window: the refusals, then the dialog modally until it closes.
void RunExpenseWindow(Session& session, QWidget* parent);

}  // namespace quorvel

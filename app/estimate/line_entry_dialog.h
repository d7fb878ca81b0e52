#pragma once

// The window of the line entry: one estimate line typed into a form, written back as the row
// of the open section, then (連続入力) the next row opens in the same window. What Enter does,
// what a write checks and which rows load all belong to LineEntryLogic; this window only mirrors
// its fields and state and forwards the user's keys and clicks.

#include <QDialog>
#include <array>
#include <string>

#include "editing/line_entry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class LineEntryDialog : public QDialog {
    Q_OBJECT

  public:
    // Created once with the main window and reused, so stop boxes, 連続入力 and the lists keep
    // their state between openings.
    LineEntryDialog(Session& session, QWidget* parent = nullptr);

    // Opens modally on a row of the open section; a picked unit price fills the fields
    // instead of the row.
    void openAt(int row, const std::optional<LinePreset>& preset = std::nullopt);

    LineEntryLogic& logic() { return logic_; }

    // The unit and amount-text lists to their files and the window's place for the next start.
    // Called by the owner while the session lives: the window usually outlives the session, so
    // its destructor leaves the files alone.
    void saveLists();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  public slots:
    void done(int result) override;
    void reject() override;

  private:
    void buildForm();
    void restorePlacement();
    // Fields → logic before anything the logic does; logic → fields after every load.
    void pushFields();
    void pullFields();
    void focusField(int tag);
    // Runs a logic step that may write the line, then shows the outcome: the next row (continuous
    // entry), the closed window, or the same entry after a refusal.
    template <typename Step>
    void afterWrite(Step step);
    void enter(int tag);
    void write(int dataGroup);
    void navigate(void (LineEntryLogic::*step)());
    void updatePreviews();
    void readCaptions();

    Session& session_;
    LineEntryLogic logic_;
    bool placed_ = false;  // only a window that was shown (or restored) has a place to keep

    // Tagged fields in Enter order; index 0 is unused ("start").
    std::array<QWidget*, LineEntryLogic::kFieldCount + 1> fieldWidgets_{};
    std::array<QCheckBox*, LineEntryLogic::kFieldCount + 1> stopBoxes_{};
    QLineEdit* name_ = nullptr;
    QLineEdit* specification_ = nullptr;
    QComboBox* unit_ = nullptr;
    std::array<QLineEdit*, 7> numbers_{};  // tags 4 to 10
    QLineEdit* remark_ = nullptr;
    QComboBox* amountText_ = nullptr;
    QComboBox* category_ = nullptr;
    QComboBox* choice_ = nullptr;
    QLineEdit* costPreview_ = nullptr;
    QLineEdit* submittedPreview_ = nullptr;
    QLabel* quantityHeading_ = nullptr;
    QLabel* priceHeading_ = nullptr;
    QLabel* label_ = nullptr;
    QCheckBox* continuous_ = nullptr;
    std::array<QPushButton*, 9> unitButtons_{};
    QGroupBox* groupBox_ = nullptr;
    std::array<QPushButton*, 6> groupButtons_{};
    std::array<QLabel*, 3> panels_{};
};

}  // namespace quorvel

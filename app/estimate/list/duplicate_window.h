#pragma once

// The duplicate window (見積複製, Tfestcopy): how the copies of the marked estimates are
// numbered, which cover fields they get new, and the four input histories.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "forms/duplicate_dialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace quorvel {

class Databases;
class Session;

class DuplicateWindow : public QDialog {
    Q_OBJECT

  public:
    DuplicateWindow(Session& session, QWidget* parent = nullptr);

    // Shows the window for the numbers; on 実行 copies them. Returns the new numbers, empty
    // when nothing was copied.
    std::vector<std::string> run(const Databases& databases,
                                 const std::vector<std::string>& numbers);

  protected:
    // Every way of closing keeps the typed texts in their histories.
    void done(int result) override;

  private:
    void load();
    void take();

    Session& session_;
    DuplicateDialogLogic logic_;
    std::array<QRadioButton*, 4> numbering_{};
    std::array<QComboBox*, DuplicateDialogLogic::kLists> lists_{};
    std::array<QCheckBox*, 4> rewrites_{};
    QDateEdit* date_ = nullptr;
    QLineEdit* header_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* start_ = nullptr;
};

}  // namespace quorvel

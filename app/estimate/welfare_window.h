#pragma once

// The legal welfare dialog 法定福利費: a window over WelfareDialogLogic, which decides everything
// it shows and writes.

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "editing/welfare_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace quorvel {

class Session;

class WelfareWindow : public QDialog {
    Q_OBJECT

  public:
    WelfareWindow(WelfareDialogLogic& logic, Session& session, QWidget* parent = nullptr);

    // Escape and the title bar's close button close the dialog as キャンセル does.
    void reject() override;

  protected:
    // Enter moves to the next box; a double-click on a caption renames it.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs a gesture on the logic; an error is told to the user, never thrown into the event
    // loop. Afterwards the window shows the logic again and closes when the logic has.
    void act(const std::function<void()>& gesture);
    void showLogic();
    void takeBoxes();
    void send(WelfareStyle style);

    WelfareDialogLogic& logic_;
    Session& session_;
    QComboBox* name_ = nullptr;
    QLineEdit* ratio_ = nullptr;
    // The five items, then R.
    std::array<QLabel*, kWelfareItems + 1> captions_{};
    std::array<QLineEdit*, kWelfareItems + 1> rates_{};
    QLabel* sumName_ = nullptr;
    QLineEdit* sum_ = nullptr;
    QCheckBox* inSpecification_ = nullptr;
    std::array<QLabel*, 3> status_{};
};

// Actionhoutei with its window: the refusals, then the dialog modally until it closes; the
// stored values of a re-entry go over what the settings file holds.
void RunWelfareWindow(Session& session, QWidget* parent,
                      const std::optional<StoredWelfare>& stored = std::nullopt);

}  // namespace quorvel

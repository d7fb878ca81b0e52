#pragma once

// The calculation settings dialog 計算処理設定: each group of CalcSettingsDialog as a group of
// radio buttons.

#include <QDialog>

#include "editing/settings_dialog.h"

namespace quorvel {

class Session;

class CalcSettingsWindow : public QDialog {
    Q_OBJECT

  public:
    explicit CalcSettingsWindow(CalcSettingsDialog& dialog, QWidget* parent = nullptr);

    // Escape and the title bar's close button close the dialog as 閉じる does.
    void reject() override;

  private:
    CalcSettingsDialog& dialog_;
};

// ActionKetain with its window.
void RunCalcSettingsWindow(Session& session, QWidget* parent);

}  // namespace quorvel

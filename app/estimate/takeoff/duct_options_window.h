#pragma once

// The duct aggregation's option window 数量調書集計: a window over DuctOptionsLogic, which
// decides what it shows and does. However it closes, the open section aggregates with what its
// boxes hold.

#include <QDialog>
#include <array>
#include <functional>

#include "editing/duct_options_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel {

class Session;

class DuctOptionsWindow : public QDialog {
    Q_OBJECT

  public:
    DuctOptionsWindow(DuctOptionsLogic& logic, Session& session, QWidget* parent = nullptr);

    // 積算転記, キャンセル, Escape and the title bar's close button all close by the logic.
    void accept() override;
    void reject() override;

  protected:
    // Enter moves to the next box.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct CategoryRow {
        QPushButton* consumablesName = nullptr;
        QLineEdit* consumablesUnit = nullptr;
        QPushButton* installationName = nullptr;
        QComboBox* installationUnit = nullptr;
        QLineEdit* quantitySurcharge = nullptr;
        QLineEdit* priceSurcharge = nullptr;
        QCheckBox* noConsumables = nullptr;
        QCheckBox* noInstallation = nullptr;
    };

    void act(const std::function<void()>& gesture);
    void takeBoxes();
    void showLogic();
    void close(bool sent);

    DuctOptionsLogic& logic_;
    Session& session_;
    std::array<CategoryRow, kDuctCategories> rows_{};
    std::array<QComboBox*, 7> options_{};
    std::array<QLabel*, 3> status_{};
};

// ActionDactAnzOpt with its window: modally until it closes, then the aggregation.
void RunDuctOptionsWindow(Session& session, QWidget* parent);

}  // namespace quorvel

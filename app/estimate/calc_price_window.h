#pragma once

// The window of the calculated-unit-price dialog: the catalogue at the left and centre, the
// fields of the line at the right, the transfer buttons below. What opens, lists, refuses and
// writes belongs to CalcPriceDialogLogic; the window mirrors its fields and forwards keys and
// clicks. Enter moves through the fields (Enter in the search box searches, in the unit box
// puts the unit on top of its list), F5 transfers, Esc closes.

#include <QDialog>
#include <array>
#include <memory>

#include "editing/calc_price_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace quorvel {

class CalcPriceWindow : public QDialog {
    Q_OBJECT

  public:
    // Created once with the main window and reused.
    CalcPriceWindow(Session& session, Databases& databases, QWidget* parent = nullptr);
    ~CalcPriceWindow() override;

    // The commands' opener (mode 1 to 4) and the row edit of a calculated line; modal.
    void openNew(int mode);
    void openLine(int row);
    // Shows the logic's state without running the dialog (pictures, tests).
    void showState();

    CalcPriceDialogLogic& logic() { return *logic_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  public slots:
    void reject() override;

  private:
    void buildForm();
    void pushFields();
    void pullFields();
    void pullLists();
    template <typename Step>
    void run(Step step);
    void transfer(std::optional<int> button);

    std::unique_ptr<CalcPriceDialogLogic> logic_;
    QListWidget* categories_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* specification_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLabel* costCaption_ = nullptr;
    QLabel* submittedCaption_ = nullptr;
    QLineEdit* cost_ = nullptr;
    QLineEdit* submitted_ = nullptr;
    QComboBox* priceKind_ = nullptr;
    QLineEdit* remark_ = nullptr;
    QWidget* rangeBox_ = nullptr;
    QSpinBox* from_ = nullptr;
    QSpinBox* to_ = nullptr;
    QCheckBox* allGroups_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* rounding_ = nullptr;
    QWidget* quantityBox_ = nullptr;
    QLineEdit* costQuantity_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QComboBox* kind_ = nullptr;
    QPushButton* update_ = nullptr;
    std::array<QPushButton*, 6> groupButtons_{};
    QLabel* modePanel_ = nullptr;
};

}  // namespace quorvel

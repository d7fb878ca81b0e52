#pragma once

// The unit-price pickers: Tfcodetanka_Dlg (registered prices, group 1) and Tftreetanka_dlg
// (仕様単価, group 10). Categories (and names) at the left, the rows in the middle,
// the picked row's fields at the right, the quantity keys below. What they list and do is
// UnitPricePickerLogic's; the window shows it and forwards the gestures.

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/command.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace quorvel {

class Databases;
class Session;
class UnitPricePickerLogic;

class UnitPricePickerWindow : public QDialog {
    Q_OBJECT

  public:
    UnitPricePickerWindow(Session& session, Databases& databases, int group,
                          QWidget* parent = nullptr);
    ~UnitPricePickerWindow() override;

    // Shows the picker modally with the search texts preset; after 選　択 the picked row's
    // fields for the line entry dialog are preset().
    int open(const QString& text, const QString& specText = {});
    const std::optional<LinePreset>& preset() const { return preset_; }

    UnitPricePickerLogic& logic() { return *logic_; }
    QTableWidget* grid() const { return grid_; }

    // The gestures, as the buttons run them.
    void search();
    void addNew();
    void change();
    void remove();
    void transfer(int quantity);
    void choose();

  protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showLogic();
    void showFields();
    // The edit fields into the logic; false (the user told) when a number is not one.
    bool takeFields();
    void pickRow(int row);
    void act(const std::function<void()>& gesture);

    Session& session_;
    int group_;
    std::unique_ptr<UnitPricePickerLogic> logic_;
    std::optional<LinePreset> preset_;
    bool showing_ = false;

    QListWidget* categories_ = nullptr;
    QListWidget* names_ = nullptr;  // 仕様単価 picker only
    QTableWidget* grid_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLineEdit* searchSpec_ = nullptr;  // 仕様単価 picker only
    QComboBox* category_ = nullptr;
    QComboBox* name_ = nullptr;
    QComboBox* spec_ = nullptr;
    QComboBox* unit_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLineEdit* labour_ = nullptr;
    QLineEdit* cost_ = nullptr;
    QLineEdit* submitted_ = nullptr;
    QLineEdit* list_ = nullptr;
    QLineEdit* costExtra_ = nullptr;
    QLineEdit* submittedExtra_ = nullptr;
    QComboBox* note_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace quorvel

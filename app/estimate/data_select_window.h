#pragma once

// The window of the selection list (内訳名選択, 特記事項選択): the texts of the list, the section
// number or the note's unit, quantity and amount text, and the buttons that choose, type and
// keep the texts. DataSelectLogic decides everything; the window stays open after a choice, so
// several rows can be named in turn. Enter or a double-click chooses the row, Esc closes.

#include <QDialog>
#include <filesystem>
#include <memory>

#include "editing/data_select_dialog.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QWidget;

namespace quorvel {

class DataSelectWindow : public QDialog {
    Q_OBJECT

  public:
    // Created once with the main window and reused.
    DataSelectWindow(Session& session, Databases& databases, QWidget* parent = nullptr);
    ~DataSelectWindow() override;

    // Shows the list of the group modally, hand entry starting from `current`.
    void run(int group, const std::string& current);
    // Shows the logic's state without running the dialog (pictures, tests).
    void showState();
    // The note list to its file and the window's place, kept as "Data_Select" (the program's
    // end).
    void saveNotes();

    DataSelectLogic& logic() { return *logic_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildForm();
    void pushFields();
    void pullRows();
    std::optional<std::size_t> selectedRow() const;
    template <typename Step>
    void step(Step s);

    std::filesystem::path workFolder_;
    bool shown_ = false;  // a place is kept only once the window has one
    std::unique_ptr<DataSelectLogic> logic_;
    QLabel* title_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QWidget* numberRow_ = nullptr;
    QComboBox* number_ = nullptr;
    QWidget* noteRow_ = nullptr;
    QComboBox* unit_ = nullptr;
    QComboBox* quantity_ = nullptr;
    QComboBox* amountText_ = nullptr;
};

}  // namespace quorvel

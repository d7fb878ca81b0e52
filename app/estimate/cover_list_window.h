#pragma once

// The cover data list dialog (TFTITLEDATA): the address book or a master list, its tabs at the
// left and its entries in a grid; a choice closes it with the entry, and entries are added and
// changed through the entry dialog. What it lists and gives back is CoverListDialogLogic's.

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QMenu;
class QTableWidget;

namespace quorvel {

class CoverListDialogLogic;

class CoverListWindow : public QDialog {
    Q_OBJECT

  public:
    // The logic must have been opened on its list.
    CoverListWindow(CoverListDialogLogic& logic, const QString& heading, const QString& title,
                    QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    QListWidget* tabList() const { return tabs_; }

    // "選択入力": the selected row; the dialog closes when it holds an entry.
    void choose();
    // "新規作成" (no row) and "編　集" / "登　録" (the selected row).
    void editEntry(std::optional<int> row);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs a gesture on the logic; a database that cannot be read is told to the user, never
    // thrown into the event loop.
    void act(const std::function<void()>& gesture);
    void showLogic();
    int selectedRow() const;

    CoverListDialogLogic& logic_;
    QString heading_;
    QString title_;
    QListWidget* tabs_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QMenu* menu_ = nullptr;
    bool showing_ = false;
};

}  // namespace quorvel

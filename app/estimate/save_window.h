#pragma once

// The save dialog: the cover of the open estimate, its number and the save into the database,
// as SaveDialogLogic decides them.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings_stores/folder_history.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quorvel {

class Databases;
class SaveDialogLogic;
class Session;

class SaveWindow : public QDialog {
    Q_OBJECT

  public:
    // The logic must have been opened.
    SaveWindow(SaveDialogLogic& logic, Session& session, QWidget* parent = nullptr);

  protected:
    // Every way of closing keeps the dialog's place and its folder for the next time.
    void done(int result) override;

  private:
    // Runs a gesture on the logic; an error (a database that cannot be read) is told to the
    // user, never thrown into the event loop.
    void act(const std::function<void()>& gesture);
    void showLogic();

    SaveDialogLogic& logic_;
    Session& session_;
    std::string title1Caption_, title2Caption_;
    std::vector<QLineEdit*> fields_;
    QPushButton* newNumber_ = nullptr;
    // The folder the dialog carries, with the folders it was set to before.
    QComboBox* folder_ = nullptr;
    FolderHistory folders_;
};

// The save dialog for the open estimate, modally: true after a save, false after a cancel or a
// failed write.
bool RunSaveWindow(Databases& databases, Session& session, QWidget* parent);

}  // namespace quorvel

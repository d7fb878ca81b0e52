#pragma once

// The settings window 環境設定 (Tfconfig_Dlg): every setting of CurrentSettings on its tab. Texts
// are shown as labels and changed through a prompt; 登　録 writes the four stores.

#include <QDialog>
#include <QLabel>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "common/user_interaction.h"
#include "settings/current_settings.h"
#include "settings/settings_edit.h"

class QCheckBox;
class QLineEdit;
class QMainWindow;
class QTabWidget;

namespace quorvel {

class Databases;
class Session;

// A text shown as a label; a click, or Enter or Space once Tab has reached it, asks for a new
// text.
class SettingLabel : public QLabel {
    Q_OBJECT

  public:
    explicit SettingLabel(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

struct SettingsWindowPlaces {
    std::filesystem::path factoryFolder;   // style files are chosen from its style folder
    std::filesystem::path databaseFolder;  // shown while no network folder is set
    bool piping = false;                   // the piping edition's tab
};

class SettingsWindow : public QDialog {
    Q_OBJECT

  public:
    // `save` writes the settings (登　録) and answers false when they were not written.
    SettingsWindow(CurrentSettings& settings, UserInteraction& user, SettingsWindowPlaces places,
                   std::function<bool()> save, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }

    // キャンセル, Esc and the close box: asks before throwing away what was changed.
    void reject() override;

  private:
    QWidget* textLabel(const char* key, QWidget* parent);
    QWidget* checkBox(const char* key, QWidget* parent);
    QWidget* choices(const char* key, QWidget* parent);
    QWidget* lineEdit(const char* key, QWidget* parent);
    void numberingChanged();
    void registerSettings();

    CurrentSettings& settings_;
    UserInteraction& user_;
    SettingsEdit edit_;
    SettingsWindowPlaces places_;
    std::function<bool()> save_;
    QTabWidget* tabs_ = nullptr;
    std::map<std::string, QCheckBox*> checks_;
};

// The menu's 環境設定: the settings as stored now, in the window; 登　録 writes them. True
// when they were registered; the session has then read them again.
bool RunSettingsWindow(Session& session, Databases& databases, QWidget* parent);

// The status bar at the window's first show: hidden when the settings say so or the screen is
// narrower than 800 pixels.
void ApplyStatusBarRule(QMainWindow& window, const CurrentSettings& settings);

}  // namespace quorvel

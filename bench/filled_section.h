#pragma once

// A session of the estimating program on its first section, filled with sample lines as if they
// had been written one by one (one calculation, one checkpoint), with or without the window
// showing it; its work and database folders in a fresh temporary folder. The program folder is
// the build's (QUORVEL_PROGRAM_FOLDER), where the factory content is.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QSize>
#include <QTemporaryDir>
#include <memory>

#include "common/files.h"
#include "common/user_interaction.h"
#include "core/calculation.h"
#include "core/session.h"
#include "editing/actions.h"
#include "estimate/estimate_window.h"
#include "qt/japanese_fonts.h"
#include "sample_line.h"
#include "settings_stores/settings_files.h"

namespace quorvel::bench {

inline std::filesystem::path ProgramFolder() {
    return PathFromText(QUORVEL_PROGRAM_FOLDER);
}

class FilledSection {
  public:
    FilledSection(int lines, bool withWindow, QSize windowSize = {1366, 768}) {
        SessionHooks hooks;
        if (withWindow) {
            window_ = std::make_unique<EstimateWindow>();
            hooks.changed = [this] { window_->sessionChanged(); };
        }
        user_.setDefaultAnswer(Answer::No);
        const Folders folders{root() / "work", root() / "db", ProgramFolder()};
        hooks.loadSettings = StoredSettingsReader(folders, user_);
        session_ = std::make_unique<Session>(folders, user_, hooks);
        session_->PrepareMainWindow("");
        if (window_) window_->attachSession(*session_);
        session_->FirstShow();
        if (!session_->lineMode()) session_->ShowSheet(1);

        auto& sheet = session_->document().lines;
        for (int i = 1; i <= lines; ++i)
            sheet.push_back(SampleLine(1, i));
        Recalculate(session_->document(), 0);
        session_->workspace().SaveRecord(Checkpoint::Work);
        session_->NotifyChanged();

        if (window_) {
            window_->resize(windowSize);
            window_->show();
            // The program starts on the cover page; the lines are on the sheet page.
            window_->runAction(QString::fromLatin1(CommandId::ShowSheetPage));
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    Session& session() { return *session_; }
    EstimateWindow* window() { return window_.get(); }
    std::filesystem::path root() const { return PathFromText(root_.path().toStdString()); }

  private:
    QTemporaryDir root_;
    ScriptedUser user_;
    // The window outlives the session, as in the program.
    std::unique_ptr<EstimateWindow> window_;
    std::unique_ptr<Session> session_;
};

// The main of a benchmark that shows windows: a widget application (offscreen unless a platform
// is set) with the program's own fonts, so rows and columns measure as they do there.
inline int RunWithWidgets(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QApplication::setFont(DefaultUiFont());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace quorvel::bench

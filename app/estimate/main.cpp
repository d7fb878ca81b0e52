#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <iostream>

#include "common/conf_file.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/platform.h"
#include "common/program_place.h"
#include "core/session.h"
#include "database/databases.h"
#include "database/estimate_store.h"
#include "editing/storage_notices.h"
#include "estimate/command_intake.h"
#include "estimate/estimate_window.h"
#include "estimate/save_window.h"
#include "estimate/screenshots.h"
#include "estimate/settings_window.h"
#include "forms/save_dialog.h"
#include "qt/guarded_application.h"
#include "qt/japanese_fonts.h"
#include "qt/message_channel.h"
#include "qt/program_options.h"
#include "qt/qt_user_interaction.h"
#include "qt/single_instance.h"
#include "qt/translations.h"
#include "quorvel_version.h"
#include "settings_stores/settings_files.h"
#include "takeoff/takeoff_sheet.h"

namespace {

constexpr const char* kUsage =
    "使い方: quorvel_ex_r7 [オプション] [ファイル]\n"
    "  --version          バージョンを表示して終了します\n"
    "  --help             この説明を表示して終了します\n"
    "  --quit-after-show  ウィンドウを表示したらすぐ終了します (動作確認用)\n"
    "  --screenshots DIR  表紙・内訳・明細・入力画面の画像を DIR に保存して終了します\n"
    "すでに起動しているときは、ファイルをそちらに渡して終了します。\n";

const QString kAppTitle = QStringLiteral("積算・見積ソフト「Quorvel」");

// Nobody could click a dialog away on these platforms, nor in automated runs.
bool DialogsWanted() {
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal") &&
           qEnvironmentVariable("QUORVEL_NO_DIALOGS") != QStringLiteral("1");
}

// `failure`, when given, says why the file of this start did not reach the running program.
void TellAlreadyRunning(const QString& failure) {
    QString text = QStringLiteral("すでに起動しています。");
    if (!failure.isEmpty()) text += QStringLiteral("\nファイルを渡せませんでした: ") + failure;
    if (DialogsWanted()) {
        if (failure.isEmpty()) {
            QMessageBox::information(nullptr, kAppTitle, text);
        } else {
            QMessageBox::warning(nullptr, kAppTitle, text);
        }
    } else {
        std::cerr << text.toStdString() << '\n';
    }
}

// The program cannot make sure it runs once: it does not start.
void TellCannotStart(const QString& reason) {
    const QString text = QStringLiteral("起動できません: ") + reason;
    if (DialogsWanted()) {
        QMessageBox::critical(nullptr, kAppTitle, text);
    } else {
        std::cerr << text.toStdString() << '\n';
    }
}

// Without anyone to answer, messages go to standard error and questions are answered No.
class ConsoleUser : public quorvel::ScriptedUser {
  public:
    ConsoleUser() { setDefaultAnswer(quorvel::Answer::No); }
    int ask(const quorvel::MessageRequest& request) override {
        std::cerr << request.message << '\n';
        return ScriptedUser::ask(request);
    }
};

// The first command-line argument that is not an option, as an absolute path: the running
// program has a working folder of its own.
QString CommandLineFile() {
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--screenshots")) {
            ++i;  // its folder
        } else if (!arguments[i].startsWith(u'-')) {
            return QFileInfo(arguments[i]).absoluteFilePath();
        }
    }
    return {};
}

// Asks the session before the window closes and keeps the window's place for the next start.
class CloseGuard : public QObject {
  public:
    CloseGuard(quorvel::Session& session, QWidget& window)
        : QObject(&window), session_(session), window_(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Close) {
            if (!session_.closeRequested() && !session_.CloseQuery()) {
                event->ignore();
                return true;
            }
            const QRect g = window_.geometry();
            try {
                quorvel::SaveWindowPlacement(session_.folders().work, "FQuorvel", g.top(), g.left(),
                                             g.width(), g.height());
            } catch (const std::exception&) {
                // The next start opens the window where the system puts it.
            }
        }
        return false;
    }

  private:
    quorvel::Session& session_;
    QWidget& window_;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (const auto exitCode =
            quorvel::AnswerInformationOption(argc, argv, "quorvel_ex_r7", kUsage)) {
        return *exitCode;
    }
    const bool quitAfterShow = quorvel::HasOption(argc, argv, "--quit-after-show");
    QString screenshotFolder;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--screenshots")
            screenshotFolder = QString::fromLocal8Bit(argv[i + 1]);
    }

    quorvel::GuardedApplication app(argc, argv);
    quorvel::InstallJapanese(app);
    QApplication::setApplicationName(QStringLiteral("quorvel_ex_r7"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    quorvel::InstallFontSubstitutions();
    QApplication::setFont(quorvel::DefaultUiFont());

    // Taken before anything opens the work files, which the running program owns.
    quorvel::SingleInstance instance;
    if (!instance.acquire()) {
        if (!instance.error().isEmpty()) {
            TellCannotStart(instance.error());
            return 1;
        }
        QString failure;
        if (const QString file = CommandLineFile(); !file.isEmpty()) {
            const quorvel::SendResult handedOver = quorvel::HandOverToRunningInstance(file);
            if (handedOver.status != quorvel::SendResult::Delivered) failure = handedOver.error;
        }
        TellAlreadyRunning(failure);
        return failure.isEmpty() ? 0 : 1;
    }

    quorvel::EstimateWindow window;
    std::unique_ptr<quorvel::UserInteraction> user;
    if (DialogsWanted()) {
        user = std::make_unique<quorvel::QtUserInteraction>(&window);
    } else {
        user = std::make_unique<ConsoleUser>();
    }

    const quorvel::Folders folders = quorvel::ProgramFolders(quorvel::ResolveWorkFolder());
    std::unique_ptr<quorvel::Databases> databases;
    std::unique_ptr<quorvel::Session> sessionHolder;
    quorvel::SessionHooks hooks;
    hooks.databases = [&] { return databases.get(); };
    hooks.prepareDatabases = [&] {
        quorvel::Session& s = *sessionHolder;
        const quorvel::Written ready =
            databases->Prepare(s.folders().factoryFolder(), s.editions());
        if (!ready) quorvel::ShowStatementFailure(*user, s.title(), ready.notice());
    };
    hooks.loadSettings = [&] {
        quorvel::Session& s = *sessionHolder;
        return quorvel::LoadRunSettings(s.folders().work, databases.get(), *user, s.title(),
                                        [&](const std::string& notice) {
                                            quorvel::ShowStatementFailure(*user, s.title(), notice);
                                        });
    };
    hooks.saveThroughDialog = [&]() -> bool {
        quorvel::Session& s = *sessionHolder;
        if (DialogsWanted()) return quorvel::RunSaveWindow(*databases, s, &window);
        // Without dialogs the logic runs alone; the console user answers its questions.
        quorvel::EstimateStore store(*databases);
        quorvel::SaveDialogLogic dialog(*databases, store, s.workspace(), s.document(),
                                        quorvel::NumberingSettings::Of(s.settings()), s.title());
        dialog.Open();
        bool closed = dialog.Save();
        if (!closed && !dialog.number().empty()) dialog.Save();  // a number was just issued
        return dialog.saved();
    };
    hooks.changed = [&] { window.sessionChanged(); };
    hooks.commitPendingInput = [&] { window.commitPendingInput(); };
    // Outside programs run on their own: the program and its arguments, never a shell line.
    hooks.startProgram = [](const std::filesystem::path& program,
                            const std::vector<std::string>& arguments) {
        QStringList list;
        for (const std::string& a : arguments)
            list << QString::fromStdString(a);
        return QProcess::startDetached(QString::fromStdString(quorvel::PathText(program)), list);
    };
    // The take-off page of the open section: the rows the take-off tools send while it is shown.
    std::unique_ptr<quorvel::TakeoffSheet> takeoff;
    hooks.takeoffRow = [&](const quorvel::TakeoffRowInput& row) { takeoff->Receive(row); };
    hooks.takeoffSheet = [&] { return takeoff.get(); };
    // A program the session waits for (the take-off collation): the window keeps working and
    // the session hears of its end from the event loop.
    hooks.runProgram = [&window](const std::filesystem::path& program,
                                 const std::vector<std::string>& arguments,
                                 std::function<void()> ended) {
        QStringList list;
        for (const std::string& a : arguments)
            list << QString::fromStdString(a);
        auto* process = new QProcess(&window);
        QObject::connect(process, &QProcess::finished, &window, [process, ended] {
            process->deleteLater();
            ended();
        });
        process->start(QString::fromStdString(quorvel::PathText(program)), list);
        if (process->waitForStarted()) return true;
        delete process;
        return false;
    };
    sessionHolder = std::make_unique<quorvel::Session>(folders, *user, hooks);
    quorvel::Session& session = *sessionHolder;
    takeoff = std::make_unique<quorvel::TakeoffSheet>(session);
    session.PrepareMainWindow(CommandLineFile().toStdString());
    takeoff->SetTrade(quorvel::StartingTrade(session.editions()));
    // A wrong answer ends the program; so does a gate nobody can answer.
    try {
        if (!quorvel::StartupPasswordAccepted(session.folders().work, *user)) return 0;
    } catch (const std::exception& e) {
        std::cerr << "quorvel_ex_r7: " << e.what() << '\n';
        return 1;
    }
    // The run's one owner of the databases, for the window and the hooks alike; the files are
    // prepared at the first show.
    databases = std::make_unique<quorvel::Databases>(
        quorvel::DatabasePaths::In(session.folders().database), *user, session.title(),
        quorvel::ResolveDatabaseServer(session.folders().work));
    window.attachSession(session, *databases);
    const QRect available = window.screen()->availableGeometry();
    const quorvel::ScreenArea area{available.left(), available.top(), available.width(),
                                   available.height()};
    quorvel::WindowPlacement placement;
    try {
        placement = quorvel::LoadWindowPlacement(session.folders().work, "FQuorvel");
    } catch (const std::exception&) {
        // An unreadable placement file: the window opens as at the first start.
    }
    const bool restored = placement.shouldRestore() && quorvel::PlacementFits(placement, area);
    // The frame is not known before the first show: room for a title bar and borders.
    const auto placeFirst = [&window, area] {
        const QSize wanted = window.size().expandedTo(window.minimumSizeHint());
        const quorvel::WindowPlacement first =
            quorvel::FirstStartPlacement(wanted.width(), wanted.height(), area, 16, 40);
        window.resize(first.width, first.height);
        window.move(first.left, first.top);
    };
    if (restored) {
        window.setGeometry(placement.left, placement.top, placement.width, placement.height);
    } else {
        placeFirst();
    }
    window.installEventFilter(new CloseGuard(session, window));
    window.show();
    // Once shown, the pages and the side panel know their minimum size, which may be wider
    // than the size asked for: placed again so that the window stays inside the screen.
    if (!restored) QTimer::singleShot(0, &window, placeFirst);
    // The user sees whatever went wrong; the program goes on with the work files as they are.
    app.setReporter([&](const QString& message) {
        quorvel::ShowNotice(*user, session.title(), "確認", message.toStdString());
    });
    if (!app.guarded([&] { session.FirstShow(); })) {
        app.guarded([&] { session.NewEstimate(false); });
    }
    // The settings of the estimate database are read now that it is there.
    window.settingsRegistered();
    quorvel::ApplyStatusBarRule(window, session.settings());

    quorvel::MessageChannelServer channel;
    auto* intake = new quorvel::CommandIntake(session, window);
    channel.setHandler([intake](const QString& text) { return intake->deliver(text); });
    if (!channel.listen()) {
        // The program works without the channel; only outside tools cannot reach it.
        std::cerr << "quorvel_ex_r7: " << channel.errorString().toStdString() << '\n';
    }
    if (quitAfterShow) {
        // Once the loop runs: the window is painted whole, then the program ends.
        QTimer::singleShot(0, &window, [&window] {
            window.repaint();
            QCoreApplication::quit();
        });
    }
    if (!screenshotFolder.isEmpty()) {
        QTimer::singleShot(200, &window, [&] {
            for (const QString& file : quorvel::SaveScreenshots(window, session, screenshotFolder))
                std::cout << file.toStdString() << '\n';
            QCoreApplication::quit();
        });
    }
    return app.exec();
}

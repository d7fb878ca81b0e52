#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <iostream>

#include "estimate_window.h"
#include "qt/japanese_fonts.h"
#include "qt/message_channel.h"
#include "qt/program_options.h"
#include "qt/single_instance.h"
#include "quorvel_version.h"

namespace {

constexpr const char* kUsage =
    "使い方: quorvel_ex_r7 [オプション] [ファイル]\n"
    "  --version          バージョンを表示して終了します\n"
    "  --help             この説明を表示して終了します\n"
    "  --quit-after-show  ウィンドウを表示したらすぐ終了します (動作確認用)\n"
    "すでに起動しているときは、ファイルをそちらに渡して終了します。\n";

const QString kAppTitle = QStringLiteral("積算・見積ソフト「Quorvel」");

// Nobody could click a dialog away on these platforms, nor in automated runs.
bool DialogsWanted() {
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal") &&
           qEnvironmentVariable("QUORVEL_NO_DIALOGS") != QStringLiteral("1");
}

void TellAlreadyRunning() {
    const QString text = QStringLiteral("すでに起動しています。");
    if (DialogsWanted()) {
        QMessageBox::information(nullptr, kAppTitle, text);
    } else {
        std::cerr << text.toStdString() << '\n';
    }
}

// The first command-line argument that is not an option, as an absolute path: the running
// program has a working folder of its own.
QString CommandLineFile() {
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        if (!argument.startsWith(u'-')) return QFileInfo(argument).absoluteFilePath();
    }
    return {};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const auto exitCode =
            quorvel::AnswerInformationOption(argc, argv, "quorvel_ex_r7", kUsage)) {
        return *exitCode;
    }
    const bool quitAfterShow = quorvel::HasOption(argc, argv, "--quit-after-show");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvel_ex_r7"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    quorvel::InstallFontSubstitutions();
    QApplication::setFont(quorvel::DefaultUiFont());

    // Taken before anything opens the work files, which the running program owns.
    quorvel::SingleInstance instance;
    if (!instance.acquire()) {
        TellAlreadyRunning();
        if (const QString file = CommandLineFile(); !file.isEmpty()) {
            quorvel::HandOverToRunningInstance(file);
        }
        return 0;
    }

    quorvel::EstimateWindow window;
    quorvel::MessageChannelServer channel;
    channel.setHandler([&window](const QString& text) -> QString {
        if (text.section(u';', 0, 0) == QStringLiteral("WM_CLOSE")) {
            window.close();
            return {};
        }
        return QStringLiteral("unknown");
    });
    if (!channel.listen()) {
        // The program works without the channel; only outside tools cannot reach it.
        std::cerr << "quorvel_ex_r7: " << channel.errorString().toStdString() << '\n';
    }
    window.show();
    if (quitAfterShow) QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

#include <QApplication>
#include <QTimer>

#include "preview_window.h"
#include "qt/guarded_application.h"
#include "qt/japanese_fonts.h"
#include "qt/program_options.h"
#include "qt/translations.h"
#include "quorvel_version.h"

namespace {

constexpr const char* kUsage =
    "使い方: folioscope [オプション]\n"
    "  --version          バージョンを表示して終了します\n"
    "  --help             この説明を表示して終了します\n"
    "  --quit-after-show  ウィンドウを表示したらすぐ終了します (動作確認用)\n";

}  // namespace

int main(int argc, char* argv[]) {
    if (const auto exitCode = quorvel::AnswerInformationOption(argc, argv, "folioscope", kUsage)) {
        return *exitCode;
    }
    const bool quitAfterShow = quorvel::HasOption(argc, argv, "--quit-after-show");

    quorvel::GuardedApplication app(argc, argv);
    quorvel::InstallJapanese(app);
    QApplication::setApplicationName(QStringLiteral("folioscope"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    quorvel::InstallFontSubstitutions();
    QApplication::setFont(quorvel::DefaultUiFont());

    quorvel::PreviewWindow window;
    window.show();
    if (quitAfterShow) QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}

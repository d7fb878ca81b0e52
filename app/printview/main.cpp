#include <QApplication>
#include <QBuffer>
#include <QTimer>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "common/files.h"
#include "common/folders.h"
#include "common/platform.h"
#include "common/program_place.h"
#include "common/text.h"
#include "preview_window.h"
#include "qt/guarded_application.h"
#include "qt/japanese_fonts.h"
#include "qt/program_options.h"
#include "qt/translations.h"
#include "quorvel_version.h"

namespace {

constexpr const char* kUsage =
    "使い方: folioscope [オプション] [起動引数]\n"
    "  --version              バージョンを表示して終了します\n"
    "  --help                 この説明を表示して終了します\n"
    "  --quit-after-show      ウィンドウを表示したらすぐ終了します (動作確認用)\n"
    "  --print-to-pdf OUT     印刷リストの全データを OUT (PDF) に印刷し、閉じて終了します\n"
    "  --save-preview OUT     プレビューを OUT (PNG) に保存して終了します\n"
    "      --zoom S           そのときの倍率 (5-200、既定 100)\n"
    "      --page N           そのときのページ (既定 1)\n"
    "起動引数は見積プログラムが渡すもの: 値引記号;\"作業フォルダー\";\"共有フォルダー\";"
    "\"スタイル\";\"バージョン\";\n";

struct Options {
    std::string launchArgument;
    std::optional<std::string> printToPdf;
    std::optional<std::string> savePreview;
    int zoom = 100;
    int page = 1;
    bool quitAfterShow = false;
};

// nullopt for a mistaken command line.
std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    bool launchGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quit-after-show") {
            options.quitAfterShow = true;
        } else if (arg == "--print-to-pdf" && hasValue) {
            options.printToPdf = argv[++i];
        } else if (arg == "--save-preview" && hasValue) {
            options.savePreview = argv[++i];
        } else if (arg == "--zoom" && hasValue) {
            if (!quorvel::ParseInteger(argv[++i], options.zoom)) return std::nullopt;
        } else if (arg == "--page" && hasValue) {
            if (!quorvel::ParseInteger(argv[++i], options.page) || options.page < 1) {
                return std::nullopt;
            }
        } else if (arg.starts_with("--") || launchGiven) {
            return std::nullopt;
        } else {
            options.launchArgument = arg;
            launchGiven = true;
        }
    }
    if (options.printToPdf && options.savePreview) return std::nullopt;
    return options;
}

// Without anyone to answer, messages go to standard error and questions are answered No.
class ConsoleUser : public quorvel::ScriptedUser {
  public:
    ConsoleUser() { setDefaultAnswer(quorvel::Answer::No); }
    int ask(const quorvel::MessageRequest& request) override {
        std::cerr << "folioscope: " << request.message << '\n';
        ++messages_;
        return ScriptedUser::ask(request);
    }
    int messages() const { return messages_; }

  private:
    int messages_ = 0;
};

// The picture as PNG bytes, written aside and renamed into place: a failing write (a full
// disk) keeps the picture that was there.
void SavePreview(const QImage& image, const std::string& file) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        throw quorvel::FileError(quorvel::PathFromText(file), "画像を保存できません");
    }
    quorvel::WriteFileAtomically(
        quorvel::PathFromText(file),
        std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

// The folder the print program keeps its data in when the launch names none: its own folder in a
// build folder; installed, the work folder, as nothing is ever written under the install.
std::filesystem::path ProgramHome() {
    const std::filesystem::path program = quorvel::ExecutableFolder();
    return quorvel::RunsInstalled(program) ? quorvel::ResolveWorkFolder() : program;
}

int RunWithoutWindow(const Options& options) {
    ConsoleUser user;
    quorvel::PreviewWindow window(options.launchArgument, ProgramHome(), &user);
    window.startUp();
    if (user.messages() > 0) return 1;
    try {
        if (options.printToPdf) {
            window.printToPdf(quorvel::PathFromText(*options.printToPdf));
            // Closed as the user closes it: the listed print data goes, the settings stay.
            window.close();
            // The print is done; settings that could not be kept are only a warning.
            if (window.closeFailed()) {
                std::cerr << "folioscope: 警告: 印刷は完了しましたが、設定 (fprintview.conf) を"
                             "保存できませんでした\n";
            }
            return 0;
        }
        window.requireStyle();
        // Paged in one pass; the page is drawn from where it starts.
        const int pages = window.preview().pageCount();
        if (options.page > pages) {
            std::cerr << "folioscope: --page は " << pages << " までです (印刷データは " << pages
                      << " ページです)\n";
            return 2;
        }
        window.setZoomPosition(options.zoom);
        window.showPage(options.page);
        if (user.messages() > 0) return 1;
        SavePreview(window.previewImage(), *options.savePreview);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "folioscope: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (const auto exitCode = quorvel::AnswerInformationOption(argc, argv, "folioscope", kUsage)) {
        return *exitCode;
    }
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    const bool windowless = options->printToPdf || options->savePreview;
    // The command-line modes need no display.
    if (windowless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    quorvel::GuardedApplication app(argc, argv);
    quorvel::InstallJapanese(app);
    QApplication::setApplicationName(QStringLiteral("folioscope"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    quorvel::InstallFontSubstitutions();
    QApplication::setFont(quorvel::DefaultUiFont());

    if (windowless) return RunWithoutWindow(*options);

    quorvel::PreviewWindow window(options->launchArgument, ProgramHome());
    window.show();
    // exit(), not quit(): quit() closes the window first, which would delete the print data.
    if (options->quitAfterShow) QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}

// make-style-thumbnails FOLDER STYLE...: writes the thumbnail of each style into FOLDER, for the
// factory styles that ship beside the programs. Draws off screen; needs no display.

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "common/files.h"
#include "qt/style_thumbnail.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("使い方: make-style-thumbnails FOLDER STYLE...\n", stderr);
        return 2;
    }
    // Fonts need a GUI application; the offscreen platform gives one without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::filesystem::path folder = quorvel::PathFromText(argv[1]);
    try {
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path style = quorvel::PathFromText(argv[i]);
            if (!quorvel::WriteStyleThumbnail(style, folder)) {
                std::fprintf(stderr, "make-style-thumbnails: %s は描けません\n", argv[i]);
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-style-thumbnails: %s\n", e.what());
        return 1;
    }
    return EXIT_SUCCESS;
}

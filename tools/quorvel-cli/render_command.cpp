// quorvel-cli render: an estimate printed through a style into a PDF file.

#include <filesystem>
#include <optional>
#include <string>

#include "cli_commands.h"
#include "common/conf_file.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/platform.h"
#include "common/text.h"
#include "core/estimate_files.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "print/item_pass.h"
#include "print/print_hand_off.h"
#include "print/renderer.h"
#include "print/style_file.h"
#include "qt/painter_canvas.h"
#include "scratch_folder.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRenderUsage =
    "使い方: quorvel-cli pdf IN.est2 OUT.pdf [--style FILE] [--section N] "
    "[--company USER_DATA.conf] [--pages N] [--dpi N]\n";

bool ParsePositive(const std::string& text, int& value) {
    return ParseInteger(text, value) && value > 0;
}

constexpr const char* kFactoryStyleName = "A4縦STYLE01blue.sle";

}  // namespace

fs::path FactoryStyleFile() {
    return ExecutableFolder() / "style" / PathFromText(kFactoryStyleName);
}

fs::path DefaultStyleFile(const fs::path& workFolder) {
    std::error_code ignored;
    if (std::optional<std::string> chosen = ReadConfValue(workFolder, "[Print_Dir]")) {
        const fs::path path = PathFromText(*chosen);
        if (!chosen->empty() && fs::is_regular_file(path, ignored)) return path;
    }
    // What the settings dialog puts in an empty [Print_Dir].
    const fs::path workStyle = workFolder / "style" / PathFromText(kFactoryStyleName);
    if (fs::is_regular_file(workStyle, ignored)) return workStyle;
    return FactoryStyleFile();
}

int Render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::optional<fs::path> style;
    std::optional<fs::path> company;
    int pages = 0;    // 0: as many as the rows need
    int section = 0;  // 0: the whole estimate
    int dpi = 300;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--style" && hasValue) {
            style = PathFromText(args[++i]);
        } else if (arg == "--company" && hasValue) {
            company = PathFromText(args[++i]);
        } else if (arg == "--pages" && hasValue && ParsePositive(args[i + 1], pages)) {
            ++i;
        } else if (arg == "--dpi" && hasValue && ParsePositive(args[i + 1], dpi)) {
            ++i;
        } else if (arg == "--section" && hasValue && ParsePositive(args[i + 1], section)) {
            ++i;
        } else if (!arg.starts_with("--")) {
            files.push_back(arg);
        } else {
            err << kRenderUsage;
            return 2;
        }
    }
    if (files.size() != 2) {
        err << kRenderUsage;
        return 2;
    }
    try {
        const fs::path workFolder = ResolveWorkFolder();
        const fs::path styleFile = style ? *style : DefaultStyleFile(workFolder);
        // A missing style would read as an empty one and print blank pages.
        if (!fs::is_regular_file(styleFile)) {
            throw FileError(styleFile, "スタイルファイルがありません");
        }
        const print::Style layout = print::ReadStyle(styleFile);
        const EstimateImage image = ReadEstimateFile(PathFromText(files[0]));
        print::Renderer renderer(layout, PathText(styleFile.filename()));
        renderer.setCoverValues(print::CoverValuesOf(image, print::HonorificSeparator({})));
        renderer.setCompanyValues(print::ReadCompanyValues(
            company.value_or(workFolder / "conf" / PathFromText("USER_DATA.conf"))));
        renderer.setPictureFolders({styleFile.parent_path(), workFolder / "style"});
        // The rows come from print data, which leaves hidden lines out.
        ScratchFolder scratch;
        const fs::path printData = scratch.path() / "printdata.dat";
        TextWriteOptions printOptions;
        printOptions.printData = true;
        printOptions.singleSection = section;  // one section alone, as its own print does
        if (section > image.sectionCount()) {
            throw std::runtime_error("内訳 " + std::to_string(section) + " はありません");
        }
        WriteEstimateTextFile(printData, image, printOptions);
        print::ItemRows rows(layout, PathText(styleFile.filename()), printData, "△");
        renderer.setItemPass(rows.asItemPass());
        if (pages == 0) pages = print::CountPages(layout, printData);
        WritePdf(QString::fromStdString(files[1]), renderer, layout, pages, dpi);
        out << files[1] << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quorvel-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli

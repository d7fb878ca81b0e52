// quorvel-cli render: an estimate printed through a style into a PDF file.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "cli_commands.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/platform.h"
#include "common/program_place.h"
#include "common/text.h"
#include "core/estimate_text.h"
#include "core/print_launch.h"
#include "loaded_estimate.h"
#include "print/item_pass.h"
#include "print/print_hand_off.h"
#include "print/renderer.h"
#include "print/style_file.h"
#include "qt/painter_canvas.h"
#include "scratch_folder.h"
#include "settings_stores/settings_files.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRenderUsage =
    "使い方: quorvel-cli pdf IN.est2 OUT.pdf [--style FILE] [--section N] "
    "[--company USER_DATA.conf] [--pages N] [--dpi N]\n";

bool ParsePositive(const std::string& text, int& value) {
    return ParseInteger(text, value) && value > 0;
}

// The longest side of a page drawn at --dpi: a page image any larger is more than viewers and
// printers can take, and positions beyond it leave what the drawing can address.
constexpr int kMaximumPagePixels = 32767;

// The highest resolution at which the style's paper stays within kMaximumPagePixels.
int MaximumDpi(const print::Style& style) {
    const QSizeF paper = StylePageLayout(style).fullRect(QPageLayout::Millimeter).size();
    const double longest = std::max(paper.width(), paper.height());
    return static_cast<int>(kMaximumPagePixels * 25.4 / longest);
}

}  // namespace

fs::path FactoryStyleFile() {
    return FactoryFolderOf(ExecutableFolder()) / "style" / PathFromText(kFactoryStyleName);
}

fs::path DefaultStyleFile(const fs::path& workFolder, const CurrentSettings& settings) {
    std::error_code ignored;
    const std::string chosen = settings.value("[Print_Dir]");
    if (const fs::path path = PathFromText(chosen);
        !chosen.empty() && fs::is_regular_file(path, ignored))
        return path;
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
        // A company file that is named must be there; the work folder's may be missing.
        if (company && !fs::is_regular_file(*company)) {
            throw FileError(*company, "会社情報のファイルがありません");
        }
        // The settings the two programs take from the work folder, read once: the style and the
        // discount mark the estimate program hands over at launch, the separator and company
        // values the print program reads itself.
        const print::PrintFolders folders{workFolder, workFolder};
        std::exception_ptr failure;
        const CurrentSettings printSettings = ReadPrintSettings(
            folders.estimateSettingsFile(), company.value_or(folders.companyFile()), failure);
        if (failure) std::rethrow_exception(failure);
        const fs::path styleFile = style ? *style : DefaultStyleFile(workFolder, printSettings);
        const print::Style layout = print::ReadPrintableStyle(styleFile);
        if (const int maximum = MaximumDpi(layout); dpi > maximum) {
            err << "quorvel-cli: --dpi は " << maximum << " までです (用紙の長い辺を "
                << kMaximumPagePixels << " ピクセル以内に描くため)\n";
            return 2;
        }
        // Printed as the program prints: from the estimate calculated whole.
        MemoryEstimate estimate(PathFromText(files[0]));
        CalculateWhole(estimate);
        if (section > estimate.document().sectionCount()) {
            throw std::runtime_error("内訳 " + std::to_string(section) + " はありません");
        }
        const std::string discountMark = PrintLaunchOf(workFolder, printSettings).discountMark;
        print::Renderer renderer(layout, PathText(styleFile.filename()));
        renderer.setCoverValues(print::CoverValuesOf(estimate.CollectImage(false),
                                                     print::HonorificSeparatorOf(printSettings)));
        renderer.setCompanyValues(print::CompanyValuesOf(printSettings));
        renderer.setPictureFolders({styleFile.parent_path(), workFolder / "style"});
        // The rows come from print data, which leaves hidden lines out.
        ScratchFolder scratch;
        const fs::path printData = scratch.path() / "printdata.dat";
        TextWriteOptions printOptions;
        printOptions.printData = true;
        printOptions.singleSection = section;  // one section alone, as its own print does
        estimate.WriteEstimateFile(printData, printOptions);
        print::ItemRows rows(layout, PathText(styleFile.filename()), printData, discountMark);
        renderer.setItemPass(rows.asItemPass());
        // Pages past the last would print the rows over again, without end. The whole document
        // is drawn to its end by the rows' own state, without a pass that counts its pages.
        if (pages > 0) {
            const int needed = print::CountPages(layout, printData);
            if (pages > needed) {
                err << "quorvel-cli: --pages は " << needed << " までです (行が " << needed
                    << " ページ分です)\n";
                return 2;
            }
        }
        // Drawn aside and then put in place whole: a print that fails half-way leaves the
        // file that was there.
        const fs::path drawn = scratch.path() / "print.pdf";
        WritePdf(QString::fromStdString(PathText(drawn)), renderer, layout, pages, dpi,
                 &rows.state());
        const std::optional<std::string> bytes = ReadFileBytes(drawn);
        if (!bytes) throw FileError(drawn, "PDFファイルを作成できません");
        WriteFileAtomically(PathFromText(files[1]), *bytes);
        out << files[1] << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quorvel-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli

// quorvel-cli takeoff: the piping (or with --duct the duct) aggregation of one section of an
// estimate file, as stored.

#include <array>
#include <optional>

#include "cli_commands.h"
#include "common/files.h"
#include "core/estimate_files.h"
#include "settings_stores/system_names_file.h"
#include "takeoff/duct_aggregation.h"
#include "takeoff/takeoff_run.h"

namespace quorvel::cli {

namespace {

// Prints one section's stored take-off aggregation of an estimate file as a JSON line. Takeoff
// reads the options and file name, reads the estimate image, and aggregates either its duct data
// or its piping data with system names. Exit status is 2 for bad arguments, 1 when reading or
// aggregating throws, and 0 after the line is written.
constexpr const char* kTakeoffUsage =
    "使い方: quorvel-cli takeoff IN.est2 [--section N] [--duct] [--work DIR]\n";

// Accepts only a whole positive integer. For "3x", stoi stops after one character and the text is
// refused; "0" is refused; and a value out of int range throws and is refused.
std::optional<int> SectionNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used == text.size() && n >= 1) return n;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

int Takeoff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file;
    int section = 1;
    bool duct = false;
    std::optional<std::filesystem::path> workFolder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that needs a value but comes last on the line falls to the final branch and
        // prints the usage, as does a second file name.
        if (arg == "--section" && i + 1 < args.size()) {
            const auto n = SectionNumber(args[++i]);
            if (!n) {
                err << kTakeoffUsage;
                return 2;
            }
            section = *n;
        } else if (arg == "--duct") {
            duct = true;
        } else if (arg == "--work" && i + 1 < args.size()) {
            workFolder = PathFromText(args[++i]);
        } else if (file.empty() && !arg.starts_with("--")) {
            file = arg;
        } else {
            err << kTakeoffUsage;
            return 2;
        }
    }
    if (file.empty()) {
        err << kTakeoffUsage;
        return 2;
    }
    try {
        const EstimateImage image = ReadEstimateFile(PathFromText(file));
        // The duct aggregation takes no system names, so --work has no effect together with
        // --duct.
        if (duct) {
            out << TakeoffJson(section, AggregateStoredDuctSection(image, section)) << '\n';
            return 0;
        }
        // The system names are the work folder's, as the program's; without one they are empty.
        std::array<std::string, kSystems> names{};
        if (workFolder)
            names = ReadSystemNames(SystemNamesFile(*workFolder, Editions{true, false}));
        out << TakeoffJson(section, AggregateStoredSection(image, section, names)) << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quorvel-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli

/*
 * Runs the totals and convert commands: each checks its arguments, reads an estimate file, and
 * either prints a JSON totals report or writes the estimate out as a text file. The return value
 * is the exit status: 0 done, 1 when reading or calculating failed, and 2 for a mistaken command
 * line.
 */
#include "cli_commands.h"
#include "loaded_estimate.h"

#include "common/files.h"
#include "core/estimate_files.h"
#include "core/estimate_text.h"
#include "core/totals_report.h"

namespace quorvel::cli {

namespace fs = std::filesystem;

namespace {}  // namespace

// The first argument that is not "--lines" is the file, and "--lines" may come before or after it.
// A second file argument, or no file at all, prints the usage and returns 2. Any exception thrown
// while loading or building the report is printed as one line on err and returns 1.
int Totals(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file;
    bool withLines = false;
    for (const std::string& arg : args) {
        if (arg == "--lines") {
            withLines = true;
        } else if (file.empty()) {
            file = arg;
        } else {
            err << "使い方: quorvel-cli totals FILE [--lines]\n";
            return 2;
        }
    }
    if (file.empty()) {
        err << "使い方: quorvel-cli totals FILE [--lines]\n";
        return 2;
    }
    try {
        MemoryEstimate estimate(PathFromText(file));
        TotalsReport report = BuildTotalsReport(estimate.document(), estimate, withLines);
        if (!report.ok) {
            err << "quorvel-cli: " << report.message << '\n';
            return 1;
        }
        out << report.json << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quorvel-cli: " << e.what() << '\n';
        return 1;
    }
}

int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) {
        err << "使い方: quorvel-cli convert IN OUT.est2\n";
        return 2;
    }
    try {
        EstimateImage image = ReadEstimateFile(PathFromText(args[0]));
        WriteEstimateTextFile(PathFromText(args[1]), image);
        out << args[1] << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "quorvel-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace quorvel::cli

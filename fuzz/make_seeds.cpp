// Writes seed files for the fuzzers into the folders named on the command line:
// make_seeds TEXT_DIR PARTS_DIR

#include <filesystem>

#include "common/files.h"
#include "core/estimate_text.h"
#include "support/sample_estimate.h"

int main(int argc, char* argv[]) {
    if (argc < 3) return 2;
    namespace fs = std::filesystem;
    quorvel::EstimateImage image = quorvel::testing::SampleEstimate();
    fs::create_directories(argv[1]);
    fs::create_directories(argv[2]);
    quorvel::WriteFileAtomically(fs::path(argv[1]) / "sample.est2",
                                 quorvel::FormatEstimateBytes(image));
    std::string parts = "[Version]=2.00\r\n";
    for (const quorvel::LineRecord& line : image.sheets.at(1)) {
        parts += quorvel::FormatDataLine(line, {}) + "\r\n";
    }
    quorvel::WriteFileAtomically(fs::path(argv[2]) / "sample.prt", parts);
    return 0;
}

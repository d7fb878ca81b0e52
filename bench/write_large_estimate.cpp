// Writes the benchmarks' large estimate (bench/sample_line.h) for the whole-process timings:
// as an estimate file, or as the print data the estimate program hands the print program.
//
//   write_large_estimate SECTIONS LINES OUT [--print-data]

#include <iostream>
#include <string>

#include "common/files.h"
#include "common/text.h"
#include "core/estimate_text.h"
#include "sample_line.h"

int main(int argc, char** argv) {
    using namespace quorvel;
    int sections = 0;
    int lines = 0;
    const bool printData = argc == 5 && std::string(argv[4]) == "--print-data";
    if ((argc != 4 && !printData) || !ParseInteger(argv[1], sections) ||
        !ParseInteger(argv[2], lines) || sections < 1 || lines < 1) {
        std::cerr << "usage: write_large_estimate SECTIONS LINES OUT [--print-data]\n";
        return 2;
    }
    EstimateImage image = bench::LargeEstimate(sections, lines);
    image.header.set(header::ConstructionName, "○○ビル空調設備改修工事");
    image.header.set(header::EstimateNumber, "R7-1000");
    TextWriteOptions options;
    options.printData = printData;
    try {
        WriteEstimateTextFile(PathFromText(argv[3]), image, options);
    } catch (const std::exception& e) {
        std::cerr << "write_large_estimate: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

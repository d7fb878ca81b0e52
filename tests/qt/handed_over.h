#pragma once

// A work folder as the estimate program leaves it for the print program: the factory style and
// the factory sample's print data, for the print window's tests.

#include <filesystem>
#include <string>

#include "common/files.h"
#include "common/text.h"
#include "core/document.h"
#include "core/estimate_files.h"
#include "core/estimate_text.h"
#include "core/workspace.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"

namespace quorvel {

namespace fs = std::filesystem;

inline const fs::path kProgram = QUORVEL_PROGRAM_FOLDER;
inline const fs::path kSample =
    kProgram / PathFromText("sampledata/サンプル_みなとビル給排水衛生設備改修工事.est2");
inline const fs::path kFactoryStyle = kProgram / "style" / PathFromText("A4縦STYLE01blue.sle");

// A work folder as the estimate program leaves it after two prints of the factory sample (the
// whole estimate and its second section alone) and a breakdown-table print.
struct HandedOver {
    testing::TempFolder temp;
    fs::path work = temp / "work";
    fs::path printData = work / "printdata";
    fs::path style = work / "style" / PathFromText("A4縦STYLE01blue.sle");
    testing::ScopedWorkFolder own{work};

    HandedOver() {
        fs::create_directories(work / "conf");
        fs::create_directories(printData);
        fs::create_directories(style.parent_path());
        fs::copy_file(kFactoryStyle, style);
        EstimateDocument document;
        Workspace workspace(document, temp / "estimate");
        workspace.LoadEstimateFile(kSample);
        TextWriteOptions whole;
        whole.printData = true;
        workspace.WriteEstimateFile(printData / "KT00001.dat", whole);
        TextWriteOptions second = whole;
        second.singleSection = 2;
        workspace.WriteEstimateFile(printData / "KT00002.dat", second);
        WriteTextLines(printData / "print_Data.dat", {"1;代価表;"});
    }
    std::string argument(const fs::path& styleFile) const {
        return "△;\"" + PathText(work) + "\";\"" + PathText(work) + "\";\"" + PathText(styleFile) +
               "\";\"Release Version 9.9\";";
    }
    std::string argument() const { return argument(style); }
};

}  // namespace quorvel

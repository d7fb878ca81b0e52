// The factory sample estimate printed through the factory style: the pages a user gets on a
// fresh installation.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sstream>

#include "cli_commands.h"
#include "common/files.h"
#include "core/estimate_files.h"
#include "core/estimate_text.h"
#include "core/totals_report.h"
#include "core/workspace.h"
#include "print/item_pass.h"
#include "print/style_file.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The program folder comes from the QUORVEL_PROGRAM_FOLDER definition; the sample estimate here
// and the print style below are both resolved under it, so these tests read the files that ship
// with the program.
const fs::path kProgram = QUORVEL_PROGRAM_FOLDER;
const fs::path kSample =
    kProgram / PathFromText("sampledata/サンプル_みなとビル給排水衛生設備改修工事.est2");

// Looks the tool up on PATH and gives one of three results: nullopt when it is not installed, so
// the caller skips its checks; an empty string when it exits non-zero or runs past 30 seconds;
// otherwise its standard output. An empty string still reaches the caller's find and contains
// checks, so those fail rather than pass unnoticed.
std::optional<std::string> Tool(const char* name, const QStringList& args) {
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (tool.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return std::string();
    return process.readAllStandardOutput().toStdString();
}

// Loading the sample and building the totals report must reproduce the totals stored in the
// sample's header. A change to the calculation that moves the submitted grand total or tax fails
// here.
TEST(FactorySample, ItsStoredTotalsAreItsCalculatedTotals) {
    testing::TempFolder work;
    EstimateDocument document;
    Workspace workspace(document, work.path());
    const EstimateImage image = workspace.LoadEstimateFile(kSample);
    ASSERT_GE(image.sectionCount(), 4);
    TotalsReport report = BuildTotalsReport(document, workspace, false);
    ASSERT_TRUE(report.ok) << report.message;
    EXPECT_EQ(document.totals.grandSubmitted, image.header.get(header::GrandTotalSubmitted));
    EXPECT_EQ(document.totals.breakdownTaxSubmitted, image.header.get(header::TaxSubmitted));
    EXPECT_GT(document.totals.welfareSubmitted, Money());
}

TEST(FactorySample, PrintsWithTheFactoryStyle) {
    testing::TempFolder out;
    const fs::path pdf = out / "sample.pdf";
    std::ostringstream stdoutText, stderrText;
    ASSERT_EQ(cli::Render({PathText(kSample), PathText(pdf)}, stdoutText, stderrText), 0)
        << stderrText.str();
    EXPECT_TRUE(ReadFileBytes(pdf)->starts_with("%PDF"));

    // The pages the item pass makes of the print data.
    EstimateImage image = ReadEstimateFile(kSample);
    TextWriteOptions print;
    print.printData = true;
    WriteEstimateTextFile(out / "print.dat", image, print);
    // The item pass runs on print data written from the same sample with the same style, so the
    // page count expected of the PDF is derived rather than fixed.
    const int pages = print::CountPages(
        print::ReadStyle(kProgram / PathFromText("style/A4縦STYLE01blue.sle")), out / "print.dat");
    EXPECT_GT(pages, 1);

    const QString file = QString::fromStdString(PathText(pdf));
    // The padded "Pages:" text matches pdfinfo's column layout followed by the counted page
    // number.
    if (auto info = Tool("pdfinfo", {file})) {
        EXPECT_NE(info->find("Pages:           " + std::to_string(pages)), std::string::npos)
            << *info;
    }
    if (auto text = Tool("pdftotext", {"-enc", "UTF-8", file, "-"})) {
        QString flat = QString::fromStdString(*text);
        // Strips every whitespace character, including the ideographic space U+3000, so words the
        // layout splits across lines or spaces apart still match as one string.
        flat.remove(QRegularExpression(QStringLiteral("[\\s\u3000]")));
        const std::string total = "1,590,360";
        for (const std::string& expected :
             {std::string("KT00001"), std::string("株式会社みなと総合管理"), total,
              std::string("給水設備工事"), std::string("保温工事"), std::string("御見積書")}) {
            EXPECT_TRUE(flat.contains(QString::fromStdString(expected))) << expected;
        }
    }
}

}  // namespace
}  // namespace quorvel

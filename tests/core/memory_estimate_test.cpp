#include "core/memory_estimate.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "core/totals_report.h"
#include "core/workspace.h"
#include "support/overflowing_estimate.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

template <typename Record>
std::string BytesOf(const Record& record) {
    return std::string(reinterpret_cast<const char*>(record.bytes().data()), Record::kSize);
}

// What the commands that read an estimate give out: the totals report, the print data and the
// cover the PDF is drawn from, the row the database stores, and a section's lines for its CSV.
// A calculation that fails gives its message instead of the rest.
struct Outputs {
    std::string totals;
    std::string cover;
    std::string printData;
    std::string sectionPrintData;
    std::string storedHead;
    std::string storedText;
    std::string sectionLines;
    std::string failure;
};

std::string ImageHeadAndRows(const EstimateImage& image) {
    std::string bytes = BytesOf(image.header);
    for (const SectionRecord& row : image.sections)
        bytes += BytesOf(row);
    return bytes;
}

std::string OpenSheet(const EstimateDocument& doc) {
    std::string bytes = BytesOf(doc.header) + std::to_string(doc.openSection);
    for (const LineRecord& line : doc.lines)
        bytes += BytesOf(line);
    return bytes;
}

constexpr int kPrintedSection = 2;
constexpr int kCsvSection = 1;

// The way the commands went before: the estimate unpacked into work files of a scratch folder.
Outputs ThroughWorkFiles(const fs::path& file) {
    Outputs out;
    try {
        TempFolder totalsFolder;
        EstimateDocument totalsDoc;
        Workspace totalsSpace(totalsDoc, totalsFolder.path());
        totalsSpace.LoadEstimateFile(file);
        const TotalsReport report = BuildTotalsReport(totalsDoc, totalsSpace, true);
        out.totals = report.ok ? report.json : report.message;

        TempFolder folder;
        EstimateDocument doc;
        Workspace space(doc, folder.path());
        space.LoadEstimateFile(file);
        const CalcOutcome outcome = CalculateWholeEstimate(doc, space);
        if (!outcome.ok) {
            out.failure = outcome.message;
            return out;
        }
        space.SaveItems(Checkpoint::Work);
        out.cover = ImageHeadAndRows(space.CollectImage(false));
        TextWriteOptions print;
        print.printData = true;
        space.WriteEstimateFile(folder / "print.dat", print);
        out.printData = *ReadFileBytes(folder / "print.dat");
        print.singleSection = kPrintedSection;
        space.WriteEstimateFile(folder / "section.dat", print);
        out.sectionPrintData = *ReadFileBytes(folder / "section.dat");
        space.WriteEstimateFile(folder / "saved.est2");
        out.storedText = *ReadFileBytes(folder / "saved.est2");
        out.storedHead = BytesOf(ReadHeadFile(space.files().head())->header);
        space.EnterSection(kCsvSection);
        out.sectionLines = OpenSheet(doc);
    } catch (const MoneyOverflow& e) {
        out.failure = e.what();
    }
    return out;
}

Outputs InMemory(const fs::path& file) {
    Outputs out;
    try {
        MemoryEstimate forTotals(file);
        const TotalsReport report = BuildTotalsReport(forTotals.document(), forTotals, true);
        out.totals = report.ok ? report.json : report.message;

        MemoryEstimate estimate(file);
        const CalcOutcome outcome = estimate.Calculate();
        if (!outcome.ok) {
            out.failure = outcome.message;
            return out;
        }
        out.cover = ImageHeadAndRows(estimate.CollectImage(false));
        TextWriteOptions print;
        print.printData = true;
        out.printData = estimate.EstimateBytes(print);
        print.singleSection = kPrintedSection;
        out.sectionPrintData = estimate.EstimateBytes(print);
        estimate.SaveItems();
        out.storedText = estimate.EstimateBytes();
        out.storedHead = BytesOf(estimate.head());
        estimate.EnterSection(kCsvSection);
        out.sectionLines = OpenSheet(estimate.document());
    } catch (const MoneyOverflow& e) {
        out.failure = e.what();
    }
    return out;
}

// Stored amounts no calculation gave, in a section without a tax row of its own and a
// breakdown with consumption tax and legal welfare rows.
EstimateImage StaleAmounts() {
    using testing::Item;
    using testing::M;
    EstimateImage image;
    image.header.set(header::GrandTotalSubmitted, M(1));
    for (int n = 1; n <= 3; ++n) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, "設備 " + std::to_string(n));
        row.set(section::TotalCost, M(7 * n));
        row.set(section::TotalSubmitted, M(9 * n));
        image.sections.push_back(row);
        LineRecord stale = Item(1000 * n, 1300 * n);
        stale.set(line::CostAmount, M(1));
        stale.set(line::SubmittedAmount, M(2));
        image.sheets[n] = {stale, Item(25, 40), testing::MakeLine(95)};
    }
    SectionRecord welfare = testing::Row(SectionKind::LegalWelfare);
    image.sections.push_back(welfare);
    SectionRecord tax = testing::Row(SectionKind::ConsumptionTax, 5, 5);
    tax.set(section::TaxRate, M(10));
    image.sections.push_back(tax);
    return image;
}

// A section whose calculation is refused: a hiding range sum over a calculated line.
EstimateImage RefusedSection() {
    EstimateImage image = StaleAmounts();
    image.sheets[2] = {testing::MakeLine(95), testing::RangeLine(93, 1, 1)};
    return image;
}

// Every command reads the estimate in memory and gives out what the work files gave, byte for
// byte, including a failure's message.
TEST(MemoryEstimate, GivesWhatTheWorkFilesGave) {
    const struct {
        const char* name;
        EstimateImage image;
    } cases[] = {
        {"every line and row kind", testing::SampleEstimate()},
        {"stale stored amounts", StaleAmounts()},
        {"a refused section", RefusedSection()},
        {"amounts out of range", testing::OverflowingEstimate()},
        {"no sections", EstimateImage()},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "in.est2";
        WriteEstimateTextFile(file, c.image);
        const Outputs before = ThroughWorkFiles(file);
        const Outputs now = InMemory(file);
        EXPECT_EQ(now.totals, before.totals);
        EXPECT_EQ(now.failure, before.failure);
        EXPECT_EQ(now.cover, before.cover);
        EXPECT_EQ(now.printData, before.printData);
        EXPECT_EQ(now.sectionPrintData, before.sectionPrintData);
        EXPECT_EQ(now.storedHead, before.storedHead);
        EXPECT_EQ(now.storedText, before.storedText);
        EXPECT_EQ(now.sectionLines, before.sectionLines);
    }
}

}  // namespace
}  // namespace quorvel

/*
 * Tests the shipped print style files and the render command line. A parameterized suite reads
 * each factory style, checks its line ends, element kinds, page headers, cover and company fields
 * and data positions, then writes it back and compares bytes. The RenderCommand fixture writes a
 * sample estimate into a private work folder and points QUORVEL_WORKFOLDER at it. Its tests call
 * cli::Render with captured output and check exit codes (0 done, 1 unusable inputs or prints, 2
 * mistaken command lines), messages, whether a PDF was left and, when pdftotext is installed, the
 * printed text.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "common/conf_file.h"
#include "common/files.h"
#include "common/money.h"
#include "common/text.h"
#include "core/estimate_image.h"
#include "core/estimate_text.h"
#include "core/records.h"
#include "print/recording_canvas.h"
#include "print/renderer.h"
#include "print/style_file.h"
#include "settings_stores/settings_files.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary so CR LF pairs and CP932 bytes compare exactly; a file that
// cannot be opened yields an empty string.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Factory styles are looked up in the folder of the default factory style file.
fs::path FactoryStyle(const char* name) {
    return cli::FactoryStyleFile().parent_path() / PathFromText(name);
}

// name becomes the test's suffix through the name generator of the instantiation, so it must be a
// valid identifier; pageWidth bounds the x of the data positions.
struct FactoryStyleCase {
    const char* name;  // of the test
    const char* file;
    bool landscape;
    double pageWidth;  // mm
};

class FactoryStyles : public ::testing::TestWithParam<FactoryStyleCase> {};

TEST_P(FactoryStyles, ReadCompletelyAndWriteBackUnchanged) {
    const FactoryStyleCase& c = GetParam();
    const fs::path path = FactoryStyle(c.file);
    ASSERT_TRUE(fs::is_regular_file(path)) << PathText(path);
    const std::string bytes = FileBytes(path);
    // CR LF line ends only.
    for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) {
        // The scan starts at the first LF; an LF at byte 0 has no byte before it and fails, as
        // does any LF not preceded by CR.
        ASSERT_GT(i, 0u);
        ASSERT_EQ(bytes[i - 1], '\r') << "bare LF at byte " << i;
    }

    const print::Style style = print::ReadStyle(path);  // throws for bytes that are not CP932

    // Every line is an element kind the renderer knows, and every number is a number.
    for (const print::StyleElement& element : style.elements) {
        // An OtherLine element is a line the reader did not turn into a known kind, so any such
        // element fails.
        EXPECT_EQ(element.as<print::OtherLine>(), nullptr) << "line " << element.lineNumber;
        EXPECT_NO_THROW(print::CheckNumbers(element, c.file)) << "line " << element.lineNumber;
    }
    // Both page lists must be non-empty and begin with their own PageHeader, and later pages must
    // hold more rows than the first.
    auto first = print::FirstPageElements(style);
    auto later = print::LaterPageElements(style);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(later.empty());
    const auto* firstHeader = first.front().as<print::PageHeader>();
    const auto* laterHeader = later.front().as<print::PageHeader>();
    ASSERT_NE(firstHeader, nullptr);
    ASSERT_NE(laterHeader, nullptr);
    EXPECT_EQ(firstHeader->paperSize, print::kA4Paper);
    EXPECT_EQ(firstHeader->isLandscape(), c.landscape);
    EXPECT_GT(firstHeader->rowsPerPage.value(), 0);
    EXPECT_GT(laterHeader->rowsPerPage.value(), firstHeader->rowsPerPage.value());
    EXPECT_GT(laterHeader->rowPitch.value(), Money());

    // The cover shows the addressee, number, date and total; the later pages their number.
    std::set<int> coverCodes;
    // Company codes are gathered only from later-page elements, so a code placed on the first page
    // alone does not count.
    std::set<int> laterCompanyCodes;
    for (const print::StyleElement& element : first) {
        if (const auto* cover = element.as<print::CoverField>()) {
            coverCodes.insert(cover->code.value());
        }
    }
    for (const print::StyleElement& element : later) {
        if (const auto* company = element.as<print::CompanyField>()) {
            laterCompanyCodes.insert(company->code.value());
        }
    }
    for (int code : {1, 4, 5, 6, 7, 8}) {
        EXPECT_TRUE(coverCodes.contains(code)) << "cover code " << code;
    }
    EXPECT_TRUE(laterCompanyCodes.contains(14));
    EXPECT_TRUE(laterCompanyCodes.contains(16));

    // 60 data positions; name, unit, quantity, unit price and amount print inside the page.
    ASSERT_EQ(style.dataPositions.size(), static_cast<std::size_t>(print::kDataPositionCount));
    // The width is truncated to whole millimetres, 210 for portrait and 297 for landscape, and
    // each x must lie strictly between zero and it.
    const Money width = Money::fromInteger(static_cast<int>(c.pageWidth));
    for (int column : {0, 2, 3, 5, 6, 9}) {
        // Each looked-up position must exist and pass the same number check as the elements before
        // its x is compared.
        const print::DataPosition* position = print::FindDataPosition(style, column, 1);
        ASSERT_NE(position, nullptr);
        EXPECT_NO_THROW(print::CheckNumbers(*position, column, c.file));
        EXPECT_GT(position->x.value(), Money()) << "column " << column;
        EXPECT_LT(position->x.value(), width) << "column " << column;
    }

    // Written back with the project's writer, the file is byte for byte the same.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path copy = PathFromText(folder.filePath("copy.sle").toStdString());
    // The writer must reproduce the CR LF ends and the encoding as well as every value, or the
    // byte comparison fails.
    print::WriteStyle(copy, style);
    EXPECT_EQ(FileBytes(copy), bytes);
}

// The caption under 御見積金額 says whether the amount above it holds the tax, and never says
// 消費税込 beside 消費税は別途申し受けます.
TEST(FactoryStyleCover, TheTotalsCaptionFollowsTheTaxState) {
    struct Case {
        Money tax;
        const char* caption;
        const char* notShown;
        bool taxComment;  // 消費税は別途申し受けます
    };
    // A nonzero tax means the total includes it, so the caption says 込 and the separate-tax
    // comment is absent; a zero tax flips all three expectations.
    const Case cases[] = {
        {Money::fromInteger(100000), "（消費税込）", "（消費税別）", false},
        {Money(), "（消費税別）", "（消費税込）", true},
    };
    for (const char* file : {"A4縦STYLE01blue.sle", "A4横STYLE02blue.sle"}) {
        const print::Style style = print::ReadStyle(FactoryStyle(file));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + c.caption);
            print::CoverValues cover;
            // In the first case 1,000,000 plus a tax of 100,000 gives a submitted total of
            // 1,100,000; in the second the total stays 1,000,000 with no tax.
            cover.totalSubmitted = Money::fromInteger(1000000) + c.tax;
            cover.taxSubmitted = c.tax;
            print::Renderer renderer(style, file);
            renderer.setCoverValues(cover);
            // The recording canvas keeps each draw call, so the texts drawn on the first-page form
            // can be counted without a real device.
            print::RecordingCanvas canvas(96, 96, true);
            renderer.drawPage(canvas, print::PassKind::FirstPageForm, 1);
            // A multiset keeps duplicates, so a caption drawn twice fails the count of one.
            std::multiset<std::string> texts;
            for (const print::TextCall& call : canvas.callsOf<print::TextCall>())
                texts.insert(call.text);
            EXPECT_EQ(texts.count(c.caption), 1u);
            EXPECT_EQ(texts.count(c.notShown), 0u);
            EXPECT_EQ(texts.contains("消費税は別途申し受けます"), c.taxComment);
        }
    }
}

// The lambda turns each case's name into the test suffix, giving for example
// Shipped/FactoryStyles.ReadCompletelyAndWriteBackUnchanged/Portrait.
INSTANTIATE_TEST_SUITE_P(
    Shipped, FactoryStyles,
    ::testing::Values(FactoryStyleCase{"Portrait", "A4縦STYLE01blue.sle", false, 210},
                      FactoryStyleCase{"Landscape", "A4横STYLE02blue.sle", true, 297},
                      FactoryStyleCase{"NewStyleTemplate", "newstyle.nsl", false, 210}),
    [](const auto& info) { return std::string(info.param.name); });

// The text of a PDF without its blanks and line breaks (titles drawn a character at a time come
// out spaced), or nothing when pdftotext is not installed.
std::optional<QString> PdfText(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(tool, {"-enc", "UTF-8", pdf, "-"});
    // An empty QString, unlike nullopt, means the tool ran but failed or ran past 30 seconds;
    // callers that skip only on nullopt then fail their contains checks.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Removes ASCII whitespace and the ideographic space U+3000, so 株式会社山田工務店 御中 and 株式会社山田工務店御中
    // compare the same.
    text.remove(QRegularExpression(QStringLiteral("[\\s\u3000]")));
    return text;
}

// left and right are the xMin and xMax that pdftotext reports for the word's box; yMin is matched
// but not kept.
struct PdfWord {
    QString text;
    double left = 0;
    double right = 0;
};

// The words of a PDF with their horizontal extent (pdftotext -bbox), or nothing when pdftotext is
// not installed.
std::optional<std::vector<PdfWord>> PdfWords(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(tool, {"-bbox", "-enc", "UTF-8", pdf, "-"});
    std::vector<PdfWord> words;
    // A failed or timed-out run returns an empty list rather than nullopt, so a caller that looks
    // for words fails instead of skipping.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return words;
    // The pattern needs pdftotext to write xMin, yMin and xMax in that order; capture 1 and 2 are
    // the horizontal extent and 3 the word, which may hold no '<'.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)<"));
    auto matches = word.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        words.push_back(
            {match.captured(3), match.captured(1).toDouble(), match.captured(2).toDouble()});
    }
    return words;
}

class RenderCommand : public ::testing::Test {
  protected:
    // Every run reads its settings from a work folder of its own, never the user's.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Whether the variable was set is kept apart from its value, so TearDown can restore a set
        // but empty variable instead of removing it.
        hadWorkFolder_ = qEnvironmentVariableIsSet("QUORVEL_WORKFOLDER");
        savedWorkFolder_ = qgetenv("QUORVEL_WORKFOLDER");
        work_ = PathFromText(folder_.filePath("work").toStdString());
        // conf and style are made up front because later tests write Quorvel.conf, USER_DATA.conf
        // and the work style into them.
        fs::create_directories(work_ / "conf");
        fs::create_directories(work_ / "style");
        qputenv("QUORVEL_WORKFOLDER", QByteArray::fromStdString(PathText(work_)));
        EstimateImage image;
        image.header.set(header::Addressee1, "株式会社山田工務店");
        image.header.set(header::Honorific, "御中");
        image.header.set(header::ConstructionName, "山田邸新築工事");
        image.header.set(header::Site1, "東京都練馬区");
        image.header.set(header::EstimateNumber, "R7-0042");
        image.header.set(header::DateYear, 37);
        image.header.set(header::DateMonth, 6);
        image.header.set(header::DateDay, 12);
        // Totals the file has gone stale on: the print shows the calculated 1,650,000 and
        // 150,000 of 24 lines of 62,500 and the tax.
        image.header.set(header::GrandTotalSubmitted, Money::fromInteger(999));
        // 24 rows of 62,500 give 1,500,000; 10% tax gives 150,000 and 1,650,000 in all, none of
        // which match the stored 999, 99 or 900.
        image.header.set(header::TaxSubmitted, Money::fromInteger(99));
        SectionRecord work = SectionRecord::NewSection();
        work.set(section::Name, "給排水衛生設備");
        work.set(section::TotalSubmitted, Money::fromInteger(900));
        image.sections.push_back(work);
        SectionRecord tax = SectionRecord::NewSection();
        tax.set(section::Kind, SectionKind::ConsumptionTax);
        tax.set(section::TaxRate, Money::fromInteger(10));
        image.sections.push_back(tax);
        for (int i = 1; i <= 24; ++i) {  // more rows than the first page holds
            LineRecord line;
            line.set(line::Name, "配管材料" + std::to_string(i) + ";");
            line.set(line::Kind, 10);
            line.set(line::CostQuantity, Money::fromInteger(1));
            line.set(line::SubmittedQuantity, Money::fromInteger(1));
            line.set(line::SubmittedUnitPrice, Money::fromInteger(62500));
            // sheets is keyed by section number from 1, so these rows belong to the first, non-tax
            // section.
            image.sheets[1].push_back(line);
        }
        estimate_ = folder_.filePath("estimate.est2").toStdString();
        WriteEstimateTextFile(PathFromText(estimate_), image);
    }

    void TearDown() override {
        if (hadWorkFolder_) {
            qputenv("QUORVEL_WORKFOLDER", savedWorkFolder_);
        } else {
            qunsetenv("QUORVEL_WORKFOLDER");
        }
    }

    // Both streams are cleared first so each assertion sees only the messages of its own call.
    int render(std::vector<std::string> args) {
        out_.str({});
        err_.str({});
        return cli::Render(args, out_, err_);
    }

    QTemporaryDir folder_;
    fs::path work_;
    bool hadWorkFolder_ = false;
    QByteArray savedWorkFolder_;
    std::string estimate_;
    std::ostringstream out_, err_;
};

TEST_F(RenderCommand, PrintsTheCoverThroughEachFactoryStyle) {
    // The empty name runs without --style, so the default style lookup is tested alongside both
    // factory files.
    for (const char* name : {"", "A4縦STYLE01blue.sle", "A4横STYLE02blue.sle"}) {
        SCOPED_TRACE(name);
        const QString pdf = folder_.filePath("out.pdf");
        // --pages 2 asks for exactly the two pages the 24 rows need, so page 2's later-page form
        // and its P-2 number must appear.
        std::vector<std::string> args{estimate_, pdf.toStdString(), "--pages", "2"};
        if (*name != '\0') {
            args.push_back("--style");
            args.push_back(PathText(FactoryStyle(name)));
        }
        ASSERT_EQ(render(args), 0) << err_.str();
        // On success the command writes only the output path and a newline to its output stream.
        EXPECT_EQ(out_.str(), pdf.toStdString() + "\n");
        EXPECT_TRUE(FileBytes(PathFromText(pdf.toStdString())).starts_with("%PDF"));

        const std::optional<QString> text = PdfText(pdf);
        if (!text) continue;  // pdftotext is not installed
        EXPECT_TRUE(text->contains("御見積書")) << text->toStdString();
        EXPECT_TRUE(text->contains("株式会社山田工務店御中")) << text->toStdString();
        EXPECT_TRUE(text->contains("R7-0042"));
        EXPECT_TRUE(text->contains("山田邸新築工事"));
        EXPECT_TRUE(text->contains("1,650,000"));
        EXPECT_TRUE(text->contains("150,000"));
        EXPECT_TRUE(text->contains("内訳明細書"));  // the later-page form on page 2
        EXPECT_TRUE(text->contains("P-2"));
    }
}

TEST_F(RenderCommand, RefusesMistakenCommandLinesAndMissingFiles) {
    const std::string pdf = folder_.filePath("out.pdf").toStdString();
    // Code 2 marks a mistaken command line (no output file, zero pages, an unknown option, section
    // 0); code 1 marks inputs that cannot be used, such as section 99 of a two-section estimate.
    EXPECT_EQ(render({estimate_}), 2);
    EXPECT_NE(err_.str().find("pdf"), std::string::npos);
    EXPECT_EQ(render({estimate_, pdf, "--pages", "0"}), 2);
    EXPECT_EQ(render({estimate_, pdf, "--colour"}), 2);
    EXPECT_EQ(render({estimate_, pdf, "--section", "0"}), 2);
    EXPECT_EQ(render({estimate_, pdf, "--section", "99"}), 1);

    EXPECT_EQ(render({estimate_, pdf, "--style", folder_.filePath("none.sle").toStdString()}), 1);
    EXPECT_NE(err_.str().find("none.sle"), std::string::npos) << err_.str();
    // A failure after the arguments are checked must leave no PDF at all, empty or partial.
    EXPECT_FALSE(fs::exists(PathFromText(pdf)));

    EXPECT_EQ(render({folder_.filePath("none.est2").toStdString(), pdf}), 1);
    EXPECT_FALSE(err_.str().empty());
    EXPECT_FALSE(fs::exists(PathFromText(pdf)));
}

// A print that cannot be made is an error, never blank pages or amounts that do not add up.
TEST_F(RenderCommand, RefusesStylesCompanyFilesAndEstimatesThatCannotPrint) {
    const fs::path empty = PathFromText(folder_.filePath("empty.sle").toStdString());
    WriteFileAtomically(empty, "");
    const fs::path notAStyle = PathFromText(folder_.filePath("notes.sle").toStdString());
    WriteTextLines(notAStyle, {"見積の控え", "2025年6月"});
    EstimateImage overflowing = ReadEstimateTextFile(PathFromText(estimate_));
    // One line of 900,000,000 × 900,000,000, that is 8.1 × 10^17, must be refused as an error
    // rather than printed.
    overflowing.sheets[1][0].set(line::SubmittedQuantity, Money::fromInteger(900000000));
    overflowing.sheets[1][0].set(line::SubmittedUnitPrice, Money::fromInteger(900000000));
    const std::string big = folder_.filePath("big.est2").toStdString();
    WriteEstimateTextFile(PathFromText(big), overflowing);

    struct Case {
        std::vector<std::string> args;  // after OUT.pdf
        std::string says;
    };
    const std::vector<Case> cases{
        {{"--style", PathText(empty)}, "empty.sle"},
        {{"--style", PathText(notAStyle)}, "notes.sle"},
        {{"--company", folder_.filePath("none.conf").toStdString()}, "none.conf"},
    };
    const std::string pdf = folder_.filePath("out.pdf").toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args{estimate_, pdf};
        // Each case's options follow the estimate and the output path, in the order the command
        // expects them.
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(render(args), 1);
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
        EXPECT_FALSE(fs::exists(PathFromText(pdf)));
    }
    EXPECT_EQ(render({big, pdf}), 1);
    EXPECT_FALSE(err_.str().empty());
    EXPECT_FALSE(fs::exists(PathFromText(pdf)));

    // As many pages as the rows need, and not one more.
    EXPECT_EQ(render({estimate_, pdf, "--pages", "3"}), 2);
    EXPECT_NE(err_.str().find("--pages"), std::string::npos) << err_.str();
    EXPECT_EQ(render({estimate_, pdf, "--pages", "2147483647"}), 2);
    EXPECT_FALSE(fs::exists(PathFromText(pdf)));
    // Without --pages the command prints as many pages as the rows need, and asking for exactly
    // two is accepted.
    ASSERT_EQ(render({estimate_, pdf}), 0) << err_.str();
    EXPECT_EQ(render({estimate_, pdf, "--pages", "2"}), 0) << err_.str();
}

// The print is put in place only once it is whole: one that fails on its way leaves the file
// that was there.
TEST_F(RenderCommand, AFailedPrintLeavesThePreviousFile) {
    const fs::path pdf = PathFromText(folder_.filePath("out.pdf").toStdString());
    ASSERT_EQ(render({estimate_, PathText(pdf)}), 0) << err_.str();
    const std::string good = FileBytes(pdf);
    // A text placed this far off the page leaves the device's range while it is drawn.
    std::vector<std::string> lines = *ReadTextLines(cli::FactoryStyleFile());
    // Inserted at index 1 so the page header stays the first line; the x of 900,000,000 carries
    // the text off the device's range while it is drawn.
    lines.insert(lines.begin() + 1, "char;900000000;5;ＭＳ 明朝;10;;0;0;0;遠く;0;");
    const fs::path far = PathFromText(folder_.filePath("far.sle").toStdString());
    WriteTextLines(far, lines);
    // The failure comes while drawing, after output has begun, so the earlier good file must
    // survive byte for byte.
    EXPECT_EQ(render({estimate_, PathText(pdf), "--style", PathText(far)}), 1);
    EXPECT_NE(err_.str().find("範囲チェックエラー"), std::string::npos) << err_.str();
    EXPECT_EQ(FileBytes(pdf), good);
    // Temporaries are recognised by .tmp in their name; none may remain in the output folder.
    for (const auto& entry : fs::directory_iterator(pdf.parent_path()))  // no temporary left
        EXPECT_EQ(PathText(entry.path().filename()).find(".tmp"), std::string::npos);
}

// The resolution is bound by the paper: the longest side of a page image stays within 32767
// pixels (2802 dpi on A4, 1981 on A3); above it the command line is refused and nothing written.
TEST_F(RenderCommand, RefusesAResolutionThePaperCannotHold) {
    std::vector<std::string> a3 = *ReadTextLines(cli::FactoryStyleFile());
    // The ;9; field of the header line becomes ;8;, and the assert checks the style now reads with
    // paper code 8, the A3 case of the limits.
    a3[0] = ReplaceAll(a3[0], ";9;", ";8;");
    const fs::path a3Style = PathFromText(folder_.filePath("a3.sle").toStdString());
    WriteTextLines(a3Style, a3);
    ASSERT_EQ(print::FirstPageHeader(print::ReadStyle(a3Style))->paperSize, 8);
    struct Case {
        std::string style;
        const char* dpi;
        int code;
        const char* says;
    };
    // 32767 pixels over A4's 297 mm, or 11.69 in, give about 2802.3 dpi, so 2802 passes and 2803
    // fails; A3's 420 mm, or 16.54 in, give about 1981.6, so 2000 fails.
    const std::vector<Case> cases{
        {PathText(cli::FactoryStyleFile()), "2802", 0, ""},
        {PathText(cli::FactoryStyleFile()), "2803", 2, "--dpi は 2802 まで"},
        {PathText(cli::FactoryStyleFile()), "2147483647", 2, "--dpi は 2802 まで"},
        {PathText(a3Style), "2000", 2, "--dpi は 1981 まで"},
    };
    const fs::path pdf = PathFromText(folder_.filePath("out.pdf").toStdString());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dpi) + " " + c.style);
        // The PDF is removed before each case so the existence check reflects only that run.
        fs::remove(pdf);
        EXPECT_EQ(render({estimate_, PathText(pdf), "--style", c.style, "--dpi", c.dpi}), c.code)
            << err_.str();
        // The passing case expects an empty message, which find matches at position 0 in any
        // output, so that case checks only the code and the file.
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
        EXPECT_EQ(fs::exists(pdf), c.code == 0);
    }
}

// One section alone, as the one-section print does: its rows, not the other section's.
TEST_F(RenderCommand, PrintsOneSectionAlone) {
    EstimateImage image;
    for (const char* name : {"給水設備", "排水設備"}) {
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, name);
        image.sections.push_back(row);
        LineRecord line;
        line.set(line::Name, std::string(name) + "の配管;SGP 20A");
        line.set(line::Kind, 10);
        line.set(line::SubmittedQuantity, Money::fromInteger(2));
        line.set(line::SubmittedUnitPrice, Money::fromInteger(1000));
        line.set(line::SubmittedAmount, Money::fromInteger(2000));
        // sectionCount() right after push_back is the new section's number, so each line goes to
        // its own section's sheet, 1 and then 2.
        image.sheets[image.sectionCount()] = {line};
    }
    const std::string file = folder_.filePath("two.est2").toStdString();
    WriteEstimateTextFile(PathFromText(file), image);
    const QString pdf = folder_.filePath("second.pdf");
    // --section 2 selects 排水設備, the second section pushed, so only its line may appear.
    ASSERT_EQ(render({file, pdf.toStdString(), "--section", "2"}), 0) << err_.str();
    if (auto text = PdfText(pdf)) {
        EXPECT_TRUE(text->contains(QStringLiteral("排水設備の配管"))) << text->toStdString();
        EXPECT_FALSE(text->contains(QStringLiteral("給水設備の配管")));
    }
}

TEST_F(RenderCommand, TheDefaultStyleIsTheSettingsThenTheWorkStyleThenTheFactoryOne) {
    const fs::path chosen = work_ / "mine.sle";
    fs::copy_file(FactoryStyle("A4横STYLE02blue.sle"), chosen);
    const fs::path workStyle = work_ / "style" / PathFromText("A4縦STYLE01blue.sle");
    struct Case {
        const char* what;
        std::optional<std::string> printDir;  // nullopt: no Quorvel.conf
        bool workStyleExists;
        fs::path expected;
    };
    // A [Print_Dir] naming an existing file wins; with a gone file, an empty value or no setting,
    // the work folder's style is used when present, and otherwise the factory file.
    const std::vector<Case> cases{
        {"no settings file", std::nullopt, false, cli::FactoryStyleFile()},
        {"the chosen style", PathText(chosen), true, chosen},
        {"a chosen style that is gone", PathText(work_ / "gone.sle"), false,
         cli::FactoryStyleFile()},
        {"an empty setting, the work folder's style", "", true, workStyle},
        {"no setting, the work folder's style", std::nullopt, true, workStyle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case removes and rewrites Quorvel.conf and the work style first, so no case depends
        // on the one before it.
        fs::remove(work_ / "conf" / "Quorvel.conf");
        if (c.printDir)
            WriteConfFile(work_ / "conf" / "Quorvel.conf", {{"[Print_Dir]", *c.printDir}});
        fs::remove(workStyle);
        if (c.workStyleExists) fs::copy_file(FactoryStyle("A4縦STYLE01blue.sle"), workStyle);
        EXPECT_EQ(cli::DefaultStyleFile(work_, LoadProgramSettings(work_)), c.expected);
    }
}

// Without --style and --company the command prints as the estimate program would: with the
// settings' style and the work folder's company values.
TEST_F(RenderCommand, TakesStyleAndCompanyFromTheWorkFolder) {
    const fs::path chosen = work_ / "mine.sle";
    fs::copy_file(FactoryStyle("A4横STYLE02blue.sle"), chosen);
    WriteConfFile(work_ / "conf" / "Quorvel.conf", {{"[Print_Dir]", PathText(chosen)}});
    // The work folder's company values come from USER_DATA.conf, and --company replaces them with
    // the other file's.
    WriteConfFile(work_ / "conf" / "USER_DATA.conf",
                  {{"[OFFICE_NAME1]", "作業フォルダ建設"}, {"[TEL]", "03-1111-2222"}});
    const fs::path other = PathFromText(folder_.filePath("other.conf").toStdString());
    WriteConfFile(other, {{"[OFFICE_NAME1]", "指定会社"}, {"[TEL]", "06-3333-4444"}});

    struct Case {
        std::vector<std::string> extra;
        const char* company;
        const char* notCompany;
    };
    const std::vector<Case> cases{
        {{}, "作業フォルダ建設", "指定会社"},
        {{"--company", PathText(other)}, "指定会社", "作業フォルダ建設"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        const QString pdf = folder_.filePath("out.pdf");
        std::vector<std::string> args{estimate_, pdf.toStdString(), "--pages", "1"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ASSERT_EQ(render(args), 0) << err_.str();
        // The landscape style's page is wider than it is tall.
        const std::string bytes = FileBytes(PathFromText(pdf.toStdString()));
        // The PDF bytes are read as Latin-1 so each byte maps to one character; a width above the
        // height shows the landscape style from the settings was used without --style.
        const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        const QRegularExpressionMatch match = box.match(QString::fromLatin1(bytes));
        ASSERT_TRUE(match.hasMatch());
        EXPECT_GT(match.captured(1).toDouble(), match.captured(2).toDouble());
        if (auto text = PdfText(pdf)) {
            EXPECT_TRUE(text->contains(QString::fromUtf8(c.company))) << text->toStdString();
            EXPECT_FALSE(text->contains(QString::fromUtf8(c.notCompany)));
        }
    }
}

// The discount mark is the one the estimate program hands over from its settings, and the blank
// before the honorific the one the print program reads from them.
TEST_F(RenderCommand, TakesTheDiscountMarkAndTheHonorificBlankFromTheSettings) {
    EstimateImage image = ReadEstimateTextFile(PathFromText(estimate_));
    LineRecord discount;
    discount.set(line::Name, "出精値引;");
    discount.set(line::Kind, LineKind::Discount);
    discount.set(line::CostQuantity, Money::fromInteger(1));
    discount.set(line::SubmittedQuantity, Money::fromInteger(1));
    discount.set(line::SubmittedUnitPrice, Money::fromInteger(2000));
    // The discount line goes before the 24 rows so it prints on the first page with its 2,000.
    image.sheets[1].insert(image.sheets[1].begin(), discount);
    const std::string discounted = folder_.filePath("discounted.est2").toStdString();
    WriteEstimateTextFile(PathFromText(discounted), image);

    struct Case {
        const char* what;
        std::optional<std::vector<std::pair<std::string, std::string>>> settings;
        QString mark;
        double blank;  // characters between the addressee and the honorific; 0: one word
    };
    // Without settings the mark is △ and the addressee and honorific form one word; [Print_Space]
    // 1 gives half a character and 2 a whole one, whatever the order of the keys.
    const std::vector<Case> cases{
        {"no settings file", std::nullopt, QStringLiteral("△"), 0},
        {"▲ and a half-width blank",
         {{{"[GENGAKU]", "▲"}, {"[Print_Space]", "1"}}},
         QStringLiteral("▲"),
         0.5},
        {"減 and a full-width blank",
         {{{"[Print_Space]", "2"}, {"[GENGAKU]", "減"}}},
         QStringLiteral("減"),
         1},
    };
    const QString pdf = folder_.filePath("out.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(work_ / "conf" / "Quorvel.conf");
        if (c.settings) WriteConfFile(work_ / "conf" / "Quorvel.conf", *c.settings);
        ASSERT_EQ(render({discounted, pdf.toStdString()}), 0) << err_.str();

        const std::optional<QString> text = PdfText(pdf);
        if (!text) continue;  // pdftotext is not installed
        // With blanks removed, the chosen mark must sit directly before 2,000, and neither of the
        // other marks may.
        EXPECT_TRUE(text->contains(c.mark + QStringLiteral("2,000"))) << text->toStdString();
        for (const char* other : {"△", "▲", "減"}) {
            if (QString::fromUtf8(other) != c.mark) {
                EXPECT_FALSE(text->contains(QString::fromUtf8(other) + "2,000"));
            }
        }

        const std::optional<std::vector<PdfWord>> words = PdfWords(pdf);
        // PdfText already found pdftotext installed, so here a missing word list fails the test
        // instead of skipping.
        ASSERT_TRUE(words);
        auto find = [&](const QString& text) {
            return std::find_if(words->begin(), words->end(),
                                [&](const PdfWord& w) { return w.text == text; });
        };
        if (c.blank == 0) {
            EXPECT_NE(find(QStringLiteral("株式会社山田工務店御中")), words->end());
            continue;
        }
        const auto name = find(QStringLiteral("株式会社山田工務店"));
        const auto honorific = find(QStringLiteral("御中"));
        ASSERT_NE(name, words->end());
        ASSERT_NE(honorific, words->end());
        // 御中 is two characters wide, so half its box is one character: a box from 300 to 320 gives
        // 10, and a gap of 5 between name and honorific then reads as 0.5.
        const double character = (honorific->right - honorific->left) / 2;
        EXPECT_NEAR((honorific->left - name->right) / character, c.blank, 0.1);
    }
}

}  // namespace
}  // namespace quorvel

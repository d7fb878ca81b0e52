/*
 * Checks the estimate text format from both ends. FormatEstimateBytes writes an EstimateImage as
 * CP932 bytes and ParseEstimateText reads them back, so most tests write the sample estimate,
 * sometimes edit the decoded text, re-encode it and parse again. Write options choose print data,
 * a single section, table references or an added title line, and the tests check which lines each
 * choice keeps. Malformed input must raise FormatError with the file name given to the parser, a
 * 1-based line and a field label. The last test checks that FormatSectionText, given the previous
 * SectionText, gives exactly what AppendSectionData writes from scratch.
 */
#include "core/estimate_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "support/sample_estimate.h"

namespace quorvel {
namespace {

using testing::Amount;
using testing::SampleEstimate;
using testing::SampleLine;

// With no options given, the writer runs with a default TextWriteOptions; the round-trip tests
// compare its output byte for byte.
std::string bytesOf(const EstimateImage& image, const TextWriteOptions& options = {}) {
    return FormatEstimateBytes(image, options);
}

// Every parse passes the name "test.est2", which the error tests expect in FormatError::file() and
// in what().
EstimateImage parse(const std::string& bytes) {
    return ParseEstimateText(bytes, "test.est2");
}

// Compares two images part by part, so a failure names the section row, sheet line or take-off
// group that differs rather than one opaque inequality; sheets, take-offs and settings are walked
// by a's keys and looked up in b.
void expectSameEstimate(const EstimateImage& a, const EstimateImage& b) {
    EXPECT_EQ(a.header, b.header);
    ASSERT_EQ(a.sections.size(), b.sections.size());
    for (std::size_t i = 0; i < a.sections.size(); ++i) {
        EXPECT_EQ(a.sections[i], b.sections[i]) << "row " << i + 1;
    }
    for (const auto& [n, lines] : a.sheets) {
        // The assertion ends the helper before at() below could throw on a section that b lacks.
        ASSERT_TRUE(b.sheets.count(n)) << "section " << n;
        ASSERT_EQ(lines.size(), b.sheets.at(n).size()) << "section " << n;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i], b.sheets.at(n)[i])
                << "section " << n << " line " << i + 1 << " kind " << lines[i].get(line::Kind);
        }
    }
    for (const auto& [n, rows] : a.takeoffs) {
        ASSERT_TRUE(b.takeoffs.count(n));
        EXPECT_EQ(rows, b.takeoffs.at(n)) << "take-off of section " << n;
    }
    for (const auto& [n, lines] : a.settings)
        EXPECT_EQ(lines, b.settings.at(n)) << n;
    EXPECT_EQ(a.breakdownTables, b.breakdownTables);
}

TEST(EstimateText, EveryKindAndFieldReadsBackAndWritesTheSameBytes) {
    EstimateImage original = SampleEstimate();
    // Writing, reading and writing again must give equal images and identical bytes, so no kind or
    // field is lost or reformatted in either direction.
    std::string written = bytesOf(original);
    EstimateImage read = parse(written);
    expectSameEstimate(original, read);
    // taxOffset lies outside expectSameEstimate's comparison, so it is checked on its own.
    EXPECT_EQ(read.taxOffset, Amount("0.9"));
    EXPECT_EQ(bytesOf(read), written);
}

TEST(EstimateText, BlocksAndTitleKeysInTheirOrder) {
    // Only lines starting with '[' are collected, each cut before its '=', up to the first line
    // starting "</TITLE"; the expected list therefore pins both the set and the order of the title
    // block's keys.
    auto lines = SplitLines(DecodeCp932(bytesOf(SampleEstimate())));
    std::vector<std::string> keys;
    for (const auto& line : lines) {
        if (line.starts_with("[")) keys.push_back(line.substr(0, line.find('=')));
        if (line.starts_with("</TITLE")) break;
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{
                  "[NUMBER_ID]",   "[id]",          "[ATESAKI_1]", "[ATESAKI_2]", "[CONSTRACT_1]",
                  "[CONSTRACT_2]", "[ALLGTOTAL]",   "[ALLNTOTAL]", "[TAXGTOTAL]", "[TAXNTOTAL]",
                  "[NHOTEITOTAL]", "[GHOTEITOTAL]", "[WHERE]",     "[MLIMIT]",    "[ULIMIT]",
                  "[TRADE]",       "[NUMBER]",      "[KEISYO]",    "[DY]",        "[DM]",
                  "[DD]",          "[INTANTO]",     "[OUTTANTO]",  "[DATALEVEL]", "[KEYCODE]",
                  "[Opt1Str]",     "[Opt2Str]",     "[Opt3Str]",   "[Opt1Int]",   "[Opt2Int]",
                  "[Opt3Int]",     "[KETA]",        "[CUTLEVEL]",  "[STATUS]",    "[ItemMax]",
                  "[Tax_opt_1]"}));
    // The whole text opens with the title block's tag and ends with the end tag.
    EXPECT_EQ(lines.front(), "<TITLE>");
    EXPECT_EQ(lines.back(), "</EOF>");
    // Whole lines are searched, so these check the exact form of each value, not only that the key
    // is present.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[ALLGTOTAL]=1234567"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[CUTLEVEL]=0.9"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1;[FUKUGO]=1"), lines.end());
}

TEST(EstimateText, DataLineFields) {
    LineRecord line = SampleLine(20, 3);
    // The one ';' in the name splits it across the writer's second and third fields.
    line.set(line::Name, "配管;SGP 20A");
    line.set(line::CostQuantity, Amount("1.5"));
    line.set(line::SubmittedQuantity, Amount("1.5"));
    // Field 0 takes the first option value, 4; with 1000 as the second value a quantity of 1.5
    // comes out with three decimals, as "1.500".
    std::string text = DecodeCp932(FormatDataLine(line, {4, Money::fromInteger(1000), {}}));
    auto f = SplitFields(text);
    // Each of the 22 fields ends in ';', so splitting leaves an empty 23rd piece after the last
    // one.
    ASSERT_EQ(f.size(), 23u);  // 22 fields, each followed by ';'
    EXPECT_EQ(f[0], "4");
    EXPECT_EQ(f[1], "配管");
    EXPECT_EQ(f[2], "SGP 20A");
    EXPECT_EQ(f[6], "20");
    EXPECT_EQ(f[7], "1.500");
    EXPECT_EQ(f[8], "1.500");
    EXPECT_EQ(f[9], "1234.5");
    EXPECT_EQ(f[16], "30000");
    // Reading the encoded line joins fields 1 and 2 back into one name, ';' included.
    EXPECT_EQ(ParseDataLine(EncodeCp932(text), "x", 1).get(line::Name), "配管;SGP 20A");

    // Quantities of other kinds and quantities with more decimals than the section keeps are
    // written whole, so nothing is lost.
    line.set(line::CostQuantity, Amount("1.2345"));
    // With 100 as the second value only two decimals are kept; 1.2345 would lose digits, so it is
    // written whole.
    EXPECT_EQ(SplitFields(FormatDataLine(line, {1, Money::fromInteger(100), {}}))[7], "1.2345");
    // Kind 10 is not the kind formatted to the section's decimals, so 3 stays "3" without padding.
    line.set(line::Kind, 10);
    line.set(line::CostQuantity, Amount("3"));
    EXPECT_EQ(SplitFields(FormatDataLine(line, {1, Money::fromInteger(100), {}}))[7], "3");

    // A ';' typed into free text cannot shift the fields after it.
    line.set(line::Remark, "A;B");
    line.set(line::Name, "弁;10K;25A");
    // Empty options: only field positions matter here.
    std::string withSemicolons = DecodeCp932(FormatDataLine(line, {}));
    auto g = SplitFields(withSemicolons);
    ASSERT_EQ(g.size(), 23u);
    // Only the name's first ';' separates fields 1 and 2; its later ';' and the remark's ';' are
    // written as the full-width '；', so the count stays at 23.
    EXPECT_EQ(g[2], "10K；25A");
    EXPECT_EQ(g[20], "A；B");
}

TEST(EstimateText, SectionRowWithRoundingOffsetReadsBack) {
    EstimateImage image = SampleEstimate();
    EstimateImage read = parse(bytesOf(image));
    // Row 0 of the sample carries a TotalRounding of 0.5, which must survive the round trip next
    // to its kind.
    EXPECT_EQ(read.sections[0].get(section::TotalRounding), Amount("0.5"));
    EXPECT_EQ(read.sections[0].get(section::Kind), 10);
}

TEST(EstimateText, PrintDataOfOneSection) {
    EstimateImage image = SampleEstimate();
    TextWriteOptions options;
    // Sheets are keyed from 1, so 3 selects the third breakdown row, whose name the item block
    // shows below.
    options.singleSection = 3;
    auto lines = SplitLines(DecodeCp932(bytesOf(image, options)));
    auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    // With one section written, the title block reports a single item and a grand total of 300000
    // instead of the full estimate's 1234567.
    EXPECT_TRUE(has("[ItemMax]=1"));
    EXPECT_TRUE(has("[ALLGTOTAL]=300000"));
    // The item block holds exactly one row, the third section's, and the data block just its two
    // lines, each starting with section number 3.
    auto begin = std::find(lines.begin(), lines.end(), "<ITEM>");
    EXPECT_EQ(begin[2], "</ITEM>");
    EXPECT_TRUE(begin[1].starts_with("10;空調設備3;"));
    auto data = std::find(lines.begin(), lines.end(), "<DATA>");
    EXPECT_TRUE(data[1].starts_with("3;"));
    EXPECT_TRUE(data[2].starts_with("3;"));
    EXPECT_EQ(data[3], "</DATA>");
}

TEST(EstimateText, HiddenLinesStayInEstimatesAndLeavePrintData) {
    EstimateImage image = SampleEstimate();
    // The sample's fourth line of section 1 is Hidden; the assertion guards the premise of the
    // test.
    ASSERT_EQ(image.sheets[1][3].get(line::RangeMarker), RangeMark::Hidden);
    // A saved estimate keeps the hidden line along with its marker.
    EstimateImage saved = parse(bytesOf(image));
    EXPECT_EQ(saved.sheets[1].size(), image.sheets[1].size());
    EXPECT_EQ(saved.sheets[1][3].get(line::RangeMarker), RangeMark::Hidden);
    TextWriteOptions print;
    print.printData = true;
    // Print data leaves out exactly that one line.
    EstimateImage printed = parse(bytesOf(image, print));
    EXPECT_EQ(printed.sheets[1].size(), image.sheets[1].size() - 1);
}

TEST(EstimateText, PrintDataRefersToBreakdownTables) {
    EstimateImage image = SampleEstimate();
    // Sixteen entries put in front move the sample's own tables back, so the reference written for
    // print must come from the table's place in the list, not a fixed number.
    for (int k = 0; k < 16; ++k)
        image.breakdownTables.insert(image.breakdownTables.begin(), "x;");
    TextWriteOptions print;
    print.printData = true;
    // Together these options make the writer replace the remark of a line that has a breakdown key
    // with a reference to its table.
    print.breakdownTableReferences = true;
    // Returns the first line of section 1 with a non-empty breakdown key, or an empty record when
    // no line has one.
    auto firstWithKey = [](const EstimateImage& e) {
        for (const LineRecord& line : e.sheets.at(1)) {
            if (!line.get(line::BreakdownKey).empty()) return line;
        }
        return LineRecord();
    };
    LineRecord printed = firstWithKey(parse(bytesOf(image, print)));
    ASSERT_EQ(printed.get(line::BreakdownKey), "複合単価:0012345");
    EXPECT_EQ(printed.get(line::Remark), "代価表 P-2 No.17");
    // A saved estimate keeps the remark the user typed.
    print.printData = false;
    EXPECT_EQ(firstWithKey(parse(bytesOf(image, print))).get(line::Remark), "備考①㈱髙﨑～7");
}

TEST(EstimateText, TitleLineIsWrittenOnceAndReadOnce) {
    EstimateImage image = SampleEstimate();
    TextWriteOptions options;
    // The writer puts a title line in front of each section's lines unless the sheet starts with
    // one already.
    options.addSectionTitleLine = true;
    EstimateImage read = parse(bytesOf(image, options));
    // Section 1 has a title line of its own: no second one.
    EXPECT_EQ(read.sheets[1].size(), image.sheets[1].size());
    // Section 2 has none: it gets one in front.
    ASSERT_EQ(read.sheets[2].size(), 2u);
    // The added title line carries the section's name followed by ';'.
    EXPECT_EQ(read.sheets[2][0].get(line::Kind), LineKind::Title);
    EXPECT_EQ(read.sheets[2][0].get(line::Name), "空調設備2;");

    // A file from a writer that put a title line in front of a sheet that starts with one.
    LineRecord own = testing::SampleLine(LineKind::Title, 0);
    own.set(line::SectionNumber, 2);
    image.sheets[2].insert(image.sheets[2].begin(), own);
    std::string text = DecodeCp932(bytesOf(image));
    // Position just after the CR LF that precedes the first line starting "2;", where section 2's
    // data lines begin; the inserted copy gives two title lines in a row.
    auto at = text.find("\r\n2;") + 2;
    text.insert(at, "2;空調設備2;;0;11999;;100;0;0;0;0;0;0;0;0;0;0;0;0;;;\r\n");
    // The reader keeps only one of the two title lines, and the one kept equals own.
    EstimateImage once = parse(EncodeCp932(text));
    ASSERT_EQ(once.sheets[2].size(), 2u);
    EXPECT_EQ(once.sheets[2][0], own);
}

TEST(EstimateText, HonorificTakenFromTheAddressee) {
    struct Case {
        const char* first;
        const char* second;
        const char* honorific;
        const char* firstAfter;
        const char* secondAfter;
    };
    // The honorific starts empty in each case: a trailing 御中, 様 or 行 after a blank moves from the
    // last non-empty addressee line into Honorific on read, and a line without one is left as it
    // is.
    for (const Case& c :
         {Case{"営業部 御中", "", "御中", "営業部", ""}, Case{"山田　様", "", "様", "山田", ""},
          Case{"株式会社テスト", "工事部 行", "行", "株式会社テスト", "工事部"},
          Case{"株式会社テスト", "担当", "", "株式会社テスト", "担当"}}) {
        SCOPED_TRACE(c.first);
        EstimateImage image = SampleEstimate();
        image.header.set(header::Honorific, "");
        image.header.set(header::Addressee1, c.first);
        image.header.set(header::Addressee2, c.second);
        EstimateImage read = parse(bytesOf(image));
        EXPECT_EQ(read.header.get(header::Honorific), c.honorific);
        EXPECT_EQ(read.header.get(header::Addressee1), c.firstAfter);
        EXPECT_EQ(read.header.get(header::Addressee2), c.secondAfter);
    }
}

TEST(EstimateText, TitleValuesAsRead) {
    std::string text = DecodeCp932(bytesOf(SampleEstimate()));
    // The key [ALLTOTAL] in place of [ALLGTOTAL] still fills the submitted grand total.
    text = ReplaceAll(text, "[ALLGTOTAL]=", "[ALLTOTAL]=");
    text = ReplaceAll(text, "[CUTLEVEL]=0.9", "[CUTLEVEL]=5");
    text = ReplaceAll(text, "[STATUS]=2", "[STATUS]=未");
    text = ReplaceAll(text, "[NUMBER_ID]=1024", "[NUMBER_ID]=9999");
    text = ReplaceAll(text, "[KETA]=1000\r\n", "");
    // Read back: [CUTLEVEL]=5 gives a rounding offset of 0.5, a non-numeric STATUS reads as 0
    // instead of failing, ClientId still comes from [id] whatever NUMBER_ID says, and a missing
    // KETA leaves AdjustmentUnit at 0.
    EstimateImage read = parse(EncodeCp932(text));
    EXPECT_EQ(read.header.get(header::GrandTotalSubmitted), Amount("1234567"));
    EXPECT_EQ(read.header.get(header::RoundingOffset), Amount("0.5"));
    EXPECT_EQ(read.header.get(header::Status), 0);
    EXPECT_EQ(read.header.get(header::ClientId), "1024");  // from [id]
    EXPECT_EQ(read.header.get(header::AdjustmentUnit), 0);
}

TEST(EstimateText, MalformedFilesNameTheirPlace) {
    std::string good = DecodeCp932(bytesOf(SampleEstimate()));
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* field;
    };
    // Returns the 1-based number of the first line starting with start, or 0 when none does, the
    // same numbering as FormatError::line().
    auto lineOf = [&](const std::string& text, const std::string& start) {
        auto lines = SplitLines(text);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].starts_with(start)) return static_cast<int>(i + 1);
        }
        return 0;
    };
    // Each bad file changes one thing: a comma inside an amount, kanji in an integer, a letter O
    // in an item row's third field, the data block's tags removed, or the text cut before
    // </PICKUP>.
    std::string badTotal = ReplaceAll(good, "[TAXGTOTAL]=123456", "[TAXGTOTAL]=12,3456");
    std::string badYear = ReplaceAll(good, "[DY]=38", "[DY]=平成");
    std::string badItem = ReplaceAll(good, "10;空調設備2;200000;", "10;空調設備2;2O0000;");
    std::string noData = ReplaceAll(ReplaceAll(good, "<DATA>\r\n", ""), "</DATA>\r\n", "");
    std::string cut = good.substr(0, good.find("</PICKUP>"));
    // Field labels count from 1: the item row's bad value is its third field, hence 項目3. Missing
    // block and cut short name no field; the cut file fails at its last line.
    const std::vector<Case> cases{
        {"money key", badTotal, lineOf(badTotal, "[TAXGTOTAL]"), "[TAXGTOTAL]"},
        {"integer key", badYear, lineOf(badYear, "[DY]"), "[DY]"},
        {"item field", badItem, lineOf(badItem, "10;空調設備2;"), "項目3"},
        {"missing block", noData, lineOf(noData, "1;配管"), ""},
        {"cut short", cut, static_cast<int>(SplitLines(cut).size()), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parse(EncodeCp932(c.text));
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.file(), "test.est2");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.field(), c.field);
        }
    }
}

// A detail line whose section number has no breakdown row would be dropped on open: the file
// is refused, naming the line.
TEST(EstimateText, DetailLinesWithoutTheirRowAreRefused) {
    const std::string good = DecodeCp932(bytesOf(SampleEstimate()));
    // rows is the number of breakdown rows, so 0, -1 and rows + 1 all lie outside 1..rows.
    const int rows = parse(bytesOf(SampleEstimate())).sectionCount();
    for (const std::string& number :
         {std::string("0"), std::string("-1"), std::to_string(rows + 1)}) {
        SCOPED_TRACE(number);
        // Every data line starting "1;配管" gets the out-of-range number; the assertion proves at
        // least one was changed.
        const std::string bad = ReplaceAll(good, "\r\n1;配管", "\r\n" + number + ";配管");
        ASSERT_NE(bad, good);
        try {
            parse(EncodeCp932(bad));
            ADD_FAILURE() << "no error";
        } catch (const FormatError& e) {
            EXPECT_EQ(e.reason(), "明細の内訳番号 " + number + " に対応する内訳行がありません");
            // rfind at position 0 tests a prefix: the reported line, 1-based, must be one of the
            // renumbered lines.
            EXPECT_EQ(
                SplitLines(bad)[static_cast<std::size_t>(e.line() - 1)].rfind(number + ";配管", 0),
                0u);
        }
    }
}

TEST(EstimateText, DataLineNumbersAndMissingTablesBlock) {
    std::string good = DecodeCp932(bytesOf(SampleEstimate()));
    // Text that ends before the tables block must still read, as an estimate with no tables.
    std::string text = good.substr(0, good.find("<DAIKA>"));  // an older file without tables
    EstimateImage read = parse(EncodeCp932(text));
    EXPECT_TRUE(read.breakdownTables.empty());
    // The fourth field, the first number after the two name parts, becomes "x" and must be
    // reported as 項目4.
    std::string badQuantity = ReplaceAll(good, "2;配管用炭素鋼鋼管100;SGP 100A;0.123;",
                                         "2;配管用炭素鋼鋼管100;SGP 100A;x;");
    try {
        parse(EncodeCp932(badQuantity));
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.field(), "項目4");
        EXPECT_NE(std::string(e.what()).find("test.est2"), std::string::npos);
    }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Found by fuzzing: an addressee cut to its 50 bytes used to end in blanks that the next read
// trimmed away, so a file read and written twice changed.
TEST(EstimateText, LongAddresseeReadsTheSameTwice) {
    std::string text = DecodeCp932(FormatEstimateBytes(testing::SampleEstimate()));
    // "株式会社" takes 8 bytes in CP932 and the 42 x's bring it to 50, so a cut at 50 bytes leaves the
    // four blanks and 営業部 just past it.
    std::string longName =
        "株式会社" + std::string(42, 'x') + "    営業部";  // the cut lands on blanks
    text = ReplaceAll(text, "[ATESAKI_1]=株式会社髙橋設備", "[ATESAKI_1]=" + longName);
    EstimateImage once = ParseEstimateText(EncodeCp932(text), "a.est2");
    // The stored addressee ends exactly at the cut, with no blanks after the x's.
    EXPECT_EQ(once.header.get(header::Addressee1), "株式会社" + std::string(42, 'x'));
    std::string written = FormatEstimateBytes(once);
    // A second read and write must reproduce the first write's bytes.
    EXPECT_EQ(FormatEstimateBytes(ParseEstimateText(written, "b.est2")), written);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// Found by fuzzing: a closing tag padded with blanks was kept as a table entry, and the next
// read stopped at it.
TEST(EstimateText, PaddedClosingTagOfTheTablesEndsThem) {
    std::string text = DecodeCp932(FormatEstimateBytes(testing::SampleEstimate()));
    // A blank and a bare CR are put in front of the closing tag; the tables read must still equal
    // the sample's, so neither becomes an entry.
    text = ReplaceAll(text, "</DAIKA>\r\n", " \r</DAIKA>\r\n");
    EstimateImage once = ParseEstimateText(EncodeCp932(text), "a.est2");
    EXPECT_EQ(once.breakdownTables, testing::SampleEstimate().breakdownTables);
    std::string written = FormatEstimateBytes(once);
    // A second read and write must reproduce the first write's bytes.
    EXPECT_EQ(FormatEstimateBytes(ParseEstimateText(written, "b.est2")), written);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A section formatted again from its previous text reads exactly as one formatted afresh,
// whatever the edit: a changed line, lines inserted, deleted or moved, the sum line's totals,
// the section's decimals or the added title.
TEST(EstimateText, ASectionFormattedAgainReadsAsFormattedAfresh) {
    using Edit = std::function<void(EstimateImage&, TextWriteOptions&)>;
    // Returns section 1's sheet by reference, so each edit changes the image in place.
    auto lines = [](EstimateImage& image) -> std::vector<LineRecord>& {
        return image.sheets.at(1);
    };
    // Each edit runs after the first formatting, so the second call gets previous text that no
    // longer matches the image or options.
    const std::pair<const char*, Edit> edits[] = {
        {"nothing", [](EstimateImage&, TextWriteOptions&) {}},
        {"line 3 changed",
         [&](EstimateImage& image, TextWriteOptions&) {
             lines(image)[2].set(line::SubmittedUnitPrice, Money::fromInteger(4321));
         }},
        {"inserted at 2",
         [&](EstimateImage& image, TextWriteOptions&) {
             lines(image).insert(lines(image).begin() + 1, SampleLine(10, 77));
         }},
        {"deleted at 2", [&](EstimateImage& image,
                             TextWriteOptions&) { lines(image).erase(lines(image).begin() + 1); }},
        {"two inserted, last deleted",
         [&](EstimateImage& image, TextWriteOptions&) {
             lines(image).insert(lines(image).begin(), SampleLine(10, 78));
             lines(image).insert(lines(image).begin() + 3, SampleLine(20, 79));
             lines(image).pop_back();
         }},
        {"first and last swapped",
         [&](EstimateImage& image, TextWriteOptions&) {
             std::swap(lines(image).front(), lines(image).back());
         }},
        {"section totals",
         [](EstimateImage& image, TextWriteOptions&) {
             image.sections[0].set(section::TotalSubmitted, Money::fromInteger(999999));
         }},
        {"decimals",
         [](EstimateImage& image, TextWriteOptions&) {
             image.sections[0].set(section::QuantityDecimals, Money::fromInteger(1000));
         }},
        {"title added",
         [](EstimateImage&, TextWriteOptions& options) { options.addSectionTitleLine = true; }},
        {"emptied", [&](EstimateImage& image, TextWriteOptions&) { lines(image).clear(); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // A fresh one-section image: six lines of kinds 10 for odd i and 20 for even i, then a sum
        // line.
        EstimateImage image;
        SectionRecord row = SectionRecord::NewSection();
        row.set(section::Name, "給水設備");
        // The decimals edit later changes this 10 to 1000.
        row.set(section::QuantityDecimals, Money::fromInteger(10));
        image.sections.push_back(row);
        for (int i = 1; i <= 6; ++i)
            image.sheets[1].push_back(SampleLine(i % 2 ? 10 : 20, i));
        LineRecord sum;
        sum.set(line::Name, "【合　　計】;");
        sum.set(line::Kind, LineKind::SumLine);
        image.sheets[1].push_back(sum);
        TextWriteOptions options;
        SectionText previous;
        // nullptr: no previous text, so this call builds previous from scratch.
        FormatSectionText(previous, image, 1, options, nullptr);

        edit(image, options);
        SectionText again;
        // The second call gets the earlier text to work from.
        FormatSectionText(again, image, 1, options, &previous);
        std::string fresh;
        AppendSectionData(fresh, image, 1, options);
        // The text built from previous must equal a fresh append, its lines must mirror the edited
        // sheet, and lineEnds holds one end offset per line, the last equal to the text's length.
        EXPECT_EQ(again.text, fresh);
        EXPECT_EQ(again.lines, image.sheets.at(1));
        ASSERT_EQ(again.lineEnds.size(), image.sheets.at(1).size());
        // After "emptied" there are no lines and no ends to check.
        if (!again.lineEnds.empty()) {
            EXPECT_EQ(again.lineEnds.back(), fresh.size());
        }
    }
}

}  // namespace
}  // namespace quorvel

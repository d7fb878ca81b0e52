#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "cli/cli_run.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

Money M(const char* text) {
    return Money::fromPlainText(text).value();
}

// A pipe take-off row of 0.1 hours per metre with its sort key.
std::string Row(const std::string& name, const std::string& key, const std::string& quantity) {
    return "WM_DATAWRITE;" + name + ";20A;ｍ;100;120;0;0;" + quantity + ";" + quantity +
           ";0;0;110;" + key + ";;0;0.1;0;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;\n";
}

class PipingOptionsScriptTest : public ::testing::Test {
  protected:
    PipingOptionsScriptTest() {
        EstimateImage image;
        image.sections = {SectionRecord::NewSection()};
        WriteEstimateTextFile(dir / "in.est2", image);
    }
    testing::CliRun apply(const std::string& script) {
        return testing::ApplyInFolder(dir.path(), script);
    }
    testing::TempFolder dir;
};

TEST_F(PipingOptionsScriptTest, TheWindowsValuesReachTheAggregationAndTravelWithTheEstimate) {
    // A pipe of class 2 and one of class 1; the rates are typed for class 2 only and copied
    // everywhere, then all labour is priced as one line at the prices of class 1.
    const testing::CliRun r = apply(
        "@sheet 1\n"
        "@page takeoff\n" +
        Row("鋼管", "1210.3", "10") + Row("銅管", "5", "20") +
        "@page estimate\n"
        "@anzopt\n"
        "@anzoptset aa.2.1=10 ad.2.1=3,000 bd.2.1=4000 calc_opt_2=1 hn1=配管工\n"
        "@anzoptcopy h_keito.2.1\n"
        "@anzoptrun\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const EstimateImage written = ReadEstimateTextFile(dir / "out.est2");
    const std::vector<LineRecord>& lines = written.sheets.at(1);
    std::vector<std::string> names;
    for (const LineRecord& line : lines)
        names.push_back(line.get(line::Name));
    EXPECT_EQ(names, (std::vector<std::string>{"銅管;20A", "鋼管;20A", "配管工;"}));
    // The copied surcharge on the cost side only.
    EXPECT_EQ(lines[1].get(line::CostQuantity), M("11"));
    EXPECT_EQ(lines[1].get(line::SubmittedQuantity), M("10"));
    // 1.1 and 2 hours, each rounded to whole hours, on one line at the copied prices.
    EXPECT_EQ(lines[2].get(line::CostQuantity), M("3"));
    EXPECT_EQ(lines[2].get(line::CostUnitPrice), M("3000"));
    EXPECT_EQ(lines[2].get(line::SubmittedUnitPrice), M("4000"));

    // The settings travel with the estimate, and the window's defaults stay in the work folder.
    const auto& stored = written.settings.at(1);
    EXPECT_NE(std::find(stored.begin(), stored.end(), "[CALC_OPT2]=TRUE"), stored.end());
    EXPECT_NE(std::find(stored.begin(), stored.end(), "[HN1]=配管工"), stored.end());
    EXPECT_EQ(ReadTextLines(dir / "work" / "ex_data" / "DataSort_ex.conf"), stored);

    // The command line's aggregation of the written estimate gives the same lines.
    const auto run = testing::RunCli(cli::Takeoff, {PathText(dir / "out.est2")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> aggregated;
    const std::regex name("\"name\":\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), name);
         it != std::sregex_iterator(); ++it)
        aggregated.push_back((*it)[1]);
    EXPECT_EQ(aggregated, names);
}

TEST_F(PipingOptionsScriptTest, MistakenLinesAreRefusedWhole) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"@sheet 1\n@anzoptset ad.1.1=5 zz=1\n", "zz"},
        {"@sheet 1\n@anzoptset ad.1.1\n", "KEY=VALUE"},
        {"@sheet 1\n@anzoptcopy h_keito.11.1\n", "h_keito.11.1"},
        {"@sheet 1\n@anzoptrun\n", "開いていません"},
        {"@sheet 1\n@anzopt\n@anzopt\n", "開いています"},
        {"@sheet 0\n@anzopt\n", "開けません"},
    };
    for (const Case& c : cases) {
        const testing::CliRun r = apply(c.script);
        EXPECT_NE(r.status, 0) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Nothing ran: no defaults were stored.
        EXPECT_FALSE(fs::exists(dir / "work" / "ex_data" / "DataSort_ex.conf")) << c.script;
    }
}

}  // namespace
}  // namespace quorvel

#include <gtest/gtest.h>

#include "cli/cli_run.h"
#include "common/files.h"
#include "core/estimate_text.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {
namespace {

using testing::Amount;
using testing::RunCli;
using testing::TempFolder;

// One section: a typed line, two equal pipe rows that merge, and settings stored in the file
// that price the pipe labour and add the pipe-material subtotal.
EstimateImage PipingSection() {
    EstimateImage image;
    SectionRecord row = SectionRecord::NewSection();
    row.set(section::Name, "給水設備");
    row.set(section::QuantityDecimals, Amount("100"));
    image.sections.push_back(row);
    LineRecord typed;
    typed.set(line::Name, "手入力;");
    typed.set(line::Kind, LineKind::ItemDecimal);
    typed.set(line::CostQuantity, Amount("1"));
    typed.set(line::SubmittedQuantity, Amount("1"));
    typed.set(line::CostUnitPrice, Amount("100"));
    typed.set(line::SubmittedUnitPrice, Amount("100"));
    image.sheets[1] = {typed};
    for (const char* quantity : {"10", "2.5"}) {
        TakeoffRecord pipe;
        pipe.set(takeoff::Name, "配管;SGP 20A");
        pipe.set(takeoff::SortKey, Amount("100"));
        pipe.set(takeoff::LineKind, LineKind::ItemPlainDecimal);
        pipe.set(takeoff::Unit, "ｍ");
        pipe.set(takeoff::LabourFactor, Amount("0.2"));
        pipe.set(takeoff::CostQuantity, Amount(quantity));
        pipe.set(takeoff::SubmittedQuantity, Amount(quantity));
        pipe.set(takeoff::CostUnitPrice, Amount("800"));
        pipe.set(takeoff::SubmittedUnitPrice, Amount("1000"));
        image.takeoffs[1].push_back(pipe);
    }
    TakeoffSettings settings;
    settings.pipe(1, 1).costLabourPrice = Amount("3000");
    settings.pipe(1, 1).submittedLabourPrice = Amount("4000");
    settings.materialSubtotal = MaterialSubtotal::ShownAmounts;
    image.settings[1] = SettingsFileLines(settings);
    return image;
}

TEST(CliTakeoff, PrintsTheAggregatedSectionAndLeavesTheFile) {
    TempFolder folder;
    const auto file = folder.path() / "piping.est2";
    WriteEstimateTextFile(file, PipingSection());
    const auto before = ReadFileBytes(file);
    ASSERT_TRUE(before);

    const auto run = RunCli(cli::Takeoff, {PathText(file)});
    ASSERT_EQ(run.status, 0) << run.err;
    // The typed line keeps its place; the merged pipe (12.5 m, 2.5 hours rounded to 3), its
    // subtotal and its labour line follow, each with its order key.
    EXPECT_EQ(run.out,
              "{\"section\":1,\"lines\":["
              "{\"row\":1,\"kind\":20,\"name\":\"手入力;\",\"unit\":\"\","
              "\"quantity\":{\"cost\":\"1\",\"submitted\":\"1\"},"
              "\"unitPrice\":{\"cost\":\"100\",\"submitted\":\"100\"},"
              "\"amount\":{\"cost\":\"100\",\"submitted\":\"100\"},\"key\":\"0\",\"labour\":0},"
              "{\"row\":2,\"kind\":150,\"name\":\"配管;SGP 20A\",\"unit\":\"ｍ\","
              "\"quantity\":{\"cost\":\"12.5\",\"submitted\":\"12.5\"},"
              "\"unitPrice\":{\"cost\":\"800\",\"submitted\":\"1000\"},"
              "\"amount\":{\"cost\":\"10000\",\"submitted\":\"12500\"},\"key\":\"100.1\","
              "\"labour\":0},"
              "{\"row\":3,\"kind\":194,\"name\":\"管材小計;\",\"unit\":\"式\","
              "\"quantity\":{\"cost\":\"2\",\"submitted\":\"2\"},"
              "\"unitPrice\":{\"cost\":\"0\",\"submitted\":\"0\"},"
              "\"amount\":{\"cost\":\"10000\",\"submitted\":\"12500\"},\"key\":\"100.1\","
              "\"labour\":0},"
              "{\"row\":4,\"kind\":150,\"name\":\"配管工事費;\",\"unit\":\"式\","
              "\"quantity\":{\"cost\":\"3\",\"submitted\":\"3\"},"
              "\"unitPrice\":{\"cost\":\"3000\",\"submitted\":\"4000\"},"
              "\"amount\":{\"cost\":\"9000\",\"submitted\":\"12000\"},\"key\":\"1199.16\","
              "\"labour\":1}],"
              "\"totals\":{\"cost\":\"19100\",\"submitted\":\"24600\"}}\n");
    EXPECT_EQ(ReadFileBytes(file), before);
}

TEST(CliTakeoff, MistakesAndWhatItCannotRun) {
    TempFolder folder;
    const auto file = PathText(folder.path() / "piping.est2");
    WriteEstimateTextFile(folder.path() / "piping.est2", PipingSection());
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{}, 2, "使い方"},
        {{file, "--section", "x"}, 2, "使い方"},
        {{file, "--bogus"}, 2, "使い方"},
        {{file, "--section", "3"}, 1, "内訳番号 3"},
        {{file, "--duct", "--section", "3"}, 1, "内訳番号 3"},
        {{PathText(folder.path() / "missing.est2")}, 1, "quorvel-cli:"},
    };
    for (const auto& c : cases) {
        const auto run = RunCli(cli::Takeoff, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace quorvel

/*
 * Tests the piping options window's logic: which settings it loads for the open section, how its
 * copy popups and caption prompts change them, and what closing it writes and recalculates. The
 * fixture starts a session on the detail sheet of section 1. Each test first writes whatever it
 * needs of the section's take-off file, the section's settings file and the work folder's defaults
 * file, and only then builds a PipingOptionsLogic, because the logic reads them in its
 * constructor. Free tests check the switch groups and the reading of scripted control names and
 * values, which throw std::invalid_argument on names or values they do not accept.
 */
#include "editing/piping_options_dialog.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "core/session.h"
#include "core/work_files.h"
#include "editing/actions.h"
#include "support/detail_lines.h"
#include "support/started_session.h"
#include "support/takeoff_rows.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_run.h"

namespace quorvel {
namespace {

using testing::M;
using testing::TempFolder;

TakeoffRecord PipeRow(const char* name, const char* key, const char* quantity) {
    return testing::PipeTakeoffRow(name, key, quantity);
}

class PipingOptionsTest : public ::testing::Test {
  protected:
    PipingOptionsTest() {
        session = testing::StartSession(root.path(), user, {});
        session->ShowSheet(1);
    }
    const WorkFiles& files() { return session->workspace().files(); }
    // The defaults file lives under the work folder and is shared by all sections.
    std::filesystem::path defaults() { return SettingsDefaultsPath(session->folders().work); }
    void storeDefaults(const TakeoffSettings& settings) {
        // Its folder may not exist yet in a fresh work folder.
        std::filesystem::create_directories(defaults().parent_path());
        WriteSettingsFile(defaults(), settings);
    }
    // Default settings except for one value, so the loaded surcharge shows which file the settings
    // came from.
    static TakeoffSettings Surcharged(const char* percent) {
        TakeoffSettings settings;
        settings.pipe(1, 1).costSurcharge = M(percent);
        return settings;
    }
    // A take-off of a class-1 pipe in systems 1 and 2 and a class-3 pipe.
    std::vector<TakeoffRecord> takeoff() {
        return {PipeRow("配管;SGP 20A", "3", "12.3"), PipeRow("配管;SGP 20A", "3.1", "4"),
                PipeRow("配管;SGP 50A", "2500", "7")};
    }

    TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

TEST_F(PipingOptionsTest, FormShowLoadsTheSectionsSettingsOnlyWhenItHasATakeoff) {
    struct Case {
        bool takeoff, sectionFile, defaultsFile;
        const char* surcharge;  // aa of (1, 1) as loaded
        const char* rowsPanel;
    };
    // The section's own settings file wins only when the section has a take-off; otherwise the
    // defaults (20) load, and with no file at all the value stays 0. The rows panel shows the
    // count of the three take-off rows, and stays empty without a take-off.
    const Case cases[] = {
        {true, true, true, "10", "拾出DATA=3"},
        {true, false, true, "20", "拾出DATA=3"},
        {false, true, true, "20", ""},
        {false, false, false, "0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.surcharge) + c.rowsPanel);
        // All three files are removed first so that no case sees files left by the one before.
        std::filesystem::remove(files().takeoff(1));
        std::filesystem::remove(files().settings(1));
        std::filesystem::remove(defaults());
        if (c.takeoff) WriteTakeoffFile(files().takeoff(1), takeoff());
        if (c.sectionFile) WriteSettingsFile(files().settings(1), Surcharged("10"));
        if (c.defaultsFile) storeDefaults(Surcharged("20"));
        // Built fresh in every case, because loading happens in the constructor.
        const PipingOptionsLogic logic(*session);
        EXPECT_EQ(logic.settings().pipe(1, 1).costSurcharge, M(c.surcharge));
        EXPECT_EQ(logic.statusTexts(), (std::array<std::string, 2>{"内訳番号=1", c.rowsPanel}));
    }
}

TEST_F(PipingOptionsTest, TheDigitMirrorFollowsTheSectionsCalculationSettings) {
    session->document().settings.quantityDecimals = M("100");
    session->document().settings.amountOffset = M("0.9");
    session->document().settings.aggregationOffset = M("0");
    const PipingOptionsLogic logic(*session);
    // The three values set give one true box in each group of three: indices 1, 4 and 8.
    EXPECT_EQ(DigitMirror(logic.settings().digits),
              (std::array<bool, 9>{false, true, false, false, true, false, false, false, true}));
}

TEST_F(PipingOptionsTest, ThePopupsCopyOneBoxOrOneValueToEveryCombination) {
    PipingOptionsLogic logic(*session);
    TakeoffSettings& s = logic.settings();
    // Eight values in field order, so a copied value shows which field was copied: the
    // costSupports field holds the third value, 3.
    s.pipe(3, 2) = {M("1"), M("2"), M("3"), M("4"), M("5"), M("6"), M("7"), M("8")};
    s.pipe(1, 1).costSurcharge = M("99");

    // Only the costSupports field is copied, and it reaches every pipe combination.
    logic.CopyPipeRate(3, 2, PipeRate::CostSupports);
    for (const PipeRates& rates : s.pipes)
        EXPECT_EQ(rates.costSupports, M("3"));
    // The other values stay where they were.
    EXPECT_EQ(s.pipe(1, 1).costSurcharge, M("99"));
    // A field that was never set keeps its default value.
    EXPECT_EQ(s.pipe(1, 1).submittedSupports, Money());

    // The whole box of pipe(3, 2), all eight fields, is copied to every combination.
    logic.CopyPipeBox(3, 2);
    for (const PipeRates& rates : s.pipes)
        EXPECT_EQ(rates, s.pipe(3, 2));

    s.fixture(5, 10) = {"取付工", "人", M("20000"), M("25000")};
    // Only the unit is copied; the fixture names and prices elsewhere keep their defaults.
    logic.CopyFixtureValue(5, 10, FixtureValue::Unit);
    for (const FixtureRates& rates : s.fixtures)
        EXPECT_EQ(rates.unit, "人");
    EXPECT_EQ(s.fixture(1, 1).name, "器具、機器取付費");
    EXPECT_EQ(s.fixture(1, 1).costLabourPrice, Money());
    logic.CopyFixtureBox(5, 10);
    for (const FixtureRates& rates : s.fixtures)
        EXPECT_EQ(rates, s.fixture(5, 10));
}

TEST_F(PipingOptionsTest, ACaptionIsRenamedThroughAPromptHoldingItsText) {
    PipingOptionsLogic logic(*session);
    user.queuePrompt("継手;材料");
    // The bool picks the unit (true) or the name (false) of the numbered caption: 2 is the
    // fittings name and 0 the subtotal unit.
    logic.RenameCaption(2, false);
    user.queuePrompt("ｍ");
    logic.RenameCaption(0, true);
    user.queuePrompt(std::nullopt);
    // A cancelled prompt changes nothing; the installation caption keeps its name.
    logic.RenameCaption(22, false);

    ASSERT_EQ(user.promptsShown().size(), 3u);
    // Each prompt opens with the caption's current text.
    EXPECT_EQ(user.promptsShown()[0].initialText, "同上継手類");
    EXPECT_EQ(user.promptsShown()[1].initialText, "式");
    // A ';' would split the settings line and the generated line's name.
    EXPECT_EQ(logic.settings().fittings, (LineCaption{"継手；材料", "式"}));
    EXPECT_EQ(logic.settings().subtotal, (LineCaption{"管材小計", "ｍ"}));
    EXPECT_EQ(logic.settings().installation.name, "器具取付費");
}

TEST_F(PipingOptionsTest, ClosingStoresTheDefaultsAndAggregatesWithTheWindowsSettings) {
    // A line typed on the sheet before the run, for the aggregation to handle alongside the
    // take-off.
    testing::SetSectionLines(*session,
                             {testing::Line(LineKind::ItemDecimal, "1", "10", "手入力;")});
    WriteTakeoffFile(files().takeoff(1), takeoff());
    WriteSettingsFile(files().settings(1), Surcharged("10"));
    const std::vector<LineRecord> typed = session->document().lines;
    // Counts writes to the work folder, so the test can check that closing adds exactly one.
    const int writesBefore = session->workspace().counters().count;

    PipingOptionsLogic logic(*session);
    TakeoffSettings& s = logic.settings();
    s.pipe(1, 2) = {M("5"), M("10"), M("20"), M("3000"), M("5"), M("12"), M("25"), M("4000")};
    SetSwitch(s, "calc_opt_3", true);  // 管種でまとめる
    SetSwitch(s, "CheckBox2", true);   // 系統名を管材名称に追加
    SetSwitch(s, "sort_opt2", true);   // 系統分け+管種優先
    SetChoice(s, "kanzai_opt1", 2);    // 管種計を使用する(金額表示)
    s.fittings.name = "継手";
    // The settings the window is left with; both stored files must equal them after closing.
    const TakeoffSettings left = s;
    // Close returns true and leaves the window marked closed.
    EXPECT_TRUE(logic.Close());
    EXPECT_FALSE(logic.open());

    // FormClose: the defaults are the window's; the section's file too, after the run.
    EXPECT_EQ(ReadTextLines(defaults()), SettingsFileLines(left));
    EXPECT_EQ(ReadTextLines(files().settings(1)), SettingsFileLines(left));
    // Closing the window adds exactly one write.
    EXPECT_EQ(session->workspace().counters().count, writesBefore + 1);

    // The same lines as the command line's aggregation of the estimate with these settings.
    EstimateImage image;
    image.sections.push_back(SectionRecord::NewSection());
    // The sheet's placeholder row 0 is left out of the stored sheet.
    image.sheets[1] = {typed.begin() + 1, typed.end()};
    image.takeoffs[1] = takeoff();
    image.settings[1] = SettingsFileLines(left);
    const StoredAggregation stored = AggregateStoredSection(image, 1, left.systemNames);
    const auto& lines = session->document().lines;
    ASSERT_EQ(lines.size(), stored.lines.size());
    // More than four lines means the aggregation added lines to the single typed line.
    ASSERT_GT(lines.size(), 4u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        for (StrField f : {line::Name, line::Unit})
            EXPECT_EQ(lines[i].get(f), stored.lines[i].get(f));
        for (MoneyField f : {line::CostQuantity, line::SubmittedQuantity, line::CostAmount,
                             line::SubmittedAmount, line::DataGroup})
            EXPECT_EQ(lines[i].get(f), stored.lines[i].get(f));
    }
    EXPECT_EQ(session->document().totals.sectionSubmitted, stored.totalSubmitted);

    // Shown again, the window holds what it was left with.
    const PipingOptionsLogic again(*session);
    EXPECT_EQ(SettingsFileLines(again.settings()), SettingsFileLines(left));
    EXPECT_TRUE(SwitchOn(again.settings(), "calc_opt_3"));
    EXPECT_EQ(again.settings().pipe(1, 2), left.pipe(1, 2));
}

TEST_F(PipingOptionsTest, TheCommandWorksOnADetailSheetOnly) {
    WriteTakeoffFile(files().takeoff(1), takeoff());
    MainWindowActions().at(CommandId::PipingOptions)(*session);
    // Without a window it closes at once: the section aggregates with what it loaded.
    EXPECT_TRUE(std::filesystem::exists(defaults()));
    EXPECT_EQ(session->document().lines[1].get(line::Name), "配管;SGP 20A");

    session->ShowSheet(0);
    std::filesystem::remove(defaults());
    // On the breakdown sheet the command refuses with a message and writes no defaults.
    EXPECT_FALSE(OpenPipingOptions(*session));
    EXPECT_EQ(user.lastMessage(), "明細シートを開いてから実行してください。");
    EXPECT_FALSE(std::filesystem::exists(defaults()));
}

TEST(PipingOptionControls, SwitchesOfOneGroupExcludeEachOther) {
    TakeoffSettings s;
    // The four names form one radio group: turning one on turns the other three off.
    const char* const pipeGrouping[] = {"calc_opt_5", "calc_opt_1", "calc_opt_3", "calc_opt_2"};
    for (const char* chosen : pipeGrouping) {
        SetSwitch(s, chosen, true);
        for (const char* other : pipeGrouping)
            EXPECT_EQ(SwitchOn(s, other), std::string_view(other) == chosen) << chosen << other;
    }
    // Switching a radio button off leaves its group's choice; a check box goes off.
    SetSwitch(s, "calc_opt_2", false);
    EXPECT_EQ(s.pipeGrouping, PipeGrouping::All);
    SetSwitch(s, "f_sub_opt3", true);
    SetSwitch(s, "f_sub_opt3", false);
    EXPECT_FALSE(s.groupNameOnInstallation);
    // A name that is not a known control throws.
    EXPECT_THROW(SetSwitch(s, "calc_opt_15", true), std::invalid_argument);
}

TEST(PipingOptionControls, ScriptValuesReachEveryKindOfControl) {
    struct Case {
        const char* key;
        const char* value;
        std::function<bool(const TakeoffSettings&)> holds;
    };
    const Case cases[] = {
        {"bd.10.3", "4,500",
         [](auto& s) { return s.pipe(10, 3).submittedLabourPrice == M("4500"); }},
        {"aa.1.1", "7.5", [](auto& s) { return s.pipe(1, 1).costSurcharge == M("7.5"); }},
        {"cd.5.10", "取付;費", [](auto& s) { return s.fixture(5, 10).name == "取付；費"; }},
        {"cb.2.1", "18000",
         [](auto& s) { return s.fixture(2, 1).submittedLabourPrice == M("18000"); }},
        {"CheckBox5", "1", [](auto& s) { return s.breakdownReference; }},
        {"Many_Process_6", "1", [](auto& s) { return s.labourTally.cut == CutMode::Down; }},
        {"Many_Effective_3", "1", [](auto& s) { return s.tally.decimals == 2; }},
        {"fz_opt6", "1",
         [](auto& s) { return s.fixtureGrouping == FixtureGrouping::ByGroupInTwo; }},
        {"FTANKA_Effective_1", "9", [](auto& s) { return s.shareAmountLevel == 9; }},
        {"kfukugo_check", "2",
         [](auto& s) { return s.fixtureComposite == CompositeMode::Expanded; }},
        {"hc23", "台", [](auto& s) { return s.fixtureOther.unit == "台"; }},
        {"kanzai_opt2", "管材計", [](auto& s) { return s.subtotal.name == "管材計"; }},
    };
    for (const Case& c : cases) {
        TakeoffSettings s;
        ParsePipingOption(c.key, c.value)(s);
        EXPECT_TRUE(c.holds(s)) << c.key;
    }
    // Each pair is refused: a pipe row past 10 or a column of 0, an unknown prefix, a value that
    // is not a number, a fixture row past 5, a radio button set to 0, a check box or composite
    // mode out of range, a negative count, and a key without its indices.
    const std::pair<const char*, const char*> mistakes[] = {
        {"aa.11.1", "1"},   {"aa.1.0", "1"},
        {"ae.1.1", "1"},    {"aa.1.1", "x"},
        {"cd.6.1", "a"},    {"sort_opt1", "0"},
        {"CheckBox1", "2"}, {"fukugo_check", "3"},
        {"hn7", "a"},       {"FITEM_Effective_1", "-1"},
        {"aa", "1"},
    };
    for (const auto& [key, value] : mistakes)
        EXPECT_THROW(ParsePipingOption(key, value), std::invalid_argument) << key << "=" << value;
}

TEST(PipingOptionControls, CopiesAreReadFromTheirBoxNames) {
    // Box names with a row out of range, an unknown prefix or no indices throw.
    for (const char* wrong : {"h_keito.11.1", "k_keito.6.1", "ca.1.1", "x.1.1", "h_keito"})
        EXPECT_THROW(ParsePipingCopy(wrong), std::invalid_argument) << wrong;
}

}  // namespace
}  // namespace quorvel

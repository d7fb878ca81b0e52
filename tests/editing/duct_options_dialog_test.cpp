/*
 * Tests the duct options window logic for the shown detail section: which settings it opens with,
 * saving and loading a defaults file in the work folder, renaming the line names a category
 * produces, and closing, which aggregates and stores. The fixture puts one typed line into sheet 1
 * and keeps three duct rows in memory; writeTakeoff() puts them in the section's take-off file
 * only when a test wants a take-off. Opening reads the section's settings file first, then the
 * defaults file, then built-in values. Closing writes the window's settings back to the section's
 * file, so a later open shows them.
 */
#include "editing/duct_options_dialog.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "core/estimate_image.h"
#include "core/session.h"
#include "core/work_files.h"
#include "editing/actions.h"
#include "editing/command_ids.h"
#include "support/detail_lines.h"
#include "support/duct_rows.h"
#include "support/started_session.h"
#include "support/temp_folder.h"
#include "takeoff/duct_aggregation.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::M;

// A section with a typed line and a take-off of three ducts in two categories; a surcharge and
// the rounding decide what their lines hold.
class DuctOptionsTest : public ::testing::Test {
  protected:
    DuctOptionsTest() : session(testing::StartSession(root.path(), user)) {
        session->ShowSheet(1);
        testing::SetSectionLines(*session, {typed});
    }

    const WorkFiles& files() { return session->workspace().files(); }
    EstimateDocument& doc() { return session->document(); }
    void writeTakeoff() { WriteTakeoffFile(files().takeoff(1), rows); }
    // OpenDuctOptions returns an empty optional when it refuses; throwing here turns that into a
    // test error rather than an access to an empty optional.
    DuctOptionsLogic open() {
        auto options = OpenDuctOptions(*session);
        if (!options) throw std::runtime_error("the options did not open");
        return std::move(*options);
    }

    // Settings unlike the built-in and the shipped defaults in every part the aggregation reads.
    static DuctSettings Changed() {
        DuctSettings s;
        s.gathering = 0;
        s.tallyDecimals = 1;
        s.resultDecimals = 1;
        s.resultCut = 2;
        s.unitPriceLevel = 1;
        s.unitPriceCut = 1;
        s.category(1).priceSurcharge = "10";
        s.category(1).installationName = "ダクト取付費";
        s.category(1).consumablesUnit = "ｍ";
        s.category(2).noConsumables = true;
        return s;
    }

    LineRecord typed = testing::Line(LineKind::ItemDecimal, "1", "10", "手入力;");
    // Rows of categories 1 and 2, with the two-decimal quantities 1.26 and 2.34 beside a whole 3,
    // give the one-decimal tally and result settings of Changed() something to round.
    std::vector<TakeoffRecord> rows = [] {
        std::vector<TakeoffRecord> r{testing::DuctRow(1, "角ダクト;300", "1.26", "1004"),
                                     testing::DuctRow(2, "丸ダクト;φ200", "2.34", "777"),
                                     testing::DuctRow(1, "角ダクト;500", "3")};
        for (TakeoffRecord& row : r) {
            row.set(takeoff::CostBaseCost, M("50"));
            row.set(takeoff::SubmittedBaseCost, M("60"));
            row.set(takeoff::WholeNumber1, M("200"));
            row.set(takeoff::WholeNumber2, M("250"));
        }
        return r;
    }();
    testing::TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
};

TEST_F(DuctOptionsTest, OpeningShowsTheSectionsSettingsOrTheDefaultsAndTellsAMissingTakeoff) {
    DuctSettings section = Changed();
    DuctSettings defaults;
    defaults.category(5).consumablesName = "既定の消耗品";
    struct Case {
        const char* what;
        bool takeoff, sectionFile, defaultsFile;
        DuctSettings expected;
    };
    const Case cases[] = {
        {"the section's file", true, true, true, section},
        {"the defaults", true, false, true, defaults},
        {"the built-in values", true, false, false, DuctSettings()},
        {"no take-off", false, true, true, section},
    };
    // Every case first removes the take-off, the section file and the defaults file, so files left
    // by the case before cannot decide this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(files().takeoff(1));
        fs::remove(files().settings(1));
        fs::remove(DuctDefaultsPath(session->folders().work));
        if (c.takeoff) writeTakeoff();
        if (c.sectionFile) WriteDuctSettingsFile(files().settings(1), section);
        if (c.defaultsFile) {
            // The defaults file's folder may not exist yet in a fresh work folder, and the file
            // cannot be written without it.
            fs::create_directories(DuctDefaultsPath(session->folders().work).parent_path());
            WriteTextLines(DuctDefaultsPath(session->folders().work), DuctSettingsLines(defaults));
        }
        const std::size_t shownBefore = user.shown().size();
        DuctOptionsLogic options = open();
        EXPECT_EQ(options.caption(), "数量調書集計");
        EXPECT_EQ(options.statusTexts()[0], "内訳番号=1");
        EXPECT_EQ(options.statusTexts()[2], PathText(session->folders().work));
        EXPECT_EQ(options.settings(), c.expected);
        EXPECT_EQ(options.hasTakeoff(), c.takeoff);
        // Exactly one message is added only when the take-off is missing; the window still opens
        // then and still shows the section's own settings.
        EXPECT_EQ(user.shown().size(), shownBefore + (c.takeoff ? 0 : 1));
        if (!c.takeoff) EXPECT_EQ(user.lastMessage(), kNoDuctTakeoff);
    }
}

TEST_F(DuctOptionsTest, TheDefaultsAreSavedAndLoadedInTheFilesForm) {
    writeTakeoff();
    DuctOptionsLogic options = open();
    // No defaults yet: loading them changes nothing.
    options.settings() = Changed();
    options.LoadDefaults();
    EXPECT_EQ(options.settings(), Changed());

    options.SaveDefaults();
    EXPECT_EQ(user.lastMessage(), "初期設定として保存しました。");
    const fs::path defaults = DuctDefaultsPath(session->folders().work);
    // The defaults file is expected byte for byte as the text lines DuctSettingsLines produces,
    // the same line form the stored estimate's settings use below.
    EXPECT_EQ(ReadFileBytes(defaults), TextLinesBytes(DuctSettingsLines(Changed())));

    options.settings() = DuctSettings();
    options.LoadDefaults();
    EXPECT_EQ(options.settings(), Changed());
    // A defaults file that does not convert is told and changes nothing.
    WriteTextLines(defaults, {"[dact_cuttn_3]=たぶん"});
    options.settings() = DuctSettings();
    // A value that does not convert makes LoadDefaults throw FormatError, and the settings reset
    // just before it stay untouched.
    EXPECT_THROW(options.LoadDefaults(), FormatError);
    EXPECT_EQ(options.settings(), DuctSettings());
}

TEST_F(DuctOptionsTest, ANameClickedIsPromptedWithItselfAndMadeOneField) {
    writeTakeoff();
    DuctOptionsLogic options = open();
    struct Case {
        int category;
        DuctLineName which;
        std::optional<std::string> typed;
        const char* before;
        const char* after;
    };
    // Each prompt starts from the name the category holds: the first rename of category 3 starts
    // from the built-in name, a ';' becomes the full-width one, a cancelled prompt (nullopt) keeps
    // the name the second case left, and an empty answer is stored as an empty name.
    const Case cases[] = {
        {3, DuctLineName::Consumables, "雑材", "消耗品費", "雑材"},
        {3, DuctLineName::Installation, "取付;工事", "取付費", "取付；工事"},
        {3, DuctLineName::Installation, std::nullopt, "取付；工事", "取付；工事"},
        {14, DuctLineName::Consumables, "", "消耗品費", ""},
    };
    for (const Case& c : cases) {
        user.queuePrompt(c.typed);
        options.Rename(c.category, c.which);
        EXPECT_EQ(user.promptsShown().back().initialText, c.before);
        const DuctCategory& category = options.settings().category(c.category);
        EXPECT_EQ(c.which == DuctLineName::Consumables ? category.consumablesName
                                                       : category.installationName,
                  c.after);
    }
    // Category 14 was accepted above; 15 throws std::out_of_range.
    EXPECT_THROW(options.Rename(15, DuctLineName::Consumables), std::out_of_range);
}

// Closing runs the aggregation with what the window holds, as a stored estimate with those
// settings aggregates (quorvel-cli takeoff --duct), and the settings go back to the section.
TEST_F(DuctOptionsTest, ClosingAggregatesWithTheWindowsSettingsAndStoresThem) {
    writeTakeoff();
    DuctOptionsLogic options = open();
    options.settings() = Changed();
    const int writesBefore = session->workspace().counters().count;
    // Close returns true, leaves the window closed and counts one workspace write for the whole
    // aggregation.
    EXPECT_TRUE(options.Close());
    EXPECT_FALSE(options.open());
    EXPECT_EQ(session->workspace().counters().count, writesBefore + 1);

    // Builds a stored estimate with the same section: the typed line, the take-off rows and the
    // settings in their line form. It is then aggregated without a session for comparison.
    EstimateImage image;
    image.sections.push_back(SectionRecord::NewSection());
    image.sheets[1] = {typed};
    image.takeoffs[1] = rows;
    image.settings[1] = DuctSettingsLines(Changed());
    const StoredAggregation stored = AggregateStoredDuctSection(image, 1);
    // Index 0 is each list's own placeholder.
    EXPECT_EQ(std::vector<LineRecord>(doc().lines.begin() + 1, doc().lines.end()),
              std::vector<LineRecord>(stored.lines.begin() + 1, stored.lines.end()));
    // The settings reached the lines: one consumables line of category 1's unit for all, the
    // surcharged square duct, the renamed installation line.
    std::vector<std::string> names = testing::LineNames(doc().lines);
    EXPECT_EQ(names, (std::vector<std::string>{"手入力;", "角ダクト;300", "角ダクト;500",
                                               "丸ダクト;φ200", "消耗品費;", "ダクト取付費;"}));
    // Expected for the category-1 square duct with the surcharge of Changed(), whose take-off
    // quantity is 1.26: submitted quantity 1.4 and unit price 1110.
    EXPECT_EQ(doc().lines[2].get(line::SubmittedQuantity), M("1.4"));
    EXPECT_EQ(doc().lines[2].get(line::SubmittedUnitPrice), M("1110"));
    // lines[5] is the single consumables line, and it takes category 1's unit "ｍ" from Changed().
    EXPECT_EQ(doc().lines[5].get(line::Unit), "ｍ");

    // Opened again, the window shows what it was closed with.
    EXPECT_EQ(open().settings(), Changed());
}

// Without a window the command reads the section's settings file; the renamed installation line of
// Changed() at the end shows those settings were used.
TEST_F(DuctOptionsTest, TheCommandWithoutAWindowAggregatesWithTheStoredSettings) {
    writeTakeoff();
    WriteDuctSettingsFile(files().settings(1), Changed());
    MainWindowActions().at(CommandId::DuctOptions)(*session);
    EXPECT_EQ(testing::LineNames(doc().lines).back(), "ダクト取付費;");

    // A settings file that does not convert is refused and nothing runs.
    WriteTextLines(files().settings(1), {"[dact_cutcb_4]=たぶん"});
    const auto before = doc().lines;
    // The same file that makes the open refuse also keeps the menu command from changing any line.
    EXPECT_FALSE(OpenDuctOptions(*session));
    EXPECT_TRUE(user.shown().back().request.refusal);
    MainWindowActions().at(CommandId::DuctOptions)(*session);
    EXPECT_EQ(doc().lines, before);

    // The breakdown sheet has no take-off.
    session->ShowSheet(0);
    // Sheet 0 is the breakdown, which has no take-off, so the options do not open.
    EXPECT_FALSE(OpenDuctOptions(*session));
}

}  // namespace
}  // namespace quorvel

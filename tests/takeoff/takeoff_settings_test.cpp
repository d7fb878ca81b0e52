/*
 * Tests the take-off settings file: SettingsFileLines writes [KEY]=value lines in a fixed order
 * and ApplySettingsLines reads them back into a TakeoffSettings. The cases cover key order and
 * value forms, round trips, and how absent, padded, malformed or older-spelled lines are read.
 * They also cover the trip through the estimate text, section loading, pipe class names, and the
 * digit file with its SectionDigits mirror.
 */
#include "takeoff/takeoff_settings.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "core/estimate_text.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::Amount;
using testing::TempFolder;

// Settings that differ from the defaults in every kind of value the file stores.
TakeoffSettings Customised() {
    // Every setting here differs from its default, so a writer or reader that drops any one of
    // them breaks the round-trip equality below.
    TakeoffSettings s;
    // The eight rates of class 1, system 1 are the first eight values of the [HAIKAN1] line, in
    // this order.
    s.pipe(1, 1) = {Amount("10"), Amount("25"), Amount("15"), Amount("3200"),
                    Amount("5"),  Amount("30"), Amount("20"), Amount("3500.5")};
    s.pipe(10, 10).submittedLabourPrice = Amount("4100");
    // Fixture rates are name, unit and two prices; group 1's system 2 follows system 1's default
    // rates on the [KIGU1] line.
    s.fixture(1, 2) = {"ポンプ据付費", "台", Amount("18000"), Amount("21000")};
    s.fixture(5, 10).unit = "組";
    // Composite modes are written as their index: Expanded as [FUKUGO]=2 and Used as [KFUKUGO]=1.
    s.pipeComposite = CompositeMode::Expanded;
    s.fixtureComposite = CompositeMode::Used;
    s.sort = SortOrder::SystemFirst;
    s.detail = DetailPlacement::AfterSize;
    s.systemHeadings = true;
    s.classNameOnPipeLabour = true;
    s.pipeGrouping = PipeGrouping::All;
    s.fittingsGrouping = FittingsGrouping::ByClass;
    s.noPipeLabour = true;
    s.noChipping = true;
    s.noFixtureOther = true;
    s.fittings = {"継手類", "式"};
    s.installation.unit = "箇所";
    s.fixtureGrouping = FixtureGrouping::ByGroup;
    s.groupNameOnInstallation = true;
    // Tally levels are written as factors, with the cut as a number: {2, Up} becomes
    // [Many_Effective_A]=100 and [Many_Process_A]=0.9, and {3, Down} gives 1000 and 0, while the
    // share levels 8 and 3 are written as they are.
    s.tally = {2, CutMode::Up};
    s.labourTally = {3, CutMode::Down};
    s.shareCut = CutMode::Down;
    s.shareLevel = 8;
    s.shareAmountLevel = 3;
    s.shareAmountCut = CutMode::Up;
    // ShownAmounts is written as [kanzai_Opt1]=2, with the subtotal name and unit under
    // kanzai_Opt2 and kanzai_Opt3.
    s.materialSubtotal = MaterialSubtotal::ShownAmounts;
    s.subtotal = {"配管材小計", "式"};
    return s;
}

// Keeps the text before the first '='; a line without one is kept whole because find returns npos
// and substr then runs to the end.
std::vector<std::string> KeysOf(const std::vector<std::string>& lines) {
    std::vector<std::string> keys;
    for (const std::string& line : lines)
        keys.push_back(line.substr(0, line.find('=')));
    return keys;
}

TEST(TakeoffSettingsFile, LinesInTheirOrder) {
    std::vector<std::string> lines = SettingsFileLines(Customised());
    std::vector<std::string> expected = {"[HAIKAN1]",
                                         "[HAIKAN2]",
                                         "[HAIKAN3]",
                                         "[HAIKAN4]",
                                         "[HAIKAN5]",
                                         "[HAIKAN6]",
                                         "[HAIKAN7]",
                                         "[HAIKAN8]",
                                         "[HAIKAN9]",
                                         "[HAIKAN10]",
                                         "[KIGU1]",
                                         "[KIGU2]",
                                         "[KIGU3]",
                                         "[KIGU4]",
                                         "[KIGU5]",
                                         "[FUKUGO]",
                                         "[KFUKUGO]",
                                         "[SORT_OPT3]",
                                         "[DATA_OPT3]",
                                         "[CHECKBOX1]",
                                         "[CHECKBOX4]",
                                         "[CALC_OPT2]",
                                         "[CALC_OPT4]",
                                         "[CALC_OPT8]",
                                         "[CALC_OPT13]",
                                         "[CALC_OPT23]",
                                         "[HN1]",
                                         "[HN2]",
                                         "[HN3]",
                                         "[HN4]",
                                         "[HN5]",
                                         "[HN6]",
                                         "[HN20]",
                                         "[HN21]",
                                         "[HN22]",
                                         "[HN23]",
                                         "[HC1]",
                                         "[HC2]",
                                         "[HC3]",
                                         "[HC4]",
                                         "[HC5]",
                                         "[HC6]",
                                         "[HC20]",
                                         "[HC21]",
                                         "[HC22]",
                                         "[HC23]",
                                         "[FZ_OPT4]",
                                         "[F_SUB_OPT3]",
                                         "[Many_Effective_A]",
                                         "[Many_Process_A]",
                                         "[Many_Effective_B]",
                                         "[Many_Process_B]",
                                         "[Fitem_Process_A]",
                                         "[FITEM_Effective_1]",
                                         "[FTANKA_Effective_1]",
                                         "[FTANKA_Process_A]",
                                         "[kanzai_Opt1]",
                                         "[kanzai_Opt2]",
                                         "[kanzai_Opt3]"};
    // Whole-vector equality fails on any missing, extra or reordered key, not only on a wrong one.
    EXPECT_EQ(KeysOf(lines), expected);

    // Values: eight per system of a class, four per system of a group, options as their index
    // or their factor.
    std::string zeros;
    // Class 1 holds ten systems of eight rates: the eight set values plus 72 zeros for systems 2
    // to 10 make 80.
    for (int i = 0; i < 72; ++i)
        zeros += "0;";
    EXPECT_EQ(lines[0], "[HAIKAN1]=10;25;15;3200;5;30;20;3500.5;" + zeros);
    // System 1's default fixture name and unit come first, then the customised system 2; only the
    // start is compared because the line goes on through the later systems.
    EXPECT_TRUE(
        lines[10].starts_with("[KIGU1]=器具、機器取付費;式;0;0;ポンプ据付費;台;18000;21000;"))
        << lines[10];
    for (const char* line :
         {"[FUKUGO]=2", "[KFUKUGO]=1", "[SORT_OPT3]=TRUE", "[HN2]=継手類", "[HC22]=箇所",
          "[Many_Effective_A]=100", "[Many_Process_A]=0.9", "[Many_Effective_B]=1000",
          "[Many_Process_B]=0", "[Fitem_Process_A]=0", "[FITEM_Effective_1]=8",
          "[FTANKA_Effective_1]=3", "[FTANKA_Process_A]=0.9", "[kanzai_Opt1]=2",
          "[kanzai_Opt2]=配管材小計", "[kanzai_Opt3]=式"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST(TakeoffSettingsFile, ReadsBackWhatItWrites) {
    // Both the defaults and the customised settings must survive a write and a read unchanged.
    for (const TakeoffSettings& written : {TakeoffSettings(), Customised()}) {
        TakeoffSettings read;
        read.sort = SortOrder::ClassFirst;  // every choice is named by the file
        read.systemNameOnFixture = true;
        // ApplySettingsLines changes read in place, so any choice the lines leave unset keeps its
        // preset value and shows up as a mismatch.
        ApplySettingsLines(SettingsFileLines(written), read);
        EXPECT_EQ(read, written);
    }
}

// Reading turns off every check not given as a whole TRUE line, systemNameOnFixture included, and
// resets both composite modes to Unused with no FUKUGO line present; sort, detail and the tallies
// have no line here and keep their customised values.
TEST(TakeoffSettingsFile, ReadingClearsChecksAndKeepsUnnamedChoices) {
    TakeoffSettings s = Customised();
    s.systemNameOnFixture = true;
    ApplySettingsLines({"[CALC_OPT10]=TRUE", "[CALC_OPT3]=TRUE", "[CALC_OPT4]=TRUE ",
                        "[FZ_OPT2]=TRUE", "[HN1]=配管工費"},
                       s);
    TakeoffSettings expected = Customised();
    expected.pipeComposite = CompositeMode::Unused;
    expected.fixtureComposite = CompositeMode::Unused;
    expected.systemHeadings = expected.classNameOnPipeLabour = false;
    expected.noPipeLabour = expected.noChipping = expected.noFixtureOther = false;
    expected.groupNameOnInstallation = false;
    expected.noFittings = true;                       // named
    expected.pipeGrouping = PipeGrouping::ByClass;    // named
    expected.fixtureGrouping = FixtureGrouping::All;  // named
    // Only the pipe labour name changes; the fittings and installation names keep their customised
    // values.
    expected.pipeLabour.name = "配管工費";
    EXPECT_EQ(s, expected);  // the padded CALC_OPT4 line is not the whole line, so it is off
}

TEST(TakeoffSettingsFile, MaterialSubtotalUnderEitherKey) {
    struct Case {
        std::vector<std::string> lines;
        MaterialSubtotal choice;
        const char* name;
        const char* unit;
    };
    // Current keys: choice 1 is HiddenAmounts, and the name and unit come from kanzai_Opt2 and
    // kanzai_Opt3.
    const Case cases[] = {
        {{"[kanzai_Opt1]=1", "[kanzai_Opt2]=管計", "[kanzai_Opt3]=m"},
         MaterialSubtotal::HiddenAmounts,
         "管計",
         "m"},
        // The older spelling: choice, then the caption under the same key, then the name.
        {{"[kanzai_Opt_1]=2", "[kanzai_Opt_1]=管種計を使用する(金額表示)", "[kanzai_Opt_2]=管計"},
         MaterialSubtotal::ShownAmounts,
         "管計",
         "式"},
        {{"[kanzai_Opt1]=7"}, MaterialSubtotal::Unused, "管材小計", "式"},
    };
    // Each case starts from defaults: in the older spelling the caption line leaves choice 2 in
    // force and, with no unit key, the unit stays 式, while choice 7 reads as Unused and keeps the
    // default name and unit.
    for (const Case& c : cases) {
        TakeoffSettings s;
        ApplySettingsLines(c.lines, s);
        EXPECT_EQ(s.materialSubtotal, c.choice) << c.lines[0];
        EXPECT_EQ(s.subtotal.name, c.name) << c.lines[0];
        EXPECT_EQ(s.subtotal.unit, c.unit) << c.lines[0];
    }
}

// A field that does not parse reads as zero, and a list shorter than its line clears every later
// slot of that line, so the rest of class 1 and of group 1 is emptied, names included.
TEST(TakeoffSettingsFile, MalformedRatesReadAsZeroAndShortListsClearTheRest) {
    TakeoffSettings s = Customised();
    ApplySettingsLines({"[HAIKAN1]=1.5;abc;2;", "[KIGU1]=取付;個;"}, s);
    // The trailing ';' ends the list after 2, so the five later rates of system 1 are zero; the
    // extra parentheses keep the braced commas from splitting the macro's arguments.
    EXPECT_EQ(s.pipe(1, 1), (PipeRates{Amount("1.5"), {}, Amount("2"), {}, {}, {}, {}, {}}));
    EXPECT_EQ(s.pipe(1, 2), PipeRates{});
    EXPECT_EQ(s.fixture(1, 1), (FixtureRates{"取付", "個", {}, {}}));
    EXPECT_EQ(s.fixture(1, 2), (FixtureRates{"", "", {}, {}}));
    EXPECT_EQ(s.pipe(10, 10).submittedLabourPrice, Amount("4100"));  // other classes untouched
}

// The settings travel inside the estimate file: lines of section n as "n;line" in CONFIG.
TEST(TakeoffSettingsFile, RoundTripThroughTheEstimateTextByteForByte) {
    TempFolder folder;
    const auto path = folder / "DATASORT2.WRK";
    TakeoffSettings settings = Customised();
    settings.fixture(3, 4).name = "換気扇取付費（天井埋込）";
    WriteSettingsFile(path, settings);
    const std::string fileBytes = ReadFileBytes(path).value();
    // Lines end in CR LF, so the byte comparison below also covers the line endings.
    ASSERT_NE(fileBytes.find("\r\n[HAIKAN2]="), std::string::npos);

    EstimateImage image = testing::SampleEstimate();
    // The file's lines go into settings slot 2, then through formatting and parsing of the whole
    // estimate.
    image.settings[2] = ReadTextLines(path).value();
    EstimateImage back = ParseEstimateText(FormatEstimateBytes(image), "a.est2");
    ASSERT_TRUE(back.settings.count(2));
    // The slot must hold lines that rebuild the file byte for byte, not just lines that read as
    // equal settings.
    EXPECT_EQ(TextLinesBytes(back.settings.at(2)), fileBytes);

    WriteTextLines(folder / "DATASORT3.WRK", back.settings.at(2));
    TakeoffSettings read;
    ASSERT_TRUE(ReadSettingsFile(folder / "DATASORT3.WRK", read));
    EXPECT_EQ(read, settings);
}

// Both readers return false for absent files and leave the target untouched, including values
// outside the customised set.
TEST(TakeoffSettingsFile, MissingFilesChangeNothing) {
    TempFolder folder;
    TakeoffSettings s = Customised();
    s.systemNames[0] = "給水";
    s.digits.quantityDecimals = 100;
    EXPECT_FALSE(ReadSettingsFile(folder / "DATASORT1.WRK", s));
    EXPECT_FALSE(ReadDigitFile(folder / "digit.temp", s.digits));
    TakeoffSettings expected = Customised();
    expected.systemNames[0] = "給水";
    expected.digits.quantityDecimals = 100;
    EXPECT_EQ(s, expected);
}

TEST(TakeoffSettingsFile, ASectionLoadsItsOwnSettingsOrTheDefaults) {
    TempFolder folder;
    const WorkFiles files(folder.path());
    std::filesystem::create_directories(files.folder());
    std::filesystem::create_directories(folder / "ex_data");
    std::filesystem::create_directories(folder / "conf");
    TakeoffSettings own;
    own.sort = SortOrder::SystemFirst;
    // Loading section 1 below finds what saving section 0 writes, so the two calls count sections
    // from different bases.
    SaveSectionSettings(files, 0, own);  // section 0 is the first
    TakeoffSettings defaults;
    defaults.sort = SortOrder::ClassFirst;
    // The defaults file uses a different sort from the section's own file, so each case shows
    // which file was read.
    WriteSettingsFile(SettingsDefaultsPath(folder.path()), defaults);
    // Only the third digit value is set; every case reads it back as quantityDecimals 1000,
    // whichever settings file was used.
    WriteDigitFile(DigitFilePath(folder.path()), {{}, {}, Amount("1000"), {}, {}, {}});

    struct Case {
        int section;
        bool hasTakeoff;
        SortOrder sort;
    };
    // Without take-off data, section 1 ignores its own file and gets the defaults; section 2 has
    // no own file and gets them too.
    const Case cases[] = {{1, true, SortOrder::SystemFirst},
                          {1, false, SortOrder::ClassFirst},
                          {2, true, SortOrder::ClassFirst}};
    for (const Case& c : cases) {
        TakeoffSettings s;
        LoadSectionSettings(files, c.section, c.hasTakeoff, s);
        EXPECT_EQ(s.sort, c.sort) << c.section << c.hasTakeoff;
        EXPECT_EQ(s.digits.quantityDecimals, 1000);
    }
}

TEST(TakeoffSettingsFile, PipeClassNamesFromThePriceDatabaseText) {
    TakeoffSettings s;
    s.classNames[9] = "前の名前";
    // Each [GROUP_NAMEn] line fills classNames[n-1] with the text before ';', and the first
    // GROUP_NAME2 line wins over the second; no GROUP_NAME10 line is given, so the tenth name
    // keeps its earlier value.
    ApplyPipeClassNames(
        "[GROUP_NAME1]=鋼管;SGP\r\n[GROUP_NAME2]=ステンレス管\r\n"
        "[GROUP_NAME2]=二度目\n[GROUP_NAME3]=;空\r\n[OTHER]=x",
        s);
    EXPECT_EQ(s.classNames[0], "鋼管");
    EXPECT_EQ(s.classNames[1], "ステンレス管");
    EXPECT_EQ(s.classNames[2], "");
    EXPECT_EQ(s.classNames[9], "前の名前");
}

TEST(TakeoffSettingsFile, DigitFileWrittenAndMirrored) {
    CalculationDigits digits{Amount("0.9"), Amount("0.5"), Amount("100"),
                             Amount("3"),   Amount("0"),   Amount("0.5")};
    // The six digit values are written in order as [CUTLEVEL1] to [CUTLEVEL6].
    EXPECT_EQ(DigitFileLines(digits),
              (std::vector<std::string>{"[CUTLEVEL1]=0.9", "[CUTLEVEL2]=0.5", "[CUTLEVEL3]=100",
                                        "[CUTLEVEL4]=3", "[CUTLEVEL5]=0", "[CUTLEVEL6]=0.5"}));
    TempFolder folder;
    WriteDigitFile(folder / "digit.temp", digits);
    SectionDigits mirror;
    // The mirror keeps only part of the six values; CUTLEVEL3's 100 becomes its first field.
    ASSERT_TRUE(ReadDigitFile(folder / "digit.temp", mirror));
    EXPECT_EQ(mirror, (SectionDigits{100, CutMode::Up, CutMode::Down}));

    // Only the whole lines the mirror knows change it.
    SectionDigits kept{1000, CutMode::Down, CutMode::Up};
    // Matching is on whole lines: [CUTLEVEL3]=5 and [CUTLEVEL1]=0.50 leave their fields as they
    // were, while [CUTLEVEL5]=0.5 turns the last cut to HalfUp.
    ApplyDigitLines(ConfFile::fromLines({"[CUTLEVEL3]=5", "[CUTLEVEL1]=0.50", "[CUTLEVEL5]=0.5"}),
                    kept);
    EXPECT_EQ(kept, (SectionDigits{1000, CutMode::Down, CutMode::HalfUp}));
}

}  // namespace
}  // namespace quorvel

/*
 * Checks how duct aggregation settings are stored and found. They are written as "[key]=value"
 * text lines in a fixed order, read back as the dialog's boxes read them, and a value a check box
 * cannot take refuses the whole file. A section's settings file is shared with the piping
 * aggregation's TakeoffSettings, each writer keeping the other's lines, and the same lines pass
 * byte for byte through the estimate file. Defaults live in dx_data/datasort_dx.conf under the
 * network or work folder, and a section without duct lines takes them.
 */
#include "takeoff/duct_settings.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "common/user_interaction.h"
#include "core/estimate_text.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_settings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Settings that differ from the defaults in every kind of value the file stores.
DuctSettings Customised() {
    DuctSettings s;
    s.gathering = 0;
    s.tallyDecimals = 2;
    s.tallyCut = 1;
    s.resultDecimals = 1;
    s.resultCut = 2;
    s.unitPriceLevel = 6;
    s.unitPriceCut = 2;
    s.category(1).consumablesName = "ダクト消耗品";
    s.category(1).consumablesUnit = "％";
    s.category(2).installationName = "丸ダクト取付費";
    s.category(2).installationUnit = "ｍ・ケ";
    s.category(3).quantitySurcharge = "5.0";
    // Surcharges are kept as text, so "5.0" and "10.50" are written back with their trailing
    // zeros.
    s.category(3).priceSurcharge = "10.50";
    s.category(14).noConsumables = true;
    s.category(7).noInstallation = true;
    return s;
}

std::string Bytes(const fs::path& path) {
    return ReadFileBytes(path).value_or("");
}

TEST(DuctSettingsFile, BytesInTheirOrderAndARoundTrip) {
    TempFolder folder;
    const fs::path path = folder.path() / "DATASORT1.WRK";
    WriteDuctSettingsFile(path, Customised());
    const std::string bytes = Bytes(path);
    // Seven general options come first, then each category's eight lines from tn to cuttn;
    // category 1 shows the defaults it was not given: 取付費 and 式, and 0 for its surcharges and
    // check boxes.
    EXPECT_TRUE(bytes.starts_with(TextLinesBytes({
        "[dact_opt_01]=0",
        "[dact_calcopt_01]=2",
        "[dact_calcopt_02]=1",
        "[dact_calcopt_03]=1",
        "[dact_calcopt_04]=2",
        "[dact_calcopt_05]=6",
        "[dact_calcopt_06]=2",
        "[dact_tn_1]=ダクト消耗品",
        "[dact_tc_1]=％",
        "[dact_nn_1]=取付費",
        "[dact_ni_1]=式",
        "[dact_adnum_1]=0",
        "[dact_adtanka_1]=0",
        "[dact_cutcb_1]=0",
        "[dact_cuttn_1]=0",
        "[dact_tn_2]=消耗品費",
    })));
    EXPECT_NE(bytes.find(TextLinesBytes({"[dact_adnum_3]=5.0", "[dact_adtanka_3]=10.50"})),
              std::string::npos);
    // A ticked check box is written as -1, an unticked one as 0.
    EXPECT_TRUE(bytes.ends_with(TextLinesBytes({"[dact_cutcb_14]=-1", "[dact_cuttn_14]=0"})));
    // Seven general lines plus eight for each of fourteen categories make 119.
    EXPECT_EQ(DuctSettingsLines(Customised()).size(), 7u + 14u * 8u);

    DuctSettings read;
    // True when the file holds duct lines; a missing file gives nullopt, a file without duct lines
    // false.
    ASSERT_EQ(ReadDuctSettingsFile(path, read), std::optional<bool>(true));
    EXPECT_EQ(read, Customised());
    WriteDuctSettingsFile(path, read);
    // Writing what was read reproduces the file byte for byte.
    EXPECT_EQ(Bytes(path), bytes);
    EXPECT_EQ(ReadDuctSettingsFile(folder.path() / "missing.WRK", read), std::nullopt);
}

TEST(DuctSettingsFile, ValuesAsTheBoxesReadThem) {
    DuctSettings s;
    // すべて reads as 0, a value keeps any later '=', and True, -1 and 1 tick a box while false
    // clears it; [HN1] and the keyless line are passed over, and 1.5 for calcopt_02 gives a
    // tallyCut of 0.
    EXPECT_TRUE(ApplyDuctSettingsLines(
        {"[dact_opt_01]=すべて", "[dact_calcopt_05]=6", "[dact_calcopt_02]=1.5",
         "[dact_tn_2]=消耗品=雑材", "[dact_cutcb_1]=True", "[dact_cuttn_1]=-1", "[dact_cutcb_2]=1",
         "[dact_cuttn_2]=false", "[HN1]=配管工事費", "説明の行"},
        s));
    EXPECT_EQ(s.gathering, 0);
    EXPECT_EQ(s.unitPriceLevel, 6);
    EXPECT_EQ(s.tallyCut, 0);
    EXPECT_EQ(s.category(2).consumablesName, "消耗品=雑材");
    EXPECT_TRUE(s.category(1).noConsumables);
    EXPECT_TRUE(s.category(1).noInstallation);
    EXPECT_TRUE(s.category(2).noConsumables);
    EXPECT_FALSE(s.category(2).noInstallation);
    // Lines of the piping aggregation name nothing here.
    EXPECT_FALSE(ApplyDuctSettingsLines({"[HN1]=配管工事費", "[SORT_OPT1]=TRUE"}, s));
}

TEST(DuctSettingsFile, ACheckBoxThatDoesNotConvertRefusesTheWholeFile) {
    const std::pair<std::string, std::string> cases[] = {
        {"[dact_cutcb_3]=yes", "dact_cutcb_3"},
        {"[dact_cuttn_14]=", "dact_cuttn_14"},
    };
    // The third line holds a check-box value that is no boolean; the error names that line, the
    // bare key and the file name, and the settings stay at their defaults although the lines
    // before it were valid.
    for (const auto& [bad, key] : cases) {
        TempFolder folder;
        const fs::path path = folder.path() / "DATASORT2.WRK";
        WriteTextLines(path, {"[dact_opt_01]=0", "[dact_tn_1]=変更", bad, "[dact_calcopt_01]=3"});
        DuctSettings s;
        try {
            ReadDuctSettingsFile(path, s);
            ADD_FAILURE() << bad;
        } catch (const FormatError& e) {
            EXPECT_EQ(e.line(), 3);
            EXPECT_EQ(e.field(), key);
            EXPECT_EQ(e.file(), "DATASORT2.WRK");
        }
        EXPECT_EQ(s, DuctSettings());
    }
}

// With both editions present the section's file holds both aggregations' settings: each writer
// keeps the other's lines and each reader reads only its own.
TEST(SharedSettingsFile, EachEditionKeepsTheOthersLines) {
    TempFolder folder;
    const fs::path path = folder.path() / "DATASORT1.WRK";
    TakeoffSettings piping;
    piping.sort = SortOrder::ClassFirst;
    piping.pipeLabour.name = "配管工費";
    WriteSettingsFile(path, piping);
    const auto pipingLines = SettingsFileLines(piping);

    WriteDuctSettingsFile(path, Customised());
    // The duct writer puts its own lines first and keeps the piping lines after them.
    std::vector<std::string> both = DuctSettingsLines(Customised());
    both.insert(both.end(), pipingLines.begin(), pipingLines.end());
    EXPECT_EQ(ReadTextLines(path), both);

    // The piping writer drops its own earlier lines (SORT_OPT2 is off now) and keeps the duct's.
    piping.sort = SortOrder::SystemFirst;
    WriteSettingsFile(path, piping);
    // Now the piping lines lead and the duct lines follow unchanged.
    std::vector<std::string> again = SettingsFileLines(piping);
    const auto ductLines = DuctSettingsLines(Customised());
    again.insert(again.end(), ductLines.begin(), ductLines.end());
    EXPECT_EQ(ReadTextLines(path), again);

    TakeoffSettings readPiping;
    ASSERT_TRUE(ReadSettingsFile(path, readPiping));
    EXPECT_EQ(readPiping, piping);
    DuctSettings readDuct;
    ASSERT_EQ(ReadDuctSettingsFile(path, readDuct), std::optional<bool>(true));
    EXPECT_EQ(readDuct, Customised());

    // A file of the other edition alone holds no settings of this one.
    const fs::path ductOnly = folder.path() / "DATASORT2.WRK";
    WriteDuctSettingsFile(ductOnly, Customised());
    TakeoffSettings untouched;
    untouched.noFittings = true;
    // With no piping lines the reader reports false and leaves a non-default field as it was.
    EXPECT_FALSE(ReadSettingsFile(ductOnly, untouched));
    EXPECT_TRUE(untouched.noFittings);
    const fs::path pipingOnly = folder.path() / "DATASORT3.WRK";
    WriteSettingsFile(pipingOnly, piping);
    DuctSettings duct;
    // The file exists but holds no duct lines, so the result is false rather than nullopt.
    EXPECT_EQ(ReadDuctSettingsFile(pipingOnly, duct), std::optional<bool>(false));
}

TEST(SharedSettingsFile, TheEstimateFileCarriesBothEditionsLinesByteForByte) {
    TempFolder folder;
    EstimateImage image;
    image.sections = {SectionRecord::NewSection()};
    image.settings[1] = SettingsFileLines(TakeoffSettings());
    const auto duct = DuctSettingsLines(Customised());
    image.settings[1].insert(image.settings[1].end(), duct.begin(), duct.end());
    WriteEstimateTextFile(folder.path() / "a.est2", image);
    const EstimateImage read = ReadEstimateTextFile(folder.path() / "a.est2");
    EXPECT_EQ(read.settings.at(1), image.settings.at(1));
    WriteEstimateTextFile(folder.path() / "b.est2", read);
    EXPECT_EQ(Bytes(folder.path() / "b.est2"), Bytes(folder.path() / "a.est2"));
}

TEST(DuctDefaults, UnderTheNetworkFolderWhenItExistsOtherwiseTheWorkFolder) {
    TempFolder folder;
    const fs::path work = folder.path() / "work";
    const fs::path network = folder.path() / "net";
    fs::create_directories(work / "conf");
    EXPECT_EQ(DuctDefaultsPath(work), work / "dx_data" / "datasort_dx.conf");
    WriteConfFile(work / "conf" / "Network_conf.conf", {{"[Network_Dir]", PathText(network)}});
    // A Network_Dir naming a folder not yet created leaves the path under the work folder; it
    // moves only once the folder exists.
    EXPECT_EQ(DuctDefaultsPath(work), work / "dx_data" / "datasort_dx.conf");
    fs::create_directories(network);
    EXPECT_EQ(DuctDefaultsPath(work), network / "dx_data" / "datasort_dx.conf");

    // 初期設定保存 creates the folder and tells the user; 初期設定読込 reads it back.
    ScriptedUser user;
    SaveDuctDefaults(work, Customised(), user, "数量調書集計");
    EXPECT_EQ(user.lastMessage(), kDuctDefaultsSaved);
    EXPECT_EQ(ReadTextLines(network / "dx_data" / "datasort_dx.conf"),
              DuctSettingsLines(Customised()));
    DuctSettings s;
    EXPECT_TRUE(LoadDuctDefaults(work, s));
    EXPECT_EQ(s, Customised());
    fs::remove(network / "dx_data" / "datasort_dx.conf");
    // Without the file, loading reports false and leaves the settings as they were.
    EXPECT_FALSE(LoadDuctDefaults(work, s));
    EXPECT_EQ(s, Customised());
}

TEST(DuctDefaults, ASectionWithoutDuctSettingsTakesTheDefaults) {
    TempFolder folder;
    const WorkFiles files(folder.path());
    fs::create_directories(files.settings(1).parent_path());
    DuctSettings defaults;
    defaults.category(5).consumablesName = "既定";
    DuctSettings own;
    own.category(5).consumablesName = "内訳の";

    struct Case {
        std::vector<std::string> sectionFile;  // empty: none
        const char* name;
    };
    // Cases run in order against one defaults file written after the first: duct lines in the
    // section file win, a section file with only piping lines or none falls back to the defaults,
    // and before any defaults exist the built-in 消耗品費 stays.
    const Case cases[] = {
        {{}, "消耗品費"},  // no defaults file yet: nothing changes
        {DuctSettingsLines(own), "内訳の"},
        {SettingsFileLines(TakeoffSettings()), "既定"},
        {{}, "既定"},
    };
    bool defaultsWritten = false;
    for (const Case& c : cases) {
        // Each case starts with the section file removed so no earlier case's file is read.
        fs::remove(files.settings(1));
        if (!c.sectionFile.empty()) WriteTextLines(files.settings(1), c.sectionFile);
        DuctSettings s;
        LoadDuctSectionSettings(files, 0, s);
        EXPECT_EQ(s.category(5).consumablesName, c.name);
        // The defaults folder is there after the first load.
        EXPECT_TRUE(fs::is_directory(folder.path() / "dx_data"));
        if (!defaultsWritten) {
            // The work folder here is the temporary folder itself, so this is the file the later
            // cases fall back to.
            WriteTextLines(DuctDefaultsPath(folder.path()), DuctSettingsLines(defaults));
            defaultsWritten = true;
        }
    }
}

}  // namespace
}  // namespace quorvel

/*
 * Tests the hand-off from the estimate program to the print program: splitting the launch argument
 * into LaunchParameters, choosing the data and shared folders, reading and writing
 * fprintview.conf, reading the company file, and listing and deleting print data files.
 * PrintSession joins these. It is built from the argument and the program folder and takes the
 * last saved settings. It lists print data only when listPrintData is called, and close deletes
 * just what it listed before writing its settings. A launch whose fields shifted or that names
 * another folder is refused, and its close then lists, deletes and writes nothing. Every test
 * builds its files in its own TempFolder.
 */
#include "print/print_hand_off.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "settings_stores/settings_files.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"

namespace quorvel::print {
namespace {

namespace fs = std::filesystem;
using quorvel::testing::TempFolder;

// The least the estimate program writes as print data.
constexpr std::string_view kPrintData =
    "<TITLE>\r\n</TITLE>\r\n<ITEM>\r\n</ITEM>\r\n<DATA>\r\n</DATA>\r\n</EOF>\r\n";

// The parent folders are made first so a file can be dropped into a folder that does not exist
// yet. The default bytes are the smallest print data, which the listing and the removal both
// accept as print data.
void Touch(const fs::path& path, std::string_view bytes = kPrintData) {
    fs::create_directories(path.parent_path());
    WriteFileAtomically(path, bytes);
}

TEST(LaunchParameters, FieldsOfTheLaunchArgument) {
    struct Case {
        const char* argument;
        LaunchParameters expected;
    };
    // Quotes keep a ';' inside one value, while unquoted text splits at every ';'. Fields past the
    // end come back empty, and an empty argument gives a default LaunchParameters. In the unquoted
    // "/a;b" case the data folder becomes "/a", the shared folder "b", and the later fields shift
    // by one.
    const Case cases[] = {
        // As the estimate program writes it, quotes still in place.
        {R"(△;"C:\work";"D:\shared";"C:\work\style\A4縦STYLE01blue.sle";"Release Version 7.1.0";)",
         {"△", R"(C:\work)", R"(D:\shared)", R"(C:\work\style\A4縦STYLE01blue.sle)",
          "Release Version 7.1.0"}},
        // The same after the system took the quotes off.
        {"△;/w;/s;/w/style/a.sle;Release Version 7.1.0;",
         {"△", "/w", "/s", "/w/style/a.sle", "Release Version 7.1.0"}},
        // From the estimate list: four fields, no version text.
        {R"(▲;"/w";"/w";"/w/a.sle";)", {"▲", "/w", "/w", "/w/a.sle", ""}},
        // No discount mark, no style; quotes around a blank-containing path.
        {R"(;"/my work";"/my work";"";"v";)", {"", "/my work", "/my work", "", "v"}},
        // A ';' between quotes belongs to the value.
        {R"(x;"/a;b";"/a;b";"/a;b/s.sle";"v";)", {"x", "/a;b", "/a;b", "/a;b/s.sle", "v"}},
        // Without quotes the same ';' shifts every later field.
        {"x;/a;b;/a;b;/a;b/s.sle;v;", {"x", "/a", "b", "/a", "b"}},
        // Nothing passed, or fewer fields than five.
        {"", {}},
        {"△", {"△", "", "", "", ""}},
        {R"(△;"/w")", {"△", "/w", "", "", ""}},
    };
    for (const Case& c : cases) {
        // The trace names the argument, so a failing case can be found among the others.
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(LaunchParameters::parse(c.argument), c.expected);
    }
}

TEST(PrintFolders, LaunchFoldersThenProgramAndNetworkFolders) {
    TempFolder temp;
    const fs::path withNetwork = temp / "with-network";
    const fs::path withoutNetwork = temp / "without-network";
    fs::create_directories(withoutNetwork);
    fs::create_directories(withNetwork / "conf");
    // Two Network_Dir lines are written, and the expected shared folder "/net/share" shows that
    // the later line wins.
    WriteTextLines(withNetwork / "conf" / "Network_conf.conf",
                   {"[Network_Dir]=/old/net", "[Network_Dir]=/net/share"});

    struct Case {
        const char* name;
        fs::path program;
        const char* dataField;
        const char* sharedField;
        fs::path data;
        fs::path shared;
    };
    // A field that is given is used as it stands. An empty data field falls back to the program
    // folder. An empty shared field falls back to the network folder from conf/Network_conf.conf
    // when the program folder has that file, and otherwise to the program folder.
    const Case cases[] = {
        {"both given", withNetwork, "/w", "/s", "/w", "/s"},
        {"none, network folder", withNetwork, "", "", withNetwork, "/net/share"},
        {"none, no network folder", withoutNetwork, "", "", withoutNetwork, withoutNetwork},
        {"data only, network folder", withNetwork, "/w", "", "/w", "/net/share"},
        {"data only, no network folder", withoutNetwork, "/w", "", "/w", withoutNetwork},
        {"shared only", withoutNetwork, "", "/s", withoutNetwork, "/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the two folder fields are set, so the result rests on them and on the program
        // folder alone.
        LaunchParameters launch;
        launch.dataFolder = c.dataField;
        launch.sharedFolder = c.sharedField;
        PrintFolders folders = PrintFolders::resolve(launch, c.program);
        EXPECT_EQ(folders.data, c.data);
        EXPECT_EQ(folders.shared, c.shared);
    }
}

TEST(PrintViewSettings, ReadingWholeLinesAndTheLastStyle) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        PrintViewSettings expected;
    };
    // Lines are matched whole. Only "[Status_bar]=False" exactly turns the bar off, so a
    // lower-case value or one with padding leaves the default true. The style is everything after
    // the first '=', an empty style still replaces the one before it, the last line of a key wins,
    // and no LastFile line gives nullopt.
    const Case cases[] = {
        {"as written",
         {"[Version]=2.01", "[Status_bar]=False", "[LastFile]=/w/style/見積.sle"},
         {false, "/w/style/見積.sle"}},
        {"empty style still replaces", {"[Status_bar]=True", "[LastFile]="}, {true, ""}},
        {"value after the first '='", {"[LastFile]=/a=b.sle"}, {true, "/a=b.sle"}},
        {"status compared as a whole line",
         {"[Status_bar]=false", "[Status_bar]=False ", "[Status_bar]= False"},
         {true, std::nullopt}},
        {"last line decides",
         {"[Status_bar]=False", "[LastFile]=/a.sle", "[Status_bar]=True", "[LastFile]=/b.sle"},
         {true, "/b.sle"}},
        {"no style line", {"[Version]=2.01", "[Status_bar]=False"}, {false, std::nullopt}},
    };
    // One path is rewritten by WriteTextLines for each case, so no earlier case's lines are left
    // in the file.
    TempFolder temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = temp / "fprintview.conf";
        WriteTextLines(file, c.lines);
        EXPECT_EQ(ReadPrintViewSettings(file), c.expected);
    }
}

// A file that is missing and one whose bytes the reader rejects both give the defaults: bar on, no
// style. The valid Status_bar=False line before the bad byte is not kept either.
TEST(PrintViewSettings, MissingOrUnreadableFileGivesDefaults) {
    TempFolder temp;
    const PrintViewSettings defaults{true, std::nullopt};
    EXPECT_EQ(ReadPrintViewSettings(temp / "none.conf"), defaults);

    const fs::path broken = temp / "broken.conf";
    WriteFileAtomically(broken, "[Status_bar]=False\r\n[LastFile]=/a.sle\x81\r\n");
    EXPECT_EQ(ReadPrintViewSettings(broken), defaults);
}

TEST(PrintViewSettings, WrittenLinesInTheirOrderAndReadBack) {
    TempFolder temp;
    const fs::path file = temp / "fprintview.conf";
    // Every write replaces the file with exactly three lines in a fixed order, for both bar values
    // and for a named or an empty style, and reading it back gives the values written.
    for (bool statusBar : {true, false}) {
        for (std::string style : {"/w/style/A4縦STYLE01blue.sle", ""}) {
            SCOPED_TRACE(style);
            WritePrintViewSettings(file, statusBar, style);
            EXPECT_EQ(*ReadTextLines(file),
                      (std::vector<std::string>{
                          "[Version]=2.01", statusBar ? "[Status_bar]=True" : "[Status_bar]=False",
                          "[LastFile]=" + style}));
            EXPECT_EQ(ReadPrintViewSettings(file), (PrintViewSettings{statusBar, style}));
        }
    }
    // Written as CP932 with CR LF, as the other program's settings files are.
    EXPECT_EQ(*ReadFileBytes(file), "[Version]=2.01\r\n[Status_bar]=False\r\n[LastFile]=\r\n");
}

// The company values of the estimate program's company file, as the print program reads them.
CompanyValues ReadCompanyValues(const fs::path& companyFile) {
    // ReadPrintSettings reports a failure through this exception_ptr instead of throwing. The
    // helper rethrows it, so a failed read fails the test rather than passing as empty values.
    std::exception_ptr failure;
    const CurrentSettings settings =
        ReadPrintSettings(companyFile.parent_path() / "Quorvel.conf", companyFile, failure);
    if (failure) std::rethrow_exception(failure);
    return CompanyValuesOf(settings);
}

TEST(CompanyValues, TrimmedExceptTheFirstOfficeName) {
    TempFolder temp;
    const fs::path file = temp / "USER_DATA.conf";
    // A company file that does not exist gives all-empty values, and no failure is raised.
    EXPECT_EQ(ReadCompanyValues(file), CompanyValues{});

    // The lower-case key at the end does not replace OFFICE_NAME2, so keys are compared with their
    // letter case.
    WriteTextLines(file, {
                             "[OFFICE_NAME1]=\u3000株式会社　北辰設備 ",
                             "[OFFICE_NAME2]= 東京支店\u3000",
                             "[SERVICE]=\t給排水衛生設備工事 ",
                             "[ZIPCODE]=555-5555",
                             "[ADDRESS1]= 大阪府大阪市北区1-2-3",
                             "[ADDRESS2]=北辰ビル 5F ",
                             "[TEL]= 06-1111-1111",
                             "[FAX]=06-2222-2222 ",
                             "[URL]=https://example.jp/?a=b",
                             "[EMAIL]=info@example.jp",
                             "[office_name2]=not this",
                         });
    // Every value except OFFICE_NAME1 loses its outer blanks: spaces, tabs and ideographic spaces.
    // Inner blanks stay, as in "北辰ビル 5F". OFFICE_NAME1 keeps its leading ideographic space and its
    // trailing space. The URL keeps its own '=' because only the first '=' splits a line.
    CompanyValues expected{
        "\u3000株式会社　北辰設備 ", "東京支店",       "給排水衛生設備工事", "555-5555",
        "大阪府大阪市北区1-2-3",     "北辰ビル 5F",    "06-1111-1111",       "06-2222-2222",
        "https://example.jp/?a=b",   "info@example.jp"};
    EXPECT_EQ(ReadCompanyValues(file), expected);
}

TEST(PrintList, ListsTheEstimateProgramsDataFilesInNameOrder) {
    TempFolder temp;
    const fs::path folder = temp / "printdata";
    for (const char* name : {"Zeta.dat", "alpha.dat", "_x.dat", "20240001.dat", "b.DAT", ".dat",
                             "print_Data.dat", "notes.txt", "20240002.dat.tmp123_0", "dat"}) {
        Touch(folder / PathFromText(name));
    }
    fs::create_directories(folder / "sub.dat");
    Touch(folder / "sub.dat" / "inner.dat");
    Touch(temp / "outside.dat");
    fs::create_symlink(temp / "outside.dat", folder / "link.dat");

    // Only regular files lying directly in the folder and ending in ".dat" in any letter case are
    // listed, including a bare ".dat". Left out are "dat", the ".tmp" name, notes.txt,
    // print_Data.dat, the folder sub.dat with its inner file, and the symlink. The expected order
    // ignores letter case and puts '_' after the letters, as an upper-case comparison gives.
    PrintList list = PrintList::scan(folder);
    // print_Data.dat is the breakdown table's, for another program.
    EXPECT_EQ(list.names(), (std::vector<std::string>{".dat", "20240001.dat", "alpha.dat", "b.DAT",
                                                      "Zeta.dat", "_x.dat"}));
    // contentsOf returns the bytes read during the scan, and a null pointer for any name the list
    // does not hold.
    EXPECT_EQ(*list.contentsOf("alpha.dat"), kPrintData);
    EXPECT_EQ(list.contentsOf("print_Data.dat"), nullptr);
    EXPECT_EQ(list.first(), ".dat");
    EXPECT_EQ(list.pathOf("b.DAT"), folder / "b.DAT");

    // A folder that does not exist lists nothing: no first name, and removeListed deletes nothing
    // and returns 0.
    PrintList none = PrintList::scan(temp / "missing");
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.first(), std::nullopt);
    EXPECT_EQ(none.removeListed(), 0);
}

TEST(PrintList, RemovesOnlyWhatItListedAndNothingOutside) {
    TempFolder temp;
    const fs::path folder = temp / "printdata";
    // The NUMBER line makes a later write of the same file differ in size, which the "printed
    // again" step at 237 needs.
    auto printData = [](const std::string& number) {
        return "<TITLE>\r\n[NUMBER]=" + number +
               "\r\n</TITLE>\r\n<ITEM>\r\n</ITEM>\r\n<DATA>\r\n</DATA>\r\n</EOF>\r\n";
    };
    for (const char* name : {"1.dat", "2.dat", "3.dat", "4.dat", "5.dat"})
        Touch(folder / name, printData("1"));
    // Not print data, or cut short: kept for whoever looks into what went wrong.
    Touch(folder / "garbage.dat", "\x01\x02binary");
    // The first 40 bytes stop inside "</ITEM>", so the closing tags never arrive.
    Touch(folder / "cut.dat", printData("1").substr(0, 40));
    Touch(temp / "outside.dat");
    fs::create_symlink(temp / "outside.dat", folder / "link.dat");
    fs::create_directories(folder / "sub.dat");

    PrintList list = PrintList::scan(folder);
    // The seven are the five numbered files plus garbage.dat and cut.dat. These two are listed
    // even though the removal below keeps them.
    ASSERT_EQ(list.names().size(), 7u);

    Touch(folder / "6.dat");                   // printed after the listing
    Touch(folder / "2.dat", printData("22"));  // printed again: another size
    fs::last_write_time(folder / "3.dat",      // printed again: same size
                        fs::last_write_time(folder / "3.dat") + std::chrono::seconds(5));
    fs::remove(folder / "4.dat");  // already gone

    // A listed file is deleted only if it still has the size and modification time it had when
    // listed. 2.dat changed size and 3.dat changed only its time with the same bytes, so both
    // stay. 4.dat vanished and is not counted, and 6.dat was never listed. That leaves 2: 1.dat
    // and 5.dat.
    EXPECT_EQ(list.removeListed(), 2);
    EXPECT_FALSE(FileExists(folder / "1.dat"));
    EXPECT_FALSE(FileExists(folder / "5.dat"));
    for (const char* kept : {"2.dat", "3.dat", "6.dat", "sub.dat", "garbage.dat", "cut.dat"})
        EXPECT_TRUE(FileExists(folder / kept)) << kept;
    // The listing skipped the symlink, so neither it nor the file it points to outside the folder
    // is removed.
    EXPECT_TRUE(fs::is_symlink(folder / "link.dat"));
    EXPECT_TRUE(FileExists(temp / "outside.dat"));
}

// A work folder as the estimate program leaves it, and the launch argument naming it.
struct Installation {
    // Members are initialised in the order they are declared. temp must come first because the
    // paths are built from it, and own is built from work, so it must follow it.
    TempFolder temp;
    fs::path program = temp / "program";
    fs::path work = temp / "work";
    fs::path printData = work / "printdata";
    testing::ScopedWorkFolder own{work};

    // conf is made but holds no fprintview.conf, so a new session starts from the launch's style
    // with the bar on.
    Installation() {
        fs::create_directories(program);
        fs::create_directories(work / "conf");
        fs::create_directories(printData);
    }
    // Every path is quoted, as the estimate program writes it. The style is inserted as given, so
    // an empty style leaves an empty quoted field.
    std::string argument(std::string_view style) const {
        return "△;\"" + PathText(work) + "\";\"" + PathText(work) + "\";\"" + std::string(style) +
               "\";\"Release Version 7.1.0\";";
    }
};

TEST(PrintSession, StartTakesTheLaunchAndTheLastSettings) {
    Installation site;
    {
        PrintSession session(site.argument("/w/style/a.sle"), site.program);
        EXPECT_EQ(session.folders().data, site.work);
        EXPECT_EQ(session.folders().printDataFolder(), site.printData);
        EXPECT_EQ(session.folders().companyFile(), site.work / "conf" / "USER_DATA.conf");
        EXPECT_EQ(session.discountMark(), "△");
        EXPECT_EQ(session.versionLabel(), "Release Version 7.1.0");
        // With no settings file, the style comes from the launch argument and the status bar is
        // on.
        EXPECT_EQ(session.currentStyle(), "/w/style/a.sle");
        EXPECT_TRUE(session.statusBar());
    }
    WriteTextLines(site.work / "conf" / "fprintview.conf",
                   {"[Version]=2.01", "[Status_bar]=False", "[LastFile]="});
    // Once fprintview.conf exists, its LastFile replaces the launch's style even when empty, and
    // Status_bar=False turns the bar off.
    PrintSession session(site.argument("/w/style/a.sle"), site.program);
    EXPECT_EQ(session.currentStyle(), "");
    EXPECT_FALSE(session.statusBar());
}

TEST(PrintSession, EachProgramDeletesWhatItListedAndKeepsItsStyle) {
    Installation site;
    Touch(site.printData / "20240001.dat");
    PrintSession first(site.argument("/w/style/a.sle"), site.program);
    // The list stays empty until listPrintData runs, so a session never deletes a file it was not
    // shown.
    EXPECT_EQ(first.firstPrintData(), std::nullopt);  // nothing listed before the first show
    first.listPrintData();
    EXPECT_EQ(first.firstPrintData(), "20240001.dat");

    // A second print while the first program is still open.
    Touch(site.printData / ".dat");
    PrintSession second(site.argument("/w/style/b.sle"), site.program);
    // The second session lists both files. Calling listPrintData again on the first returns its
    // earlier list without .dat, so a session keeps the list it made first.
    EXPECT_EQ(second.listPrintData().names(), (std::vector<std::string>{".dat", "20240001.dat"}));
    EXPECT_EQ(first.listPrintData().names(), (std::vector<std::string>{"20240001.dat"}));

    first.setStatusBar(false);
    first.setCurrentStyle("/w/style/c.sle");
    // close deletes only what this session listed, keeps .dat, and saves this session's bar and
    // style.
    first.close();
    EXPECT_FALSE(FileExists(site.printData / "20240001.dat"));
    EXPECT_TRUE(FileExists(site.printData / ".dat"));
    EXPECT_EQ(ReadPrintViewSettings(site.work / "conf" / "fprintview.conf"),
              (PrintViewSettings{false, "/w/style/c.sle"}));

    // The file this session listed was already deleted by the first close. This close still
    // deletes .dat, and it does not fail over the missing file.
    second.close();  // its 20240001.dat is gone already
    EXPECT_TRUE(fs::is_empty(site.printData));
    // The program closed last decides the next start.
    PrintSession third(site.argument("/w/style/a.sle"), site.program);
    EXPECT_EQ(third.currentStyle(), "/w/style/b.sle");
    EXPECT_TRUE(third.statusBar());
}

TEST(PrintSession, CloseWithoutSettingsFolderStillDeletesThePrintData) {
    Installation site;
    fs::remove_all(site.work / "conf");
    Touch(site.printData / "20240001.dat");
    PrintSession session(site.argument(""), site.program);
    session.listPrintData();
    // Without a conf folder, writing the settings fails with FileError, but the listed print data
    // is deleted all the same.
    EXPECT_THROW(session.close(), FileError);
    EXPECT_FALSE(FileExists(site.printData / "20240001.dat"));
}

// A ';' or a quote in the mark or the style shifts the launch fields, so that another folder
// is taken for the print folder; where the launch is read it is refused, nothing is listed and
// the close deletes and writes nothing, there or here.
TEST(PrintSession, RefusesALaunchWhoseFieldsShiftedOrThatNamesAnotherFolder) {
    Installation site;
    const fs::path other = site.temp / "other";
    Touch(other / "printdata" / "kept.dat");
    Touch(site.printData / "20240001.dat");
    const std::string w = PathText(site.work);
    const std::string o = PathText(other);
    struct Case {
        const char* what;
        std::string argument;
        std::string says;
    };
    // Each argument either shifts the fields onto the other folder or puts a ';' or a quote into
    // the mark or the style. says is text that must appear in the refusal message: either the
    // reason or the other folder's path.
    const std::vector<Case> cases{
        {"quotes taken off, a ';' in the mark",
         "x;" + o + ";" + w + ";" + w + ";/w/a.sle;Release Version 7;", "項目が 5 つより多く"},
        {"from the list, quotes taken off, a ';' in the mark",
         "x;" + o + ";\"" + w + "\";\"" + w + "\";\"/w/a.sle\";", o},
        {"a ';' in the quoted mark", "\"x;y\";\"" + w + "\";\"" + w + "\";\"/w/a.sle\";\"v\";",
         "値引記号に ;"},
        {"a ';' in the style", "△;\"" + w + "\";\"" + w + "\";\"/w/a;b.sle\";\"v\";",
         "スタイルに ;"},
        {"a quote in the mark", "△\";\"" + o + "\";\"" + w + "\";\"/w/a.sle\";\"v\";", "\""},
        {"another folder", "△;\"" + o + "\";\"" + o + "\";\"/w/a.sle\";\"v\";", o},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintSession session(c.argument, site.program);
        ASSERT_TRUE(session.launchRefusal().has_value());
        EXPECT_NE(session.launchRefusal()->find(c.says), std::string::npos)
            << *session.launchRefusal();
        // A refused session lists nothing. Its close raises nothing, deletes nothing and writes no
        // settings file in either folder, which the checks below confirm for every case.
        EXPECT_TRUE(session.listPrintData().empty());
        EXPECT_NO_THROW(session.close());
        EXPECT_TRUE(FileExists(other / "printdata" / "kept.dat"));
        EXPECT_TRUE(FileExists(site.printData / "20240001.dat"));
        EXPECT_FALSE(FileExists(other / "conf" / "fprintview.conf"));
        EXPECT_FALSE(FileExists(site.work / "conf" / "fprintview.conf"));
    }

    // The work folder however it is written, and the program folder, are the program's own.
    for (const std::string& own :
         {w, w + "/", PathText(site.temp / "." / "work"), PathText(site.program)}) {
        SCOPED_TRACE(own);
        // A trailing slash, a "." segment and the program folder are all accepted as the session's
        // own folder, so the folders are compared after the path is normalised, not as plain text.
        const PrintSession session("△;\"" + own + "\";\"" + own + "\";\"/w/a.sle\";\"v\";",
                                   site.program);
        EXPECT_EQ(session.launchRefusal(), std::nullopt);
    }
}

// Printing without a style names what the launch left out; "用紙を選択して下さい" is for a
// launch whose style field is empty: no paper chosen.
TEST(PrintSession, NoStyleMessageNamesAMissingLaunchArgument) {
    Installation site;
    const std::string w = PathText(site.work);
    // An empty argument, an argument that stops before the style, and a full argument with an
    // empty style field each give a different message.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "起動引数がありません"},
        {"△;\"" + w + "\";\"" + w + "\";", "4 番目の項目 (スタイル) がありません"},
        {site.argument(""), "用紙を選択して下さい"},
    };
    for (const auto& [argument, says] : cases) {
        SCOPED_TRACE(argument);
        const PrintSession session(argument, site.program);
        EXPECT_NE(session.noStyleMessage().find(says), std::string::npos)
            << session.noStyleMessage();
    }
}

}  // namespace
}  // namespace quorvel::print

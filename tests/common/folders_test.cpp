/*
 * Tests how the work folder is made and filled from the program's factory content, how the work
 * and database folders are resolved, how folders are handed to a Trash, and how the factory folder
 * is found for an install or a build folder. The WorkFolderStart fixture lays out factory content
 * under a temporary root. Its tests call PrepareWorkFolder more than once and edit the work folder
 * in between, to show what a first run copies and what a later run only repairs. In these tests
 * PrepareWorkFolder returns true when it starts without a work folder and false after that.
 */
#include "common/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "common/conf_file.h"
#include "common/files.h"
#include "common/platform.h"
#include "common/program_place.h"
#include "support/temp_folder.h"
#include "support/test_environment.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Makes any missing parent folders first, because the atomic write is given only the file path; an
// existing file is replaced, which the repair test relies on for its user edit.
void put(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    WriteFileAtomically(file, content);
}

std::string read(const fs::path& file) {
    // Yields "<missing>" when the file cannot be read, so an absent file fails an equality check
    // with a readable value instead of stopping the test.
    return ReadFileBytes(file).value_or("<missing>");
}

// A program folder with factory content in every place the start-up copies from.
class WorkFolderStart : public ::testing::Test {
  protected:
    void SetUp() override {
        folders_.program = root_ / "program";
        // The work folder lies several levels below the root, so filling it also needs its missing
        // parents made.
        folders_.work = root_ / "work" / "harlowe" / "quorvel_r7";
        folders_.database = root_ / "database";
        const fs::path& p = folders_.program;
        // Each factory file is placed where a later assertion looks for it; the nested sample,
        // readme.txt and the edition folders are there to show what is skipped or copied only for
        // an edition.
        put(p / "style" / "A4縦STYLE01blue.sle", "style");
        put(p / "style" / "ex_data" / "pipe.sle", "pipe style");
        put(p / "style" / "dx_data" / "duct.sle", "duct style");
        put(p / "conf" / "Quorvel.conf", "[TITLE1]=x\r\n");
        put(p / "sampledata" / "sample.est2", "sample");
        // This file is one level below sampledata, and the first run copies only the files
        // directly inside that folder, so it must not appear.
        put(p / "sampledata" / "nested" / "deep.est2", "not copied");
        put(p / "data" / "SDAYLIST.DAT", "days");
        put(p / "part" / "見積定型" / "template.epr", "template");
        put(p / "part" / "特記事項" / "note.prt", "note");
        put(p / "part" / "特記事項" / "NOTE2.PRT", "note 2");
        // The notes copy keeps note.prt and NOTE2.PRT but not this file, so its extension match
        // ignores case.
        put(p / "part" / "特記事項" / "readme.txt", "not a note");
        put(p / "ex_data" / "quorvelR7EX.db3", "db");
        put(p / "ex_data" / "DataSort_ex.conf", "sort");
        put(p / "ex_data" / "keito_name.conf", "names");
        put(p / "dx_data" / "datasort_dx.conf", "duct sort");
    }

    const fs::path& work() const { return folders_.work; }

    TempFolder root_;
    Folders folders_;
};

TEST_F(WorkFolderStart, FirstRunCreatesAndFillsTheWorkFolder) {
    // With an empty edition set, only the common folders are made and filled; no edition folder
    // appears.
    EXPECT_TRUE(PrepareWorkFolder(folders_, {}));
    for (const char* name :
         {"data", "style", "conf", "printdata", "temp", "quorvel_data", "backup", "part"}) {
        EXPECT_TRUE(fs::is_directory(work() / name)) << name;
    }
    EXPECT_EQ(read(work() / "style" / "A4縦STYLE01blue.sle"), "style");
    EXPECT_EQ(read(work() / "conf" / "Quorvel.conf"), "[TITLE1]=x\r\n");
    EXPECT_EQ(read(work() / "quorvel_data" / "sample.est2"), "sample");
    EXPECT_EQ(read(work() / "data" / "SDAYLIST.DAT"), "days");
    EXPECT_FALSE(fs::exists(work() / "quorvel_data" / "nested"));  // files only
    EXPECT_FALSE(fs::exists(work() / "style" / "ex_data"));        // no edition installed
    EXPECT_EQ(read(work() / "part" / "見積定型" / "template.epr"), "template");
    EXPECT_EQ(read(work() / "part" / "特記事項" / "note.prt"), "note");
    EXPECT_EQ(read(work() / "part" / "特記事項" / "NOTE2.PRT"), "note 2");
    EXPECT_FALSE(fs::exists(work() / "part" / "特記事項" / "readme.txt"));
    EXPECT_FALSE(fs::exists(work() / "ex_data"));
}

TEST_F(WorkFolderStart, LaterStartsRepairOnlyMissingFolders) {
    // A first run, so that the next call finds an existing work folder and only repairs it.
    PrepareWorkFolder(folders_, {});
    // The user changed a style and deleted others; the sample folder is gone.
    put(work() / "style" / "A4縦STYLE01blue.sle", "edited");
    // The removed template folder is made and refilled by the repair, while the removed
    // quorvel_data is not.
    fs::remove_all(work() / "part" / "見積定型");
    fs::remove_all(work() / "quorvel_data");
    fs::remove_all(work() / "temp");

    // Returns false because the work folder already exists; files that are present are left as the
    // user changed them.
    EXPECT_FALSE(PrepareWorkFolder(folders_, {}));
    EXPECT_EQ(read(work() / "style" / "A4縦STYLE01blue.sle"), "edited");  // present: untouched
    EXPECT_EQ(read(work() / "part" / "見積定型" / "template.epr"), "template");
    EXPECT_TRUE(fs::is_directory(work() / "temp"));
    EXPECT_FALSE(fs::exists(work() / "quorvel_data"));  // only made on a first run
}

TEST_F(WorkFolderStart, EditionFolders) {
    PrepareWorkFolder(folders_, {});
    // A user file placed in an edition folder before that edition is enabled; the later call must
    // not overwrite it, but it still adds the missing factory files beside it.
    put(work() / "ex_data" / "keito_name.conf", "user's names");
    // Designated initializers pick the editions; here both piping and duct are enabled.
    PrepareWorkFolder(folders_, {.piping = true, .duct = true});
    EXPECT_EQ(read(work() / "ex_data" / "quorvelR7EX.db3"), "db");
    EXPECT_EQ(read(work() / "ex_data" / "DataSort_ex.conf"), "sort");
    EXPECT_EQ(read(work() / "ex_data" / "keito_name.conf"), "user's names");  // kept
    EXPECT_EQ(read(work() / "style" / "ex_data" / "pipe.sle"), "pipe style");
    EXPECT_EQ(read(work() / "dx_data" / "datasort_dx.conf"), "duct sort");
    EXPECT_EQ(read(work() / "style" / "dx_data" / "duct.sle"), "duct style");

    // The duct settings file is copied only in the run that creates its folder.
    fs::remove(work() / "dx_data" / "datasort_dx.conf");
    // Unlike the duct settings file, the piping sort file is copied again whenever it is missing,
    // as the check after the next call shows.
    fs::remove(work() / "ex_data" / "DataSort_ex.conf");
    PrepareWorkFolder(folders_, {.piping = true, .duct = true});
    EXPECT_FALSE(fs::exists(work() / "dx_data" / "datasort_dx.conf"));
    EXPECT_EQ(read(work() / "ex_data" / "DataSort_ex.conf"), "sort");
}

TEST_F(WorkFolderStart, MissingFactoryContentIsNotAnError) {
    // Points at a folder that does not exist: the call still returns true and makes the edition
    // folders, with nothing to copy into them.
    folders_.program = root_ / "empty program folder";
    EXPECT_TRUE(PrepareWorkFolder(folders_, {.piping = true, .duct = true}));
    EXPECT_TRUE(fs::is_directory(work() / "style" / "ex_data"));
    EXPECT_TRUE(fs::is_directory(work() / "dx_data"));
    EXPECT_FALSE(fs::exists(work() / "ex_data" / "quorvelR7EX.db3"));
}

TEST(Folders, WorkFolderFromTheEnvironmentOrThePlatform) {
    TempFolder dir;
    // A non-ASCII name checks that the path survives the trip through the environment variable via
    // PathText.
    fs::path chosen = dir / "作業";
    ::setenv("QUORVEL_WORKFOLDER", PathText(chosen).c_str(), 1);
    // When QUORVEL_WORKFOLDER is set, its value is taken as the work folder as it stands.
    EXPECT_EQ(ResolveWorkFolder(), chosen);
    ::unsetenv("QUORVEL_WORKFOLDER");
    ::setenv("XDG_DATA_HOME", PathText(dir.path()).c_str(), 1);
    // Without that variable, the work folder is harlowe/quorvel_r7 below XDG_DATA_HOME.
    EXPECT_EQ(ResolveWorkFolder(), dir / "harlowe" / "quorvel_r7");
    // A work folder without a network setting gives a database folder below the data folder, and
    // the call creates it, as the next check shows.
    EXPECT_EQ(ResolveDatabaseFolder(dir / "no such work folder"), dir / "harlowe" / "database");
    EXPECT_TRUE(fs::is_directory(dir / "harlowe" / "database"));
    testing::IsolateTestEnvironment();  // the suite's own folders again
}

TEST(Folders, DatabaseFolderFromTheNetworkSetting) {
    TempFolder dir;
    fs::path shared = dir / "共有" / "db";
    fs::create_directories(dir / "work" / "conf");
    // Two entries with the same key: the resolved folder is the second value, so the later entry
    // wins.
    WriteConfFile(dir / "work" / "conf" / "Network_conf.conf",
                  {{"[Network_Dir]", "/elsewhere"}, {"[Network_Dir]", PathText(shared)}});
    EXPECT_EQ(ResolveDatabaseFolder(dir / "work"), shared);
    // A shared database folder that does not exist yet is created by the resolve.
    EXPECT_TRUE(fs::is_directory(shared));
}

class RecordingTrash : public Trash {
  public:
    // Records each path and returns false; the test only checks which paths are handed over.
    bool moveToTrash(const fs::path& path) override {
        moved.push_back(path);
        return false;
    }
    std::vector<fs::path> moved;
};

TEST(Folders, RemoveFolderGoesToTheTrash) {
    TempFolder dir;
    fs::create_directories(dir / "old");
    RecordingTrash trash;
    // The trailing separator must be dropped, so the recorded path equals dir / "old".
    RemoveFolder(dir.path() / "old" / "", trash);  // trailing separator
    RemoveFolder(dir / "missing", trash);
    // Neither a missing folder nor the filesystem root is handed to the trash, so exactly one path
    // is recorded.
    RemoveFolder(fs::path("/"), trash);
    ASSERT_EQ(trash.moved.size(), 1u);
    EXPECT_EQ(trash.moved[0], dir / "old");
}

// The suite never reaches the real folders of whoever runs it: home, data and work folders are
// the test folders inside the build folder.
TEST(TestEnvironment, RealFoldersAreOutOfReach) {
    // QUORVEL_TEST_HOME is a preprocessor value naming the suite's home folder; the other folders
    // are expected below it.
    const fs::path home = QUORVEL_TEST_HOME;
    EXPECT_EQ(fs::path(EnvironmentValue("HOME")), home);
    EXPECT_EQ(PlatformDataFolder(), home / "data");
    EXPECT_EQ(ResolveWorkFolder(), home / "work");
    EXPECT_EQ(fs::path(EnvironmentValue("XDG_RUNTIME_DIR")), home / "runtime");
}

// Every file below a folder with its contents.
std::map<fs::path, std::string> filesBelow(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Keys are relative to the folder, so two trees can be compared as maps; folders
        // themselves are not entries.
        if (entry.is_regular_file()) files[entry.path().lexically_relative(folder)] = read(entry);
    }
    return files;
}

TEST(ProgramPlace, FactoryFolderOfAnInstallOrABuildFolder) {
    struct Case {
        const char* what;
        std::vector<const char*> folders;  // made below the root
        const char* program;
        const char* factory;  // expected, below the root
    };
    // A share/quorvel folder beside bin is the factory folder; a build folder holding style and
    // database is its own factory; a share folder with another name falls back to the program
    // folder.
    const Case cases[] = {
        {"installed", {"usr/bin", "usr/share/quorvel"}, "usr/bin", "usr/share/quorvel"},
        {"installed elsewhere",
         {"opt/q/bin", "opt/q/share/quorvel"},
         "opt/q/bin",
         "opt/q/share/quorvel"},
        {"build folder", {"build/bin/style", "build/bin/database"}, "build/bin", "build/bin"},
        {"a share folder of others", {"usr/bin", "usr/share/other"}, "usr/bin", "usr/bin"},
    };
    for (const Case& c : cases) {
        TempFolder root;
        for (const char* folder : c.folders)
            fs::create_directories(root / folder);
        EXPECT_EQ(FactoryFolderOf(root / c.program), root / c.factory) << c.what;
        // RunsInstalled is true exactly when the factory folder differs from the program folder.
        EXPECT_EQ(RunsInstalled(root / c.program), root / c.factory != root / c.program) << c.what;
    }
}

TEST(ProgramPlace, TheRunningProgramsFolders) {
    // The work and database folders are taken as given; the program folder comes from the running
    // executable.
    const Folders folders = ProgramFolders("/w", "/d");
    EXPECT_EQ(folders.work, fs::path("/w"));
    EXPECT_EQ(folders.database, fs::path("/d"));
    EXPECT_EQ(folders.program, ExecutableFolder());
    // The tests run in the build folder, where the factory content lies beside the programs.
    EXPECT_EQ(folders.factoryFolder(), ExecutableFolder());
}

// An install, started once, then upgraded with other factory content and started again: the
// work folder keeps everything the user has, gets from the new factory only what is missing,
// and nothing is ever written into the install.
TEST(ProgramPlace, AnUpgradeKeepsTheWorkFolderAndAddsOnlyWhatIsMissing) {
    TempFolder root;
    const fs::path prefix = root / "usr";
    const fs::path factory = prefix / "share" / "quorvel";
    put(prefix / "bin" / "quorvel_ex_r7", "program");
    put(factory / "style" / "A4縦STYLE01blue.sle", "style 1");
    put(factory / "conf" / "Quorvel.conf", "[TITLE1]=factory 1\r\n");
    put(factory / "sampledata" / "sample.est2", "sample 1");
    put(factory / "part" / "見積定型" / "template.epr", "template 1");
    put(factory / "part" / "特記事項" / "note.prt", "note 1");
    // The aggregate is given the work, database and program folders, then the factory folder found
    // for the install.
    const Folders folders{root / "home" / "work", root / "home" / "db", prefix / "bin",
                          FactoryFolderOf(prefix / "bin")};

    ASSERT_TRUE(PrepareWorkFolder(folders, {}));
    const fs::path& work = folders.work;
    EXPECT_EQ(read(work / "style" / "A4縦STYLE01blue.sle"), "style 1");
    EXPECT_EQ(read(work / "quorvel_data" / "sample.est2"), "sample 1");
    put(work / "conf" / "Quorvel.conf", "[TITLE1]=the user's\r\n");
    put(work / "quorvel_data" / "工事A.est2", "the user's estimate");
    // The template folder is removed so the second start must restore it, from the new factory
    // content.
    fs::remove_all(work / "part" / "見積定型");

    // The upgrade replaces the factory content.
    put(factory / "style" / "A4縦STYLE01blue.sle", "style 2");
    put(factory / "style" / "A4横STYLE02blue.sle", "new style");
    put(factory / "conf" / "Quorvel.conf", "[TITLE1]=factory 2\r\n");
    put(factory / "sampledata" / "sample.est2", "sample 2");
    put(factory / "part" / "見積定型" / "template.epr", "template 2");
    // The install snapshot must match after the second start, showing nothing is written into it.
    const auto install = filesBelow(prefix);
    auto expected = filesBelow(work);
    // The only expected change is the refilled template; the new style and the new conf are not
    // copied, because the style and conf folders already exist.
    expected[fs::path("part") / "見積定型" / "template.epr"] = "template 2";

    EXPECT_FALSE(PrepareWorkFolder(folders, {}));
    EXPECT_EQ(filesBelow(work), expected);
    EXPECT_EQ(filesBelow(prefix), install);
}

}  // namespace
}  // namespace quorvel

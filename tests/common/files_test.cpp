#include "common/files.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    TempFolder dir;
    fs::path file = dir / "HEAD.WRK";
    WriteFileAtomically(file, std::string(1000, 'a'));
    WriteFileAtomically(file, "short");
    EXPECT_EQ(ReadFileBytes(file).value(), "short");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Files, FailedWriteKeepsTheOldFileAndReportsThePath) {
    TempFolder dir;
    fs::path file = dir / "keep.txt";
    WriteFileAtomically(file, "good");
    // A folder standing where the file should go cannot be replaced by a file.
    fs::path blocked = dir / "blocked";
    fs::create_directories(blocked / "inside");
    EXPECT_THROW(WriteFileAtomically(blocked, "x"), FileError);
    EXPECT_THROW(WriteFileAtomically(dir / "missing" / "x.txt", "x"), FileError);
    EXPECT_EQ(ReadFileBytes(file).value(), "good");
    EXPECT_FALSE(ReadFileBytes(dir / "nothing").has_value());
}

// A write replaces a regular file only: a link is followed to its target (and stays a link),
// and a read-only file or anything that is not a regular file is refused and left as it was.
TEST(Files, AtomicWriteKeepsWhatStandsAtTheTarget) {
    TempFolder dir;
    const fs::path real = dir / "real.est2";
    WriteFileAtomically(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = dir / "link.est2";
    fs::create_symlink("real.est2", link);
    WriteFileAtomically(link, "new");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ReadFileBytes(real).value(), "new");
    // The replaced file keeps its permissions.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    fs::permissions(real, fs::perms::owner_read);
    EXPECT_THROW(WriteFileAtomically(real, "lost"), FileError);
    EXPECT_THROW(WriteFileAtomically(link, "lost"), FileError);
    fs::permissions(real, fs::perms::owner_all);
    EXPECT_EQ(ReadFileBytes(real).value(), "new");

#ifndef _WIN32
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_THROW(WriteFileAtomically(pipe, "x"), FileError);
    EXPECT_TRUE(fs::is_fifo(fs::status(pipe)));
    fs::create_symlink("/dev/null", dir / "null");
    EXPECT_THROW(WriteFileAtomically(dir / "null", "x"), FileError);
    EXPECT_TRUE(fs::is_character_file(fs::status("/dev/null")));
#endif
    // No temporary file is left behind by a refusal.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        files += entry.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(files, 0);
}

// A file another writer makes (a workbook library) replaces the target the same way: through a
// temporary file beside it, kept out when the writer fails or writes nothing.
TEST(Files, ReplaceWithAFileAnotherWriterMakes) {
    TempFolder dir;
    const fs::path file = dir / "一覧.xlsx";
    WriteFileAtomically(file, "old");
    auto writes = [&dir](std::string bytes) {
        return [bytes, &dir](const fs::path& temporary) {
            EXPECT_EQ(temporary.parent_path(), dir.path());
            EXPECT_FALSE(fs::exists(temporary));
            std::FILE* out = std::fopen(temporary.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        };
    };
    EXPECT_THROW(ReplaceFileWith(file,
                                 [&](const fs::path& temporary) {
                                     writes("half")(temporary);
                                     throw FileError(file, "failed");
                                 }),
                 FileError);
    EXPECT_THROW(ReplaceFileWith(file, [](const fs::path&) {}), FileError);
    EXPECT_EQ(ReadFileBytes(file).value(), "old");
    for (Durability durability : {Durability::Rename, Durability::Flush}) {
        ReplaceFileWith(file, writes("new"), durability);
        EXPECT_EQ(ReadFileBytes(file).value(), "new");
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path(), file);
}

TEST(Files, TextLinesAreCp932WithCrLf) {
    TempFolder dir;
    fs::path file = dir / "見積.txt";
    WriteTextLines(file, {"[TITLE1]=受渡場所", "", "①～"});
    EXPECT_EQ(ReadFileBytes(file).value(),
              "[TITLE1]=\x8E\xF3\x93\x6E\x8F\xEA\x8F\x8A\r\n\r\n\x87\x40\x81\x60\r\n");
    EXPECT_EQ(ReadTextLines(file).value(),
              (std::vector<std::string>{"[TITLE1]=受渡場所", "", "①～"}));
}

TEST(Files, UndecodableLineIsNamedInTheError) {
    TempFolder dir;
    fs::path file = dir / "bad.conf";
    WriteFileAtomically(file, "ok\r\nstill ok\r\nbad \x85\x40\r\n");
    try {
        ReadTextLines(file);
        FAIL() << "no error";
    } catch (const FormatError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_NE(e.file().find("bad.conf"), std::string::npos);
    }
}

TEST(Files, SafeFileNameKeepsWhatAFileNameCanHold) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"K-7_駅前ビル改修", "K-7_駅前ビル改修"},
        {"a/b\\c", "a_b_c"},
        {"工区:1*2?\"3\"<4>|5", "工区_1_2__3__4__5"},
        {"tab\there\r\nend\x7f", "tab_here__end_"},
        {"  名前 . . ", "名前"},       // Windows drops blanks and dots at the end
        {" ..先頭.", "先頭"},          // nor a hidden name
        {"ＡＢ／Ｃ￥", "ＡＢ／Ｃ￥"},  // full-width forms are ordinary characters
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"Com1", "_Com1"},
        {"CONSOLE", "CONSOLE"},
        {"...", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(c.text), c.name) << c.text;
}

TEST(Files, CopyFileBytes) {
    TempFolder dir;
    std::string big(10000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    WriteFileAtomically(dir / "src.bin", big);
    WriteFileAtomically(dir / "dst.bin", "old content that is longer than nothing");
    EXPECT_TRUE(CopyFileBytes(dir / "src.bin", dir / "dst.bin"));
    EXPECT_EQ(ReadFileBytes(dir / "dst.bin").value(), big);
    // A missing source copies nothing and leaves the destination alone.
    EXPECT_FALSE(CopyFileBytes(dir / "none.bin", dir / "dst.bin"));
    EXPECT_EQ(ReadFileBytes(dir / "dst.bin").value(), big);
}

}  // namespace
}  // namespace quorvel

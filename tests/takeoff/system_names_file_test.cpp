/*
 * Checks the system-names store end to end. SystemNamesFile picks the ex_data or dx_data folder by
 * the piping flag, and ReadSystemNames gives ten empty names while no file exists. Each NameSystem
 * call rewrites the whole file, keeps the other systems' names and cuts a name to twenty bytes.
 */
#include "settings_stores/system_names_file.h"

#include <gtest/gtest.h>

#include "common/files.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

TEST(SystemNamesFile, NamingASystemRewritesTheFileAndKeepsTheOthers) {
    testing::TempFolder dir;
    EXPECT_EQ(SystemNamesFile(dir.path(), {.piping = true, .duct = true}),
              dir / "ex_data" / "keito_name.conf");
    const auto file = SystemNamesFile(dir.path(), {.piping = false, .duct = true});
    EXPECT_EQ(file, dir / "dx_data" / "keito_name.conf");
    // No file yet: ten empty names.
    EXPECT_EQ(ReadSystemNames(file), SystemNames{});

    NameSystem(file, 0, "給水");
    NameSystem(file, 9, "冷温水 系統");
    // Twenty bytes at most: ten double-byte characters.
    NameSystem(file, 4, "あいうえおかきくけこさ");
    const SystemNames names = ReadSystemNames(file);
    EXPECT_EQ(names[0], "給水");
    EXPECT_EQ(names[9], "冷温水 系統");
    EXPECT_EQ(names[4], "あいうえおかきくけこ");
    EXPECT_EQ(names[1], "");

    // One line per system, CP932 with CR LF.
    const std::string bytes = ReadFileBytes(file).value();
    EXPECT_TRUE(bytes.starts_with("[KEITO_NAME1]=\x8b\x8b\x90\x85\r\n[KEITO_NAME2]=\r\n")) << bytes;
    EXPECT_TRUE(bytes.ends_with("[KEITO_NAME10]=\x97\xe2\x89\xb7\x90\x85 \x8c\x6e\x93\x9d\r\n"));
    // Indexes run from 0 to 9, so 10 is the first one refused.
    EXPECT_THROW(NameSystem(file, 10, "x"), std::out_of_range);
}

}  // namespace
}  // namespace quorvel

/*
 * POSIX-only tests for taking a private folder and for finding the per-user runtime folder. Each
 * case prepares the path inside a fresh temporary folder, calls UsePrivateFolder or
 * UserRuntimeFolder, and checks either the path returned and its 0700 mode, or an empty path with
 * an error naming the folder. A refused folder keeps its mode. Cases that need another user's
 * ownership run only as root.
 */
#include "common/platform.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr uid_t kOtherUser = 65534;  // nobody

// Mode bits of a path itself (a link is not followed); -1 when it does not exist.
int ModeOf(const fs::path& path) {
    struct stat info {};
    // lstat, not stat, so a symbolic link reports its own mode and is not followed.
    if (::lstat(path.c_str(), &info) != 0) return -1;
    // The 07777 mask keeps the setuid, setgid and sticky bits as well as the permission bits.
    return static_cast<int>(info.st_mode & 07777);
}

void MakeFolder(const fs::path& path, mode_t mode) {
    // mkdir's mode is reduced by the umask, so chmod sets the exact mode afterwards.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// What another local user could have put in the place first, or left open.
struct FolderCase {
    const char* what;
    std::function<void(const fs::path&)> prepare;
    // Whether the call may make the folder when it is missing.
    bool create;
    const char* refusal;  // part of the error; nullptr when the folder is taken
    bool needsRoot = false;
};

std::vector<FolderCase> FolderCases() {
    return {
        {"missing, made", [](const fs::path&) {}, true, nullptr},
        {"missing, not to be made", [](const fs::path&) {}, false, "ありません"},
        {"own, private", [](const fs::path& p) { MakeFolder(p, 0700); }, false, nullptr},
        {"own, group may read", [](const fs::path& p) { MakeFolder(p, 0750); }, true,
         "他のユーザーも入れる"},
        {"own, others may pass", [](const fs::path& p) { MakeFolder(p, 0701); }, true,
         "他のユーザーも入れる"},
        {"own, open to all", [](const fs::path& p) { MakeFolder(p, 0777); }, true,
         "他のユーザーも入れる"},
        {"another user's",
         [](const fs::path& p) {
             MakeFolder(p, 0700);
             // Only root may change a folder's owner, which is why this case is marked needsRoot.
             ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
         },
         true, "他のユーザーのフォルダ", true},
        {"a link to an own private folder",
         [](const fs::path& p) {
             MakeFolder(p.parent_path() / "target", 0700);
             // A link to a folder that would itself be accepted is still refused, because the path
             // is not a folder.
             fs::create_directory_symlink(p.parent_path() / "target", p);
         },
         true, "フォルダではありません"},
        {"a file",
         [](const fs::path& p) {
             std::ofstream(p) << "x";
             fs::permissions(p, fs::perms::owner_all);
         },
         true, "フォルダではありません"},
    };
}

TEST(PrivateFolder, TakesOnlyAFolderOfThisUserNobodyElseMayEnter) {
    const bool root = ::geteuid() == 0;
    for (const FolderCase& c : FolderCases()) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;  // only root can give a folder to someone else
        TempFolder root_folder;
        const fs::path folder = root_folder / "channel";
        c.prepare(folder);
        // Taken before the call, so a refused case can show its folder was left exactly as found.
        const int modeBefore = ModeOf(folder);

        const PrivateFolder result = UsePrivateFolder(folder, c.create);
        if (c.refusal == nullptr) {
            EXPECT_EQ(result.path, folder);
            EXPECT_EQ(result.error, "");
            // A folder made by the call or taken as it stands ends with mode 0700.
            EXPECT_EQ(ModeOf(folder), 0700);
        } else {
            EXPECT_TRUE(result.path.empty());
            EXPECT_NE(result.error.find(c.refusal), std::string::npos) << result.error;
            // The error also names the folder, so the user can find it.
            EXPECT_NE(result.error.find(folder.string()), std::string::npos) << result.error;
            // Never repaired: whoever made it may be inside already.
            EXPECT_EQ(ModeOf(folder), modeBefore);
        }
    }
}

// $XDG_RUNTIME_DIR when it is private, else a private folder of ours in the temporary folder;
// nothing when that one is not ours.
TEST(PrivateFolder, RuntimeFolderFallsBackToAPrivateFolderInTemp) {
    struct Case {
        const char* what;
        // Builds the variable's value inside the case's base folder and may create the folder it
        // names.
        std::function<std::string(const fs::path& base)> runtime;  // the variable's value
        std::function<void(const fs::path& ours)> prepareOurs;
        bool usesRuntime;
        bool refused;
        bool needsRoot = false;
    };
    const auto none = [](const fs::path&) {};
    const std::vector<Case> cases = {
        {"private runtime folder",
         [](const fs::path& b) {
             MakeFolder(b / "run", 0700);
             return (b / "run").string();
         },
         none, true, false},
        {"runtime folder others may enter",
         [](const fs::path& b) {
             MakeFolder(b / "run", 0755);
             return (b / "run").string();
         },
         none, false, false},
        {"relative runtime folder", [](const fs::path&) { return std::string("run"); }, none, false,
         false},
        {"runtime folder missing", [](const fs::path& b) { return (b / "run").string(); }, none,
         false, false},
        {"no runtime folder", [](const fs::path&) { return std::string(); }, none, false, false},
        {"no runtime folder, ours open to all", [](const fs::path&) { return std::string(); },
         [](const fs::path& ours) { MakeFolder(ours, 0777); }, false, true},
        {"no runtime folder, ours taken by another user",
         [](const fs::path&) { return std::string(); },
         [](const fs::path& ours) {
             MakeFolder(ours, 0700);
             ASSERT_EQ(::chown(ours.c_str(), kOtherUser, kOtherUser), 0);
         },
         false, true, true},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;
        TempFolder base;
        const fs::path temp = base / "tmp";
        fs::create_directories(temp);
        // The fallback folder is named after the effective user id inside the given temporary
        // folder.
        const fs::path ours = temp / ("quorvel-" + std::to_string(::geteuid()));
        const std::string runtime = c.runtime(base.path());
        c.prepareOurs(ours);

        // The runtime value is passed in directly, so the tests never touch the real
        // XDG_RUNTIME_DIR.
        const PrivateFolder result = UserRuntimeFolder(runtime, temp);
        if (c.refused) {
            EXPECT_TRUE(result.path.empty());
            EXPECT_NE(result.error.find(ours.string()), std::string::npos) << result.error;
        } else if (c.usesRuntime) {
            // A private, absolute runtime folder is used as it stands; a relative, missing or open
            // one falls back to the folder in temp.
            EXPECT_EQ(result.path, fs::path(runtime));
        } else {
            EXPECT_EQ(result.path, ours) << result.error;
            EXPECT_EQ(ModeOf(ours), 0700);
        }
    }
}

}  // namespace
}  // namespace quorvel

#endif

/*
 * Answers the platform questions behind the program's folders and its local channel: where
 * per-machine data and the executable live, which folder only the current user may enter, and
 * whether the peer of a connected local socket or pipe runs as the same user. Each function picks
 * its implementation at compile time, Windows calls on one side and POSIX calls on the other.
 * UserRuntimeFolder builds on UsePrivateFolder. A refusal comes back as a PrivateFolder with an
 * empty path and a message made by Refused, not as an exception.
 */
#include "common/platform.h"

#include <cstdlib>
#include <vector>

#include "common/files.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quorvel {

namespace fs = std::filesystem;

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and one set to the empty string both give an empty result.
    return value ? std::string(value) : std::string();
}

fs::path PlatformDataFolder() {
#if defined(_WIN32)
    std::string programData = EnvironmentValue("PROGRAMDATA");
    if (!programData.empty()) return fs::path(programData);
    return fs::path("C:\\ProgramData");
#else
    std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, and the home-based default is used instead.
    if (!dataHome.empty() && fs::path(dataHome).is_absolute()) return fs::path(dataHome);
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) return fs::temp_directory_path();
    return fs::path(home) / ".local" / "share";
#endif
}

fs::path ExecutableFolder() {
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return fs::path(std::wstring(buffer, length)).parent_path();
#else
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, for instance without /proc, the working directory is returned
    // instead.
    if (ec) return fs::current_path();
    return self.parent_path();
#endif
}

namespace {

PrivateFolder Refused(const fs::path& folder, const std::string& why) {
    // The path is left empty; callers test the path, not the message, to tell refusal from
    // success.
    return {{}, "通信用フォルダ " + PathText(folder) + " は使えません: " + why};
}

#if defined(_WIN32)
// The user (security identifier) of a process, as bytes; empty when it cannot be read.
std::vector<unsigned char> ProcessUser(DWORD processId) {
    // The handle from GetCurrentProcess is a pseudo-handle, so only a handle opened for another
    // process is closed at the end.
    const bool self = processId == GetCurrentProcessId();
    HANDLE process = self ? GetCurrentProcess()
                          : OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    std::vector<unsigned char> user;
    HANDLE token = nullptr;
    if (OpenProcessToken(process, TOKEN_QUERY, &token)) {
        DWORD needed = 0;
        // This first call passes no buffer and only learns the size needed, so its failure is
        // expected.
        GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
        std::vector<unsigned char> buffer(needed);
        if (needed > 0 && GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed)) {
            const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
            const auto* bytes = static_cast<const unsigned char*>(sid);
            // The identifier bytes are copied out because the buffer holding them is released on
            // return; callers compare users by these bytes.
            user.assign(bytes, bytes + GetLengthSid(sid));
        }
        CloseHandle(token);
    }
    if (!self) CloseHandle(process);
    return user;
}
#endif

}  // namespace

PrivateFolder UsePrivateFolder(const fs::path& folder, bool create) {
#if defined(_WIN32)
    std::error_code ec;
    if (create) fs::create_directories(folder, ec);
    // On Windows only the folder's existence as a directory is checked; errors from the create and
    // the check are folded into the refusal.
    if (!fs::is_directory(folder, ec)) return Refused(folder, "フォルダがありません。");
    return {folder, {}};
#else
    const std::string name = folder.string();
    struct stat info {};
    // lstat rather than stat reports a symbolic link as a link, so a link to a directory fails the
    // S_ISDIR test below.
    if (::lstat(name.c_str(), &info) != 0) {
        // Any failure other than a missing folder is refused, and so is a missing folder when
        // create is false.
        if (errno != ENOENT || !create) return Refused(folder, "フォルダがありません。");
        if (::mkdir(name.c_str(), 0700) != 0) return Refused(folder, "フォルダを作れません。");
        // The mask of the process may have taken the owner's bits too.
        ::chmod(name.c_str(), 0700);
        // Reading again fills info, so a folder made just now passes the same owner and permission
        // checks as one found in place.
        if (::lstat(name.c_str(), &info) != 0) return Refused(folder, "フォルダを作れません。");
    }
    if (!S_ISDIR(info.st_mode)) return Refused(folder, "フォルダではありません。");
    // The owner must be the effective user, not merely the real one.
    if (info.st_uid != ::geteuid()) return Refused(folder, "他のユーザーのフォルダです。");
    // Any group or other bit, even read-only, refuses the folder; it is never chmod-ed to fix it.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return Refused(folder, "他のユーザーも入れるフォルダです。");
    }
    return {folder, {}};
#endif
}

PrivateFolder UserRuntimeFolder(const std::string& runtimeDirectory, const fs::path& temp) {
#if defined(_WIN32)
    (void)runtimeDirectory;
    return UsePrivateFolder(temp, false);
#else
    // The runtime directory is never created here: it is used only if it already exists and passes
    // every check, otherwise the temporary fallback applies.
    if (!runtimeDirectory.empty() && fs::path(runtimeDirectory).is_absolute()) {
        PrivateFolder runtime = UsePrivateFolder(fs::path(runtimeDirectory), false);
        if (!runtime.path.empty()) return runtime;
    }
    // With effective user 1000 and temp /tmp this is /tmp/quorvel-1000, made with mode 0700 when
    // missing. If it already exists and is owned by someone else, it is refused rather than
    // replaced.
    return UsePrivateFolder(temp / ("quorvel-" + std::to_string(::geteuid())), true);
#endif
}

PrivateFolder UserRuntimeFolder() {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    // An unavailable temporary directory falls back to /tmp.
    if (ec) temp = fs::path("/tmp");
    return UserRuntimeFolder(EnvironmentValue("XDG_RUNTIME_DIR"), temp);
}

bool PeerIsThisUser(std::intptr_t socket) {
#if defined(_WIN32)
    // Either end of a pipe can name both processes; the peer is the one that is not this one.
    const HANDLE pipe = reinterpret_cast<HANDLE>(socket);
    ULONG client = 0;
    ULONG server = 0;
    if (!GetNamedPipeClientProcessId(pipe, &client) ||
        !GetNamedPipeServerProcessId(pipe, &server)) {
        return false;
    }
    const DWORD self = GetCurrentProcessId();
    const std::vector<unsigned char> mine = ProcessUser(self);
    // The local user must be readable, so two unreadable identifiers never count as a match.
    return !mine.empty() && ProcessUser(client == self ? server : client) == mine;
#elif defined(__linux__)
    ucred peer{};
    socklen_t size = sizeof peer;
    // A short reply from getsockopt is treated as unknown, not as a match.
    if (::getsockopt(static_cast<int>(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer) {
        return false;
    }
    return peer.uid == ::geteuid();
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__) || \
    defined(__DragonFly__)
    uid_t uid = 0;
    gid_t gid = 0;
    // getpeereid gives the peer's effective user, which is compared with this process's effective
    // user.
    return ::getpeereid(static_cast<int>(socket), &uid, &gid) == 0 && uid == ::geteuid();
#else
    // No way to learn the peer's user: nobody is trusted.
    (void)socket;
    return false;
#endif
}

}  // namespace quorvel

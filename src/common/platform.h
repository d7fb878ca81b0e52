#pragma once

// The few things that differ between the desktop platforms, each behind a plain function or
// interface. Everything here is implemented in platform.cpp, the one file that may use
// system-specific calls.

#include <cstdint>
#include <filesystem>
#include <string>

namespace quorvel {

// The per-machine data folder under which the work and database folders live by default:
// %PROGRAMDATA% on Windows, $XDG_DATA_HOME (else ~/.local/share) elsewhere.
std::filesystem::path PlatformDataFolder();

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// Value of an environment variable; empty when unset.
std::string EnvironmentValue(const char* name);

// A folder only the user running this process can enter: what lives there (the estimating
// program's channel) can be neither reached nor put in place first by another user. `path` is
// empty when there is none, and `error` says why, for the user.
struct PrivateFolder {
    std::filesystem::path path;
    std::string error;
};

// Takes `folder` when it is a folder, not a link, of this user that nobody else may enter (POSIX:
// no group or other permission bits); with `create`, a missing one is made so. A folder of
// another user, or one others may enter, is refused and left as it is: someone may be waiting in
// it. On Windows folders have no owner bits to check; the folder is made when missing.
PrivateFolder UsePrivateFolder(const std::filesystem::path& folder, bool create);

// The user's runtime folder: `runtimeDirectory` ($XDG_RUNTIME_DIR) when it is an absolute path
// of a private folder, else <temp>/quorvel-<user id> (POSIX) or `temp` itself (Windows, where
// the temporary folder lies in the user's profile).
PrivateFolder UserRuntimeFolder(const std::string& runtimeDirectory,
                                const std::filesystem::path& temp);
// The same from the environment.
PrivateFolder UserRuntimeFolder();

// Whether the process at the other end of a connected local socket runs as this user: the
// socket's descriptor on POSIX (the kernel's record of the peer), the pipe handle on Windows (the
// user of the peer's process). False when the system cannot tell.
bool PeerIsThisUser(std::intptr_t socket);

// Moves a folder to the desktop's trash. The Qt side implements it with the platform's trash;
// tests use a recording fake.
class Trash {
  public:
    virtual ~Trash() = default;
    virtual bool moveToTrash(const std::filesystem::path& path) = 0;
};

}  // namespace quorvel

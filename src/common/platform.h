#pragma once

// The few things that differ between the desktop platforms, each behind a plain function or
// interface. Everything here is implemented in platform.cpp, the one file that may use
// system-specific calls.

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

// Moves a folder to the desktop's trash. The Qt side implements it with the platform's trash;
// tests use a recording fake.
class Trash {
  public:
    virtual ~Trash() = default;
    virtual bool moveToTrash(const std::filesystem::path& path) = 0;
};

}  // namespace quorvel

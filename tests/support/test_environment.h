#pragma once

// The folders every test runs in: home, data, settings, runtime and work folders inside the
// build folder, so no test reaches the real folders (estimates, settings, a running program)
// of whoever runs the suite, whether through ctest or by starting a test program directly.
// Programs the tests start inherit them.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace quorvel::testing {

inline void SetEnvironmentValue(const char* name, const std::filesystem::path& value) {
    const std::string text = value.string();
#ifdef _WIN32
    _putenv_s(name, text.c_str());
#else
    setenv(name, text.c_str(), 1);
#endif
}

inline void IsolateTestEnvironment() {
    const std::filesystem::path home = QUORVEL_TEST_HOME;
    std::filesystem::create_directories(home / "runtime");
    // The runtime folder must be the user's alone.
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    SetEnvironmentValue("HOME", home);
    SetEnvironmentValue("XDG_DATA_HOME", home / "data");
    SetEnvironmentValue("XDG_CONFIG_HOME", home / "config");
    SetEnvironmentValue("XDG_CACHE_HOME", home / "cache");
    SetEnvironmentValue("XDG_RUNTIME_DIR", home / "runtime");
    SetEnvironmentValue("QUORVEL_WORKFOLDER", home / "work");
    // A database server of whoever runs the suite is not the tests' (the server run names its
    // own).
#ifdef _WIN32
    _putenv_s("QUORVEL_DATABASE_SERVER", "");
#else
    unsetenv("QUORVEL_DATABASE_SERVER");
#endif
}

// Makes a folder the work folder (QUORVEL_WORKFOLDER) of the test and of the programs it starts,
// as the estimate program's work folder is the print program's, until it goes out of scope.
class ScopedWorkFolder {
  public:
    explicit ScopedWorkFolder(const std::filesystem::path& work) {
        SetEnvironmentValue("QUORVEL_WORKFOLDER", work);
    }
    ~ScopedWorkFolder() {
        SetEnvironmentValue("QUORVEL_WORKFOLDER",
                            std::filesystem::path(QUORVEL_TEST_HOME) / "work");
    }
    ScopedWorkFolder(const ScopedWorkFolder&) = delete;
    ScopedWorkFolder& operator=(const ScopedWorkFolder&) = delete;
};

}  // namespace quorvel::testing

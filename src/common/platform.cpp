#include "common/platform.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quorvel {

namespace fs = std::filesystem;

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path PlatformDataFolder() {
#if defined(_WIN32)
    std::string programData = EnvironmentValue("PROGRAMDATA");
    if (!programData.empty()) return fs::path(programData);
    return fs::path("C:\\ProgramData");
#else
    std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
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
    if (ec) return fs::current_path();
    return self.parent_path();
#endif
}

}  // namespace quorvel

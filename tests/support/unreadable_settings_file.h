#pragma once

// What a careless user or a broken disk leaves where a settings file belongs, each standing in
// the place of the file, with a look at what stands there to tell later whether it changed.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::testing {

struct UnreadableSettingsFile {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
};

inline std::vector<UnreadableSettingsFile> UnreadableSettingsFiles() {
    namespace fs = std::filesystem;
    return {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
        {"a link to nowhere",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone.conf", p); }},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
        {"bytes that are not CP932 on line 2",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << "[TITLE1]=a\r\n[TITLE2]=\x82\x20\r\n";
         }},
    };
}

// What stands at the path, without opening it (a FIFO would block): its type, where a link
// points, and the bytes of a plain file.
inline std::string StandingThere(const std::filesystem::path& p) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string seen = std::to_string(static_cast<int>(fs::symlink_status(p, ec).type()));
    if (fs::is_symlink(fs::symlink_status(p, ec))) {
        const fs::path target = fs::read_symlink(p, ec);
        seen += " -> " + target.string() + " " +
                std::to_string(static_cast<int>(
                    fs::symlink_status(target.is_absolute() ? target : p.parent_path() / target, ec)
                        .type()));
    } else if (fs::is_regular_file(fs::symlink_status(p, ec))) {
        std::ifstream in(p, std::ios::binary);
        seen += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return seen;
}

}  // namespace quorvel::testing

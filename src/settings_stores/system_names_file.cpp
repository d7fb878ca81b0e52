/*
 * Reads and writes the ten system names as one conf-file line per system, under a 1-based
 * bracketed key, and cuts each name to 20 CP932 bytes on both read and write. NameSystem checks
 * the index, reads all stored names, replaces one and writes all ten back, so the other names keep
 * their stored values.
 */
#include "settings_stores/system_names_file.h"

#include <stdexcept>

#include "common/conf_file.h"
#include "common/cp932.h"

namespace quorvel {

namespace {

constexpr std::size_t kNameBytes = 20;

std::string keyOf(int index) {
    // keyOf(0) gives "[KEITO_NAME1]" and keyOf(9) gives "[KEITO_NAME10]".
    return "[KEITO_NAME" + std::to_string(index + 1) + "]";
}

}  // namespace

std::filesystem::path SystemNamesFile(const std::filesystem::path& workFolder, Editions editions) {
    // The duct folder is chosen only when the duct edition is present without piping; with neither
    // edition, ex_data is used.
    return workFolder / (editions.piping || !editions.duct ? "ex_data" : "dx_data") /
           "keito_name.conf";
}

SystemNames ReadSystemNames(const std::filesystem::path& file) {
    SystemNames names;
    const auto conf = ConfFile::read(file);
    // A file that cannot be read yields ten empty names.
    if (!conf) return names;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        names[i] = CutToCp932Bytes(conf->first(keyOf(i)).value_or(""), kNameBytes);
    return names;
}

void WriteSystemNames(const std::filesystem::path& file, const SystemNames& names) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        lines.emplace_back(keyOf(i), CutToCp932Bytes(names[i], kNameBytes));
    // The folder is created first, so the first save into a fresh work folder does not fail.
    std::filesystem::create_directories(file.parent_path());
    WriteConfFile(file, lines);
}

void NameSystem(const std::filesystem::path& file, int index, const std::string& name) {
    if (index < 0 || index >= static_cast<int>(SystemNames{}.size()))
        throw std::out_of_range("系統は 1〜10 です");
    SystemNames names = ReadSystemNames(file);
    names[index] = name;
    WriteSystemNames(file, names);
}

}  // namespace quorvel

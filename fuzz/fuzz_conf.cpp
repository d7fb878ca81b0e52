// Settings files are edited by hand and copied between installations: whatever they hold, every
// reader of them (the settings and the calculation defaults taken from them, the network folder,
// window placements) must answer without a crash.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/conf_file.h"
#include "common/files.h"
#include "core/calc_defaults.h"

namespace {

namespace fs = std::filesystem;

const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("quorvel-fuzz-conf-" + std::to_string(getpid()));
        fs::create_directories(f / "conf");
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fs::path& work = WorkFolder();
    for (const char* name : {"Quorvel.conf", "Network_conf.conf", "FQuorvel.ini"})
        quorvel::WriteFileAtomically(work / "conf" / name, bytes);
    try {
        quorvel::CurrentSettings settings;
        if (auto conf = quorvel::ConfFile::read(work / "conf" / "Quorvel.conf")) {
            settings.readProgramFile(*conf);
            settings.readRowText(std::string(bytes));
            settings.readCompanyFile(*conf);
        }
        quorvel::CalcDefaultsOf(settings);
        settings.keptValue("[Data_Dir]");
        quorvel::ReadNetworkFolder(work);
        quorvel::LoadWindowPlacement(work / "conf", "FQuorvel");
    } catch (const quorvel::FormatError&) {
        // Bytes that are not CP932: refused with file and line, as they should be.
    }
    return 0;
}

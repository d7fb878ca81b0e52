// Settings files are edited by hand and copied between installations: whatever they hold, every
// reader of them (calculation defaults, single keys, the network folder, window placements)
// must answer without a crash.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unistd.h>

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
    quorvel::LoadCalcDefaults(work);
    try {
        for (const char* key : {"[Tax_Value]", "[Data_Dir]", "[TITLE1]", "[KETA]", "[GENGAKU]"})
            quorvel::ReadConfValue(work, key);
        quorvel::ReadNetworkFolder(work);
        quorvel::LoadWindowPlacement(work / "conf", "FQuorvel");
    } catch (const quorvel::FormatError&) {
        // Bytes that are not CP932: refused with file and line, as they should be.
    }
    return 0;
}

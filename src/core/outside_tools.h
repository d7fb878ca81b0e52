#pragma once

// The outside unit-price tools beside the program: the price registration tools (pricereg_a,
// pricereg_b) and the fittings entry (fittings). Each gets one ;-separated argument and runs on
// its own; what it hands back arrives as command strings.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

class Session;

enum class OutsideTool {
    StandardPrices,   // 標準単価登録
    PipingPrices,     // 管材単価登録
    VhsPrices,        // VHS単価登録
    AccessoryPrices,  // 付属単価登録
    Fittings,         // 付属品入力 (the piping tab's action, its tag 1 and up)
};

// The program file beside the estimate program (".exe" on Windows only), there or not.
std::filesystem::path ProgramBeside(const std::filesystem::path& programFolder,
                                    const std::string& name);
// The same; nullopt when missing.
std::optional<std::filesystem::path> OutsideProgram(const std::filesystem::path& programFolder,
                                                    const std::string& name);

// Starts the program beside the estimate program without waiting for it; one that could not
// be started is named in a notice. True when it was started.
bool StartProgramBeside(Session& session, const std::string& name,
                        const std::vector<std::string>& arguments);

// The one argument the tool is started with.
std::string OutsideToolArgument(Session& session, OutsideTool tool, int tag = 1);

// Starts the tool without waiting; the fittings entry after an undo snapshot of the estimate.
// A missing program is named in a notice. True when it was started.
bool StartOutsideTool(Session& session, OutsideTool tool, int tag = 1);

}  // namespace quorvel

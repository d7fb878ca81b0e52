/*
 * Starts the outside price and fittings programs kept in the program folder. programName maps each
 * tool to its program, OutsideProgram checks that the file is there, OutsideToolArgument builds
 * the one ;-separated argument from the session's folders, open estimate file and header, and
 * StartProgramBeside launches it, showing a notice when it cannot. StartOutsideTool runs these in
 * order, taking an undo snapshot first for the fittings entry only.
 */
#include "core/outside_tools.h"

#include "common/compiler.h"
#include "common/files.h"
#include "core/records.h"
#include "core/session.h"

namespace quorvel {

namespace {

// Standard and piping prices share one program, VHS and accessory prices another.
const char* programName(OutsideTool tool) {
    switch (tool) {
        case OutsideTool::StandardPrices:
        case OutsideTool::PipingPrices:
            return "pricereg_a";
        case OutsideTool::VhsPrices:
        case OutsideTool::AccessoryPrices:
            return "pricereg_b";
        case OutsideTool::Fittings:
            return "fittings";
    }
    return "";
}

// The folder text with one separator at its end, as the tools join file names to it.
std::string folderText(const std::filesystem::path& folder) {
    std::string text = PathText(folder);
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    // An empty text stays empty; a text already ending in the separator is left as it is.
    if (!text.empty() && text.back() != separator) text += separator;
    return text;
}

}  // namespace

std::filesystem::path ProgramBeside(const std::filesystem::path& programFolder,
                                    const std::string& name) {
#ifdef _WIN32
    return programFolder / (name + ".exe");
#else
    return programFolder / name;
#endif
}

std::optional<std::filesystem::path> OutsideProgram(const std::filesystem::path& programFolder,
                                                    const std::string& name) {
    std::filesystem::path program = ProgramBeside(programFolder, name);
    if (!FileExists(program)) return std::nullopt;
    return program;
}

bool StartProgramBeside(Session& session, const std::string& name,
                        const std::vector<std::string>& arguments) {
    // The path is not checked here; a program that is missing simply fails to start and the notice
    // follows.
    if (session.StartProgram(ProgramBeside(session.folders().program, name), arguments))
        return true;
    ShowNotice(session.user(), session.title(), "確認", name + " を起動できませんでした。");
    return false;
}

std::string OutsideToolArgument(Session& session, OutsideTool tool, int tag) {
    const Folders& folders = session.folders();
    switch (tool) {
        case OutsideTool::StandardPrices:
        case OutsideTool::PipingPrices:
            // The first status panel (empty), the database folder, the open estimate's file, 0
            // and the work folder.
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_BEGIN
            return ";" + PathText(folders.database) + ";" + session.estimateFileForTools() + ";0;" +
                   PathText(folders.work) + ";";
            QUORVEL_GCC12_RESTRICT_FALSE_POSITIVE_END
        case OutsideTool::VhsPrices:
        case OutsideTool::AccessoryPrices: {
            const std::string file = session.estimateFileForTools();
            // With no estimate file the folder field is empty.
            const std::string folder =
                file.empty() ? "" : folderText(PathFromText(file).parent_path());
            const int buttonTag = tool == OutsideTool::VhsPrices ? 1 : 2;
            // The first field tells the shared program which prices: VHS gives
            // "1;1;0;0;<folder>;", accessories "2;1;0;0;<folder>;".
            return std::to_string(buttonTag) + ";1;0;0;" + folder + ";";
        }
        case OutsideTool::Fittings: {
            const int level = session.document().header.get(header::DataLevel);
            // The tag is passed 0-based: tag 3 at data level 2 gives "0;2;2;0;;<work>/ex_data;".
            return "0;" + std::to_string(tag - 1) + ";" + std::to_string(level) + ";0;;" +
                   PathText(folders.work / "ex_data") + ";";
        }
    }
    return {};
}

bool StartOutsideTool(Session& session, OutsideTool tool, int tag) {
    const std::string name = programName(tool);
    // The existence check comes before the undo snapshot, so a missing program leaves the estimate
    // untouched.
    if (!OutsideProgram(session.folders().program, name)) {
        ShowNotice(session.user(), session.title(), "確認",
                   name + " が見つかりません。プログラムのフォルダーに置いてください。");
        return false;
    }
    // The snapshot is taken before the start, so it holds the estimate as it was before the tool
    // ran.
    if (tool == OutsideTool::Fittings) session.workspace().SaveRecord(Checkpoint::Undo);
    return StartProgramBeside(session, name, {OutsideToolArgument(session, tool, tag)});
}

}  // namespace quorvel

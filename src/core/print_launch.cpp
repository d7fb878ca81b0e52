/*
 * Builds the print program's launch argument and names the print-data files.
 * LaunchParameters::parse splits an argument on ';' outside double quotes and format writes the
 * fields back, PrintLaunchOf fills them from the work folder and settings, and StartPrintProgram
 * formats them and starts the print program. NumberFileNameProblem and PrintDataFile keep an
 * estimate number to a plain file name inside the printdata folder.
 */
#include "core/print_launch.h"

#include <algorithm>
#include <array>

#include "common/files.h"
#include "core/outside_tools.h"
#include "core/session.h"
#include "quorvel_version.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// Characters no Windows file name may hold, besides the control characters.
bool ForbiddenInName(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // The byte is read unsigned so bytes of multibyte text are not taken for control characters.
    return byte < 0x20 || byte == 0x7f ||
           std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// CON.dat, NUL.dat, COM1.dat ... name devices on Windows, whatever their extension (the ports
// with a digit or a superscript 1 to 3).
bool NamesDevice(std::string_view number) {
    // Compared in ASCII upper case, so "con" names a device too; the whole number is compared,
    // without ".dat".
    const std::string upper = AsciiUpper(number);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (upper == device) return true;
    if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
    const std::string_view port = std::string_view(upper).substr(3);
    // After "COM" or "LPT" exactly one digit or one superscript must follow, so "COM10" is not
    // taken as a device.
    return (port.size() == 1 && port[0] >= '0' && port[0] <= '9') || port == "¹" || port == "²" ||
           port == "³";
}

}  // namespace

LaunchParameters LaunchParameters::parse(std::string_view argument) {
    // One field to start with, so an empty argument still gives one empty field; each ';' outside
    // quotes opens the next.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : argument) {
        if (c == '"') {
            // Quote characters are dropped, never kept in a value.
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    // Missing fields read as empty and fields past the fifth are ignored, e.g. "a;b" gives a, b
    // and three empty fields; a trailing ';' only adds an ignored empty field.
    auto field = [&](std::size_t n) { return n <= fields.size() ? fields[n - 1] : std::string(); };
    return {field(1), field(2), field(3), field(4), field(5)};
}

std::string LaunchParameters::format(int fields) const {
    const std::array<const std::string*, 4> quoted{&dataFolder, &sharedFolder, &style,
                                                   &versionLabel};
    std::string argument = discountMark + ";";
    // The count is clamped to 1 to 5: 3 gives mark;"data";"shared"; and 0 gives just mark;.
    for (int i = 0; i + 1 < std::clamp(fields, 1, 5); ++i) {
        argument += '"';
        argument += *quoted[static_cast<std::size_t>(i)];
        argument += "\";";
    }
    return argument;
}

std::string ReleaseVersionText() {
    return std::string("Release Version ") + QUORVEL_VERSION;
}

std::string PrintStyleSetting(const fs::path& workFolder, const CurrentSettings& settings) {
    std::string style = settings.value("[Print_Dir]");
    const fs::path factoryStyle = workFolder / "style" / PathFromText(kFactoryStyleName);
    // The factory style is used only while the setting is empty and the file exists; otherwise the
    // style is the setting, possibly empty.
    if (style.empty() && FileExists(factoryStyle)) style = PathText(factoryStyle);
    return style;
}

LaunchParameters PrintLaunchOf(const fs::path& workFolder, const CurrentSettings& settings) {
    const std::string work = PathText(workFolder);
    // The work folder fills both folder fields.
    return {settings.value("[GENGAKU]"), work, work, PrintStyleSetting(workFolder, settings),
            ReleaseVersionText()};
}

fs::path PrintDataFolder(const fs::path& workFolder) {
    return workFolder / "printdata";
}

std::optional<std::string> NumberFileNameProblem(std::string_view number) {
    if (std::any_of(number.begin(), number.end(), ForbiddenInName) ||
        number.find("..") != std::string_view::npos || NamesDevice(number)) {
        return "見積番号をファイル名に使えません。";
    }
    return std::nullopt;
}

fs::path PrintDataFile(const fs::path& workFolder, const std::string& number) {
    const fs::path file = PrintDataFolder(workFolder) / PathFromText(number + ".dat");
    // The path is built first so the error can name it, and the throw comes before anything is
    // written.
    if (auto problem = NumberFileNameProblem(number)) throw FileError(file, *problem);
    return file;
}

bool StartPrintProgram(Session& session, int fields) {
    // The whole launch text goes as a single argument.
    return StartProgramBeside(
        session, kPrintProgram,
        {PrintLaunchOf(session.folders().work, session.settings()).format(fields)});
}

void ShowPrintDataError(Session& session, const std::exception& error) {
    AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, error.what());
}

}  // namespace quorvel

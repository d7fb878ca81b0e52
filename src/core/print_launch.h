#pragma once

// The estimate program's side of printing: the print-data files it leaves in the work folder's
// printdata folder and the one argument it starts the print program with. The print program
// reads the same argument (print/print_hand_off.h); nothing else passes between the two.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/current_settings.h"

namespace quorvel {

class Session;

// The fields of the launch argument: mark;"folder";"folder";"style";"version"; — every field
// followed by ';', a missing field empty. Texts are UTF-8.
struct LaunchParameters {
    std::string discountMark;  // written in front of discount amounts
    std::string dataFolder;    // the estimate program's work folder
    std::string sharedFolder;  // where the company data lives
    std::string style;         // the layout style path
    std::string versionLabel;  // shown on the option tab

    // Double quotes only group: they are removed, and a ';' between a pair of them belongs to
    // the value. Once the system has already removed the quotes, a ';' inside a value shifts
    // the later fields, as it does for every ';'-separated text.
    static LaunchParameters parse(std::string_view argument);
    // The first `fields` fields (1 to 5) as one argument: the mark as it is, every other field
    // in double quotes, each followed by ';'.
    std::string format(int fields = 5) const;

    friend bool operator==(const LaunchParameters&, const LaunchParameters&) = default;
};

// The programs beside the estimate program that print for it.
inline constexpr const char* kPrintProgram = "folioscope";
inline constexpr const char* kBreakdownPrintProgram = "quillstack";

// "Release Version " and the program's version: the print program's version label.
std::string ReleaseVersionText();

// The layout style the estimate program prints with: [Print_Dir] of its settings; while that
// is empty, the work folder's factory style when it is there (as the settings window fills it).
std::string PrintStyleSetting(const std::filesystem::path& workFolder,
                              const CurrentSettings& settings);

// The factory portrait style, in the program's style folder and copied into every work folder.
inline constexpr std::string_view kFactoryStyleName = "A4縦STYLE01blue.sle";

// The five fields the estimate program starts the print program with: [GENGAKU] of its
// settings, the work folder as both folders, the style and the version label.
LaunchParameters PrintLaunchOf(const std::filesystem::path& workFolder,
                               const CurrentSettings& settings);

std::filesystem::path PrintDataFolder(const std::filesystem::path& workFolder);

// Why an estimate number cannot name a file of the print-data folder (a path separator, "..", a
// character Windows forbids in names, a control character, a Windows device); nullopt when it
// can.
std::optional<std::string> NumberFileNameProblem(std::string_view number);

// The print-data file named after an estimate number. The number becomes a file name of that
// folder only: a number holding a path separator, "..", a character Windows forbids in names,
// a control character, or naming a Windows device, throws FileError and nothing is written.
// An empty number names ".dat".
std::filesystem::path PrintDataFile(const std::filesystem::path& workFolder,
                                    const std::string& number);

// Starts the print program with the first `fields` launch fields as its one argument (no shell,
// so blanks and semicolons in the folders need no quoting of the command line), without
// waiting for it. A start that fails is named in a notice. True when it was started.
bool StartPrintProgram(Session& session, int fields);

// The error box of a print command whose print data could not be written.
void ShowPrintDataError(Session& session, const std::exception& error);

}  // namespace quorvel

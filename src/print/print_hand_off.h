#pragma once

// How the print program takes over from the estimate program: the one launch argument, the
// folders it names, the print program's own settings file, the company data it reads, and the
// print-data files it lists at start and deletes at close. Nothing else passes between the two
// programs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/print_launch.h"
#include "settings/current_settings.h"

namespace quorvel::print {

// The launch argument is read as the estimate program writes it.
using quorvel::LaunchParameters;

// The print program's two folders and the files it finds in them.
struct PrintFolders {
    std::filesystem::path data;    // print data, the program's settings and window placement
    std::filesystem::path shared;  // company data

    // Each launch folder that is given. Without them the data folder is the program folder and
    // the shared folder the network folder recorded there, or else the program folder too.
    static PrintFolders resolve(const LaunchParameters& launch,
                                const std::filesystem::path& programFolder);

    std::filesystem::path printDataFolder() const { return data / "printdata"; }
    std::filesystem::path settingsFile() const { return data / "conf" / "fprintview.conf"; }
    std::filesystem::path estimateSettingsFile() const { return data / "conf" / "Quorvel.conf"; }
    std::filesystem::path newStyleTemplate() const { return data / "style" / "newstyle.nsl"; }
    std::filesystem::path companyFile() const { return shared / "conf" / "USER_DATA.conf"; }
};

// Form name of the print window's placement file (conf/fprintview.ini in the data folder).
inline constexpr std::string_view kPrintWindowName = "fprintview";

// The print program's own settings (conf/fprintview.conf).
struct PrintViewSettings {
    bool statusBar = true;
    // The style in use at the last close; set, even to an empty text, whenever the file has a
    // [LastFile] line, and then it wins over the style of the launch.
    std::optional<std::string> lastFile;

    friend bool operator==(const PrintViewSettings&, const PrintViewSettings&) = default;
};

// Defaults when the file is missing. The file is only ever written by this program and is
// rewritten at every close, so one that cannot be read gives the defaults too instead of
// keeping the program from starting.
PrintViewSettings ReadPrintViewSettings(const std::filesystem::path& settingsFile);
// [Version]=2.01, [Status_bar]=True|False, [LastFile]=style, in that order. Throws FileError.
void WritePrintViewSettings(const std::filesystem::path& settingsFile, bool statusBar,
                            std::string_view currentStyle);

// The own-company texts of the estimate program's settings, read and never written here.
struct CompanyValues {
    std::string officeName1;  // blanks kept, so the name can be set in place with them
    std::string officeName2;
    std::string service;
    std::string zipCode;
    std::string address1;
    std::string address2;
    std::string tel;
    std::string fax;
    std::string url;
    std::string email;

    friend bool operator==(const CompanyValues&, const CompanyValues&) = default;
};

// The company data of the estimate program's settings: a value its file did not hold is empty
// (the print program prints no sample company); every value but the first office name trimmed.
CompanyValues CompanyValuesOf(const CurrentSettings& settings);

// ASCII letters in upper case, every other byte as it is.
std::string FoldAscii(std::string_view text);
// The order Windows lists a folder in for ASCII names: case folded first, then as stored.
bool NameBefore(std::string_view a, std::string_view b);

// The print-data files one print program saw at its first show. It deletes exactly these at
// close: files that appear later belong to the print program started for them.
class PrintList {
  public:
    PrintList() = default;

    // Every regular file directly in the folder whose name ends in ".dat" (without regard to
    // case, so ".dat" itself counts), ordered by name without regard to ASCII case. A missing
    // folder gives an empty list. Links and folders are never listed, so nothing outside the
    // folder is read or deleted through them. The breakdown table's print_Data.dat is another
    // program's input and is left out. Every listed file is read here, whole: another print
    // program closing deletes the files it listed, which may be these. A file that cannot be
    // read (gone since the folder was listed) is not listed.
    static PrintList scan(const std::filesystem::path& printDataFolder);

    const std::filesystem::path& folder() const { return folder_; }
    std::vector<std::string> names() const;
    bool empty() const { return files_.empty(); }
    // The print data shown first; nullopt for an empty list.
    std::optional<std::string> first() const;
    std::filesystem::path pathOf(std::string_view name) const;
    // The bytes a listed file held when it was listed; nullptr for a name not listed.
    const std::string* contentsOf(std::string_view name) const;

    // Deletes the listed files, ignoring failures. A file rewritten since it was listed (the
    // estimate printed again for a newer print program) is left for that program, and a file
    // that does not read as print data is kept for whoever looks into it. Returns the number of
    // files deleted.
    int removeListed() const;

  private:
    struct Entry {
        std::string name;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        std::string bytes;
        bool readable = true;  // reads as print data
    };
    std::filesystem::path folder_;
    std::vector<Entry> files_;
};

// The fields a launch argument holds: each ';' outside double quotes ends one, and text after
// the last ';' is one more.
int LaunchFieldCount(std::string_view argument);

// Why the print program does not take a launch argument, or nullopt: a double quote left open,
// more than five fields or a ';' in the discount mark or the style (a ';' that shifted the
// fields), or a data folder that is neither the work folder nor the program folder. The data
// folder's print data is deleted at close, so no other folder may be taken for it.
std::optional<std::string> LaunchRefusal(std::string_view argument,
                                         const std::filesystem::path& programFolder,
                                         const std::filesystem::path& workFolder);

// One print program's hand-off state from start to close.
class PrintSession {
  public:
    // Reads the launch argument and the program's settings. The style of the launch is current
    // unless the settings file names the last one. Throws nothing for missing files. A refused
    // argument (LaunchRefusal against the work folder the programs share) is taken as none:
    // the session lists no print data and its close deletes and writes nothing.
    PrintSession(std::string_view launchArgument, const std::filesystem::path& programFolder);

    // Why the launch argument was refused, or nullopt.
    const std::optional<std::string>& launchRefusal() const { return refusal_; }
    // What a print without a style says: a launch argument that is missing, or ends before the
    // style's field, is named; a style field left empty means no paper was chosen.
    std::string noStyleMessage() const;

    const LaunchParameters& launch() const { return launch_; }
    const PrintFolders& folders() const { return folders_; }
    const std::string& discountMark() const { return launch_.discountMark; }
    const std::string& versionLabel() const { return launch_.versionLabel; }

    const std::string& currentStyle() const { return currentStyle_; }
    void setCurrentStyle(std::string style) { currentStyle_ = std::move(style); }
    bool statusBar() const { return statusBar_; }
    void setStatusBar(bool shown) { statusBar_ = shown; }

    // At the window's first show; later calls keep the first list.
    const PrintList& listPrintData();
    const PrintList& printList() const { return printList_; }
    // The print data shown first, when any was listed.
    std::optional<std::string> firstPrintData() const { return printList_.first(); }

    // At close: deletes the listed print data (failures ignored), then rewrites the settings
    // file. Throws FileError when the settings cannot be written; the print data is gone then.
    void close();

  private:
    std::optional<std::string> refusal_;
    int launchFields_ = 0;
    LaunchParameters launch_;
    PrintFolders folders_;
    std::string currentStyle_;
    bool statusBar_ = true;
    bool listed_ = false;
    PrintList printList_;
};

}  // namespace quorvel::print

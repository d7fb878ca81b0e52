/*
 * Checks the launch argument and carries the hand-off from start to close. PrintSession runs
 * LaunchRefusal first, parses the argument only when it is accepted, resolves the folders and
 * reads the settings file. listPrintData scans the print-data folder once through PrintList::scan,
 * and close deletes through removeListed before rewriting the settings. PrintList keeps each
 * file's size, write time and bytes from the scan, so the preview draws from those bytes and close
 * deletes only files unchanged since.
 */
#include "print/print_hand_off.h"

#include <algorithm>
#include <system_error>

#include "common/conf_file.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "print/print_data.h"

namespace quorvel::print {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStatusBarShown = "[Status_bar]=True";
constexpr std::string_view kStatusBarHidden = "[Status_bar]=False";
constexpr std::string_view kLastFileKey = "[LastFile]";
// The estimate program's breakdown-table print leaves it in the same folder for another program.
constexpr std::string_view kBreakdownTableData = "print_Data.dat";

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The last four bytes are upper-cased and compared with ".DAT": "a.Dat" and ".dat" pass, "dat" and
// "a.da" fail.
bool EndsWithDat(std::string_view name) {
    constexpr std::string_view kExtension = ".DAT";
    if (name.size() < kExtension.size()) return false;
    std::string_view tail = name.substr(name.size() - kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(),
                      [](char a, char b) { return AsciiUpper(a) == b; });
}

// The same folder: one file where both exist, the same normal path otherwise.
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // equivalent reports an error when either path does not exist; the weakly canonical forms are
    // then compared instead, and any error there means not the same folder.
    if (fs::equivalent(a, b, ec) && !ec) return true;
    const fs::path normalA = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path normalB = fs::weakly_canonical(b, ec);
    return !ec && normalA == normalB;
}

// A launch argument holds at most five fields; the style is the fourth.
constexpr int kLaunchFields = 5;
constexpr int kStyleField = 4;

}  // namespace

std::string FoldAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = AsciiUpper(c);
    return folded;
}

// The folded texts decide first and the raw bytes only break ties: "a.dat" comes before "B.dat"
// ("A.DAT" < "B.DAT") though 'B' < 'a', and "B.dat" comes before "b.dat".
bool NameBefore(std::string_view a, std::string_view b) {
    std::string foldedA = FoldAscii(a);
    std::string foldedB = FoldAscii(b);
    if (foldedA != foldedB) return foldedA < foldedB;
    return a < b;
}

// Each launch folder overrides on its own: a launch naming only the data folder keeps the shared
// folder from the program folder's network setting, or the program folder.
PrintFolders PrintFolders::resolve(const LaunchParameters& launch, const fs::path& programFolder) {
    PrintFolders folders;
    folders.data = programFolder;
    folders.shared = PathFromText(ReadNetworkFolder(programFolder));
    if (folders.shared.empty()) folders.shared = folders.data;
    if (!launch.dataFolder.empty()) folders.data = PathFromText(launch.dataFolder);
    if (!launch.sharedFolder.empty()) folders.shared = PathFromText(launch.sharedFolder);
    if (folders.shared.empty()) folders.shared = folders.data;
    return folders;
}

PrintViewSettings ReadPrintViewSettings(const fs::path& settingsFile) {
    PrintViewSettings settings;
    std::optional<ConfFile> conf;
    try {
        conf = ConfFile::read(settingsFile);
    } catch (const FormatError&) {
        return settings;
    } catch (const FileError&) {
        return settings;
    }
    if (!conf) return settings;
    // Line by line, so the last of several lines decides.
    for (const ConfLine& line : conf->lines()) {
        if (line.text == kStatusBarShown) {
            settings.statusBar = true;
        } else if (line.text == kStatusBarHidden) {
            settings.statusBar = false;
        } else if (line.key == kLastFileKey) {
            settings.lastFile = line.value;
        }
    }
    return settings;
}

void WritePrintViewSettings(const fs::path& settingsFile, bool statusBar,
                            std::string_view currentStyle) {
    WriteConfFile(settingsFile, {
                                    {"[Version]", "2.01"},
                                    {"[Status_bar]", statusBar ? "True" : "False"},
                                    {std::string(kLastFileKey), std::string(currentStyle)},
                                });
}

CompanyValues CompanyValuesOf(const CurrentSettings& settings) {
    auto value = [&](const char* key) {
        return settings.holds(key) ? settings.value(key) : std::string();
    };
    return {value("[OFFICE_NAME1]"), value("[OFFICE_NAME2]"), value("[SERVICE]"),
            value("[ZIPCODE]"),      value("[ADDRESS1]"),     value("[ADDRESS2]"),
            value("[TEL]"),          value("[FAX]"),          value("[URL]"),
            value("[EMAIL]")};
}

PrintList PrintList::scan(const fs::path& printDataFolder) {
    PrintList list;
    list.folder_ = printDataFolder;
    std::error_code ec;
    fs::directory_iterator it(printDataFolder, ec);
    // A missing folder, or an error while stepping, ends the loop; files already read stay listed.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        // symlink_status: a link is not the estimate program's print data, whatever it names.
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError) continue;
        std::string name = PathText(it->path().filename());
        if (!EndsWithDat(name) || FoldAscii(name) == FoldAscii(kBreakdownTableData)) continue;
        // Size and write time are kept so removeListed deletes a file only when both still match.
        Entry entry{name, fs::file_size(it->path(), entryError), {}, {}};
        if (entryError) continue;
        entry.written = fs::last_write_time(it->path(), entryError);
        if (entryError) continue;
        std::optional<std::string> bytes;
        try {
            bytes = ReadFileBytes(it->path());
        } catch (const FileError&) {
            continue;
        }
        if (!bytes) continue;
        entry.bytes = std::move(*bytes);
        try {
            // A file that fails the check stays listed, so it can be shown with its error, but
            // removeListed spares it.
            ReadPrintData(entry.bytes, name);
        } catch (const FormatError&) {
            entry.readable = false;
        }
        list.files_.push_back(std::move(entry));
    }
    std::sort(list.files_.begin(), list.files_.end(),
              [](const Entry& a, const Entry& b) { return NameBefore(a.name, b.name); });
    return list;
}

std::vector<std::string> PrintList::names() const {
    std::vector<std::string> names;
    names.reserve(files_.size());
    for (const Entry& entry : files_)
        names.push_back(entry.name);
    return names;
}

std::optional<std::string> PrintList::first() const {
    if (files_.empty()) return std::nullopt;
    return files_.front().name;
}

fs::path PrintList::pathOf(std::string_view name) const {
    return folder_ / PathFromText(name);
}

// Exact, case-sensitive match; the pointer stays valid only while this list is neither replaced
// nor destroyed.
const std::string* PrintList::contentsOf(std::string_view name) const {
    for (const Entry& entry : files_) {
        if (entry.name == name) return &entry.bytes;
    }
    return nullptr;
}

int PrintList::removeListed() const {
    int removed = 0;
    for (const Entry& entry : files_) {
        if (!entry.readable) continue;
        fs::path path = pathOf(entry.name);
        std::error_code ec;
        // The name is checked again at close: a link or folder now in its place, or a changed size
        // or write time, leaves it alone.
        if (!fs::is_regular_file(fs::symlink_status(path, ec)) || ec) continue;
        if (fs::file_size(path, ec) != entry.size || ec) continue;
        if (fs::last_write_time(path, ec) != entry.written || ec) continue;
        if (fs::remove(path, ec) && !ec) ++removed;
    }
    return removed;
}

// A quote toggles whether ';' counts and is itself text. For m;"C:\w";"C:\s";"st";"v"; there are
// five ';' outside quotes and nothing after the last, so 5; "a;b" gives 2, "a;" 1, and "" 0.
int LaunchFieldCount(std::string_view argument) {
    int fields = 0;
    bool quoted = false;
    bool pending = false;  // text since the last ';'
    for (char c : argument) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            ++fields;
            pending = false;
        } else {
            pending = true;
        }
    }
    return fields + (pending ? 1 : 0);
}

std::optional<std::string> LaunchRefusal(std::string_view argument, const fs::path& programFolder,
                                         const fs::path& workFolder) {
    const std::string why = "起動引数を受け付けません: ";
    // An odd number of double quotes leaves one open, and the field count would then be wrong.
    if (std::count(argument.begin(), argument.end(), '"') % 2 != 0) {
        return why + "\" の対が閉じていません。";
    }
    if (LaunchFieldCount(argument) > kLaunchFields) {
        return why + "項目が " + std::to_string(kLaunchFields) +
               " つより多くあります (値引記号かスタイルに ; が含まれています)。";
    }
    const LaunchParameters launch = LaunchParameters::parse(argument);
    if (launch.discountMark.find(';') != std::string::npos) {
        return why + "値引記号に ; が含まれています。";
    }
    if (launch.style.find(';') != std::string::npos) {
        return why + "スタイルに ; が含まれています。";
    }
    // An empty data folder passes, since resolve then uses the program folder.
    const fs::path data = PathFromText(launch.dataFolder);
    if (!launch.dataFolder.empty() && !SameFolder(data, workFolder) &&
        !SameFolder(data, programFolder)) {
        return why + "作業フォルダー「" + launch.dataFolder +
               "」はこのプログラムの作業フォルダー「" + PathText(workFolder) + "」ではありません。";
    }
    return std::nullopt;
}

// The initialisers run in member order and each uses those before it; a refused argument leaves
// the launch empty, so the folders come from the program folder alone and the style starts empty.
PrintSession::PrintSession(std::string_view launchArgument, const fs::path& programFolder)
    : refusal_(LaunchRefusal(launchArgument, programFolder, ResolveWorkFolder())),
      launchFields_(LaunchFieldCount(launchArgument)),
      launch_(refusal_ ? LaunchParameters{} : LaunchParameters::parse(launchArgument)),
      folders_(PrintFolders::resolve(launch_, programFolder)),
      currentStyle_(launch_.style) {
    if (refusal_) {
        listed_ = true;  // nothing listed, so nothing deleted at close
        return;
    }
    PrintViewSettings settings = ReadPrintViewSettings(folders_.settingsFile());
    statusBar_ = settings.statusBar;
    // A [LastFile] line wins over the launch's style even when its value is empty.
    if (settings.lastFile) currentStyle_ = *settings.lastFile;
}

const PrintList& PrintSession::listPrintData() {
    if (!listed_) {
        printList_ = PrintList::scan(folders_.printDataFolder());
        listed_ = true;
    }
    return printList_;
}

// Decided by the raw argument's field count: none, fewer than four ("m;C:\w" has 2), or four and
// more.
std::string PrintSession::noStyleMessage() const {
    if (launchFields_ == 0) {
        return "起動引数がありません。見積プログラムから印刷して下さい "
               "(値引記号;\"作業フォルダー\";"
               "\"共有フォルダー\";\"スタイル\";\"バージョン\";)。";
    }
    if (launchFields_ < kStyleField) {
        return "起動引数に " + std::to_string(kStyleField) +
               " 番目の項目 (スタイル) がありません。";
    }
    return "用紙を選択して下さい";
}

// Deletion comes before the settings write, so a FileError from the write still leaves the print
// data gone.
void PrintSession::close() {
    if (refusal_) return;
    printList_.removeListed();
    WritePrintViewSettings(folders_.settingsFile(), statusBar_, currentStyle_);
}

}  // namespace quorvel::print

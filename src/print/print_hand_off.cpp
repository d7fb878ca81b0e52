#include "print/print_hand_off.h"

#include <algorithm>
#include <system_error>

#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"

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

bool EndsWithDat(std::string_view name) {
    constexpr std::string_view kExtension = ".DAT";
    if (name.size() < kExtension.size()) return false;
    std::string_view tail = name.substr(name.size() - kExtension.size());
    return std::equal(tail.begin(), tail.end(), kExtension.begin(),
                      [](char a, char b) { return AsciiUpper(a) == b; });
}

}  // namespace

std::string FoldAscii(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = AsciiUpper(c);
    return folded;
}

bool NameBefore(std::string_view a, std::string_view b) {
    std::string foldedA = FoldAscii(a);
    std::string foldedB = FoldAscii(b);
    if (foldedA != foldedB) return foldedA < foldedB;
    return a < b;
}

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
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        // symlink_status: a link is not the estimate program's print data, whatever it names.
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError) continue;
        std::string name = PathText(it->path().filename());
        if (!EndsWithDat(name) || FoldAscii(name) == FoldAscii(kBreakdownTableData)) continue;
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

const std::string* PrintList::contentsOf(std::string_view name) const {
    for (const Entry& entry : files_) {
        if (entry.name == name) return &entry.bytes;
    }
    return nullptr;
}

int PrintList::removeListed() const {
    int removed = 0;
    for (const Entry& entry : files_) {
        fs::path path = pathOf(entry.name);
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(path, ec)) || ec) continue;
        if (fs::file_size(path, ec) != entry.size || ec) continue;
        if (fs::last_write_time(path, ec) != entry.written || ec) continue;
        if (fs::remove(path, ec) && !ec) ++removed;
    }
    return removed;
}

PrintSession::PrintSession(std::string_view launchArgument, const fs::path& programFolder)
    : launch_(LaunchParameters::parse(launchArgument)),
      folders_(PrintFolders::resolve(launch_, programFolder)),
      currentStyle_(launch_.style) {
    PrintViewSettings settings = ReadPrintViewSettings(folders_.settingsFile());
    statusBar_ = settings.statusBar;
    if (settings.lastFile) currentStyle_ = *settings.lastFile;
}

const PrintList& PrintSession::listPrintData() {
    if (!listed_) {
        printList_ = PrintList::scan(folders_.printDataFolder());
        listed_ = true;
    }
    return printList_;
}

void PrintSession::close() {
    printList_.removeListed();
    WritePrintViewSettings(folders_.settingsFile(), statusBar_, currentStyle_);
}

}  // namespace quorvel::print

/*
 * Manages a library of parts files kept in folders directly under root_, each file's extension
 * showing its kind. Names typed for new entries are checked by RefuseEntryName. LeavesFolder
 * guards every folder or file name used to build a path, so folderPath and FilePath throw
 * PartsError rather than point outside root_. Listing calls ignore file-system errors and return
 * what they found, sorted. Changing calls turn errors into PartsError or, for MoveFiles, into the
 * outcome's error.
 */
#include "editing/parts_library.h"

#include <algorithm>
#include <system_error>

#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "core/parts_file.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kForbidden = "<>:\"/\\|?*";

// A name that would point outside its folder, or at the folder itself.
bool LeavesFolder(std::string_view name) {
    return name.empty() || name == "." || name == ".." ||
           name.find_first_of("/\\") != std::string_view::npos ||
           name.find('\0') != std::string_view::npos;
}

// The extension is compared without regard to case, so "a.PRT" matches ".prt".
bool SameExtension(const fs::path& file, std::string_view extension) {
    const std::string actual = PathText(file.extension());
    return actual.size() == extension.size() &&
           std::equal(actual.begin(), actual.end(), extension.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// A name Windows takes for a device (CON, COM1, ...), in any case and with any extension: a
// file of that name cannot be made there, and a library copied there would lose it.
bool DeviceName(std::string_view name) {
    // The test uses the part before the first dot, trailing spaces removed and upper-cased. So
    // "com1.txt" and "Con " are refused, while "COM0" and "COMX" are not.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (char& c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

std::string SystemReason(const std::string& what, const std::string& name, std::error_code ec) {
    return what + name + "\r\n" + ec.message();
}

}  // namespace

// Returns the message to show, or nullopt when the name may be used. It is stricter than
// LeavesFolder: it also refuses control characters, the characters Windows forbids in names, and
// device names.
std::optional<std::string> RefuseEntryName(std::string_view name) {
    if (name.empty()) return "名前が入力されていません。";
    if (name == "." || name == "..") return "「.」や「..」は名前にできません。";
    const bool control = std::any_of(name.begin(), name.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control || name.find_first_of(kForbidden) != std::string_view::npos) {
        return "名前に使えない文字が含まれています。\r\n"
               "\\ / : * ? \" < > | と制御文字は使えません。";
    }
    if (DeviceName(name)) {
        return "「" + std::string(name) +
               "」は名前にできません。\r\nCON PRN AUX NUL COM1〜COM9 LPT1〜LPT9 は装置の名前です。";
    }
    return std::nullopt;
}

std::string_view PartsExtension(PartsKind kind) {
    return kind == PartsKind::Takeoff ? ".epp" : ".prt";
}

// Each error is ignored, so Prepare never throws, and folders that already exist are left as they
// are.
void PartsLibrary::Prepare() const {
    std::error_code ec;
    fs::create_directories(root_, ec);
    for (std::string_view folder : kStandardFolders)
        fs::create_directory(root_ / PathFromText(folder), ec);
}

std::vector<std::string> PartsLibrary::Folders() const {
    std::vector<std::string> names;
    std::error_code ec;
    // An error while opening or stepping ends the listing, returning the names found so far.
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) names.push_back(PathText(it->path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PartsLibrary::Files(const std::string& folder, PartsKind kind) const {
    std::vector<std::string> names;
    // An unusable folder name gives an empty list instead of the PartsError that folderPath would
    // throw.
    if (LeavesFolder(folder)) return names;
    std::error_code ec;
    for (fs::directory_iterator it(folderPath(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec) && SameExtension(it->path(), PartsExtension(kind)))
            names.push_back(PathText(it->path().stem()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

fs::path PartsLibrary::folderPath(const std::string& folder) const {
    if (LeavesFolder(folder)) throw PartsError("フォルダー名が正しくありません: " + folder);
    return root_ / PathFromText(folder);
}

// The exact file name is tried first. Otherwise the folder is scanned for a file with the same
// stem whose extension differs only in case, such as "a.PRT". When neither exists, the built path
// is returned so that a new file can be written there.
fs::path PartsLibrary::FilePath(const std::string& folder, const std::string& name,
                                PartsKind kind) const {
    if (LeavesFolder(name)) throw PartsError("パーツファイル名が正しくありません: " + name);
    const fs::path dir = folderPath(folder);
    const std::string_view extension = PartsExtension(kind);
    fs::path path = dir / PathFromText(name + std::string(extension));
    if (FileExists(path)) return path;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (PathText(it->path().stem()) == name && SameExtension(it->path(), extension))
            return it->path();
    }
    return path;
}

void PartsLibrary::CreateFolder(const std::string& name) const {
    if (auto refused = RefuseEntryName(name)) throw PartsError(*refused);
    std::error_code ec;
    fs::create_directories(root_, ec);
    fs::create_directory(root_ / PathFromText(name), ec);
    // Only the second call's error is checked, and an existing folder is not an error, so creating
    // a folder again succeeds.
    if (ec) throw PartsError(SystemReason("フォルダーを作成できません: ", name, ec));
}

void PartsLibrary::SaveLines(const EstimateDocument& document, int first, int last,
                             const std::string& folder, const std::string& name) const {
    if (auto refused = RefuseEntryName(name)) throw PartsError(*refused);
    // A part of no line would load as nothing.
    if (first > document.lineCount() || last < std::max(first, 1))
        throw PartsError("保存する行がありません。明細のある行を選択してください。");
    const fs::path dir = folderPath(folder);
    if (!fs::is_directory(dir)) throw PartsError("フォルダーがありません: " + folder);
    try {
        WriteParts(FilePath(folder, name), document, first, last);
    } catch (const FileError& e) {
        throw PartsError(e.what());
    }
}

void PartsLibrary::DeleteFile(const std::string& folder, const std::string& name,
                              PartsKind kind) const {
    std::error_code ec;
    // A missing file makes fs::remove return false without an error; it is turned into a
    // no-such-file error so that deleting a missing part throws too.
    if (!fs::remove(FilePath(folder, name, kind), ec) && !ec)
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec) throw PartsError(SystemReason("パーツファイルを削除できません: ", name, ec));
}

void PartsLibrary::RemoveFolder(const std::string& folder, Trash& trash) const {
    // folderPath checks the name before anything is removed.
    quorvel::RemoveFolder(folderPath(folder), trash);
}

PartsLibrary::MoveOutcome PartsLibrary::MoveFiles(const std::string& from, const std::string& to,
                                                  const std::vector<std::string>& names,
                                                  PartsKind kind) const {
    // Files are moved one by one, stopping at the first failure; moved lists the names moved
    // before it. Moving to the same folder does nothing and reports no error.
    MoveOutcome outcome;
    if (from == to) return outcome;
    const fs::path target = folderPath(to);
    for (const std::string& name : names) {
        const fs::path source = FilePath(from, name, kind);
        const fs::path destination = target / source.filename();
        std::error_code ec;
        if (!fs::exists(source, ec) && !ec) {
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        } else if (!ec) {
            // A second name first: it fails when the target already holds the name, so a file
            // there is never replaced.
            fs::create_hard_link(source, destination, ec);
            if (!ec) {
                // The hard link already gives the file its new name, so removing the source
                // completes the move.
                fs::remove(source, ec);
                std::error_code undo;
                if (ec) fs::remove(destination, undo);  // the file stays where it was
            } else if (ec != std::errc::file_exists && !fs::exists(destination)) {
                // A file system without hard links: rename, after making sure of the target.
                ec.clear();
                fs::rename(source, destination, ec);
            }
        }
        if (ec) {
            outcome.error = SystemReason("パーツファイルを移動できません: ", name, ec);
            break;
        }
        outcome.moved.push_back(name);
    }
    return outcome;
}

}  // namespace quorvel

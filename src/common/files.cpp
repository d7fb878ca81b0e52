/*
 * Reads and writes whole files and reports problems as FileError (a file) or FormatError (its
 * content). Every replacing write runs through replaceThrough. First replaceTarget follows links
 * and refuses targets that cannot be replaced. Then a temporary file beside the target is filled,
 * either by writeTemporary or by the caller's producer. It takes the old file's permissions and is
 * renamed over the target; with Durability::Flush the bytes are synced before the rename and the
 * folder after it. WriteNewFile skips that path when exclusive creation succeeds. Text is
 * converted to and from CP932 one line at a time, so a decoding error can name its line.
 */
#include "common/files.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/cp932.h"
#include "common/text.h"

namespace quorvel {

namespace fs = std::filesystem;

FileError::FileError(const fs::path& path, const std::string& reason)
    : std::runtime_error(PathText(path) + ": " + reason), path_(path) {}

namespace {

// Builds "file N行目 [field]: reason", leaving out the line part when line is 0 or less and the
// bracket part when field is empty; ("a.csv", 3, "数量", "bad") gives "a.csv 3行目 [数量]: bad".
std::string formatErrorText(const std::string& file, int line, const std::string& field,
                            const std::string& reason) {
    std::string text = file;
    if (line > 0) {
        text += ' ';
        text += std::to_string(line);
        text += "行目";
    }
    if (!field.empty()) {
        text += " [";
        text += field;
        text += ']';
    }
    text += ": ";
    text += reason;
    return text;
}

}  // namespace

// The base class is built before any member, so formatErrorText still reads file and field before
// they are moved from.
FormatError::FormatError(std::string file, int line, std::string field, const std::string& reason)
    : std::runtime_error(formatErrorText(file, line, field, reason)),
      file_(std::move(file)),
      line_(line),
      field_(std::move(field)),
      reason_(reason) {}

std::string PathText(const fs::path& path) {
    // u8string gives a std::u8string, whose bytes are copied unchanged into a std::string.
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path PathFromText(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string SafeFileName(std::string_view text) {
    std::string name;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so multibyte UTF-8 characters stay whole.
        const bool refused = byte < 0x20 || byte == 0x7F ||
                             std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        name += refused ? '_' : c;
    }
    const auto end = name.find_last_not_of(" .");
    // A text made only of blanks and dots, or an empty one, gives an empty name.
    if (end == std::string::npos) return {};
    name.erase(end + 1);
    // After the trailing strip at least one byte is neither blank nor dot, so find_first_not_of
    // cannot return npos here.
    name.erase(0, name.find_first_not_of(" ."));
    // Only the part before the first dot is compared, so "nul.txt" becomes "_nul.txt" while "nulx"
    // and "COM0" stay as they are.
    std::string device = name.substr(0, name.find('.'));
    for (char& c : device)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool numbered = device.size() == 4 &&
                          (device.starts_with("COM") || device.starts_with("LPT")) &&
                          device[3] >= '1' && device[3] <= '9';
    if (numbered || device == "CON" || device == "PRN" || device == "AUX" || device == "NUL")
        name.insert(0, "_");
    return name;
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::string> ReadFileBytes(const fs::path& path) {
    std::error_code ec;
    // A missing path, a folder and a status error all give nullopt.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path, "ファイルを開けません。");
    std::string bytes;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    // One read of the size the file has; a file that grew meanwhile is read on to its end.
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        // Shrinks to the bytes actually read when the file got shorter after tellg.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A read that filled its buffer exactly does not set eof, so the stream is cleared and read on
    // to its end; a file whose size reported 0 is read entirely this way.
    if (!in.eof() && !in.bad()) {
        in.clear();
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) throw FileError(path, "ファイルを読めません。");
    return bytes;
}

FileStamp StampOf(const fs::path& path) {
    FileStamp stamp;
#ifdef _WIN32
    std::error_code ec;
    auto time = fs::last_write_time(path, ec);
    // Any failure returns the default stamp, so every unreadable or missing path compares equal to
    // every other.
    if (ec) return stamp;
    auto size = fs::file_size(path, ec);
    if (ec) return stamp;
    stamp.exists = true;
    stamp.size = size;
    stamp.modified = time.time_since_epoch().count();
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds combined into one count: 2 s and 5 ns give 2000000005.
    stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    return stamp;
}

namespace {

// Gives path + ".tmp<random below 100000>_<counter>", such as "a.csv.tmp4821_0", in the target's
// own folder so the rename stays on one file system. The counter separates names within this
// process, the random part separates processes, and exclusive creation refuses any clash that
// remains.
fs::path temporaryBeside(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    fs::path temporary = path;
    temporary += ".tmp" + std::to_string(random() % 100000) + "_" + std::to_string(counter++);
    return temporary;
}

// The temporary file, created new (never a file or link that stood there) and written whole;
// with `flush` its bytes are on the disk before it replaces anything.
void writeTemporary(const fs::path& temporary, const fs::path& path, std::string_view bytes,
                    bool flush) {
#ifdef _WIN32
    std::FILE* out = _wfopen(temporary.c_str(), L"wbx");
#else
    std::FILE* out = std::fopen(temporary.c_str(), "wbx");
#endif
    if (!out) throw FileError(path, "ファイルを書き込めません。");
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fflush hands the stdio buffer to the system before fsync; every step's result is collected,
    // so one failure is not hidden by a later success.
    written = std::fflush(out) == 0 && written;
    if (flush && written) {
#ifdef _WIN32
        written = _commit(_fileno(out)) == 0;
#else
        written = ::fsync(fileno(out)) == 0;
#endif
    }
    // The file is closed even when an earlier step failed; on any failure the temporary file is
    // removed and the error names the target, not the temporary.
    written = std::fclose(out) == 0 && written;
    if (!written) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw FileError(path, "ファイルを書き込めません。");
    }
}

// The rename itself is on the disk once the folder that holds the file is.
void syncFolder(const fs::path& file) {
#ifndef _WIN32
    fs::path folder = file.parent_path();
    // A bare file name lives in the current folder.
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError(file, "フォルダを開けません。");
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) throw FileError(file, "ディスクへの書き込みを確かめられません。");
#else
    (void)file;  // NTFS makes the rename durable with the file
#endif
}

}  // namespace

namespace {

// The file a write replaces: a symbolic link is followed, so the link stays and its target gets
// the new contents.
fs::path followLinks(const fs::path& path) {
    fs::path target = path;
    // At most 40 links are followed before the chain counts as a loop; a relative link is resolved
    // against the folder of the link itself.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        // A status that cannot be read counts as no link, so the path is returned as it stands.
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
        fs::path next = fs::read_symlink(target, ec);
        if (ec) throw FileError(path, "リンク先を読めません。");
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw FileError(path, "リンクが循環しています。");
}

// The bytes of a finished temporary file on the disk, for a file another writer made.
void flushWritten(const fs::path& temporary, const fs::path& path) {
#ifdef _WIN32
    // The producer has closed its file, so it is opened again only to flush it.
    std::FILE* file = _wfopen(temporary.c_str(), L"r+b");
    const bool flushed = file && _commit(_fileno(file)) == 0;
    if (file) std::fclose(file);
#else
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
#endif
    if (!flushed) throw FileError(path, "ディスクへの書き込みを確かめられません。");
}

// The file a replacement writes, once it passed the refusals every replacement shares.
struct ReplaceTarget {
    fs::path path;
    fs::file_status existing;
    bool exists = false;
};

ReplaceTarget replaceTarget(const fs::path& requested) {
    ReplaceTarget target{followLinks(requested), {}, false};
    // A rename replaces whatever stands at the target: a device, a folder or a file the user
    // made read-only must stay as it is.
    std::error_code statusError;
    // A status error leaves the type unknown, so a missing target counts as not existing and
    // passes.
    target.existing = fs::status(target.path, statusError);
    target.exists = fs::exists(target.existing);
    if (target.exists && !fs::is_regular_file(target.existing)) {
        throw FileError(requested, "通常のファイルではないため、書き込めません。");
    }
    // Only the owner's write bit is looked at; group and other bits do not refuse.
    if (target.exists &&
        (target.existing.permissions() & fs::perms::owner_write) == fs::perms::none) {
        throw FileError(requested, "読み取り専用のファイルのため、書き込めません。");
    }
    return target;
}

// The refusals, the temporary file `write` fills and the rename every replacement shares.
void replaceThrough(
    const fs::path& requested,
    const std::function<void(const fs::path& path, const fs::path& temporary)>& write,
    Durability durability) {
    const ReplaceTarget target = replaceTarget(requested);
    const fs::path& path = target.path;
    const fs::file_status& existing = target.existing;
    const bool exists = target.exists;
    fs::path temporary = temporaryBeside(path);
    // The callback fills the temporary file and is expected to remove it itself when it throws.
    write(path, temporary);
    std::error_code ec;
    // The new file keeps the permissions the replaced one had.
    if (exists) fs::permissions(temporary, existing.permissions(), fs::perm_options::replace, ec);
    // A failure to copy the permissions is ignored; the new file then keeps the ones it was
    // created with.
    ec.clear();
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw FileError(path, "ファイルを置き換えられません (" + ec.message() + ")");
    }
    // The folder is synced after the rename, since only then does it hold the new entry.
    if (durability == Durability::Flush) syncFolder(path);
}

}  // namespace

void CheckReplaceable(const fs::path& requested) {
    // The target's refusals come first, through replaceTarget; a bare file name's folder is taken
    // as the current folder.
    const fs::path folder = replaceTarget(requested).path.parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
        throw FileError(requested, "フォルダがないため、書き込めません。");
#ifndef _WIN32
    // Creating the temporary file and renaming it need both write and search permission on the
    // folder; on Windows the folder is not checked for writing.
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0)
        throw FileError(requested, "フォルダに書き込めません。");
#endif
}

void WriteFileAtomically(const fs::path& requested, std::string_view bytes, Durability durability) {
    replaceThrough(
        requested,
        [&](const fs::path& path, const fs::path& temporary) {
            // Only with Flush are the temporary file's bytes synced before the rename.
            writeTemporary(temporary, path, bytes, durability == Durability::Flush);
        },
        durability);
}

void ReplaceFileWith(const fs::path& requested,
                     const std::function<void(const fs::path& temporary)>& produce,
                     Durability durability) {
    replaceThrough(
        requested,
        [&](const fs::path& path, const fs::path& temporary) {
            try {
                produce(temporary);
                std::error_code ec;
                if (!fs::is_regular_file(temporary, ec))
                    throw FileError(path, "ファイルを書き込めません。");
                if (durability == Durability::Flush) flushWritten(temporary, path);
            } catch (...) {
                std::error_code ignored;
                fs::remove(temporary, ignored);
                throw;
            }
        },
        durability);
}

void WriteNewFile(const fs::path& path, std::string_view bytes) {
    // Exclusive creation: whatever stands at the path (a file, a link, a device) is never
    // opened here.
#ifdef _WIN32
    std::FILE* out = _wfopen(path.c_str(), L"wbx");
#else
    std::FILE* out = std::fopen(path.c_str(), "wbx");
#endif
    // Any failed creation, an existing file or a missing folder alike, falls back to a full
    // replacement with rename durability, which reports its own refusals.
    if (!out) {
        WriteFileAtomically(path, bytes);
        return;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The bytes are not synced; a failed write removes the file it just created.
    if (std::fclose(out) != 0 || !written) {
        std::error_code ignored;
        fs::remove(path, ignored);
        throw FileError(path, "ファイルを書き込めません。");
    }
}

std::vector<std::string> DecodeTextLines(std::string_view bytes, const std::string& fileName) {
    std::vector<std::string> rawLines = SplitLines(bytes);
    std::vector<std::string> lines;
    lines.reserve(rawLines.size());
    for (std::size_t i = 0; i < rawLines.size(); ++i) {
        try {
            lines.push_back(DecodeCp932(rawLines[i]));
        } catch (const EncodingError& e) {
            // Lines count from 1; the reason is the EncodingError message, whose offset is within
            // that line.
            throw FormatError(fileName, static_cast<int>(i + 1), "", e.what());
        }
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadTextLines(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return DecodeTextLines(*bytes, PathText(path));
}

std::string TextLinesBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        // Characters CP932 cannot hold are written as '?'; every line, the last included, gets CR
        // LF, so no lines give no bytes.
        bytes += EncodeCp932(line);
        bytes += "\r\n";
    }
    return bytes;
}

void WriteTextLines(const fs::path& path, const std::vector<std::string>& lines) {
    WriteFileAtomically(path, TextLinesBytes(lines));
}

bool CopyFileBytes(const fs::path& source, const fs::path& destination) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return false;
    try {
        auto bytes = ReadFileBytes(source);
        if (!bytes) return false;
        WriteFileAtomically(destination, *bytes);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace quorvel

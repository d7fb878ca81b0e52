#pragma once

// Whole-file reading and writing. Every writer replaces its file through a temporary file in the
// same folder and a rename, so a crash never leaves half a file where a good one was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A file that cannot be read or written.
class FileError : public std::runtime_error {
  public:
    FileError(const std::filesystem::path& path, const std::string& reason);
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Malformed content: names the file, the line (from 1; 0 when not line-based) and the field.
class FormatError : public std::runtime_error {
  public:
    FormatError(std::string file, int line, std::string field, const std::string& reason);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& field() const { return field_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string file_;
    int line_;
    std::string field_;
    std::string reason_;
};

// Path text for messages and for files that store paths, in UTF-8.
std::string PathText(const std::filesystem::path& path);
// A path from UTF-8 text.
std::filesystem::path PathFromText(std::string_view utf8);

// A file name made of a text (an estimate's number and name): path separators and the characters
// a file name cannot hold on Windows or Linux (: * ? " < > | and control characters) become '_';
// blanks and dots at either end go (Windows drops them at the end, a leading dot hides the file);
// a name Windows keeps for a device (CON, NUL, COM1...) gets a '_' in front. Empty when nothing
// is left.
std::string SafeFileName(std::string_view text);

// Whether something exists at the path; errors count as no.
bool FileExists(const std::filesystem::path& path);

// Reads a whole file; nullopt when it does not exist. Throws FileError when it exists but cannot
// be read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// How far a replacement goes before it returns. Work files and the automatic backup only need
// the rename (a crash of the program leaves the old file or the new one, whole); a file the user
// saves is flushed with its folder to the disk, so it survives a power cut once reported saved.
enum class Durability { Rename, Flush };

// The refusals of a replacement, made before anything is written (for a writer of several files
// that must not change one of them when another would be refused): a target that is no file, a
// read-only file, a folder that is missing or cannot be written. Throws FileError.
void CheckReplaceable(const std::filesystem::path& path);

// Replaces the file with these bytes, atomically. Throws FileError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         Durability durability = Durability::Rename);

// Replaces the file with what `produce` writes to the temporary path it is given (a new file
// in the same folder, for a writer that makes its own file, such as a workbook library), with
// the same rename and the same refusals as WriteFileAtomically. Throws FileError when the
// temporary file is missing afterwards or cannot replace the file; whatever `produce` throws
// passes through, the temporary file removed.
void ReplaceFileWith(const std::filesystem::path& path,
                     const std::function<void(const std::filesystem::path& temporary)>& produce,
                     Durability durability = Durability::Rename);

// What identifies the file standing at a path now: a replacement by rename or any write changes
// it. `exists` is false when nothing readable stands there.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp StampOf(const std::filesystem::path& path);

// Creates a file that does not exist yet, as in a folder just emptied, without the temporary
// file and rename a replacement needs (a fraction of the cost, for thousands of files); a file
// that does exist after all is replaced atomically as by WriteFileAtomically. Throws FileError.
void WriteNewFile(const std::filesystem::path& path, std::string_view bytes);

// The lines (CR LF or LF) of CP932 text as UTF-8. Throws FormatError naming `fileName` and the
// line of a byte sequence that is not CP932.
std::vector<std::string> DecodeTextLines(std::string_view bytes, const std::string& fileName);

// Reads a CP932 text file as UTF-8 lines (CR LF or LF); nullopt when it does not exist. Throws
// FormatError naming the line of a byte sequence that is not CP932.
std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& path);

// Writes UTF-8 lines as a CP932 text file, every line ended by CR LF, atomically.
// The lines as CP932 bytes, each ended by CR LF, as WriteTextLines writes them.
std::string TextLinesBytes(const std::vector<std::string>& lines);
void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Copies a file's bytes when the source exists (replacing the destination); a missing source
// copies nothing. Returns whether a copy was made; failures are not errors here.
bool CopyFileBytes(const std::filesystem::path& source, const std::filesystem::path& destination);

}  // namespace quorvel

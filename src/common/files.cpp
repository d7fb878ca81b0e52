#include "common/files.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>

#include "common/cp932.h"
#include "common/text.h"

namespace quorvel {

namespace fs = std::filesystem;

FileError::FileError(const fs::path& path, const std::string& reason)
    : std::runtime_error(PathText(path) + ": " + reason), path_(path) {}

namespace {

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

FormatError::FormatError(std::string file, int line, std::string field, const std::string& reason)
    : std::runtime_error(formatErrorText(file, line, field, reason)),
      file_(std::move(file)),
      line_(line),
      field_(std::move(field)),
      reason_(reason) {}

std::string PathText(const fs::path& path) {
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path PathFromText(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

bool FileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::string> ReadFileBytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path, "ファイルを開けません。");
    std::string bytes;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileError(path, "ファイルを読めません。");
    return bytes;
}

namespace {

fs::path temporaryBeside(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    fs::path temporary = path;
    temporary += ".tmp" + std::to_string(random() % 100000) + "_" + std::to_string(counter++);
    return temporary;
}

}  // namespace

namespace {

// The file a write replaces: a symbolic link is followed, so the link stays and its target gets
// the new contents.
fs::path followLinks(const fs::path& path) {
    fs::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
        fs::path next = fs::read_symlink(target, ec);
        if (ec) throw FileError(path, "リンク先を読めません。");
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw FileError(path, "リンクが循環しています。");
}

}  // namespace

void WriteFileAtomically(const fs::path& requested, std::string_view bytes) {
    const fs::path path = followLinks(requested);
    // A rename replaces whatever stands at the target: a device, a folder or a file the user
    // made read-only must stay as it is.
    std::error_code statusError;
    const fs::file_status existing = fs::status(path, statusError);
    const bool exists = fs::exists(existing);
    if (exists && !fs::is_regular_file(existing)) {
        throw FileError(requested, "通常のファイルではないため、書き込めません。");
    }
    if (exists && (existing.permissions() & fs::perms::owner_write) == fs::perms::none) {
        throw FileError(requested, "読み取り専用のファイルのため、書き込めません。");
    }
    fs::path temporary = temporaryBeside(path);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw FileError(path, "ファイルを書き込めません。");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw FileError(path, "ファイルを書き込めません。");
        }
    }
    std::error_code ec;
    // The new file keeps the permissions the replaced one had.
    if (exists) fs::permissions(temporary, existing.permissions(), fs::perm_options::replace, ec);
    ec.clear();
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw FileError(path, "ファイルを置き換えられません (" + ec.message() + ")");
    }
}

void WriteNewFile(const fs::path& path, std::string_view bytes) {
    // Exclusive creation: whatever stands at the path (a file, a link, a device) is never
    // opened here.
#ifdef _WIN32
    std::FILE* out = _wfopen(path.c_str(), L"wbx");
#else
    std::FILE* out = std::fopen(path.c_str(), "wbx");
#endif
    if (!out) {
        WriteFileAtomically(path, bytes);
        return;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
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

void WriteTextLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines) {
        bytes += EncodeCp932(line);
        bytes += "\r\n";
    }
    WriteFileAtomically(path, bytes);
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

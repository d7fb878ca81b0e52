/*
 * Parses KEY=value settings text into lines kept in file order, finds values by the first or last
 * matching key, and writes key and value lists back as whole files. The network readers and the
 * window-placement load and save are built on this. Each opens a file under folder/conf, and a
 * missing file gives an empty string or zeros. The placement helpers then check a stored placement
 * against a screen area, or compute a centred one for a first start.
 */
#include "common/conf_file.h"

#include "common/files.h"
#include "common/text.h"

namespace quorvel {

namespace fs = std::filesystem;

ConfLine ConfLine::parse(std::string_view line) {
    ConfLine parsed;
    parsed.text = std::string(line);
    // Only the first '=' splits, so "[K]=a=b" gives key "[K]" and value "a=b". A line without '='
    // keeps an empty key and value, but its text still counts for hasLine.
    auto equals = line.find('=');
    if (equals != std::string_view::npos) {
        parsed.key = std::string(line.substr(0, equals));
        parsed.value = std::string(line.substr(equals + 1));
    }
    return parsed;
}

std::optional<ConfFile> ConfFile::read(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    // A file an editor saved with CR alone ends its lines there too: read as one line, every key
    // after the first would be lost at the next write. No CP932 byte of a character is a CR.
    std::string text;
    text.reserve(bytes->size());
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        const char c = (*bytes)[i];
        // Only a CR that is not followed by LF becomes LF, including a CR as the very last byte. A
        // CR LF pair passes through unchanged, and DecodeTextLines splits it.
        if (c == '\r' && (i + 1 == bytes->size() || (*bytes)[i + 1] != '\n')) {
            text += '\n';
        } else {
            text += c;
        }
    }
    // DecodeTextLines does the CP932 decoding and the line split; a FormatError it raises goes on
    // to the caller of read.
    return fromLines(DecodeTextLines(text, PathText(path)));
}

ConfFile ConfFile::fromLines(const std::vector<std::string>& lines) {
    std::vector<ConfLine> parsed;
    parsed.reserve(lines.size());
    for (const auto& line : lines)
        parsed.push_back(ConfLine::parse(line));
    return ConfFile(std::move(parsed));
}

std::optional<std::string> ConfFile::first(std::string_view key) const {
    // An empty key is refused, because every line without '=' has an empty key and would otherwise
    // match it.
    if (key.empty()) return std::nullopt;
    for (const auto& line : lines_) {
        if (line.key == key) return line.value;
    }
    return std::nullopt;
}

std::optional<std::string> ConfFile::last(std::string_view key) const {
    if (key.empty()) return std::nullopt;
    // Walks from the end so that, among duplicate keys, the later line wins; the network readers
    // depend on this.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->key == key) return it->value;
    }
    return std::nullopt;
}

bool ConfFile::hasLine(std::string_view wholeLine) const {
    for (const auto& line : lines_) {
        if (line.text == wholeLine) return true;
    }
    return false;
}

void WriteConfFile(const fs::path& path,
                   const std::vector<std::pair<std::string, std::string>>& settings) {
    std::vector<std::string> lines;
    lines.reserve(settings.size());
    for (const auto& [key, value] : settings)
        lines.push_back(key + "=" + value);
    WriteTextLines(path, lines);
}

namespace {

std::string lastNetworkValue(const fs::path& folder, std::string_view key) {
    auto conf = ConfFile::read(folder / "conf" / "Network_conf.conf");
    // A missing file and a missing key both give an empty string, so callers cannot tell the two
    // apart.
    if (!conf) return {};
    return conf->last(key).value_or("");
}

}  // namespace

std::string ReadNetworkFolder(const fs::path& folder) {
    return lastNetworkValue(folder, "[Network_Dir]");
}

std::string ReadDatabaseServer(const fs::path& folder) {
    return lastNetworkValue(folder, "[Database_Server]");
}

fs::path WindowPlacementPath(const fs::path& folder, std::string_view formName) {
    // The form name with ".ini" added goes through PathFromText, so "FQuorvel" gives
    // folder/conf/FQuorvel.ini.
    return folder / "conf" / PathFromText(std::string(formName) + ".ini");
}

void SaveWindowPlacement(const fs::path& folder, std::string_view formName, std::int32_t top,
                         std::int32_t left, std::int32_t width, std::int32_t height) {
    WriteConfFile(WindowPlacementPath(folder, formName),
                  {
                      {"[Screen_Top]", std::to_string(top)},
                      {"[Screen_Left]", std::to_string(left)},
                      {"[Screen_Width]", std::to_string(width)},
                      {"[Screen_Height]", std::to_string(height)},
                  });
}

WindowPlacement LoadWindowPlacement(const fs::path& folder, std::string_view formName) {
    WindowPlacement placement;
    auto conf = ConfFile::read(WindowPlacementPath(folder, formName));
    if (!conf) return placement;
    // A value that does not parse, such as "abc" or an empty value, reads as 0 rather than failing
    // the load.
    auto number = [](const std::string& text) {
        int value = 0;
        return ParseInteger(text, value) ? value : 0;
    };
    // Each line is checked against all four keys with no early exit, so a repeated key ends up
    // with its last value.
    for (const auto& line : conf->lines()) {
        if (line.key == "[Screen_Top]") placement.top = number(line.value);
        if (line.key == "[Screen_Left]") placement.left = number(line.value);
        if (line.key == "[Screen_Width]") placement.width = number(line.value);
        if (line.key == "[Screen_Height]") placement.height = number(line.value);
    }
    return placement;
}

bool PlacementFits(const WindowPlacement& p, const ScreenArea& area) {
    // Sums are widened to 64 bits so that a left edge near the int32 limit plus a width cannot
    // overflow. For example, left 100 with width 800 fits an area at 0 of width 900, but not one
    // of width 899.
    return p.width > 0 && p.height > 0 && p.left >= area.left && p.top >= area.top &&
           std::int64_t{p.left} + p.width <= std::int64_t{area.left} + area.width &&
           std::int64_t{p.top} + p.height <= std::int64_t{area.top} + area.height;
}

WindowPlacement FirstStartPlacement(std::int32_t width, std::int32_t height, const ScreenArea& area,
                                    std::int32_t frameWidth, std::int32_t frameHeight) {
    WindowPlacement p;
    // The size is clamped to at least 1, so an area smaller than the frame still gives a positive
    // size. For example, wanted width 1200 in an area of 1000 with a frame of 16 gives 984.
    p.width = std::max(1, std::min(width, area.width - frameWidth));
    p.height = std::max(1, std::min(height, area.height - frameHeight));
    // The window is centred in the area less the frame, with an offset of 0 when it fills that
    // space. For example, area width 1920, frame 16 and width 800 give left = area.left + (1904 -
    // 800) / 2 = area.left + 552.
    p.left = area.left + std::max(0, (area.width - frameWidth - p.width) / 2);
    p.top = area.top + std::max(0, (area.height - frameHeight - p.height) / 2);
    return p;
}

}  // namespace quorvel

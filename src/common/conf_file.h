#pragma once

// Settings files: text lines of KEY=value, the key with its square brackets ("[Network_Dir]").
// A line splits at its first '='; a line without '=' has an empty key and never matches. Keys
// compare as whole, case-sensitive strings. Files are rewritten whole by their one writer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct ConfLine {
    std::string key;
    std::string value;
    std::string text;  // the whole line as read

    static ConfLine parse(std::string_view line);
};

class ConfFile {
  public:
    ConfFile() = default;
    explicit ConfFile(std::vector<ConfLine> lines) : lines_(std::move(lines)) {}

    // nullopt when the file does not exist. Lines end with CR LF, LF or CR alone. Throws
    // FormatError for bytes that are not CP932.
    static std::optional<ConfFile> read(const std::filesystem::path& path);
    static ConfFile fromLines(const std::vector<std::string>& lines);

    // Value of the first / last line with the key.
    std::optional<std::string> first(std::string_view key) const;
    std::optional<std::string> last(std::string_view key) const;
    // True when some line equals the whole text ("[CALC_OPT2]=1").
    bool hasLine(std::string_view wholeLine) const;

    const std::vector<ConfLine>& lines() const { return lines_; }

  private:
    std::vector<ConfLine> lines_;
};

// Writes KEY=value lines in the order given, as a CP932 text with CR LF, atomically.
void WriteConfFile(const std::filesystem::path& path,
                   const std::vector<std::pair<std::string, std::string>>& settings);

// The value of the last [Network_Dir] line of folder/conf/Network_conf.conf; empty when the file
// or the key is missing.
std::string ReadNetworkFolder(const std::filesystem::path& folder);
// The value of the last [Database_Server] line of folder/conf/Network_conf.conf: a libpq
// connection string or URI; empty when the file or the key is missing (the SQLite files).
std::string ReadDatabaseServer(const std::filesystem::path& folder);

struct WindowPlacement {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // A window takes its stored place only when a height was stored.
    bool shouldRestore() const { return height > 0; }
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// A part of the screen in pixels: the available area, without the task bars.
struct ScreenArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A stored placement is taken again only when the window lies wholly inside the available area:
// one saved on a larger screen would otherwise open cut off.
bool PlacementFits(const WindowPlacement& placement, const ScreenArea& area);
// Where a window opens at the first start: the size it wants, no larger than the available area
// less the frame the system draws around it (frameWidth, frameHeight), centred in that area.
WindowPlacement FirstStartPlacement(std::int32_t width, std::int32_t height, const ScreenArea& area,
                                    std::int32_t frameWidth, std::int32_t frameHeight);

std::filesystem::path WindowPlacementPath(const std::filesystem::path& folder,
                                          std::string_view formName);
void SaveWindowPlacement(const std::filesystem::path& folder, std::string_view formName,
                         std::int32_t top, std::int32_t left, std::int32_t width,
                         std::int32_t height);
// Zeros when the file is missing; otherwise every line is read and the last of each key wins. A
// value that is not a decimal integer reads as 0.
WindowPlacement LoadWindowPlacement(const std::filesystem::path& folder, std::string_view formName);

}  // namespace quorvel

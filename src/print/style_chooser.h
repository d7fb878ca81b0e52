#pragma once

// The style chooser: the styles of a folder offered by their thumbnail pictures, portrait and
// landscape in tabs of their own, and the one style path the user picks. The Qt dialog shows
// this state; the thumbnails themselves are drawn on the Qt side.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/canvas.h"
#include "print/print_hand_off.h"
#include "print/style.h"

namespace quorvel::print {

enum class StyleTab { Portrait = 0, Landscape = 1 };

inline constexpr std::string_view kStyleExtension = ".sle";

// A thumbnail of a style name.sle is name.jpg1 (portrait) or name.jpg2 (landscape), a JPEG
// picture shown stretched into this size.
std::string_view ThumbnailExtension(StyleTab tab);
PixelSize ThumbnailSize(StyleTab tab);

// The folder the chooser lists: the style folder of the print program's data folder (the work
// folder of the estimate program).
std::filesystem::path StyleFolderOf(const PrintFolders& folders);

// The tab a style belongs in, by the orientation of its first page's header; nullopt for a
// style without one, which lays out no page.
std::optional<StyleTab> TabOfStyle(const Style& style);

// The thumbnail file a style gets in its tab.
std::filesystem::path ThumbnailFileFor(const std::filesystem::path& styleFile, StyleTab tab);

// The style files (*.sle) of a folder that have neither thumbnail yet, by name. A missing
// folder has none. Links are left out: a thumbnail is never written through one.
std::vector<std::filesystem::path> StylesWithoutThumbnail(const std::filesystem::path& folder);

class StyleChooser {
  public:
    // Lists the folder: every thumbnail file of each tab gives a name (its file name without
    // the extension; the extension compared without regard to ASCII case), ordered by name as
    // Windows lists a folder. A missing folder gives empty lists. The header shows the folder.
    explicit StyleChooser(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<std::string>& names(StyleTab tab) const;

    // The thumbnail of a name in the current folder, nullopt when there is none.
    std::optional<std::filesystem::path> thumbnail(StyleTab tab, std::string_view name) const;

    // What the header shows: the folder, or the style chosen last.
    const std::filesystem::path& headerPath() const { return header_; }

    // Clicking a name: its style file in the current folder becomes the chosen path, whether or
    // not that file exists. A name not listed in the tab chooses nothing and returns false.
    bool choose(StyleTab tab, std::string_view name);
    // A style file opened directly.
    void chooseFile(std::filesystem::path file);
    // Starts on the current style when it is one of the listed names of this folder; returns
    // its tab then.
    std::optional<StyleTab> preselect(const std::filesystem::path& currentStyle);

    // Another folder: it becomes the header and the folder thumbnails are looked up in. The
    // name lists stay those read at the start; a choice made before is dropped. Trailing
    // separators are removed.
    void changeFolder(std::filesystem::path folder);

    // The path the dialog returns on OK: the style chosen, or nullopt when none was (OK then
    // leaves the caller's style as it is).
    std::optional<std::filesystem::path> result() const;

  private:
    void indexThumbnails();

    std::filesystem::path folder_;
    std::filesystem::path header_;
    bool chosen_ = false;
    std::array<std::vector<std::string>, 2> names_;
    // Thumbnail files of the current folder by their folded file name.
    std::array<std::vector<std::pair<std::string, std::filesystem::path>>, 2> thumbnails_;
};

}  // namespace quorvel::print

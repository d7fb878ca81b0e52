/*
 * Lists the styles of one folder by their thumbnail files and records which style the user picks.
 * Thumbnails end in ".jpg1" for the portrait tab and ".jpg2" for the landscape one; a style's name
 * is its thumbnail's stem, and choosing a name points at that name plus kStyleExtension in the
 * same folder. header_ holds the folder itself until a choice is made, and result() yields a path
 * only after choose, chooseFile or a successful preselect.
 */
#include "print/style_chooser.h"

#include <algorithm>
#include <system_error>

#include "common/files.h"

namespace quorvel::print {

namespace fs = std::filesystem;

namespace {

// The order in which preselect tries the tabs: portrait first.
constexpr std::array<StyleTab, 2> kTabs{StyleTab::Portrait, StyleTab::Landscape};

// The tab's enumerator value is its position in the per-tab arrays.
std::size_t IndexOf(StyleTab tab) {
    return static_cast<std::size_t>(tab);
}

// Regular files directly in the folder (links left out), by name; a folder that cannot be
// read has none.
std::vector<fs::path> FilesOf(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An error while iterating ends the listing; the files gathered so far are kept.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        // symlink_status does not follow links, so links are never listed; an entry whose status
        // cannot be read is skipped.
        if (fs::is_regular_file(it->symlink_status(entryError)) && !entryError) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return NameBefore(PathText(a.filename()), PathText(b.filename()));
    });
    return files;
}

bool HasExtension(const fs::path& file, std::string_view extension) {
    // Both sides are case-folded, so ".JPG1" matches ".jpg1".
    return FoldAscii(PathText(file.extension())) == FoldAscii(extension);
}

}  // namespace

std::string_view ThumbnailExtension(StyleTab tab) {
    return tab == StyleTab::Portrait ? ".jpg1" : ".jpg2";
}

PixelSize ThumbnailSize(StyleTab tab) {
    return tab == StyleTab::Portrait ? PixelSize{248, 346} : PixelSize{346, 248};
}

fs::path StyleFolderOf(const PrintFolders& folders) {
    return folders.data / "style";
}

std::optional<StyleTab> TabOfStyle(const Style& style) {
    const PageHeader* header = FirstPageHeader(style);
    if (header == nullptr) return std::nullopt;
    return header->isLandscape() ? StyleTab::Landscape : StyleTab::Portrait;
}

fs::path ThumbnailFileFor(const fs::path& styleFile, StyleTab tab) {
    fs::path thumbnail = styleFile;
    thumbnail.replace_extension(PathFromText(ThumbnailExtension(tab)));
    return thumbnail;
}

// A style is left out when a thumbnail of either tab has the same stem, ignoring ASCII case:
// "Plan" with "plan.jpg2" beside it is not returned.
std::vector<fs::path> StylesWithoutThumbnail(const fs::path& folder) {
    const std::vector<fs::path> files = FilesOf(folder);
    std::vector<std::string> thumbnailStems;
    for (const fs::path& file : files) {
        if (HasExtension(file, ThumbnailExtension(StyleTab::Portrait)) ||
            HasExtension(file, ThumbnailExtension(StyleTab::Landscape))) {
            thumbnailStems.push_back(FoldAscii(PathText(file.stem())));
        }
    }
    std::vector<fs::path> styles;
    for (const fs::path& file : files) {
        if (!HasExtension(file, kStyleExtension)) continue;
        const std::string stem = FoldAscii(PathText(file.stem()));
        if (std::find(thumbnailStems.begin(), thumbnailStems.end(), stem) == thumbnailStems.end()) {
            styles.push_back(file);
        }
    }
    return styles;
}

// header_ is built from folder_, so the members must stay declared in that order. Names keep the
// thumbnail's own case and the sorted file order.
StyleChooser::StyleChooser(fs::path folder) : folder_(std::move(folder)), header_(folder_) {
    indexThumbnails();
    for (StyleTab tab : kTabs) {
        for (const auto& [folded, file] : thumbnails_[IndexOf(tab)]) {
            names_[IndexOf(tab)].push_back(PathText(file.stem()));
        }
    }
}

void StyleChooser::indexThumbnails() {
    // Cleared first so that a reindex after changeFolder holds only the new folder's thumbnails.
    for (auto& index : thumbnails_)
        index.clear();
    for (const fs::path& file : FilesOf(folder_)) {
        for (StyleTab tab : kTabs) {
            if (HasExtension(file, ThumbnailExtension(tab))) {
                // Keyed by the whole folded file name, extension included, which is what
                // thumbnail() compares against.
                thumbnails_[IndexOf(tab)].emplace_back(FoldAscii(PathText(file.filename())), file);
            }
        }
    }
}

const std::vector<std::string>& StyleChooser::names(StyleTab tab) const {
    return names_[IndexOf(tab)];
}

std::optional<fs::path> StyleChooser::thumbnail(StyleTab tab, std::string_view name) const {
    // Found as Windows finds a file: without regard to the case of ASCII letters.
    const std::string wanted = FoldAscii(std::string(name) + std::string(ThumbnailExtension(tab)));
    for (const auto& [folded, file] : thumbnails_[IndexOf(tab)]) {
        if (folded == wanted) return file;
    }
    return std::nullopt;
}

bool StyleChooser::choose(StyleTab tab, std::string_view name) {
    const std::vector<std::string>& listed = names(tab);
    // An exact, case-sensitive match with a listed name; an unlisted name leaves the current
    // choice as it was.
    if (std::find(listed.begin(), listed.end(), name) == listed.end()) return false;
    // The style file itself is not checked for existence.
    header_ = folder_ / PathFromText(std::string(name) + std::string(kStyleExtension));
    chosen_ = true;
    return true;
}

void StyleChooser::chooseFile(fs::path file) {
    header_ = std::move(file);
    chosen_ = true;
}

std::optional<StyleTab> StyleChooser::preselect(const fs::path& currentStyle) {
    if (currentStyle.empty() || !HasExtension(currentStyle, kStyleExtension)) return std::nullopt;
    std::error_code ec;
    // fs::equivalent lets a different spelling of the same folder match; an error counts as no
    // match.
    if (!fs::equivalent(currentStyle.parent_path(), folder_, ec) || ec) return std::nullopt;
    const std::string name = PathText(currentStyle.stem());
    for (StyleTab tab : kTabs) {
        // A match also becomes the choice, as choose sets header_ and chosen_.
        if (choose(tab, name)) return tab;
    }
    return std::nullopt;
}

void StyleChooser::changeFolder(fs::path folder) {
    // "dir/" has an empty file name; the root keeps its one separator.
    while (folder.has_relative_path() && folder.filename().empty())
        folder = folder.parent_path();
    folder_ = std::move(folder);
    // Any earlier choice is dropped along with the old folder.
    header_ = folder_;
    chosen_ = false;
    indexThumbnails();
}

std::optional<fs::path> StyleChooser::result() const {
    if (!chosen_) return std::nullopt;
    return header_;
}

}  // namespace quorvel::print

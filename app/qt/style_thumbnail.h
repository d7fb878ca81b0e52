#pragma once

// Thumbnail pictures of print styles: the first page of a style as it prints before any estimate
// is read, drawn small into a JPEG file beside the style for the style chooser.

#include <QImage>
#include <filesystem>
#include <optional>
#include <vector>

namespace quorvel {

// The first page's form of the style (fixed texts, lines, pictures, today's date; no print
// data and no company data, so a thumbnail looks the same on every installation), drawn as the
// printer draws it and scaled smoothly into the thumbnail size of its orientation. nullopt for a
// file that is not a style laying out a page or that cannot be drawn.
std::optional<QImage> DrawStyleThumbnail(const std::filesystem::path& styleFile);

// Draws the style's thumbnail and writes it as JPEG beside it, or into another folder (name.jpg1
// for a portrait style, name.jpg2 for a landscape one), replacing a thumbnail of that name.
// Returns the file written, nullopt when the style cannot be drawn. Throws FileError when the
// file cannot be written.
std::optional<std::filesystem::path> WriteStyleThumbnail(
    const std::filesystem::path& styleFile, const std::filesystem::path& intoFolder = {});

// Writes the thumbnail of every style of the folder that has neither thumbnail yet. Styles that
// cannot be drawn or written are left without one. Returns the files written.
std::vector<std::filesystem::path> MakeMissingThumbnails(const std::filesystem::path& folder);

}  // namespace quorvel

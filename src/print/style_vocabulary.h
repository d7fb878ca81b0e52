#pragma once

// The value words of style files: colours, pen styles, fill styles and font styles, each table
// holding the exact texts the files use.

#include <array>
#include <cstdint>
#include <string_view>

namespace quorvel::print {

// A colour in the Windows layout 0x00BBGGRR.
using Colour = std::uint32_t;

inline constexpr Colour kBlack = 0;

struct ColourName {
    std::string_view japanese;
    std::string_view english;
    Colour value;
};

inline constexpr std::array<ColourName, 14> kColourNames{{
    {"栗色", "clMaroon", 128},
    {"緑色", "clGreen", 32768},
    {"黄緑色", "clOlive", 32896},
    {"濃紺色", "clNavy", 8388608},
    {"紫色", "clPurple", 8388736},
    {"暗青緑色", "clTeal", 8421376},
    {"灰色", "clGray", 8421504},
    {"銀色", "clSilver", 12632256},
    {"赤色", "clRed", 255},
    {"濃緑色", "clLime", 65280},
    {"青色", "clBlue", 16711680},
    {"赤紫色", "clFuchsia", 16711935},
    {"空色", "clAqua", 16776960},
    {"白色", "clWhite", 16777215},
}};

// A name of the table in either form, or a decimal colour number from 0 to 0xFFFFFF; any other
// text ("clBlack" included) is black.
Colour ColourFromText(std::string_view text);

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };

struct PenStyleName {
    std::string_view text;
    PenStyle style;
};

inline constexpr std::array<PenStyleName, 5> kPenStyleNames{{
    {"実線", PenStyle::Solid},
    {"破線", PenStyle::Dash},
    {"点線", PenStyle::Dot},
    {"一点鎖線", PenStyle::DashDot},
    {"二点鎖線", PenStyle::DashDotDot},
}};

// Any text outside the table (older files hold "1", "2" or nothing) draws solid.
PenStyle PenStyleFromText(std::string_view text);
std::string_view PenStyleText(PenStyle style);

enum class FillStyle {
    Solid,
    Clear,
    Horizontal,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross,
};

struct FillStyleName {
    std::string_view text;
    FillStyle style;
};

inline constexpr std::array<FillStyleName, 8> kFillStyleNames{{
    {"SolidBrush", FillStyle::Solid},
    {"ClearBrush", FillStyle::Clear},
    {"HorizontalBrush", FillStyle::Horizontal},
    {"VerticalBrush", FillStyle::Vertical},
    {"FDiagonalBrush", FillStyle::ForwardDiagonal},
    {"BDiagonalBrush", FillStyle::BackwardDiagonal},
    {"CrossBrush", FillStyle::Cross},
    {"DiagCrossBrush", FillStyle::DiagonalCross},
}};

// The fill names the style editor offers and stores. They are not brush names, so a rectangle
// stored with one of them fills solid.
inline constexpr std::array<std::string_view, 5> kEditorFillNames{"塗り潰し", "水平", "垂直",
                                                                  "クロス", "ハッチ"};

// Any text outside kFillStyleNames fills solid.
FillStyle FillStyleFromText(std::string_view text);
std::string_view FillStyleText(FillStyle style);

enum class FontStyle { Regular, Bold, Italic, BoldItalic };

struct FontStyleName {
    std::string_view text;
    FontStyle style;
};

// Regular has no word: the field is normally empty.
inline constexpr std::array<FontStyleName, 3> kFontStyleNames{{
    {"太字", FontStyle::Bold},
    {"斜体", FontStyle::Italic},
    {"太字斜体", FontStyle::BoldItalic},
}};

FontStyle FontStyleFromText(std::string_view text);
// Empty for Regular.
std::string_view FontStyleText(FontStyle style);

}  // namespace quorvel::print

/*
 * Translates the style files' value words to and from the style enums by linear search of the
 * header's tables. Readers fall back to a default for text that no entry matches, while writers
 * return a table entry's text.
 */
#include "print/style_vocabulary.h"

#include "common/text.h"

namespace quorvel::print {

Colour ColourFromText(std::string_view text) {
    for (const ColourName& name : kColourNames) {
        if (text == name.japanese || text == name.english) return name.value;
    }
    int number = 0;
    // A number is tried only after every name: "255" yields 255, the same value as 赤色, while "-1"
    // or "16777216" falls through to black.
    if (ParseInteger(text, number) && number >= 0 && number <= 0xFFFFFF) {
        return static_cast<Colour>(number);
    }
    return kBlack;
}

PenStyle PenStyleFromText(std::string_view text) {
    for (const PenStyleName& name : kPenStyleNames) {
        if (text == name.text) return name.style;
    }
    return PenStyle::Solid;
}

std::string_view PenStyleText(PenStyle style) {
    for (const PenStyleName& name : kPenStyleNames) {
        if (style == name.style) return name.text;
    }
    return kPenStyleNames.front().text;
}

FillStyle FillStyleFromText(std::string_view text) {
    for (const FillStyleName& name : kFillStyleNames) {
        if (text == name.text) return name.style;
    }
    return FillStyle::Solid;
}

std::string_view FillStyleText(FillStyle style) {
    for (const FillStyleName& name : kFillStyleNames) {
        if (style == name.style) return name.text;
    }
    return kFillStyleNames.front().text;
}

FontStyle FontStyleFromText(std::string_view text) {
    for (const FontStyleName& name : kFontStyleNames) {
        if (text == name.text) return name.style;
    }
    return FontStyle::Regular;
}

std::string_view FontStyleText(FontStyle style) {
    for (const FontStyleName& name : kFontStyleNames) {
        if (style == name.style) return name.text;
    }
    // Regular has no table entry, so it is written as empty text.
    return {};
}

}  // namespace quorvel::print

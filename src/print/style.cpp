/*
 * Implements the lookups declared for a style: where the elements split into first-page and
 * later-page parts, which header holds the document-wide settings, which data position places a
 * column, and how the text fields of titles and data positions turn into numbers.
 */
#include "print/style.h"

#include <algorithm>

#include "common/text.h"

namespace quorvel::print {

namespace {

// The index of the first "[sub]" element, or elements.size() when there is none, so that the first
// page then gets every element and the later pages none.
std::size_t SplitIndex(const Style& style) {
    auto split = std::find_if(style.elements.begin(), style.elements.end(),
                              [](const StyleElement& e) { return e.as<PageSplit>() != nullptr; });
    return static_cast<std::size_t>(split - style.elements.begin());
}

}  // namespace

bool TitleText::isDroppedOnWriting() const {
    int value = 0;
    // Only a field that parses as an integer after trimming can drop the title; any other text
    // keeps it.
    return ParseInteger(Trim(number), value) && value == kDroppedTitleNumber;
}

bool IsNumericColumn(int column) {
    switch (column) {
        case 3:
        case 5:
        case 6:
        case 8:
        case 10:
        case 12:
        case 14:
        case 16:
            return true;
        default:
            return false;
    }
}

int DataPosition::fontSizeFor(int column) const {
    int size = 0;
    if (ParseInteger(Trim(fontSize), size)) return size;
    return IsNumericColumn(column) ? 11 : 10;
}

int DataPosition::textPitch() const {
    // A fraction or non-number gives 0: a pitch of 3.5 prints 0, a pitch of 4 prints 4.
    if (!pitch.isNumber() || pitch.value() != pitch.value().truncated()) return 0;
    return static_cast<int>(pitch.value().wholeUnits());
}

std::span<const StyleElement> FirstPageElements(const Style& style) {
    return std::span(style.elements).first(SplitIndex(style));
}

std::span<const StyleElement> LaterPageElements(const Style& style) {
    std::size_t split = SplitIndex(style);
    // Needed because subspan(split + 1) past the end would be out of range.
    if (split == style.elements.size()) return {};
    return std::span(style.elements).subspan(split + 1);
}

const PageHeader* FirstPageHeader(const Style& style) {
    for (const StyleElement& element : FirstPageElements(style)) {
        if (const auto* header = element.as<PageHeader>()) return header;
    }
    return nullptr;
}

const DataPosition* FindDataPosition(const Style& style, int column, int set) {
    if (column < 0 || column >= kDataPositionsPerSet || set < 1 || set > kDataPositionSets) {
        return nullptr;
    }
    // Sets are laid out one after another, 20 entries each: set 2, column 3 is index 23. The size
    // check covers a style holding fewer entries than the three full sets.
    std::size_t index = static_cast<std::size_t>((set - 1) * kDataPositionsPerSet + column);
    return index < style.dataPositions.size() ? &style.dataPositions[index] : nullptr;
}

}  // namespace quorvel::print

/*
 * Text helpers for the semicolon-separated field format, CSV export, lines and whitespace, and
 * numbers as a user types them. Field text is split by SplitFields or read one field at a time
 * through FieldReader, and FieldSafeText keeps typed semicolons from starting new fields.
 * ParseTypedNumber narrows full-width input to ASCII, checks sign, grouping and point, and leaves
 * the decimal conversion and rounding to ParseDecimal. CsvNumberField uses a similar notion of a
 * plain number to decide what may be written without the CSV formula guard.
 */
#include "common/text.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace quorvel {

// Always yields at least one field. Empty text gives one empty field, "a;;b" gives "a", "" and
// "b", and a trailing ';' adds an empty last field. The views point into text, which must outlive
// the result.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string GetField(std::string_view text, int n) {
    // n counts from 1. Below 1 or past the last field gives an empty string, the same as an empty
    // field.
    if (n < 1) return {};
    auto fields = SplitFields(text);
    if (static_cast<std::size_t>(n) > fields.size()) return {};
    return std::string(fields[n - 1]);
}

std::string GetFieldOrLast(std::string_view text, int n) {
    if (n < 1) return {};
    auto fields = SplitFields(text);
    // SplitFields never returns an empty list, so the index cannot underflow. For "a;b", n of 5
    // gives "b".
    std::size_t index = std::min(static_cast<std::size_t>(n), fields.size()) - 1;
    return std::string(fields[index]);
}

std::string FieldSafeText(std::string_view typed) {
    // The full-width semicolon keeps typed text from being split as a field separator later.
    return ReplaceAll(typed, ";", "；");
}

std::string FieldReader::next() {
    std::size_t end = rest_.find(';');
    std::string field;
    if (end == std::string_view::npos) {
        field = std::string(rest_);
        rest_ = {};
        done_ = true;
    } else {
        field = std::string(rest_.substr(0, end));
        rest_.remove_prefix(end + 1);
        // A trailing separator ends the reading, so "a;" yields only "a", unlike SplitFields,
        // which adds an empty field.
        if (rest_.empty()) done_ = true;
    }
    return field;
}

std::string StripLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
    // An empty pattern would match at the same position forever, so the text is returned
    // unchanged.
    if (find.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    for (;;) {
        std::size_t hit = text.find(find, start);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(start, hit - start));
        out.append(replacement);
        // Matches are replaced left to right without overlap: "aaa" with "aa" replaces only the
        // first two.
        start = hit + find.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string CsvField(std::string_view text) {
    std::string cell(text);
    // The apostrophe makes a spreadsheet read the cell as text instead of a formula. "-5" becomes
    // "'-5" here, which is why numbers go through CsvNumberField.
    if (!cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos)
        cell.insert(0, 1, '\'');
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    // Inner quotes are doubled and the whole cell quoted: a"b becomes "a""b".
    return '"' + ReplaceAll(cell, "\"", "\"\"") + '"';
}

std::string CsvNumberField(std::string_view text) {
    // An optional minus, digits, and optional decimals: nothing a spreadsheet could evaluate.
    std::string_view digits = text;
    if (digits.starts_with('-')) digits.remove_prefix(1);
    const std::size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view("0") : digits.substr(point + 1);
    const auto allDigits = [](std::string_view part) {
        return !part.empty() &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // "-12.5" and "100" pass unchanged. "5." has empty decimals and "-" an empty whole part, so
    // they go through CsvField, where "-" becomes "'-".
    if (allDigits(whole) && allDigits(decimals)) return std::string(text);
    return CsvField(text);
}

std::string DigitsOnly(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') out += c;
    }
    return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Empty text gives no lines, and a final newline does not add an empty last line: "a\r\nb\n"
    // gives "a" and "b".
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = next;
    }
    return lines;
}

std::string Trim(std::string_view text) {
    constexpr std::string_view kIdeographicSpace = "\u3000";
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        } else if (text.substr(0, 3) == kIdeographicSpace) {
            text.remove_prefix(3);
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        } else if (text.size() >= 3 && text.substr(text.size() - 3) == kIdeographicSpace) {
            text.remove_suffix(3);
        } else {
            break;
        }
    }
    return std::string(text);
}

bool ParseInteger(std::string_view text, int& value) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars does not accept a leading '+', so it is stripped here; "+-5" is refused
        // because the remainder would otherwise parse as negative.
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    int parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Out-of-range values and trailing characters both fail, and value is left untouched on any
    // failure.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

namespace {

// The half-width character a Japanese input method's character stands for; 0 for none.
char NarrowNumberChar(std::string_view wide) {
    static constexpr std::pair<std::string_view, char> kWide[] = {
        {"．", '.'}, {"，", ','}, {"－", '-'}, {"−", '-'}, {"ー", '-'}, {"＋", '+'}, {"％", '%'}};
    if (wide.size() == 3 && wide.substr(0, 2) == "\xEF\xBC") {
        const auto last = static_cast<unsigned char>(wide[2]);
        // Full-width digits share their first two bytes, so the last byte's distance from 0x90 is
        // the digit.
        if (last >= 0x90 && last <= 0x99) return static_cast<char>('0' + (last - 0x90));  // ０-９
    }
    for (const auto& [form, narrow] : kWide)
        if (wide == form) return narrow;
    return 0;
}

// The length of the UTF-8 character that starts with this byte.
std::size_t CharLength(unsigned char lead) {
    // Sizes by the lead byte alone; a byte below 0x80 is ASCII.
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

}  // namespace

std::optional<Money> ParseTypedNumber(std::string_view typed, NumberKind kind) {
    const std::string trimmed = Trim(typed);
    // Blank input counts as zero, not as an error.
    if (trimmed.empty()) return Money();
    std::string_view rest = trimmed;
    if (kind == NumberKind::Money && rest.ends_with("円")) {
        rest.remove_suffix(std::string_view("円").size());
    }
    std::string narrow;
    for (std::size_t i = 0; i < rest.size();) {
        const std::size_t length = CharLength(static_cast<unsigned char>(rest[i]));
        const std::string_view c = rest.substr(i, length);
        // A multi-byte character without a half-width counterpart rejects the whole input.
        const char n = length == 1 ? c[0] : NarrowNumberChar(c);
        if (n == 0) return std::nullopt;
        narrow += n;
        i += length;
    }
    // Stripped after narrowing, so a full-width percent sign is removed too.
    if (kind == NumberKind::Rate && narrow.ends_with('%')) narrow.pop_back();
    std::string_view text = narrow;
    std::string plain;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        // A '+' is dropped, and a '-' is carried into the plain text.
        if (text.front() == '-') plain += '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // An integer field refuses any decimal point rather than rounding.
    if (point != std::string_view::npos && kind == NumberKind::Integer) return std::nullopt;
    // Separators only between groups of three: "1,234" but never "1,23" or "12,".
    if (whole.find(',') != std::string_view::npos) {
        const std::string fields = ReplaceAll(whole, ",", ";");
        const auto groups = SplitFields(fields);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::size_t size = groups[g].size();
            // The first group takes one to three digits and every later one exactly three:
            // "12,345" passes, "1,23" and "1234,567" fail.
            if (g == 0 ? (size < 1 || size > 3) : size != 3) return std::nullopt;
        }
    }
    plain += ReplaceAll(whole, ",", "");
    if (point != std::string_view::npos) plain += "." + std::string(fraction);
    // Nothing but the sign, the digits and one point is left.
    const std::size_t digits = DigitsOnly(plain).size();
    const std::size_t marks = (plain.front() == '-') + (point != std::string_view::npos);
    // The count proves nothing else is left. "1.2.3" keeps "2.3" as its fraction: plain is "1.2.3"
    // with three digits and one mark, which makes four, not five, so it is refused.
    if (digits == 0 || digits + marks != plain.size()) return std::nullopt;
    // Extra decimals are rounded here to four, half to even, rather than refused.
    return ParseDecimal(plain);
}

}  // namespace quorvel

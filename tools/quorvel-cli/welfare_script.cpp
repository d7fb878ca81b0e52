/*
 * Runs the @welfare, @welfareratio and @welfaresend script words against one legal-welfare dialog
 * that WelfareScript keeps open across lines. Each handled word obtains the dialog through
 * dialog(), which opens a new one through OpenWelfareDialog when none is open or the held one has
 * closed. An @welfare line is first parsed whole into a WelfareLine, and only then does ApplyTo
 * copy the keys present into the dialog's values. A bad key or number therefore throws
 * std::runtime_error carrying the line and leaves the boxes unchanged. The destructor cancels a
 * dialog still open when the script ends.
 */
#include "welfare_script.h"

#include <array>
#include <stdexcept>

#include "common/text.h"
#include "core/session.h"

namespace quorvel::cli {

namespace {

// Each error carries the offending script line after the reason.
std::runtime_error mistake(const std::string& what, const std::string& line) {
    return std::runtime_error(what + ": " + line);
}

// Blank text is rejected even if the parser accepted it, so callers that allow an empty box test
// for blank before calling.
Money percent(std::string_view text, const std::string& line) {
    auto value = ParseTypedNumber(text, NumberKind::Rate);
    if (!value || Trim(text).empty())
        throw mistake("数値ではありません: " + std::string(text), line);
    return *value;
}

// The five comma-separated values of rates= and names=.
std::array<std::string, kWelfareItems> five(std::string_view text, const std::string& line) {
    std::array<std::string, kWelfareItems> values;
    std::size_t n = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        if (n == values.size()) throw mistake("五つの値を , で区切ります", line);
        values[n++] = std::string(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (n != values.size()) throw mistake("五つの値を , で区切ります", line);
    return values;
}

// One @welfare line, read whole before any box changes: a mistake anywhere changes nothing.
struct WelfareLine {
    std::optional<std::string> name;
    std::optional<std::optional<Money>> ratio;  // ratio= alone empties the box
    std::optional<std::array<Money, kWelfareItems>> rates;
    std::optional<std::array<std::string, kWelfareItems>> names;
    std::optional<Money> covered;
    std::optional<bool> formulaInSpecification;

    // words[0] is the command word and is skipped. Every later word must be KEY=VALUE split at its
    // first '=', and a repeated key replaces the earlier value.
    static WelfareLine Parse(const std::vector<std::string_view>& words, const std::string& line) {
        WelfareLine parsed;
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::size_t equals = words[i].find('=');
            if (equals == std::string_view::npos) throw mistake("KEY=VALUE ではありません", line);
            const std::string_view key = words[i].substr(0, equals);
            const std::string_view value = words[i].substr(equals + 1);
            if (key == "name") {
                parsed.name = std::string(value);
            } else if (key == "ratio") {
                // An empty "ratio=" stores an engaged outer optional holding nullopt, which
                // ApplyTo writes to empty the box; with no ratio key the outer optional stays
                // empty and the box is untouched.
                parsed.ratio =
                    Trim(value).empty() ? std::nullopt : std::optional<Money>(percent(value, line));
            } else if (key == "rates") {
                std::array<Money, kWelfareItems> rates;
                const auto texts = five(value, line);
                for (int n = 0; n < kWelfareItems; ++n)
                    rates[n] = Trim(texts[n]).empty() ? Money() : percent(texts[n], line);
                parsed.rates = rates;
            } else if (key == "names") {
                parsed.names = five(value, line);
            } else if (key == "covered") {
                parsed.covered = percent(value, line);
            } else if (key == "formula") {
                if (value != "spec" && value != "remark")
                    throw mistake("formula は spec か remark です", line);
                parsed.formulaInSpecification = value == "spec";
            } else {
                throw mistake("法定福利費に " + std::string(key) + " はありません", line);
            }
        }
        return parsed;
    }

    void ApplyTo(WelfareValues& v) const {
        if (name) v.name = *name;
        if (ratio) v.ratio = *ratio;
        if (rates) v.itemRates = *rates;
        if (names) v.itemNames = *names;
        if (covered) v.covered = *covered;
        if (formulaInSpecification) v.formulaInSpecification = *formulaInSpecification;
    }
};

}  // namespace

// Cancel may throw, and the exception is swallowed because a destructor must not throw.
WelfareScript::~WelfareScript() {
    try {
        if (dialog_ && dialog_->open()) dialog_->Cancel();
    } catch (const std::exception&) {
        // The settings file is only a convenience for the next time.
    }
}

WelfareDialogLogic& WelfareScript::dialog(const std::string& line) {
    // A held dialog that is no longer open is discarded and replaced by a freshly opened one.
    if (!dialog_ || !dialog_->open()) {
        dialog_.reset();
        auto opened = OpenWelfareDialog(session_);
        if (!opened) throw mistake("法定福利費の画面は開けません", line);
        dialog_.emplace(std::move(*opened));
    }
    return *dialog_;
}

bool WelfareScript::Run(const std::vector<std::string_view>& words, const std::string& line) {
    const std::string_view word = words[0];
    if (word == "welfare") {
        // Parsing runs before dialog() is called, so a mistaken line does not even open the
        // dialog.
        const WelfareLine parsed = WelfareLine::Parse(words, line);
        parsed.ApplyTo(dialog(line).values());
    } else if (word == "welfareratio") {
        if (words.size() != 1) throw mistake("@welfareratio に引数はありません", line);
        dialog(line).TakeLabourRatio();
    } else if (word == "welfaresend") {
        int button = 0;
        // Only 1 to 3 are accepted and cast to WelfareStyle; a false Send becomes an error.
        if (words.size() != 2 || !ParseInteger(words[1], button) || button < 1 || button > 3)
            throw mistake("@welfaresend 1 か 2 か 3 です", line);
        if (!dialog(line).Send(static_cast<WelfareStyle>(button)))
            throw mistake("法定福利費は書き込まれませんでした", line);
    } else {
        return false;
    }
    return true;
}

}  // namespace quorvel::cli

/*
 * Carries out the @anzopt… lines of an apply script on a piping option window that it holds.
 * Unlike the duct script, window() opens the window whenever none is open, so @anzoptset and
 * @anzoptcopy work without a prior @anzopt. Each set or copy line is parsed whole into edits or
 * copies before the window is touched.
 */
#include "piping_options_script.h"

#include <stdexcept>

namespace quorvel::cli {

namespace {

std::runtime_error mistake(const std::string& what, const std::string& line) {
    return std::runtime_error(what + ": " + line);
}

}  // namespace

// Reuses the window while it is open. A window that was closed is dropped and a new one is opened
// in its place.
PipingOptionsLogic& PipingOptionsScript::window(const std::string& line) {
    if (!window_ || !window_->open()) {
        window_.reset();
        auto opened = OpenPipingOptions(session_);
        if (!opened) throw mistake("集計ｵﾌﾟｼｮﾝの画面は開けません", line);
        window_.emplace(std::move(*opened));
    }
    return *window_;
}

bool PipingOptionsScript::Run(const std::vector<std::string_view>& words, const std::string& line) {
    const std::string_view word = words[0];
    if (word == "anzopt") {
        if (words.size() != 1) throw mistake("@anzopt に引数はありません", line);
        // Refuses a window that is already open; otherwise window(line) opens it.
        if (window_ && window_->open()) throw mistake("集計ｵﾌﾟｼｮﾝは開いています", line);
        window(line);
    } else if (word == "anzoptset" || word == "anzoptcopy") {
        if (words.size() < 2) throw mistake("項目がありません", line);
        const bool set = word == "anzoptset";
        std::vector<PipingOptionEdit> edits;
        std::vector<PipingOptionCopy> copies;
        // Every word is parsed before the window is opened or anything is changed. A parser's
        // invalid_argument becomes a runtime_error that carries the line.
        try {
            for (std::size_t i = 1; i < words.size(); ++i) {
                if (!set) {
                    copies.push_back(ParsePipingCopy(words[i]));
                    continue;
                }
                const std::size_t equals = words[i].find('=');
                if (equals == std::string_view::npos)
                    throw std::invalid_argument("KEY=VALUE ではありません");
                edits.push_back(
                    ParsePipingOption(words[i].substr(0, equals), words[i].substr(equals + 1)));
            }
        } catch (const std::invalid_argument& e) {
            throw mistake(e.what(), line);
        }
        // Because the window is opened only after parsing, a mistaken line does not open it.
        PipingOptionsLogic& logic = window(line);
        // Only one of the two lists is filled, since a line is either anzoptset or anzoptcopy.
        for (const PipingOptionEdit& edit : edits)
            edit(logic.settings());
        for (const PipingOptionCopy& copy : copies)
            copy(logic);
    } else if (word == "anzoptrun") {
        if (words.size() != 1) throw mistake("@anzoptrun に引数はありません", line);
        if (!window_ || !window_->open()) throw mistake("集計ｵﾌﾟｼｮﾝは開いていません", line);
        // window_ keeps the closed logic. A later window(line) sees open() as false and replaces
        // it.
        window_->Close();
    } else {
        return false;
    }
    return true;
}

}  // namespace quorvel::cli

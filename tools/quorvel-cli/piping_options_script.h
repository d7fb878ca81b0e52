#pragma once

// The script lines of `quorvel-cli apply` that drive the piping aggregation's option window
// (集計ｵﾌﾟｼｮﾝ) of the open section: @anzopt opens it, @anzoptset KEY=VALUE … sets its boxes,
// choices and captions by their controls' names, @anzoptcopy WHAT … runs the boxes' popups and
// @anzoptrun closes it, which aggregates the section with what the window holds. A window the
// script leaves open is dropped without a run.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/piping_options_dialog.h"

namespace quorvel::cli {

class PipingOptionsScript {
  public:
    explicit PipingOptionsScript(Session& session) : session_(session) {}

    // Runs the line when it is one of these; false for any other word. A line is read whole
    // before anything changes; throws std::runtime_error for a mistaken or refused line.
    bool Run(const std::vector<std::string_view>& words, const std::string& line);

  private:
    // The window, opened through the command's refusal when it is not open.
    PipingOptionsLogic& window(const std::string& line);

    Session& session_;
    std::optional<PipingOptionsLogic> window_;
};

}  // namespace quorvel::cli

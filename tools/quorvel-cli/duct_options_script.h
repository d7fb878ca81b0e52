#pragma once

// The script lines of `quorvel-cli apply` that drive the duct aggregation's option window
// 数量調書集計: @dactopt opens it, @dactoptset KEY=VALUE … changes its boxes (the keys of its
// settings file without the brackets: dact_opt_01, dact_calcopt_01 … 06, dact_tn_i, dact_tc_i,
// dact_nn_i, dact_ni_i, dact_adnum_i, dact_adtanka_i, dact_cutcb_i, dact_cuttn_i),
// @dactoptrename i tn|nn clicks a name (the prompt takes the next @answer),
// @dactoptdefaults load|save and @dactoptclose send|cancel, which aggregates either way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/duct_options_dialog.h"

namespace quorvel::cli {

class DuctOptionsScript {
  public:
    explicit DuctOptionsScript(Session& session) : session_(session) {}

    // Runs the line when it is one of these; false for any other word. Throws
    // std::runtime_error for a mistaken or refused line; a mistaken line changes nothing.
    bool Run(const std::vector<std::string_view>& words, const std::string& line);

  private:
    DuctOptionsLogic& window(const std::string& line);

    Session& session_;
    // A window the script leaves open is never closed: nothing aggregates.
    std::optional<DuctOptionsLogic> window_;
};

}  // namespace quorvel::cli

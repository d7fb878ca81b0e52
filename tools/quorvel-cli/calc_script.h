#pragma once

// The script lines of `quorvel-cli apply` that drive the calculated-unit-price dialog and the
// selection lists: @calc, @calcsend, @calcgroup, @choose and @edit.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"

namespace quorvel {
class CalcPriceDialogLogic;
class Databases;
}  // namespace quorvel

namespace quorvel::cli {

class CalcScript {
  public:
    explicit CalcScript(Session& session);
    ~CalcScript();

    // Runs the line when it is one of these; false for any other word. Throws
    // std::runtime_error for a mistaken or refused line.
    bool Run(const std::vector<std::string_view>& words, const std::string& line);
    // The run's databases (the session's owner), readied at the first line that needs them;
    // the other script lines that read the database use them too.
    Databases& databases();

  private:
    void calc(const std::vector<std::string_view>& words, const std::string& line);
    void choose(const std::vector<std::string_view>& words, const std::string& line);

    Session& session_;
    Databases* databases_ = nullptr;
    std::unique_ptr<CalcPriceDialogLogic> dialog_;
};

}  // namespace quorvel::cli

#pragma once

// The script lines of `quorvel-cli apply` that drive the legal welfare dialog: @welfare fills its
// boxes, @welfareratio is 比率取得 and @welfaresend 1|2|3 its three write buttons.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/welfare_dialog.h"

namespace quorvel::cli {

class WelfareScript {
  public:
    explicit WelfareScript(Session& session) : session_(session) {}
    // A dialog left open closes as キャンセル closes it.
    ~WelfareScript();

    // Runs the line when it is one of these; false for any other word. Throws
    // std::runtime_error for a mistaken or refused line.
    bool Run(const std::vector<std::string_view>& words, const std::string& line);

  private:
    // The dialog, opened through the command's refusals when it is not open.
    WelfareDialogLogic& dialog(const std::string& line);

    Session& session_;
    std::optional<WelfareDialogLogic> dialog_;
};

}  // namespace quorvel::cli

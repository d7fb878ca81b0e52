#pragma once

#include "common/platform.h"

namespace quorvel {

// The desktop's own trash, so a folder removed by mistake can be restored from there.
class QtTrash : public Trash {
  public:
    bool moveToTrash(const std::filesystem::path& path) override;
};

}  // namespace quorvel

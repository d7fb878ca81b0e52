#pragma once

// A work folder of its own for one command, so the user's open estimate and its files are never
// touched; removed with everything in it when the command ends.

#include <filesystem>
#include <random>
#include <string>

namespace quorvel::cli {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("quorvel-cli-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_ / "temp");
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace quorvel::cli

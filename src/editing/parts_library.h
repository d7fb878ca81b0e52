#pragma once

// The parts library: folders of parts files below the work folder's "part" folder, one level
// deep. Every name that reaches the file system here is checked first, so nothing is created,
// deleted or moved outside the library.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"
#include "core/document.h"

namespace quorvel {

// A refused or failed library operation; what() is the message for the user.
class PartsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Why a name typed for a new folder or parts file cannot be used; nullopt when it can. Refused:
// an empty name, "." and "..", path separators, the characters Windows forbids in names
// (<>:"/\|?* and control characters) and the names of Windows devices (CON, COM1, ...).
std::optional<std::string> RefuseEntryName(std::string_view name);

// The estimate sheet keeps its parts as .prt files, the take-off sheet as .epp files.
enum class PartsKind { Estimate, Takeoff };
std::string_view PartsExtension(PartsKind kind);

class PartsLibrary {
  public:
    // The two folders every library starts with.
    static constexpr std::string_view kStandardFolders[] = {"見積定型", "特記事項"};

    explicit PartsLibrary(const std::filesystem::path& workFolder) : root_(workFolder / "part") {}

    const std::filesystem::path& root() const { return root_; }

    // Creates the root and the standard folders when they are missing; failures are left for
    // the operations that need them.
    void Prepare() const;
    // The folders directly below the root, by name.
    std::vector<std::string> Folders() const;
    // The parts files of the kind in a folder, as names without the extension, by name; empty
    // for a folder that does not exist.
    std::vector<std::string> Files(const std::string& folder, PartsKind kind) const;
    // The file of a parts name in a folder (an existing file whose extension differs only in
    // case is taken as it is). Throws PartsError for a folder or name that would leave the
    // library.
    std::filesystem::path FilePath(const std::string& folder, const std::string& name,
                                   PartsKind kind = PartsKind::Estimate) const;

    // Each throws PartsError with the reason.
    void CreateFolder(const std::string& name) const;
    // Writes lines first to last of the open section as the parts file `name` of the folder,
    // replacing a file of that name.
    void SaveLines(const EstimateDocument& document, int first, int last, const std::string& folder,
                   const std::string& name) const;
    // Deletes the file at once (not to the trash).
    void DeleteFile(const std::string& folder, const std::string& name,
                    PartsKind kind = PartsKind::Estimate) const;
    // The folder with its files goes to the trash.
    void RemoveFolder(const std::string& folder, Trash& trash) const;

    struct MoveOutcome {
        std::vector<std::string> moved;  // in the order given
        std::string error;               // empty when every file was moved
    };
    // Moves the files, in order, to the other folder under the same names. The first file that
    // cannot be moved (missing, no access, or a file of that name in the target) stops the move
    // with the system's reason; the files moved before it stay moved. Moving into the same
    // folder does nothing.
    MoveOutcome MoveFiles(const std::string& from, const std::string& to,
                          const std::vector<std::string>& names,
                          PartsKind kind = PartsKind::Estimate) const;

  private:
    // root/folder for a folder name that stays inside the library.
    std::filesystem::path folderPath(const std::string& folder) const;

    std::filesystem::path root_;
};

}  // namespace quorvel

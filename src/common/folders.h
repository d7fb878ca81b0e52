#pragma once

// Where the program keeps its files, and how the work folder is first filled and later repaired
// from the factory copies.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/platform.h"

namespace quorvel {

struct Folders {
    std::filesystem::path work;      // per-installation data: settings, work files, styles, ...
    std::filesystem::path database;  // the SQLite files, possibly shared on a network folder
    std::filesystem::path program;   // the executable's folder: the programs started beside it
    // The factory content (styles, settings, sample data, databases, parts); empty when it lies
    // in the program folder, as in a build folder.
    std::filesystem::path factory{};

    const std::filesystem::path& factoryFolder() const {
        return factory.empty() ? program : factory;
    }
};

// Which trade editions are installed.
struct Editions {
    bool piping = false;
    bool duct = false;
};

// $QUORVEL_WORKFOLDER when set, otherwise the platform data folder + harlowe/quorvel_r7.
std::filesystem::path ResolveWorkFolder();

// [Network_Dir] of the work folder's Network_conf.conf; empty when none is set or the file cannot
// be read.
std::string NetworkFolderSetting(const std::filesystem::path& workFolder);

// [Network_Dir] of the work folder's Network_conf.conf, otherwise the platform data folder +
// harlowe/database. Created when missing (a failure is left for the database to report).
std::filesystem::path ResolveDatabaseFolder(const std::filesystem::path& workFolder);

// The database server of a run: $QUORVEL_DATABASE_SERVER when set (empty: the files), otherwise
// [Database_Server] of the work folder's Network_conf.conf; empty for the SQLite files.
std::string ResolveDatabaseServer(const std::filesystem::path& workFolder);

// Readies the work folder for a start, in this order: a missing work folder is created and
// filled from the factory (first run); temp, conf, backup, part and printdata are made sure of;
// style and the two part folders are repaired when missing; then the folders of the installed
// editions. Folders that cannot be created and copies that fail are not reported: the next start
// tries again. Returns true when this was a first run. A caller that has already created
// folders inside the work folder says whether it existed before.
bool PrepareWorkFolder(const Folders& folders, Editions editions,
                       std::optional<bool> firstRun = std::nullopt);

// Copies the files (not subfolders) of one folder into another, replacing files of the same
// name. With an extension (".prt") only files with that extension, compared without case.
void CopyFolderFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::string_view extension = {});

// Moves a folder and its contents to the trash, silently; a trailing separator is ignored, a
// missing folder and any failure are ignored.
void RemoveFolder(const std::filesystem::path& folder, Trash& trash);

}  // namespace quorvel

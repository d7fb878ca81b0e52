/*
 * Decides where a program's factory content sits: the folder at the build-time
 * QUORVEL_FACTORY_FROM_PROGRAM path relative to the executable's folder when that folder exists,
 * otherwise the executable's folder itself.
 */
#include "common/program_place.h"

#include "common/platform.h"

#ifndef QUORVEL_FACTORY_FROM_PROGRAM
#error "the build names the factory folder relative to the program folder of an install"
#endif

namespace quorvel {

namespace fs = std::filesystem;

namespace {

// The install's factory folder for a program in `programFolder`, whether it exists or not.
fs::path installedFactoryFolder(const fs::path& programFolder) {
    return (programFolder / fs::path(QUORVEL_FACTORY_FROM_PROGRAM)).lexically_normal();
}

}  // namespace

bool RunsInstalled(const fs::path& programFolder) {
    std::error_code ec;
    // Any error from the filesystem query counts as not installed, so the build-folder layout is
    // assumed.
    return fs::is_directory(installedFactoryFolder(programFolder), ec);
}

fs::path FactoryFolderOf(const fs::path& programFolder) {
    return RunsInstalled(programFolder) ? installedFactoryFolder(programFolder) : programFolder;
}

Folders ProgramFolders(fs::path work, fs::path database) {
    const fs::path program = ExecutableFolder();
    return {std::move(work), std::move(database), program, FactoryFolderOf(program)};
}

}  // namespace quorvel

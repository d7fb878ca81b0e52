#pragma once

// Where a program finds its factory content: in a build folder beside the programs, once
// installed in the data folder of the install (<prefix>/share/quorvel beside <prefix>/bin).
// The work folder, the settings and the databases never live in either.

#include <filesystem>

#include "common/folders.h"

namespace quorvel {

// The install's factory folder when `programFolder` is the program folder of an install and that
// folder exists, otherwise `programFolder` itself.
std::filesystem::path FactoryFolderOf(const std::filesystem::path& programFolder);

// Whether a program in `programFolder` runs from an install rather than from a build folder.
bool RunsInstalled(const std::filesystem::path& programFolder);

// The running program's folders: the executable's folder and its factory folder, with the given
// work and database folders.
Folders ProgramFolders(std::filesystem::path work, std::filesystem::path database = {});

}  // namespace quorvel

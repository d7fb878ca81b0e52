/*
 * Works out where the work and database folders lie and fills or repairs the work folder from the
 * factory copies. PrepareWorkFolder fills a new work folder through populateFirstRun, makes sure
 * of the standing subfolders, then calls repairFolder, which copies factory files only into a
 * folder it had to create, so an existing folder keeps the files it has. Folder creation errors
 * are swallowed, and copies go through CopyFolderFiles and CopyFileBytes, whose results are not
 * checked here. Settings files that cannot be parsed count as having no setting.
 */
#include "common/folders.h"

#include <algorithm>
#include <cstdlib>

#include "common/conf_file.h"
#include "common/files.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

const fs::path kHarlowe = "harlowe";
// Built through PathFromText so the Japanese names are read as UTF-8 whatever the platform's
// narrow encoding is.
const fs::path kEstimateTemplates = PathFromText("見積定型");
const fs::path kSpecialNotes = PathFromText("特記事項");

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void makeFolder(const fs::path& path) {
    std::error_code ignored;
    fs::create_directories(path, ignored);
}

// Creates a missing folder and fills it from the factory; an existing folder is left alone.
void repairFolder(const fs::path& target, const fs::path& factory,
                  std::string_view extension = {}) {
    if (isFolder(target)) return;
    makeFolder(target);
    CopyFolderFiles(factory, target, extension);
}

// Only A to Z are folded, so the bytes of non-ASCII UTF-8 names stay as they are.
std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

void populateFirstRun(const Folders& f) {
    const fs::path& factory = f.factoryFolder();
    makeFolder(f.work);
    for (const char* name : {"data", "style", "conf", "printdata", "temp", "quorvel_data"}) {
        makeFolder(f.work / name);
    }
    CopyFolderFiles(factory / "style", f.work / "style");
    CopyFolderFiles(factory / "conf", f.work / "conf");
    // The factory's sample data becomes the work folder's quorvel_data.
    CopyFolderFiles(factory / "sampledata", f.work / "quorvel_data");
    CopyFolderFiles(factory / "data", f.work / "data");
}

}  // namespace

fs::path ResolveWorkFolder() {
    std::string fromEnvironment = EnvironmentValue("QUORVEL_WORKFOLDER");
    // An empty variable counts as unset.
    if (!fromEnvironment.empty()) return PathFromText(fromEnvironment);
    return PlatformDataFolder() / kHarlowe / "quorvel_r7";
}

std::string NetworkFolderSetting(const fs::path& workFolder) {
    try {
        return ReadNetworkFolder(workFolder);
    } catch (const FormatError&) {
        return {};  // an unreadable settings file counts as missing
    }
}

fs::path ResolveDatabaseFolder(const fs::path& workFolder) {
    const std::string network = NetworkFolderSetting(workFolder);
    fs::path folder =
        network.empty() ? PlatformDataFolder() / kHarlowe / "database" : PathFromText(network);
    // A folder that cannot be created is still returned.
    if (!isFolder(folder)) makeFolder(folder);
    return folder;
}

std::string ResolveDatabaseServer(const fs::path& workFolder) {
    // Here a variable that is set but empty is returned as it is, meaning the SQLite files, and
    // the settings file is not read.
    if (const char* run = std::getenv("QUORVEL_DATABASE_SERVER")) return run;
    try {
        return ReadDatabaseServer(workFolder);
    } catch (const FormatError&) {
        return {};
    }
}

void CopyFolderFiles(const fs::path& from, const fs::path& to, std::string_view extension) {
    std::error_code ec;
    if (!isFolder(from)) return;
    std::string wanted = lowerAscii(std::string(extension));
    // Iteration stops at the first error; files copied before it stay.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // extension() includes the dot, so the wanted extension must include it too: ".prt"
        // matches "a.PRT".
        if (!wanted.empty() && lowerAscii(PathText(it->path().extension())) != wanted) continue;
        CopyFileBytes(it->path(), to / it->path().filename());
    }
}

bool PrepareWorkFolder(const Folders& f, Editions editions, std::optional<bool> givenFirstRun) {
    // The caller's answer replaces the check, since folders it created would make the work folder
    // look existing.
    const bool firstRun = givenFirstRun.value_or(!isFolder(f.work));
    const fs::path& factory = f.factoryFolder();
    if (firstRun) populateFirstRun(f);
    for (const char* name : {"temp", "conf", "backup", "part", "printdata"}) {
        makeFolder(f.work / name);
    }

    repairFolder(f.work / "style", factory / "style");
    repairFolder(f.work / "part" / kEstimateTemplates, factory / "part" / kEstimateTemplates);
    repairFolder(f.work / "part" / kSpecialNotes, factory / "part" / kSpecialNotes, ".prt");

    if (editions.piping) {
        makeFolder(f.work / "ex_data");
        makeFolder(f.work / "conf");
        for (const char* name : {"quorvelR7EX.db3", "DataSort_ex.conf", "keito_name.conf"}) {
            fs::path target = f.work / "ex_data" / name;
            // Each of these files is copied only when missing, so a user's copy is never replaced.
            if (!FileExists(target)) CopyFileBytes(factory / "ex_data" / name, target);
        }
        repairFolder(f.work / "style" / "ex_data", factory / "style" / "ex_data");
    }
    if (editions.duct) {
        fs::path ductData = f.work / "dx_data";
        // The sort settings are copied only when the dx_data folder itself had to be created.
        if (!isFolder(ductData)) {
            makeFolder(ductData);
            fs::path target = ductData / "datasort_dx.conf";
            if (!FileExists(target))
                CopyFileBytes(factory / "dx_data" / "datasort_dx.conf", target);
        }
        repairFolder(f.work / "style" / "dx_data", factory / "style" / "dx_data");
    }
    return firstRun;
}

void RemoveFolder(const fs::path& folder, Trash& trash) {
    fs::path path = folder;
    // "a/b/" has an empty file name, so it becomes "a/b" before the checks.
    if (!path.empty() && !path.has_filename() && path.has_parent_path()) path = path.parent_path();
    // An empty path, a root and anything that is not a folder are never moved.
    if (path.empty() || path == path.root_path() || !isFolder(path)) return;
    try {
        trash.moveToTrash(path);
    } catch (...) {
        // Removing is a tidy-up; a folder that stays is harmless.
    }
}

}  // namespace quorvel

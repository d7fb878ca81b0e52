#pragma once

// Loading and saving CurrentSettings: Quorvel.conf, USER_DATA.conf and Network_conf.conf in the
// work folder's conf folder, and the row QUORVEL of the estimate database's estconf table.

#include <exception>
#include <filesystem>
#include <functional>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/folders.h"
#include "common/user_interaction.h"
#include "database/databases.h"
#include "database/numbering.h"
#include "settings/current_settings.h"

namespace quorvel {

std::filesystem::path SettingsFilePath(const std::filesystem::path& workFolder, SettingStore store);

// The company data of USER_DATA.conf; a missing file is first written with the sample company.
void LoadCompanyData(CurrentSettings& settings, const std::filesystem::path& workFolder);

// Quorvel.conf alone (defaults when it is missing), for what is needed before the databases are
// ready (the start-up password) and for the runs that have no databases.
CurrentSettings LoadProgramSettings(const std::filesystem::path& workFolder);

// The value of the first line with the key in the work folder's Quorvel.conf as it stands;
// nullopt when the file or the key is missing.
std::optional<std::string> ReadConfValue(const std::filesystem::path& workFolder,
                                         std::string_view key);

// The numbering switches of the settings row as the database holds them now, for the runs that
// hold no settings of their own. Throws DatabaseError.
NumberingSettings LoadNumberingSettings(const Databases& databases);

// Start-up, once the databases are ready: company data, Quorvel.conf, the row and the network
// folder. Without Quorvel.conf (a first start) the defaults are written: the row's header,
// width and settings text (its counter stays, so numbers issued before are not issued again),
// Quorvel.conf, and Network_conf.conf when there is none (an existing entry is kept: a shared
// database must not silently turn into a local one). A password found as typed is stored
// hashed at once. An empty [Print_Dir] names the work folder's factory style when it is there.
// Throws FormatError for a settings file that is not CP932 text, and FileError for one that
// stands there but is no file (a folder, a FIFO, a device, a link to nowhere): only a missing
// file is a first start, and nothing is written otherwise. A first start whose row could not be
// written calls rowNotStored with the notice that says why (the caller tells the user) and goes
// on with the files.
CurrentSettings LoadSettings(const std::filesystem::path& workFolder, const Databases& databases,
                             const std::function<void(const std::string&)>& rowNotStored = {});

// What the stores hold, read without writing anything (for runs that are not the estimate
// program's start): the files of the work folder as far as they are there, and the row when
// the estimate database is there and holds it. Throws FormatError for a settings file that is
// not CP932 text.
CurrentSettings ReadStoredSettings(const std::filesystem::path& workFolder,
                                   const Databases* databases);

// The estimate program's settings as the print program reads them, writing nothing: its
// Quorvel.conf and its USER_DATA.conf, each when it is there. A file that cannot be read leaves
// its keys unread and the other file is read all the same; the first failure (FormatError) is
// handed back in `failure`.
CurrentSettings ReadPrintSettings(const std::filesystem::path& programFile,
                                  const std::filesystem::path& companyFile,
                                  std::exception_ptr& failure);

// The settings hook of a session that is not the estimate program's (the command line):
// ReadStoredSettings of the folders; the defaults when a settings file cannot be read.
std::function<CurrentSettings()> StoredSettingsReader(const Folders& folders,
                                                      UserInteraction& user);

// Before the settings window shows: the company data and the row's counter read again, so the
// window shows the counter as it is now.
void RefreshSettings(CurrentSettings& settings, const std::filesystem::path& workFolder,
                     const Databases& databases);

// The store a registration could not write, and those it had written before.
class SettingsStoreError : public std::runtime_error {
  public:
    SettingsStoreError(SettingStore store, const std::string& reason,
                       std::vector<SettingStore> written);
    SettingStore store() const { return store_; }
    const std::vector<SettingStore>& written() const { return written_; }

  private:
    SettingStore store_;
    std::vector<SettingStore> written_;
};

// A store as messages name it: its file name, or the database's settings row.
std::string SettingsStoreName(SettingStore store);

// 登　録: USER_DATA.conf, the row (its counter only when the user changed it), Quorvel.conf in
// table order with the lines it does not know after them, Network_conf.conf. Each file is
// checked first: one that could not be replaced (no file, read-only, its folder not writable)
// is refused before any store changes. The files are written even when the row could not be;
// the failure then says why (the caller tells the user). Throws SettingsStoreError naming the
// store that could not be written.
Written SaveSettings(CurrentSettings& settings, const std::filesystem::path& workFolder,
                     const Databases& databases);

// The settings of the estimate program's run: LoadSettings once the databases are there,
// Quorvel.conf alone before. A settings file that cannot be read (no file, not CP932 text) is
// told in a box naming the file and the line, once the databases are there; the run goes on with
// the defaults and nothing is written.
CurrentSettings LoadRunSettings(const std::filesystem::path& workFolder, const Databases* databases,
                                UserInteraction& user, const std::string& title,
                                const std::function<void(const std::string&)>& rowNotStored = {});

// Rewrites Quorvel.conf alone (the password, once hashed).
void SaveProgramSettings(const CurrentSettings& settings, const std::filesystem::path& workFolder);

// The start-up password: with [EDIT_OPT4]=TRUE asks for it (masked) and answers whether the
// program may go on; a wrong answer is told "パスワードが違います。" first. A password still stored
// as typed is stored hashed once it was answered.
bool StartupPasswordAccepted(const std::filesystem::path& workFolder, UserInteraction& user);

}  // namespace quorvel

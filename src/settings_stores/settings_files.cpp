#include "settings_stores/settings_files.h"

#include "common/files.h"
#include "common/text.h"
#include "core/print_launch.h"
#include "database/settings_store.h"
#include "settings/password.h"

namespace quorvel {

namespace fs = std::filesystem;

fs::path SettingsFilePath(const fs::path& workFolder, SettingStore store) {
    return workFolder / "conf" / fs::path(std::string(SettingStoreFile(store)));
}

namespace {

// A settings file as it stands; nullopt only when nothing is there (a first start). Whatever
// else stands there and is no file (a folder, a FIFO, a device, a link to nowhere) cannot be
// read, and must not pass for a first start that writes the defaults over the shared row. The
// type is checked before anything opens it: a FIFO would block the open.
std::optional<ConfFile> ReadSettingsFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_status entry = fs::symlink_status(file, ec);
    if (entry.type() == fs::file_type::not_found) return std::nullopt;
    if (!fs::is_regular_file(fs::status(file, ec)))
        throw FileError(file, "通常のファイルではないため、設定を読めません。");
    std::optional<ConfFile> conf = ConfFile::read(file);
    if (!conf) throw FileError(file, "設定を読めません。");
    return conf;
}

}  // namespace

void LoadCompanyData(CurrentSettings& settings, const fs::path& workFolder) {
    const fs::path file = SettingsFilePath(workFolder, SettingStore::Company);
    std::optional<ConfFile> conf = ReadSettingsFile(file);
    if (!conf) {
        WriteConfFile(file, CurrentSettings().companyLines());
        conf = ConfFile::read(file);
    }
    if (conf) settings.readCompanyFile(*conf);
}

CurrentSettings LoadProgramSettings(const fs::path& workFolder) {
    CurrentSettings settings;
    if (auto conf = ConfFile::read(SettingsFilePath(workFolder, SettingStore::Program)))
        settings.readProgramFile(*conf);
    return settings;
}

std::optional<std::string> ReadConfValue(const fs::path& workFolder, std::string_view key) {
    auto conf = ConfFile::read(SettingsFilePath(workFolder, SettingStore::Program));
    if (!conf) return std::nullopt;
    return conf->first(key);
}

NumberingSettings LoadNumberingSettings(const Databases& databases) {
    CurrentSettings settings;
    if (auto row = LoadSettingsRow(databases)) settings.readRowText(row->notes);
    return NumberingSettings::Of(settings);
}

void SaveProgramSettings(const CurrentSettings& settings, const fs::path& workFolder) {
    WriteTextLines(SettingsFilePath(workFolder, SettingStore::Program), settings.programLines());
}

namespace {

SettingsRow RowOf(const CurrentSettings& settings) {
    return {settings.value("header"), settings.value("keta"), settings.value("number"),
            settings.rowText()};
}

void WriteNetworkFile(const CurrentSettings& settings, const fs::path& workFolder) {
    // The server's line only when one is set: a file without it reads as the files.
    std::vector<std::pair<std::string, std::string>> lines{
        {"[Network_Dir]", settings.value("[Network_Dir]")}};
    if (!settings.value("[Database_Server]").empty())
        lines.push_back({"[Database_Server]", settings.value("[Database_Server]")});
    WriteConfFile(SettingsFilePath(workFolder, SettingStore::Network), lines);
}

// No style chosen yet: the factory style, when the work folder has it.
void TakeFactoryStyle(CurrentSettings& settings, const fs::path& workFolder) {
    settings.set("[Print_Dir]", PrintStyleSetting(workFolder, settings));
}

void ReadRow(CurrentSettings& settings, const Databases& databases) {
    if (auto row = LoadSettingsRow(databases)) {
        settings.readRowText(row->notes);
        settings.set("header", row->header);
        int width = 0;
        settings.set("keta", ParseInteger(row->width, width) ? row->width : "0");
        settings.takeStoredCounter(row->counter);
    }
}

}  // namespace

CurrentSettings LoadSettings(const fs::path& workFolder, const Databases& databases,
                             const std::function<void(const std::string&)>& rowNotStored) {
    CurrentSettings settings;
    LoadCompanyData(settings, workFolder);
    settings.set("[Network_Dir]", ReadNetworkFolder(workFolder));
    settings.set("[Database_Server]", ReadDatabaseServer(workFolder));
    std::optional<ConfFile> conf =
        ReadSettingsFile(SettingsFilePath(workFolder, SettingStore::Program));
    if (!conf) {
        if (auto counter = LoadNumberingCounter(databases)) settings.takeStoredCounter(*counter);
        const Written stored = StoreSettingsRow(databases, RowOf(settings), false);
        if (!stored && rowNotStored) rowNotStored(stored.notice());
        SaveProgramSettings(settings, workFolder);
        if (!FileExists(SettingsFilePath(workFolder, SettingStore::Network)))
            WriteNetworkFile(settings, workFolder);
        // From now on the file holds every key, as a later start will read it.
        settings.readProgramFile(ConfFile::fromLines(settings.programLines()));
        return settings;
    }
    settings.readProgramFile(*conf);
    TakeFactoryStyle(settings, workFolder);
    if (settings.passwordNeedsHash()) {
        settings.hashStoredPassword();
        SaveProgramSettings(settings, workFolder);
    }
    ReadRow(settings, databases);
    return settings;
}

CurrentSettings ReadStoredSettings(const fs::path& workFolder, const Databases* databases) {
    std::exception_ptr failure;
    CurrentSettings settings =
        ReadPrintSettings(SettingsFilePath(workFolder, SettingStore::Program),
                          SettingsFilePath(workFolder, SettingStore::Company), failure);
    if (failure) std::rethrow_exception(failure);
    settings.set("[Network_Dir]", ReadNetworkFolder(workFolder));
    settings.set("[Database_Server]", ReadDatabaseServer(workFolder));
    try {
        if (databases && databases->Holds(databases->paths().estimate))
            ReadRow(settings, *databases);
    } catch (const DatabaseError&) {
        // A database without its settings row yet: the row's keys keep their defaults.
    }
    return settings;
}

CurrentSettings ReadPrintSettings(const fs::path& programFile, const fs::path& companyFile,
                                  std::exception_ptr& failure) {
    CurrentSettings settings;
    failure = nullptr;
    try {
        if (auto company = ConfFile::read(companyFile)) settings.readCompanyFile(*company);
    } catch (const FormatError&) {
        failure = std::current_exception();
    }
    try {
        if (auto conf = ConfFile::read(programFile)) settings.readProgramFile(*conf);
    } catch (const FormatError&) {
        if (!failure) failure = std::current_exception();
    }
    return settings;
}

std::function<CurrentSettings()> StoredSettingsReader(const Folders& folders,
                                                      UserInteraction& user) {
    return [folders, &user] {
        try {
            const Databases databases(DatabasePaths::In(folders.database), user, "",
                                      ResolveDatabaseServer(folders.work));
            return ReadStoredSettings(folders.work, &databases);
        } catch (const std::exception&) {
            return CurrentSettings();
        }
    };
}

void RefreshSettings(CurrentSettings& settings, const fs::path& workFolder,
                     const Databases& databases) {
    LoadCompanyData(settings, workFolder);
    if (auto counter = LoadNumberingCounter(databases)) settings.takeStoredCounter(*counter);
}

std::string SettingsStoreName(SettingStore store) {
    const std::string_view file = SettingStoreFile(store);
    return file.empty() ? std::string("データベースの設定行") : std::string(file);
}

Written SaveSettings(CurrentSettings& settings, const fs::path& workFolder,
                     const Databases& databases) {
    const SettingStore files[] = {SettingStore::Company, SettingStore::Program,
                                  SettingStore::Network};
    // Every file is checked before any store is written: one that would refuse its write must
    // not leave the others changed.
    for (SettingStore store : files) {
        try {
            CheckReplaceable(SettingsFilePath(workFolder, store));
        } catch (const FileError& e) {
            throw SettingsStoreError(store, e.what(), {});
        }
    }
    std::vector<SettingStore> written;
    const auto write = [&](SettingStore store, const std::function<void()>& writeStore) {
        try {
            writeStore();
        } catch (const FileError& e) {
            throw SettingsStoreError(store, e.what(), written);
        }
        written.push_back(store);
    };
    write(SettingStore::Company, [&] {
        WriteConfFile(SettingsFilePath(workFolder, SettingStore::Company), settings.companyLines());
    });
    const Written stored = StoreSettingsRow(databases, RowOf(settings), settings.counterChanged());
    if (stored) {
        settings.takeStoredCounter(settings.value("number"));
        written.push_back(SettingStore::Row);
    }
    settings.hashStoredPassword();
    write(SettingStore::Program, [&] { SaveProgramSettings(settings, workFolder); });
    write(SettingStore::Network, [&] { WriteNetworkFile(settings, workFolder); });
    return stored;
}

namespace {

std::string StoreErrorText(SettingStore store, const std::string& reason,
                           const std::vector<SettingStore>& written) {
    std::string text =
        "環境設定を " + SettingsStoreName(store) + " に書き込めませんでした。" + reason;
    if (!written.empty()) {
        text += "\r\n書き込み済み: ";
        for (std::size_t i = 0; i < written.size(); ++i)
            text += (i ? "、" : "") + SettingsStoreName(written[i]);
    }
    return text;
}

}  // namespace

SettingsStoreError::SettingsStoreError(SettingStore store, const std::string& reason,
                                       std::vector<SettingStore> written)
    : std::runtime_error(StoreErrorText(store, reason, written)),
      store_(store),
      written_(std::move(written)) {}

CurrentSettings LoadRunSettings(const fs::path& workFolder, const Databases* databases,
                                UserInteraction& user, const std::string& title,
                                const std::function<void(const std::string&)>& rowNotStored) {
    try {
        if (databases) return LoadSettings(workFolder, *databases, rowNotStored);
        return LoadProgramSettings(workFolder);
    } catch (const std::exception& e) {
        // Told once, when the databases are there; the run goes on with the defaults and writes
        // nothing over the file, which the user may still mend.
        if (databases) {
            const bool file =
                dynamic_cast<const FileError*>(&e) || dynamic_cast<const FormatError*>(&e);
            AskUser(user, title, "確認", MessageIcon::Error, Buttons::Ok,
                    std::string(e.what()) + "\r\n既定の設定で起動します。" +
                        (file ? "設定ファイルは書き換えません。" : ""));
        }
        return CurrentSettings();
    }
}

bool StartupPasswordAccepted(const fs::path& workFolder, UserInteraction& user) {
    CurrentSettings settings;
    try {
        settings = LoadProgramSettings(workFolder);
    } catch (const FormatError&) {
        // The run starts with the defaults, as without the file; loading the settings tells
        // the user which line could not be read.
        return true;
    }
    if (!settings.isOn("[EDIT_OPT4]")) return true;
    constexpr const char* kTitle = "見積・見積ソフト「Quorvel」";
    PromptRequest request{kTitle, "ユ－ザ－パスワ－ド入力", ""};
    request.masked = true;
    // A cancelled prompt answers its empty text, as the box always has.
    const std::optional<std::string> typed = user.prompt(request);
    if (!PasswordMatches(settings.value("[EDIT_OPT5]"), typed.value_or(""))) {
        // The program ends next: the user learns why rather than seeing it vanish.
        if (typed)
            AskUser(user, kTitle, "確認", MessageIcon::Error, Buttons::Ok,
                    "パスワードが違います。");
        return false;
    }
    if (settings.passwordNeedsHash()) {
        settings.hashStoredPassword();
        SaveProgramSettings(settings, workFolder);
    }
    return true;
}

}  // namespace quorvel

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

void LoadCompanyData(CurrentSettings& settings, const fs::path& workFolder) {
    const fs::path file = SettingsFilePath(workFolder, SettingStore::Company);
    std::optional<ConfFile> conf = ConfFile::read(file);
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
    WriteConfFile(SettingsFilePath(workFolder, SettingStore::Network),
                  {{"[Network_Dir]", settings.value("[Network_Dir]")}});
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
    std::optional<ConfFile> conf =
        ConfFile::read(SettingsFilePath(workFolder, SettingStore::Program));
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
    try {
        if (databases && FileExists(databases->paths().estimate)) ReadRow(settings, *databases);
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
            const Databases databases(DatabasePaths::In(folders.database), user, "");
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

Written SaveSettings(CurrentSettings& settings, const fs::path& workFolder,
                     const Databases& databases) {
    WriteConfFile(SettingsFilePath(workFolder, SettingStore::Company), settings.companyLines());
    const Written stored = StoreSettingsRow(databases, RowOf(settings), settings.counterChanged());
    if (stored) settings.takeStoredCounter(settings.value("number"));
    settings.hashStoredPassword();
    SaveProgramSettings(settings, workFolder);
    WriteNetworkFile(settings, workFolder);
    return stored;
}

bool StartupPasswordAccepted(const fs::path& workFolder, UserInteraction& user) {
    CurrentSettings settings = LoadProgramSettings(workFolder);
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

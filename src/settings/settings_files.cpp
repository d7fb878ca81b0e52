/*
 * Loads and saves CurrentSettings across the conf files in workFolder/conf and the settings row of
 * the databases. LoadSettings reads the company data, then the network folder, then Quorvel.conf.
 * A Quorvel.conf that reads as nothing is taken for a first start, which writes the defaults to
 * the row and the files. SaveSettings writes the company file, the row, Quorvel.conf and
 * Network_conf.conf in that order. StartupPasswordAccepted needs Quorvel.conf alone, so it can run
 * before the databases are ready.
 */
#include "settings/settings_files.h"

#include "common/files.h"
#include "common/text.h"
#include "core/print_launch.h"
#include "database/settings_store.h"
#include "settings/password.h"

namespace quorvel {

namespace fs = std::filesystem;

// For example, SettingStore::Company gives workFolder/conf/USER_DATA.conf.
fs::path SettingsFilePath(const fs::path& workFolder, SettingStore store) {
    return workFolder / "conf" / fs::path(std::string(SettingStoreFile(store)));
}

void LoadCompanyData(CurrentSettings& settings, const fs::path& workFolder) {
    const fs::path file = SettingsFilePath(workFolder, SettingStore::Company);
    std::optional<ConfFile> conf = ConfFile::read(file);
    // A file that reads as nothing is written with a fresh CurrentSettings' company lines and read
    // again; if that read also fails, the company keys keep their values.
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

void SaveProgramSettings(const CurrentSettings& settings, const fs::path& workFolder) {
    WriteTextLines(SettingsFilePath(workFolder, SettingStore::Program), settings.programLines());
}

namespace {

// The row's fields are the header, the width (keta), the counter (number) and the settings text.
SettingsRow RowOf(const CurrentSettings& settings) {
    return {settings.value("header"), settings.value("keta"), settings.value("number"),
            settings.rowText()};
}

void WriteNetworkFile(const CurrentSettings& settings, const fs::path& workFolder) {
    WriteConfFile(SettingsFilePath(workFolder, SettingStore::Network),
                  {{"[Network_Dir]", settings.value("[Network_Dir]")}});
}

}  // namespace

CurrentSettings LoadSettings(const fs::path& workFolder, const Databases& databases) {
    CurrentSettings settings;
    LoadCompanyData(settings, workFolder);
    // The network folder is set before the branch, so a first start can write it into a new
    // Network_conf.conf.
    settings.set("[Network_Dir]", ReadNetworkFolder(workFolder));
    std::optional<ConfFile> conf =
        ConfFile::read(SettingsFilePath(workFolder, SettingStore::Program));
    if (!conf) {
        // On a first start the database's counter is taken, and false leaves the row's counter as
        // it stands, so numbers issued before are not issued again.
        if (auto counter = LoadNumberingCounter(databases)) settings.takeStoredCounter(*counter);
        StoreSettingsRow(databases, RowOf(settings), false);
        SaveProgramSettings(settings, workFolder);
        // An existing Network_conf.conf is left as it is.
        if (!FileExists(SettingsFilePath(workFolder, SettingStore::Network)))
            WriteNetworkFile(settings, workFolder);
        return settings;
    }
    settings.readProgramFile(*conf);
    // No style chosen yet: the factory style, when the work folder has it.
    const fs::path factoryStyle = workFolder / "style" / PathFromText(kFactoryStyleName);
    if (settings.value("[Print_Dir]").empty() && FileExists(factoryStyle))
        settings.set("[Print_Dir]", PathText(factoryStyle));
    // A password found as typed is hashed, and the file is rewritten at once.
    if (settings.passwordNeedsHash()) {
        settings.hashStoredPassword();
        SaveProgramSettings(settings, workFolder);
    }
    if (auto row = LoadSettingsRow(databases)) {
        settings.readRowText(row->notes);
        settings.set("header", row->header);
        int width = 0;
        // A width that does not parse as a whole number is stored as "0".
        settings.set("keta", ParseInteger(row->width, width) ? row->width : "0");
        settings.takeStoredCounter(row->counter);
    }
    return settings;
}

void RefreshSettings(CurrentSettings& settings, const fs::path& workFolder,
                     const Databases& databases) {
    // Quorvel.conf is not read again here, only the company file and the counter.
    LoadCompanyData(settings, workFolder);
    if (auto counter = LoadNumberingCounter(databases)) settings.takeStoredCounter(*counter);
}

bool SaveSettings(CurrentSettings& settings, const fs::path& workFolder,
                  const Databases& databases) {
    WriteConfFile(SettingsFilePath(workFolder, SettingStore::Company), settings.companyLines());
    // The counter goes to the row only when counterChanged() says so; once stored, the number
    // shown becomes the stored counter.
    const bool stored = StoreSettingsRow(databases, RowOf(settings), settings.counterChanged());
    if (stored) settings.takeStoredCounter(settings.value("number"));
    // The password is hashed before Quorvel.conf is written.
    settings.hashStoredPassword();
    SaveProgramSettings(settings, workFolder);
    WriteNetworkFile(settings, workFolder);
    // The files are written whether or not the row was; the answer reports the row alone.
    return stored;
}

bool StartupPasswordAccepted(const fs::path& workFolder, UserInteraction& user) {
    CurrentSettings settings = LoadProgramSettings(workFolder);
    // No password is asked unless [EDIT_OPT4] is on.
    if (!settings.isOn("[EDIT_OPT4]")) return true;
    PromptRequest request{"見積・見積ソフト「Quorvel」", "ユ－ザ－パスワ－ド入力", ""};
    request.masked = true;
    // A cancelled prompt answers its empty text, as the box always has.
    const std::string answer = user.prompt(request).value_or("");
    if (!PasswordMatches(settings.value("[EDIT_OPT5]"), answer)) return false;
    // Hashing waits until the typed answer has matched the value still stored as typed.
    if (settings.passwordNeedsHash()) {
        settings.hashStoredPassword();
        SaveProgramSettings(settings, workFolder);
    }
    return true;
}

}  // namespace quorvel

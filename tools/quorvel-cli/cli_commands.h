#pragma once

// The commands of quorvel-cli, apart from the process around them so tests can run them.

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "settings/current_settings.h"

namespace quorvel::cli {

// Each returns the exit status: 0 done, 1 the estimate could not be read or calculated, 2 a
// mistaken command line.
int Totals(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Opens an estimate headless, runs a script of command strings and @-lines on it and writes it.
int Apply(const std::vector<std::string>& args, std::istream& script, std::ostream& out,
          std::ostream& err);
// A style as the style editor writes it: rebuild IN OUT unchanged, edit IN OUT with a script of
// the editor's actions on standard input; what the editor shows goes to err.
int Styles(const std::vector<std::string>& args, std::istream& script, std::ostream& out,
           std::ostream& err);
// The database: save, get, list, delete, status, duplicate, next-number.
int Database(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The open section of an estimate file as CSV: csv IN.est2 SECTION OUT.csv.
int Csv(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The parts library of a work folder (--folder): list, save and load.
int Parts(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The settings: show (JSON), set KEY=VALUE..., password TEXT|--off, written as the settings
// window registers them.
int Settings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The piping aggregation of a section as stored (its settings, its take-off rows), printed as
// JSON: the resulting lines and the section's totals; the file is not changed. The system names
// come from the work folder named by --work.
int Takeoff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Prints an estimate through a style (DefaultStyleFile unless --style names one) into a PDF
// file: the form of each page, and its items once the renderer draws them. The company values
// come from the work folder's conf/USER_DATA.conf unless --company names a file. Needs a
// QGuiApplication.
int Render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The style the programs ship with, in the style folder beside them.
std::filesystem::path FactoryStyleFile();
// The style the estimate program prints with: [Print_Dir] of the settings when it names a file
// that exists, else the factory style in the work folder's style folder, else FactoryStyleFile().
std::filesystem::path DefaultStyleFile(const std::filesystem::path& workFolder,
                                       const CurrentSettings& settings);

}  // namespace quorvel::cli

#include "editing/print_commands.h"

#include "common/conf_file.h"
#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/cover_template.h"
#include "core/outside_tools.h"
#include "core/print_launch.h"
#include "core/section_store.h"
#include "core/session.h"
#include "core/totals_report.h"
#include "core/work_files.h"
#include "database/databases.h"
#include "database/numbering.h"
#include "editing/actions.h"
#include "editing/breakdown_table_page.h"
#include "editing/storage_notices.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

int Ask(Session& session, MessageIcon icon, int buttons, const std::string& message) {
    return AskUser(session.user(), session.title(), "確認", icon, buttons, message);
}

// After the cover changed under the print command: kept in the header work file and shown.
void CoverChanged(Session& session) {
    session.document().modified = true;
    session.workspace().SaveItems(Checkpoint::Work);
    session.NotifyChanged();
}

// An estimate is printed under its number. False when the command ends here: the user did not
// want a number, none could be drawn, or numbers are typed (the user is asked to, and may read
// the cover template first).
bool EnsureEstimateNumber(Session& session) {
    HeaderBlock& h = session.document().header;
    if (!h.get(header::EstimateNumber).empty()) return true;
    const NumberingSettings settings = NumberingSettings::Of(session.settings());
    if (!settings.autoNumbering) {
        // Printing stops here: the box offers the cover template to type the number into.
        if (ShowRefusal(session.user(), session.title(), "確認",
                        "印刷には見積番号が必要です。見積番号を入力してください。",
                        MessageIcon::Information, Buttons::Yes) == Answer::Yes &&
            LoadCoverTemplate(session.folders().work, h)) {
            CoverChanged(session);
        }
        return false;
    }
    if (Ask(session, MessageIcon::Question, Buttons::YesNo,
            "印刷には見積番号が必要です。見積番号を取得しますか？") != Answer::Yes) {
        return false;
    }
    const std::string client = h.get(header::ClientId);
    if (settings.perClient && client.empty()) {
        ShowRefusal(session.user(), session.title(), "確認", "宛先が選択されていません。");
        return false;
    }
    const Databases* databases = ReadyDatabases(session);
    if (!databases) return false;
    const std::optional<std::string> number =
        IssueEstimateNumber(*databases, settings, client, session.title());
    if (!number) return false;
    h.set(header::EstimateNumber, *number);
    CoverChanged(session);
    return true;
}

// Writes the print data of the estimate under its number: one section (1 to N) or the whole
// estimate (0). False, after the error box, when it could not be written.
bool WritePrintData(Session& session, int singleSection) {
    const fs::path& work = session.folders().work;
    try {
        const fs::path file =
            PrintDataFile(work, session.document().header.get(header::EstimateNumber));
        std::error_code ignored;
        fs::create_directories(PrintDataFolder(work), ignored);
        TextWriteOptions options;
        options.printData = true;
        options.singleSection = singleSection;
        session.workspace().WriteEstimateFile(file, options);
    } catch (const std::exception& e) {
        ShowPrintDataError(session, e);
        return false;
    }
    return true;
}

// The sections' sheets for the whole estimate's calculation: the open section's lines are the
// ones in memory (its file may not hold them yet); a sheet the calculation changed goes to its
// file, one it left as it was is not written again.
class PrintedSheets : public SectionLineStore {
  public:
    PrintedSheets(Workspace& workspace, const EstimateDocument& doc)
        : workspace_(workspace),
          open_(doc.openSection),
          openLines_(doc.lines.begin() + 1, doc.lines.end()) {}
    std::vector<LineRecord> load(int section) override {
        if (section == open_) return openLines_;
        std::vector<LineRecord> lines = workspace_.load(section);
        loaded_ = FileExists(workspace_.files().sheet(section))
                      ? std::optional<std::string>(SheetFileBytes(lines, section))
                      : std::nullopt;
        return lines;
    }
    void save(int section, const std::vector<LineRecord>& lines) override {
        if (section == open_) {
            openLines_ = lines;
        } else if (SheetFileBytes(lines, section) == loaded_) {
            return;
        }
        workspace_.save(section, lines);
    }
    int open() const { return open_; }
    const std::vector<LineRecord>& openLines() const { return openLines_; }

  private:
    Workspace& workspace_;
    int open_;
    std::vector<LineRecord> openLines_;
    std::optional<std::string> loaded_;  // the last sheet loaded, as its file held it
};

// Every section calculated, then the breakdown, as `quorvel-cli pdf` calculates before it prints:
// the amounts a section stores may be stale. The open section is open again afterwards with its
// lines as calculated. False, after the error box, when a section cannot be calculated.
bool CalculateWholeEstimateForPrint(Session& session) {
    EstimateDocument& doc = session.document();
    PrintedSheets sheets(session.workspace(), doc);
    CalcOutcome outcome;
    try {
        outcome = CalculateWholeEstimate(doc, sheets);
    } catch (const MoneyOverflow& e) {
        outcome.ok = false;
        outcome.message = e.what();
    }
    doc.OpenSection(sheets.open(), sheets.openLines());
    Recalculate(doc, session.lineMode() ? 0 : 1);
    if (!outcome.ok) Ask(session, MessageIcon::Error, Buttons::Ok, outcome.message);
    return outcome.ok;
}

// The header's totals as the estimate's totals now are.
void TakeGrandTotals(EstimateDocument& doc) {
    HeaderBlock& h = doc.header;
    h.set(header::GrandTotalSubmitted, doc.totals.grandSubmitted);
    h.set(header::GrandTotalCost, doc.totals.grandCost);
    h.set(header::TaxSubmitted, doc.totals.breakdownTaxSubmitted);
    h.set(header::TaxCost, doc.totals.breakdownTaxCost);
}

// One line of print_Data.dat: the table's cells as its page shows them (the key and the fields
// kept only for the estimate program are left out).
std::string BreakdownTableLine(int number, const std::string& entry) {
    std::string line;
    for (const std::string& cell : BreakdownTableCells(number, entry)) {
        line += cell;
        line += ';';
    }
    return line;
}

}  // namespace

bool PrintEstimate(Session& session, PrintExtent extent) {
    session.CommitPendingInput();
    if (!EnsureEstimateNumber(session)) return false;
    EstimateDocument& doc = session.document();
    if (extent == PrintExtent::WholeEstimate) {
        // The files are brought up to date; printing changes nothing the user made.
        const bool modified = doc.modified;
        if (!CalculateWholeEstimateForPrint(session)) return false;
        if (session.lineMode()) {
            session.workspace().SaveRecord(Checkpoint::Work);
        } else {
            session.workspace().SaveItems(Checkpoint::Work);
        }
        doc.modified = modified;
    }
    if (!WritePrintData(session, extent == PrintExtent::OpenSection ? doc.openSection : 0))
        return false;
    const bool started = StartPrintProgram(session, 5);
    TakeGrandTotals(doc);
    return started;
}

bool PrintFromBreakdownSheet(Session& session) {
    const bool modified = session.document().modified;
    if (!CalculateWholeEstimateForPrint(session)) return false;
    session.workspace().SaveItems(Checkpoint::Work);
    session.document().modified = modified;
    if (!WritePrintData(session, 0)) return false;
    return StartPrintProgram(session, 5);
}

bool BreakdownTablePrintAvailable(const fs::path& programFolder) {
    return OutsideProgram(programFolder, kBreakdownPrintProgram).has_value();
}

bool PrintBreakdownTables(Session& session) {
    const Folders& folders = session.folders();
    const fs::path folder = PrintDataFolder(folders.work);
    try {
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        WriteConfFile(folder / "Print.conf",
                      {
                          {"[Version]", ReleaseVersionText()},
                          {"[Application_Title]", "代価表印刷"},
                          {"[STYLE_FILE]", PathText(folders.work / "style" / "ex_data" /
                                                    PathFromText("A4横_代価表.dkp"))},
                          {"[Icon_File]", PathText(folders.program / "Application.ico")},
                          {"[File_Mask]", "dkp"},
                      });
        const std::vector<std::string>& entries = session.document().breakdownTables;
        std::vector<std::string> lines;
        lines.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            lines.push_back(BreakdownTableLine(static_cast<int>(i) + 1, entries[i]));
        WriteTextLines(folder / "print_Data.dat", lines);
    } catch (const std::exception& e) {
        ShowPrintDataError(session, e);
        return false;
    }
    return StartProgramBeside(session, kBreakdownPrintProgram, {PathText(folders.work) + ";"});
}

void RegisterPrintActions(ActionTable& table) {
    table[CommandId::PrintSection] = [](Session& s) { PrintEstimate(s, PrintExtent::OpenSection); };
    table[CommandId::PrintEstimate] = [](Session& s) {
        PrintEstimate(s, PrintExtent::WholeEstimate);
    };
    // The grid's entry prints what its sheet shows: a section alone, or from the breakdown the
    // whole estimate.
    table[CommandId::PrintSheet] = [](Session& s) {
        if (s.lineMode()) {
            PrintEstimate(s, PrintExtent::OpenSection);
        } else {
            PrintFromBreakdownSheet(s);
        }
    };
    table[CommandId::PrintBreakdownTables] = [](Session& s) { PrintBreakdownTables(s); };
}

}  // namespace quorvel

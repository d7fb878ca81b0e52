#include "core/session.h"

#include <ctime>

#include "common/amount_text.h"
#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/estimate_files.h"
#include "core/scoped_edit.h"
#include "core/section_store.h"
#include "core/totals_report.h"

namespace quorvel {

namespace fs = std::filesystem;

namespace {

int integerOr0(const std::string& text) {
    int value = 0;
    return ParseInteger(Trim(text), value) ? value : 0;
}

// The sheets of an estimate as read, for its check: the calculation reads each sheet once, so
// they are taken from the estimate as they are needed and what it calculated is not kept.
class CheckedSheets : public SectionLineStore {
  public:
    explicit CheckedSheets(const EstimateImage& image) : image_(image) {}
    std::vector<LineRecord> load(int section) override {
        auto it = image_.sheets.find(section);
        return it == image_.sheets.end() ? std::vector<LineRecord>() : it->second;
    }
    void save(int, const std::vector<LineRecord>&) override {}

  private:
    const EstimateImage& image_;
};

// An estimate whose amounts do not fit the money range cannot be shown or edited: it is
// calculated whole, on the side, before anything of the open estimate is touched.
void CheckEstimateCalculates(const EstimateImage& image, const fs::path& file) {
    EstimateDocument scratch;
    scratch.header = image.header;
    scratch.sections.resize(1);
    scratch.sections.insert(scratch.sections.end(), image.sections.begin(), image.sections.end());
    scratch.options.taxOffset = image.taxOffset;
    CheckedSheets store(image);
    try {
        CalculateWholeEstimate(scratch, store);
    } catch (const MoneyOverflow& e) {
        throw FormatError(PathText(file), 0, "", e.what());
    }
}

// What WM_FILEADD takes of a breakdown row of another file.
void TakeImportedRow(SectionRecord& row, const SectionRecord& from) {
    row.set(section::Kind, SectionKind::Ordinary);
    row.setRawText(section::Name, from.rawText(section::Name));
    for (MoneyField f : {section::TotalSubmitted, section::TotalCost, section::AmountRounding,
                         section::ExpenseRounding, section::QuantityDecimals, section::TotalLevel,
                         section::LabourRounding, section::TotalRounding}) {
        row.set(f, from.get(f));
    }
    row.set(section::Option, from.get(section::Option));
    row.setRawText(section::Note, from.rawText(section::Note));
}

}  // namespace

Session::Session(Folders folders, UserInteraction& user, SessionHooks hooks, UndoBudget budget)
    : folders_(std::move(folders)),
      user_(user),
      hooks_(std::move(hooks)),
      firstRun_(!fs::is_directory(folders_.work)),
      workspace_(document_, folders_.work, budget),
      inputLists_(folders_.work / "conf") {}

Editions Session::DetectEditions(const fs::path& programFolder) {
    auto present = [&](const char* name) {
        return FileExists(programFolder / name) ||
               FileExists(programFolder / (std::string(name) + ".exe"));
    };
    return {present("tubekit"), present("ventkit")};
}

EstimateDate Session::today() const {
    if (hooks_.today) return hooks_.today();
    std::time_t t = std::time(nullptr);
    std::tm local = *std::localtime(&t);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void Session::changed() {
    if (hooks_.changed) hooks_.changed();
}

void Session::commitPendingInput() {
    if (hooks_.commitPendingInput) hooks_.commitPendingInput();
}

void Session::notice(const std::string& message) {
    ShowNotice(user_, title_, "確認", message);
}

int Session::ask(MessageIcon icon, int buttons, const std::string& message) {
    return AskUser(user_, title_, "確認", icon, buttons, message);
}

void Session::PrepareMainWindow(const std::string& commandLineFile) {
    editions_ = DetectEditions(folders_.program);
    title_ = kBaseTitle;
    if (editions_.piping) title_ = "Quorvel・配管工事版";
    if (editions_.duct) title_ = "Quorvel・ダクト工事版";
    PrepareWorkFolder(folders_, editions_, firstRun_);
    firstRun_ = false;
    // After the first run's population, so a Network_conf.conf shipped in the factory settings
    // counts.
    if (folders_.database.empty()) folders_.database = ResolveDatabaseFolder(folders_.work);
    std::error_code ignored;
    fs::create_directories(folders_.database, ignored);
    commandLineFile_ = commandLineFile;
    // What the window shows before the first show comes from the settings files already.
    ReloadSettings();
    takeDataFolder();
}

void Session::takeDataFolder() {
    const std::string dataDir = settings_.keptValue("[Data_Dir]").value_or("");
    dataFolder_ = dataDir.empty() ? folders_.work / "quorvel_data" : PathFromText(dataDir);
    std::error_code ignored;
    fs::create_directories(dataFolder_, ignored);
}

void Session::loadCalcDefaults() {
    ApplyCalcDefaults(document_, CalcDefaultsOf(settings_));
}

void Session::ReloadSettings() {
    if (hooks_.loadSettings) settings_ = hooks_.loadSettings();
}

void Session::FirstShow() {
    if (hooks_.prepareDatabases) hooks_.prepareDatabases();
    ReloadSettings();
    workspace_.RetireWorkFiles();
    document_.NewDocument(today());
    loadCalcDefaults();
    document_.StoreSectionSettings();
    Recalculate(document_, 0);
    workspace_.ResetUndo();
    // The backup still holds the last run's estimate until the user changes something.
    workspace_.SaveRecord(Checkpoint::Work, false);
    bool opened = false;
    if (!commandLineFile_.empty()) {
        opened = OpenEstimateFile(PathFromText(commandLineFile_));
        if (opened) {
            workspace_.SaveRecord(Checkpoint::Undo, false);
            workspace_.SaveRecord(Checkpoint::Work, false);
        }
    }
    if (!opened) NewEstimate(false);
    workspace_.SaveItems(Checkpoint::Undo);
    workspace_.SaveItems(Checkpoint::Work);
    document_.modified = false;
    changed();
}

bool Session::askToSaveChanges(int buttons) {
    commitPendingInput();
    if (!document_.modified) return true;
    int answer = ask(MessageIcon::Question, buttons, "編集中のデータを保存しますか？");
    if (answer == Answer::Cancel) return false;
    // A save that did not happen keeps the user where the changes are.
    if (answer == Answer::Yes) return SaveThroughDialog();
    return true;
}

void Session::resetToNewEstimate() {
    workspace_.ResetUndo();
    workspace_.RetireWorkFiles();
    EstimateDate date = today();
    document_.NewDocument(date);
    loadCalcDefaults();
    document_.StoreSectionSettings();
    document_.header.set(header::DateYear, date.year - 1988);
    document_.header.set(header::DataLevel, 0);
    document_.header.set(header::Status, -1);
    // The honorific a company addressee takes; the cover offers the others.
    document_.header.set(header::Honorific, "御中");
    document_.breakdownTables.clear();
    Recalculate(document_, 0);
    workspace_.SaveItems(Checkpoint::Undo);
    workspace_.SaveItems(Checkpoint::Work);
    workspace_.SaveRecord(Checkpoint::Work, false);
    workspace_.ResetUndo();
    // The state of the new estimate is the first undo step of its sheet.
    workspace_.StartDetailHistory();
    sheet_ = 1;
    selection_ = {1, 1};
    openedFile_.clear();
    storedNumber_.clear();
    transferFile_.clear();
    // A new estimate has no file yet; the chooser still opens where the last one was.
    if (!lastFileName_.empty()) lastFolder_ = PathText(PathFromText(lastFileName_).parent_path());
    lastFileName_.clear();
    document_.modified = false;
}

bool Session::NewEstimate(bool askFirst) {
    if (askFirst && !askToSaveChanges(Buttons::YesNoCancel)) return false;
    resetToNewEstimate();
    changed();
    return true;
}

bool Session::OpenEstimateFile(const fs::path& file, const std::optional<std::string>& status) {
    // The whole file is read before anything changes: a file that cannot be read leaves the
    // open estimate as it is.
    EstimateImage image;
    try {
        image = ReadEstimateFile(file);
        CheckEstimateCalculates(image, file);
    } catch (const std::runtime_error& e) {
        lastError_ = e.what();
        ask(MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
    resetToNewEstimate();
    workspace_.Unpack(image);
    openedFile_ = PathText(file);
    // ファイルに保存 proposes the file the estimate came from, however it was opened.
    lastFileName_ = openedFile_;
    workspace_.RestoreHead(Checkpoint::Work);
    if (status) document_.header.set(header::Status, integerOr0(*status));
    int first = 1;
    for (int n = 1; n <= document_.sectionCount(); ++n) {
        if (SectionKind::OpensAsSection(document_.sections[n].get(section::Kind))) {
            first = n;
            break;
        }
    }
    document_.OpenSection(first, workspace_.LoadSectionLines(first));
    workspace_.SaveItems(Checkpoint::Undo);
    Recalculate(document_, 0);
    workspace_.SaveItems(Checkpoint::Work);
    if (document_.sectionCount() == 1) {
        sheet_ = first;
        workspace_.SaveRecord(Checkpoint::Work, false);
    } else {
        sheet_ = 0;
    }
    selection_ = {1, 1};
    // Opening changes nothing the user made: there is nothing to save yet.
    document_.modified = false;
    changed();
    return true;
}

bool Session::OpenStoredEstimate(const fs::path& transfer, const std::string& number,
                                 const std::optional<std::string>& status) {
    if (!OpenEstimateFile(transfer, status)) return false;
    transferFile_ = lastFileName_;
    lastFileName_.clear();
    openedFile_.clear();
    storedNumber_ = number;
    changed();
    return true;
}

bool Session::OpenFileDialog() {
    if (!askToSaveChanges(Buttons::YesNo)) return false;
    FileRequest request{FileRequest::Mode::Open,         title_, PathText(dataFolder_), "",
                        "Quorvelファイル(est2)|*.est2;", "est2"};
    auto chosen = user_.chooseFile(request);
    if (!chosen) return false;
    return OpenEstimateFile(PathFromText(*chosen));
}

bool Session::OpenLegacyDialog() {
    commitPendingInput();
    if (ask(MessageIcon::Question, Buttons::YesNo | Buttons::SafeDefault,
            "編集中のデータが失われますが、よろしいですか？") != Answer::Yes) {
        return false;
    }
    FileRequest request{FileRequest::Mode::Open,      title_, PathText(dataFolder_), "",
                        "QuorvelVersion1(est)|*.est", "est"};
    auto chosen = user_.chooseFile(request);
    if (!chosen) return false;
    return OpenEstimateFile(PathFromText(*chosen));
}

bool Session::OpenBackup() {
    commitPendingInput();
    // The backup replaces the open estimate: キャンセル (and Esc, and Enter) keeps it.
    const int answer = ask(MessageIcon::Question, Buttons::YesNoCancel | Buttons::SafeDefault,
                           "編集中のデータを保存しますか？");
    if (answer == Answer::Cancel || answer == Answer::Close) return false;
    if (answer == Answer::Yes && !SaveThroughDialog()) return false;
    return OpenEstimateFile(workspace_.files().backup());
}

bool Session::SaveToFile() {
    commitPendingInput();
    if (sheet_ > 0) workspace_.SaveRecord(Checkpoint::Work);
    fs::path last = PathFromText(lastFileName_);
    FileRequest request{FileRequest::Mode::Save,
                        title_,
                        !lastFileName_.empty() ? PathText(last.parent_path())
                        : !storedNumber_.empty() || lastFolder_.empty() ? PathText(dataFolder_)
                                                                        : lastFolder_,
                        PathText(last.filename()),
                        "Quorvelデータファイル|*.est2",
                        "est2"};
    // An estimate from the database has no file yet: a name from its number and 物件名称.
    if (lastFileName_.empty() && !storedNumber_.empty()) {
        const std::string name = Trim(document_.header.get(header::ConstructionName));
        request.proposedName =
            SafeFileName(name.empty() ? storedNumber_ : storedNumber_ + "_" + name) + ".est2";
    }
    auto chosen = user_.chooseFile(request);
    if (!chosen) return false;
    try {
        workspace_.WriteEstimateFile(PathFromText(*chosen), {}, Durability::Flush);
    } catch (const std::exception& e) {
        ask(MessageIcon::Error, Buttons::Ok, e.what());
        return false;
    }
    lastFileName_ = *chosen;
    openedFile_ = *chosen;
    storedNumber_.clear();
    document_.modified = false;
    notice("データを保存しました。");
    changed();
    return true;
}

bool Session::SaveThroughDialog() {
    commitPendingInput();
    if (sheet_ > 0) workspace_.SaveRecord(Checkpoint::Work);
    if (!hooks_.saveThroughDialog || !hooks_.saveThroughDialog()) return false;
    saveComplete({});
    return true;
}

bool Session::CloseQuery() {
    return askToSaveChanges(Buttons::YesNoCancel);
}

void Session::saveComplete(const std::string& file) {
    if (!file.empty()) {
        workspace_.WriteEstimateFile(PathFromText(file), {}, Durability::Flush);
        lastFileName_ = openedFile_ = file;
        storedNumber_.clear();
    } else if (const std::string number = document_.header.get(header::EstimateNumber);
               !number.empty()) {
        // Saved to the database, under the number the save dialog gave it.
        openedFile_.clear();
        storedNumber_ = number;
    }
    document_.modified = false;
    changed();
}

void Session::ShowSheet(int target) {
    // Looking at a sheet changes nothing: only the edits made there mark the estimate changed.
    const bool modified = document_.modified;
    if (sheet_ > 0) workspace_.SaveRecord(Checkpoint::Work);
    // The take-off page belongs to the section it was opened in.
    if (page_ == Page::Takeoff) page_ = Page::Estimate;
    document_.takeoff.clear();
    if (target <= 0) {
        sheet_ = 0;
        Recalculate(document_, 1);
    } else {
        workspace_.EnterSection(target);
        sheet_ = target;
    }
    document_.modified = modified;
    selection_ = {1, 1};
    changed();
}

void Session::Undo() {
    if (sheetLocked_) return notice(kSheetLockedMessage);
    if (sheet_ > 0) {
        workspace_.UndoDetail(user_, title_);
    } else {
        workspace_.UndoBreakdown();
    }
    changed();
}

void Session::Redo() {
    if (sheetLocked_) return notice(kSheetLockedMessage);
    if (sheet_ > 0) workspace_.RedoDetail();  // the breakdown sheet keeps no redo
    changed();
}

bool Session::WriteLine(const LineInput& input, bool insert, bool checkpoint) {
    // One backup for the line (the line entry dialog calls here directly, not through Intake).
    // A line of a series (no closing checkpoint) holds its before-checkpoint back.
    return writeInEdit(
        checkpoint ? EditedSheet::Detail : EditedSheet::SeriesLine,
        [&](ScopedEdit& edit) { writeLineFields(input, insert, !checkpoint, edit); });
}

bool Session::WriteLines(const std::vector<LineInput>& inputs,
                         const std::function<bool(const LineRecord&)>& pushesDown) {
    if (inputs.empty()) return false;
    return writeInEdit(EditedSheet::Detail, [&](ScopedEdit& edit) {
        for (const LineInput& input : inputs) {
            const int r = std::max(selection_.top, 1);
            if (r <= document_.lineCount() && pushesDown(document_.lines[r])) {
                document_.InsertLine(r);
            }
            writeLineFields(input, false, false, edit);
        }
    });
}

bool Session::writeInEdit(EditedSheet sheet, const std::function<void(ScopedEdit&)>& write) {
    if (sheet_ <= 0) return false;
    if (sheetLocked_) {
        lastError_ = kSheetLockedMessage;
        return false;
    }
    try {
        ScopedEdit edit(*this, sheet);
        write(edit);
        edit.Commit();
    } catch (const MoneyOverflow& e) {
        // Refused: the sheet is as the checkpoint before the write left it.
        lastError_ = e.what();
        ask(MessageIcon::Error, Buttons::Ok, e.what());
        changed();
        return false;
    }
    changed();
    return true;
}

void Session::writeLineFields(const LineInput& in, bool insert, bool series, ScopedEdit& edit) {
    int r = std::max(selection_.top, 1);
    if (insert) {
        user_.beep();
        if (r <= document_.lineCount()) document_.InsertLine(r);
    }
    const int previousCount = document_.lineCount();
    bool append = r > previousCount;
    std::optional<LineRecord> before;
    if (!append && !insert) before = document_.lines[r];
    while (document_.lineCount() < r - 1)
        document_.lines.push_back(LineRecord());
    if (append) document_.lines.push_back(LineRecord());
    LineRecord& line = document_.lines[r];
    line.set(line::Name, JoinLineName(in.name, in.specification));
    line.set(line::Unit, in.unit);
    line.set(line::CostUnitPrice, in.costUnitPrice);
    line.set(line::SubmittedUnitPrice, in.submittedUnitPrice);
    line.set(line::CostExtraPrice, in.costExtraPrice);
    line.set(line::SubmittedExtraPrice, in.submittedExtraPrice);
    line.set(line::CostQuantity, in.costQuantity);
    line.set(line::SubmittedQuantity, in.submittedQuantity);
    if (!append) {
        line.set(line::CostAmount, in.costAmount);
        line.set(line::SubmittedAmount, in.submittedAmount);
    }
    line.set(line::Kind, in.kind);
    line.set(line::DataGroup, in.dataGroup);
    line.set(line::Remark, in.remark);
    line.set(line::Origin, in.origin);
    line.set(line::LabourFactor, in.labourFactor);
    line.set(line::SectionNumber, in.sectionNumber);
    line.set(line::RangeMarker, in.rangeMarker);
    line.set(line::PriceCategory, in.priceCategory);
    line.set(line::AmountText, in.amountText);
    line.set(line::BreakdownKey, in.breakdownKey);
    const int written = document_.lineCount();
    // A line of a series is calculated alone where the sheet allows it: a series filling a
    // large section costs what it writes, not the section's size once per line.
    CalcOutcome outcome =
        series ? edit.RecalculateWrittenLine(r, before, previousCount) : edit.Recalculate();
    if (!outcome.ok) ShowRefusal(user_, title_, "確認", outcome.message);
    // The calculation may put the section's name in front as a title line; the next line then
    // goes below the one just written, not over it.
    selection_.top = selection_.bottom = r + 1 + (document_.lineCount() - written);
}

void Session::RecoverFromWorkFiles() {
    workspace_.ReloadOpenSection();
    if (sheet_ <= 0) Recalculate(document_, 1);
}

void Session::rename(const std::string& name) {
    if (sheet_ > 0) {
        ScopedEdit edit(*this, EditedSheet::Detail);
        document_.openRow().set(section::Name, name);
        edit.Recalculate();
        // The breakdown shows the new name too.
        workspace_.SaveItems(Checkpoint::Work);
        edit.Commit();
    } else {
        // On the breakdown sheet the rename is a breakdown edit: its own undo snapshot.
        workspace_.SaveRecord(Checkpoint::Undo);
        workspace_.SaveItems(Checkpoint::Undo);
        int row = std::max(selection_.top, 1);
        while (document_.sectionCount() < row)
            document_.sections.push_back(SectionRecord::NewSection());
        document_.sections[row].set(section::Name, name);
        workspace_.SaveItems(Checkpoint::Work);
    }
    ++selection_.top;
    selection_.bottom = selection_.top;
    document_.modified = true;
}

void Session::importSection(const std::string& file, int k) {
    EstimateImage image = ReadEstimateFile(PathFromText(file));
    // A section the file does not have would empty the selected row.
    if (!image.hasRowFor(k)) {
        throw std::runtime_error(file + " には内訳 " + std::to_string(k) + " がありません。");
    }
    const int r = std::max(selection_.top, 1);
    const bool takesRow = k >= 1 && k <= image.sectionCount();
    auto lines = image.sheets.count(k) ? image.sheets.at(k) : std::vector<LineRecord>();

    // The estimate as the import would leave it must calculate, as an opened file must: else
    // the work files, the backup and every save would hold an estimate that cannot be reopened.
    EstimateImage result = workspace_.CollectImage();
    if (document_.openSection > 0 && sheet_ > 0) {
        result.sheets[document_.openSection].assign(document_.lines.begin() + 1,
                                                    document_.lines.end());
    }
    while (static_cast<int>(result.sections.size()) < r)
        result.sections.push_back(SectionRecord::NewSection());
    if (takesRow) TakeImportedRow(result.sections[r - 1], image.sections[k - 1]);
    result.sheets[r] = lines;
    CheckEstimateCalculates(result, PathFromText(file));

    workspace_.SaveItems(Checkpoint::Undo);
    while (document_.sectionCount() < r)
        document_.sections.push_back(SectionRecord::NewSection());
    if (takesRow) TakeImportedRow(document_.sections[r], image.sections[k - 1]);
    workspace_.save(r, lines);
    // The imported section is the open one, so no older lines in memory can overwrite it.
    document_.OpenSection(r, workspace_.LoadSectionLines(r));
    Recalculate(document_, 1);
    sheet_ = 0;
    workspace_.SaveRecord(Checkpoint::Work);
    document_.modified = true;
}

void Session::itemNote(const LineInput& note) {
    int r = std::max(selection_.top, 1);
    // A note holds no lines: turning a row with lines into one would drop them at the next save.
    const bool ownsSheet = r <= document_.sectionCount() &&
                           SectionKind::HasDetailSheet(document_.sections[r].get(section::Kind));
    const bool holdsLines = r == document_.openSection ? document_.lineCount() > 0
                                                       : !workspace_.LoadSectionLines(r).empty();
    if (ownsSheet && holdsLines) {
        throw std::runtime_error("明細のある内訳行は特記事項にできません。");
    }
    ScopedEdit edit(*this, EditedSheet::Breakdown);
    while (document_.sectionCount() < r)
        document_.sections.push_back(SectionRecord::NewSection());
    SectionRecord& row = document_.sections[r];
    row.set(section::Name, note.name);
    row.set(section::Kind, SectionKind::SpecialNote);
    row.set(section::Option, note.kind);
    row.set(section::Note, note.amountText);
    edit.Commit();
    sheet_ = 0;
    ++selection_.top;
    selection_.bottom = selection_.top;
}

std::string Session::Intake(const std::string& command) {
    Command parsed;
    try {
        parsed = ParseCommand(command, commandContext());
    } catch (const CommandError& e) {
        return RefuseCommand(e);
    }
    return Execute(parsed);
}

std::string Session::RefuseCommand(const CommandError& error) {
    // A malformed command from outside is reported, never half-applied silently.
    ask(MessageIcon::Error, Buttons::Ok, error.what());
    return std::string("ERROR;") + error.what() + ";";
}

std::string Session::Execute(const Command& command) {
    // The command's checkpoints write the backup once, before the reply: an acknowledged
    // command is on disk.
    CommandWrites writes(workspace_);
    std::string reply = executeCommand(command);
    try {
        writes.Finish();
    } catch (const FileError& e) {
        ask(MessageIcon::Error, Buttons::Ok, e.what());
        return std::string("ERROR;") + e.what() + ";";
    }
    return reply;
}

std::string Session::executeCommand(const Command& command) {
    if (page_ == Page::Takeoff) {
        // The take-off page takes its rows and nothing else.
        if (command.name != CommandName::DataWrite) return "IGNORED;";
        if (!hooks_.takeoffRow) {
            const std::string reason = "この画面では数量調書の行を受け取れません。";
            ask(MessageIcon::Error, Buttons::Ok, reason);
            return "ERROR;" + reason + ";";
        }
        try {
            hooks_.takeoffRow(command.takeoffRow);
        } catch (const std::runtime_error& e) {
            ask(MessageIcon::Error, Buttons::Ok, e.what());
            return std::string("ERROR;") + e.what() + ";";
        }
        return "OK;";
    }
    // Only a line of a series knows what it changes of the sheet its series holds.
    if (command.name != CommandName::MultiWrite && command.name != CommandName::DataWriteDisp)
        workspace_.SeriesLineChanged(std::nullopt);
    // A write that did not take effect: ignored on the breakdown sheet, refused otherwise.
    auto written = [this](bool ok) -> std::string {
        if (ok) return "OK;";
        return sheet_ <= 0 ? "IGNORED;" : "ERROR;" + lastError_ + ";";
    };
    try {
        switch (command.name) {
            case CommandName::DataWrite:
                return written(WriteLine(command.line, false, true));
            case CommandName::DataWriteDisp:
            case CommandName::MultiWrite:
                return written(WriteLine(command.line, false, false));
            case CommandName::CalcData:
                return written(WriteLine(command.line, true, true));
            case CommandName::DataDisp:
                Recalculate(document_, 0);
                break;
            case CommandName::FileSelect:
                // A file handed over (a second start, an outside tool): unsaved changes are
                // asked about first, so nothing typed is lost.
                if (!askToSaveChanges(Buttons::YesNoCancel)) {
                    return "ERROR;編集中の見積がそのままです。;";
                }
                if (!OpenEstimateFile(PathFromText(command.text))) {
                    changed();
                    return "ERROR;" + lastError_ + ";";
                }
                break;
            case CommandName::Keito:
                rename(command.text);
                break;
            case CommandName::UndoWrite:
            case CommandName::UndoRecord:
                workspace_.SaveRecord(Checkpoint::Undo);
                break;
            case CommandName::SaveRecord:
                workspace_.SaveRecord(Checkpoint::Work);
                break;
            case CommandName::ItemUndoSave:
                workspace_.SaveItems(Checkpoint::Undo);
                break;
            case CommandName::AutoUp:
                selection_.top = selection_.bottom = std::max(selection_.top - 1, 1);
                break;
            case CommandName::AutoDown:
                selection_.top = selection_.bottom = selection_.top + 1;
                break;
            case CommandName::Close:
                document_.modified = false;
                closeRequested_ = true;
                break;
            case CommandName::SaveComp:
                saveComplete(command.text);
                break;
            case CommandName::Initialize:
                NewEstimate(false);
                break;
            case CommandName::FileAdd:
                importSection(command.text, command.section == 0 ? 1 : command.section);
                break;
            case CommandName::ItemNote:
                itemNote(command.line);
                break;
            case CommandName::ItemDataDisp:
                Recalculate(document_, 1);
                workspace_.SaveItems(Checkpoint::Work);
                sheet_ = 0;
                break;
            case CommandName::Code:
            case CommandName::Unknown:
                return "IGNORED;";
        }
    } catch (const MoneyOverflow& e) {
        // What the command changed is taken back: the work files hold the state before it.
        // Should they not calculate either, the command is still answered: the recovery never
        // throws out of here.
        std::string reason = e.what();
        try {
            RecoverFromWorkFiles();
        } catch (const std::exception& again) {
            reason += std::string(" 作業ファイルからも戻せませんでした: ") + again.what();
        }
        ask(MessageIcon::Error, Buttons::Ok, reason);
        changed();
        return "ERROR;" + reason + ";";
    } catch (const std::runtime_error& e) {
        ask(MessageIcon::Error, Buttons::Ok, e.what());
        return std::string("ERROR;") + e.what() + ";";
    }
    changed();
    return "OK;";
}

std::string Session::windowCaption() const {
    std::string name;
    if (!storedNumber_.empty()) {
        name = storedNumber_;
    } else if (!lastFileName_.empty()) {
        name = PathText(PathFromText(lastFileName_).filename());
    } else {
        name = Trim(document_.header.get(header::ConstructionName));
    }
    std::string caption = title_;
    if (!name.empty()) caption += " - " + name;
    if (document_.modified) caption += " *";
    return caption;
}

std::string Session::statusText(int panel) const {
    switch (panel) {
        case 2:
            return GetField(commandLineFile_, 3);
        case 3:
            return PathText(dataFolder_);
        case 4:
            if (!storedNumber_.empty()) return "見積番号 " + storedNumber_;
            return openedFile_.empty() ? PathText(folders_.database / "quorvelR7.db3")
                                       : openedFile_;
        case 5: {
            // Once the undo budget has dropped old steps: the oldest one undo reaches.
            const UndoCounters& c = workspace_.counters();
            std::string text = std::to_string(c.position) + "/" + std::to_string(c.count);
            if (c.oldest > 1) text += " (最古 " + std::to_string(c.oldest) + ")";
            return text;
        }
        case 6:
            return std::to_string(workspace_.counters().takeoffPosition) + "/" +
                   std::to_string(workspace_.counters().takeoffCount);
        default:
            return {};
    }
}

bool Session::RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         std::function<void()> ended) const {
    if (hooks_.runProgram) return hooks_.runProgram(program, arguments, std::move(ended));
    if (!StartProgram(program, arguments)) return false;
    ended();
    return true;
}

}  // namespace quorvel

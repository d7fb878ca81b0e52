/*
 * Tests how Workspace mirrors an EstimateDocument into files under a temp folder: work files
 * (.WRK), numbered undo snapshots (.UND, .PUND), takeoff files (.PUP), a backup estimate and parts
 * files. It also checks how Workspace restores the document from those files. The fixture's edit
 * helper wraps each change in an Undo checkpoint before and a Work checkpoint after, with a
 * recalculation between them, so each edit adds one snapshot. The tests check file names on disk,
 * the counters, the restored lines and totals, and when writes happen. Every test shares one
 * TempFolder, one document and one Workspace bound to both.
 */
#include "core/workspace.h"

#include <gtest/gtest.h>

#include "calc_fixture.h"
#include "common/files.h"
#include "core/calculation.h"
#include "core/parts_file.h"
#include "support/sample_estimate.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::Item;
using testing::M;
using testing::TempFolder;

class WorkspaceTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so work and doc already exist when space takes a
    // reference to doc and the folder path.
    WorkspaceTest() : space(doc, work.path()) {}

    // One detail edit as the edit frame runs it.
    void edit(const std::function<void()>& change) {
        // The before-state is saved first so that an undo can return to the sheet as it stood
        // before the change.
        space.SaveRecord(Checkpoint::Undo);
        change();
        // Totals are recalculated before the after-checkpoint so that the saved files carry the
        // new totals, not the old ones.
        Recalculate(doc, 0);
        space.SaveRecord(Checkpoint::Work);
    }

    // Checks the disk, not the document, because most tests assert which files a call left behind.
    bool inTemp(const std::string& name) const { return fs::exists(work / "temp" / name); }

    TempFolder work;
    EstimateDocument doc;
    Workspace space;
    ScriptedUser user;
};

// Three Work checkpoints on one section with one line should give snapshot position 3, with
// snapshot files named by that number in front of the work file's name.
TEST_F(WorkspaceTest, CheckpointWritesWorkFilesSnapshotAndBackup) {
    doc.OpenSection(12, {});
    doc.lines.push_back(Item(100, 200));
    Recalculate(doc, 0);
    space.SaveRecord(Checkpoint::Work);
    space.SaveRecord(Checkpoint::Work);
    space.SaveRecord(Checkpoint::Work);
    EXPECT_TRUE(inTemp("HEAD.WRK"));
    EXPECT_TRUE(inTemp("WITEM12.WRK"));
    // The newest snapshot's prefix is the counter position, here 3 after three saves.
    EXPECT_TRUE(inTemp("3WITEM12.UND"));
    EXPECT_TRUE(inTemp("3HEAD.UND"));
    EXPECT_EQ(space.counters().position, 3);
    EXPECT_TRUE(doc.modified);

    // Section 12's sheet is written with its section number on each line.
    auto lines = ReadSheetFile(work / "temp" / "WITEM12.WRK");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].get(line::SectionNumber), 12);
    // doc.lines is indexed from 1 here, so lines[1] is the line pushed above.
    EXPECT_EQ(doc.lines[1].get(line::SectionNumber), 0);  // memory keeps 0
    auto head = ReadHeadFile(work / "temp" / "HEAD.WRK");
    ASSERT_TRUE(head);
    // The head file holds one row per section, 12 here after OpenSection(12).
    EXPECT_EQ(head->rows.size(), 12u);
    // The grand total comes from the recalculation: Item(100, 200) makes 200 submitted.
    EXPECT_EQ(head->header.get(header::GrandTotalSubmitted), M(200));
    EXPECT_EQ(head->header.get(header::OptionText2), ",,,");

    // Each checkpoint also writes a full estimate backup, which holds section 12's single line.
    EstimateImage backup = ReadEstimateTextFile(work / "backup" / "backup.est2");
    EXPECT_EQ(backup.sectionCount(), 12);
    EXPECT_EQ(backup.sheets.at(12).size(), 1u);
}

// Enter, two edits, then undo and redo over the three sheet snapshots.
TEST_F(WorkspaceTest, UndoAndRedoOfTheDetailSheet) {
    doc.modified = false;
    space.EnterSection(1);
    // Entering takes the sheet as it is as the first step, without marking a change.
    EXPECT_EQ(space.counters().count, 1);
    EXPECT_FALSE(doc.modified);
    // Each edit adds one snapshot, so the count goes 1 → 2 → 3.
    edit([&] { doc.lines.push_back(Item(100, 100)); });
    edit([&] { doc.lines.push_back(Item(50, 50)); });
    ASSERT_EQ(space.counters().count, 3);

    // The first undo returns to the state after the first edit.
    EXPECT_EQ(space.UndoDetail(user, "Quorvel"), UndoResult::Restored);
    EXPECT_EQ(doc.lineCount(), 1);
    // Undo also restores the recalculated totals: 100 from the one remaining line.
    EXPECT_EQ(doc.totals.sectionSubmitted, M(100));
    // Undo rewrites the work file as well as the in-memory lines.
    EXPECT_EQ(ReadSheetFile(work / "temp" / "WITEM1.WRK").size(), 1u);
    // The second takes back the first edit too: the sheet as it was entered.
    EXPECT_EQ(space.UndoDetail(user, "Quorvel"), UndoResult::Restored);
    EXPECT_EQ(doc.lineCount(), 0);
    EXPECT_EQ(doc.totals.sectionSubmitted, M(0));
    // No message is shown while a snapshot is still available.
    EXPECT_TRUE(user.shown().empty());
    // The third is refused.
    EXPECT_EQ(space.UndoDetail(user, "Quorvel"), UndoResult::Refused);
    ASSERT_EQ(user.shown().size(), 1u);
    EXPECT_EQ(user.shown()[0].request.message, "これ以上は戻れません");
    EXPECT_EQ(user.shown()[0].request.icon, MessageIcon::Information);
    EXPECT_EQ(user.shown()[0].request.buttons, Buttons::Ok);

    EXPECT_EQ(space.RedoDetail(), UndoResult::Restored);
    // Two redos reach snapshot 3 again: two lines, 100 + 50 = 150 submitted.
    EXPECT_EQ(space.RedoDetail(), UndoResult::Restored);
    EXPECT_EQ(doc.lineCount(), 2);
    EXPECT_EQ(doc.totals.sectionSubmitted, M(150));
    // Redo at the newest snapshot changes nothing.
    EXPECT_EQ(space.RedoDetail(), UndoResult::NoSnapshot);
    EXPECT_EQ(space.counters().position, 3);
    EXPECT_EQ(doc.lineCount(), 2);
}

// Checks that fields which only some lines carry survive a write of the sheet file and a read back
// by undo.
TEST_F(WorkspaceTest, RestoredLinesKeepHiddenMarkersAndExpenseLevels) {
    space.EnterSection(1);
    LineRecord hidden = Item(10, 10);
    hidden.set(line::RangeMarker, RangeMark::Hidden);
    LineRecord expense = testing::MakeLine(81, M(10), M(10));
    expense.set(line::ExpenseLevel, 2);
    LineRecord carried = Item(1, 1);
    carried.set(line::CarriedValue, M(77));
    edit([&] {
        doc.lines.push_back(Item(100, 100));
        doc.lines.push_back(hidden);
        doc.lines.push_back(carried);
        doc.lines.push_back(testing::RangeLine(94, 1, 1));
        doc.lines.push_back(expense);
    });
    // The second edit drops the expense line, so undoing it must bring all five lines back from
    // the file.
    edit([&] { doc.lines.pop_back(); });
    ASSERT_EQ(space.UndoDetail(user, "Quorvel"), UndoResult::Restored);
    ASSERT_EQ(doc.lineCount(), 5);
    EXPECT_EQ(doc.lines[2].get(line::RangeMarker), RangeMark::Hidden);
    // Indices are 1-based, so lines[5] is the expense line pushed fifth.
    EXPECT_EQ(doc.lines[5].get(line::ExpenseLevel), 2);
    EXPECT_EQ(doc.lines[3].get(line::CarriedValue), M(77));
    EXPECT_EQ(doc.lines[1].get(line::RangeMarker), 94);  // set again by the recalculation
}

// After three edits and one undo, leaving and re-entering the section must start a fresh series of
// snapshots.
TEST_F(WorkspaceTest, ReenteringASectionDropsItsRedo) {
    space.EnterSection(1);
    edit([&] { doc.lines.push_back(Item(1, 1)); });
    edit([&] { doc.lines.push_back(Item(2, 2)); });
    edit([&] { doc.lines.push_back(Item(3, 3)); });
    space.UndoDetail(user, "Quorvel");
    space.SaveRecord(Checkpoint::Work);  // leaving for the breakdown sheet
    space.EnterSection(1);
    // The count is back to 1, and snapshot 3, which redo would have reached, is deleted.
    EXPECT_EQ(space.counters().count, 1);  // the sheet as entered
    EXPECT_FALSE(inTemp("3WITEM1.UND"));
    EXPECT_EQ(space.RedoDetail(), UndoResult::NoSnapshot);
    // The sheet keeps the two lines it had after the undo, because the Work save wrote that state.
    EXPECT_EQ(doc.lineCount(), 2);
}

// The breakdown keeps a single unnumbered snapshot, so repeated undos land on the same state.
TEST_F(WorkspaceTest, BreakdownUndoRestoresTheOneSnapshot) {
    doc.sections.push_back(SectionRecord::NewSection());
    Recalculate(doc, 0);
    // The snapshot is taken with two sections and section 2 unnamed; the next lines rename it and
    // add a third.
    space.SaveItems(Checkpoint::Undo);
    doc.sections[2].set(section::Name, "変更後");
    doc.sections.push_back(SectionRecord::NewSection());
    space.SaveItems(Checkpoint::Work);
    for (int twice = 0; twice < 2; ++twice) {
        space.UndoBreakdown();
        EXPECT_EQ(doc.sectionCount(), 2);
        EXPECT_EQ(doc.sections[2].get(section::Name), "");
    }
    // The breakdown undo also rewrites the head work file, back to two rows.
    EXPECT_EQ(ReadHeadFile(work / "temp" / "HEAD.WRK")->rows.size(), 2u);
}

// Checks three clean-up paths: ResetUndo drops the numbered snapshots, RetireWorkFiles renames the
// work files aside, and DeleteWorkFiles removes them.
TEST_F(WorkspaceTest, RetireDeleteAndResetUndo) {
    space.EnterSection(1);
    edit([&] { doc.lines.push_back(Item(1, 1)); });
    space.SaveItems(Checkpoint::Undo);
    WriteTakeoffFile(work / "temp" / "WITEM1.PUP", {TakeoffRecord()});
    space.TakeoffEdited(1, {TakeoffRecord()}, 1);
    WriteFileAtomically(work / "temp" / "old.bup", "x");

    // Only numbered snapshots go, both sheet and takeoff, and the takeoff counter returns to 0.
    space.ResetUndo();
    EXPECT_FALSE(inTemp("1WITEM1.UND"));
    EXPECT_FALSE(inTemp("1WITEM1.PUND"));
    EXPECT_TRUE(inTemp("HEAD.UND"));  // the breakdown snapshot is not numbered
    EXPECT_EQ(space.counters().takeoffCount, 0);

    // Work files are renamed to .bak, .brk and .bup; snapshots and an earlier .bup are deleted.
    space.RetireWorkFiles();
    EXPECT_FALSE(inTemp("HEAD.WRK"));
    EXPECT_FALSE(inTemp("HEAD.UND"));
    EXPECT_FALSE(inTemp("old.bup"));
    EXPECT_TRUE(inTemp("HEAD.bak"));
    EXPECT_TRUE(inTemp("WITEM1.brk"));
    EXPECT_TRUE(inTemp("WITEM1.bup"));

    // Because ResetUndo cleared the counters, this save writes snapshot 1 again.
    space.SaveRecord(Checkpoint::Work);
    WriteTakeoffFile(work / "temp" / "WITEM1.PUP", {});
    // Work and takeoff files go, but numbered snapshots stay.
    space.DeleteWorkFiles();
    EXPECT_FALSE(inTemp("HEAD.WRK"));
    EXPECT_FALSE(inTemp("WITEM1.WRK"));
    EXPECT_FALSE(inTemp("WITEM1.PUP"));
    EXPECT_TRUE(inTemp("1WITEM1.UND"));
}

// Takeoff undo and redo return the rows rather than changing the document.
TEST_F(WorkspaceTest, TakeoffUndoAndRedo) {
    auto rows = [](int n) {
        std::vector<TakeoffRecord> list(n);
        for (int i = 0; i < n; ++i)
            list[i].set(takeoff::Name, "行" + std::to_string(i));
        return list;
    };
    // With no snapshot yet, undo returns nothing and shows the same message as the sheet undo.
    EXPECT_FALSE(space.UndoTakeoff(1, user, "Quorvel"));
    EXPECT_EQ(user.lastMessage(), "これ以上は戻れません");
    space.TakeoffEdited(1, rows(0), 0);  // the sheet as entered: snapshot 0
    space.TakeoffEdited(1, rows(1), 1);
    // Three snapshots of 0, 1 and 2 rows; the work file holds the newest.
    space.TakeoffEdited(1, rows(2), 1);
    EXPECT_EQ(ReadTakeoffFile(work / "temp" / "WITEM1.PUP").size(), 2u);
    auto undone = space.UndoTakeoff(1, user, "Quorvel");
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->size(), 1u);
    auto redone = space.RedoTakeoff(1);
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->size(), 2u);
    // At the newest snapshot, redo returns nothing and the position stays at 2.
    EXPECT_FALSE(space.RedoTakeoff(1));
    EXPECT_EQ(space.counters().takeoffPosition, 2);
}

// Round trip: an image unpacked into work files and collected again must match field by field.
TEST_F(WorkspaceTest, UnpackedEstimateCollectsBackTheSame) {
    EstimateImage image = testing::SampleEstimate();
    space.Unpack(image);
    space.RestoreHead(Checkpoint::Work);
    EXPECT_EQ(doc.sectionCount(), image.sectionCount());
    EstimateImage collected = space.CollectImage();
    EXPECT_EQ(collected.header, image.header);
    EXPECT_EQ(collected.sections, image.sections);
    EXPECT_EQ(collected.sheets, image.sheets);
    EXPECT_EQ(collected.takeoffs.at(1), image.takeoffs.at(1));
    EXPECT_EQ(collected.settings.at(1), image.settings.at(1));
    EXPECT_EQ(collected.breakdownTables, image.breakdownTables);
    // LoadSectionLines reads a section's lines from its work file, not from the open document.
    EXPECT_EQ(space.LoadSectionLines(2), image.sheets.at(2));
}

// CommitCover takes the cover dialog's header from HEAD_TITLE.WRK, then recalculates and writes
// HEAD.WRK.
TEST_F(WorkspaceTest, CommitCoverTakesTheCoverDialogsHeader) {
    doc.lines.push_back(Item(10, 20));
    Recalculate(doc, 0);
    HeaderBlock cover = doc.header;
    cover.set(header::Addressee1, "株式会社髙橋設備");
    cover.set(header::DataLevel, -3);
    // The header is written as its raw kSize bytes, which is the form the cover dialog's file
    // takes.
    std::string bytes(reinterpret_cast<const char*>(cover.bytes().data()), HeaderBlock::kSize);
    WriteFileAtomically(work / "temp" / "HEAD_TITLE.WRK", bytes);
    space.CommitCover();
    EXPECT_EQ(doc.header.get(header::Addressee1), "株式会社髙橋設備");
    // DataLevel is not taken as written: -3 in the file becomes 0 in the document.
    EXPECT_EQ(doc.header.get(header::DataLevel), 0);
    // The total is recalculated from the lines: Item(10, 20) gives 20 submitted.
    EXPECT_EQ(doc.header.get(header::GrandTotalSubmitted), M(20));
    auto head = ReadHeadFile(work / "temp" / "HEAD.WRK");
    EXPECT_EQ(head->header.get(header::Addressee1), "株式会社髙橋設備");
    EXPECT_EQ(head->rows[0].get(section::TotalSubmitted), M(20));
}

TEST_F(WorkspaceTest, PartsFilesCarryLinesBetweenEstimates) {
    doc.lines.push_back(Item(1, 1));
    // The middle line has fractional quantities and a ';' in its name, so the test shows that both
    // survive the file.
    doc.lines.push_back(testing::MakeLine(20, M("1.25"), M("1.25"), M(100), M(100)));
    doc.lines.back().set(line::Name, "保温;t20");
    doc.lines.push_back(Item(3, 3));
    WriteParts(work / "part.prt", doc, 2, 3);
    EXPECT_TRUE(ReadFileBytes(work / "part.prt")->starts_with("[Version]=2.00\r\n"));

    EstimateDocument other;
    other.lines.push_back(Item(9, 9));
    other.lines.push_back(testing::RangeLine(50, 1, 1, M(10), M(10)));
    int next = ReadParts(work / "part.prt", other, 1, true);
    EXPECT_EQ(next, 3);
    ASSERT_EQ(other.lineCount(), 4);
    EXPECT_EQ(other.lines[1].get(line::Name), "保温;t20");
    EXPECT_EQ(other.lines[1].get(line::CostQuantity), M("1.25"));
    EXPECT_EQ(other.lines[3].get(line::SubmittedUnitPrice), M(9));
    EXPECT_EQ(other.lines[4].get(line::RangeFirst), M(3));  // ranges follow the insertion

    // Overwriting past the end appends; a file that is not a parts file changes nothing.
    next = ReadParts(work / "part.prt", other, 9, false);
    EXPECT_EQ(other.lineCount(), 6);
    EXPECT_EQ(next, 7);
    WriteFileAtomically(work / "bad.prt",
                        "[Version]=1.00\r\n0;x;;0;0;;10;1;1;1;1;0;0;0;0;0;0;0;0;;;;\r\n");
    // A version 1.00 file is rejected: the given position 1 comes back and no line is added.
    EXPECT_EQ(ReadParts(work / "bad.prt", other, 1, true), 1);
    EXPECT_EQ(other.lineCount(), 6);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The backup is rewritten at each checkpoint from the whole estimate, including sections that are
// not open.
TEST_F(WorkspaceTest, EveryCheckpointBacksUpTheEstimateAsItIsNow) {
    doc.sections.push_back(SectionRecord::NewSection());
    space.EnterSection(2);
    edit([&] { doc.lines.push_back(Item(1, 1)); });
    space.SaveRecord(Checkpoint::Work);
    space.EnterSection(1);
    // Same size, same moment: only the content differs.
    edit([&] { doc.lines.push_back(Item(5, 5)); });
    edit([&] { doc.lines[1].set(line::SubmittedUnitPrice, M(6)); });
    EstimateImage backup = ReadEstimateTextFile(work / "backup" / "backup.est2");
    ASSERT_EQ(backup.sheets.at(1).size(), 1u);
    EXPECT_EQ(backup.sheets.at(1)[0].get(line::SubmittedUnitPrice), M(6));
    // Section 2's line, saved before leaving it, is still in the backup.
    EXPECT_EQ(backup.sheets.at(2).size(), 1u);
    // A section's row change (its name) reaches the backup too.
    doc.sections[2].set(section::Name, "衛生");
    space.SaveRecord(Checkpoint::Work);
    // Image sections count from 0, so the backup's sections[1] is the document's section 2.
    EXPECT_EQ(ReadEstimateTextFile(work / "backup" / "backup.est2").sections[1].get(section::Name),
              "衛生");
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A failed load, whether a cut-off file or a missing one, must leave the work files and the
// document as they were.
TEST_F(WorkspaceTest, AMalformedFileLeavesTheOpenEstimateAlone) {
    WriteEstimateTextFile(work / "good.est2", testing::SampleEstimate());
    space.LoadEstimateFile(work / "good.est2");
    // The sample estimate has 13 sections.
    ASSERT_EQ(doc.sectionCount(), 13);
    auto head = ReadFileBytes(work / "temp" / "HEAD.WRK");
    auto sheet = ReadFileBytes(work / "temp" / "WITEM1.WRK");

    std::string text = *ReadFileBytes(work / "good.est2");
    // Cuts the text just before the closing PICKUP tag, so the file ends partway through.
    std::string broken = text.substr(0, text.find("</PICKUP>"));  // cut off mid-estimate
    WriteFileAtomically(work / "broken.est2", broken);
    EXPECT_THROW(space.LoadEstimateFile(work / "broken.est2"), FormatError);
    EXPECT_THROW(space.LoadEstimateFile(work / "missing.est2"), FileError);
    // The optional bytes are compared, so the file must also still exist.
    EXPECT_EQ(ReadFileBytes(work / "temp" / "HEAD.WRK"), head);
    EXPECT_EQ(ReadFileBytes(work / "temp" / "WITEM1.WRK"), sheet);
    EXPECT_EQ(doc.sectionCount(), 13);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A file's stamp; an unchanged stamp means the file was not rewritten.
FileStamp Stamp(const fs::path& file) {
    return StampOf(file);
}

// A checkpoint writes a content once: the same bytes again leave the work file alone, the
// numbered snapshot is the work file under a second name, and a later write leaves the
// snapshot with what it had.
TEST_F(WorkspaceTest, ACheckpointWritesEachContentOnce) {
    const fs::path temp = work / "temp";
    space.EnterSection(1);
    edit([&] { doc.lines.push_back(Item(100, 100)); });
    const int p = space.counters().position;
    // equivalent is true only for one file under two names, so the snapshot shares the work file
    // instead of copying it.
    EXPECT_TRUE(fs::equivalent(temp / "WITEM1.WRK", temp / (std::to_string(p) + "WITEM1.UND")));
    EXPECT_TRUE(fs::equivalent(temp / "HEAD.WRK", temp / (std::to_string(p) + "HEAD.UND")));

    // The before-checkpoint of the next edit finds everything as written.
    const FileStamp sheet = Stamp(temp / "WITEM1.WRK");
    const FileStamp head = Stamp(temp / "HEAD.WRK");
    space.SaveRecord(Checkpoint::Undo);
    // The next Undo checkpoint finds unchanged content and rewrites nothing.
    EXPECT_EQ(Stamp(temp / "WITEM1.WRK"), sheet);
    EXPECT_EQ(Stamp(temp / "HEAD.WRK"), head);

    doc.lines[1].set(line::SubmittedUnitPrice, M(300));
    Recalculate(doc, 0);
    space.SaveRecord(Checkpoint::Work);
    // A changed sheet is written as a new file, so snapshot p keeps 100 while snapshot p+1 gets
    // 300.
    EXPECT_NE(Stamp(temp / "WITEM1.WRK"), sheet);
    auto before = ReadSheetFile(temp / (std::to_string(p) + "WITEM1.UND"));
    auto after = ReadSheetFile(temp / (std::to_string(p + 1) + "WITEM1.UND"));
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(before[0].get(line::SubmittedUnitPrice), M(100));
    EXPECT_EQ(after[0].get(line::SubmittedUnitPrice), M(300));

    // A work file another writer replaced is written again, even with the same bytes in memory.
    WriteSheetFile(temp / "WITEM1.WRK", {Item(7, 7)}, 1);
    // The work file's stamp no longer matches the one the workspace last wrote, so the file is
    // written again from memory.
    space.SaveRecord(Checkpoint::Undo);
    auto restored = ReadSheetFile(temp / "WITEM1.WRK");
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].get(line::SubmittedUnitPrice), M(300));
}

// Inside a command the backup waits for its end, and is written once with every edit in it; a
// command that failed leaves it due, for the next command or Settle.
TEST_F(WorkspaceTest, TheBackupIsWrittenOncePerCommand) {
    const fs::path backup = work / "backup" / "backup.est2";
    space.EnterSection(1);
    edit([&] { doc.lines.push_back(Item(1, 1)); });
    const FileStamp first = Stamp(backup);
    {
        // CommandWrites holds the backup until Finish, so several edits in one command cost one
        // backup write.
        CommandWrites writes(space);
        edit([&] { doc.lines.push_back(Item(2, 2)); });
        edit([&] { doc.lines.push_back(Item(3, 3)); });
        EXPECT_EQ(Stamp(backup), first);
        EXPECT_TRUE(space.holdsWrites());
        writes.Finish();
    }
    EXPECT_FALSE(space.holdsWrites());
    // The single write at Finish holds all three lines.
    EXPECT_EQ(ReadEstimateTextFile(backup).sheets.at(1).size(), 3u);

    const FileStamp second = Stamp(backup);
    {
        CommandWrites writes(space);
        edit([&] { doc.lines.push_back(Item(4, 4)); });
    }  // left by an error
    EXPECT_EQ(Stamp(backup), second);
    EXPECT_TRUE(space.holdsWrites());
    // Settle writes the due backup, now with four lines.
    space.Settle();
    EXPECT_EQ(ReadEstimateTextFile(backup).sheets.at(1).size(), 4u);
}

// A held before-checkpoint is on disk before anyone reads the work files, and when the
// workspace goes away.
TEST_F(WorkspaceTest, AHeldCheckpointIsWrittenBeforeTheWorkFilesAreRead) {
    const fs::path sheet = work / "temp" / "WITEM1.WRK";
    space.EnterSection(1);
    edit([&] { doc.lines.push_back(Item(1, 1)); });
    // The held checkpoint keeps the one-line state and does not write it yet.
    space.HoldUndoCheckpoint();
    doc.lines.push_back(Item(2, 2));
    EXPECT_EQ(ReadSheetFile(sheet).size(), 1u);
    // Reading through the workspace first writes the held state, so it shows one line even though
    // memory now has two.
    EXPECT_EQ(space.LoadSectionLines(1).size(), 1u);  // the state the checkpoint held
    space.HoldUndoCheckpoint();
    doc.lines.push_back(Item(3, 3));
    EXPECT_TRUE(space.seriesOpen());
    // Asking for the files also writes the held checkpoint and closes the series.
    EXPECT_EQ(ReadSheetFile(space.files().sheet(1)).size(), 2u);
    EXPECT_FALSE(space.seriesOpen());

    space.HoldUndoCheckpoint();
    doc.lines.push_back(Item(4, 4));
    {
        EstimateDocument other;
        // A second workspace in its own folder checks that destruction writes a held checkpoint.
        Workspace leaving(other, work / "second");
        other.OpenSection(1, {});
        leaving.EnterSection(1);
        other.lines.push_back(Item(5, 5));
        leaving.HoldUndoCheckpoint();
        other.lines.push_back(Item(6, 6));
    }
    // The file shows the state at the hold, one line, not the two in memory.
    EXPECT_EQ(ReadSheetFile(work / "second" / "temp" / "WITEM1.WRK").size(), 1u);
}

}  // namespace
}  // namespace quorvel

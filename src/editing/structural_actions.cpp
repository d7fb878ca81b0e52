// The rows that organise and total the others: subtotals, mid-sums, sum lines and range sums in
// the lines of the open section; section subtotals, mid-sums, sum lines, hierarchy parents,
// special notes and remarks in the section list.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "core/calculation.h"
#include "core/session.h"
#include "core/work_files.h"
#include "editing/actions.h"
#include "editing/data_select_dialog.h"
#include "editing/edit_frame.h"
#include "editing/section_actions.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

// The caption these prompts have always carried, whatever the edition's title.
constexpr const char* kPromptTitle = "見積・見積ソフト「Quorvel」";
constexpr const char* kNamePrompt = "名称を入力して下さい";
constexpr const char* kNotHere = "ここへは入力できません";
constexpr const char* kHidingRangeContent = "範囲計(金額非表示)に計算項目を含める事はできません。";
// Structural lines carry this group code so no group total picks them up.
constexpr int kStructuralGroup = 99999;

// ---------------------------------------------------------------------------------------------
// Shared helpers

std::string SmallSumName(Session& s) {
    return s.settings().value("[SmallSumName]");
}
std::string MidSumName(Session& s) {
    return s.settings().value("[MidSumName]");
}
std::string AllSumName(Session& s) {
    return s.settings().value("[AllSumName]");
}

Money Row(int row) {
    return Money::fromInteger(row);
}

void MoveSelectionDown(Session& session) {
    ++session.selection().top;
    ++session.selection().bottom;
}

// The selection with its rows in order and from row 1 on.
Selection OrderedSelection(Session& session) {
    Selection sel = session.selection();
    sel.top = std::max(sel.top, 1);
    sel.bottom = std::max(sel.bottom, sel.top);
    return sel;
}

// Every text asked here is a name or a remark of a ';'-separated record.
std::optional<std::string> AskText(Session& session, const std::string& windowTitle,
                                   const std::string& caption, const std::string& initial) {
    auto typed = session.user().prompt({windowTitle, caption, initial});
    if (typed) *typed = FieldSafeText(*typed);
    return typed;
}

// ---------------------------------------------------------------------------------------------
// Line mode

int LineKindAt(const EstimateDocument& doc, int row) {
    return doc.lines[row].get(line::Kind);
}

// Appends empty lines until the list holds `count` lines.
void GrowLines(EstimateDocument& doc, int count) {
    while (doc.lineCount() < count)
        doc.lines.push_back(LineRecord());
}

// False, after one message for each hiding range sum whose range holds the row: a total put
// there would be summed into an amount that is never shown.
bool RangeSumGuard(Session& session, int row) {
    const EstimateDocument& doc = session.document();
    bool accepted = true;
    for (int i = 1; i <= doc.lineCount(); ++i) {
        const LineRecord& l = doc.lines[i];
        if (l.get(line::Kind) != LineKind::RangeSumHiding) continue;
        if (row >= l.get(line::RangeFirst).wholeUnits() &&
            row <= l.get(line::RangeLast).wholeUnits()) {
            ShowNotice(session.user(), session.title(), "確認", RangeSumContentMessage(i));
            accepted = false;
        }
    }
    return accepted;
}

LineRecord StructuralLine(int kind, const std::string& name) {
    LineRecord l;
    l.set(line::Name, name);
    l.set(line::Kind, kind);
    l.set(line::DataGroup, Money::fromInteger(kStructuralGroup));
    return l;
}

LineRecord RangedLine(int kind, const std::string& name, int first, int last) {
    LineRecord l = StructuralLine(kind, name);
    l.set(line::RangeFirst, Row(first));
    l.set(line::RangeLast, Row(last));
    return l;
}

// 小計: a subtotal above the selected lines.
void SmallSum(Session& session) {
    if (!session.lineMode()) return;
    const Selection sel = OrderedSelection(session);
    if (!RangeSumGuard(session, sel.bottom)) return;
    const std::string name = SmallSumName(session);
    LineEdit(session, [&] {
        EstimateDocument& doc = session.document();
        int row = sel.top;
        if (sel.bottom > doc.lineCount()) {
            GrowLines(doc, sel.bottom - 1);
            doc.lines.push_back(LineRecord());
            row = sel.bottom;
        } else {
            if (LineKindAt(doc, sel.bottom) > LineKind::Title) {
                Notice(session, kNotHere);
                return false;
            }
            for (int i = sel.top; i <= sel.bottom; ++i)
                doc.InsertLine(sel.top);
        }
        doc.lines[row] = RangedLine(LineKind::Subtotal, name, sel.top, sel.bottom);
        MoveSelectionDown(session);
        return true;
    });
}

// 中計: a mid-sum below the selected line.
void MidSum(Session& session) {
    if (!session.lineMode()) return;
    const Selection sel = OrderedSelection(session);
    if (!RangeSumGuard(session, sel.bottom)) return;
    const std::string name = MidSumName(session);
    LineEdit(session, [&] {
        EstimateDocument& doc = session.document();
        const int target = sel.bottom + 1;
        int row = target;
        if (target > doc.lineCount()) {
            GrowLines(doc, sel.bottom);
            doc.lines.push_back(LineRecord());
        } else {
            if (LineKindAt(doc, target) > LineKind::Title) {
                Notice(session, kNotHere);
                return false;
            }
            row = sel.top + 1;
            session.selection() = {row, row};
            doc.InsertLine(row);
        }
        const Selection now = session.selection();
        doc.lines[row] = RangedLine(LineKind::MidSum, name, now.top, now.bottom);
        MoveSelectionDown(session);
        return true;
    });
}

// 合計線 (line mode): the selected line becomes the sum line.
void SumLineInLines(Session& session) {
    const Selection sel = OrderedSelection(session);
    if (!RangeSumGuard(session, sel.bottom)) return;
    const std::string name = AllSumName(session);
    LineEdit(session, [&] {
        EstimateDocument& doc = session.document();
        if (sel.top > doc.lineCount()) {
            GrowLines(doc, sel.top - 1);
            doc.lines.push_back(LineRecord());
        } else if (LineKindAt(doc, sel.top) > LineKind::Title) {
            Notice(session, kNotHere);
            return false;
        }
        doc.lines[sel.top] = StructuralLine(LineKind::SumLine, name);
        MoveSelectionDown(session);
        return true;
    });
}

// Lines a hiding range sum may enclose: items and discounts, by hand or from the take-off.
bool HidingRangeMayHold(int kind) {
    switch (kind) {
        case LineKind::Item:
        case LineKind::Discount:
        case LineKind::ItemDecimal:
        case LineKind::DiscountDecimal:
        case LineKind::TakeoffItem:
        case LineKind::TakeoffItemDecimal:
        case LineKind::ItemPlain:
        case LineKind::ItemPlainDecimal:
            return true;
        default:
            return false;
    }
}

// 範囲計: a range sum (kind 93 or 94) over the selected lines, placed below them.
void RangeSum(Session& session, int kind) {
    if (!session.lineMode()) return;
    const Selection sel = OrderedSelection(session);
    // The undo snapshot is taken before the checks and the name, refused or not.
    LineEdit(session, [&] {
        EstimateDocument& doc = session.document();
        if (kind == LineKind::RangeSumHiding) {
            const int last = std::min(sel.bottom, doc.lineCount());
            for (int r = sel.top; r <= last; ++r) {
                if (!HidingRangeMayHold(LineKindAt(doc, r))) {
                    Notice(session, kHidingRangeContent);
                    return false;
                }
            }
        }
        auto name = AskText(session, kPromptTitle, kNamePrompt, "");
        if (!name) return false;
        const int target = sel.bottom + 1;
        if (target > doc.lineCount()) {
            GrowLines(doc, sel.bottom);
            doc.lines.push_back(LineRecord());
        } else {
            session.selection() = {target, target};
            doc.InsertLine(target);
        }
        LineRecord& l = doc.lines[target];
        l = RangedLine(kind, *name + ";", sel.top, sel.bottom);
        l.set(line::Unit, "式");
        MoveSelectionDown(session);
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// Section mode

int SectionKindAt(const EstimateDocument& doc, int row) {
    return doc.sections[row].get(section::Kind);
}

// New sections up to row `count`; files left behind at those numbers (a breakdown undo leaves
// them) must not become their lines.
void GrowSections(Session& session, int count) {
    EstimateDocument& doc = session.document();
    const WorkFiles& files = session.workspace().files();
    while (doc.sectionCount() < count) {
        doc.sections.push_back(SectionRecord::NewSection());
        const int n = doc.sectionCount();
        for (const fs::path& stale : {files.sheet(n), files.takeoff(n), files.settings(n)}) {
            std::error_code ignored;
            fs::remove(stale, ignored);
        }
    }
}

// Fields 112 to 192 zero and the note empty: what a total row carries of its own.
void ClearSectionNumbers(SectionRecord& row) {
    for (MoneyField f : {section::TotalSubmitted, section::TotalCost, section::OwnTaxSubmitted,
                         section::LabourTotal, section::AmountRounding, section::ExpenseRounding,
                         section::QuantityDecimals, section::TotalLevel, section::LabourRounding,
                         section::TotalRounding}) {
        row.set(f, Money());
    }
    row.set(section::Option, 0);
    row.set(section::Note, "");
}

// The target row of a new total below `row`: an empty section there, or the list grown to it.
void MakeRoomAt(Session& session, int row) {
    EstimateDocument& doc = session.document();
    if (row > doc.sectionCount()) {
        GrowSections(session, row);
    } else {
        InsertSectionRow(session, row);
    }
}

// The steps after a section-mode change that takes no snapshot.
void FinishSectionChange(Session& session, bool recalculate) {
    if (recalculate) Recalculate(session.document(), 1);
    session.workspace().SaveItems(Checkpoint::Work);
    session.document().modified = true;
    session.NotifyChanged();
}

// 小　計 (section mode): a subtotal over the selected sections, below them.
void SeparateItem(Session& session) {
    if (session.lineMode()) return;
    const Selection sel = OrderedSelection(session);
    if (Ask(session, Buttons::YesNo, "選択範囲の小計を作成しますか?") != Answer::Yes) return;
    auto name = AskText(session, session.title(), kNamePrompt, SmallSumName(session));
    if (!name) return;
    SectionEdit(session, [&] {
        const int target = sel.bottom + 1;
        MakeRoomAt(session, target);
        SectionRecord& row = session.document().sections[target];
        row.set(section::Name, *name);
        row.set(section::Kind, SectionKind::Subtotal);
        row.set(section::RangeFirst, Row(sel.top));
        row.set(section::RangeLast, Row(sel.bottom));
        row.set(section::OwnTaxSubmitted, Money());
        row.set(section::LabourTotal, Money());
        return true;
    });
}

// The single row a section mid-sum or sum line works from: a block selection means the end of
// the list. The list grows to that row.
int SingleSectionRow(Session& session) {
    EstimateDocument& doc = session.document();
    Selection& sel = session.selection();
    if (sel.bottom > sel.top) sel = {doc.sectionCount() + 1, doc.sectionCount() + 1};
    const int row = std::max(sel.top, 1);
    GrowSections(session, row);
    return row;
}

// 中　計 (section mode): a mid-sum below the selected section.
void ItemMidSum(Session& session) {
    if (session.lineMode()) return;
    const int row = SingleSectionRow(session);
    if (Ask(session, Buttons::YesNo, "中計を作成しますか?") != Answer::Yes) return;
    auto name = AskText(session, kPromptTitle, kNamePrompt, MidSumName(session));
    if (!name) return;
    const int target = row + 1;
    MakeRoomAt(session, target);
    SectionRecord& mid = session.document().sections[target];
    mid.set(section::Name, *name);
    mid.set(section::Kind, SectionKind::MidSum);
    ClearSectionNumbers(mid);
    FinishSectionChange(session, true);
}

// 合計線 (section mode): the selected section becomes the sum line.
void SumLineInSections(Session& session) {
    const int row = SingleSectionRow(session);
    if (Ask(session, Buttons::YesNo, "合計を作成しますか?") != Answer::Yes) return;
    auto name = AskText(session, kPromptTitle, kNamePrompt, AllSumName(session));
    if (!name) return;
    SectionRecord& sum = session.document().sections[row];
    sum.set(section::Name, *name);
    sum.set(section::Kind, SectionKind::SumLine);
    ClearSectionNumbers(sum);
    FinishSectionChange(session, true);
}

void SumLine(Session& session) {
    if (session.lineMode()) {
        SumLineInLines(session);
    } else {
        SumLineInSections(session);
    }
}

bool ExcludedFromHierarchy(int kind) {
    return SectionKind::IsExpense(kind) || kind == SectionKind::Discount ||
           kind == SectionKind::ConsumptionTax || kind == SectionKind::Subtotal ||
           kind == SectionKind::SumLine;
}

// The deepest levels: a parent of kind 29 and its members of kind 39.
bool AtDeepestLevel(int kind) {
    return kind == SectionKind::RangeTotalLast || kind == SectionKind::RangeMemberLast;
}

// The kind of a new parent above a block that starts with a row of this kind.
int ParentKindAbove(int kind) {
    if (kind >= 21 && kind <= 28) return kind;
    if (kind >= 30 && kind <= 38) return kind - 9;
    return SectionKind::RangeTotalFirst;
}

// 階  層: a hierarchy parent over the selected sections, which move one level deeper.
void Structure(Session& session) {
    if (session.lineMode()) return;
    const Selection sel = OrderedSelection(session);
    EstimateDocument& doc = session.document();
    for (int r = sel.top; r <= sel.bottom; ++r) {
        if (r > doc.sectionCount()) {
            Notice(session, "まだ名称の決まっていない項目があります。");
            return;
        }
        if (ExcludedFromHierarchy(SectionKindAt(doc, r))) {
            Notice(session, "合計、小計、諸経費、減額等は階層に含める事はできません");
            return;
        }
    }
    if (Ask(session, Buttons::YesNo, "ここに階層を作成しますか?") != Answer::Yes) return;
    auto name = AskText(session, session.title(), "階層元の名称を入力してください", "");
    if (!name) return;
    // Every row goes one level deeper, so none may already be at the deepest level: a row left
    // behind would no longer sit below its own parent.
    for (int r = sel.top; r <= sel.bottom; ++r) {
        if (AtDeepestLevel(SectionKindAt(doc, r))) {
            Notice(session, "これ以上階層を深くする事はできません");
            return;
        }
    }
    const int parentKind = ParentKindAbove(SectionKindAt(doc, sel.top));
    SectionEdit(session, [&] {
        InsertSectionRow(session, sel.top);
        SectionRecord& parent = doc.sections[sel.top];
        parent.set(section::Name, *name);
        parent.set(section::Kind, parentKind);
        parent.set(section::RangeFirst, Row(sel.top + 1));
        parent.set(section::RangeLast, Row(sel.bottom + 1));
        parent.set(section::OwnTaxSubmitted, Money());
        parent.set(section::LabourTotal, Money());
        for (int r = sel.top + 1; r <= sel.bottom + 1; ++r) {
            SectionRecord& member = doc.sections[r];
            const int kind = member.get(section::Kind);
            if (kind == SectionKind::Ordinary) {
                member.set(section::Kind, parentKind + 10);
            } else if ((kind >= 20 && kind <= 28) || (kind >= 30 && kind <= 38)) {
                member.set(section::Kind, kind + 1);
            }
        }
        session.selection() = {sel.top + 1, sel.bottom + 1};
        return true;
    });
}

// A note may replace a row that totals nothing: past the end, a discount row, or no amounts.
bool TakesNote(const EstimateDocument& doc, int row) {
    if (row > doc.sectionCount()) return true;
    const SectionRecord& s = doc.sections[row];
    return s.get(section::Kind) == SectionKind::Discount ||
           (s.get(section::TotalSubmitted).isZero() && s.get(section::TotalCost).isZero());
}

// 備考入力: the remark of the selected section.
void Remark(Session& session) {
    if (session.lineMode()) return;
    EstimateDocument& doc = session.document();
    const int row = std::max(session.selection().top, 1);
    GrowSections(session, row);
    if (SectionKindAt(doc, row) == SectionKind::SpecialNote) {
        Notice(session, "特記事項が存在しますのでコメントにはできません");
        return;
    }
    auto remark = AskText(session, kPromptTitle, "備考を入力して下さい",
                          doc.sections[row].get(section::Note));
    if (!remark) return;
    doc.sections[row].set(section::Note, *remark);
    FinishSectionChange(session, false);
}

}  // namespace

// 特記事項 (line mode): the picked note is written as a line at the selected row.
void PickNoteLine(Session& session, const SelectionListRunner& run) {
    if (!session.lineMode()) return;
    run(kNoteGroup, "");
}

// 特記事項 (section mode): a special-note row from the note picker.
void PickNoteRow(Session& session, const SelectionListRunner& run) {
    if (session.lineMode()) return;
    const Selection sel = OrderedSelection(session);
    if (sel.top == 1) {
        Notice(session, "先頭行にコメントを入れる事はできません。");
        return;
    }
    // The note is written on the top row, so that row must be free of amounts as well as the
    // bottom one.
    const EstimateDocument& doc = session.document();
    if (!TakesNote(doc, sel.bottom) || !TakesNote(doc, sel.top)) {
        Notice(session, "すでに積算データが存在しますの;でコメントにはできません");
        return;
    }
    run(kNoteGroup, "");
}

void RegisterStructuralActions(ActionTable& table) {
    table[CommandId::SmallSum] = SmallSum;
    table[CommandId::MidSum] = MidSum;
    table[CommandId::SumLine] = SumLine;
    table[CommandId::RangeSumHiding] = [](Session& s) { RangeSum(s, LineKind::RangeSumHiding); };
    table[CommandId::RangeSumShowing] = [](Session& s) { RangeSum(s, LineKind::RangeSumShowing); };
    table[CommandId::SeparateItem] = SeparateItem;
    table[CommandId::ItemMidSum] = ItemMidSum;
    table[CommandId::Structure] = Structure;
    const auto withoutWindow = [](Session& session) {
        return [&session](int group, const std::string& current) {
            RunSelectionListWithoutWindow(session, group, current);
        };
    };
    table[CommandId::NoteLine] = [withoutWindow](Session& s) { PickNoteLine(s, withoutWindow(s)); };
    table[CommandId::NoteRow] = [withoutWindow](Session& s) { PickNoteRow(s, withoutWindow(s)); };
    table[CommandId::Remark] = Remark;
}

}  // namespace quorvel

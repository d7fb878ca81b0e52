/*
 * Holds the picker's search texts, chosen category and name, listed rows and picked row, and reads
 * the master again through list() after every change to them. Each write goes through
 * WrittenOrShown and is followed by list(), which may drop the picked row when it is no longer
 * listed. A successful add or change also pushes the row's texts into the box histories, saved at
 * once, and its amount text into the session's note list.
 */
#include "forms/unit_price_picker.h"

#include <algorithm>

#include "common/text.h"
#include "common/user_interaction.h"
#include "core/session.h"
#include "database/unit_price_transfer.h"
#include "editing/storage_notices.h"

namespace quorvel {

namespace {

bool listed(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

UnitPricePickerLogic::UnitPricePickerLogic(Session& session, const Databases& databases, int group)
    : session_(session),
      master_(databases),
      group_(group),
      history_(session.folders().work / "conf", group == kRegisteredPrices ? "CD_" : "T_") {
    fields.group = group;
}

void UnitPricePickerLogic::Open(const std::string& text, const std::string& specText) {
    text_ = text;
    specText_ = specText;
    transfers_ = 0;
    // No row is picked after opening, even one still listed.
    pickedId_.clear();
    history_.Load();
    list();
}

UnitPriceFilter UnitPricePickerLogic::filter(bool withLevels) const {
    UnitPriceFilter f;
    // Without levels the filter ignores the chosen category and name, so the category list shows
    // every category the search texts allow.
    if (withLevels) {
        f.category = category_;
        f.name = name_;
    }
    // Registered prices search one text; the other group searches names and specifications apart.
    if (group_ == kRegisteredPrices) {
        f.text = text_;
    } else {
        f.nameText = text_;
        f.specText = specText_;
    }
    return f;
}

void UnitPricePickerLogic::list() {
    categories_ = master_.Categories(group_, filter(false));
    if (!listed(categories_, category_)) category_.clear();
    // Names are listed only for the specification group; names_ keeps its last value otherwise.
    if (group_ == kSpecificationPrices) {
        names_ = master_.Names(group_, filter(true));
        if (!listed(names_, name_)) name_.clear();
    }
    rows_ = master_.Rows(group_, filter(true), kPickerRows);
    // Only a row the user can see is the one 修正登録 and 削除 act on.
    if (std::none_of(rows_.begin(), rows_.end(),
                     [&](const UnitPrice& p) { return p.id == pickedId_; }))
        pickedId_.clear();
}

void UnitPricePickerLogic::ChooseCategory(const std::string& category) {
    category_ = category;
    // The name is cleared because the names listed depend on the category.
    name_.clear();
    list();
}

void UnitPricePickerLogic::ChooseName(const std::string& name) {
    name_ = name;
    list();
}

void UnitPricePickerLogic::ClearChoice() {
    category_.clear();
    name_.clear();
    list();
}

void UnitPricePickerLogic::Search(const std::string& text, const std::string& specText) {
    text_ = text;
    specText_ = specText;
    list();
}

void UnitPricePickerLogic::Pick(const std::string& id) {
    auto price = master_.Find(group_, id);
    // An id the master no longer has leaves the previous pick and fields as they were.
    if (!price) return;
    pickedId_ = id;
    fields = *price;
}

bool UnitPricePickerLogic::AddNew(const std::string& today) {
    UnitPrice price = fields;
    price.group = group_;
    std::optional<std::string> id;
    WrittenOrShown(session_.user(), session_.title(), "単価を登録", [&] {
        auto added = master_.Add(price, today);
        if (added)
            id = *added;
        else
            ShowRefusal(session_.user(), added.notice());
    });
    if (id) {
        remember(price);
        // The new row is picked, though list() drops it again when it falls outside the rows
        // listed.
        pickedId_ = *id;
    }
    list();
    return id.has_value();
}

bool UnitPricePickerLogic::Change(const std::string& today) {
    if (pickedId_.empty()) {
        ShowNotice(session_.user(), session_.title(), "確認", kNoRowPicked);
        return false;
    }
    UnitPrice price = fields;
    // The picked row's id overrides whatever id the fields hold, so the update targets that row.
    price.id = pickedId_;
    price.group = group_;
    bool changed = false;
    WrittenOrShown(session_.user(), session_.title(), "単価を修正", [&] {
        auto updated = master_.Update(price, today);
        if (updated.has_value())
            changed = *updated;
        else
            ShowRefusal(session_.user(), updated.notice());
    });
    if (changed) remember(price);
    list();
    return changed;
}

void UnitPricePickerLogic::remember(const UnitPrice& price) {
    history_.Push(price.category, price.name, price.specification);
    history_.Save();
    // Trimmed before the blank check, so a text of blanks only is not added.
    if (!Trim(price.amountText).empty() && !listed(amountNames, price.amountText))
        session_.inputLists().UseAmountText(price.amountText, kPickerHistoryLength);
}

bool UnitPricePickerLogic::Remove() {
    if (pickedId_.empty()) return false;
    if (AskUser(session_.user(), session_.title(), "確認", MessageIcon::Question, Buttons::YesNo,
                "削除していいですか") != Answer::Yes)
        return false;
    // The position is taken before the lists are read again; when the picked id is not among the
    // rows it equals rows_.size().
    const auto at = std::find_if(rows_.begin(), rows_.end(),
                                 [&](const UnitPrice& p) { return p.id == pickedId_; }) -
                    rows_.begin();
    bool removed = false;
    WrittenOrShown(session_.user(), session_.title(), "単価を削除",
                   [&] { removed = master_.Delete(group_, pickedId_); });
    // Cleared even when the delete failed; the pick below then normally falls on the same row.
    pickedId_.clear();
    list();
    // The row now in the deleted one's place is the picked one.
    if (!rows_.empty())
        Pick(rows_[std::min<std::size_t>(static_cast<std::size_t>(at), rows_.size() - 1)].id);
    return removed;
}

bool UnitPricePickerLogic::Transfer(int quantity) {
    if (pickedId_.empty()) return false;
    const bool written = TransferUnitPrice(session_, master_, group_, pickedId_,
                                           Money::fromInteger(quantity), TransferSource::Picker);
    if (written) ++transfers_;
    return written;
}

std::optional<LinePreset> UnitPricePickerLogic::Choose() {
    // Read from the master again, so a row deleted since it was picked gives nullopt.
    auto price = master_.Find(group_, pickedId_);
    if (!price) return std::nullopt;
    if (!IsUnitPriceKind(price->flag)) {
        ShowRefusal(session_.user(), UnitPriceKindNotice(price->flag));
        return std::nullopt;
    }
    return PresetOf(*price);
}

}  // namespace quorvel

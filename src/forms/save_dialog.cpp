/*
 * Holds the save dialog's state over the estimate document, the workspace and the estimate store,
 * and turns its three buttons into header changes, questions and a database write. A number
 * reaches the document only through takeNumber, which writes it to the header, reads it back into
 * number_ and checkpoints the workspace; Save then works from number_. Open must run before each
 * showing, since it resets the saved flag and the new-number button and takes the number from the
 * header.
 */
#include "forms/save_dialog.h"

#include "common/text.h"
#include "core/estimate_date.h"
#include "editing/storage_notices.h"

namespace quorvel {

// The databases, store, workspace and document are held by reference and must outlive this object;
// the settings are copied.
SaveDialogLogic::SaveDialogLogic(const Databases& databases, const EstimateStore& store,
                                 Workspace& workspace, EstimateDocument& document,
                                 NumberingSettings settings, std::string windowTitle)
    : db_(databases),
      store_(store),
      workspace_(workspace),
      doc_(document),
      settings_(settings),
      title_(std::move(windowTitle)) {}

void SaveDialogLogic::Open() {
    saved_ = false;
    newNumberEnabled_ = true;
    number_ = doc_.header.get(header::EstimateNumber);
}

// When the head file can be read its header is shown, else the document's own; two-part fields are
// joined with one blank, so an empty second part leaves a trailing blank.
std::vector<std::pair<std::string, std::string>> SaveDialogLogic::ShownFields(
    const std::string& title1Caption, const std::string& title2Caption) const {
    auto head = ReadHeadFile(workspace_.files().head());
    const HeaderBlock& h = head ? head->header : doc_.header;
    return {
        {"見 積 番 号", h.get(header::EstimateNumber)},
        {"日  付", DateText(HeaderDate(h))},
        {"宛 先 名 称", h.get(header::Addressee1) + " " + h.get(header::Addressee2)},
        {title1Caption, h.get(header::Site1) + " " + h.get(header::Site2)},
        {title2Caption, h.get(header::ConstructionName)},
        {"納 入 期 日", h.get(header::DeliveryDate)},
        {"取 引 条 件", h.get(header::TermsOfTrade)},
        {"見積有効期限", h.get(header::ValidUntil)},
        {"御 依 頼 者", h.get(header::Requester)},
        {"見積作成者", h.get(header::Estimator)},
        {"タ　グ", h.get(header::Tag)},
    };
}

std::string SaveDialogLogic::clientId() const {
    return doc_.header.get(header::ClientId);
}

// The number goes into the cover and the header file.
void SaveDialogLogic::takeNumber(const std::string& number) {
    doc_.header.set(header::EstimateNumber, number);
    // Read back rather than copied, so number_ holds what the header actually kept.
    number_ = doc_.header.get(header::EstimateNumber);
    workspace_.SaveItems(Checkpoint::Work);
}

void SaveDialogLogic::NewNumber() {
    // Per-client automatic numbering needs a client: without one nothing is issued and the button
    // stays enabled.
    if (clientId().empty() && settings_.autoNumbering && settings_.perClient) {
        AskUser(db_.user(), title_, "確認", MessageIcon::Information, Buttons::Yes,
                "得意先が選択されていません。");
        return;
    }
    if (auto number = IssueEstimateNumber(db_, settings_, clientId(), title_)) takeNumber(*number);
    // Disabled even when no number was issued, until Open runs again.
    newNumberEnabled_ = false;
}

void SaveDialogLogic::TypeNumber() {
    auto typed = db_.user().prompt({title_, "見積番号を入力してください", ""});
    // A cancelled prompt changes nothing.
    if (!typed) return;
    // Cut to its field, the number could be another estimate's: it is refused instead. An
    // empty text takes the number away, as before.
    auto problem = typed->empty() ? std::nullopt : EstimateNumberProblem(*typed);
    if (problem) {
        AskUser(db_.user(), title_, "確認", MessageIcon::Information, Buttons::Yes, *problem);
        return;
    }
    takeNumber(*typed);
}

bool SaveDialogLogic::Save() {
    UserInteraction& user = db_.user();
    // Every path without a number keeps the dialog open and writes nothing.
    if (number_.empty()) {
        if (settings_.autoNumbering && settings_.perClient && clientId().empty()) {
            AskUser(user, title_, "確認", MessageIcon::Information, Buttons::Yes,
                    "保存には見積番号が必要です。\r\n得意先が選択されていません。");
            return false;
        }
        if (settings_.autoNumbering) {
            int answer = AskUser(user, title_, "確認", MessageIcon::Question, Buttons::YesNo,
                                 "保存には見積番号が必要です。見積番号を取得しますか？");
            if (answer == Answer::Yes) {
                if (auto number = IssueEstimateNumber(db_, settings_, clientId(), title_)) {
                    takeNumber(*number);
                }
                newNumberEnabled_ = false;
            }
            return false;  // the user saves with a second press
        }
        AskUser(user, title_, "確認", MessageIcon::Information, Buttons::Yes,
                "保存には見積番号が必要です。見積番号を入力してください。");
        return false;
    }
    auto overwriteAnswered = [&] {
        return AskUser(user, title_, "確認", MessageIcon::Question,
                       Buttons::YesNo | Buttons::SafeDefault,
                       number_ + "\r\n" + "データは既に存在します。上書き保存しますか？") ==
               Answer::Yes;
    };
    auto existing = EstimateStore::Existing::Keep;
    // Declining the overwrite keeps the dialog open with saved() false.
    if (store_.Exists(number_)) {
        if (!overwriteAnswered()) return false;
        existing = EstimateStore::Existing::Replace;
    }
    // Stored without a status, the estimate would match none of the list's status filters.
    const int status = doc_.header.get(header::Status);
    // StatusOrDraft(status) differs from status only when a substitute is needed; the header is
    // checkpointed before the store is handed the workspace.
    if (StatusOrDraft(status) != status) {
        doc_.header.set(header::Status, StatusOrDraft(status));
        workspace_.SaveItems(Checkpoint::Work);
    }
    // A write that failed must not count as saved, so the estimate stays marked as changed.
    try {
        bool saved = store_.Save(workspace_, existing);
        // Another installation stored the number since it was looked up: asked again.
        if (!saved && existing == EstimateStore::Existing::Keep && store_.Exists(number_)) {
            if (!overwriteAnswered()) return false;
            saved = store_.Save(workspace_, EstimateStore::Existing::Replace);
        }
        // saved_ is set only here, so a declined question, a refused write or an error leaves it
        // false.
        if (saved) {
            saved_ = true;
            ShowNotice(user, title_, "確認", "データを保存しました。");
        }
    } catch (const DatabaseError& e) {
        // A database error is shown and the dialog still closes with saved() false.
        ShowStatementFailure(user, title_, e.notice("見積をデータベースに保存"));
    }
    // Reached after every write attempt, failed or not.
    return true;
}

}  // namespace quorvel

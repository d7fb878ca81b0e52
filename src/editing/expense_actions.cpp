// The commands that put overheads, a discount and consumption tax into the estimate, and the
// calculation settings.

#include <algorithm>

#include "common/amount_text.h"
#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/edit_frame.h"
#include "editing/expense_dialog.h"
#include "editing/settings_dialog.h"
#include "editing/welfare_dialog.h"

namespace quorvel {

namespace {

constexpr const char* kPromptTitle = "見積・見積ソフト「Quorvel」";
constexpr const char* kTaxOnCostQuestion = "仕切に提出金額と同金額の消費税分を加算しますか？";

void showConversionError(Session& session, const std::exception& e) {
    AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, e.what());
}

// A number the user or the settings must give: an empty text is no number here (the lenient
// reading would make it 0 and write a zero discount or tax rate without a word).
Money requiredAmount(const std::string& text, NumberKind kind) {
    const auto amount = ParseTypedNumber(text, kind);
    if (Trim(text).empty() || !amount)
        throw ConversionError("'" + text + "' は正しい数値ではありません。");
    return *amount;
}

// [Tax_Value] as the settings file holds it; nullopt, after the conversion error, when it is no
// number. A file without the key gives no rate: a tax row is never written from a rate the user
// has not set, not even the settings window's default.
std::optional<Money> taxRate(Session& session) {
    const CurrentSettings& settings = session.settings();
    try {
        return requiredAmount(settings.holds("[Tax_Value]") ? settings.value("[Tax_Value]") : "",
                              NumberKind::Rate);
    } catch (const std::runtime_error& e) {
        showConversionError(session, e);
        return std::nullopt;
    }
}

// A breakdown row holding amounts that a discount or tax row would replace.
bool holdsAmounts(const SectionRecord& row) {
    if (row.get(section::Kind) == SectionKind::Discount) return false;
    return !row.get(section::TotalSubmitted).isZero() || !row.get(section::TotalCost).isZero();
}

bool hasTaxRow(const EstimateDocument& doc) {
    for (int n = 1; n <= doc.sectionCount(); ++n) {
        if (doc.sections[n].get(section::Kind) == SectionKind::ConsumptionTax) return true;
    }
    return false;
}

SectionRecord& growTo(EstimateDocument& doc, int row) {
    while (doc.sectionCount() < row)
        doc.sections.push_back(SectionRecord::NewSection());
    return doc.sections[row];
}

void discount(Session& session) {
    if (session.lineMode()) return;
    EstimateDocument& doc = session.document();
    // The row written is the bottom one, so that is the row whose amounts must not be lost.
    int target = std::max(session.selection().bottom, 1);
    if (target <= doc.sectionCount() && holdsAmounts(doc.sections[target])) {
        Refuse(session, "すでに積算データが存在しますので減額にはできません");
        return;
    }
    if (Ask(session, Buttons::YesNo, "ここに減額を作成しますか?") != Answer::Yes) return;
    UserInteraction& user = session.user();
    auto name = user.prompt({kPromptTitle, "名称を入力して下さい", "減   額"});
    if (!name) return;
    auto amountText = user.prompt({kPromptTitle, "金額を－抜きで入力して下さい", "0"});
    if (!amountText) return;
    Money amount;
    try {
        amount = requiredAmount(*amountText, NumberKind::Money);
    } catch (const ConversionError& e) {
        showConversionError(session, e);
        return;
    }
    bool fromCost = session.settings().isOn("[CALC_OPT5]");
    SectionEdit(session, [&] {
        SectionRecord& row = growTo(doc, target);
        row.set(section::Kind, SectionKind::Discount);
        row.set(section::Name, FieldSafeText(*name));
        row.set(section::TotalSubmitted, amount);
        row.set(section::TotalCost, fromCost ? amount : Money());
        row.set(section::OwnTaxSubmitted, Money());
        row.set(section::LabourTotal, Money());
        return true;
    });
}

void lineTax(Session& session) {
    EstimateDocument& doc = session.document();
    // A tax row of the breakdown already taxes the whole estimate: a section's own tax line
    // would count the tax twice.
    if (hasTaxRow(doc)) {
        Refuse(session, "内訳表紙にすでに消費税が入っています。");
        return;
    }
    auto rate = taxRate(session);
    if (!rate) return;
    LineEdit(session, [&] {
        int editRow = std::max(session.selection().top, 1);
        bool onCost = Ask(session, Buttons::YesNo, kTaxOnCostQuestion) == Answer::Yes;
        while (doc.lineCount() < editRow)
            doc.lines.push_back(LineRecord());
        LineRecord tax;
        tax.set(line::Name, "消  費  税;");
        tax.set(line::Unit, "％");
        tax.set(line::Kind, LineKind::ConsumptionTax);
        tax.set(line::SubmittedQuantity, *rate);
        tax.set(line::CostQuantity, onCost ? *rate : Money());
        doc.lines[editRow] = tax;
        session.selection().top = session.selection().bottom = editRow + 1;
        return true;
    });
}

void sectionTax(Session& session) {
    EstimateDocument& doc = session.document();
    if (doc.header.get(header::HasTax) == 1) {
        Refuse(session, "明細に既に消費税が入っていますので重複となります");
        return;
    }
    int target = std::max(session.selection().bottom, 1);
    if (target <= doc.sectionCount() && holdsAmounts(doc.sections[target])) {
        Refuse(session, "すでに積算データが存在しますので消費税にはできません");
        return;
    }
    if (Ask(session, Buttons::YesNo, "ここに消費税を作成しますか?") != Answer::Yes) return;
    auto rate = taxRate(session);
    if (!rate) return;
    SectionEdit(session, [&] {
        SectionRecord& row = growTo(doc, target);
        row.set(section::Name, "消 費 税");
        row.set(section::TaxRate, *rate);
        bool onCost = Ask(session, Buttons::YesNo, kTaxOnCostQuestion) == Answer::Yes;
        row.set(section::TaxOnCost, Money::fromInteger(onCost ? 1 : 0));
        row.set(section::Kind, SectionKind::ConsumptionTax);
        row.set(section::ExpenseSubmittedPercent, Money());
        row.set(section::LabourRounding, Money());
        return true;
    });
}

}  // namespace

void RegisterExpenseActions(ActionTable& table) {
    // Without a window nobody drives the dialog: it shows (after the command's refusals) and
    // closes. The window opens it through OpenExpenseDialog and keeps it while it is shown.
    table[CommandId::Expenses] = [](Session& session) {
        if (auto dialog = OpenExpenseDialog(session)) dialog->Close();
    };
    table[CommandId::LegalWelfare] = [](Session& session) {
        if (auto dialog = OpenWelfareDialog(session)) dialog->Cancel();
    };
    table[CommandId::Discount] = discount;
    table[CommandId::Tax] = [](Session& session) {
        if (session.lineMode()) {
            lineTax(session);
        } else {
            sectionTax(session);
        }
    };
    table[CommandId::CalcSettings] = [](Session& session) { RunCalcSettingsDialog(session, {}); };
}

}  // namespace quorvel

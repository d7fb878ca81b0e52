/*
 * Holds the duct aggregation's fixed tables (category captions, installation units, option boxes)
 * and the window-less logic behind the options dialog. The constructor loads the open section's
 * stored settings, or the defaults, into settings_, records whether a take-off file exists and
 * fills the three status texts. Rename, LoadDefaults and SaveDefaults change settings_ or the work
 * folder's defaults. Close may run once per object and aggregates the open section with whatever
 * settings_ holds at that moment. OpenDuctOptions guards construction, and the registered action
 * opens and at once closes.
 */
#include "editing/duct_options_dialog.h"

#include <filesystem>
#include <stdexcept>

#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "common/user_interaction.h"
#include "core/session.h"
#include "core/takeoff_record.h"
#include "editing/actions.h"
#include "editing/command_ids.h"
#include "takeoff/duct_aggregation.h"

namespace quorvel {

const std::array<const char*, kDuctCategories> kDuctCategoryNames{
    "長方形(矩形)ダクト類",
    "丸ダクト類",
    "フレキ類",
    "チャンバー・ボックス類",
    "点検口",
    "ダンパー取付",
    "たわみ継手",
    "機器類取付",
    "器具類取付",
    "付帯工事",
    "鋼材",
    "場内小運搬",
    "割増費",
    "雑作業・補正",
};

const std::array<const char*, 10> kDuctInstallationUnits{"式", "ｍ", "m", "㎡",     "％",
                                                         "%",  "ケ", "ｹ", "ｍ・ケ", "m･ｹ"};

// Each box pairs its labels with a pointer to the DuctSettings int it edits. The array is a
// function-local static, so it is built on the first call only.
const std::array<DuctOptionBox, 7>& DuctOptionBoxes() {
    // digits and cuts are shared by several boxes; a label's position in the list is its choice
    // index.
    static const std::vector<const char*> digits{"整数", "小数第1位", "小数第2位", "小数第3位"};
    static const std::vector<const char*> cuts{"四捨五入", "切り上げ", "切り捨て"};
    static const std::array<DuctOptionBox, 7> boxes{{
        {"dact_opt_01",
         "取付費・消耗品の集計方法",
         {"すべてまとめる", "カテゴリーごと"},
         &DuctSettings::gathering},
        {"dact_calcopt_01", "集計途中の数量有効桁", digits, &DuctSettings::tallyDecimals},
        {"dact_calcopt_02", "処理方法", cuts, &DuctSettings::tallyCut},
        {"dact_calcopt_03", "集計後の数量有効桁", digits, &DuctSettings::resultDecimals},
        {"dact_calcopt_04", "処理方法", cuts, &DuctSettings::resultCut},
        {"dact_calcopt_05",
         "単価有効桁",
         {"1", "10", "100", "1000", "10000", "有効2桁", "有効3桁", "有効4桁"},
         &DuctSettings::unitPriceLevel},
        {"dact_calcopt_06", "金額処理", cuts, &DuctSettings::unitPriceCut},
    }};
    return boxes;
}

namespace {

constexpr const char* kPromptTitle = "QUORVEL";

int OpenSection(Session& session) {
    // Sections count from 1, so an openSection of 0 (none open) falls back to section 1.
    return std::max(session.document().openSection, 1);
}

}  // namespace

DuctOptionsLogic::DuctOptionsLogic(Session& session) : session_(session) {
    const int section = OpenSection(session);
    status_ = {"内訳番号=" + std::to_string(section), std::string(),
               PathText(session.folders().work)};
    const WorkFiles& files = session.workspace().files();
    // Only the take-off file's existence is tested; its contents are not read here.
    hasTakeoff_ = std::filesystem::exists(files.takeoff(section));
    // Without take-off rows too: the window has no life beyond its showing, so what it would
    // have kept from its last use is what the section stored, or the defaults.
    LoadDuctSectionSettings(files, section, settings_);
    // The notice does not stop construction: the object still exists, and Close still aggregates.
    if (!hasTakeoff_) ShowNotice(session.user(), session.title(), "確認", kNoDuctTakeoff);
}

void DuctOptionsLogic::Rename(int category, DuctLineName which) {
    // Categories run from 1 to kDuctCategories; anything else throws before settings_ is touched.
    if (category < 1 || category > kDuctCategories) throw std::out_of_range("no such category");
    DuctCategory& c = settings_.category(category);
    std::string& name = which == DuctLineName::Consumables ? c.consumablesName : c.installationName;
    auto typed = session_.user().prompt({kPromptTitle, "名称設定", name});
    // A cancelled prompt returns early, so the old name stays as it was.
    if (!typed) return;
    // The name becomes a line's name without a 仕様: one field, and room for its ';'.
    name = CutToCp932Bytes(FieldSafeText(*typed), takeoff::Name.capacity - 1);
}

void DuctOptionsLogic::LoadDefaults() {
    LoadDuctDefaults(session_.folders().work, settings_);
}

void DuctOptionsLogic::SaveDefaults() {
    SaveDuctDefaults(session_.folders().work, settings_, session_.user(), session_.title());
}

bool DuctOptionsLogic::Close() {
    // A second Close throws, so one object aggregates the section at most once.
    if (!open_) throw std::logic_error("the duct options are closed");
    open_ = false;
    // The settings are not saved here; they go as they are into the aggregation, whose result says
    // whether the sheet changed.
    return AggregateDuctOpenSection(session_, settings_);
}

std::optional<DuctOptionsLogic> OpenDuctOptions(Session& session) {
    // lineMode is false on the breakdown sheet, which has no duct options.
    if (!session.lineMode()) return std::nullopt;
    try {
        // The constructor is where a FormatError from reading the section's settings file
        // surfaces.
        return DuctOptionsLogic(session);
    } catch (const FormatError& e) {
        ShowRefusal(session.user(), session.title(), "確認", e.what());
        return std::nullopt;
    }
}

void RegisterDuctOptionsActions(ActionTable& table) {
    // Without a window the options open and close at once: the stored settings aggregate.
    table[CommandId::DuctOptions] = [](Session& session) {
        // Close's result is dropped: without a window, nothing needs to know whether the sheet
        // changed.
        if (auto options = OpenDuctOptions(session)) options->Close();
    };
}

}  // namespace quorvel

/*
 * Builds the table of every setting once, on first use, in the order storeLines writes each
 * store's keys. FindSettingKey searches the table linearly, and SettingStoreFile names a store's
 * file. Each entry gives key, store, form, default value, field caption and, for index and choice
 * keys, the choices. Index keys store a choice by position and choice keys by its text.
 */
#include "settings/setting_keys.h"

namespace quorvel {

namespace {

using F = SettingForm;
using S = SettingStore;

// Shared rounding choices: [CALC_OPT2] stored as "1" means 切り上げ.
const std::vector<std::string_view> kRounding = {"四捨五入", "切り上げ", "切り捨て"};
// Ten levels at positions 0 to 9: the [CALC_OPT3] default "8" picks 有効3桁.
const std::vector<std::string_view> kLevels = {"1円",     "10円",   "100円",   "1000円",
                                               "1万円",   "10万円", "100万円", "有効2桁",
                                               "有効3桁", "有効4桁"};

std::vector<SettingKey> BuildKeys() {
    // Program-file keys. [Tax_Value] is a rate of 0 to 100 with default 10. [Tax_Opt1] is the only
    // choice key, storing "0.5", "0.9" or "0" as text. [CALC_OPT1] defaults to "1", which is
    // 第2位まで. [EDIT_OPT5] is the password, stored as its hash.
    std::vector<SettingKey> keys = {
        {"[TITLE1]", S::Program, F::Text, "受渡場所", "表紙名称設定１", {}},
        {"[TITLE2]", S::Program, F::Text, "物件名称", "表紙名称設定２", {}},
        {"[KINGAKU_NAME1]", S::Program, F::Text, "御支給品", "金額欄摘要表示文字列設定", {}},
        {"[KINGAKU_NAME2]", S::Program, F::Text, "既設品利用", "金額欄摘要表示文字列設定", {}},
        {"[KINGAKU_NAME3]", S::Program, F::Text, "撤去品流用", "金額欄摘要表示文字列設定", {}},
        {"[KINGAKU_NAME4]", S::Program, F::Text, "別途見積", "金額欄摘要表示文字列設定", {}},
        {"[Tax_Value]", S::Program, F::Money, "10", "消費税率", {}},
        {"[FILE_OPT1]", S::Program, F::WholeLine, "FALSE", "見積番号をファイル名にする", {}},
        {"[CALC_OPT1]",
         S::Program,
         F::Index,
         "1",
         "数量小数有効桁",
         {"第1位まで", "第2位まで", "第3位まで"}},
        {"[CALC_OPT2]", S::Program, F::Index, "1", "金額計算小数以下処理", kRounding},
        {"[CALC_OPT3]", S::Program, F::Index, "8", "合計有効桁計算設定", kLevels},
        {"[CALC_OPT4]", S::Program, F::Index, "0", "経費算出桁以下処理", kRounding},
        {"[CALC_OPT6]", S::Program, F::Index, "0", "(数量×歩掛)集計小数以下処理", kRounding},
        {"[CALC_OPT7]", S::Program, F::Index, "0", "合計有効桁以下処理", kRounding},
        {"[ACALC_OPT3]", S::Program, F::Index, "0", "総合計有効桁計算設定", kLevels},
        {"[ACALC_OPT4]", S::Program, F::Index, "0", "総合計経費算出桁以下処理", kRounding},
        {"[ACALC_OPT7]", S::Program, F::Index, "0", "総合計有効桁以下処理", kRounding},
        {"[Tax_Opt1]", S::Program, F::Choice, "0.5", "消費税小数以下処理", {"0.5", "0.9", "0"}},
        {"[CALC_OPT5]", S::Program, F::WholeLine, "FALSE", "原価からも減額する", {}},
        {"[GENGAKU]", S::Program, F::Text, "△", "減額表示", {}},
        {"[EDIT_OPT2]",
         S::Program,
         F::Index,
         "0",
         "画面初期設定",
         {"名称と仕様を分離する", "名称と仕様を分離しない"}},
        {"[FILE_OPT2]",
         S::Program,
         F::Index,
         "0",
         "見積一覧表",
         {"宛先を表示する", "宛先を表示しない"}},
        {"[EDIT_OPT10]",
         S::Program,
         F::Index,
         "0",
         "積算明細行",
         {"行を交互に色を反転しない", "行を交互に色を反転する"}},
        {"[Print_Dir]", S::Program, F::Text, "", "デフォルトの印刷用紙スタイル", {}},
        {"[EDIT_OPT4]", S::Program, F::WholeLine, "FALSE", "パスワードの入力を要求する", {}},
        {"[EDIT_OPT5]", S::Program, F::Password, "", "ユーザーパスワードの設定", {}},
        {"[EDIT_OPT6]", S::Program, F::WholeLine, "TRUE", "歩掛を使用する", {}},
        {"[EDIT_OPT7]", S::Program, F::WholeLine, "TRUE", "付帯単価を使用する", {}},
        {"[EDIT_OPT8]", S::Program, F::WholeLine, "TRUE", "原価を使用する", {}},
        {"[EDIT_OPT9]", S::Program, F::WholeLine, "TRUE", "グループ単価を使用する", {}},
        {"[status_bar]", S::Program, F::WholeLine, "TRUE", "ステータスバーを表示する", {}},
        {"[Items_Opt_1]",
         S::Program,
         F::WholeLine,
         "FALSE",
         "自動的に内訳名称を明細書の1行目に追加する",
         {}},
        {"[Print_Space]",
         S::Program,
         F::Index,
         "0",
         "御中の前のスペース",
         {"なし", "半角スペース", "全角スペース"}},
    };
    // The six group names default to Group1 to Group6, each with its own caption.
    const std::string_view groups[][3] = {
        {"[GROUP_NAME1]", "Group1", "積算分類(グループ)名設定 A"},
        {"[GROUP_NAME2]", "Group2", "積算分類(グループ)名設定 B"},
        {"[GROUP_NAME3]", "Group3", "積算分類(グループ)名設定 C"},
        {"[GROUP_NAME4]", "Group4", "積算分類(グループ)名設定 D"},
        {"[GROUP_NAME5]", "Group5", "積算分類(グループ)名設定 E"},
        {"[GROUP_NAME6]", "Group6", "積算分類(グループ)名設定 F"}};
    for (const auto& group : groups)
        keys.push_back({group[0], S::Program, F::Text, group[1], group[2], {}});
    // All nine unit words share one caption, so FieldCaption gives them the same text.
    const std::string_view units[][2] = {{"[CI_1]", "ｍ"}, {"[CI_2]", "㎡"}, {"[CI_3]", "式"},
                                         {"[CI_4]", "日"}, {"[CI_5]", "台"}, {"[CI_6]", "ケ"},
                                         {"[CI_7]", "本"}, {"[CI_8]", "枚"}, {"[CI_9]", "kg"}};
    for (const auto& unit : units)
        keys.push_back({unit[0], S::Program, F::Text, unit[1], "入力ダイアログで使用する単位", {}});
    // These captions end in "→", which FieldCaption drops, so [SmallSumName] shows as 小計.
    keys.push_back({"[SmallSumName]", S::Program, F::Text, "［小　計］", "小計→", {}});
    keys.push_back({"[MidSumName]", S::Program, F::Text, "【中　計】", "中計→", {}});
    keys.push_back({"[AllSumName]", S::Program, F::Text, "【合　計】", "合計→", {}});

    const std::string_view buttons[][3] = {
        {"[tankaBtnName1]", "登録単価", "登録単価→"}, {"[tankaBtnName2]", "仕様単価", "仕様単価→"},
        {"[tankaBtnName3]", "単価計算", "単価計算→"}, {"[tankaBtnName4]", "歩掛計算", "歩掛計算→"},
        {"[tankaBtnName5]", "付帯単価", "付帯単価→"}, {"[tankaBtnName6]", "通常単価", "通常単価→"}};
    // The button names, the piping groups and the three whole-line keys below belong to the
    // database row's settings text, not the program file.
    for (const auto& button : buttons)
        keys.push_back({button[0], S::Row, F::Text, button[1], button[2], {}});
    const std::string_view pipingGroups[][2] = {
        {"[EXGROUP1]", "配管材"},   {"[EXGROUP2]", "一般弁類"}, {"[EXGROUP3]", "計器類"},
        {"[EXGROUP4]", "空調機器"}, {"[EXGROUP5]", "衛生器具"}, {"[EXGROUP6]", "排水器具"}};
    for (const auto& group : pipingGroups)
        keys.push_back({group[0], S::Row, F::Text, group[1], "配管工事・付属品類グループ名", {}});
    keys.push_back({"[EDIT_OPT1]", S::Row, F::WholeLine, "TRUE", "自動見積番号を使用する", {}});
    keys.push_back({"[NUMBER_OPT4]", S::Row, F::WholeLine, "FALSE", "得意先別に管理する", {}});
    keys.push_back(
        {"[NUMBER_OPT5]", S::Row, F::WholeLine, "FALSE", "取得時に最新番号を更新する", {}});

    // Column keys: "number" is the counter that takeStoredCounter saves and counterChanged
    // compares. "keta" is an integer that set also bounds by kSeriesWidthLimit.
    keys.push_back({"header", S::Column, F::Text, "AA", "記号", {}});
    keys.push_back({"keta", S::Column, F::Integer, "7", "桁", {}});
    keys.push_back({"number", S::Column, F::Integer, "0", "初期番号", {}});

    // A fictitious company, so the printed forms show where the company block goes.
    const std::string_view company[][3] = {
        {"[OFFICE_NAME1]", "会 社 名 称 １", "株式会社クオーベル設備"},
        {"[OFFICE_NAME2]", "会 社 名 称 ２", ""},
        {"[SERVICE]", "業 務 内 容", "給排水衛生・空調設備工事 設計施工"},
        {"[ZIPCODE]", "郵便番号", "555-5555"},
        {"[ADDRESS1]", "住 所 １", "大阪府大阪市北区見本町1丁目2番3号"},
        {"[ADDRESS2]", "住 所 ２", "見本ビル5階"},
        {"[TEL]", "電 話 番 号", "06-6666-6666"},
        {"[FAX]", "FAX", "06-7777-7777"},
        {"[URL]", "URL", "https://www.example.co.jp/"},
        {"[EMAIL]", "E-MAIL", "info@example.co.jp"}};
    // Company rows list the caption before the default, so entry[2] becomes the default and
    // entry[1] the caption.
    for (const auto& entry : company)
        keys.push_back({entry[0], S::Company, F::Text, entry[2], entry[1], {}});

    // Both network keys are text with empty defaults. set parses [Database_Server] with libpq and
    // refuses a password in it.
    keys.push_back({"[Network_Dir]",
                    S::Network,
                    F::Text,
                    "",
                    "ネットワークフォルダー(データの共有フォルダー)",
                    {}});
    // A libpq connection string or URI; empty: the SQLite files of the folder above.
    keys.push_back({"[Database_Server]",
                    S::Network,
                    F::Text,
                    "",
                    "データベースサーバー(空欄: 共有フォルダーのファイル)",
                    {}});
    return keys;
}

}  // namespace

const std::vector<SettingKey>& SettingKeys() {
    // A function-local static, so the table is built on the first call, and C++ runs that
    // initialisation once even with concurrent callers.
    static const std::vector<SettingKey> keys = BuildKeys();
    return keys;
}

const SettingKey* FindSettingKey(std::string_view key) {
    // Linear search in which the first match wins. It returns nullptr for a key the table lacks,
    // which KeyOf turns into an exception and FieldCaption into the key itself.
    for (const SettingKey& k : SettingKeys())
        if (k.key == key) return &k;
    return nullptr;
}

std::string_view SettingStoreFile(SettingStore store) {
    switch (store) {
        case SettingStore::Program:
            return "Quorvel.conf";
        case SettingStore::Company:
            return "USER_DATA.conf";
        case SettingStore::Network:
            return "Network_conf.conf";
        // Row and Column keys, and any other store, get empty text.
        default:
            return {};
    }
}

}  // namespace quorvel

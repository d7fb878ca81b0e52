/*
 * Tests the settings model and its stores. A key table fixes each key's store, form and default.
 * CurrentSettings reads values, refuses others with messages naming the field, and feeds the
 * calculation defaults. Password hashing guards the start of the program. SettingsEdit asks for
 * values through a scripted user. Other tests load and save settings across conf files in a work
 * folder and one shared row in the estimate database, and keep the folder history. The file tests
 * use a DatabaseTest fixture with an empty conf folder; each other test builds its own settings,
 * so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "common/cp932.h"
#include "common/files.h"
#include "core/calc_defaults.h"
#include "database/numbering.h"
#include "database/settings_store.h"
#include "database_fixture.h"
#include "settings/current_settings.h"
#include "settings/password.h"
#include "settings/settings_edit.h"
#include "settings_stores/folder_history.h"
#include "settings_stores/settings_files.h"
#include "support/unreadable_settings_file.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::DatabaseTest;

// The keys of the Quorvel.conf store, in table order, which is the order a save writes them.
std::vector<std::string> ProgramKeys() {
    std::vector<std::string> keys;
    for (const SettingKey& k : SettingKeys())
        if (k.store == SettingStore::Program) keys.emplace_back(k.key);
    return keys;
}

// 33 named keys, then six group names, nine CI keys and three sum names: 51 keys in all.
TEST(SettingKeys, QuorvelConfKeysInTheOrderTheyAreWritten) {
    std::vector<std::string> expected = {
        "[TITLE1]",        "[TITLE2]",      "[KINGAKU_NAME1]", "[KINGAKU_NAME2]", "[KINGAKU_NAME3]",
        "[KINGAKU_NAME4]", "[Tax_Value]",   "[FILE_OPT1]",     "[CALC_OPT1]",     "[CALC_OPT2]",
        "[CALC_OPT3]",     "[CALC_OPT4]",   "[CALC_OPT6]",     "[CALC_OPT7]",     "[ACALC_OPT3]",
        "[ACALC_OPT4]",    "[ACALC_OPT7]",  "[Tax_Opt1]",      "[CALC_OPT5]",     "[GENGAKU]",
        "[EDIT_OPT2]",     "[FILE_OPT2]",   "[EDIT_OPT10]",    "[Print_Dir]",     "[EDIT_OPT4]",
        "[EDIT_OPT5]",     "[EDIT_OPT6]",   "[EDIT_OPT7]",     "[EDIT_OPT8]",     "[EDIT_OPT9]",
        "[status_bar]",    "[Items_Opt_1]", "[Print_Space]"};
    for (int i = 1; i <= 6; ++i)
        expected.push_back("[GROUP_NAME" + std::to_string(i) + "]");
    for (int i = 1; i <= 9; ++i)
        expected.push_back("[CI_" + std::to_string(i) + "]");
    for (const char* k : {"[SmallSumName]", "[MidSumName]", "[AllSumName]"})
        expected.push_back(k);
    EXPECT_EQ(ProgramKeys(), expected);
}

TEST(SettingKeys, FormsAndDefaults) {
    struct Case {
        const char* key;
        SettingStore store;
        SettingForm form;
        const char* value;
    };
    using S = SettingStore;
    using F = SettingForm;
    // A CurrentSettings that has read nothing holds the table's defaults.
    const CurrentSettings defaults;
    for (const Case& c : {
             Case{"[TITLE1]", S::Program, F::Text, "受渡場所"},
             Case{"[KINGAKU_NAME4]", S::Program, F::Text, "別途見積"},
             Case{"[Tax_Value]", S::Program, F::Money, "10"},
             Case{"[FILE_OPT1]", S::Program, F::WholeLine, "FALSE"},
             Case{"[CALC_OPT1]", S::Program, F::Index, "1"},
             Case{"[CALC_OPT3]", S::Program, F::Index, "8"},
             Case{"[Tax_Opt1]", S::Program, F::Choice, "0.5"},
             Case{"[GENGAKU]", S::Program, F::Text, "△"},
             Case{"[EDIT_OPT5]", S::Program, F::Password, ""},
             Case{"[EDIT_OPT9]", S::Program, F::WholeLine, "TRUE"},
             Case{"[status_bar]", S::Program, F::WholeLine, "TRUE"},
             Case{"[CI_2]", S::Program, F::Text, "㎡"},
             Case{"[AllSumName]", S::Program, F::Text, "【合　計】"},
             Case{"[tankaBtnName6]", S::Row, F::Text, "通常単価"},
             Case{"[EXGROUP6]", S::Row, F::Text, "排水器具"},
             Case{"[EDIT_OPT1]", S::Row, F::WholeLine, "TRUE"},
             Case{"[NUMBER_OPT4]", S::Row, F::WholeLine, "FALSE"},
             Case{"[NUMBER_OPT5]", S::Row, F::WholeLine, "FALSE"},
             Case{"header", S::Column, F::Text, "AA"},
             Case{"keta", S::Column, F::Integer, "7"},
             Case{"number", S::Column, F::Integer, "0"},
             Case{"[OFFICE_NAME2]", S::Company, F::Text, ""},
             Case{"[ZIPCODE]", S::Company, F::Text, "555-5555"},
             Case{"[Network_Dir]", S::Network, F::Text, ""},
         }) {
        const SettingKey* k = FindSettingKey(c.key);
        ASSERT_NE(k, nullptr) << c.key;
        EXPECT_EQ(k->store, c.store) << c.key;
        EXPECT_EQ(k->form, c.form) << c.key;
        EXPECT_EQ(defaults.value(c.key), c.value) << c.key;
    }
    // A key outside the table has no entry and no value; reading it throws rather than giving an
    // empty text.
    EXPECT_EQ(FindSettingKey("[Data_Dir]"), nullptr);
    EXPECT_THROW(defaults.value("[Data_Dir]"), std::out_of_range);
}

TEST(CurrentSettings, ReadsEachFormFromItsLine) {
    struct Case {
        std::vector<std::string> lines;
        const char* key;
        const char* value;
        int index;  // -1: not an index key
    };
    for (const Case& c : {
             // Index keys read a number or 0 when the text is no number or out of range
             // ("[CALC_OPT1]=5"). Tax_Opt1 maps its choices to indexes: 0.5 is 0, 0.9 is 1, 0 is
             // 2, and "1" falls back to 0.5. A whole-line key is TRUE only when some line is
             // exactly "[key]=TRUE", so "true" or a trailing space read FALSE. For a text key the
             // first line wins, and everything after the first '=' is kept, spaces included.
             Case{{"[CALC_OPT1]=2"}, "[CALC_OPT1]", "2", 2},
             Case{{"[CALC_OPT3]=7"}, "[CALC_OPT3]", "7", 7},
             Case{{"[CALC_OPT3]=x"}, "[CALC_OPT3]", "0", 0},
             Case{{"[CALC_OPT2]="}, "[CALC_OPT2]", "0", 0},
             Case{{"[CALC_OPT1]=5"}, "[CALC_OPT1]", "0", 0},
             Case{{"[Tax_Opt1]=0.9"}, "[Tax_Opt1]", "0.9", 1},
             Case{{"[Tax_Opt1]=0"}, "[Tax_Opt1]", "0", 2},
             Case{{"[Tax_Opt1]=1"}, "[Tax_Opt1]", "0.5", 0},
             Case{{"[CALC_OPT5]=true"}, "[CALC_OPT5]", "FALSE", -1},
             Case{{"[CALC_OPT5]=TRUE "}, "[CALC_OPT5]", "FALSE", -1},
             Case{{"[CALC_OPT5]=yes", "[CALC_OPT5]=TRUE"}, "[CALC_OPT5]", "TRUE", -1},
             Case{{"[CALC_OPT5]=FALSE", "[CALC_OPT5]=TRUE"}, "[CALC_OPT5]", "TRUE", -1},
             Case{{"[status_bar]=true"}, "[status_bar]", "FALSE", -1},
             Case{{"[status_bar]=FALSE"}, "[status_bar]", "FALSE", -1},
             Case{{"[TITLE1]=A=B"}, "[TITLE1]", "A=B", -1},
             Case{{"[TITLE1]=first", "[TITLE1]=second"}, "[TITLE1]", "first", -1},
             Case{{"[TITLE1]= 前後 "}, "[TITLE1]", " 前後 ", -1},
         }) {
        CurrentSettings settings;
        settings.readProgramFile(ConfFile::fromLines(c.lines));
        EXPECT_EQ(settings.value(c.key), c.value) << c.lines.front();
        // Only index and choice keys have an index to check.
        if (c.index >= 0) {
            EXPECT_EQ(settings.index(c.key), c.index) << c.lines.front();
        }
    }
}

// The calculation starts from its own values; only a key the file holds moves it.
TEST(CurrentSettings, CalculationDefaultsTakeTheKeysTheFileHolds) {
    // Offsets in ten-thousandths: 5000 is 0.5 (四捨五入), 9000 is 0.9 (切り上げ).
    struct Case {
        std::vector<std::string> lines;
        int quantityFactor, amountOffset, totalLevel, totalOffset, taxOffset, grandTotalLevel;
        bool sectionTitleLine;
    };
    for (const Case& c : {
             // An empty file keeps the calculation's own values (factor 10, total level 1).
             // CALC_OPT1=1 gives 100 and 2 gives 1000; CALC_OPT2=1 moves the amount offset to 0.9;
             // CALC_OPT7=0 gives a total offset of 0.5. CALC_OPT3=6 gives a level of 1,000,000 and
             // ACALC_OPT3=7 a grand total level of 7. Items_Opt_1=FALSE drops the section title
             // line. In the last case the first CALC_OPT1 line wins and Tax_Opt1=1 leaves the tax
             // offset at 0.5.
             Case{{}, 10, 5000, 1, 0, 5000, 1, true},
             Case{{"[CALC_OPT1]=2", "[CALC_OPT2]=1", "[CALC_OPT7]=0"},
                  1000,
                  9000,
                  1,
                  5000,
                  5000,
                  1,
                  true},
             Case{{"[CALC_OPT3]=6", "[ACALC_OPT3]=7"}, 10, 5000, 1000000, 0, 5000, 7, true},
             Case{{"[Tax_Opt1]=0.9", "[Items_Opt_1]=FALSE"}, 10, 5000, 1, 0, 9000, 1, false},
             Case{{"[Tax_Opt1]=1", "[CALC_OPT1]=1", "[CALC_OPT1]=2"},
                  100,
                  5000,
                  1,
                  0,
                  5000,
                  1,
                  true},
         }) {
        // Each case is labelled in failures by its first line.
        SCOPED_TRACE(c.lines.empty() ? std::string("no lines") : c.lines.front());
        CurrentSettings settings;
        settings.readProgramFile(ConfFile::fromLines(c.lines));
        const CalcDefaults d = CalcDefaultsOf(settings);
        EXPECT_EQ(d.settings.quantityDecimals, Money::fromInteger(c.quantityFactor));
        EXPECT_EQ(d.settings.amountOffset, Money::fromRaw(c.amountOffset));
        EXPECT_EQ(d.settings.totalLevel, Money::fromInteger(c.totalLevel));
        EXPECT_EQ(d.settings.totalOffset, Money::fromRaw(c.totalOffset));
        EXPECT_EQ(d.taxOffset, Money::fromRaw(c.taxOffset));
        EXPECT_EQ(d.grandTotalLevel, c.grandTotalLevel);
        EXPECT_EQ(d.addSectionTitleLine, c.sectionTitleLine);
    }
}

// All cases share one settings object, so a refused set shows the value the earlier case stored:
// "10" refused for CALC_OPT3 leaves "9".
TEST(CurrentSettings, SetRefusesWhatTheStoreCannotHold) {
    CurrentSettings settings;
    struct Case {
        const char* key;
        const char* text;
        bool taken;
        const char* stored;
    };
    for (const Case& c : {
             // set returns a refusal text, or nothing when it takes the value. A choice key also
             // takes an index: "2" for Tax_Opt1 stores its value "0". Whole-line keys take only
             // the exact words TRUE and FALSE, and a text key refuses a line break.
             Case{"[CALC_OPT3]", "9", true, "9"},
             Case{"[CALC_OPT3]", "10", false, "9"},
             Case{"[CALC_OPT1]", "-1", false, "1"},
             Case{"[Tax_Opt1]", "0.9", true, "0.9"},
             Case{"[Tax_Opt1]", "2", true, "0"},
             Case{"[Tax_Opt1]", "0.7", false, "0"},
             Case{"[EDIT_OPT4]", "TRUE", true, "TRUE"},
             Case{"[EDIT_OPT4]", "true", false, "TRUE"},
             Case{"[Tax_Value]", "10", true, "10"},
             Case{"[Tax_Value]", "ten", false, "10"},
             Case{"keta", "5", true, "5"},
             Case{"keta", "five", false, "5"},
             Case{"[TITLE1]", "二行\r\n目", false, "受渡場所"},
             Case{"[GENGAKU]", "▲", true, "▲"},
         }) {
        EXPECT_EQ(!settings.set(c.key, c.text).has_value(), c.taken) << c.key << " " << c.text;
        EXPECT_EQ(settings.value(c.key), c.stored) << c.key << " " << c.text;
    }
    // A key outside the table is always refused.
    EXPECT_TRUE(settings.set("[Data_Dir]", "x").has_value());
}

// A refusal names the field as the settings window shows it; what an input method types is
// taken and stored in its plain form.
TEST(CurrentSettings, SetNamesTheFieldAndTakesWhatAnInputMethodTypes) {
    struct Case {
        const char* key;
        const char* text;
        const char* stored;   // after the set
        const char* refusal;  // nullptr when taken
    };
    for (const Case& c : {
             // Full-width digits, a full-width percent sign and thousands commas are taken in
             // plain form ("８％" is 8, "１，２００" is 1200). The tax rate must lie within 0 to 100 and
             // the width within 0 to 12, both ends taken. Characters CP932 cannot encode, and ';',
             // are refused for the keys shown.
             Case{"[Tax_Value]", "８％", "8", nullptr},
             Case{"[Tax_Value]", "１０．５", "10.5", nullptr},
             Case{"[Tax_Value]", "十", "10.5", "消費税率には数値を入力してください。"},
             Case{"[Tax_Value]", "", "10.5", "消費税率には数値を入力してください。"},
             Case{"keta", "６", "6", nullptr},
             Case{"keta", "七", "6", "桁には0以上の整数を入力してください。"},
             Case{"keta", "－１", "6", "桁には0以上の整数を入力してください。"},
             Case{"number", "１，２００", "1200", nullptr},
             Case{"number", "1.5", "1200", "初期番号には0以上の整数を入力してください。"},
             Case{"[CALC_OPT3]", "９", "9", nullptr},
             Case{"[CALC_OPT3]", "10", "9",
                  "合計有効桁計算設定には 0 から 9 の番号を指定してください。"},
             Case{"[EDIT_OPT4]", "yes", "FALSE",
                  "パスワードの入力を要求するには TRUE か FALSE を指定してください。"},
             Case{"[SmallSumName]", "小\n計", "［小　計］", "小計には改行を入力できません。"},
             Case{"[TITLE1]", "納入\r場所", "受渡場所", "表紙名称設定１には改行を入力できません。"},
             // What the stores cannot keep, or what would make every later value wrong.
             Case{"[Tax_Value]", "－５", "10.5",
                  "消費税率には0から100までの数値を入力してください。"},
             Case{"[Tax_Value]", "100.5", "10.5",
                  "消費税率には0から100までの数値を入力してください。"},
             Case{"[Tax_Value]", "99999999999999", "10.5",
                  "消費税率には0から100までの数値を入力してください。"},
             Case{"[Tax_Value]", "100", "100", nullptr},
             Case{"keta", "13", "6", "桁には0から12までの整数を入力してください。"},
             Case{"keta", "2000000000", "6", "桁には0から12までの整数を入力してください。"},
             Case{"keta", "12", "12", nullptr},
             Case{"[TITLE1]", "現場\U0001F3D7", "受渡場所",
                  "表紙名称設定１には保存できない文字が含まれています。"},
             Case{"header", "\u00E9", "AA", "記号には保存できない文字が含まれています。"},
             Case{"[ADDRESS1]", "\uD55C\uAD6D", "大阪府大阪市北区見本町1丁目2番3号",
                  "住 所 １には保存できない文字が含まれています。"},
             Case{"[GENGAKU]", "△;", "△", "減額表示には「;」を入力できません。"},
             Case{"[Print_Dir]", "/srv/style;/x.sle", "",
                  "デフォルトの印刷用紙スタイルには「;」を入力できません。"},
         }) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        CurrentSettings settings;
        // Each case starts from fresh settings holding a known value, so a refusal shows that
        // value kept.
        if (std::string_view(c.key) == "[Tax_Value]") settings.set(c.key, "10.5");
        if (std::string_view(c.key) == "keta") settings.set(c.key, "6");
        if (std::string_view(c.key) == "number") settings.set(c.key, "1200");
        if (std::string_view(c.key) == "[CALC_OPT3]") settings.set(c.key, "9");
        const std::optional<std::string> refusal = settings.set(c.key, c.text);
        // value_or lets one comparison cover both outcomes, a refusal text or "(taken)".
        EXPECT_EQ(refusal.value_or("(taken)"), c.refusal ? c.refusal : "(taken)");
        EXPECT_EQ(settings.value(c.key), c.stored);
    }
}

// A series whose next number cannot name an estimate issues none ever after (numbers only grow):
// refused naming the field at fault, by the rules every issued number is checked against.
TEST(CurrentSettings, SeriesThatCanIssueNoNumberIsRefused) {
    struct Case {
        const char* header;
        const char* width;
        const char* counter;
        const char* field;  // nullptr when the series is usable
    };
    for (const Case& c : {
             // Each field alone is taken by set; only SeriesSettingsProblem judges the three
             // together. The width counts characters of the whole number, the header included, and
             // the byte limit counts CP932 bytes. For example, "QV" with width 7 issues QV00101
             // after counter 100, and ＡＢＣＤＥ with one digit comes to 11 bytes.
             Case{"AA", "7", "41", nullptr}, Case{"", "12", "0", nullptr},
             Case{"ＡＢＣＤＥ", "0", "0", nullptr},   // 10 bytes and a digit
             Case{"ＡＢＣＤＥＦ", "0", "0", "記号"},  // 12 bytes leave no room for a digit
             Case{"A\tB", "0", "0", "記号"},
             Case{"A/", "7", "0", "記号"},  // a number that cannot name its print data
             Case{"..", "7", "0", "記号"}, Case{"COM", "0", "0", "記号"},
             Case{"ＡＢ", "12", "0", "桁"},               // padded by characters, so 14 bytes
             Case{"ABC", "7", "2000000000", "初期番号"},  // ABC2000000001 is 13 bytes
         }) {
        SCOPED_TRACE(std::string(c.header) + " " + c.width + " " + c.counter);
        CurrentSettings settings;
        // An empty optional converts to false, so ASSERT_FALSE means the set was taken.
        ASSERT_FALSE(settings.set("keta", c.width));
        ASSERT_FALSE(settings.set("number", c.counter));
        ASSERT_FALSE(settings.set("header", c.header));
        const auto problem = SeriesSettingsProblem(settings);
        if (!c.field) {
            // The streamed message is evaluated only when the check fails, that is when problem
            // holds a value.
            EXPECT_FALSE(problem) << *problem;
        } else {
            ASSERT_TRUE(problem);
            EXPECT_TRUE(
                problem->starts_with(std::string(c.field) + "では見積番号を発行できません。"))
                << *problem;
        }
    }
}

// A password that could never be typed at the start is refused; the one stored stays.
TEST(CurrentSettings, PasswordThatCannotBeTypedIsRefused) {
    CurrentSettings settings;
    ASSERT_FALSE(settings.set("[EDIT_OPT5]", "genba").has_value());
    const std::string kept = settings.value("[EDIT_OPT5]");
    // 64 characters is the longest password taken; one more is refused.
    const std::string sixtyFour(64, 'a');
    struct Case {
        std::string password;
        const char* refusal;
    };
    for (const Case& c : {
             Case{"", "パスワードを入力してください。"},
             Case{sixtyFour + "b", "パスワードは64文字以内で入力してください。"},
             Case{std::string("\xff\xfe"), "パスワードに使えない文字が含まれています。"},
             Case{std::string("\xe8\xa6"), "パスワードに使えない文字が含まれています。"},
             Case{"tab\there", "パスワードに使えない文字が含まれています。"},
             Case{"line\nbreak", "パスワードに使えない文字が含まれています。"},
         }) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(settings.set("[EDIT_OPT5]", c.password).value_or("(taken)"), c.refusal);
        // Each refusal leaves the hash of "genba" in place.
        EXPECT_EQ(settings.value("[EDIT_OPT5]"), kept);
    }
    // Sixty-four characters are taken, however many bytes they are.
    std::string kana;
    // 64 kana are far more than 64 bytes, yet they are taken: the limit counts characters.
    for (int i = 0; i < 64; ++i)
        kana += "見";
    for (const std::string& password : {sixtyFour, kana, std::string("見積 2026!")}) {
        EXPECT_FALSE(settings.set("[EDIT_OPT5]", password).has_value()) << password;
        // The stored value is a hash, so it is checked with PasswordMatches rather than compared
        // as text.
        EXPECT_TRUE(PasswordMatches(settings.value("[EDIT_OPT5]"), password));
    }
    settings.clearPassword();
    EXPECT_EQ(settings.value("[EDIT_OPT5]"), "");
}

// The password is typed twice in the settings window; nothing changes unless both agree.
TEST(SettingsEdit, PasswordIsTypedTwice) {
    struct Case {
        std::vector<std::optional<std::string>> typed;
        std::size_t prompts;
        bool stored;
        const char* notice;  // nullptr for none
    };
    for (const Case& c : {
             // The first prompt takes the password, the second repeats it. A cancel at either
             // prompt stores nothing and says nothing. An empty first answer is refused at once,
             // with a message and no second prompt.
             Case{{"kanri-1", "kanri-1"}, 2, true, nullptr},
             Case{{"kanri-1", "kanri-2"},
                  2,
                  false,
                  "パスワードが一致しません。変更しませんでした。"},
             Case{{"kanri-1", std::nullopt}, 2, false, nullptr},
             Case{{std::nullopt}, 1, false, nullptr},
             Case{{""}, 1, false, "パスワードを入力してください。"},
         }) {
        CurrentSettings settings;
        ASSERT_FALSE(settings.set("[EDIT_OPT5]", "old").has_value());
        const std::string before = settings.value("[EDIT_OPT5]");
        ScriptedUser user;
        for (const auto& text : c.typed)
            user.queuePrompt(text);
        SettingsEdit edit(settings, user);
        SCOPED_TRACE(c.typed.front().value_or("(cancel)"));
        EXPECT_EQ(edit.AskField("[EDIT_OPT5]"), c.stored);
        ASSERT_EQ(user.promptsShown().size(), c.prompts);
        for (const PromptRequest& shown : user.promptsShown()) {
            // Every prompt is masked and starts empty, so the stored hash never shows as text.
            EXPECT_TRUE(shown.masked);
            EXPECT_EQ(shown.initialText, "");
        }
        // In a refused case "old" stays, so matching "kanri-1" fails.
        EXPECT_EQ(PasswordMatches(settings.value("[EDIT_OPT5]"), "kanri-1"), c.stored);
        if (!c.stored) {
            EXPECT_EQ(settings.value("[EDIT_OPT5]"), before);
        }
        EXPECT_EQ(user.lastMessage(), c.notice ? c.notice : "");
        EXPECT_EQ(edit.changed(), c.stored);
    }
}

// Closing without registering: a question only when something would be lost, いいえ by default.
TEST(SettingsEdit, ClosingAsksBeforeThrowingChangesAway) {
    struct Case {
        const char* key;  // changed before the close; nullptr for nothing
        bool typing;      // a field holds a text not yet taken
        int answer;       // to the question, when asked
        bool asked, closes;
    };
    for (const Case& c : {
             // Nothing changed and nothing typed closes without a question. A changed title asks,
             // and No keeps the window open. Text still being typed asks as well. An index set
             // directly on the settings counts too: the edit compares values with those it started
             // from, which the changed-back case below confirms.
             Case{nullptr, false, 0, false, true},
             Case{"[TITLE1]", false, Answer::No, true, false},
             Case{"[TITLE1]", false, Answer::Yes, true, true},
             Case{nullptr, true, Answer::No, true, false},
             Case{"[EDIT_OPT10]", false, Answer::Yes, true, true},
         }) {
        CurrentSettings settings;
        ScriptedUser user;
        SettingsEdit edit(settings, user);
        if (c.key && std::string_view(c.key) == "[TITLE1]") {
            user.queuePrompt("工事場所");
            ASSERT_TRUE(edit.AskField(c.key));
        } else if (c.key) {
            // Changed on the settings themselves, not through the edit.
            settings.setIndex(c.key, 1);
        }
        // An answer is queued only when a question is expected.
        if (c.asked) user.queueAnswer(c.answer);
        EXPECT_EQ(edit.MayClose(c.typing), c.closes);
        ASSERT_EQ(user.shown().size(), c.asked ? 1u : 0u);
        if (!c.asked) continue;
        const MessageRequest& question = user.shown()[0].request;
        EXPECT_EQ(question.message, "変更を破棄しますか？");
        EXPECT_EQ(question.buttons, Buttons::YesNo | Buttons::SafeDefault);
    }
    // Changed back to what it was: nothing to lose.
    CurrentSettings settings;
    ScriptedUser user;
    SettingsEdit edit(settings, user);
    settings.setOn("[status_bar]", false);
    settings.setOn("[status_bar]", true);
    EXPECT_TRUE(edit.MayClose());
    EXPECT_TRUE(user.shown().empty());
}

TEST(CurrentSettings, StatusBarRule) {
    CurrentSettings settings;
    // With the key on, the bar shows from a width of 800 up and hides at 799; with the key off it
    // hides at any width.
    EXPECT_TRUE(StatusBarShown(settings, 800));
    EXPECT_FALSE(StatusBarShown(settings, 799));
    settings.setOn("[status_bar]", false);
    EXPECT_FALSE(StatusBarShown(settings, 1920));
}

TEST(Password, HashVerifiesAndNeverHoldsThePassword) {
    const std::string hash = HashPassword("見積2026");
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_EQ(hash.find("見積2026"), std::string::npos);
    // Two hashes of one password differ, yet each verifies it.
    EXPECT_NE(HashPassword("見積2026"), hash);  // salted
    EXPECT_TRUE(PasswordMatches(hash, "見積2026"));
    EXPECT_FALSE(PasswordMatches(hash, "見積2027"));
    EXPECT_FALSE(PasswordMatches(hash, ""));
    // A password an older file holds as typed, and no password at all.
    EXPECT_TRUE(PasswordMatches("plain", "plain"));
    EXPECT_FALSE(PasswordMatches("plain", "Plain"));
    EXPECT_TRUE(PasswordMatches("", ""));
    EXPECT_FALSE(PasswordMatches("", "x"));
}

class SettingsFilesTest : public DatabaseTest {
  protected:
    // Each test starts with an empty conf folder inside the fixture's folder.
    SettingsFilesTest() { fs::create_directories(work / "conf"); }

    fs::path file(const char* name) const { return work / "conf" / name; }
    std::string bytes(const char* name) const { return ReadFileBytes(file(name)).value_or(""); }
    std::vector<std::string> lines(const char* name) const {
        return ReadTextLines(file(name)).value_or(std::vector<std::string>{});
    }
    // The shared settings row as the databases hold it now.
    SettingsRow row() { return LoadSettingsRow(databases).value(); }

    fs::path work = folder / "settings-work";
};

TEST_F(SettingsFilesTest, FirstStartWritesTheDefaults) {
    // The row's notes hold EDIT_OPT1=FALSE before the first start; the row written afterwards
    // holds TRUE, so the first start writes the defaults over the row.
    ASSERT_TRUE(databases.ExecStatement(databases.paths().estimate,
                                        "UPDATE estconf SET notes='[EDIT_OPT1]=FALSE'"));
    CurrentSettings settings = LoadSettings(work, databases);

    // Quorvel.conf: every key in table order, CP932 with CR LF.
    const std::string conf = bytes("Quorvel.conf");
    // The file is compared as CP932 bytes, CR LF included.
    EXPECT_TRUE(conf.starts_with(EncodeCp932("[TITLE1]=受渡場所\r\n[TITLE2]=物件名称\r\n")));
    EXPECT_TRUE(conf.ends_with(EncodeCp932("[AllSumName]=【合　計】\r\n")));
    std::vector<std::string> written = lines("Quorvel.conf");
    // One line per program key, each in table order.
    ASSERT_EQ(written.size(), ProgramKeys().size());
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_TRUE(written[i].starts_with(ProgramKeys()[i] + "=")) << written[i];
    for (const char* line : {"[Tax_Opt1]=0.5", "[CALC_OPT3]=8", "[Tax_Value]=10",
                             "[EDIT_OPT4]=FALSE", "[EDIT_OPT5]=", "[status_bar]=TRUE"}) {
        EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line;
    }

    // The row takes the dialog's defaults: header AA, width 7, counter 0, the default text.
    SettingsRow stored = row();
    EXPECT_EQ(stored.header, "AA");
    EXPECT_EQ(stored.width, "7");
    EXPECT_EQ(stored.counter, "0");
    EXPECT_TRUE(stored.notes.starts_with("[tankaBtnName1]=登録単価\r\n"));
    EXPECT_NE(stored.notes.find("[EDIT_OPT1]=TRUE\r\n"), std::string::npos);
    EXPECT_TRUE(stored.notes.ends_with("[NUMBER_OPT4]=FALSE\r\n[NUMBER_OPT5]=FALSE\r\n"));

    // The sample company and an empty network folder.
    EXPECT_EQ(lines("USER_DATA.conf").size(), 10u);
    EXPECT_EQ(lines("USER_DATA.conf")[3], "[ZIPCODE]=555-5555");
    EXPECT_EQ(lines("Network_conf.conf"), std::vector<std::string>{"[Network_Dir]="});
    EXPECT_EQ(settings.value("header"), "AA");
    // The first estimate calculates with what was written, as every later start reads it.
    EXPECT_EQ(CalcDefaultsOf(settings).settings.quantityDecimals, Money::fromInteger(100));
    EXPECT_EQ(CalcDefaultsOf(settings).settings.totalLevel, Money::fromInteger(8));
}

// Only a missing Quorvel.conf is a first start. Anything else that cannot be read leaves the
// shared row and the file as they are; the estimate program's start says so in a box (the file,
// and the line when there is one) and runs with the defaults, the password gate included.
TEST_F(SettingsFilesTest, AnUnreadableProgramFileIsToldAndChangesNothing) {
    for (const auto& unreadable : testing::UnreadableSettingsFiles()) {
        SCOPED_TRACE(unreadable.what);
        // A normal save first moves the row off the defaults (header QV, NUMBER_OPT4 on), so an
        // unwanted write to it would show.
        CurrentSettings registered = LoadSettings(work, databases);
        ASSERT_FALSE(registered.set("header", "QV"));
        registered.setOn("[NUMBER_OPT4]", true);
        ASSERT_TRUE(SaveSettings(registered, work, databases));
        fs::remove(file("Quorvel.conf"));
        unreadable.make(file("Quorvel.conf"));
        const std::string standing = testing::StandingThere(file("Quorvel.conf"));
        const SettingsRow before = row();

        ScriptedUser user;
        // The defaults leave EDIT_OPT4 off, so the gate lets the start through.
        EXPECT_TRUE(StartupPasswordAccepted(work, user));
        // Without databases nothing is told; with them the start tells the user once, in a message
        // and not a prompt.
        EXPECT_TRUE(LoadRunSettings(work, nullptr, user, "Quorvel").sameValues(CurrentSettings()));
        EXPECT_TRUE(user.shown().empty());
        const CurrentSettings run = LoadRunSettings(work, &databases, user, "Quorvel");
        EXPECT_TRUE(run.sameValues(CurrentSettings()));
        ASSERT_EQ(user.shown().size(), 1u);
        EXPECT_TRUE(user.promptsShown().empty());
        const std::string told = user.lastMessage();
        EXPECT_NE(told.find(PathText(file("Quorvel.conf"))), std::string::npos) << told;
        // Only an encoding fault names a line.
        if (std::string_view(unreadable.what).find("CP932") != std::string_view::npos) {
            EXPECT_NE(told.find(" 2行目"), std::string::npos) << told;
        }
        EXPECT_NE(told.find("既定の設定で起動します"), std::string::npos) << told;

        // LoadSettings throws where LoadRunSettings falls back to the defaults.
        EXPECT_THROW(LoadSettings(work, databases), std::runtime_error);
        EXPECT_EQ(row().header, before.header);
        EXPECT_EQ(row().notes, before.notes);
        EXPECT_EQ(testing::StandingThere(file("Quorvel.conf")), standing);
        EXPECT_FALSE(fs::exists(file("gone.conf")));
        // remove_all removes whatever make() left there, file or folder.
        fs::remove_all(file("Quorvel.conf"));
    }
}

// A first start keeps both the network folder the file already holds and the row's counter; the
// header still returns to AA.
TEST_F(SettingsFilesTest, FirstStartKeepsTheNetworkFolderAndTheCounter) {
    WriteConfFile(file("Network_conf.conf"), {{"[Network_Dir]", "//server/quorvel"}});
    ASSERT_TRUE(databases.ExecStatement(databases.paths().estimate,
                                        "UPDATE estconf SET number='41' WHERE conf='QUORVEL'"));
    CurrentSettings settings = LoadSettings(work, databases);
    EXPECT_EQ(lines("Network_conf.conf"),
              std::vector<std::string>{"[Network_Dir]=//server/quorvel"});
    EXPECT_EQ(settings.value("[Network_Dir]"), "//server/quorvel");
    EXPECT_EQ(row().counter, "41");
    EXPECT_EQ(row().header, "AA");
}

// Spaces, tabs and full-width spaces at either end are trimmed from every value but OFFICE_NAME1;
// a key outside the table is ignored.
TEST_F(SettingsFilesTest, CompanyDataTrimmedExceptTheFirstName) {
    WriteConfFile(file("USER_DATA.conf"), {{"[OFFICE_NAME1]", " 髙橋設備 "},
                                           {"[OFFICE_NAME2]", " 大阪支店 "},
                                           {"[TEL]", "\t06-1234-5678　"},
                                           {"[Unknown]", "x"}});
    CurrentSettings settings;
    LoadCompanyData(settings, work);
    EXPECT_EQ(settings.value("[OFFICE_NAME1]"), " 髙橋設備 ");
    EXPECT_EQ(settings.value("[OFFICE_NAME2]"), "大阪支店");
    EXPECT_EQ(settings.value("[TEL]"), "06-1234-5678");
    // Keys the file lacks keep the sample company's values.
    EXPECT_EQ(settings.value("[ZIPCODE]"), "555-5555");
}

TEST_F(SettingsFilesTest, SaveWritesKnownKeysInOrderAndKeepsTheLinesItDoesNotKnow) {
    WriteTextLines(file("Quorvel.conf"),
                   {"[Data_Dir]=/home/estimates", "[CALC_OPT3]=6", "no key here",
                    "[TITLE1]=工事場所", "[Title_bar]=1", "", "[EDIT_OPT1]=TRUE"});
    CurrentSettings settings = LoadSettings(work, databases);
    // Lines with no program key are kept in order, row keys such as EDIT_OPT1 among them; the
    // empty line is dropped.
    EXPECT_EQ(settings.keptLines(),
              (std::vector<std::string>{"[Data_Dir]=/home/estimates", "no key here",
                                        "[Title_bar]=1", "[EDIT_OPT1]=TRUE"}));
    ASSERT_FALSE(settings.set("[TITLE2]", "工事名称").has_value());
    EXPECT_TRUE(SaveSettings(settings, work, databases));

    std::vector<std::string> written = lines("Quorvel.conf");
    const std::size_t known = ProgramKeys().size();
    // The known keys come first, then the four kept lines.
    ASSERT_EQ(written.size(), known + 4);
    EXPECT_EQ(written[0], "[TITLE1]=工事場所");
    EXPECT_EQ(written[1], "[TITLE2]=工事名称");
    // CALC_OPT3 is the eleventh key of the table.
    EXPECT_EQ(written[10], "[CALC_OPT3]=6");
    EXPECT_EQ(std::vector<std::string>(written.begin() + known, written.end()),
              settings.keptLines());
    EXPECT_EQ(ReadConfValue(work, "[Data_Dir]").value(), "/home/estimates");
    EXPECT_EQ(settings.value("[Print_Dir]"), "");  // no factory style in this work folder

    // Saved again, the same file.
    const std::string before = bytes("Quorvel.conf");
    CurrentSettings again = LoadSettings(work, databases);
    EXPECT_TRUE(SaveSettings(again, work, databases));
    EXPECT_EQ(bytes("Quorvel.conf"), before);
}

TEST_F(SettingsFilesTest, EmptyStyleNamesTheFactoryStyle) {
    const fs::path style = work / "style" / PathFromText("A4縦STYLE01blue.sle");
    fs::create_directories(style.parent_path());
    WriteFileAtomically(style, "x");
    WriteTextLines(file("Quorvel.conf"), {"[Print_Dir]="});
    // An empty style is filled with the factory style's path when that file exists; a style
    // already set is kept.
    EXPECT_EQ(LoadSettings(work, databases).value("[Print_Dir]"), PathText(style));
    WriteTextLines(file("Quorvel.conf"), {"[Print_Dir]=/styles/mine.sle"});
    EXPECT_EQ(LoadSettings(work, databases).value("[Print_Dir]"), "/styles/mine.sle");
}

TEST_F(SettingsFilesTest, CounterIsNeverWrittenBackStale) {
    WriteTextLines(file("Quorvel.conf"), {"[TITLE1]=受渡場所"});
    CurrentSettings settings = LoadSettings(work, databases);
    EXPECT_EQ(settings.value("number"), "0");

    // Another installation issues three numbers while the settings are open.
    NumberingSettings shared;
    shared.autoNumbering = true;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(NextEstimateNumber(databases, shared, "").has_value());
    ASSERT_FALSE(settings.set("header", "QV").has_value());
    // The save does not write back the counter it loaded, 0; the row keeps the 3 issued meanwhile.
    EXPECT_TRUE(SaveSettings(settings, work, databases));
    EXPECT_EQ(row().counter, "3");
    EXPECT_EQ(row().header, "QV");

    // Shown again, the window shows the counter as it is; a counter the user set is written.
    RefreshSettings(settings, work, databases);
    EXPECT_EQ(settings.value("number"), "3");
    ASSERT_FALSE(settings.set("number", "100").has_value());
    EXPECT_TRUE(SaveSettings(settings, work, databases));
    EXPECT_EQ(row().counter, "100");
    // With header QV and width 7, counter 100 gives next number 101 padded to five digits.
    EXPECT_EQ(NextEstimateNumber(databases, shared, "").value(), "QV00101");
}

TEST_F(SettingsFilesTest, FilesAreWrittenWhenTheRowIsNot) {
    WriteTextLines(file("Quorvel.conf"), {"[TITLE1]=受渡場所"});
    CurrentSettings settings = LoadSettings(work, databases);
    // With the table gone the row cannot be written, yet the files still are.
    ASSERT_TRUE(databases.ExecStatement(databases.paths().estimate, "DROP TABLE estconf"));
    ASSERT_FALSE(settings.set("[TITLE1]", "納入場所").has_value());
    EXPECT_FALSE(SaveSettings(settings, work, databases));
    EXPECT_TRUE(user.shown().empty());  // the settings window tells the user
    EXPECT_EQ(ReadConfValue(work, "[TITLE1]").value(), "納入場所");
}

TEST_F(SettingsFilesTest, PasswordIsStoredOnlyAsItsHash) {
    WriteTextLines(file("Quorvel.conf"), {"[TITLE1]=受渡場所"});
    CurrentSettings settings = LoadSettings(work, databases);
    ASSERT_FALSE(settings.set("[EDIT_OPT5]", "tanaka-77").has_value());
    settings.setOn("[EDIT_OPT4]", true);
    SaveSettings(settings, work, databases);
    EXPECT_EQ(bytes("Quorvel.conf").find("tanaka-77"), std::string::npos);
    EXPECT_TRUE(IsPasswordHash(ReadConfValue(work, "[EDIT_OPT5]").value()));

    ScriptedUser gate;
    gate.queuePrompt("tanaka-77");
    gate.queuePrompt("tanaka-78");
    gate.queuePrompt(std::nullopt);
    // Each call takes one prompt: the right password, then a wrong one, then a cancel.
    EXPECT_TRUE(StartupPasswordAccepted(work, gate));
    EXPECT_FALSE(StartupPasswordAccepted(work, gate));
    EXPECT_FALSE(StartupPasswordAccepted(work, gate));
    ASSERT_EQ(gate.promptsShown().size(), 3u);
    // The wrong answer is told before the program ends; a cancelled prompt is no answer.
    ASSERT_EQ(gate.shown().size(), 1u);
    EXPECT_EQ(gate.shown()[0].request.message, "パスワードが違います。");
    EXPECT_EQ(gate.promptsShown()[0].windowTitle, "見積・見積ソフト「Quorvel」");
    EXPECT_EQ(gate.promptsShown()[0].caption, "ユ－ザ－パスワ－ド入力");
    EXPECT_EQ(gate.promptsShown()[0].initialText, "");
    EXPECT_TRUE(gate.promptsShown()[0].masked);

    // Off: nobody is asked.
    settings.setOn("[EDIT_OPT4]", false);
    SaveSettings(settings, work, databases);
    ScriptedUser nobody;
    EXPECT_TRUE(StartupPasswordAccepted(work, nobody));
    EXPECT_TRUE(nobody.promptsShown().empty());
}

TEST_F(SettingsFilesTest, PasswordOfAnOlderFileIsAcceptedThenStoredHashed) {
    WriteTextLines(file("Quorvel.conf"),
                   {"[EDIT_OPT4]=TRUE", "[EDIT_OPT5]=kanri01", "[Data_Dir]=/x"});
    ScriptedUser wrong;
    wrong.queuePrompt("kanri02");
    // A wrong answer leaves the older file as it stands.
    EXPECT_FALSE(StartupPasswordAccepted(work, wrong));
    EXPECT_NE(bytes("Quorvel.conf").find("kanri01"), std::string::npos);  // untouched

    ScriptedUser right;
    right.queuePrompt("kanri01");
    right.queuePrompt("kanri01");
    // The right answer stores the password as its hash, keeping the other lines; the next call
    // matches the same text against that hash.
    EXPECT_TRUE(StartupPasswordAccepted(work, right));
    EXPECT_EQ(bytes("Quorvel.conf").find("kanri01"), std::string::npos);
    EXPECT_TRUE(IsPasswordHash(ReadConfValue(work, "[EDIT_OPT5]").value()));
    EXPECT_EQ(ReadConfValue(work, "[Data_Dir]").value(), "/x");
    EXPECT_TRUE(StartupPasswordAccepted(work, right));

    // Loading the settings hashes a password as typed as well.
    WriteTextLines(file("Quorvel.conf"), {"[EDIT_OPT5]=kanri03"});
    // Loading the settings stores a plain-text password as its hash as well.
    LoadSettings(work, databases);
    EXPECT_EQ(bytes("Quorvel.conf").find("kanri03"), std::string::npos);
    EXPECT_TRUE(PasswordMatches(ReadConfValue(work, "[EDIT_OPT5]").value(), "kanri03"));
}

TEST_F(SettingsFilesTest, ReadConfValueTakesTheFirstMatch) {
    // With no file there is no value.
    EXPECT_FALSE(ReadConfValue(work, "[Data_Dir]").has_value());
    WriteTextLines(file("Quorvel.conf"), {"[Data_Dir]=/first", "[Data_Dir]=/second"});
    EXPECT_EQ(ReadConfValue(work, "[Data_Dir]").value(), "/first");
    EXPECT_FALSE(ReadConfValue(work, "[Missing]").has_value());
    // The model keeps the line it has no key for, and reads it the same way.
    EXPECT_EQ(LoadProgramSettings(work).keptValue("[Data_Dir]"), "/first");
}

TEST_F(SettingsFilesTest, RowTextAndColumnsAreRead) {
    WriteTextLines(file("Quorvel.conf"), {"[TITLE1]=受渡場所"});
    ASSERT_TRUE(databases.ExecStatement(
        databases.paths().estimate,
        "UPDATE estconf SET header='T-',keta='x',number='12',"
        "notes='[EXGROUP2]=弁類\r\n[NUMBER_OPT4]=TRUE\r\n[EDIT_OPT1]=FALSE\r\n[FUTURE]=1'"));
    // keta 'x' reads 0; an unknown row key is kept after the known ones.
    CurrentSettings settings = LoadSettings(work, databases);
    EXPECT_EQ(settings.value("[EXGROUP2]"), "弁類");
    EXPECT_EQ(settings.value("[EXGROUP1]"), "配管材");
    EXPECT_FALSE(settings.isOn("[EDIT_OPT1]"));
    EXPECT_TRUE(settings.isOn("[NUMBER_OPT4]"));
    EXPECT_EQ(settings.value("header"), "T-");
    EXPECT_EQ(settings.value("keta"), "0");
    EXPECT_EQ(settings.value("number"), "12");
    EXPECT_TRUE(settings.rowText().ends_with("[NUMBER_OPT5]=FALSE\r\n[FUTURE]=1\r\n"));
}

TEST(FolderHistory, NewestFirstThirtyKept) {
    testing::TempFolder work;
    FolderHistory history = FolderHistory::Load(work.path());
    EXPECT_TRUE(history.folders().empty());
    // An empty history writes no file.
    history.save(work.path());
    EXPECT_FALSE(FileExists(work / "conf" / "save_folder.dat"));

    for (int i = 1; i <= 31; ++i)
        history.add("/見積/" + std::to_string(i));
    // An empty folder is ignored: 30 entries stay and the newest is still 31.
    history.add("");
    ASSERT_EQ(history.folders().size(), 30u);
    EXPECT_EQ(history.folders().front(), "/見積/31");
    EXPECT_EQ(history.folders().back(), "/見積/2");  // the 31st falls off
    // Adding a folder already listed moves it to the front without a second entry.
    history.add("/見積/20");
    EXPECT_EQ(history.folders().front(), "/見積/20");
    EXPECT_EQ(history.folders().size(), 30u);
    EXPECT_EQ(history.folders()[1], "/見積/31");

    fs::create_directories(work / "conf");
    history.save(work.path());
    EXPECT_EQ(FolderHistory::Load(work.path()).folders(), history.folders());
    // The file holds the folders newest first, in CP932 with CR LF.
    EXPECT_TRUE(ReadFileBytes(work / "conf" / "save_folder.dat")
                    ->starts_with(EncodeCp932("/見積/20\r\n/見積/31\r\n")));

    // The current file's folder comes first, then the given folder, then quorvel_data under the
    // work folder.
    EXPECT_EQ(InitialSaveFolder("/data/a.est2", "/dd", work.path()), "/data");
    EXPECT_EQ(InitialSaveFolder("", "/dd", work.path()), "/dd");
    EXPECT_EQ(InitialSaveFolder("", "", work.path()), PathText(work / "quorvel_data"));
}

}  // namespace
}  // namespace quorvel

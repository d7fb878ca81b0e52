/*
 * Tests how Windows Japanese font family names map to families installed on this machine and back.
 * `WindowsJapaneseFontKind` sorts a name into four kinds. `ChooseJapaneseFamily` picks a family
 * for a kind from an installed-check and a list of Japanese families. `ResolveJapaneseFamily` and
 * `InstallFontSubstitutions` apply that to the real font database, and `WindowsFamilyName` turns a
 * chosen family back into the name to store. The fixture tests skip unless four IPA families are
 * installed, so their expectations hold only on machines that have them.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <vector>

#include "qstring_printer.h"
#include "qt/japanese_fonts.h"

namespace quorvel {
namespace {

using Kind = JapaneseFontKind;

TEST(JapaneseFonts, RecognisesWindowsFamiliesInAnyWidth) {
    const std::vector<std::pair<QString, std::optional<Kind>>> cases = {
        {"ＭＳ 明朝", Kind::Mincho},     {"MS Mincho", Kind::Mincho},
        {"ms mincho", Kind::Mincho},     {"ＭＳ　明朝", Kind::Mincho},  // full-width space
        {"MS明朝", Kind::Mincho},        {"ＭＳ Ｐ明朝", Kind::PMincho},
        {"游明朝", Kind::PMincho},       {"ＭＳ ゴシック", Kind::Gothic},
        {"MS Gothic", Kind::Gothic},     {"ＭＳ Ｐゴシック", Kind::PGothic},
        {"MS UI Gothic", Kind::PGothic}, {"メイリオ", Kind::PGothic},
        {"Meiryo", Kind::PGothic},       {"Yu Gothic", Kind::PGothic},
        {"游ゴシック", Kind::PGothic},   {"明朝", std::nullopt},
        {"Arial", std::nullopt},         {"", std::nullopt},
    };
    for (const auto& [family, expected] : cases) {
        EXPECT_EQ(WindowsJapaneseFontKind(family), expected) << family.toStdString();
    }
}

TEST(JapaneseFonts, ChoosesIpaThenNotoThenAnyJapaneseFamily) {
    struct Case {
        Kind kind;
        QSet<QString> installed;
        QStringList japanese;
        QString expected;
    };
    const QSet<QString> ipa = {"IPAMincho", "IPAPMincho", "IPAGothic", "IPAPGothic"};
    const QSet<QString> noto = {"Noto Serif CJK JP", "Noto Sans CJK JP"};
    // Expected order of choice, traced through the cases. First comes the IPA family of the exact
    // kind. A proportional kind falls back to its fixed-width IPA family, as PMincho with only
    // "IPAMincho" shows. Next come the Noto serif or sans family, then a listed family whose name
    // matches the kind, then any listed family such as "Unifont", and finally an empty string.
    const std::vector<Case> cases = {
        {Kind::Mincho, ipa + noto, {}, "IPAMincho"},
        {Kind::PMincho, ipa, {}, "IPAPMincho"},
        {Kind::Gothic, ipa, {}, "IPAGothic"},
        {Kind::PGothic, ipa, {}, "IPAPGothic"},
        {Kind::PMincho, {"IPAMincho"}, {}, "IPAMincho"},
        {Kind::Mincho, noto, {}, "Noto Serif CJK JP"},
        {Kind::PGothic, noto, {}, "Noto Sans CJK JP"},
        {Kind::Mincho, {}, {"さざなみゴシック", "さざなみ明朝"}, "さざなみ明朝"},
        {Kind::Gothic, {}, {"Sazanami Mincho", "Sazanami Gothic"}, "Sazanami Gothic"},
        {Kind::Gothic, {}, {"Unifont"}, "Unifont"},
        {Kind::Mincho, {}, {}, ""},
    };
    for (const Case& c : cases) {
        // The installed-check reads only the case's own set, so the choice is tested apart from
        // the fonts this machine has.
        const auto isInstalled = [&c](const QString& family) {
            return c.installed.contains(family);
        };
        EXPECT_EQ(ChooseJapaneseFamily(c.kind, isInstalled, c.japanese), c.expected)
            << c.expected.toStdString();
    }
}

// The machines that build this have the IPA fonts (scripts/setup-deps.sh installs them).
class InstalledJapaneseFonts : public testing::Test {
  protected:
    // Runs before each fixture test; a single missing IPA family skips the test instead of failing
    // it.
    void SetUp() override {
        for (const char* family : {"IPAMincho", "IPAPMincho", "IPAGothic", "IPAPGothic"}) {
            if (!IsFontFamilyInstalled(family)) GTEST_SKIP() << family << " is not installed";
        }
    }

    // The family a font really gets, as the font database names it in this session's language.
    static QString RealFamily(const QFont& font) { return QFontInfo(font).family(); }
    // Comparing the family a font really gets checks the result of font matching, not merely the
    // requested name.
    static QString RealFamily(const QString& family) { return RealFamily(QFont(family)); }
};

// Windows names paired with the installed family each one should resolve to; two tests below share
// the table.
const std::vector<std::pair<QString, QString>> kStandIns = {
    {"ＭＳ 明朝", "IPAMincho"}, {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"游明朝", "IPAPMincho"},
    {"MS Gothic", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"メイリオ", "IPAPGothic"},
};

TEST_F(InstalledJapaneseFonts, ResolvesWindowsFamiliesToInstalledOnes) {
    for (const auto& [windows, standIn] : kStandIns) {
        const QString resolved = ResolveJapaneseFamily(windows);
        EXPECT_EQ(resolved, standIn) << windows.toStdString();
        EXPECT_TRUE(IsFontFamilyInstalled(resolved)) << resolved.toStdString();
    }
    // A family that is not one of the Japanese kinds resolves to an empty string.
    EXPECT_EQ(ResolveJapaneseFamily("Arial"), "");
}

TEST_F(InstalledJapaneseFonts, SubstitutionsLetCodeAskForWindowsFamilies) {
    // After the substitutions are installed, asking for a Windows name gives the same real family
    // as asking for its IPA counterpart.
    InstallFontSubstitutions();
    for (const auto& [windows, standIn] : kStandIns) {
        EXPECT_EQ(RealFamily(windows), RealFamily(standIn)) << windows.toStdString();
    }
}

TEST_F(InstalledJapaneseFonts, StoresChosenStandInsByTheirWindowsNames) {
    struct Case {
        QString chosen;
        QString current;
        QString stored;
    };
    // Each case gives the chosen family, the name currently stored, and what should be stored.
    // Choosing IPAPGothic while "メイリオ" is stored keeps "メイリオ", since that name also maps to
    // IPAPGothic. Choosing IPAGothic instead stores "ＭＳ ゴシック". A Windows name chosen directly is
    // stored as it is.
    const std::vector<Case> cases = {
        {"IPAMincho", "", "ＭＳ 明朝"},
        {"IPA明朝", "", "ＭＳ 明朝"},  // the family's Japanese name
        {"IPAPMincho", "ＭＳ 明朝", "ＭＳ Ｐ明朝"},
        {"IPAGothic", "", "ＭＳ ゴシック"},
        {"IPAPGothic", "", "ＭＳ Ｐゴシック"},
        {"IPAPGothic", "メイリオ", "メイリオ"},  // the name in use stands in for it too
        {"IPAGothic", "メイリオ", "ＭＳ ゴシック"},
        {"ＭＳ 明朝", "ＭＳ ゴシック", "ＭＳ 明朝"},
        {"Arial", "ＭＳ 明朝", "Arial"},  // not installed: kept
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsFamilyName(c.chosen, c.current), c.stored)
            << c.chosen.toStdString() << " / " << c.current.toStdString();
    }
    // An installed family that stands in for no Windows one is stored as chosen.
    if (IsFontFamilyInstalled("DejaVu Sans")) {
        EXPECT_EQ(WindowsFamilyName("DejaVu Sans", "ＭＳ 明朝"), "DejaVu Sans");
    }
}

TEST_F(InstalledJapaneseFonts, DefaultUiFontIsAJapaneseGothicAtUiSize) {
    // The default UI font must land on the same real family as IPAPGothic, between 9 and 10
    // points.
    const QFont font = DefaultUiFont();
    EXPECT_EQ(RealFamily(font), RealFamily(QString("IPAPGothic")));
    EXPECT_GE(font.pointSizeF(), 9.0);
    EXPECT_LE(font.pointSizeF(), 10.0);
}

}  // namespace
}  // namespace quorvel

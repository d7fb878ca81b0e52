#include "qt/japanese_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <array>

namespace quorvel {

namespace {

struct WindowsFamily {
    const char* name;
    JapaneseFontKind kind;
};

// Every spelling is registered as a substitution; lookups also match other widths and spacing.
constexpr std::array kWindowsFamilies{
    WindowsFamily{"ＭＳ 明朝", JapaneseFontKind::Mincho},
    WindowsFamily{"MS 明朝", JapaneseFontKind::Mincho},
    WindowsFamily{"MS Mincho", JapaneseFontKind::Mincho},
    WindowsFamily{"ＭＳ Ｐ明朝", JapaneseFontKind::PMincho},
    WindowsFamily{"MS P明朝", JapaneseFontKind::PMincho},
    WindowsFamily{"MS PMincho", JapaneseFontKind::PMincho},
    WindowsFamily{"游明朝", JapaneseFontKind::PMincho},
    WindowsFamily{"Yu Mincho", JapaneseFontKind::PMincho},
    WindowsFamily{"ＭＳ ゴシック", JapaneseFontKind::Gothic},
    WindowsFamily{"MS ゴシック", JapaneseFontKind::Gothic},
    WindowsFamily{"MS Gothic", JapaneseFontKind::Gothic},
    WindowsFamily{"ＭＳ Ｐゴシック", JapaneseFontKind::PGothic},
    WindowsFamily{"MS Pゴシック", JapaneseFontKind::PGothic},
    WindowsFamily{"MS PGothic", JapaneseFontKind::PGothic},
    WindowsFamily{"MS UI Gothic", JapaneseFontKind::PGothic},
    WindowsFamily{"メイリオ", JapaneseFontKind::PGothic},
    WindowsFamily{"Meiryo", JapaneseFontKind::PGothic},
    WindowsFamily{"Meiryo UI", JapaneseFontKind::PGothic},
    WindowsFamily{"游ゴシック", JapaneseFontKind::PGothic},
    WindowsFamily{"Yu Gothic", JapaneseFontKind::PGothic},
    WindowsFamily{"Yu Gothic UI", JapaneseFontKind::PGothic},
};

// The names the styles store for each kind, as Windows spells them.
constexpr std::array kStoredFamilies{"ＭＳ 明朝", "ＭＳ Ｐ明朝", "ＭＳ ゴシック",
                                     "ＭＳ Ｐゴシック"};

// Full-width letters, spaces and case do not matter: "ＭＳ　明朝", "MS明朝" and "ms 明朝" all
// occur in files written by hand.
QString FamilyKey(const QString& family) {
    QString key = family.normalized(QString::NormalizationForm_KC).toCaseFolded();
    key.removeIf([](QChar c) { return c.isSpace(); });
    return key;
}

QStringList Candidates(JapaneseFontKind kind) {
    switch (kind) {
        case JapaneseFontKind::Mincho:
            return {"IPAMincho", "IPAPMincho", "IPAexMincho", "Noto Serif CJK JP"};
        case JapaneseFontKind::PMincho:
            return {"IPAPMincho", "IPAMincho", "IPAexMincho", "Noto Serif CJK JP"};
        case JapaneseFontKind::Gothic:
            return {"IPAGothic", "IPAPGothic", "IPAexGothic", "Noto Sans Mono CJK JP",
                    "Noto Sans CJK JP"};
        case JapaneseFontKind::PGothic:
            return {"IPAPGothic", "IPAGothic", "IPAexGothic", "Noto Sans CJK JP"};
    }
    return {};
}

bool IsMinchoKind(JapaneseFontKind kind) {
    return kind == JapaneseFontKind::Mincho || kind == JapaneseFontKind::PMincho;
}

// Words by which a family name tells its style, in the names' own languages.
QStringList StyleWords(JapaneseFontKind kind) {
    if (IsMinchoKind(kind)) return {"Mincho", QStringLiteral("明朝"), "Serif"};
    return {"Gothic", QStringLiteral("ゴシック"), "Sans"};
}

// Families whose writingSystems() include Japanese.
QStringList InstalledJapaneseFamilies() {
    return QFontDatabase::families(QFontDatabase::Japanese);
}

}  // namespace

bool IsFontFamilyInstalled(const QString& family) {
    // hasFamily also knows a family by its names in other languages ("IPAMincho" in a Japanese
    // session, where families() says "IPA明朝"), but only once the database is loaded: asked
    // first, or after an application font reloads it, it answers false. families() loads it.
    QFontDatabase::families();
    return QFontDatabase::hasFamily(family);
}

std::optional<JapaneseFontKind> WindowsJapaneseFontKind(const QString& family) {
    const QString key = FamilyKey(family);
    for (const WindowsFamily& known : kWindowsFamilies) {
        if (FamilyKey(QString::fromUtf8(known.name)) == key) return known.kind;
    }
    return std::nullopt;
}

QString ChooseJapaneseFamily(JapaneseFontKind kind,
                             const std::function<bool(const QString&)>& isInstalled,
                             const QStringList& japaneseFamilies) {
    for (const QString& candidate : Candidates(kind)) {
        if (isInstalled(candidate)) return candidate;
    }
    for (const QString& word : StyleWords(kind)) {
        for (const QString& family : japaneseFamilies) {
            if (family.contains(word, Qt::CaseInsensitive)) return family;
        }
    }
    return japaneseFamilies.value(0);
}

QString ResolveJapaneseFamily(const QString& windowsFamily) {
    const std::optional<JapaneseFontKind> kind = WindowsJapaneseFontKind(windowsFamily);
    if (!kind) return {};
    return ChooseJapaneseFamily(*kind, IsFontFamilyInstalled, InstalledJapaneseFamilies());
}

QString WindowsFamilyName(const QString& family, const QString& current) {
    if (family.isEmpty() || WindowsJapaneseFontKind(family)) return family;
    if (!IsFontFamilyInstalled(family)) return family;
    // The font database knows a family by its names in every language ("IPA明朝" and
    // "IPAMincho"); the family a font really gets settles which name was meant.
    const QString chosen = QFontInfo(QFont(family)).family();
    auto standsIn = [&](const QString& windows) {
        const QString standIn = ResolveJapaneseFamily(windows);
        return !standIn.isEmpty() && QFontInfo(QFont(standIn)).family() == chosen;
    };
    if (WindowsJapaneseFontKind(current) && standsIn(current)) return current;
    for (const char* name : kStoredFamilies) {
        if (standsIn(QString::fromUtf8(name))) return QString::fromUtf8(name);
    }
    return family;
}

void InstallFontSubstitutions() {
    const QStringList japanese = InstalledJapaneseFamilies();
    for (const WindowsFamily& known : kWindowsFamilies) {
        const QString name = QString::fromUtf8(known.name);
        if (IsFontFamilyInstalled(name)) continue;
        const QString standIn = ChooseJapaneseFamily(known.kind, IsFontFamilyInstalled, japanese);
        if (!standIn.isEmpty()) QFont::insertSubstitution(name, standIn);
    }
}

QFont DefaultUiFont() {
    QFont font = QGuiApplication::font();
    const QString family = IsFontFamilyInstalled("MS UI Gothic")
                               ? QStringLiteral("MS UI Gothic")
                               : ResolveJapaneseFamily("MS UI Gothic");
    if (!family.isEmpty()) font.setFamilies({family});
    font.setPointSize(9);
    return font;
}

QFont FixedPitchFont() {
    QFont font = DefaultUiFont();
    const QString family = ResolveJapaneseFamily(QStringLiteral("ＭＳ ゴシック"));
    if (!family.isEmpty()) font.setFamilies({family});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

}  // namespace quorvel

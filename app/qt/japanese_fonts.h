#pragma once

// Windows Japanese font names, as found in forms, styles and estimate files, mapped to the
// families installed on this machine.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quorvel {

enum class JapaneseFontKind {
    Mincho,   // fixed-width Mincho (ＭＳ 明朝)
    PMincho,  // proportional Mincho (ＭＳ Ｐ明朝, 游明朝)
    Gothic,   // fixed-width Gothic (ＭＳ ゴシック)
    PGothic,  // proportional Gothic (ＭＳ Ｐゴシック, MS UI Gothic, メイリオ, 游ゴシック)
};

// Whether a family is installed, under any of its names (English or Japanese). Needs a
// QGuiApplication.
bool IsFontFamilyInstalled(const QString& family);

// What a Windows family name stands for, whether written in full-width or half-width letters,
// Japanese or English; nullopt for any other name.
std::optional<JapaneseFontKind> WindowsJapaneseFontKind(const QString& family);

// Picks the family to use for a kind: IPA fonts first, then Noto CJK, then any of
// `japaneseFamilies` (preferring one whose name says Mincho or Gothic). `isInstalled` answers
// whether a family name is installed; empty when nothing can write Japanese.
QString ChooseJapaneseFamily(JapaneseFontKind kind,
                             const std::function<bool(const QString&)>& isInstalled,
                             const QStringList& japaneseFamilies);

// The installed family that stands in for a Windows family; empty when the name is not a
// Windows Japanese family or nothing installed can write Japanese. Needs a QGuiApplication.
QString ResolveJapaneseFamily(const QString& windowsFamily);

// The Windows family a style stores for a family chosen on this machine, so the style reads the
// same on Windows: the family itself when it is a Windows Japanese name or stands in for none;
// `current` when that Windows name resolves to the chosen family (メイリオ stays メイリオ);
// else the first Windows name of the kinds whose stand-in it is. Needs a QGuiApplication.
QString WindowsFamilyName(const QString& family, const QString& current = {});

// Registers the stand-ins as font substitutions, so code can ask for QFont("ＭＳ 明朝") as
// it does on Windows. A Windows family that is really installed is left alone.
void InstallFontSubstitutions();

// The font of the windows: the Japanese Gothic UI font at 9pt, the size Windows uses.
QFont DefaultUiFont();

// The fixed-pitch Gothic (ＭＳ ゴシック's stand-in) at the UI size: every half-width letter
// half a full-width one, so texts laid out in columns line up.
QFont FixedPitchFont();

}  // namespace quorvel

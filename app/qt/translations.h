#pragma once

// Qt's own dialog texts (file chooser, message box buttons, the date editor's calendar) in
// Japanese, as the rest of the programs speak.

class QApplication;

namespace quorvel {

// Makes Japan the default locale (weeks start on Sunday, Japanese month and day names) and
// installs Qt's Japanese translations, found in Qt's translation folder or in "translations"
// beside the program, where an installation without Qt's own folders keeps them. False when no
// translation was found: the dialogs then keep Qt's English texts. Call it before the first
// widget is made, as widgets take the locale they are made with.
bool InstallJapanese(QApplication& app);

}  // namespace quorvel

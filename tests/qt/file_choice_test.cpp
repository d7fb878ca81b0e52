/*
 * Tests the file-choice layer: converting a pipe-separated filter into Qt name filters, adding a
 * default extension, and choosing a file through a real QFileDialog. `QtFileFilter` and
 * `WithDefaultExtension` are checked as plain functions over tables of cases.
 * `QtUserInteraction::chooseFile` is driven through `WhenDialogShows`. The callback is registered
 * before each `chooseFile` call, reads what the dialog shows, then accepts or rejects it so the
 * call can return. Chosen paths are compared in native-separator form inside a temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <vector>

#include "dialog_driver.h"
#include "qstring_printer.h"
#include "qt/qt_user_interaction.h"

namespace quorvel {
namespace {

// The pipe form alternates description and pattern fields, and each pair becomes "description
// (patterns)". Patterns joined by ';' come out space-separated, and pairs are joined by ";;".
// Surrounding spaces are trimmed. An empty description falls back to the patterns, as "|*.csv"
// gives "*.csv (*.csv)". A pair with no pattern, or a trailing description with no partner, is
// dropped. A pattern list already in the description, even in full-width brackets, is kept once in
// half-width form.
TEST(FileFilter, ConvertsThePipeFormToQtFilters) {
    const std::vector<std::pair<std::string, QString>> cases = {
        {"見積ファイル|*.est2", "見積ファイル (*.est2)"},
        {"説明|*.est2;*.x|説明2|*.y", "説明 (*.est2 *.x);;説明2 (*.y)"},
        {" 説明 | *.a ; *.b ", "説明 (*.a *.b)"},
        // Trailing separators, as Windows filter strings often end.
        {"すべてのファイル|*.*||", "すべてのファイル (*.*)"},
        // Patterns already written into the description are not shown twice.
        {"見積ファイル (*.est2)|*.est2", "見積ファイル (*.est2)"},
        {"CSV ファイル（*.csv）|*.csv", "CSV ファイル (*.csv)"},
        // A parenthesis that is not a pattern list stays.
        {"Excel ブック (2007以降)|*.xlsx", "Excel ブック (2007以降) (*.xlsx)"},
        {"|*.csv", "*.csv (*.csv)"},
        {"説明|*.a|対のない説明", "説明 (*.a)"},
        {"パターンなし||説明|*.b", "説明 (*.b)"},
        {"", ""},
    };
    for (const auto& [pipe, expected] : cases) {
        // Streaming the pipe text names the failing case in the test output.
        EXPECT_EQ(QtFileFilter(pipe), expected) << pipe;
    }
}

// Only the last name part decides. "/工事.2024/見積" still gets ".est2" because its dot is in a folder
// name. A trailing dot is completed rather than doubled. A leading-dot name such as ".見積" counts
// as having no extension. Any existing extension, even ".csv", is left as typed. An empty default
// leaves the path unchanged.
TEST(FileFilter, AppendsTheDefaultExtensionOnlyToNamesWithoutOne) {
    struct Case {
        QString path;
        QString extension;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"/工事/見積", "est2", "/工事/見積.est2"},
        {"/工事/見積.est2", "est2", "/工事/見積.est2"},
        {"/工事/見積.csv", "est2", "/工事/見積.csv"},
        {"/工事.2024/見積", "est2", "/工事.2024/見積.est2"},
        {"/工事/見積.", "est2", "/工事/見積.est2"},
        {"/工事/.見積", "est2", "/工事/.見積.est2"},
        {"/工事/見積", "", "/工事/見積"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.expected) << c.path.toStdString();
    }
}

// Each case opens a save dialog on a temporary folder with the filter "見積ファイル|*.est2" and the
// default "est2". Accepting the proposed "工事A" gives "工事A.est2". Typing "新規見積" gives "新規見積.est2",
// while "一覧.csv" keeps its own extension.
TEST(QtUserInteraction, SaveChooserGivesThePathWithTheDefaultExtension) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        std::string proposed;
        QString typed;  // empty: the user accepts the proposed name
        QString expectedName;
    };
    const std::vector<Case> cases = {
        {"工事A", "", "工事A.est2"},
        {"工事A", "新規見積", "新規見積.est2"},
        {"工事A", "一覧.csv", "一覧.csv"},
    };
    // One `QtUserInteraction` serves all three save cases and the open case after them.
    QtUserInteraction user;
    for (const Case& c : cases) {
        FileRequest request;
        request.mode = FileRequest::Mode::Save;
        request.windowTitle = "名前を付けて保存";
        request.folder = folder.path().toStdString();
        request.proposedName = c.proposed;
        request.filter = "見積ファイル|*.est2";
        request.defaultExtension = "est2";

        QStringList shownFilters;
        // `shownFilters` is captured by reference so the check after `chooseFile` can see the
        // filters that were on screen when the dialog was up.
        WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
            shownFilters = dialog->nameFilters();
            if (!c.typed.isEmpty()) {
                // selectFile() leaves a focused name field alone, so type into it.
                auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(nameField, nullptr);
                nameField->setText(c.typed);
            }
            // QFileDialog hides accept(); through QDialog it runs the dialog's own checks.
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::optional<std::string> chosen = user.chooseFile(request);
        ASSERT_TRUE(chosen.has_value()) << c.typed.toStdString();
        // The path is expected with native separators, so the expected side is built the same way
        // from the temporary folder.
        EXPECT_EQ(QString::fromStdString(*chosen),
                  QDir::toNativeSeparators(folder.filePath(c.expectedName)));
        EXPECT_EQ(shownFilters, QStringList{"見積ファイル (*.est2)"});
    }

    // An open request carrying only a folder; rejecting the dialog must yield `std::nullopt`, not
    // an empty path.
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.folder = folder.path().toStdString();
    WhenDialogShows<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(user.chooseFile(request), std::nullopt);
}

// A start folder that does not exist (a desktop folder never made) is no file name: the chooser
// opens in the nearest folder that exists with no name proposed.
TEST(QtUserInteraction, AMissingStartFolderIsNeverProposedAsAFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QtUserInteraction user;
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    // Neither "Desktop" nor "一覧" exists under the temporary folder. The dialog should therefore
    // show the temporary folder itself, with an empty name field instead of "一覧".
    request.folder = QDir(folder.path()).filePath("Desktop/一覧").toStdString();
    request.filter = "CSVファイル|*.csv";
    request.defaultExtension = "csv";
    QString proposed, shownFolder;
    WhenDialogShows<QFileDialog>([&](QFileDialog* dialog) {
        auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(nameField, nullptr);
        proposed = nameField->text();
        shownFolder = dialog->directory().absolutePath();
        nameField->setText("見積一覧");
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<std::string> chosen = user.chooseFile(request);
    EXPECT_EQ(proposed, QString());
    // Both sides go through `absolutePath()` so the comparison does not depend on how the path was
    // spelled.
    EXPECT_EQ(shownFolder, QDir(folder.path()).absolutePath());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QString::fromStdString(*chosen),
              QDir::toNativeSeparators(QDir(folder.path()).filePath("見積一覧.csv")));
}

}  // namespace
}  // namespace quorvel

/*
 * Checks that QtTrash moves a folder, with its contents, into the desktop trash of an account that
 * has no data folder yet, and that it reports failure for a folder that does not exist. The
 * fixture points HOME at a temporary folder and unsets XDG_DATA_HOME before each test, then
 * restores both afterwards. This makes Qt's GenericDataLocation, and so the trash, resolve inside
 * the temporary home.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "qt/qt_trash.h"

namespace quorvel {
namespace {

// Converts through UTF-16 so the Japanese folder names below reach std::filesystem without
// depending on the narrow-string encoding.
std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// Each test gets a fresh home with no data folder yet, as a new account has.
class QtTrashTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        savedHome_ = qgetenv("HOME");
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(home_.path()));
        qunsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        qputenv("HOME", savedHome_);
        if (savedDataHome_.isEmpty()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome_);
        }
    }

    QTemporaryDir home_;
    QByteArray savedHome_;
    QByteArray savedDataHome_;
};

TEST_F(QtTrashTest, MovesAFolderIntoTheTrashOfANewAccount) {
    const QString work = home_.filePath("見積/工事A");
    ASSERT_TRUE(QDir().mkpath(work));
    QFile file(work + "/data.est2");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QtTrash trash;
    EXPECT_TRUE(trash.moveToTrash(FsPath(work)));
    EXPECT_FALSE(QFileInfo::exists(work));
    // The expected place follows the trash layout Trash/files/<name> under the data folder, which
    // the redirected HOME puts inside the temporary home.
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            "/Trash/files/工事A";
    EXPECT_TRUE(QFileInfo::exists(trashed + "/data.est2")) << trashed.toStdString();
    // Without a data folder Qt falls back to ./files of the working folder.
    EXPECT_FALSE(QFileInfo::exists("files/工事A"));
}

TEST_F(QtTrashTest, FailsForAMissingFolder) {
    QtTrash trash;
    EXPECT_FALSE(trash.moveToTrash(FsPath(home_.filePath("ない"))));
}

}  // namespace
}  // namespace quorvel

#include "qt/qt_trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quorvel {

bool QtTrash::moveToTrash(const std::filesystem::path& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt only creates the Trash folder itself, not the data folder above it; when that is missing
    // (a fresh account) it "succeeds" by moving the folder into ./files of the working folder.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
    QFile file(path);
    return file.moveToTrash();
}

}  // namespace quorvel

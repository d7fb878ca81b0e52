#include "qt/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include "common/files.h"
#include "common/platform.h"
#include "core/command.h"
#include "core/command_path.h"

namespace quorvel {

QString InstanceLockDirectory(QString* error) {
    const PrivateFolder folder = UserRuntimeFolder();
    if (folder.path.empty() && error) *error = QString::fromStdString(folder.error);
    return folder.path.empty() ? QString() : QString::fromStdString(PathText(folder.path));
}

namespace {

QString LockFileName(QString name) {
    // A channel may be given as a socket path; the lock still goes into the lock folder.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return name + QStringLiteral(".lock");
}

}  // namespace

SingleInstance::SingleInstance(const QString& name)
    : SingleInstance(name, InstanceLockDirectory()) {}

SingleInstance::SingleInstance(const QString& name, const QString& directory)
    : lock_(directory.isEmpty() ? QString() : QDir(directory).filePath(LockFileName(name))) {
    // The lock is held for as long as the program runs, so age alone must not make it stale;
    // only a dead holder does.
    lock_.setStaleLockTime(0);
    if (directory.isEmpty()) {
        InstanceLockDirectory(&error_);
        if (error_.isEmpty()) error_ = QStringLiteral("ロックファイルのフォルダが使えません。");
    }
}

bool SingleInstance::acquire() {
    // Never a lock in the working folder: a lock others could hold would keep the program out.
    if (!error_.isEmpty()) return false;
    return lock_.isLocked() || lock_.tryLock(0);
}

void SingleInstance::release() {
    lock_.unlock();
}

SendResult HandOverToRunningInstance(const QString& file, int startupWaitMs) {
    SendResult result;
    if (const std::string problem = CommandPathProblem(file.toStdString()); !problem.empty()) {
        result.error = QString::fromStdString(problem);
        return result;
    }
    const QString command = QString::fromStdString(
        FormatCommand(Command::WithText(CommandName::FileSelect, file.toStdString())));
    const QDeadlineTimer startup(startupWaitMs);
    for (;;) {
        result = SendCommand(command);
        if (result.status != SendResult::NoReceiver || startup.hasExpired()) break;
        QThread::msleep(100);
    }
    if (result.status == SendResult::NoReceiver) {
        result.error = QStringLiteral("起動中の見積プログラムが応答しません。");
    } else if (result.status == SendResult::Ignored) {
        result.error = QStringLiteral("起動中の見積プログラムがファイルを受け付けませんでした。");
    }
    return result;
}

}  // namespace quorvel

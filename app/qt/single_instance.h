#pragma once

// One estimating program per user: its work files are shared, so a second start hands its file
// over to the first and ends.

#include <QLockFile>
#include <QString>

#include "qt/message_channel.h"

namespace quorvel {

// Where the instance lock lives: the private folder of the channel's socket (see ResolveChannel),
// which only this user can enter, so no other user can take the lock first or hold it. Empty when
// that folder cannot be used; `error` then says why.
QString InstanceLockDirectory(QString* error = nullptr);

class SingleInstance {
  public:
    // The lock file is named after the channel, so a private channel brings a private lock.
    explicit SingleInstance(const QString& name = MessageChannelName());
    SingleInstance(const QString& name, const QString& directory);

    // True when this process now is the running program. Fails at once, touching no other
    // file, while a live process holds the lock; a lock left by a process that died is taken.
    // Fails too when there is no folder for the lock; error() then says why.
    bool acquire();
    void release();

    QString lockFilePath() const { return lock_.fileName(); }
    // Why the lock cannot be taken at all; empty when only another holder keeps it.
    const QString& error() const { return error_; }

  private:
    QString error_;
    QLockFile lock_;
};

// Passes a file named on the command line of a second start to the running program
// ("WM_FILESELECT;file;"). The program may hold the lock but not listen yet, so a missing
// receiver is retried for up to `startupWaitMs`. A path that cannot travel in a command string
// is refused unsent. Unless delivered, `error` tells the user why, in Japanese.
SendResult HandOverToRunningInstance(const QString& file, int startupWaitMs = 5000);

}  // namespace quorvel

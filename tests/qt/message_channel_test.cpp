#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include "core/estimate_text.h"
#include "core/work_files.h"

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/text.h"
#include "qstring_printer.h"
#include "qt/message_channel.h"
#include "qt/single_instance.h"
#include "support/overflowing_estimate.h"
#include "support/sample_estimate.h"

namespace quorvel {
namespace {

constexpr quint32 kMagic = 0x31435651;  // "QVC1"

// Every test gets channel names of its own, so parallel runs and a real program never meet.
QString PrivateChannel() {
    static int serial = 0;
    return QStringLiteral("quorvel-test-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++serial);
}

QByteArray Word(quint32 word) {
    char bytes[4];
    qToLittleEndian(word, bytes);
    return QByteArray(bytes, 4);
}

QByteArray Utf16(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        char unit[2];
        qToLittleEndian<quint16>(c.unicode(), unit);
        bytes.append(unit, 2);
    }
    return bytes;
}

QByteArray Frame(quint32 identifier, const QByteArray& body) {
    return Word(kMagic) + Word(identifier) + Word(static_cast<quint32>(body.size())) + body;
}

// Runs `work` on a thread of its own while this thread's event loop serves, as the program's
// GUI thread does, and returns what it returned.
template <typename Work>
auto ServeWhile(Work work) {
    std::optional<decltype(work())> result;
    std::unique_ptr<QThread> thread(QThread::create([&] { result = work(); }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    return *result;
}

// Serves until `done` holds, for at most two seconds.
bool ServeUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(2000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return true;
}

struct RawReply {
    bool answered = false;
    quint32 magic = 0;
    quint32 status = 0;
    QString text;
    bool closedByServer = false;
};

// A sender written against the frame bytes alone. The pieces go out one by one with pauses in
// between, so the server sees frames arrive in parts.
RawReply Exchange(const QString& name, const QList<QByteArray>& pieces, bool expectClose) {
    RawReply reply;
    QLocalSocket socket;
    socket.connectToServer(ResolveChannel(name).path);
    if (!socket.waitForConnected(5000)) return reply;
    for (const QByteArray& piece : pieces) {
        socket.write(piece);
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
        }
        QThread::msleep(30);
    }
    QByteArray in;
    const auto complete = [&] {
        return in.size() >= 12 && in.size() >= 12 + qFromLittleEndian<quint32>(in.constData() + 8);
    };
    while (!complete()) {
        if (!socket.waitForReadyRead(5000) && socket.bytesAvailable() == 0) return reply;
        in += socket.readAll();
    }
    reply.answered = true;
    reply.magic = qFromLittleEndian<quint32>(in.constData());
    reply.status = qFromLittleEndian<quint32>(in.constData() + 4);
    const quint32 length = qFromLittleEndian<quint32>(in.constData() + 8);
    for (quint32 i = 0; i + 1 < length; i += 2) {
        reply.text.append(QChar(qFromLittleEndian<quint16>(in.constData() + 12 + i)));
    }
    if (expectClose) {
        reply.closedByServer =
            socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(3000);
    }
    return reply;
}

sockaddr_un SocketAddress(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    EXPECT_LT(static_cast<size_t>(encoded.size()), sizeof(address.sun_path));
    std::copy_n(encoded.begin(), std::min(encoded.size(), qsizetype(sizeof(address.sun_path) - 1)),
                address.sun_path);
    return address;
}

// A socket of this process bound to `path`, listening unless told otherwise; -1 on failure.
int BindSocket(const QString& path, bool listening = true) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = SocketAddress(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        (listening && ::listen(fd, 8) != 0)) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// What a program killed while listening leaves: a socket file with nobody behind it.
void LeaveDeadSocket(const QString& path) {
    const int fd = BindSocket(path, false);
    ASSERT_GE(fd, 0);
    ::close(fd);
}

// Sets an environment variable for as long as it lives.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, saved_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

// A runtime folder of the test's own (private, as QTemporaryDir makes it), so a test may open it
// up or put things in it without disturbing tests running beside it.
class OwnRuntimeFolder {
  public:
    OwnRuntimeFolder() : variable_("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path())) {}
    QString path() const { return dir_.path(); }

  private:
    QTemporaryDir dir_;
    ScopedVariable variable_;
};

// Another local user; only root can act as one.
constexpr uid_t kOtherUser = 65534;

// In a forked child: from here on the child runs as the other user.
bool BecomeOtherUser() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0;
}

// Waits for a forked child while this thread's event loop serves; its exit code, or -1 when it
// did not end in `ms` (then it is killed) or did not exit normally.
int WaitServing(pid_t child, int ms) {
    const QDeadlineTimer deadline(ms);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a byte (or the end) comes on `fd` within `ms`.
bool Readable(int fd, int ms) {
    pollfd wait{fd, POLLIN, 0};
    return ::poll(&wait, 1, ms) == 1;
}

// A server whose handler records what it was handed.
class ChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.setHandler([this](const QString& text) {
            handled_.append(text);
            return QStringLiteral("受付");
        });
        ASSERT_TRUE(server_.listen(name_)) << server_.errorString().toStdString();
    }

    const QString name_ = PrivateChannel();
    MessageChannelServer server_;
    QStringList handled_;
};

TEST_F(ChannelTest, DeliversTheTextUpToItsTerminatorFromAFrameInPieces) {
    const QString command = QStringLiteral("WM_DATAWRITE;配管;SGP 20A;m;100;120;0;0;1;1;0;0;10;;;");
    // Zero terminator, then garbage and half a code unit that the announced length still covers.
    const QByteArray body =
        Utf16(command) + QByteArray(2, '\0') + Utf16(QStringLiteral("残り物")) + "\x7f";
    const QByteArray frame = Frame(1, body);
    // Cuts inside the header and inside a code unit of 配.
    const QList<QByteArray> pieces = {frame.left(5), frame.mid(5, 22), frame.mid(27)};

    const RawReply reply = ServeWhile([&] { return Exchange(name_, pieces, false); });

    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(reply.magic, kMagic);
    EXPECT_EQ(reply.status, 0u);
    EXPECT_EQ(reply.text, QStringLiteral("受付"));
    EXPECT_EQ(handled_, QStringList{command});
}

TEST_F(ChannelTest, SendCommandReturnsOnlyAfterTheHandlerHasRun) {
    std::atomic<bool> finished = false;
    server_.setHandler([&finished](const QString& text) {
        // A handler may run dialogs, i.e. nested event loops, before it answers.
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        finished = true;
        return QStringLiteral("済:") + text;
    });
    const QString command = QStringLiteral("WM_FILESELECT;/home/山田/工事A.est2;");

    const auto [result, finishedOnReturn] = ServeWhile([&] {
        const SendResult sent = SendCommand(command, 1, 10000, name_);
        return std::pair{sent, finished.load()};
    });

    EXPECT_EQ(result.status, SendResult::Delivered) << result.error.toStdString();
    EXPECT_EQ(result.reply, QStringLiteral("済:") + command);
    EXPECT_TRUE(finishedOnReturn);
}

// A handler that throws is answered "ERROR;reason;", and its sender's next commands on the same
// connection, and other senders, are answered after it.
TEST_F(ChannelTest, AThrowingHandlerIsAnsweredAndTheNextCommandsToo) {
    server_.setHandler([](const QString& text) -> QString {
        if (text.startsWith(u"WM_FILEADD"))
            throw std::runtime_error("金額が扱える範囲を超えました。");
        if (text == u"WM_CLOSE;") throw 42;
        return QStringLiteral("OK;");
    });
    const QStringList commands = {QStringLiteral("WM_FILEADD;a.est2;1;"),
                                  QStringLiteral("WM_DATADISP;"), QStringLiteral("WM_CLOSE;"),
                                  QStringLiteral("WM_DATADISP;")};
    // One sender that keeps its connection: each reply is read before the next command goes.
    const QStringList replies = ServeWhile([&] {
        QStringList texts;
        QLocalSocket socket;
        socket.connectToServer(ResolveChannel(name_).path);
        if (!socket.waitForConnected(5000)) return texts;
        for (const QString& command : commands) {
            socket.write(Frame(1, Utf16(command) + QByteArray(2, '\0')));
            socket.waitForBytesWritten(5000);
            QByteArray in;
            while (in.size() < 12 ||
                   in.size() < 12 + qFromLittleEndian<quint32>(in.constData() + 8)) {
                if (!socket.waitForReadyRead(3000) && socket.bytesAvailable() == 0) return texts;
                in += socket.readAll();
            }
            QString text;
            for (qsizetype i = 12; i + 1 < in.size(); i += 2)
                text.append(QChar(qFromLittleEndian<quint16>(in.constData() + i)));
            texts.append(text);
        }
        return texts;
    });
    ASSERT_EQ(replies.size(), 4) << replies.join(u'|').toStdString();
    EXPECT_EQ(replies[0], QStringLiteral("ERROR;金額が扱える範囲を超えました。;"));
    EXPECT_EQ(replies[1], QStringLiteral("OK;"));
    EXPECT_TRUE(replies[2].startsWith(u"ERROR;") && replies[2].size() > 7)
        << replies[2].toStdString();
    EXPECT_EQ(replies[3], QStringLiteral("OK;"));

    const SendResult other =
        ServeWhile([&] { return SendCommand(QStringLiteral("WM_DATADISP;"), 1, 5000, name_); });
    EXPECT_EQ(other.status, SendResult::Delivered) << other.error.toStdString();
}

TEST_F(ChannelTest, OtherIdentifiersAreAnsweredIgnoredWithoutReachingTheHandler) {
    for (const quint32 identifier : {0u, 2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(identifier);
        const SendResult result = ServeWhile(
            [&] { return SendCommand(QStringLiteral("WM_CLOSE;"), identifier, 5000, name_); });
        EXPECT_EQ(result.status, SendResult::Ignored) << result.error.toStdString();
        EXPECT_TRUE(result.reply.isEmpty());
    }
    EXPECT_TRUE(handled_.isEmpty());

    const SendResult command =
        ServeWhile([&] { return SendCommand(QStringLiteral("WM_CLOSE;"), 1, 5000, name_); });
    EXPECT_EQ(command.status, SendResult::Delivered);
    EXPECT_EQ(handled_, QStringList{QStringLiteral("WM_CLOSE;")});
}

TEST_F(ChannelTest, LimitsTheAnnouncedLengthAndRefusesBrokenFramesThenServesOn) {
    struct RawCase {
        const char* what;
        QByteArray bytes;
        quint32 status;
        bool closes;
    };
    const QString longest(static_cast<qsizetype>(kMaxChannelTextBytes / 2), QChar(u'あ'));
    const std::vector<RawCase> cases = {
        {"longest text", Frame(1, Utf16(longest)), 0, false},
        {"one code unit too long", Word(kMagic) + Word(1) + Word(kMaxChannelTextBytes + 2), 2,
         true},
        {"announced 4 GiB", Word(kMagic) + Word(2) + Word(0xFFFFFFFFu), 2, true},
        {"wrong magic", Word(0x31435652) + Word(1) + Word(4) + Utf16(QStringLiteral("ab")), 2,
         true},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RawReply reply = ServeWhile([&] {
            return Exchange(name_, {c.bytes.left(7), c.bytes.mid(7)}, c.closes);
        });
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.magic, kMagic);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.closedByServer, c.closes);

        const SendResult next =
            ServeWhile([&] { return SendCommand(QStringLiteral("WM_CLOSE;"), 1, 5000, name_); });
        EXPECT_EQ(next.status, SendResult::Delivered) << next.error.toStdString();
    }
    ASSERT_EQ(handled_.size(), 5);
    EXPECT_EQ(handled_[0], longest);
}

TEST_F(ChannelTest, SendersThatLeaveEarlyAreLetGo) {
    server_.setHandler([this](const QString& text) {
        // Long enough for the impatient sender below to give up while it runs.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        handled_.append(text);
        return QStringLiteral("受付");
    });

    const bool leftMidFrame = ServeWhile([&] {
        QLocalSocket socket;
        socket.connectToServer(server_.socketPath());
        if (!socket.waitForConnected(5000)) return false;
        socket.write(Frame(1, Utf16(QStringLiteral("WM_DATAWRITE;配管;"))).left(20));
        socket.waitForBytesWritten(5000);
        QThread::msleep(50);
        socket.abort();
        return true;
    });
    ASSERT_TRUE(leftMidFrame);
    EXPECT_TRUE(ServeUntil([&] { return server_.connectionCount() == 0; }));
    EXPECT_TRUE(handled_.isEmpty());

    const QString command = QStringLiteral("WM_DATAWRITE;配管;");
    const SendResult impatient = ServeWhile([&] { return SendCommand(command, 1, 100, name_); });
    EXPECT_EQ(impatient.status, SendResult::Failed);
    EXPECT_TRUE(ServeUntil([&] { return server_.connectionCount() == 0; }));

    const SendResult next =
        ServeWhile([&] { return SendCommand(QStringLiteral("WM_CLOSE;"), 1, 5000, name_); });
    EXPECT_EQ(next.status, SendResult::Delivered) << next.error.toStdString();
    EXPECT_EQ(handled_, (QStringList{command, QStringLiteral("WM_CLOSE;")}));
    EXPECT_TRUE(ServeUntil([&] { return server_.connectionCount() == 0; }));
}

TEST(MessageChannel, ListenTakesOverADeadSocketButNeverALiveServer) {
    const QString name = PrivateChannel();
    const QString path = ResolveChannel(name).path;
    ASSERT_FALSE(path.isEmpty());
    LeaveDeadSocket(path);
    EXPECT_EQ(SendCommand(QStringLiteral("WM_CLOSE;"), 1, 2000, name).status,
              SendResult::NoReceiver);
    EXPECT_EQ(SendCommand(QStringLiteral("WM_CLOSE;"), 1, 2000, PrivateChannel()).status,
              SendResult::NoReceiver);

    int firstCalls = 0;
    MessageChannelServer first;
    first.setHandler([&](const QString&) { return QString::number(++firstCalls); });
    ASSERT_TRUE(first.listen(name)) << first.errorString().toStdString();
    EXPECT_EQ(first.socketPath(), path);
    // Only this user may connect.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(path).permissions() & others);

    MessageChannelServer second;
    second.setHandler([](const QString&) { return QStringLiteral("second"); });
    EXPECT_FALSE(second.listen(name));
    EXPECT_FALSE(second.isListening());

    const SendResult result =
        ServeWhile([&] { return SendCommand(QStringLiteral("WM_CLOSE;"), 1, 5000, name); });
    EXPECT_EQ(result.status, SendResult::Delivered) << result.error.toStdString();
    EXPECT_EQ(result.reply, QStringLiteral("1"));
}

// A channel is a name in the user's private folder ($QUORVEL_CHANNEL too); a name that would
// put the socket anywhere else is refused by both ends.
TEST(MessageChannel, ChannelNamesStayInThePrivateFolder) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    EXPECT_EQ(ResolveChannel(QStringLiteral("quorvel-test")).path,
              QDir(runtime).filePath(QStringLiteral("quorvel-test")));

    QTemporaryDir elsewhere;
    for (const QString& name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../channel"),
          QStringLiteral("sub/channel"), elsewhere.filePath(QStringLiteral("channel")),
          QStringLiteral("..\\channel")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ResolveChannel(name).path.isEmpty());
        MessageChannelServer server;
        EXPECT_FALSE(server.listen(name));
        EXPECT_FALSE(server.errorString().isEmpty());
        const SendResult sent = SendCommand(QStringLiteral("WM_CLOSE;"), 1, 2000, name);
        EXPECT_EQ(sent.status, SendResult::Failed);
        EXPECT_FALSE(sent.error.isEmpty());
    }
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// Where another local user could wait for the user's commands: a channel folder in the shared
// temporary folder that is open to all or that someone else made first. Neither end uses it,
// and whoever listens there hears nothing.
TEST(ChannelUsers, NeitherEndUsesAChannelFolderOthersCanReach) {
    struct Case {
        const char* what;
        mode_t mode;
        bool otherOwner;
    };
    for (const Case& c : {Case{"open to all", 0777, false}, Case{"another user's", 0700, true}}) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && ::geteuid() != 0) continue;  // only root can give it away
        QTemporaryDir temp;
        const ScopedVariable tmp("TMPDIR", QFile::encodeName(temp.path()));
        const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
        const QString folder = temp.filePath(QStringLiteral("quorvel-%1").arg(::geteuid()));
        const QString name = PrivateChannel();
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), c.mode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.mode), 0);
        const int listener = BindSocket(folder + u'/' + name);
        ASSERT_GE(listener, 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
        }

        MessageChannelServer server;
        EXPECT_FALSE(server.listen(name));
        EXPECT_TRUE(server.errorString().contains(folder)) << server.errorString().toStdString();
        const SendResult sent =
            SendCommand(QStringLiteral("WM_FILESELECT;/home/山田/工事A.est2;"), 1, 2000, name);
        EXPECT_EQ(sent.status, SendResult::Failed);
        EXPECT_TRUE(sent.error.contains(folder)) << sent.error.toStdString();
        EXPECT_FALSE(Readable(listener, 0)) << "somebody connected";
        ::close(listener);
    }
}

// Should the folder ever be opened up, the server still serves only its own user.
TEST(ChannelUsers, TheServerDropsConnectionsOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    const OwnRuntimeFolder runtime;
    QStringList handled;
    MessageChannelServer server;
    server.setHandler([&](const QString& text) {
        handled << text;
        return QStringLiteral("OK;");
    });
    const QString name = PrivateChannel();
    ASSERT_TRUE(server.listen(name)) << server.errorString().toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(server.socketPath()).constData(), 0666), 0);

    const sockaddr_un address = SocketAddress(server.socketPath());
    const QByteArray frame = Frame(1, Utf16(QStringLiteral("WM_DATAWRITE;配管;;m;1;1;0;0;1;1;")));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes: 0 closed unanswered, 1 answered, 10 and up: could not try.
        if (!BecomeOtherUser()) ::_exit(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(11);
        }
        ::send(fd, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL);
        if (!Readable(fd, 5000)) ::_exit(12);  // neither answered nor closed
        char byte = 0;
        ::_exit(::read(fd, &byte, 1) > 0 ? 1 : 0);
    }
    EXPECT_EQ(WaitServing(child, 10000), 0);
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_TRUE(ServeUntil([&] { return server.connectionCount() == 0; }));

    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);

    const SendResult own =
        ServeWhile([&] { return SendCommand(QStringLiteral("WM_CLOSE;"), 1, 5000, name); });
    EXPECT_EQ(own.status, SendResult::Delivered) << own.error.toStdString();
    EXPECT_EQ(handled, QStringList{QStringLiteral("WM_CLOSE;")});
}

// A server of another user in the channel's place gets nothing, and its "OK;" counts for nothing.
TEST(ChannelUsers, NothingIsSentToAServerOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    const OwnRuntimeFolder runtime;
    const QString name = PrivateChannel();
    const sockaddr_un address = SocketAddress(ResolveChannel(name).path);
    const QByteArray fakeReply = Word(kMagic) + Word(0) + Word(6) + Utf16(QStringLiteral("OK;"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Bound in the user's place, then listening as the other user: senders see the user of
        // the listener. Exit codes: 0 connected to and sent nothing, 1 sent something.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            !BecomeOtherUser() || ::listen(fd, 4) != 0) {
            ::_exit(10);
        }
        if (::write(ready[1], "L", 1) != 1 || !Readable(fd, 10000)) ::_exit(11);
        const int peer = ::accept(fd, nullptr, nullptr);
        char bytes[256];
        const ssize_t got = Readable(peer, 2000) ? ::read(peer, bytes, sizeof bytes) : 0;
        ::send(peer, fakeReply.constData(), static_cast<size_t>(fakeReply.size()), MSG_NOSIGNAL);
        ::_exit(got > 0 ? 1 : 0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_TRUE(Readable(ready[0], 5000) && ::read(ready[0], &byte, 1) == 1);
    ::close(ready[0]);

    const SendResult sent =
        SendCommand(QStringLiteral("WM_FILESELECT;/home/山田/工事A.est2;"), 1, 5000, name);
    EXPECT_EQ(sent.status, SendResult::Failed);
    EXPECT_TRUE(sent.error.contains(QStringLiteral("別のユーザー"))) << sent.error.toStdString();
    EXPECT_TRUE(sent.reply.isEmpty());
    EXPECT_EQ(WaitServing(child, 15000), 0);
}

// More idle connections than the cap, in a process of their own, against a server with only a
// few file descriptors to spare beyond the cap: the channel stays open and takes a command.
TEST_F(ChannelTest, IdleConnectionsBeyondTheCapNeitherCloseTheChannelNorKeepCommandsOut) {
    const sockaddr_un address = SocketAddress(server_.socketPath());
    int report[2];
    int release[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(release), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const auto open = static_cast<rlim_t>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System).size());
    rlimit low = saved;
    low.rlim_cur = std::min(saved.rlim_max, open + kMaxChannelConnections + 24);
    constexpr int kConnections = kMaxChannelConnections * 3;

    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setrlimit(RLIMIT_NOFILE, &saved);
        int connected = 0;
        for (int i = 0; i < kConnections; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            timeval wait{2, 0};  // a full backlog makes connect wait
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                ++connected;  // and left open, saying nothing
            }
        }
        if (::write(report[1], &connected, sizeof connected) != sizeof connected) ::_exit(1);
        Readable(release[0], 30000);
        ::_exit(0);
    }
    if (child < 0) ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_GT(child, 0);
    int connected = -1;
    const bool reported = ServeWhile([&] {
        return Readable(report[0], 60000) &&
               ::read(report[0], &connected, sizeof connected) == sizeof connected;
    });
    ::setrlimit(RLIMIT_NOFILE, &saved);
    const qsizetype heldAfterFlood = server_.connectionCount();
    const SendResult command =
        ServeWhile([&] { return SendCommand(QStringLiteral("WM_CLOSE;"), 1, 5000, name_); });
    ::write(release[1], "x", 1);
    EXPECT_EQ(WaitServing(child, 10000), 0);
    for (const int fd : {report[0], report[1], release[0], release[1]})
        ::close(fd);

    EXPECT_TRUE(reported);
    EXPECT_EQ(connected, kConnections);
    EXPECT_LE(heldAfterFlood, kMaxChannelConnections);
    EXPECT_EQ(command.status, SendResult::Delivered) << command.error.toStdString();
    EXPECT_EQ(handled_, QStringList{QStringLiteral("WM_CLOSE;")});
}

// Connections that bring no whole frame in time are closed, each after its time; a command that
// takes longer to handle than that is still answered.
TEST_F(ChannelTest, ConnectionsWithoutAWholeFrameAreClosedAfterTheIdleTimeout) {
    constexpr int kTimeoutMs = 300;
    server_.setIdleTimeout(std::chrono::milliseconds(kTimeoutMs));
    server_.setHandler([this](const QString& text) {
        QEventLoop loop;
        QTimer::singleShot(2 * kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        handled_.append(text);
        return QStringLiteral("OK;");
    });
    const QByteArray frame = Frame(1, Utf16(QStringLiteral("WM_DATADISP;")));
    const QList<QByteArray> idle = {{}, frame.left(6), frame.chopped(1)};  // silent, stalled
    const sockaddr_un address = SocketAddress(server_.socketPath());

    const auto [closedAfterMs, answer] = ServeWhile([&] {
        QElapsedTimer clock;
        clock.start();
        std::vector<int> fds;
        for (const QByteArray& sent : idle) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            ::send(fd, sent.constData(), static_cast<size_t>(sent.size()), MSG_NOSIGNAL);
            fds.push_back(fd);
        }
        std::vector<qint64> closed(fds.size(), -1);
        while (std::count(closed.begin(), closed.end(), -1) > 0 && clock.elapsed() < 5000) {
            for (size_t i = 0; i < fds.size(); ++i) {
                char byte = 0;
                if (closed[i] < 0 && Readable(fds[i], 10) && ::read(fds[i], &byte, 1) <= 0) {
                    closed[i] = clock.elapsed();
                }
            }
        }
        for (const int fd : fds)
            ::close(fd);
        return std::pair{closed, SendCommand(QStringLiteral("WM_DATADISP;"), 1, 5000, name_)};
    });

    for (size_t i = 0; i < closedAfterMs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(closedAfterMs[i], kTimeoutMs);
        EXPECT_LT(closedAfterMs[i], kTimeoutMs + 2000);
    }
    EXPECT_EQ(answer.status, SendResult::Delivered) << answer.error.toStdString();
    EXPECT_EQ(handled_, QStringList{QStringLiteral("WM_DATADISP;")});
    EXPECT_TRUE(ServeUntil([&] { return server_.connectionCount() == 0; }));
}

// A cleaner of the runtime folder may take the socket file away: the server makes a new one.
TEST_F(ChannelTest, ListensAgainWhenItsSocketFileIsRemoved) {
    server_.setIdleTimeout(std::chrono::milliseconds(200));  // checks the socket as often
    const QString path = server_.socketPath();
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(ServeUntil([&] { return QFileInfo::exists(path); }));
    const SendResult next =
        ServeWhile([&] { return SendCommand(QStringLiteral("WM_CLOSE;"), 1, 5000, name_); });
    EXPECT_EQ(next.status, SendResult::Delivered) << next.error.toStdString();
    EXPECT_EQ(handled_, QStringList{QStringLiteral("WM_CLOSE;")});
}

TEST(SingleInstance, OnlyOneHolderPerNameUntilItReleases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = PrivateChannel();
    SingleInstance first(name, dir.path());
    SingleInstance second(name, dir.path());
    SingleInstance otherChannel(PrivateChannel(), dir.path());

    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.acquire());  // asking again keeps it
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(otherChannel.acquire());
    EXPECT_EQ(QFileInfo(first.lockFilePath()).absolutePath(),
              QFileInfo(dir.path()).absoluteFilePath());

    first.release();
    EXPECT_TRUE(second.acquire());
    EXPECT_FALSE(first.acquire());
}

// The lock lives in the channel's private folder, not where the runtime location points: a
// runtime folder others may enter is passed over, as the channel passes it over.
TEST(SingleInstance, TheLockLivesInTheChannelsPrivateFolder) {
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    ASSERT_TRUE(QFile::setPermissions(
        open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    for (const QString& folder : {QString::fromLocal8Bit(runtime), open.path()}) {
        SCOPED_TRACE(folder.toStdString());
        qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
        const QString name = PrivateChannel();
        const SingleInstance instance(name);
        EXPECT_TRUE(instance.error().isEmpty()) << instance.error().toStdString();
        const QFileInfo lockFolder(QFileInfo(instance.lockFilePath()).absolutePath());
        EXPECT_EQ(
            lockFolder.absoluteFilePath(),
            QFileInfo(QFileInfo(ResolveChannel(name).path).absolutePath()).absoluteFilePath());
        EXPECT_NE(lockFolder.absoluteFilePath(), QFileInfo(open.path()).absoluteFilePath());
        EXPECT_TRUE(lockFolder.isDir());
        EXPECT_EQ(lockFolder.permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFileDevice::Permissions());
        EXPECT_EQ(lockFolder.ownerId(), ::geteuid());
    }
    if (hadRuntime) {
        qputenv("XDG_RUNTIME_DIR", runtime);
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
}

struct ProcessOutput {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end while this thread's event loop serves.
ProcessOutput RunServing(const QString& program, const QStringList& args,
                         const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    process.start(program, args);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST_F(ChannelTest, QuorvelSendReportsWhatBecameOfItsText) {
    struct SendCase {
        QStringList args;
        bool toServer;  // else to a channel nobody listens on
        int exitCode;
        QStringList handled;
        QString out;
        QString errorPart;
        QString reply = QStringLiteral("受付");  // the handler's
    };
    const QString command = QStringLiteral("WM_DATAWRITE;配管;SGP 20A;m;100;120;");
    const std::vector<SendCase> cases = {
        {{command}, true, 0, {command}, QStringLiteral("受付\n"), {}},
        {{QStringLiteral("--id"), QStringLiteral("2"), command}, true, 1, {}, {}, {}},
        {{QStringLiteral("--id"), QStringLiteral("1"), QStringLiteral("WM_CLOSE;")},
         true,
         0,
         {QStringLiteral("WM_CLOSE;")},
         QStringLiteral("受付\n"),
         {}},
        {{command}, true, 0, {command}, QStringLiteral("OK;\n"), {}, QStringLiteral("OK;")},
        {{command},
         true,
         1,
         {command},
         {},
         QStringLiteral("quorvel-send: 明細シートが開いていません。\n"),
         QStringLiteral("ERROR;明細シートが開いていません。;")},
        {{command},
         true,
         1,
         {command},
         {},
         QStringLiteral("処理しませんでした"),
         QStringLiteral("IGNORED;")},
        {{command}, false, 2, {}, {}, QStringLiteral("見積プログラムが起動していません。")},
        {{QStringLiteral("--id"), QStringLiteral("二"), command}, true, 2, {}, {}, "--help"},
        {{command, command}, true, 2, {}, {}, "--help"},
        {{}, true, 2, {}, {}, "--help"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString() + " → " + c.reply.toStdString());
        handled_.clear();
        server_.setHandler([&](const QString& text) {
            handled_.append(text);
            return c.reply;
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVEL_CHANNEL"), c.toServer ? name_ : PrivateChannel());
        const ProcessOutput result = RunServing(QStringLiteral(QUORVEL_SEND_PATH), c.args, env);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_EQ(handled_, c.handled);
        EXPECT_EQ(result.out, c.out);
        if (!c.errorPart.isEmpty()) {
            EXPECT_TRUE(result.err.contains(c.errorPart)) << result.err.toStdString();
        }
    }
}

// A second start while the program runs (here: this process holds the lock and serves the
// channel) hands its file over and ends; it ends with success only when the file was taken in.
TEST_F(ChannelTest, ASecondStartSucceedsOnlyWhenItsFileWasTakenIn) {
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("工事A.est2"));
    const QString handOver = QStringLiteral("WM_FILESELECT;") + file + u';';
    struct Case {
        QString file;
        QString reply;
        bool serving;
        int exitCode;
        QStringList handled;
        QString errorPart;
    };
    const std::vector<Case> cases = {
        {file, QStringLiteral("OK;"), true, 0, {handOver}, {}},
        {file,
         QStringLiteral("ERROR;ファイルを開けません。;"),
         true,
         1,
         {handOver},
         QStringLiteral("ファイルを開けません。")},
        {file,
         QStringLiteral("IGNORED;"),
         true,
         1,
         {handOver},
         QStringLiteral("受け付けませんでした")},
        {files.filePath(QStringLiteral("a;b.est2")),
         QStringLiteral("OK;"),
         true,
         1,
         {},
         QStringLiteral("「;」")},
        {file, {}, false, 1, {}, QStringLiteral("応答しません")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " → " + c.reply.toStdString());
        handled_.clear();
        server_.setHandler([&](const QString& text) {
            handled_.append(text);
            return c.reply;
        });
        const QString channel = c.serving ? name_ : PrivateChannel();
        SingleInstance running(channel);
        ASSERT_TRUE(running.acquire());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVEL_CHANNEL"), channel);
        env.insert(QStringLiteral("QUORVEL_NO_DIALOGS"), QStringLiteral("1"));
        const ProcessOutput result = RunServing(QStringLiteral(QUORVEL_EX_R7_PATH), {c.file}, env);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_EQ(handled_, c.handled);
        EXPECT_TRUE(result.err.contains(QStringLiteral("すでに起動しています。")));
        if (!c.errorPart.isEmpty()) {
            EXPECT_TRUE(result.err.contains(c.errorPart)) << result.err.toStdString();
        }
    }
}

// The estimating program itself, on a private channel, work folder and lock folder.
class EstimateProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(runtime_.isValid());
    }
    void TearDown() override {
        for (const auto& process : started_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    QProcess& start(const QStringList& args = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORVEL_CHANNEL"), channel_);
        env.insert(QStringLiteral("QUORVEL_WORKFOLDER"), work_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("QUORVEL_NO_DIALOGS"), QStringLiteral("1"));
        // The database folder follows the data folder: keep it inside the test's folder too.
        env.insert(QStringLiteral("XDG_DATA_HOME"), work_.path() + QStringLiteral("/data"));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(QUORVEL_EX_R7_PATH), args);
        started_.push_back(std::move(process));
        return *started_.back();
    }

    // Waits until the program answers on its channel; other identifiers are ignored by it.
    ::testing::AssertionResult waitUntilServing(QProcess& process) {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            const SendResult probe = SendCommand({}, 0, 5000, channel_);
            if (probe.status == SendResult::Ignored) return ::testing::AssertionSuccess();
            if (probe.status != SendResult::NoReceiver) {
                return ::testing::AssertionFailure() << "probe: " << probe.error.toStdString();
            }
            if (process.waitForFinished(50)) {
                return ::testing::AssertionFailure()
                       << "ended with " << process.exitCode() << ": "
                       << process.readAllStandardError().toStdString();
            }
        }
        return ::testing::AssertionFailure() << "never answered";
    }

    // Name, size and time of every file the programs could write to.
    std::map<QString, std::pair<qint64, QDateTime>> files() const {
        std::map<QString, std::pair<qint64, QDateTime>> found;
        for (const QString& root : {work_.path(), runtime_.path()}) {
            QDir dir(root);
            for (const QFileInfo& info :
                 dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
                found[info.absoluteFilePath()] = {info.size(), info.lastModified()};
            }
        }
        return found;
    }

    ::testing::AssertionResult closesWithSuccess(QProcess& process) {
        const SendResult close = SendCommand(QStringLiteral("WM_CLOSE;"), 1, 10000, channel_);
        if (close.status != SendResult::Delivered) {
            return ::testing::AssertionFailure() << "WM_CLOSE: " << close.error.toStdString();
        }
        if (!process.waitForFinished(5000)) return ::testing::AssertionFailure() << "still running";
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            return ::testing::AssertionFailure() << "exit code " << process.exitCode();
        }
        return ::testing::AssertionSuccess();
    }

    const QString channel_ = PrivateChannel();
    QTemporaryDir work_;
    QTemporaryDir runtime_;
    // The channel lives in the runtime folder: this process must look for it there too.
    const ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path())};
    std::vector<std::unique_ptr<QProcess>> started_;
};

// A second start whose file the first cannot take (missing; a name the command string would cut
// at its ';', next to the estimate "a" it would then open) fails, saying why, and changes
// nothing; WM_CLOSE then ends the first.
TEST_F(EstimateProgramTest, ASecondStartWhoseFileIsNotTakenFailsAndChangesNothing) {
    QTemporaryDir estimates;
    WriteEstimateTextFile(
        std::filesystem::path(estimates.filePath(QStringLiteral("a")).toStdString()),
        quorvel::testing::SampleEstimate());
    QProcess& first = start();
    ASSERT_TRUE(waitUntilServing(first));
    const auto before = files();

    struct Case {
        QString file;
        QString errorPart;
    };
    for (const Case& c :
         {Case{estimates.filePath(QStringLiteral("工事A.est2")), QStringLiteral("工事A.est2")},
          Case{estimates.filePath(QStringLiteral("a;b.est2")),
               QStringLiteral("ファイル名に「;」が含まれている")}}) {
        SCOPED_TRACE(c.file.toStdString());
        QProcess& second = start({c.file});
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 1);
        const QString err = QString::fromUtf8(second.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("すでに起動しています。"))) << err.toStdString();
        EXPECT_TRUE(err.contains(c.errorPart)) << err.toStdString();
        EXPECT_EQ(files(), before);
    }

    EXPECT_TRUE(closesWithSuccess(first));
}

// Lines sent by an outside tool with quorvel-send land in the open estimate's work files.
TEST_F(EstimateProgramTest, LinesSentFromOutsideReachTheWorkFiles) {
    QProcess& program = start();
    ASSERT_TRUE(waitUntilServing(program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_CHANNEL"), channel_);
    for (const QString& text :
         {QStringLiteral("WM_DATAWRITE;配管用炭素鋼鋼管;SGP "
                         "20A;ｍ;520;690;0;0;12.5;12.5;0;0;20;11999;;;;;;;;;"),
          QStringLiteral(
              "WM_DATAWRITE;仕切弁;10K 20A;個;2450;3260;0;0;2;2;0;0;10;11999;;;;;;;;;")}) {
        QProcess send;
        send.setProcessEnvironment(env);
        send.start(QStringLiteral(QUORVEL_SEND_PATH), {text});
        ASSERT_TRUE(send.waitForFinished(20000));
        EXPECT_EQ(send.exitCode(), 0) << send.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(closesWithSuccess(program));
    const auto lines =
        ReadSheetFile(std::filesystem::path(work_.path().toStdString()) / "temp" / "WITEM1.WRK");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].get(line::Name), "配管用炭素鋼鋼管;SGP 20A");
    EXPECT_EQ(lines[0].get(line::SubmittedAmount), Money::fromInteger(8625));
    EXPECT_EQ(lines[1].get(line::Name), "仕切弁;10K 20A");
    EXPECT_EQ(lines[1].get(line::CostAmount), Money::fromInteger(4900));
}

TEST_F(EstimateProgramTest, AStartAfterACrashTakesOverLockAndChannel) {
    QProcess& crashed = start();
    ASSERT_TRUE(waitUntilServing(crashed));
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(5000));

    QProcess& next = start();
    ASSERT_TRUE(waitUntilServing(next));
    EXPECT_TRUE(closesWithSuccess(next));
}

// The program killed at random moments while quorvel-send streams lines to it: every line
// whose send was acknowledged is in the work file, and the backup reads back whole, each time.
// The moments come from a seed, printed so that a failing run's moments can be tried again with
// QUORVEL_KILL_SEED set to it (the sends' own timing still varies).
TEST_F(EstimateProgramTest, EveryAcknowledgedLineSurvivesAKill) {
    constexpr int kKills = 20;
    const QByteArray given = qgetenv("QUORVEL_KILL_SEED");
    bool readable = true;
    const unsigned seed = given.isEmpty() ? std::random_device{}() : given.toUInt(&readable);
    ASSERT_TRUE(readable) << "QUORVEL_KILL_SEED=" << given.toStdString();
    std::cout << "kill moments from seed " << seed << std::endl;
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_CHANNEL"), channel_);
    const std::filesystem::path work(work_.path().toStdString());
    int acknowledged = 0;
    for (int round = 1; round <= kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        QProcess& program = start();
        ASSERT_TRUE(waitUntilServing(program));
        const auto pid = static_cast<pid_t>(program.processId());
        const int delay = std::uniform_int_distribution<int>(30, 400)(random);
        std::thread killer([pid, delay] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            ::kill(pid, SIGKILL);
        });
        std::vector<std::string> sent;
        for (int i = 1; i <= 2000; ++i) {
            const std::string name = "行" + std::to_string(round) + "-" + std::to_string(i);
            QProcess send;
            send.setProcessEnvironment(env);
            send.start(
                QStringLiteral(QUORVEL_SEND_PATH),
                {QString::fromStdString("WM_DATAWRITE;" + name +
                                        ";SGP 20A;ｍ;520;690;0;0;2;2;0;0;20;11999;;;;;;;;;")});
            if (!send.waitForFinished(20000) || send.exitStatus() != QProcess::NormalExit ||
                send.exitCode() != 0) {
                break;  // the program is gone; this line may or may not have been written
            }
            sent.push_back(name);
        }
        killer.join();
        ASSERT_TRUE(program.waitForFinished(10000));
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);
        acknowledged += static_cast<int>(sent.size());

        std::set<std::string> written;
        for (const LineRecord& line : ReadSheetFile(work / "temp" / "WITEM1.WRK"))
            written.insert(GetField(line.get(line::Name), 1));
        for (const std::string& name : sent)
            EXPECT_TRUE(written.count(name)) << name << " was acknowledged and is not written";

        QProcess totals;
        totals.start(QStringLiteral(QUORVEL_CLI_PATH),
                     {QStringLiteral("totals"),
                      QString::fromStdString((work / "backup" / "backup.est2").string())});
        ASSERT_TRUE(totals.waitForFinished(20000));
        EXPECT_EQ(totals.exitCode(), 0) << totals.readAllStandardError().toStdString();
        started_.clear();
    }
    // The kills fell among the writes, not before the first of them every time.
    EXPECT_GT(acknowledged, kKills);
}

// Amounts out of range, in the file the program starts with and in a line sent to it: the
// user is told, the program goes on with what it had.
TEST_F(EstimateProgramTest, OverflowingAmountsAreRefusedNotFatal) {
    const EstimateImage image = quorvel::testing::OverflowingEstimate();
    const QString file = work_.filePath(QStringLiteral("overflow.est2"));
    WriteEstimateTextFile(std::filesystem::path(file.toStdString()), image);

    QProcess& program = start({file});
    ASSERT_TRUE(waitUntilServing(program));
    const SendResult huge = SendCommand(
        QStringLiteral("WM_DATAWRITE;巨大;;式;1000000000;1000000000;0;0;1000000;1000000;0;0;10;"
                       "11999;;;;;;;;;"),
        1, 10000, channel_);
    EXPECT_EQ(huge.reply, QStringLiteral("ERROR;金額が扱える範囲を超えました。;"));
    const SendResult fine =
        SendCommand(QStringLiteral("WM_DATAWRITE;継手;;個;0;100;0;0;2;2;0;0;10;11999;;;;;;;;;"), 1,
                    10000, channel_);
    EXPECT_EQ(fine.reply, QStringLiteral("OK;"));
    EXPECT_TRUE(closesWithSuccess(program));
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError())
                    .contains(QStringLiteral("金額が扱える範囲を超えました。")));
    const auto lines =
        ReadSheetFile(std::filesystem::path(work_.path().toStdString()) / "temp" / "WITEM1.WRK");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].get(line::Name), "継手;");
}

}  // namespace
}  // namespace quorvel

#include "qt/message_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>
#include <algorithm>
#include <exception>
#include <vector>

#include "common/files.h"
#include "common/platform.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace quorvel {

namespace {

constexpr quint32 kMagic = 0x31435651;  // "QVC1" as it reads in the stream
constexpr qsizetype kHeaderBytes = 12;
// How long a closing program waits for replies still on their way to their senders.
constexpr int kReplyDrainMs = 1000;

struct Header {
    quint32 magic;
    quint32 word;  // identifier of a request, status of a reply
    quint32 length;
};

Header ReadHeader(const QByteArray& bytes) {
    const char* data = bytes.constData();
    return {qFromLittleEndian<quint32>(data), qFromLittleEndian<quint32>(data + 4),
            qFromLittleEndian<quint32>(data + 8)};
}

void AppendWord(QByteArray& out, quint32 word) {
    char bytes[4];
    qToLittleEndian(word, bytes);
    out.append(bytes, 4);
}

// The text up to its first zero code unit; a trailing odd byte is half a code unit and dropped.
QString DecodeText(const char* data, qsizetype bytes) {
    QString text;
    text.reserve(bytes / 2);
    for (qsizetype i = 0; i + 1 < bytes; i += 2) {
        const char16_t unit = qFromLittleEndian<quint16>(data + i);
        if (unit == 0) break;
        text.append(QChar(unit));
    }
    return text;
}

QByteArray Frame(quint32 word, const QString& text, bool terminate) {
    const qsizetype units = text.size() + (terminate ? 1 : 0);
    QByteArray frame;
    frame.reserve(kHeaderBytes + units * 2);
    AppendWord(frame, kMagic);
    AppendWord(frame, word);
    AppendWord(frame, static_cast<quint32>(units * 2));
    for (const QChar c : text) {
        char unit[2];
        qToLittleEndian<quint16>(c.unicode(), unit);
        frame.append(unit, 2);
    }
    if (terminate) frame.append(2, '\0');
    return frame;
}

QString UserTag() {
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    // User names may hold characters a pipe name cannot.
    const QByteArray user = qEnvironmentVariable("USERNAME").toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(user, QCryptographicHash::Sha1).toHex().left(16));
#endif
}

// The reason of an "ERROR;reason;" reply.
QString ErrorReason(const QString& reply) {
    QString reason = reply.mid(6);
    if (reason.endsWith(u';')) reason.chop(1);
    return reason.isEmpty() ? QStringLiteral("見積プログラムが処理できませんでした。") : reason;
}

// The handler's reply. One that throws is still answered, and its connection goes on serving:
// a sender would otherwise wait in vain for this command and every later one.
QString Handle(const MessageChannelServer::Handler& handler, const QString& text) {
    try {
        return handler(text);
    } catch (const std::exception& e) {
        return QStringLiteral("ERROR;%1;").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("ERROR;見積プログラムが処理できませんでした。;");
    }
}

}  // namespace

QString MessageChannelName() {
    const QString chosen = qEnvironmentVariable("QUORVEL_CHANNEL");
    if (!chosen.isEmpty()) return chosen;
    return QStringLiteral("quorvel_ex_r7-") + UserTag();
}

ChannelAddress ResolveChannel(const QString& name) {
    // A name with folders in it could put the socket where other users reach it.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(QChar(0))) {
        return {
            {},
            QStringLiteral("チャンネル名「%1」は使えません。フォルダを含まない名前にしてください。")
                .arg(name)};
    }
#ifdef Q_OS_WIN
    // Pipes have no folders: the server's pipe admits only the user (UserAccessOption) and both
    // ends check the user of the process at the other end.
    return {name, {}};
#else
    const PrivateFolder folder = UserRuntimeFolder();
    if (folder.path.empty()) return {{}, QString::fromStdString(folder.error)};
    return {QDir(QString::fromStdString(PathText(folder.path))).filePath(name), {}};
#endif
}

struct MessageChannelServer::Connection {
    QPointer<QLocalSocket> socket;
    QByteArray pending;
    QDeadlineTimer idleUntil;  // closed if no whole frame has come by then
    bool handling = false;     // the handler is running, maybe inside a nested event loop
    bool closing = false;
};

MessageChannelServer::MessageChannelServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &MessageChannelServer::acceptConnections);
    connect(&maintenance_, &QTimer::timeout, this, &MessageChannelServer::maintain);
    setIdleTimeout(kChannelIdleTimeout);
}

MessageChannelServer::~MessageChannelServer() {
    // A handler may have closed the program; its sender still waits for the reply.
    for (auto& [socket, connection] : connections_) {
        if (!connection->socket) continue;
        disconnect(socket, nullptr, this, nullptr);
        if (socket->bytesToWrite() > 0) socket->waitForBytesWritten(kReplyDrainMs);
        delete socket;
    }
    connections_.clear();
}

void MessageChannelServer::setHandler(Handler handler) {
    handler_ = std::move(handler);
}

bool MessageChannelServer::isListening() const {
    return server_->isListening();
}

void MessageChannelServer::setIdleTimeout(std::chrono::milliseconds timeout) {
    idleTimeout_ = timeout;
    // Often enough that connections go close to their time and a lost socket comes back soon.
    maintenance_.setInterval(
        std::clamp(timeout / 4, std::chrono::milliseconds(20), std::chrono::milliseconds(1000)));
}

bool MessageChannelServer::listen(const QString& name) {
    error_.clear();
    const ChannelAddress address = ResolveChannel(name);
    if (address.path.isEmpty()) {
        error_ = address.error;
        return false;
    }
    if (!listenAt(address.path)) return false;
    name_ = name;
    maintenance_.start();
    return true;
}

bool MessageChannelServer::listenAt(const QString& path) {
    // Listening over a live program would take its name away from it.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        error_ = QStringLiteral("別の見積プログラムが応答しています: ") + path;
        return false;
    }
    if (server_->listen(path)) return true;
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        // Nothing answered, so the socket was left by a program that ended without removing it.
        QLocalServer::removeServer(path);
        if (server_->listen(path)) return true;
    }
    error_ = server_->errorString();
    return false;
}

void MessageChannelServer::maintain() {
    std::vector<QLocalSocket*> idle;
    for (const auto& [socket, connection] : connections_) {
        if (!connection->handling && connection->idleUntil.hasExpired()) idle.push_back(socket);
    }
    for (QLocalSocket* socket : idle)
        close(socket);

    if (name_.isEmpty()) return;
    // The server stops for good when the system refuses it a connection (no file descriptors
    // left); the socket file may also be removed from under it. Either way senders would find
    // nobody, so the channel is opened again.
    bool lost = !server_->isListening();
#ifdef Q_OS_UNIX
    lost = lost || !QFileInfo::exists(server_->fullServerName());
#endif
    if (!lost) return;
    server_->close();
    const ChannelAddress address = ResolveChannel(name_);
    if (address.path.isEmpty()) {
        error_ = address.error;
    } else {
        listenAt(address.path);
    }
}

void MessageChannelServer::close(QLocalSocket* socket) {
    drop(socket);
    socket->abort();
}

bool MessageChannelServer::makeRoom() {
    // The connection that has waited longest for its next frame, unless it is being handled.
    std::shared_ptr<Connection> oldest;
    for (const auto& [socket, connection] : connections_) {
        if (connection->handling) continue;
        if (!oldest || connection->idleUntil < oldest->idleUntil) oldest = connection;
    }
    if (!oldest || !oldest->socket) return false;
    close(oldest->socket);
    return true;
}

void MessageChannelServer::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The private folder keeps other users out; this holds should it ever be opened up.
        if (!PeerIsThisUser(socket->socketDescriptor()) ||
            (std::ssize(connections_) >= kMaxChannelConnections && !makeRoom())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        connection->idleUntil = QDeadlineTimer(idleTimeout_);
        connections_.emplace(socket, connection);
        connect(socket, &QLocalSocket::readyRead, this, [this, connection] { serve(connection); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        // Bytes may have come, or the client gone, before the signals were connected.
        serve(connection);
        if (connection->socket && socket->state() == QLocalSocket::UnconnectedState) {
            drop(socket);
        }
    }
}

void MessageChannelServer::drop(QLocalSocket* socket) {
    const auto found = connections_.find(socket);
    if (found == connections_.end()) return;
    // serve() holds its own reference while the handler runs, so erasing here is safe.
    connections_.erase(found);
    socket->deleteLater();
}

void MessageChannelServer::serve(const std::shared_ptr<Connection>& connection) {
    // Bytes coming while the handler runs a nested event loop wait for it to return; commands
    // of one sender are handled in order, one at a time.
    if (connection->handling || connection->closing) return;
    QByteArray& pending = connection->pending;
    while (connection->socket && connection->socket->isOpen() && !connection->closing) {
        QLocalSocket* socket = connection->socket;
        pending += socket->readAll();
        if (pending.size() < kHeaderBytes) return;
        const Header header = ReadHeader(pending);
        if (header.magic != kMagic || header.length > kMaxChannelTextBytes) {
            socket->write(Frame(static_cast<quint32>(ChannelStatus::Malformed), {}, false));
            // Whatever follows cannot be framed; the sender has to start over.
            connection->closing = true;
            pending.clear();
            socket->disconnectFromServer();
            return;
        }
        const qsizetype frameBytes = kHeaderBytes + header.length;
        if (pending.size() < frameBytes) return;
        const QString text = DecodeText(pending.constData() + kHeaderBytes, header.length);
        pending.remove(0, frameBytes);

        ChannelStatus status = ChannelStatus::Ignored;
        QString reply;
        if (header.word == kCommandStringIdentifier) {
            status = ChannelStatus::Processed;
            if (handler_) {
                connection->handling = true;
                reply = Handle(handler_, text);
                connection->handling = false;
            }
            if (reply.startsWith(u"IGNORED;")) status = ChannelStatus::Ignored;
        }
        // The sender may have gone away while the handler ran.
        if (!connection->socket || connection->socket->state() != QLocalSocket::ConnectedState) {
            return;
        }
        connection->socket->write(Frame(static_cast<quint32>(status), reply, false));
        connection->socket->flush();
        connection->idleUntil = QDeadlineTimer(idleTimeout_);
    }
}

SendResult SendCommand(const QString& text, quint32 identifier, int timeoutMs,
                       const QString& name) {
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&] { return static_cast<int>(deadline.remainingTime()); };
    SendResult result;
    const ChannelAddress address = ResolveChannel(name);
    if (address.path.isEmpty()) {
        result.error = address.error;
        return result;
    }
    QLocalSocket socket;
    socket.connectToServer(address.path);
    if (!socket.waitForConnected(remaining())) {
        const auto error = socket.error();
        // A socket file with nobody behind it is what a crashed program leaves.
        result.status = error == QLocalSocket::ServerNotFoundError ||
                                error == QLocalSocket::ConnectionRefusedError
                            ? SendResult::NoReceiver
                            : SendResult::Failed;
        result.error = socket.errorString();
        return result;
    }
    // The private folder keeps other users out; this holds should it ever be opened up. What a
    // command carries (file paths) must not reach them, nor may their answers count.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        result.error = QStringLiteral(
            "チャンネルで応答したのは別のユーザーのプログラムです。何も送りませんでした。");
        return result;
    }

    // The terminating zero goes with the text, as the window messages carried it.
    socket.write(Frame(identifier, text, true));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining())) {
            result.error = QStringLiteral("送信できませんでした: ") + socket.errorString();
            return result;
        }
    }

    QByteArray received;
    for (;;) {
        received += socket.readAll();
        if (received.size() >= kHeaderBytes) {
            const Header header = ReadHeader(received);
            if (header.magic != kMagic || header.length > kMaxChannelTextBytes) {
                result.error = QStringLiteral("応答の形式が正しくありません。");
                return result;
            }
            if (received.size() >= kHeaderBytes + header.length) {
                result.reply = DecodeText(received.constData() + kHeaderBytes, header.length);
                switch (static_cast<ChannelStatus>(header.word)) {
                    case ChannelStatus::Processed:
                        if (result.reply.startsWith(u"ERROR;")) {
                            result.status = SendResult::Refused;
                            result.error = ErrorReason(result.reply);
                        } else {
                            result.status = SendResult::Delivered;
                        }
                        break;
                    case ChannelStatus::Ignored:
                        result.status = SendResult::Ignored;
                        break;
                    default:
                        result.error = QStringLiteral("受信側が送信内容を受け付けませんでした。");
                        break;
                }
                return result;
            }
        }
        if (!socket.waitForReadyRead(remaining())) {
            if (socket.bytesAvailable() > 0) continue;
            result.error = socket.error() == QLocalSocket::SocketTimeoutError
                               ? QStringLiteral("応答がありませんでした (時間切れ)。")
                               : QStringLiteral("応答の前に接続が切れました。");
            return result;
        }
    }
}

}  // namespace quorvel

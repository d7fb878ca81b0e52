#include "qt/message_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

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

}  // namespace

QString MessageChannelName() {
    const QString chosen = qEnvironmentVariable("QUORVEL_CHANNEL");
    if (!chosen.isEmpty()) return chosen;
    return QStringLiteral("quorvel_ex_r7-") + UserTag();
}

struct MessageChannelServer::Connection {
    QPointer<QLocalSocket> socket;
    QByteArray pending;
    bool handling = false;  // the handler is running, maybe inside a nested event loop
    bool closing = false;
};

MessageChannelServer::MessageChannelServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &MessageChannelServer::acceptConnections);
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

bool MessageChannelServer::listen(const QString& name) {
    error_.clear();
    // Listening over a live program would take its name away from it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        error_ = QStringLiteral("別の見積プログラムが応答しています: ") + name;
        return false;
    }
    if (server_->listen(name)) return true;
    if (server_->serverError() == QAbstractSocket::AddressInUseError) {
        // Nothing answered, so the socket was left by a program that ended without removing it.
        QLocalServer::removeServer(name);
        if (server_->listen(name)) return true;
    }
    error_ = server_->errorString();
    return false;
}

void MessageChannelServer::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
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
                reply = handler_(text);
                connection->handling = false;
            }
        }
        // The sender may have gone away while the handler ran.
        if (!connection->socket || connection->socket->state() != QLocalSocket::ConnectedState) {
            return;
        }
        connection->socket->write(Frame(static_cast<quint32>(status), reply, false));
        connection->socket->flush();
    }
}

SendResult SendCommand(const QString& text, quint32 identifier, int timeoutMs,
                       const QString& name) {
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&] { return static_cast<int>(deadline.remainingTime()); };
    SendResult result;
    QLocalSocket socket;
    socket.connectToServer(name);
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
                        result.status = SendResult::Delivered;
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

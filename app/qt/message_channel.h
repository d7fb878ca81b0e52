#pragma once

// Command strings sent to the running estimating program by other programs. On Windows they came
// as WM_COPYDATA window messages; here they go through a local socket of the user, one frame per
// command, and the sender waits until the program has handled the command, as it did there.
//
// Frames are little-endian. Request: "QVC1", identifier, byte length n, then n bytes of UTF-16
// text that ends at its first zero code unit or after n bytes. Reply: "QVC1", status, byte length
// and the UTF-16 reply text.
//
// Only the user's own programs take part: the socket lives in a folder only the user can enter,
// the server drops connections of processes of other users, and a sender sends nothing to a
// server of another user.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QLocalSocket;

namespace quorvel {

// The identifier of command strings; the handler never sees frames with another one.
inline constexpr quint32 kCommandStringIdentifier = 1;

// Longest text a frame may announce, in bytes; a longer one is refused and the connection closed.
inline constexpr quint32 kMaxChannelTextBytes = 1u << 20;

// Connections served at once. One more pushes out the connection that has waited longest for a
// frame, so idle senders can never keep a command out nor use up the program's open files.
inline constexpr int kMaxChannelConnections = 64;

// How long a connection may go without sending a whole frame (after connecting, after a reply)
// before the server closes it. A command being handled is never cut off.
inline constexpr std::chrono::milliseconds kChannelIdleTimeout{5000};

// Status word of a reply frame. The handler's reply text decides it: "IGNORED;..." (the command
// did not apply, e.g. unknown or not for the sheet shown) is Ignored, as is a frame with another
// identifier; any other reply, "OK;" and "ERROR;reason;" alike, is Processed, i.e. the command
// was carried out as far as it went and the text tells how that ended. Malformed answers a frame
// that cannot be read.
enum class ChannelStatus : quint32 { Processed = 0, Ignored = 1, Malformed = 2 };

// The channel name of the estimating program for the user running this process.
// $QUORVEL_CHANNEL, when set, replaces it; it names a socket in the same private folder.
QString MessageChannelName();

// Where the socket of channel `name` lives: a file of that name in the user's private runtime
// folder (see UserRuntimeFolder), on Windows a pipe of that name. `path` is empty, and `error`
// says why, when that folder cannot be used or `name` is not a plain file name.
struct ChannelAddress {
    QString path;
    QString error;
};
ChannelAddress ResolveChannel(const QString& name = MessageChannelName());

// Receives command strings for the program. Lives on the GUI thread: the handler runs there and
// the reply is sent only after it returns.
class MessageChannelServer : public QObject {
  public:
    using Handler = std::function<QString(const QString& text)>;

    explicit MessageChannelServer(QObject* parent = nullptr);
    ~MessageChannelServer() override;

    // Replaces the handler of command strings; its return value is the reply text. Without one,
    // commands are acknowledged with an empty reply.
    void setHandler(Handler handler);

    // Starts serving. Fails when another program already answers on the name or the private
    // folder cannot be used; a socket left behind by a program that died is replaced. Once
    // listening, the server listens again by itself whenever it stops (the system refused a
    // connection, the socket file was removed).
    bool listen(const QString& name = MessageChannelName());
    bool isListening() const;
    QString errorString() const { return error_; }
    // The socket's path while listening.
    QString socketPath() const { return server_->fullServerName(); }

    // Changes how long a connection may stay without a whole frame (kChannelIdleTimeout).
    void setIdleTimeout(std::chrono::milliseconds timeout);

    // Connections still open.
    qsizetype connectionCount() const { return static_cast<qsizetype>(connections_.size()); }

  private:
    struct Connection;

    bool listenAt(const QString& path);
    void acceptConnections();
    void serve(const std::shared_ptr<Connection>& connection);
    void drop(QLocalSocket* socket);
    void close(QLocalSocket* socket);
    bool makeRoom();
    void maintain();

    QLocalServer* server_;
    Handler handler_;
    QString error_;
    QString name_;  // listened on; listened on again when the server stops
    std::chrono::milliseconds idleTimeout_ = kChannelIdleTimeout;
    QTimer maintenance_;
    std::map<QLocalSocket*, std::shared_ptr<Connection>> connections_;
};

struct SendResult {
    // Delivered: processed, and the reply is not "ERROR;". Refused: the reply was
    // "ERROR;reason;" and `error` holds the reason. Ignored: the receiver did not apply the text.
    // NoReceiver: nobody listens. Failed: the rest, `error` says what.
    enum Status { Delivered, Refused, Ignored, NoReceiver, Failed } status = Failed;
    QString reply;
    QString error;  // why, when not delivered
};

// Sends a text to the program listening on `name` and waits for it to be handled, at most
// `timeoutMs` in all (negative: no limit). Nothing is sent to a program of another user. Blocks the
// calling thread; never call it on the thread of a server it talks to.
SendResult SendCommand(const QString& text, quint32 identifier = kCommandStringIdentifier,
                       int timeoutMs = 30000, const QString& name = MessageChannelName());

}  // namespace quorvel

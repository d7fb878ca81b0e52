#pragma once

// Command strings sent to the running estimating program by other programs. On Windows they came
// as WM_COPYDATA window messages; here they go through a local socket of the user, one frame per
// command, and the sender waits until the program has handled the command, as it did there.
//
// Frames are little-endian. Request: "QVC1", identifier, byte length n, then n bytes of UTF-16
// text that ends at its first zero code unit or after n bytes. Reply: "QVC1", status, byte length
// and the UTF-16 reply text.

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QLocalSocket;

namespace quorvel {

// The identifier of command strings; the handler never sees frames with another one.
inline constexpr quint32 kCommandStringIdentifier = 1;

// Longest text a frame may announce, in bytes; a longer one is refused and the connection closed.
inline constexpr quint32 kMaxChannelTextBytes = 1u << 20;

// Status word of a reply frame.
enum class ChannelStatus : quint32 { Processed = 0, Ignored = 1, Malformed = 2 };

// The channel of the estimating program for the user running this process, so two users of one
// machine never reach each other's program. $QUORVEL_CHANNEL, when set, replaces it.
QString MessageChannelName();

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

    // Starts serving. Fails when another program already answers on the name; a socket left
    // behind by a program that died is replaced.
    bool listen(const QString& name = MessageChannelName());
    bool isListening() const;
    QString errorString() const { return error_; }

    // Connections still open.
    qsizetype connectionCount() const { return static_cast<qsizetype>(connections_.size()); }

  private:
    struct Connection;

    void acceptConnections();
    void serve(const std::shared_ptr<Connection>& connection);
    void drop(QLocalSocket* socket);

    QLocalServer* server_;
    Handler handler_;
    QString error_;
    std::map<QLocalSocket*, std::shared_ptr<Connection>> connections_;
};

struct SendResult {
    enum Status { Delivered, Ignored, NoReceiver, Failed } status = Failed;
    QString reply;
    QString error;  // why, when not delivered
};

// Sends a text to the program listening on `name` and waits for it to be handled, at most
// `timeoutMs` in all (negative: no limit). Blocks the calling thread; never call it on the thread
// of a server it talks to.
SendResult SendCommand(const QString& text, quint32 identifier = kCommandStringIdentifier,
                       int timeoutMs = 30000, const QString& name = MessageChannelName());

}  // namespace quorvel

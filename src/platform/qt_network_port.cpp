#include "platform/qt_network_port.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <deque>
#include <optional>
#include <utility>

#include "protocol/telnet.h"

namespace uhm {
namespace {

// Any parity other than odd or even is sent as none.
telnet::ComPortLine comPortLine(const LineSettings& line) {
  const telnet::Parity parity = line.parity == Parity::Odd    ? telnet::Parity::Odd
                                : line.parity == Parity::Even ? telnet::Parity::Even
                                                              : telnet::Parity::None;
  return {static_cast<std::uint32_t>(line.baud), static_cast<std::uint8_t>(line.dataBits), parity,
          static_cast<std::uint8_t>(line.stopBits)};
}

// Rounds up, so a wait is never shown shorter than it is: 1000 ms gives "1 s", 1500 ms gives "2
// s".
std::string seconds(std::int64_t milliseconds) {
  return std::to_string((milliseconds + 999) / 1000) + " s";
}

// What a failed try was, in a few words for the status list.
std::string failureOf(const QAbstractSocket& socket) {
  switch (socket.error()) {
    case QAbstractSocket::HostNotFoundError:
      return "host not found";
    case QAbstractSocket::ConnectionRefusedError:
      return "connection refused";
    case QAbstractSocket::RemoteHostClosedError:
      return "connection lost";
    case QAbstractSocket::SocketTimeoutError:
      return "no answer";
    default:
      return socket.errorString().toStdString();
  }
}

}  // namespace

struct NetworkPort::Impl {
  PortAddress address;
  std::string name;
  LineSettings line;
  MonotonicMs now;
  QObject context;  // owns the timers' connections; gone with the port
  std::unique_ptr<QTcpSocket> tcp;
  std::unique_ptr<QUdpSocket> udp;
  QTimer retryTimer;
  QTimer connectTimer;
  QTimer silenceTimer;
  QTimer answerTimer;
  QTimer lineTimer;
  bool rawFallback = false;  // an rfc2217:// server that never spoke telnet
  std::int64_t silentReconnectMs = 0;
  std::int64_t lastHeardMs = 0;
  std::int64_t nextRetryMs = kFirstRetryMs;
  std::optional<std::int64_t> connectedAt;  // while connected: since when
  bool everConnected = false;
  telnet::ComPortClient telnet;
  std::deque<std::uint8_t> received;
  std::int64_t dropped = 0;
  std::vector<std::string> notices;
  std::string failure;
  std::string heardFirst;  // the first bytes of a connection, while it may still be a refusal
  std::string serverSaid;

  bool comPortControl() const { return address.kind == PortKind::Rfc2217 && !rawFallback; }

  // A server that refuses a client often says why in a line of text and closes: what it said
  // is kept from the connection's first bytes, to be told when it closes.
  static constexpr std::size_t kFirstBytesKept = 120;
  void noteFirstBytes(std::span<const std::uint8_t> data) {
    if (!connectedAt || now() - *connectedAt >= kHeldMs) return;
    for (const std::uint8_t byte : data) {
      if (heardFirst.size() >= kFirstBytesKept) break;
      heardFirst += static_cast<char>(byte);
    }
  }
  // The words of the first bytes, when they are a line of text and not a sensor's frames.
  std::string wordsOf(const std::string& bytes) const {
    std::string words;
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '\r' || byte == '\n') {
        if (!words.empty()) break;
        continue;
      }
      if (byte < 0x20 || byte > 0x7E) return {};
      words += c;
    }
    const bool aWord = std::any_of(words.begin(), words.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    return aWord ? words : std::string();
  }

  void askLine() {
    send(telnet.requestLine(comPortLine(line)));
    lineTimer.start(kLineAnswerMs);
  }

  void onNoLineAnswer() {
    if (!comPortControl() || telnet.lineAnswer() != telnet::LineAnswer::Waiting) return;
    notice("the server has not answered " + telnet::lineText(comPortLine(line)) + " in " +
           seconds(kLineAnswerMs) + "; its answer is taken when it comes");
  }

  void onNoAnswer() {
    if (!comPortControl() || telnet.heardOptions() || tcp == nullptr) return;
    rawFallback = true;
    notice("no RFC 2217 answer in " + seconds(kComPortAnswerMs) +
           ": this port does not speak RFC 2217 and is taken as a raw port (use tcp:// for it)");
  }

  void notice(const std::string& text) { notices.push_back(name + ": " + text); }

  void keep(std::span<const std::uint8_t> data) {
    received.insert(received.end(), data.begin(), data.end());
    // Nobody reading (the output port of a server that talks back): the oldest bytes go, as
    // they would from a serial driver's full queue.
    if (received.size() > kQueueBytes) {
      received.erase(received.begin(),
                     received.begin() + static_cast<std::ptrdiff_t>(received.size() - kQueueBytes));
    }
  }

  void takeFromSocket() {
    if (tcp == nullptr) return;
    const QByteArray bytes = tcp->readAll();
    if (!bytes.isEmpty()) lastHeardMs = now();
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<std::size_t>(bytes.size()));
    if (!comPortControl()) {
      keep(raw);
      noteFirstBytes(raw);
      return;
    }
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> reply;
    const telnet::LineAnswer before = telnet.lineAnswer();
    telnet.receive(raw, data, reply);
    keep(data);
    noteFirstBytes(data);
    if (telnet.heardOptions()) answerTimer.stop();
    if (!reply.empty() &&
        tcp->bytesToWrite() + static_cast<qint64>(reply.size()) > kMaxPendingAnswers) {
      onGone("dropped: the server asks more than it reads of our answers (" +
             std::to_string(kMaxPendingAnswers / 1024) + " KiB waiting)");
      return;
    }
    if (!reply.empty()) send(reply);
    if (before == telnet::LineAnswer::Waiting && telnet.lineAnswer() != before) {
      lineTimer.stop();
      if (telnet.lineAnswer() == telnet::LineAnswer::Refused) {
        notice("the server refused " + telnet::lineText(comPortLine(line)) + " and holds " +
               telnet::lineText(telnet.answeredLine()));
      }
    }
    if (telnet.comPortRefused() && !comPortRefusalSaid) {
      comPortRefusalSaid = true;
      notice("the server does not take RFC 2217 settings: use tcp:// for a raw port");
    }
  }
  bool comPortRefusalSaid = false;

  void send(std::span<const std::uint8_t> bytes) {
    if (tcp == nullptr || tcp->state() != QAbstractSocket::ConnectedState) return;
    tcp->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }

  // With a first wait of 1 s the tries follow after 1, 2, 4 s and so on up to the limit. The
  // connect timer is stopped because a try can fail before its timeout, which would otherwise
  // report the same try a second time.
  void scheduleRetry(const std::string& what) {
    connectTimer.stop();
    const std::int64_t wait = nextRetryMs;
    nextRetryMs = std::min(nextRetryMs * 2, kLongestRetryMs);
    notice(what + "; retrying in " + seconds(wait));
    retryTimer.start(static_cast<int>(wait));
  }

  void keepAlive() {
    tcp->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int descriptor = static_cast<int>(tcp->socketDescriptor());
    for (const auto& [option, value] :
         {std::pair{TCP_KEEPIDLE, kKeepAliveIdleS}, std::pair{TCP_KEEPINTVL, kKeepAliveIntervalS},
          std::pair{TCP_KEEPCNT, kKeepAliveProbes}}) {
      static_cast<void>(::setsockopt(descriptor, IPPROTO_TCP, option, &value, sizeof value));
    }
  }

  void onSilence() {
    if (!connectedAt || now() - lastHeardMs < silentReconnectMs) return;
    // Not a connection that held: repeated silence waits longer each time, as a refusal does.
    connectedAt.reset();
    onGone("nothing heard for " + seconds(silentReconnectMs) + ": connecting again");
  }

  void onConnected() {
    connectTimer.stop();
    failure.clear();
    tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    keepAlive();
    connectedAt = now();
    lastHeardMs = *connectedAt;
    notice(everConnected ? "connected again" : "connected");
    everConnected = true;
    if (comPortControl()) {
      telnet = telnet::ComPortClient();
      comPortRefusalSaid = false;
      send(telnet.greeting(true));
      askLine();
      answerTimer.start(kComPortAnswerMs);
    }
  }

  void onGone(const std::string& reason) {
    std::string what = reason;
    // A connection that held for a while was a good one: the waits start again from 1 s.
    const bool held = connectedAt && now() - *connectedAt >= kHeldMs;
    if (held) nextRetryMs = kFirstRetryMs;
    if (connectedAt && !held) {
      const std::string words = wordsOf(heardFirst);
      if (!words.empty()) {
        serverSaid = words;
        what += " (the server said \"" + words + "\")";
      }
    } else if (held) {
      serverSaid.clear();
    }
    heardFirst.clear();
    connectedAt.reset();
    answerTimer.stop();
    lineTimer.stop();
    failure = what;
    if (tcp != nullptr) {
      tcp->disconnect(&context);
      tcp->abort();
      tcp.release()->deleteLater();  // it may be the sender of the signal being handled
    }
    scheduleRetry(what);
  }

  void connectNow() {
    tcp = std::make_unique<QTcpSocket>();
    QTcpSocket* socket = tcp.get();
    // What Qt takes from the system at a time: a server that floods waits in the system's
    // buffers, not in ours.
    socket->setReadBufferSize(static_cast<qint64>(kQueueBytes));
    QObject::connect(socket, &QTcpSocket::connected, &context, [this] { onConnected(); });
    QObject::connect(socket, &QTcpSocket::readyRead, &context, [this] { takeFromSocket(); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &context,
                     [this, socket](QAbstractSocket::SocketError) {
                       const bool wasUp = connectedAt.has_value();
                       const std::string why = failureOf(*socket);
                       const bool plain = why == "connection lost";
                       onGone(wasUp && !plain ? "connection lost (" + why + ")" : why);
                     });
    QObject::connect(socket, &QAbstractSocket::disconnected, &context, [this] {
      if (connectedAt) onGone("connection lost");
    });
    // Looked up and connected by the event loop: nothing here waits for either.
    socket->connectToHost(QString::fromStdString(address.host), address.port);
    connectTimer.start(kConnectTimeoutMs);
  }

  bool listen() {
    udp = std::make_unique<QUdpSocket>();
    const QHostAddress where = address.host.empty()
                                   ? QHostAddress(QHostAddress::Any)
                                   : QHostAddress(QString::fromStdString(address.host));
    // A unicast port is ours alone: shared (SO_REUSEADDR), another user's program bound to the
    // same port would be handed the sentences. Only a multicast group is meant to be shared.
    const bool group = !where.isNull() && where.isMulticast();
    const QAbstractSocket::BindMode mode =
        group ? QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint
              : QAbstractSocket::DontShareAddress;
    if (where.isNull() || !udp->bind(where, address.port, mode)) {
      notice("cannot listen: " + (where.isNull() ? "not an address of this machine"
                                                 : udp->errorString().toStdString()));
      udp.reset();
      return false;
    }
    QUdpSocket* socket = udp.get();
    QObject::connect(socket, &QUdpSocket::readyRead, &context, [this, socket] {
      while (socket->hasPendingDatagrams()) {
        QByteArray datagram(
            static_cast<qsizetype>(std::max<qint64>(0, socket->pendingDatagramSize())), '\0');
        const qint64 got = socket->readDatagram(datagram.data(), datagram.size());
        if (got > 0) {
          keep(std::span(reinterpret_cast<const std::uint8_t*>(datagram.data()),
                         static_cast<std::size_t>(got)));
        }
      }
    });
    notice("listening");
    return true;
  }
};

NetworkPort::NetworkPort(const PortAddress& address, const LineSettings& line, MonotonicMs now,
                         std::int64_t silentReconnectMs)
    : d_(std::make_unique<Impl>()) {
  d_->silentReconnectMs = silentReconnectMs;
  if (silentReconnectMs > 0) {
    // Looked at four times in the wait, so a silence is found at most a quarter late.
    d_->silenceTimer.start(static_cast<int>(std::max<std::int64_t>(silentReconnectMs / 4, 50)));
    QObject::connect(&d_->silenceTimer, &QTimer::timeout, &d_->context,
                     [this] { d_->onSilence(); });
  }
  d_->address = address;
  d_->name = portAddressText(address);
  d_->line = line;
  d_->now = std::move(now);
  d_->retryTimer.setSingleShot(true);
  d_->connectTimer.setSingleShot(true);
  d_->answerTimer.setSingleShot(true);
  d_->lineTimer.setSingleShot(true);
  QObject::connect(&d_->answerTimer, &QTimer::timeout, &d_->context, [this] { d_->onNoAnswer(); });
  QObject::connect(&d_->lineTimer, &QTimer::timeout, &d_->context,
                   [this] { d_->onNoLineAnswer(); });
  QObject::connect(&d_->retryTimer, &QTimer::timeout, &d_->context, [this] { d_->connectNow(); });
  // The wait takes in the name's lookup: a name server that does not answer is told apart
  // from a host that does not.
  QObject::connect(&d_->connectTimer, &QTimer::timeout, &d_->context, [this] {
    const bool lookingUp =
        d_->tcp != nullptr && d_->tcp->state() == QAbstractSocket::HostLookupState;
    d_->onGone((lookingUp ? "the name lookup did not answer in " : "no answer in ") +
               seconds(kConnectTimeoutMs));
  });
}

NetworkPort::~NetworkPort() {
  if (d_->tcp != nullptr) {
    // Without this, closing could reach onGone and plan a retry for a port that is going away.
    d_->tcp->disconnect(&d_->context);
    // What was written goes to the system before the connection is closed behind it. Deleted
    // here, not later: a program that is ending runs no event loop to do it.
    d_->tcp->flush();
    d_->tcp->disconnectFromHost();
    d_->tcp.reset();
  }
}

// For a listener the result says whether the bind worked, and a failed bind is not retried. For
// TCP, true only means that the first try has begun.
bool NetworkPort::start() {
  if (d_->address.kind == PortKind::UdpListen) return d_->listen();
  d_->connectNow();
  return true;
}

void NetworkPort::setLine(const LineSettings& line) {
  d_->line = line;
  // Not connected: asked when the connection is made.
  if (d_->comPortControl() && connected()) d_->askLine();
}

NetworkPort::LineState NetworkPort::lineState() const {
  if (!d_->comPortControl()) return LineState::Set;
  if (!connected()) return LineState::Asked;
  switch (d_->telnet.lineAnswer()) {
    case telnet::LineAnswer::Accepted:
      return LineState::Set;
    case telnet::LineAnswer::Refused:
      return LineState::Refused;
    default:
      return LineState::Asked;
  }
}

void NetworkPort::drain() {
  // Bytes still in the socket are fetched first so that they are discarded too, while telnet
  // negotiation among them is still handled.
  if (d_->tcp != nullptr) d_->takeFromSocket();
  d_->received.clear();
}

int NetworkPort::bytesWaiting() const {
  return static_cast<int>(d_->received.size());
}

// Never waits: returns the number of bytes copied, 0 when the queue is empty, and leaves what did
// not fit for the next call.
int NetworkPort::read(std::span<std::uint8_t> into) {
  const std::size_t n = std::min(into.size(), d_->received.size());
  std::copy_n(d_->received.begin(), n, into.begin());
  d_->received.erase(d_->received.begin(), d_->received.begin() + static_cast<std::ptrdiff_t>(n));
  return static_cast<int>(n);
}

void NetworkPort::write(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  // Nothing to write to (a listener, a connection down) or a backlog: dropped whole, as on a
  // serial line nobody drains.
  if (!connected() ||
      d_->tcp->bytesToWrite() + static_cast<qint64>(bytes.size()) > kMaxPendingWrite) {
    ++d_->dropped;
    return;
  }
  if (!d_->comPortControl()) {
    d_->send(bytes);
    return;
  }
  std::vector<std::uint8_t> escaped;
  escaped.reserve(bytes.size() + 8);
  // Escaping keeps data bytes from being taken for telnet commands; a raw port sends them
  // unchanged above.
  telnet::appendEscaped(bytes, escaped);
  d_->send(escaped);
}

const std::string& NetworkPort::serverSaid() const {
  return d_->serverSaid;
}

// The reason the last try or connection ended, empty again once connected. A failed bind shows
// only in the notices.
const std::string& NetworkPort::failure() const {
  return d_->failure;
}

// Always false for a UDP listener, which has no TCP socket, so write drops everything given to it.
bool NetworkPort::connected() const {
  return d_->tcp != nullptr && d_->tcp->state() == QAbstractSocket::ConnectedState;
}

std::int64_t NetworkPort::pendingWrite() const {
  return connected() ? d_->tcp->bytesToWrite() : 0;
}

std::int64_t NetworkPort::droppedWrites() const {
  return d_->dropped;
}

// Hands the notices over and leaves the list empty, so each is delivered once.
std::vector<std::string> NetworkPort::takeNotices() {
  return std::exchange(d_->notices, {});
}

}  // namespace uhm

#include "platform/qt_serial_ports.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>
#include <algorithm>

#include "formats/port_address.h"
#include "platform/qt_network_port.h"

namespace uhm {
namespace {

constexpr qint64 kQueueBytes = 65536;

QSerialPort::DataBits dataBits(int bits) {
  return bits == 7 ? QSerialPort::Data7 : QSerialPort::Data8;
}

QSerialPort::Parity parity(Parity value) {
  switch (value) {
    case Parity::Odd:
      return QSerialPort::OddParity;
    case Parity::Even:
      return QSerialPort::EvenParity;
    case Parity::None:
      break;
  }
  return QSerialPort::NoParity;
}

// True when the driver took every setting.
bool applyLine(QSerialPort& port, const LineSettings& line) {
  bool applied = port.setBaudRate(line.baud);
  applied = port.setDataBits(dataBits(line.dataBits)) && applied;
  applied = port.setParity(parity(line.parity)) && applied;
  applied =
      port.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) && applied;
  return port.setFlowControl(QSerialPort::NoFlowControl) && applied;
}

}  // namespace

QtSerialPorts::QtSerialPorts()
    : QtSerialPorts([timer = std::make_shared<QElapsedTimer>()] {
        if (!timer->isValid()) timer->start();
        return static_cast<std::int64_t>(timer->elapsed());
      }) {}

QtSerialPorts::QtSerialPorts(MonotonicMs now) : now_(std::move(now)) {}

QtSerialPorts::~QtSerialPorts() = default;

QSerialPort* QtSerialPorts::port(PortSlot slot) const {
  return ports_[static_cast<std::size_t>(slot)].get();
}

NetworkPort* QtSerialPorts::network(PortSlot slot) const {
  return network_[static_cast<std::size_t>(slot)].get();
}

bool QtSerialPorts::open(PortSlot slot, const std::string& device, const LineSettings& line) {
  close(slot);
  const PortAddressParse address = parsePortAddress(device);
  if (address.address && address.address->isNetwork()) {
    // The sensor talks all the time: a connection of it that falls silent is made again.
    const std::int64_t silentMs = slot == PortSlot::Sensor ? NetworkPort::kSensorSilentMs : 0;
    auto remote = std::make_unique<NetworkPort>(*address.address, line, now_, silentMs);
    const bool started = remote->start();
    std::vector<std::string> said = remote->takeNotices();
    std::vector<std::string>& notices = notices_[static_cast<std::size_t>(slot)];
    notices.insert(notices.end(), said.begin(), said.end());
    if (!started) return false;
    network_[static_cast<std::size_t>(slot)] = std::move(remote);
    return true;
  }
  auto port = std::make_unique<QSerialPort>();
  port->setPortName(QString::fromStdString(device));
  port->setReadBufferSize(kQueueBytes);
  if (!port->open(QIODevice::ReadWrite)) return false;
  static_cast<void>(applyLine(*port, line));
  // Held off on every port; a pseudo-terminal has no such lines and refuses quietly.
  port->setDataTerminalReady(false);
  port->setRequestToSend(false);
  port->clearError();
  const auto index = static_cast<std::size_t>(slot);
  lost_[index] = false;
  // A device that went away keeps reporting read errors; the port is closed at the first one
  // (after the signal has returned) so the event loop does not spin on it.
  QSerialPort* raw = port.get();
  QObject::connect(raw, &QSerialPort::errorOccurred, raw,
                   [this, index, raw](QSerialPort::SerialPortError e) {
                     if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError) return;
                     if (lost_[index]) return;
                     lost_[index] = true;
                     QMetaObject::invokeMethod(
                         raw, [raw] { raw->close(); }, Qt::QueuedConnection);
                   });
  ports_[index] = std::move(port);
  return true;
}

void QtSerialPorts::close(PortSlot slot) {
  std::unique_ptr<NetworkPort>& remote = network_[static_cast<std::size_t>(slot)];
  if (remote != nullptr) {
    std::vector<std::string> said = remote->takeNotices();
    std::vector<std::string>& notices = notices_[static_cast<std::size_t>(slot)];
    notices.insert(notices.end(), said.begin(), said.end());
    remote.reset();
  }
  std::unique_ptr<QSerialPort>& port = ports_[static_cast<std::size_t>(slot)];
  if (port == nullptr) return;
  port->close();
  port.reset();
  lost_[static_cast<std::size_t>(slot)] = false;
}

bool QtSerialPorts::isOpen(PortSlot slot) const {
  // A network port is open while it is wanted, connected or not: a connection that drops is a
  // line gone silent, tried again by the port itself.
  if (network(slot) != nullptr) return true;
  const QSerialPort* p = port(slot);
  return p != nullptr && p->isOpen();
}

bool QtSerialPorts::setLineSettings(PortSlot slot, const LineSettings& line) {
  if (NetworkPort* remote = network(slot)) {
    remote->setLine(line);  // a server's refusal is told when it comes
    return true;
  }
  QSerialPort* p = port(slot);
  return p != nullptr && p->isOpen() && applyLine(*p, line);
}

void QtSerialPorts::waitAndDrain(PortSlot slot, int milliseconds) {
  // The far end's line settles at the server; nothing here waits on the network's time.
  if (NetworkPort* remote = network(slot)) {
    remote->drain();
    return;
  }
  QSerialPort* p = port(slot);
  const std::int64_t deadline = now_() + milliseconds;
  // Collect what arrives while the line settles. The clock is read once per turn and the
  // remaining time never goes below zero: Qt takes a negative wait as "wait for ever", which
  // on a silent line would hang the program.
  for (;;) {
    const std::int64_t left = std::max<std::int64_t>(0, deadline - now_());
    if (left == 0) break;
    const bool canWait = p != nullptr && p->isOpen() && !deviceLost(slot);
    if (!canWait) {
      QThread::msleep(static_cast<unsigned long>(left));
      break;
    }
    if (!p->waitForReadyRead(static_cast<int>(left)) && p->error() != QSerialPort::TimeoutError) {
      // A port that cannot be waited on just sleeps out its time.
      const std::int64_t rest = std::max<std::int64_t>(0, deadline - now_());
      QThread::msleep(static_cast<unsigned long>(rest));
      break;
    }
  }
  if (p != nullptr && p->isOpen()) {
    p->readAll();
    // The driver's own queue too, so nothing of the settle time is read later.
    p->clear(QSerialPort::Input);
    p->clearError();
  }
}

bool QtSerialPorts::deviceLost(PortSlot slot) const {
  return port(slot) != nullptr && lost_[static_cast<std::size_t>(slot)];
}

int QtSerialPorts::bytesWaiting(PortSlot slot) {
  if (const NetworkPort* remote = network(slot)) return remote->bytesWaiting();
  QSerialPort* p = port(slot);
  if (p == nullptr || !p->isOpen()) return 0;
  // A line error reads as nothing waiting once; clearing it lets the next call read normally.
  if (p->error() != QSerialPort::NoError) {
    p->clearError();
    return 0;
  }
  return static_cast<int>(p->bytesAvailable());
}

LineSettings QtSerialPorts::appliedLine(PortSlot slot) const {
  LineSettings line;
  const QSerialPort* p = port(slot);
  if (p == nullptr) return line;
  line.baud = static_cast<int>(p->baudRate());
  line.dataBits = p->dataBits() == QSerialPort::Data7 ? 7 : 8;
  line.parity = p->parity() == QSerialPort::OddParity    ? Parity::Odd
                : p->parity() == QSerialPort::EvenParity ? Parity::Even
                                                         : Parity::None;
  line.stopBits = p->stopBits() == QSerialPort::TwoStop ? 2 : 1;
  return line;
}

int QtSerialPorts::readBytes(PortSlot slot, std::span<std::uint8_t> into) {
  if (NetworkPort* remote = network(slot)) return remote->read(into);
  QSerialPort* p = port(slot);
  if (p == nullptr || !p->isOpen() || into.empty()) return 0;
  const qint64 got =
      p->read(reinterpret_cast<char*>(into.data()), static_cast<qint64>(into.size()));
  return got < 0 ? 0 : static_cast<int>(got);
}

void QtSerialPorts::writeBytes(PortSlot slot, std::span<const std::uint8_t> bytes) {
  if (NetworkPort* remote = network(slot)) {
    remote->write(bytes);
    return;
  }
  QSerialPort* p = port(slot);
  if (p == nullptr || !p->isOpen() || bytes.empty() || deviceLost(slot)) return;
  const auto size = static_cast<qint64>(bytes.size());
  // A telegram or command goes whole or not at all: the far end never sees half of one.
  if (p->bytesToWrite() + size > kMaxPendingWrite) {
    ++droppedWrites_[static_cast<std::size_t>(slot)];
    return;
  }
  p->write(reinterpret_cast<const char*>(bytes.data()), size);
}

std::int64_t QtSerialPorts::pendingWrite(PortSlot slot) const {
  if (const NetworkPort* remote = network(slot)) return remote->pendingWrite();
  const QSerialPort* p = port(slot);
  return p != nullptr && p->isOpen() ? p->bytesToWrite() : 0;
}

std::int64_t QtSerialPorts::droppedWrites(PortSlot slot) const {
  const NetworkPort* remote = network(slot);
  return droppedWrites_[static_cast<std::size_t>(slot)] +
         (remote != nullptr ? remote->droppedWrites() : 0);
}

std::vector<std::string> QtSerialPorts::takeNotices(PortSlot slot) {
  std::vector<std::string> notices = std::exchange(notices_[static_cast<std::size_t>(slot)], {});
  if (NetworkPort* remote = network(slot)) {
    std::vector<std::string> said = remote->takeNotices();
    notices.insert(notices.end(), said.begin(), said.end());
  }
  return notices;
}

}  // namespace uhm

// The simulator program of the build on a pseudo-terminal of its own, for tests that run the
// program on it; it ends with the test (its standard input closes).
#pragma once

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>

namespace uhm::test {

class SimulatorProcess {
 public:
  explicit SimulatorProcess(const QStringList& arguments) {
    process_.start(QString::fromStdString((std::filesystem::path(UHM_BIN_DIR) / "uhmsim").string()),
                   arguments + QStringList{"--watch-stdin"});
    if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000)) {
      device_ = process_.readLine().trimmed().toStdString();
    }
  }
  ~SimulatorProcess() {
    process_.closeWriteChannel();
    process_.waitForFinished(5000);
  }
  SimulatorProcess(const SimulatorProcess&) = delete;
  SimulatorProcess& operator=(const SimulatorProcess&) = delete;

  // The pseudo-terminal it sends on; empty when it did not start.
  const std::string& device() const { return device_; }

 private:
  QProcess process_;
  std::string device_;
};

}  // namespace uhm::test

// The program of the build started headless on the simulated uRT with no display and no Qt
// platform named, as a service starts it; its standard output, and its end by SIGTERM.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <string>

namespace uhm::test {

class GatewayProcess {
 public:
  GatewayProcess(const std::filesystem::path& home, QStringList arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process_.setProcessEnvironment(environment);
    arguments = QStringList{"--headless", "--home", QString::fromStdString(home.string()), "--demo",
                            "urt"} +
                arguments;
    process_.start(QString::fromStdString((std::filesystem::path(UHM_BIN_DIR) / "uhmnav").string()),
                   arguments);
    started_ = process_.waitForStarted(5000);
  }
  ~GatewayProcess() {
    process_.terminate();
    process_.waitForFinished(10000);
  }
  GatewayProcess(const GatewayProcess&) = delete;
  GatewayProcess& operator=(const GatewayProcess&) = delete;

  bool started() const { return started_; }
  qint64 processId() const { return process_.processId(); }
  const std::string& out() {
    out_ += process_.readAllStandardOutput().toStdString();
    return out_;
  }
  // Ends it with SIGTERM, the program's own shutdown; its exit code (-1: it crashed).
  int stop() {
    process_.terminate();
    process_.waitForFinished(10000);
    out();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

 private:
  QProcess process_;
  std::string out_;
  bool started_ = false;
};

}  // namespace uhm::test

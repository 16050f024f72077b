#include "app/demo_sensor.h"

#include <QProcess>

namespace uhm {

DemoSensor::DemoSensor() = default;

DemoSensor::~DemoSensor() {
  if (process_ != nullptr && process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(2000)) process_->kill();
  }
}

std::string DemoSensor::start(const std::string& simulatorProgram,
                              const std::vector<std::string>& arguments, std::string& error) {
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // --watch-stdin: the simulator ends by itself when this program goes, however it goes.
  QStringList list;
  for (const std::string& argument : arguments)
    list << QString::fromStdString(argument);
  list << "--watch-stdin";
  process_->start(QString::fromStdString(simulatorProgram), list);
  if (!process_->waitForStarted(5000)) {
    error = "cannot start " + simulatorProgram + ": " + process_->errorString().toStdString();
    return {};
  }
  while (!process_->canReadLine()) {
    if (!process_->waitForReadyRead(5000)) {
      error = simulatorProgram + " did not say which pseudo-terminal it uses";
      return {};
    }
  }
  return process_->readLine().trimmed().toStdString();
}

}  // namespace uhm

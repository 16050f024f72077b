/*
 * Runs the simulator as a child process and learns from its standard output which pseudo-terminals
 * to open. start() launches it and reads one line for the sensor, then a second if a reference was
 * asked for; the destructor ends the process.
 */
#include "app/demo_sensor.h"

#include <QProcess>
#include <algorithm>

namespace uhm {

DemoSensor::DemoSensor() = default;

DemoSensor::~DemoSensor() {
  if (process_ != nullptr && process_->state() != QProcess::NotRunning) {
    process_->terminate();
    // A simulator that ignores the polite request for two seconds is killed.
    if (!process_->waitForFinished(2000)) process_->kill();
  }
}

namespace {

// The next line the simulator prints, waited for at most a few seconds.
bool readLine(QProcess& process, std::string& line) {
  // Output may arrive in pieces or two lines at once, so the buffer is checked before each wait;
  // the five seconds restart with each piece.
  while (!process.canReadLine()) {
    if (!process.waitForReadyRead(5000)) return false;
  }
  line = process.readLine().trimmed().toStdString();
  return true;
}

}  // namespace

DemoSensor::Lines DemoSensor::start(const std::string& simulatorProgram,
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
  Lines lines;
  const bool withReference =
      std::find(arguments.begin(), arguments.end(), "--reference-pty") != arguments.end();
  if (!readLine(*process_, lines.sensor) ||
      (withReference && !readLine(*process_, lines.reference))) {
    // Lines read so far are dropped, so a missing reference also gives an empty sensor line.
    error = simulatorProgram + " did not say which pseudo-terminal it uses";
    return {};
  }
  return lines;
}

}  // namespace uhm

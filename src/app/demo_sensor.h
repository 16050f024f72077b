// The demo's simulated sensor: the simulator program beside uhmnav, started on its own
// pseudo-terminal for this run and stopped with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace uhm {

class DemoSensor {
 public:
  DemoSensor();
  ~DemoSensor();
  DemoSensor(const DemoSensor&) = delete;
  DemoSensor& operator=(const DemoSensor&) = delete;

  // The pseudo-terminals the simulator made: the sensor's, and the reference gyro's when it
  // was asked for one ("--reference-pty"; empty otherwise).
  struct Lines {
    std::string sensor;
    std::string reference;
  };

  // Starts the simulator with its arguments (a device, or a recording to play); returns the
  // lines to open, or an empty sensor line with `error` set.
  Lines start(const std::string& simulatorProgram, const std::vector<std::string>& arguments,
              std::string& error);

 private:
  std::unique_ptr<QProcess> process_;
};

}  // namespace uhm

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

  // Starts the simulator with its arguments (a device, or a recording to play); returns the
  // pseudo-terminal to open, or an empty string with `error` set.
  std::string start(const std::string& simulatorProgram, const std::vector<std::string>& arguments,
                    std::string& error);

 private:
  std::unique_ptr<QProcess> process_;
};

}  // namespace uhm

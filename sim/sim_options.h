// Command line of the device simulator.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "device_model.h"
#include "replay.h"

namespace uhm::sim {

struct SimOptions {
  DeviceOptions device;
  std::string port;  // serial device to talk on; empty: make a pseudo-terminal
  int baud = 19200;  // line rate when --port names a real serial device
  // On a pseudo-terminal, send only while the line is set to `baud`: at another rate a
  // sensor's bytes would be nothing a receiver could read.
  bool onlyAtBaud = false;
  std::string reference;      // where to write "$HEHDT" reference sentences, empty: nowhere
  bool referencePty = false;  // ... or a pseudo-terminal of its own, named on the second line
  double dropAfter = -1;      // go silent after this many seconds (negative: never)
  double dropFor = -1;        // ... for this long (negative: for good)
  double dropEvery = -1;    // ... and again this many seconds later, over and over (negative: once)
  int corruptEvery = 0;     // damage one byte of every N-th frame (0: never)
  bool noise = false;       // random bytes between frames
  bool watchStdin = false;  // end when standard input closes (the parent has gone)
  bool reportError = false;  // print the uHM heading's true error after every turn
  std::string valuesLog;     // each data frame's values written there, with the time it went
  unsigned seed = 1;
  std::optional<ReplayOptions> replay;  // --replay FILE: play a recording instead of a device
  bool help = false;
  std::string error;
};

// The rates the simulator can set on a serial line.
bool isSupportedBaud(int baud);

SimOptions parseSimOptions(std::span<const std::string> arguments);
std::string simUsage();

}  // namespace uhm::sim

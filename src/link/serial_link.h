// The sensor and output ports as the rest of the program uses them: opened with the settings'
// port numbers, rates and line formats, switched to other ports or rates (the caller decides
// what to save and to show of the result), and reported in the status list and message boxes.
#pragma once

#include <optional>
#include <string_view>

#include "core/app.h"

namespace uhm {

// Bits per second of a rate index; an index outside the table is 19200.
int sensorBaudRate(int index);
bool isSensorRate(int index);
// The rate index of bits per second; -1 for a rate the sensor link does not use.
int sensorRateIndex(int baud);
bool isOutputRate(int index);
// The short names of the rates in the status lines ("19k2"); empty outside the tables.
std::string_view sensorRateName(int index);
std::string_view outputRateName(int index);
// The device the sensor port opens (the simulated sensor's for a demo); empty when the port
// number names none.
std::string sensorDeviceName(const App& app);
int outputBaudRate(int index);
// Data bits, parity and stop bits of an output line format; nothing for an unknown index.
std::optional<LineSettings> outputLineFormat(int index);

// Opens the sensor port: settings applied, 250 ms to settle, input drained, watchdog reset.
[[nodiscard]] bool openSensorPort(App& app);
// Waits 1000 ms, drains the input and closes the sensor port.
void closeSensorPort(App& app);
// Puts the settings' sensor rate on the open port and lets it settle; false when the driver
// refused it (the port keeps its old rate).
[[nodiscard]] bool applySensorRate(App& app);
// Closes the sensor port, if open, and opens newPort in its place: the settings name newPort
// and the link waits for data, or failed to open (false).
bool switchSensorPort(App& app, int newPort);

[[nodiscard]] bool openOutputPort(App& app);
// Opens the output port's device for reference input at 19200 bit/s, 8 N 1.
[[nodiscard]] bool openCalibrationPort(App& app);
// Waits 250 ms, drains the input and closes the output port.
void closeOutputPort(App& app);
// Puts the settings' output rate and line format on the open output port; false when the
// driver refused them (the port keeps its old ones).
[[nodiscard]] bool applyOutputLine(App& app);
// Closes the output port, if open, and opens newPort in its place; false when it did not open.
bool switchOutputPort(App& app, int newPort);

// The message boxes of a port that could not be opened.
void showSensorPortFailure(App& app, std::string_view formName);
void showOutputPortFailure(App& app, std::string_view formName, bool afterPortChange);
void showCalibrationPortFailure(App& app, std::string_view formName);

// Start-up: opens the sensor port and reports it in the status list.
void openSensorPortAtStartup(App& app);

// Each reacquire cycle of a lost link: a sensor port whose device went away (an adapter
// pulled out) is reopened quietly with the same settings, so plugging it back in brings the
// link back.
void reopenVanishedSensorPort(App& app);

// What the ports on the network said (connected, lost, retrying, a setting the server
// refused) into the status list, each under its COM number.
void reportPortNotices(App& app);

}  // namespace uhm

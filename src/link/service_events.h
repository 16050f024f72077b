// The service history as the program feeds it: each event is written at once, for the device
// on the sensor port. Without a history, or before any device has been heard, nothing is
// written; a write that fails is said once in the status list and the run goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app.h"

namespace uhm {

// The device on the sensor port as the history names it; an empty type before one is heard.
HistoryDevice historyDeviceInHand(const App& app);

// The unit the record pages (latitude, biases, slaving, serial number) are of: the device in
// hand, or the uRT or uMK behind a uBX, named by the serial number its first page gives.
HistoryDevice historyDeviceOfRecordPages(const App& app);

// Writes one event for the device in hand, stamped now; false when nothing was written.
bool recordServiceEvent(App& app, std::string_view kind, std::string summary, std::string details);
bool recordServiceEvent(App& app, const HistoryDevice& device, std::string_view kind,
                        std::string summary, std::string details);

// On the display tick: a link session begins at its first good frame, counts its losses, and
// is written then, every five minutes, and when it ends (the port closed, another device on
// it): one event, brought up to date.
void followServiceHistory(App& app);
// On the slow tick, while the link flows (the pages come a few times a second): the device's
// parameters written once a new set has held; a bias measurement's end with what it measured.
void followDeviceReports(App& app);
// The session under way written now: the port is closing or the program ends.
void endLinkSession(App& app);

// Said once at the start: why there is no history, or that a damaged one was set aside.
void sayServiceHistoryNotice(App& app);

// "45 s", "12 min 05 s", "2 h 03 min": how long a session or a measurement lasted.
std::string sessionLengthText(std::int64_t milliseconds);

}  // namespace uhm

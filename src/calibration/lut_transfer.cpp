/*
 * Moves tables between the frame buffer, the copies of the uHM's RAM and flash tables, and the PC
 * buffer. A table's valid flag must be 1 before it is taken over or sent.
 */
#include "calibration/lut_transfer.h"

#include "calibration/calibration_history.h"
#include "core/status_list.h"
#include "protocol/lut_record.h"

namespace uhm {

void receiveLookUpTable(App& app) {
  NavState& s = app.state;
  LutFrame frame{};
  std::copy(s.lutFrame.begin(), s.lutFrame.end(), frame.begin());
  // The record itself says which memory it came from; an unknown kind is dropped.
  const auto kind = static_cast<LutKind>(frame[kLutKindOffset]);
  LutTable* copy = nullptr;
  const char* name = nullptr;
  if (kind == LutKind::UhmFlash) {
    copy = &s.flashLut;
    name = "FLASH";
  } else if (kind == LutKind::UhmRam) {
    copy = &s.ramLut;
    name = "RAM";
  } else {
    return;
  }
  const std::string now = timeText(app.clock);
  app.kit.trace(now + " " + name + " LUT received from uHM");
  // A record marked invalid is traced, but the copy received earlier stays.
  if (frame[kLutValidOffset] != 1) return;
  app.kit.trace(now + (kind == LutKind::UhmFlash ? " Flash" : " RAM") + " LUT Rxed is valid");
  *copy = lutTableFromFrame(frame);
  recordTableRead(app, kind == LutKind::UhmFlash ? "flash" : "RAM", *copy);
}

void sendPcLut(App& app) {
  const LutTable& table = app.state.pcLut;
  if (table.valid != 1) return;
  const LutFrame frame = encodeLutFrame(table, LutKind::ToUhm);
  app.ports.writeBytes(PortSlot::Sensor, frame);
  // Set once the bytes are handed to the port; no reply is awaited here.
  app.state.calibration.tableSentToRam = true;
  recordTableSent(app, table);
}

void copyRamLutToPc(App& app) {
  NavState& s = app.state;
  if (s.ramLut.valid != 1) return;
  s.pcLut = s.ramLut;
  s.pcLut.valid = 1;
}

}  // namespace uhm

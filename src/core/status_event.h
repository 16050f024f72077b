// The status lines that are news beyond this screen: what the fleet telemetry passes on.
#pragma once

namespace uhm {

enum class StatusEvent {
  Alarm,               // an alarm raised
  AlarmsAccepted,      // the operator accepted the alarms
  LinkLost,            // the sensor's frames stopped
  LinkRecovered,       // and came back
  CalibrationVerdict,  // a correction table judged, or a verification swing's figures
};

}  // namespace uhm

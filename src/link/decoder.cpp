#include "link/decoder.h"

#include <span>

#include "core/panel_lamps.h"
#include "link/alarm_rules.h"
#include "link/heading_source.h"
#include "link/turn_rate.h"
#include "protocol/frame_layout.h"
#include "protocol/frame_readers.h"
#include "protocol/frame_types.h"

namespace uhm {
namespace {

using Frame = std::span<const std::uint8_t>;

// The uBX's primary modes with a uHM, uRT or uMK behind it (mode 3 is the NSG alone).
constexpr bool ubxModeHasSensor(std::int32_t mode) {
  return mode >= 0 && mode <= 6 && mode != 3;
}

using sensor_frame::kStatusLostMagnetic;
using sensor_frame::kStatusSlavedGood;

// Once each way: offsets keep a heading within one turn of the range.
double wrapOnce(double heading) {
  if (heading >= 360.0) heading -= 360.0;
  if (heading < 0.0) heading += 360.0;
  return heading;
}

// The decoder's working view of one frame: the frame, the settings and the state.
class Decoding {
 public:
  Decoding(NavState& state, const NavSettings& settings, Frame frame)
      : s_(state), settings_(settings), bytes_(frame), frame_(frame) {}

  void uhmPacket(bool extended);
  void sensorPacket();

 private:
  // H(x): a heading word with the heading offset, wrapped.
  float headingValue(std::uint16_t raw) const {
    return static_cast<float>(wrapOnce(settings_.headingOffset + raw / 100.0));
  }
  float pitchValue(std::int16_t raw) const {
    return static_cast<float>((settings_.pitchOffset + raw) / 10.0);
  }
  float rollValue(std::int16_t raw) const {
    return static_cast<float>((settings_.rollOffset + raw) / 10.0);
  }
  float heaveValue(std::int16_t raw) const {
    return static_cast<float>(settings_.heaveOffset / 10.0 + raw / 100.0);
  }
  void attitude(const AttitudeFields& f) {
    s_.pitch = pitchValue(f.pitch());
    s_.roll = rollValue(f.roll());
    s_.heave = heaveValue(f.heave());
    s_.givenValues |= GivenAttitude | GivenHeave;
  }
  void sensorAttitude() { attitude(frame_); }
  void sensorAccelerations() {
    s_.accelX = frame_.accelX();
    s_.accelY = frame_.accelY();
  }
  std::uint8_t status() const { return frame_.status(); }
  bool flag(int n) const { return frame_.sourceFlag(n); }

  void lamp(Lamp which, LampColour colour) { setLamp(s_, which, colour); }
  // Green for valid, yellow for present but not valid, grey otherwise.
  void validityLamp(Lamp which, Validity validity) {
    lamp(which, validity == Validity::Valid      ? LampColour::Green
                : validity == Validity::NotValid ? LampColour::Yellow
                                                 : LampColour::Grey);
  }
  void noHeadings() { s_.uhmHeading = s_.urtHeading = s_.nsgHeading = -1.0f; }

  void directSensorPacket();
  void ubxPacket();
  void ubxUhmOnly();
  void ubxGyro(int mode);
  void ubxNsgOnly();
  void ubxNsgWithUhmBackup();
  bool takeNsgHeading();
  void noteStatusChange();
  void headingByStatus(bool nsgTest, bool nsgInUse);
  void headingErrors();
  void dataPage();

  NavState& s_;
  const NavSettings& settings_;
  Frame bytes_;
  SensorFrame frame_;  // the bytes as a sensor frame; uhmPacket reads them as a uHM frame
};

void Decoding::uhmPacket(bool extended) {
  s_.dataSource = DataSource::Uhm;
  s_.uhmValid = Validity::Valid;
  lamp(Lamp::Uhm, LampColour::Green);
  const UhmFrame f(bytes_, extended);
  s_.heading = headingValue(f.heading());
  s_.compassHeading = f.flag(2) ? headingValue(f.uncorrectedHeading()) : s_.heading;
  s_.uhmHeading = s_.heading;
  s_.urtHeading = -1.0f;
  s_.nsgHeading = -1.0f;
  attitude(f);
  s_.temperature = static_cast<float>(f.temperature() / 10.0);
  s_.givenValues |= GivenTemperature;
  s_.uhmWaterAlarm = f.flag(1) ? 1 : 0;
  if (extended && f.recordPage() == 0) s_.uhmSerialNumber = f.serial();
  if (extended && f.recordPage() == 1) {
    s_.accelX = f.accelX();
    s_.accelY = f.accelY();
  }
  if (!extended) s_.uhmDataSeen = true;
}

void Decoding::sensorPacket() {
  s_.compassHeading = -1.0f;
  if (!flag(5) && !flag(6)) {
    directSensorPacket();
  } else {
    ubxPacket();
  }
  dataPage();
}

void Decoding::noteStatusChange() {
  if (status() != s_.lastHeadingSensorStatus) {
    s_.displayRefreshPending = true;
    s_.lastHeadingSensorStatus = status();
  }
}

// Which heading the status byte of a uRT or uMK makes the displayed one. Behind a uBX the
// NSG test is not made and an NSG heading in use is kept.
void Decoding::headingByStatus(bool nsgTest, bool nsgInUse) {
  const float gyro = headingValue(frame_.gyroHeading());
  const float magnetic = headingValue(frame_.magneticHeading());
  const std::uint8_t s = status();
  const auto show = [&](float heading) {
    if (!nsgInUse) s_.heading = heading;
  };
  const auto setNsg = [&](float heading) {
    if (nsgTest) s_.nsgHeading = heading;
  };
  if (s == kStatusSlavedGood) {
    show(gyro);
    s_.magneticHeadingValid = true;
    s_.uhmHeading = magnetic;
    s_.urtHeading = gyro;
    setNsg(-1.0f);
  } else if (s == kStatusLostMagnetic) {
    show(gyro);
    s_.uhmHeading = -1.0f;
    s_.urtHeading = gyro;
    setNsg(-1.0f);
  } else if (bitSet(s, 7)) {
    if (nsgTest && s_.urtHeadingReference == 2) {
      show(gyro);
      setNsg(gyro);
    } else {
      show(s_.magneticHeadingValid ? gyro : magnetic);
      setNsg(-1.0f);
    }
    s_.uhmHeading = magnetic;
    s_.urtHeading = gyro;
  } else {
    if ((s & 0x0F) == 0x0F) show(gyro);
    s_.uhmHeading = -1.0f;
    s_.urtHeading = -1.0f;
    setNsg(-1.0f);
  }
  s_.heading = static_cast<float>(wrapOnce(s_.heading));
}

void Decoding::headingErrors() {
  s_.uhmWaterAlarm = flag(1) ? 1 : 0;
  s_.urtWaterAlarm = flag(2) ? 1 : 0;
  const auto wrapError = [](double error) {
    if (error >= 180.0) error -= 360.0;
    if (error <= -179.9) error += 360.0;
    return static_cast<float>(error);
  };
  s_.urtHeadingError = wrapError(s_.heading - frame_.magneticHeading() / 100.0);
  // Zeroing programs the error the offsets form shows, so what is sent is what the operator
  // saw (uRT heading minus the uHM's magnetic heading).
  s_.urtZeroingError = s_.urtHeadingError;
  s_.nsgHeadingRaw = static_cast<float>(frame_.nsgHeading() / 100.0);
}

void Decoding::directSensorPacket() {
  if (flag(4)) {
    s_.dataSource = DataSource::Umk;
    s_.umkValid = Validity::Valid;
    lamp(Lamp::Umk, LampColour::Green);
  } else {
    s_.dataSource = DataSource::Urt;
    s_.urtValid = Validity::Valid;
    lamp(Lamp::Urt, LampColour::Green);
  }
  sensorAccelerations();
  noteStatusChange();
  headingByStatus(true, false);
  if (bitSet(status(), 7)) {
    s_.uhmValid = Validity::Valid;
    lamp(Lamp::Uhm, LampColour::Green);
    sensorAttitude();
  } else {
    lamp(Lamp::Uhm, LampColour::Grey);
  }
  headingErrors();
}

void Decoding::ubxPacket() {
  s_.dataSource = flag(5) ? DataSource::UbxFirstBoard : DataSource::UbxSecondBoard;
  lamp(Lamp::Ubx, LampColour::Green);
  switch (s_.ubxHeadingMode) {
    case 0:
      ubxUhmOnly();
      break;
    case 1:
    case 2:
    case 5:
    case 6:
      ubxGyro(s_.ubxHeadingMode);
      break;
    case 3:
      ubxNsgOnly();
      break;
    case 4:
      ubxNsgWithUhmBackup();
      break;
    default:
      break;  // mode not known yet: headings, attitude and lamps stay as they were
  }
}

// The uHM behind the uBX as the heading source.
void Decoding::ubxUhmOnly() {
  if (s_.uhmValid == Validity::Valid) {
    lamp(Lamp::Uhm, LampColour::Green);
    s_.heading = headingValue(frame_.magneticHeading());
    s_.uhmHeading = s_.heading;
    s_.urtHeading = -1.0f;
    s_.nsgHeading = -1.0f;
    sensorAttitude();
    sensorAccelerations();
    s_.uhmWaterAlarm = flag(1) ? 1 : 0;
  } else {
    validityLamp(Lamp::Uhm, s_.uhmValid);
    noHeadings();
  }
}

// The NSG heading when the uBX reports it valid; true when it is now the displayed heading.
bool Decoding::takeNsgHeading() {
  if (s_.nsgValid != Validity::Valid) {
    validityLamp(Lamp::Nsg, s_.nsgValid);
    s_.nsgHeading = -1.0f;
    return false;
  }
  lamp(Lamp::Nsg, LampColour::Green);
  s_.nsgHeadingRaw = static_cast<float>(frame_.nsgHeading() / 100.0);
  s_.heading = headingValue(frame_.nsgHeading());
  s_.pitch = pitchValue(frame_.pitch());
  s_.roll = rollValue(frame_.roll());
  s_.givenValues |= GivenAttitude;
  s_.nsgHeading = s_.heading;
  return true;
}

// Modes 1 and 5 have a uRT (with the uHM), 2 and 6 a uMK; 5 and 6 put an NSG first.
void Decoding::ubxGyro(int mode) {
  const bool compassUnit = mode == 2 || mode == 6;
  const bool withUhm = mode == 1 || mode == 5;
  const Lamp gyroLamp = compassUnit ? Lamp::Umk : Lamp::Urt;
  if (compassUnit) s_.umkValid = s_.urtValid;

  bool nsgInUse = false;
  if (mode == 5 || mode == 6) {
    nsgInUse = takeNsgHeading();
  } else {
    s_.nsgHeading = -1.0f;
  }

  if (s_.urtValid == Validity::Valid) {
    lamp(gyroLamp, LampColour::Green);
    sensorAccelerations();
    noteStatusChange();
    headingByStatus(false, nsgInUse);
    if (bitSet(status(), 7)) {
      if (withUhm) {
        s_.uhmValid = Validity::Valid;
        lamp(Lamp::Uhm, LampColour::Green);
      }
      sensorAttitude();
    } else if (mode == 1) {
      lamp(Lamp::Uhm, LampColour::Grey);
    }
    headingErrors();
    return;
  }

  validityLamp(gyroLamp, s_.urtValid);
  if (withUhm) validityLamp(Lamp::Uhm, s_.urtValid);
  noHeadings();
  // Without the gyro, in mode 1 (which has no NSG) the uHM behind the uBX takes over.
  if (mode == 1) ubxUhmOnly();
}

void Decoding::ubxNsgOnly() {
  takeNsgHeading();
  s_.urtHeading = -1.0f;
  s_.uhmHeading = -1.0f;
  lamp(Lamp::Uhm, LampColour::Grey);
  lamp(Lamp::Urt, LampColour::Grey);
  lamp(Lamp::Umk, LampColour::Grey);
}

void Decoding::ubxNsgWithUhmBackup() {
  if (takeNsgHeading()) {
    if (s_.uhmValid == Validity::Valid) {
      lamp(Lamp::Uhm, LampColour::Green);
      s_.uhmHeading = headingValue(frame_.magneticHeading());
      s_.heave = heaveValue(frame_.heave());
      s_.givenValues |= GivenHeave;
      sensorAccelerations();
      s_.uhmWaterAlarm = flag(1) ? 1 : 0;
    } else {
      validityLamp(Lamp::Uhm, s_.uhmValid);
      s_.uhmHeading = -1.0f;
    }
  } else {
    ubxUhmOnly();
  }
  s_.urtHeading = -1.0f;
  lamp(Lamp::Urt, LampColour::Grey);
  lamp(Lamp::Umk, LampColour::Grey);
}

// The uBX reports each device as 0 absent, 1 present but not valid, 2 valid.
void mapValidity(Validity& field, int reported) {
  switch (reported) {
    case 0:
      field = Validity::Absent;
      break;
    case 1:
      field = Validity::NotValid;
      break;
    case 2:
      field = Validity::Valid;
      break;
    default:
      break;
  }
}

void Decoding::dataPage() {
  const auto word = [&](int n) { return frame_.pageWord(n); };
  const std::uint8_t byteA = frame_.pageByteA();
  const std::uint8_t byteB = frame_.pageByteB();
  BiasMeasurement& bias = s_.biasMeasurement;
  if (frame_.page() < 8) s_.dataPagesSeen |= static_cast<std::uint8_t>(1u << frame_.page());
  switch (frame_.page()) {
    case 0:
      s_.urtSerialNumber = word(1);
      s_.latitude = word(3);
      // The magnetic sensor's serial number, kept for the names of correction-table files
      // whether or not a data form is open. A uBX carries one only with a sensor behind it.
      if (!isUbx(s_.dataSource) || ubxModeHasSensor(s_.ubxHeadingMode)) {
        s_.uhmSerialNumber = frame_.pageWordUnsigned(4);
      }
      break;
    case 1:
      s_.biasSelection = byteA;
      s_.factoryBias = word(1);
      s_.userBias = word(2);
      s_.slavingRate = word(3);
      s_.temperature = static_cast<float>(word(4) / 10.0);
      s_.givenValues |= GivenTemperature;
      break;
    case 2:
      s_.urtNsgHeadingOffset = word(1);
      s_.urtUhmHeadingOffset = word(2);
      break;
    case 3:
      if (s_.dataSource == DataSource::Urt) s_.urtHeadingReference = byteA;
      bias.status = byteB;
      bias.averageBias = word(2);
      bias.elapsedMinutes = word(3);
      break;
    case 5:
      for (std::size_t i = 0; i < 4; ++i)
        bias.gradients[i] = word(static_cast<int>(i) + 1);
      break;
    case 6:
      bias.gradients[4] = word(1);
      bias.gradients[5] = word(2);
      bias.averageBias = word(3);
      bias.movementPercent = word(4);
      break;
    case 7:
      mapValidity(s_.uhmValid, byteA);
      mapValidity(s_.urtValid, byteB);
      s_.ubxHoursRun = frame_.pageDoubleWord();
      mapValidity(s_.nsgValid, word(1));
      s_.urtHeadingReference = word(1);
      s_.ubxHeadingMode = word(2);
      s_.ubxValue3 = word(3);
      s_.ubxValue4 = word(4);
      break;
    default:
      break;
  }
}

std::string_view recoveryLine(DataSource dataSource) {
  switch (dataSource) {
    case DataSource::Uhm:
      return " uHM comms recovered";
    case DataSource::Urt:
      return " uRT comms recovered";
    case DataSource::Umk:
      return " uMK comms recovered";
    case DataSource::UbxFirstBoard:
    case DataSource::UbxSecondBoard:
      return " uBX comms recovered";
    case DataSource::None:
      break;
  }
  return {};
}

// After every good frame of any type: the alarms on the values a data frame just gave, the
// recovery of a link that was lost, and which heading the panel shows.
FrameEffects commonTail(NavState& s, const NavSettings& settings, StatusLog& log, bool dataFrame) {
  if (dataFrame) checkAlarms(s, settings, log);
  FrameEffects effects;
  if (s.recoveryDue) {
    const std::string_view line = recoveryLine(s.dataSource);
    if (!line.empty()) log.addTimed(line, StatusKind::LinkRecovered);
    effects.recovered = true;
  }
  s.recoveryDue = false;
  static_cast<void>(decideHeadingSource(s));
  return effects;
}

}  // namespace

namespace {

// What the receiver keeps of each frame kind, and what its arrival changes in the state.
struct FrameHandling {
  std::uint8_t type;
  std::span<std::uint8_t> (*store)(NavState&);
  // nullptr: kept only (the uMK calibration's reports are read there)
  void (*decode)(NavState&, const NavSettings&);
  bool carriesHeading = false;
};

template <auto Store>
std::span<std::uint8_t> whole(NavState& s) {
  return s.*Store;
}

// Frames nothing reads (the device's diagnostics): checked, counted, not kept.
std::span<std::uint8_t> notKept(NavState&) {
  return {};
}

// A frame that carries the heading: how fast it turns.
void followHeading(NavState& s) {
  followTurnRate(s.turnRate, s.heading, s.frameArrivalMs);
}

void countEeprom(NavState& s, std::int32_t* count) {
  if (count != nullptr) ++*count;
  s.eepromNewData = true;
}

const std::array<FrameHandling, kReceivedFrameKinds.size()> kFrameHandling = {{
    {kUhmStandardData, whole<&NavState::uhmStdFrame>,
     [](NavState& s, const NavSettings& settings) {
       Decoding(s, settings, s.uhmStdFrame).uhmPacket(false);
       followHeading(s);
     },
     true},
    {kUhmExtendedData, whole<&NavState::uhmExtFrame>,
     [](NavState& s, const NavSettings& settings) {
       Decoding(s, settings, s.uhmExtFrame).uhmPacket(true);
       followHeading(s);
     },
     true},
    {kLookUpTable, whole<&NavState::lutFrame>, nullptr},
    {kFrameC0, notKept, nullptr},
    {kShortSensorData,
     [](NavState& s) { return std::span<std::uint8_t>(s.sensorFrame).first(kShortSensorLength); },
     nullptr},
    {kFrameC4, notKept, nullptr},
    {kFrameC5, notKept, nullptr},
    {kSensorData, whole<&NavState::sensorFrame>,
     [](NavState& s, const NavSettings& settings) {
       Decoding(s, settings, s.sensorFrame).sensorPacket();
       followHeading(s);
     },
     true},
    {kFrameD0, notKept, nullptr},
    {kFrameD1, notKept, nullptr},
    {kEepromSystem, whole<&NavState::eepromSystemFrame>,
     [](NavState& s, const NavSettings&) {
       s.eepromSystemSeen = true;
       countEeprom(s, nullptr);
     }},
    {kEepromBias, whole<&NavState::eepromBiasFrame>,
     [](NavState& s, const NavSettings&) { countEeprom(s, &s.eepromBiasCount); }},
    {kEepromPowerUp, whole<&NavState::eepromPowerUpFrame>,
     [](NavState& s, const NavSettings&) { countEeprom(s, &s.eepromPowerUpCount); }},
    {kUmkCalTable, whole<&NavState::umkCalTableFrame>, nullptr},
    {kUmkCalStatus, whole<&NavState::umkCalStatusFrame>, nullptr},
}};

const FrameHandling* handlingOf(std::uint8_t type) {
  for (const FrameHandling& handling : kFrameHandling) {
    if (handling.type == type) return &handling;
  }
  return nullptr;
}

}  // namespace

std::span<std::uint8_t> lastFrameStore(NavState& s, std::uint8_t type) {
  const FrameHandling* handling = handlingOf(type);
  return handling != nullptr ? handling->store(s) : std::span<std::uint8_t>();
}

FrameEffects decodeFrame(NavState& state, const NavSettings& settings, StatusLog& log,
                         std::uint8_t type) {
  const FrameHandling* handling = handlingOf(type);
  if (handling != nullptr && handling->decode != nullptr) handling->decode(state, settings);
  const bool dataFrame = handling != nullptr && handling->carriesHeading;
  FrameEffects effects = commonTail(state, settings, log, dataFrame);
  effects.newHeading = dataFrame;
  return effects;
}

}  // namespace uhm

#include "link/decoder.h"

#include <span>

#include "core/panel_lamps.h"
#include "link/alarm_rules.h"
#include "link/heading_source.h"
#include "link/turn_rate.h"
#include "protocol/byte_order.h"
#include "protocol/frame_layout.h"
#include "protocol/frame_types.h"

namespace uhm {
namespace {

using Frame = std::span<const std::uint8_t>;

using namespace sensor_frame;

// The uBX's primary modes with a uHM, uRT or uMK behind it (mode 3 is the NSG alone).
constexpr bool ubxModeHasSensor(std::int32_t mode) {
  return mode >= 0 && mode <= 6 && mode != 3;
}

using sensor_frame::kStatusLostMagnetic;
using sensor_frame::kStatusSlavedGood;

bool bit(std::uint8_t value, int n) {
  return ((value >> n) & 1) != 0;
}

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
      : s_(state), settings_(settings), frame_(frame) {}

  void uhmPacket(bool extended);
  void sensorPacket();

 private:
  // H(x): a heading word with the heading offset, wrapped.
  float headingAt(std::size_t offset) const {
    return static_cast<float>(wrapOnce(settings_.headingOffset + u16le(frame_, offset) / 100.0));
  }
  float pitchValue(std::size_t offset) const {
    return static_cast<float>((settings_.pitchOffset + i16le(frame_, offset)) / 10.0);
  }
  float rollValue(std::size_t offset) const {
    return static_cast<float>((settings_.rollOffset + i16le(frame_, offset)) / 10.0);
  }
  float heaveValue(std::size_t offset) const {
    return static_cast<float>(settings_.heaveOffset / 10.0 + i16le(frame_, offset) / 100.0);
  }
  void attitude(std::size_t pitch, std::size_t roll, std::size_t heave) {
    s_.pitch = pitchValue(pitch);
    s_.roll = rollValue(roll);
    s_.heave = heaveValue(heave);
    s_.givenValues |= GivenAttitude | GivenHeave;
  }
  void sensorAttitude() { attitude(kPitch, kRoll, kHeave); }
  void sensorAccelerations() {
    s_.accelX = i16le(frame_, kAccelX);
    s_.accelY = i16le(frame_, kAccelY);
  }
  std::uint8_t status() const { return frame_[kStatus]; }
  std::uint8_t flags() const { return frame_[kSourceFlags]; }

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
  Frame frame_;
};

void Decoding::uhmPacket(bool extended) {
  s_.dataSource = DataSource::Uhm;
  s_.uhmValid = Validity::Valid;
  lamp(Lamp::Uhm, LampColour::Green);
  s_.heading = headingAt(uhm_frame::kHeading);
  s_.uhmHeading = s_.heading;
  s_.urtHeading = -1.0f;
  s_.nsgHeading = -1.0f;
  attitude(uhm_frame::kPitch, uhm_frame::kRoll, uhm_frame::kHeave);
  s_.temperature = static_cast<float>(i16le(frame_, uhm_frame::kTemperature) / 10.0);
  s_.givenValues |= GivenTemperature;
  s_.uhmWaterAlarm = bit(frame_[uhm_frame::kFlags], 1) ? 1 : 0;
  if (extended && frame_[uhm_frame::kRecordPage] == 0)
    s_.uhmSerialNumber = u16le(frame_, uhm_frame::kSerial);
  if (extended && frame_[uhm_frame::kRecordPage] == 1) {
    s_.accelX = i16le(frame_, uhm_frame::kAccelX);
    s_.accelY = i16le(frame_, uhm_frame::kAccelY);
  }
  if (!extended) s_.uhmDataSeen = true;
}

void Decoding::sensorPacket() {
  if (!bit(flags(), 5) && !bit(flags(), 6)) {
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
  const float gyro = headingAt(kGyroHeading);
  const float magnetic = headingAt(kMagneticHeading);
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
  } else if (bit(s, 7)) {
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
  s_.uhmWaterAlarm = bit(flags(), 1) ? 1 : 0;
  s_.urtWaterAlarm = bit(flags(), 2) ? 1 : 0;
  const auto wrapError = [](double error) {
    if (error >= 180.0) error -= 360.0;
    if (error <= -179.9) error += 360.0;
    return static_cast<float>(error);
  };
  s_.urtHeadingError = wrapError(s_.heading - u16le(frame_, kMagneticHeading) / 100.0);
  // Zeroing programs the error the offsets form shows, so what is sent is what the operator
  // saw (uRT heading minus the uHM's magnetic heading).
  s_.urtZeroingError = s_.urtHeadingError;
  s_.nsgHeadingRaw = static_cast<float>(u16le(frame_, kNsgHeading) / 100.0);
}

void Decoding::directSensorPacket() {
  if (bit(flags(), 4)) {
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
  if (bit(status(), 7)) {
    s_.uhmValid = Validity::Valid;
    lamp(Lamp::Uhm, LampColour::Green);
    sensorAttitude();
  } else {
    lamp(Lamp::Uhm, LampColour::Grey);
  }
  headingErrors();
}

void Decoding::ubxPacket() {
  s_.dataSource = bit(flags(), 5) ? DataSource::UbxFirstBoard : DataSource::UbxSecondBoard;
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
    s_.heading = headingAt(kMagneticHeading);
    s_.uhmHeading = s_.heading;
    s_.urtHeading = -1.0f;
    s_.nsgHeading = -1.0f;
    sensorAttitude();
    sensorAccelerations();
    s_.uhmWaterAlarm = bit(flags(), 1) ? 1 : 0;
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
  s_.nsgHeadingRaw = static_cast<float>(u16le(frame_, kNsgHeading) / 100.0);
  s_.heading =
      static_cast<float>(wrapOnce(settings_.headingOffset + u16le(frame_, kNsgHeading) / 100.0));
  s_.pitch = pitchValue(kPitch);
  s_.roll = rollValue(kRoll);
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
    if (bit(status(), 7)) {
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
      s_.uhmHeading = headingAt(kMagneticHeading);
      s_.heave = heaveValue(kHeave);
      s_.givenValues |= GivenHeave;
      sensorAccelerations();
      s_.uhmWaterAlarm = bit(flags(), 1) ? 1 : 0;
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

// Validity reported by the uBX: 0 absent, 1 present but not valid, 2 valid.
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
  const auto word = [&](std::size_t offset) { return i16le(frame_, offset); };
  const std::uint8_t byteA = frame_[kPageByteA];
  const std::uint8_t byteB = frame_[kPageByteB];
  BiasMeasurement& bias = s_.biasMeasurement;
  switch (frame_[kPage]) {
    case 0:
      s_.urtSerialNumber = word(kPageWord1);
      s_.latitude = word(kPageWord3);
      // The magnetic sensor's serial number, kept for the names of correction-table files
      // whether or not a data form is open. A uBX carries one only with a sensor behind it.
      if (!isUbx(s_.dataSource) || ubxModeHasSensor(s_.ubxHeadingMode)) {
        s_.uhmSerialNumber = u16le(frame_, kPageWord4);
      }
      break;
    case 1:
      s_.biasSelection = byteA;
      s_.factoryBias = word(kPageWord1);
      s_.userBias = word(kPageWord2);
      s_.slavingRate = word(kPageWord3);
      s_.temperature = static_cast<float>(word(kPageWord4) / 10.0);
      s_.givenValues |= GivenTemperature;
      break;
    case 2:
      s_.urtNsgHeadingOffset = word(kPageWord1);
      s_.urtUhmHeadingOffset = word(kPageWord2);
      break;
    case 3:
      if (s_.dataSource == DataSource::Urt) s_.urtHeadingReference = byteA;
      bias.status = byteB;
      bias.averageBias = word(kPageWord2);
      bias.elapsedMinutes = word(kPageWord3);
      break;
    case 5:
      for (std::size_t i = 0; i < 4; ++i)
        bias.gradients[i] = word(kPageWord1 + 2 * i);
      break;
    case 6:
      bias.gradients[4] = word(kPageWord1);
      bias.gradients[5] = word(kPageWord2);
      bias.averageBias = word(kPageWord3);
      bias.movementPercent = word(kPageWord4);
      break;
    case 7:
      mapValidity(s_.uhmValid, byteA);
      mapValidity(s_.urtValid, byteB);
      s_.ubxHoursRun = i32le(frame_, kPageDoubleWord);
      mapValidity(s_.nsgValid, word(kPageWord1));
      s_.urtHeadingReference = word(kPageWord1);
      s_.ubxHeadingMode = word(kPageWord2);
      s_.ubxValue3 = word(kPageWord3);
      s_.ubxValue4 = word(kPageWord4);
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

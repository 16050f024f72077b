/*
 * Simulates a device of a chosen kind. motionAt() gives the true motion at a time, and the model
 * adds compass error, gyro offset and its settings before packing the result into frames. poll()
 * moves the state on, returns a data frame when one is due and then the waiting answers. receive()
 * passes bytes through reader_ to command() or table(), which change the state or queue an answer
 * for the next poll(). Time comes in as `now`, in seconds, and fillPage() works from the last time
 * given to advance(), so advance() has to run first.
 */
#include "device_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "protocol/byte_order.h"
#include "protocol/command_numbers.h"
#include "protocol/frame_layout.h"
#include "protocol/frame_types.h"
#include "protocol/link_crc.h"

namespace uhm::sim {
namespace {

constexpr std::uint8_t kStatusSlaved = sensor_frame::kStatusSlavedGood;
constexpr std::uint8_t kStatusFree = sensor_frame::kStatusLostMagnetic;  // magnetic not used

// uHM flags byte.
constexpr std::uint8_t kUhmDataOk = 0x01;
constexpr std::uint8_t kUhmWaterIngress = 0x02;
constexpr std::uint8_t kUhmRamTableActive = 0x04;
constexpr std::uint8_t kUhmCalibrating = 0x08;
constexpr std::uint8_t kUhmRamTableValid = 0x10;
constexpr std::uint8_t kUhmFlashTableValid = 0x20;

// Validity codes of the uBX status page.
constexpr std::uint8_t kAbsent = 0;
constexpr std::uint8_t kValid = 2;

// What the units report about themselves.
constexpr std::uint8_t kUhmMode = 1;
constexpr std::uint8_t kUhmRateSkip = 0;
constexpr std::uint8_t kUhmFirmware = 112;  // 1.12, in hundredths
constexpr std::uint8_t kGyroMode = 1;
constexpr std::uint8_t kGyroSubMode = 0;
constexpr std::uint8_t kGyroRateSkip = 0;
constexpr std::int16_t kGyroFirmware = 1021;  // "a1.02": the letter is the last digit
constexpr std::int16_t kUbxFirmware = 2051;
constexpr std::uint32_t kGyroHoursAtStart = 90061;  // minutes: 1501 h 01 min
// Also minutes: 340 h 17 min.
constexpr std::uint32_t kUbxHoursAtStart = 20417;
constexpr std::int16_t kUhmSerialNumber = 1177;
constexpr std::int16_t kUmkSensorSerialNumber = 871;

// The gyro's pushes are reported in counts of 1/13.89 °/hr.
constexpr double kPushCountsPerDegreeHour = 13.89;
// The earth turns once in a sidereal day, hence slightly more than 15° an hour.
constexpr double kEarthRateDegreesPerHour = 15.041;
constexpr double kPi = 3.14159265358979323846;

// A gyro left free for an hour is 36° out.
constexpr double kGyroDriftPerSecond = 0.01;   // free-running gyro, degrees
// A gap of 10° takes 20 s to close.
constexpr double kSlavingPerSecond = 0.5;      // slaved gyro pulled towards magnetic
constexpr double kPrecessionPerCount = 0.01;   // degrees per unit of the hold count
// Half a minute of measurement for a second of running, so the first five minutes pass in 10 s.
constexpr double kBiasMinutesPerSecond = 0.5;  // the measurement runs at 30 × real time

// The remainder is needed after rounding: 359.996° becomes 36000, which must go out as 0 and not
// as 360.00°.
std::uint16_t hundredths(double degrees) {
  return static_cast<std::uint16_t>(std::lround(wrap360(degrees) * 100.0) % 36000);
}

// Halves round away from zero, and the range is ±3276.7.
std::int16_t tenths(double value) {
  return static_cast<std::int16_t>(std::lround(value * 10.0));
}

// A frame of a receivable type, sync bytes and type filled, CRC left to finish().
Bytes blankFrame(std::uint8_t type) {
  Bytes frame(static_cast<std::size_t>(receivedFrameLength(type)), 0);
  if (frame.size() < 3) return frame;  // not a type the program receives
  frame[0] = kSync1;
  frame[1] = kSync2;
  frame[2] = type;
  return frame;
}

// Must be the last step in building a frame, since a byte changed afterwards would no longer match
// the CRC.
Bytes finish(Bytes frame) {
  const std::size_t n = frame.size();
  putU16le(frame, n - 2, linkCrc16(0, frame.data(), n - 2));
  return frame;
}

// The cast keeps the bit pattern, so -5 goes out as FB FF and is read back as a signed word.
void putI16(Bytes& frame, std::size_t offset, std::int16_t value) {
  putU16le(frame, offset, static_cast<std::uint16_t>(value));
}

// The field is 21 characters wide: longer text is cut and shorter text is padded with spaces.
void putDescription(Bytes& frame, std::size_t offset, const std::string& text) {
  for (std::size_t i = 0; i < 21; ++i) {
    frame[offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
  }
}

}  // namespace

DeviceModel::DeviceModel(DeviceOptions options)
    : options_(options),
      rateHz_(options.rateHz),
      serialNumber_(options.device == DeviceKind::Umk ? 3456 : 2345),
      sensorSerialNumber_(options.device == DeviceKind::Umk ? kUmkSensorSerialNumber
                                                            : kUhmSerialNumber) {
  // Runs once the members have their starting values, because the records copy the latitude,
  // slaving rate and bias selection from them.
  seedRecords();
}

// ---------------------------------------------------------------- motion of the device state

void DeviceModel::advance(double now) {
  // A repeated time gives 0 and moves nothing. That matters because poll() and the dataFrame() it
  // calls both advance to the same `now`.
  const double dt = std::max(0.0, now - lastAdvance_);
  lastAdvance_ = now;
  if (slaved_) {
    // The slaved gyro is pulled towards the magnetic heading, whose error it then carries.
    const Motion m = motionAt(now, options_.turnSeconds, options_.turnReverseEvery);
    double uncorrected = 0;
    // The offset the gyro should have: magnetic less true heading, wrapped to 0 to 360.
    const double target = wrap360(correctedUhmHeading(m.heading, &uncorrected) - m.heading);
    // Brought to the shorter way round. With a target of 359 and an offset of 0.5 the plain
    // difference is 358.5, which becomes -1.5, so the gyro turns back a little instead of almost a
    // full circle.
    double difference = target - gyroOffset_;
    if (difference > 180) difference -= 360;
    if (difference < -180) difference += 360;
    const double step = kSlavingPerSecond * dt;
    // The clamp limits the speed and also stops the gyro overshooting: a gap smaller than the step
    // is closed exactly.
    gyroOffset_ += std::clamp(difference, -step, step);
  } else {
    gyroOffset_ += kGyroDriftPerSecond * dt;
  }
  // Status 1 is a measurement in its first five minutes and 2 one beyond them. In any other state
  // biasMinutes_ stays as it was, so a stopped measurement keeps its length.
  if (biasStatus_ == 1 || biasStatus_ == 2) {
    // Worked out afresh from the start time rather than added up, so the length does not depend on
    // how often advance() is called.
    biasMinutes_ = (now - biasStartedAt_) * kBiasMinutesPerSecond;
    if (biasMinutes_ >= 5.0) biasStatus_ = 2;
  }
}

double DeviceModel::correctedUhmHeading(double trueHeading, double* uncorrected) const {
  const double raw = wrap360(trueHeading + compassError(trueHeading));
  *uncorrected = raw;
  if (!ram_.valid) return raw;
  // A raw heading of 359.7 rounds to 360, which the remainder turns into entry 0.
  const auto index = static_cast<std::size_t>(std::lround(raw)) % 360;
  return wrap360(raw + ram_.entries[index] / 10.0);
}

// Outside a uBX this is true whatever the device, so answers() has to check the kind as well.
// Within a uBX the mode decides which units are behind it.
bool DeviceModel::uhmReported() const {
  if (options_.device != DeviceKind::Ubx) return true;
  return options_.ubxMode == 0 || options_.ubxMode == 1 || options_.ubxMode == 4 ||
         options_.ubxMode == 5;
}

// As with uhmReported(), true for a device other than a uBX, even a lone uHM.
bool DeviceModel::gyroReported() const {
  if (options_.device != DeviceKind::Ubx) return true;
  return options_.ubxMode == 1 || options_.ubxMode == 2 || options_.ubxMode == 5 ||
         options_.ubxMode == 6;
}

bool DeviceModel::nsgReported() const {
  return options_.device == DeviceKind::Ubx && options_.ubxMode >= 3;
}

// Of the uBX modes that report a gyro, 1, 2, 5 and 6, modes 2 and 6 have a uMK behind it.
bool DeviceModel::umkReported() const {
  if (options_.device == DeviceKind::Umk) return true;
  return options_.device == DeviceKind::Ubx && (options_.ubxMode == 2 || options_.ubxMode == 6);
}

// A device acts only on the commands meant for a unit it is or has behind it: the uHM's own
// (also through a uRT, which carries the uHM's traffic, or through a uBX), the gyro unit's,
// the uMK's calibration, the interface board's. The rate is everyone's.
bool DeviceModel::answers(int command) const {
  const bool uhm = options_.device == DeviceKind::Uhm || options_.device == DeviceKind::Urt ||
                   (options_.device == DeviceKind::Ubx && uhmReported());
  const bool gyro = options_.device == DeviceKind::Urt || options_.device == DeviceKind::Umk ||
                    (options_.device == DeviceKind::Ubx && gyroReported());
  // Tested before the number ranges, so that no device kind can be shut out from it.
  if (command == static_cast<int>(Command::SetOutputRate)) return true;
  if (command <= 3 || (command >= 48 && command <= 53)) return uhm;
  if (command >= 7 && command <= 33) return gyro;
  if (command >= 96 && command <= 99) return options_.device == DeviceKind::Ubx;
  if (command >= 128 && command <= 130) return gyro;
  // The uMK's calibration needs more than a gyro: a uBX in mode 1 accepts command 130 but not 131.
  if (command >= 131 && command <= 135) return umkReported();
  return false;
}

// The uBX adds its own status page to the gyro unit's seven.
int DeviceModel::pageCount() const {
  return options_.device == DeviceKind::Ubx ? 8 : 7;
}

// How far the gyro stands from the magnetic heading, degrees, -180 to 180.
double DeviceModel::magneticMinusGyro(double now) const {
  const Motion m = motionAt(now, options_.turnSeconds, options_.turnReverseEvery);
  double uncorrected = 0;
  double difference = correctedUhmHeading(m.heading, &uncorrected) - (m.heading + gyroOffset_);
  // The gyro heading is not wrapped here, so whole turns come off first. Magnetic 1 against gyro
  // 359 gives -358, which becomes 2. A gap of half a turn reads as 180, whichever side it came
  // from.
  difference = std::fmod(difference, 360.0);
  if (difference > 180) difference -= 360;
  if (difference <= -180) difference += 360;
  return difference;
}

// The slaved gyro is pushed towards magnetic at up to the slaving rate; 0 means not slaved, so
// a slaved gyro always reports at least one count.
std::int32_t DeviceModel::slavingPushRaw(double now) const {
  if (!slaved_) return 0;
  // The slaving rate is held in tenths of a degree per hour.
  const double limit = slavingRate_ / 10.0;
  // Each degree of gap asks for 60 °/hr, up to the limit. With a slaving rate of 200 the limit is
  // 20 °/hr: a gap of 0.1° gives 6 °/hr, or 83 counts, and a gap of 0.5° is held at 20 °/hr, or
  // 278 counts.
  const double push = std::clamp(magneticMinusGyro(now) * 60.0, -limit, limit);
  const auto raw = static_cast<std::int32_t>(std::lround(push * kPushCountsPerDegreeHour));
  if (raw != 0) return raw;
  return push < 0 ? -1 : 1;
}

// Selection 1 is the factory bias, 2 the user's and anything else none. Biases are in hundredths
// of a degree per hour, so 120 is 1.2 °/hr and reads as 17 counts.
std::int32_t DeviceModel::biasPushRaw() const {
  const std::int16_t bias = biasSelection_ == 1   ? factoryBias_
                            : biasSelection_ == 2 ? userBias_
                                                  : 0;
  return static_cast<std::int32_t>(std::lround(bias / 100.0 * kPushCountsPerDegreeHour));
}

// The earth turns the gyro counter-clockwise in the north.
std::int16_t DeviceModel::earthPushRaw() const {
  // Latitude is in tenths of a degree. At 450, which is 45.0° north, the rate is 10.64 °/hr and
  // the result -148 counts; a negative latitude turns the sign round.
  const double rate = kEarthRateDegreesPerHour * std::sin(latitude_ / 10.0 * kPi / 180.0);
  return static_cast<std::int16_t>(std::lround(-rate * kPushCountsPerDegreeHour));
}

// Counts whole minutes up to the last advance(), so 119 s adds 1.
std::uint32_t DeviceModel::hoursRunMinutes() const {
  return kGyroHoursAtStart + static_cast<std::uint32_t>(lastAdvance_ / 60.0);
}

// ---------------------------------------------------------------- outgoing frames

std::vector<Bytes> DeviceModel::poll(double now) {
  // The order in the result is the data frame, then calibration progress, then answers in the
  // order their commands came.
  std::vector<Bytes> frames;
  advance(now);
  // The test for a positive rate also guards the division by it below. At most one data frame
  // leaves per call, so the caller has to poll at least as often as the rate.
  if (rateHz_ > 0 && now >= nextFrameAt_) {
    frames.push_back(dataFrame(now));
    if (magCalRunning_)
      frames.push_back(
          magCalProgress(motionAt(now, options_.turnSeconds, options_.turnReverseEvery)));
    // The next time is counted from the schedule, not from `now`, so late polls do not lower the
    // average rate. The backlog is capped at one second: after a long pause at 10 Hz about ten
    // frames are made up, not the whole gap.
    nextFrameAt_ = std::max(nextFrameAt_ + 1.0 / rateHz_, now - 1.0);
  }
  for (Bytes& answer : answers_)
    frames.push_back(std::move(answer));
  answers_.clear();
  return frames;
}

// Builds a data frame whether or not one is due; the timing is left to poll(). It advances the
// state itself, so it can be used on its own.
Bytes DeviceModel::dataFrame(double now) {
  advance(now);
  const Motion m = motionAt(now, options_.turnSeconds, options_.turnReverseEvery);
  ++framesSent_;
  // A negative start time switches the alarm off. The window excludes its end: a start of 20 and a
  // length of 5 cover 20 up to but not including 25.
  waterIngress_ = options_.waterAlarmAt >= 0 && now >= options_.waterAlarmAt &&
                  now < options_.waterAlarmAt + options_.waterAlarmFor;
  if (options_.device != DeviceKind::Uhm) return sensorFrame(m);
  Bytes frame = uhmFrame(m);
  // Has to follow uhmFrame(), which fills the reading_ that the error is taken from.
  noteHeadingError(now, m.heading);
  return frame;
}

// Gathers heading errors over one turn, measured by time. A start of -1 means no turn is under
// way, so the next frame opens a new one. That is also how a change of the RAM table throws away a
// half-measured turn.
void DeviceModel::noteHeadingError(double now, double trueHeading) {
  if (turnStartedAt_ < 0) {
    turnStartedAt_ = now;
    errorSquares_ = 0;
    largestError_ = 0;
    errorFrames_ = 0;
  }
  // Taken the short way round: a reading of 1 against a true 359 is an error of 2, not -358.
  double error = std::fmod(reading_.magneticHeading - trueHeading, 360.0);
  if (error > 180) error -= 360;
  if (error <= -180) error += 360;
  errorSquares_ += error * error;
  // Compared by size but stored with its sign, so the result tells which way the heading was out.
  if (std::fabs(error) > std::fabs(largestError_)) largestError_ = error;
  ++errorFrames_;
  if (now - turnStartedAt_ >= options_.turnSeconds) {
    // The first figure is the root mean square: errors of 1, -1 and 2 give 1.41. The count is at
    // least 1 here, having just been raised. A finished turn that nobody has taken is replaced.
    finishedTurn_ =
        TurnError{std::sqrt(errorSquares_ / errorFrames_), largestError_, errorFrames_, ram_.valid};
    turnStartedAt_ = -1;
  }
}

// Hands over a finished turn once; further calls return nothing until another turn is complete.
std::optional<TurnError> DeviceModel::takeTurnError() {
  std::optional<TurnError> turn = finishedTurn_;
  finishedTurn_.reset();
  return turn;
}

Bytes DeviceModel::uhmFrame(const Motion& m) {
  // Starts from a fresh reading, so fields a uHM does not fill hold their defaults. The values are
  // kept unrounded, while the frame carries them in hundredths or tenths.
  reading_ = Reading{};
  double uncorrected = 0;
  reading_.magneticHeading = correctedUhmHeading(m.heading, &uncorrected);
  reading_.uncorrectedHeading = uncorrected;
  reading_.pitch = m.pitch;
  reading_.roll = m.roll;
  reading_.heave = m.heave;
  reading_.temperature = m.temperature;
  // Tilt stands in for acceleration at 17 counts a degree, so a pitch of 2° gives 34.
  reading_.accelX = static_cast<std::int16_t>(std::lround(m.pitch * 17.0));
  reading_.accelY = static_cast<std::int16_t>(std::lround(m.roll * 17.0));

  Bytes frame = blankFrame(extended_ ? kUhmExtendedData : kUhmStandardData);
  putU16le(frame, 3, hundredths(reading_.magneticHeading));
  putI16(frame, 5, static_cast<std::int16_t>(std::lround(m.heave * 100.0)));
  putI16(frame, 7, tenths(m.pitch));
  putI16(frame, 9, tenths(m.roll));
  putI16(frame, 11, tenths(m.temperature));
  std::uint8_t flags = kUhmDataOk;
  // The two bits go together because a valid RAM table is always applied.
  if (ram_.valid) flags |= kUhmRamTableActive | kUhmRamTableValid;
  if (flash_.valid) flags |= kUhmFlashTableValid;
  if (calibrationMode_) flags |= kUhmCalibrating;
  if (waterIngress_) flags |= kUhmWaterIngress;
  frame[13] = flags;
  // The standard frame has the uncorrected heading at byte 14. The extended one uses that byte for
  // its page number and moves the heading to byte 23.
  if (!extended_) {
    putU16le(frame, 14, hundredths(uncorrected));
  } else if (framesSent_ % 10 == 0) {
    frame[14] = 0;  // identity page
    putI16(frame, 15, sensorSerialNumber_);
    frame[17] = kUhmMode;
    frame[18] = kUhmRateSkip;
    frame[19] = kUhmFirmware;
    putU16le(frame, 23, hundredths(uncorrected));
  } else {
    frame[14] = 1;  // accelerations
    putI16(frame, 15, reading_.accelX);
    putI16(frame, 17, reading_.accelY);
    putU16le(frame, 23, hundredths(uncorrected));
  }
  return finish(std::move(frame));
}

Bytes DeviceModel::sensorFrame(const Motion& m) {
  reading_ = Reading{};
  double uncorrected = 0;
  reading_.magneticHeading = correctedUhmHeading(m.heading, &uncorrected);
  reading_.uncorrectedHeading = uncorrected;
  reading_.gyroHeading = wrap360(m.heading + gyroOffset_);
  // The NSG heading is the true one, with neither compass error nor gyro drift in it.
  reading_.nsgHeading = m.heading;
  reading_.pitch = m.pitch;
  reading_.roll = m.roll;
  reading_.heave = m.heave;
  reading_.temperature = m.temperature;
  reading_.accelX = static_cast<std::int16_t>(std::lround(m.pitch * 17.0));
  reading_.accelY = static_cast<std::int16_t>(std::lround(m.roll * 17.0));
  reading_.status = slaved_ ? kStatusSlaved : kStatusFree;
  std::uint8_t flags = 0x01;                     // uHM sensor data OK
  if (waterIngress_) flags |= kUhmWaterIngress;  // the uHM's, as the second sensor carries it
  if (options_.device == DeviceKind::Umk) flags |= 0x10;
  if (options_.device == DeviceKind::Ubx) flags |= options_.ubxBoard == 2 ? 0x40 : 0x20;
  reading_.sourceFlags = flags;
  reading_.page = nextPage_;
  // One page goes with each frame in turn, so a full set takes 8 frames from a uBX and 7 from the
  // others. The remainder brings the last page back to 0.
  nextPage_ = static_cast<std::uint8_t>((nextPage_ + 1) % pageCount());

  Bytes frame = blankFrame(kSensorData);
  putU16le(frame, 3, hundredths(reading_.magneticHeading));
  putI16(frame, 5, static_cast<std::int16_t>(std::lround(m.heave * 100.0)));
  putI16(frame, 7, tenths(m.pitch));
  putI16(frame, 9, tenths(m.roll));
  putI16(frame, 11, reading_.accelX);
  putI16(frame, 13, reading_.accelY);
  putU16le(frame, 15, hundredths(reading_.gyroHeading));
  putU16le(frame, 17, hundredths(reading_.nsgHeading));
  frame[19] = reading_.status;
  frame[20] = flags;
  fillPage(frame, reading_.page);
  return finish(std::move(frame));
}

// Fills a scratch frame and reads the word back, so the answer is what a real frame would carry
// now. The page sequence is left alone. Words are numbered from 1.
std::int16_t DeviceModel::pageWord(int page, int word) const {
  Bytes scratch(kSensorDataLength, 0);
  fillPage(scratch, static_cast<std::uint8_t>(page));
  return i16le(scratch, 28 + 2 * static_cast<std::size_t>(word - 1));
}

// Writes the page number at byte 21, two single bytes at 22 and 23, a double word at 24 and words
// 1 to 4 at 28, 30, 32 and 34. A field a page does not set keeps what the caller put there, so the
// frame must arrive filled with zeros.
void DeviceModel::fillPage(std::span<std::uint8_t> frame, std::uint8_t page) const {
  const auto word = [&](int n, std::int16_t value) {
    putU16le(frame, 28 + 2 * static_cast<std::size_t>(n - 1), static_cast<std::uint16_t>(value));
  };
  // Negative values keep their bit pattern, so -1 goes out as four FF bytes.
  const auto doubleWord = [&](std::int64_t value) {
    putU32le(frame, 24, static_cast<std::uint32_t>(value));
  };
  frame[21] = page;
  const double now = lastAdvance_;
  const bool ubx = options_.device == DeviceKind::Ubx;
  // Falls from 1 at the start of a bias measurement to 0.37 after 20 minutes, which makes the
  // figures on pages 5 and 6 settle.
  const double settle = std::exp(-biasMinutes_ / 20.0);
  switch (page) {
    case 0:  // identities and the gyro's raw output
      frame[22] = kUhmMode;
      frame[23] = kUhmRateSkip;
      doubleWord(
          std::lround(turnRateAt(now, options_.turnSeconds, options_.turnReverseEvery) * 1e6));
      word(1, serialNumber_);
      word(3, latitude_);
      word(4, sensorSerialNumber_);
      break;
    case 1:  // bias, latitude and slaving settings
      frame[22] = biasSelection_;
      frame[23] = latitudeSet_ ? 1 : 0;
      // In millionths of a degree: 0.5° is sent as 500000. Page 3 sends the same gap in
      // hundredths, where ±180° is ±18000 and still fits a word.
      doubleWord(std::lround(magneticMinusGyro(now) * 1e6));
      word(1, factoryBias_);
      word(2, userBias_);
      word(3, slavingRate_);
      word(4, tenths(motionAt(now, options_.turnSeconds, options_.turnReverseEvery).temperature));
      break;
    case 2:  // modes and hours run
      // Two values share the byte, the mode in the low four bits and the submode above them.
      frame[22] = static_cast<std::uint8_t>(kGyroMode | kGyroSubMode << 4);
      frame[23] = kGyroRateSkip;
      doubleWord(hoursRunMinutes());
      word(1, nsgOffset_);
      word(2, uhmOffset_);
      break;
    case 3:  // slaving, firmware and the bias measurement
      frame[22] = nsgReported() ? 2 : 0;
      frame[23] = biasStatus_;
      doubleWord(slavingPushRaw(now));
      word(1, kGyroFirmware);
      word(2, averageBias());
      word(3, static_cast<std::int16_t>(biasMinutes_));
      word(4, static_cast<std::int16_t>(std::lround(magneticMinusGyro(now) * 100.0)));
      break;
    case 4:  // the pushes, and the interface board's identity
      frame[22] = kUhmFirmware;
      frame[23] = ubx ? ubxSerialNumber_ : 0;
      doubleWord(biasPushRaw());
      word(1, earthPushRaw());
      word(4, ubx ? kUbxFirmware : 0);
      break;
    case 5:
    case 6: {
      // Six figures run over two pages, 1 to 4 on page 5 and 5 to 6 on page 6. At the start they
      // are 30, 60, 90, 120, 150 and 180; after 20 minutes the fourth has fallen from 120 to 44.
      // Page 6 uses its two spare words for the average bias and the roll.
      const int first = page == 5 ? 1 : 5;
      for (int i = 0; i < (page == 5 ? 4 : 2); ++i) {
        word(i + 1, static_cast<std::int16_t>(std::lround((first + i) * 30 * settle)));
      }
      if (page == 6) {
        word(3, averageBias());
        word(4, static_cast<std::int16_t>(std::lround(std::fabs(
                    motionAt(now, options_.turnSeconds, options_.turnReverseEvery).roll))));
      }
      break;
    }
    case 7:  // the interface unit's status
      frame[22] = uhmReported() ? kValid : kAbsent;
      frame[23] = gyroReported() ? kValid : kAbsent;
      // Once cleared, the minutes count from that moment; until then they add to the starting
      // figure.
      doubleWord(ubxHoursClearedAt_ ? static_cast<std::uint32_t>((now - *ubxHoursClearedAt_) / 60.0)
                                    : kUbxHoursAtStart + static_cast<std::uint32_t>(now / 60.0));
      word(1, nsgReported() ? kValid : kAbsent);
      word(2, static_cast<std::int16_t>(options_.ubxMode));
      word(3, 0);
      word(4, 255);  // ASCII output disabled
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- incoming commands

void DeviceModel::receive(std::span<const std::uint8_t> bytes, double now) {
  // The reader passes on frames of two types, with the length of their type and a good CRC. What
  // is not a command is therefore a table, and fixed offsets can be read without checking the
  // length. A frame split between calls is acted on when its last byte arrives.
  for (const Bytes& frame : reader_.feed(bytes)) {
    if (frame[2] == kCommand) {
      command(frame, now);
    } else {
      table(frame);
    }
  }
}

void DeviceModel::command(const Bytes& frame, double now) {
  // The number is at byte 3, a one-byte parameter at byte 4 and a signed word at bytes 10 and 11.
  // Which parameter counts depends on the command.
  const int number = frame[3];
  const std::uint8_t byte = frame[4];
  const auto word = static_cast<std::int16_t>(u16le(frame, 10));
  // Done before the command takes effect, so the time up to now passes under the old settings. A
  // gyro told to slave has first drifted freely until this moment.
  advance(now);
  // A command for a unit the device does not have is dropped without an answer.
  if (!answers(number)) return;
  switch (static_cast<Command>(number)) {
    case Command::RequestStandardPackets:
      extended_ = false;
      break;
    case Command::RequestExtendedPackets:
      extended_ = true;
      break;
    case Command::SetOutputRate:
      // Any other value, 0 included, leaves the rate as it was.
      if (byte == 20 || byte == 10 || byte == 5 || byte == 4 || byte == 2 || byte == 1) {
        rateHz_ = byte;
      }
      break;
    case Command::PrecessClockwise:
      // A hold count of 50 turns the gyro 0.5°. If it is slaved, advance() pulls it back again.
      gyroOffset_ += byte * kPrecessionPerCount;
      break;
    case Command::PrecessCounterClockwise:
      gyroOffset_ -= byte * kPrecessionPerCount;
      break;
    case Command::SlavingOff:
      slaved_ = false;
      break;
    case Command::SlavingOn:
      slaved_ = true;
      break;
    case Command::SetUrtHeadingToUhm: {
      double uncorrected = 0;
      const Motion m = motionAt(now, options_.turnSeconds, options_.turnReverseEvery);
      // Puts the gyro on the magnetic heading at once, where slaving would approach it at half a
      // degree a second.
      gyroOffset_ = correctedUhmHeading(m.heading, &uncorrected) - m.heading;
      break;
    }
    case Command::SetNsgHeadingOffset:
      nsgOffset_ = word;
      break;
    case Command::SetUhmHeadingOffset:
      uhmOffset_ = word;
      break;
    case Command::RequestEepromSystem:
      // The answer is built now but sent by the next poll(), so it shows the state at the time of
      // the command even if a later command changes it first.
      answers_.push_back(eepromSystem());
      break;
    case Command::RequestEepromBias:
      answers_.push_back(eepromBias());
      break;
    case Command::RequestEepromPowerUp:
      answers_.push_back(eepromPowerUp());
      break;
    case Command::SetLatitude:
      latitude_ = word;
      latitudeSet_ = true;
      break;
    case Command::SetFactoryBias:
      factoryBias_ = word;
      break;
    case Command::SetUserBias:
      userBias_ = word;
      break;
    case Command::StartBiasMeasurement:
      biasStatus_ = 1;
      biasStartedAt_ = now;
      biasMinutes_ = 0;
      break;
    case Command::StopBiasMeasurement:
      // Stopped by the user (3), whether or not the first five minutes were over; the device
      // keeps what it measured. Only movement stops it with 4, and the simulator never moves
      // during a measurement.
      if (biasStatus_ == 1 || biasStatus_ == 2) {
        // Set before the record is stored, because the record copies the status.
        biasStatus_ = 3;
        storeBiasMeasurement();
      }
      break;
    case Command::SelectBiasCorrection:
      // A selection outside 0 to 2 is ignored and the old one stays.
      if (word >= 0 && word <= 2) biasSelection_ = static_cast<std::uint8_t>(word);
      break;
    case Command::SetUrtSerialNumber:
      serialNumber_ = word;
      break;
    case Command::SetSlavingRate:
      slavingRate_ = word;
      break;
    case Command::SetUbxSerialNumber:
      ubxSerialNumber_ = static_cast<std::uint8_t>(word);  // the page carries one byte
      break;
    case Command::ClearUbxHoursRun:
      ubxHoursClearedAt_ = now;
      break;
    case Command::ClearUrtOffsets:
      nsgOffset_ = 0;
      uhmOffset_ = 0;
      break;
    case Command::ClearPowerUpRecords:
      powerUpRecords_.clear();
      break;
    case Command::ClearBiasRecords:
      biasRecords_.clear();
      break;
    case Command::CalibrationMode:
      calibrationMode_ = byte == 1;
      break;
    case Command::ReadRamLut:
      // Tables sent out are marked 2 for RAM and 1 for flash, while table() accepts those marked
      // 0.
      answers_.push_back(lookUpTableFrame(ram_, 2));
      break;
    case Command::ReadFlashLut:
      answers_.push_back(lookUpTableFrame(flash_, 1));
      break;
    case Command::CopyRamLutToFlash:
      // Copies the whole table, its validity and description included, so an empty RAM table
      // leaves flash empty too.
      flash_ = ram_;
      break;
    case Command::EraseFlashLut:
      flash_ = Table{};
      break;
    case Command::EraseRamLut:
      ram_ = Table{};
      // Headings are uncorrected from here on, so the turn under way would mix two states and is
      // given up.
      turnStartedAt_ = -1;
      break;
    case Command::StartMagCalibration:
      magCalRunning_ = true;
      magCalTableErased_ = false;
      break;
    case Command::StopMagCalibration:
      magCalRunning_ = false;
      break;
    case Command::RequestMagCalTable:
      answers_.push_back(magCalTable());
      break;
    case Command::EraseMagCalTable:
      magCalTableErased_ = true;
      break;
    default:
      break;  // resets, saves and the rest have no visible effect here
  }
}

void DeviceModel::table(const Bytes& frame) {
  // A table from the program goes into RAM and is applied at once.
  if (frame[3] != 0) return;
  Table received;
  // The 360 two-byte entries from offset 4 end just before byte 724, the validity mark; the 21
  // characters of the description fill bytes 725 to 745.
  received.valid = frame[724] == 1;
  for (std::size_t k = 0; k < 360; ++k)
    received.entries[k] = i16le(frame, 4 + 2 * k);
  received.description.assign(frame.begin() + 725, frame.begin() + 746);
  // A table not marked valid changes nothing, and the one in RAM stays in use.
  if (!received.valid) return;
  ram_ = received;
  turnStartedAt_ = -1;  // a turn measures one table
}

// Uses the layout that table() reads, with `kind` in byte 3 telling the receiver which memory the
// table came from.
Bytes DeviceModel::lookUpTableFrame(const Table& t, std::uint8_t kind) const {
  Bytes frame = blankFrame(kLookUpTable);
  frame[3] = kind;
  for (std::size_t k = 0; k < 360; ++k)
    putI16(frame, 4 + 2 * k, t.entries[k]);
  frame[724] = t.valid ? 1 : 0;
  putDescription(frame, 725, t.description);
  return finish(std::move(frame));
}

// ---------------------------------------------------------------- EEPROM records

// The history a unit brings from the factory and its first years at sea.
void DeviceModel::seedRecords() {
  // Record 3 is the one stopped by movement, status 4: its timestamp is 53000 minutes, its length
  // 105 and its bias 99.
  for (int r = 0; r < 6; ++r) {
    BiasRecord record;
    record.timestamp = static_cast<std::uint32_t>(20000 + 11000 * r);
    record.duration = static_cast<std::int16_t>(60 + 15 * r);
    record.latitude = latitude_;
    record.status = r == 3 ? 4 : 3;
    record.bias = static_cast<std::int16_t>(120 - 7 * r);
    biasRecords_.add(record);
  }
  for (int r = 0; r < 37; ++r) {
    PowerUpRecord record;
    // The last of the 37 falls at 87900 minutes, before the 90061 the gyro starts from, so no
    // record lies in the future. Keep it so if the counts or steps change.
    record.timestamp = static_cast<std::uint32_t>(1500 + 2400 * r);
    record.bias = static_cast<std::int16_t>(125 - r);
    record.slavingRate = slavingRate_;
    record.latitude = latitude_;
    record.firmware = r < 20 ? 1017 : kGyroFirmware;
    record.biasSelection = biasSelection_;
    record.flags = 0x01;
    powerUpRecords_.add(record);
  }
}

// A measurement that ends is kept in the bias history.
void DeviceModel::storeBiasMeasurement() {
  BiasRecord record;
  record.timestamp = hoursRunMinutes();
  record.duration = static_cast<std::int16_t>(biasMinutes_);
  record.latitude = latitude_;
  record.status = biasStatus_;
  record.bias = averageBias();
  biasRecords_.add(record);
  ++biasMeasurements_;
}

// Settles towards 87 as the measurement goes on: 127 at the start and 102 after 20 minutes. The
// length is frozen when a measurement stops, so this goes on giving its final figure.
std::int16_t DeviceModel::averageBias() const {
  return static_cast<std::int16_t>(std::lround(87 + 40 * std::exp(-biasMinutes_ / 20.0)));
}

Bytes DeviceModel::eepromSystem() const {
  // Bytes not written below stay 0 from blankFrame().
  Bytes f = blankFrame(kEepromSystem);
  putI16(f, 3, serialNumber_);
  putI16(f, 5, 0);
  putI16(f, 7, factoryBias_);
  putI16(f, 9, userBias_);
  f[11] = biasSelection_;
  putI16(f, 12, latitude_);
  f[14] = 0x01;  // earth-rate correction on
  putI16(f, 35, slavingRate_);
  putI16(f, 37, nsgOffset_);
  putI16(f, 39, uhmOffset_);
  putI16(f, 41, 0);
  putI16(f, 43, 0);
  putU32le(f, 67, hoursRunMinutes());
  putU16le(f, 71, powerUpCycles_);
  putU16le(f, 73, biasMeasurements_);
  // The counts and latest slots of the two histories go here, while the records themselves travel
  // in the frames of eepromPowerUp() and eepromBias().
  f[75] = static_cast<std::uint8_t>(powerUpRecords_.held());
  f[76] = static_cast<std::uint8_t>(powerUpRecords_.latestSlot());
  f[77] = static_cast<std::uint8_t>(biasRecords_.held());
  f[78] = static_cast<std::uint8_t>(biasRecords_.latestSlot());
  putI16(f, 79, kGyroFirmware);
  return finish(std::move(f));
}

Bytes DeviceModel::eepromBias() const {
  Bytes f = blankFrame(kEepromBias);
  // The loop runs over the slots and not over the records held, so the frame has the same layout
  // however full the history is. Each slot takes 16 bytes from offset 3, of which 11 are used:
  // slot 2 starts at 35.
  for (int r = 0; r < BiasRecords::kSlots; ++r) {
    const BiasRecord& record = biasRecords_.at(r);
    const std::size_t at = 3 + 16 * static_cast<std::size_t>(r);
    putU32le(f, at, record.timestamp);
    putI16(f, at + 4, record.duration);
    putI16(f, at + 6, record.latitude);
    f[at + 8] = record.status;
    putI16(f, at + 9, record.bias);
  }
  return finish(std::move(f));
}

Bytes DeviceModel::eepromPowerUp() const {
  Bytes f = blankFrame(kEepromPowerUp);
  // The same 16-byte spacing as the bias records, here with 14 bytes used.
  for (int r = 0; r < PowerUpRecords::kSlots; ++r) {
    const PowerUpRecord& record = powerUpRecords_.at(r);
    const std::size_t at = 3 + 16 * static_cast<std::size_t>(r);
    putU32le(f, at, record.timestamp);
    putI16(f, at + 4, record.bias);
    putI16(f, at + 6, record.slavingRate);
    putI16(f, at + 8, record.latitude);
    putI16(f, at + 10, record.firmware);
    f[at + 12] = record.biasSelection;
    f[at + 13] = record.flags;
  }
  return finish(std::move(f));
}

// ---------------------------------------------------------------- uMK magnetic calibration

Bytes DeviceModel::magCalProgress(const Motion& m) {
  // The remainder keeps the index in the table when a heading such as 359.6 rounds up to 360.
  const auto heading = static_cast<std::size_t>(std::lround(m.heading)) % 360;
  std::uint8_t& readings = magCalReadings_[heading];
  // Each progress frame adds 25 readings to its degree and stops at 50, so a degree is complete
  // after two frames.
  readings = static_cast<std::uint8_t>(std::min(50, readings + 25));
  Bytes f = blankFrame(kUmkCalStatus);
  putI16(f, 3, static_cast<std::int16_t>(heading));
  putI16(f, 5, static_cast<std::int16_t>(std::lround(480 + 20 * std::sin(m.heading))));
  f[7] = readings;
  return finish(std::move(f));
}

Bytes DeviceModel::magCalTable() const {
  Bytes f = blankFrame(kUmkCalTable);
  for (std::size_t k = 0; k < 360; ++k) {
    // A degree with fewer than 50 readings keeps the 0 from blankFrame(), as does the whole table
    // once erased.
    if (magCalTableErased_ || magCalReadings_[k] < 50) continue;
    // Entries are signed bytes written 0..127 and 129..255 for -127..-1.
    const long value =
        std::clamp(std::lround(-compassError(static_cast<double>(k)) * 10.0), -127L, 127L);
    // The entry is the compass error with its sign turned round, in tenths of a degree and held
    // within ±12.7°. An error of 3.0° gives -30, written as 226, and one of -3.0° gives 30. The
    // clamp stops at -127, so 128 is never written.
    f[3 + k] = static_cast<std::uint8_t>(value < 0 ? 256 + value : value);
  }
  return finish(std::move(f));
}

// ---------------------------------------------------------------- reference heading

std::string DeviceModel::referenceSentence(double now) const {
  // Rounded to the sentence's tenth first, so 359.96 reads 000.0 and not 360.0.
  // A reference gyro whose output lags tells, now, the heading of a moment ago.
  const double told = now - options_.referenceDelaySeconds;
  double heading =
      std::round(motionAt(told, options_.turnSeconds, options_.turnReverseEvery).heading * 10.0) /
      10.0;
  if (heading >= 360.0) heading -= 360.0;
  char body[32];
  // Zeros fill the number to five characters, so 5.2° is written 005.2.
  std::snprintf(body, sizeof body, "HEHDT,%05.1f,T", heading);
  std::uint8_t checksum = 0;
  // The checksum is the exclusive-or of the characters between $ and *, as NMEA 0183 has it, which
  // is why the body is made first and the two signs are added afterwards.
  for (const char* c = body; *c != '\0'; ++c)
    checksum ^= static_cast<std::uint8_t>(*c);
  char sentence[48];
  std::snprintf(sentence, sizeof sentence, "$%s*%02X\r\n", body, checksum);
  return sentence;
}

}  // namespace uhm::sim

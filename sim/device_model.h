// One simulated device on the sensor link: what it sends at its output rate, and how it
// answers the commands and tables the program sends. Pure logic over byte vectors; the
// simulator program does the I/O.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "command_reader.h"
#include "eeprom_store.h"
#include "motion.h"

namespace uhm::sim {

using Bytes = std::vector<std::uint8_t>;

enum class DeviceKind { Uhm, Urt, Umk, Ubx };

struct DeviceOptions {
  DeviceKind device = DeviceKind::Urt;
  int ubxMode = 5;   // 0-6
  int ubxBoard = 1;  // 1: first PCB type (source flag bit 5), 2: second (bit 6)
  int rateHz = 10;   // 20, 10, 5, 4, 2 or 1
  double turnSeconds = kDefaultTurnSeconds;  // one full circle of the vessel
  int turnReverseEvery = 0;                  // turns between reversals; 0: always clockwise
  double referenceDelaySeconds = 0;          // how late the reference sentences tell the heading
  double waterAlarmAt = -1;  // seconds after the start the water comes in (negative: never)
  double waterAlarmFor = 0;  // ... and how long until it is out again
};

// The values one data frame carries, in engineering units, as the device means them.
struct Reading {
  double magneticHeading = 0;     // the uHM (or uMK sensor) heading as sent, corrected
  double uncorrectedHeading = 0;  // the uHM heading before its look-up table
  double gyroHeading = 0;
  double nsgHeading = 0;
  double pitch = 0;
  double roll = 0;
  double heave = 0;
  double temperature = 0;
  std::int16_t accelX = 0;
  std::int16_t accelY = 0;
  std::uint8_t status = 0;
  std::uint8_t sourceFlags = 0;
  std::uint8_t page = 0;
};

// How far the uHM heading sent was from the true heading over one full turn of the vessel:
// what a calibration is for, measured where the truth is known.
struct TurnError {
  double rms = 0;      // degrees
  double largest = 0;  // degrees, by magnitude, with its sign
  int frames = 0;
  bool ramTable = false;  // the RAM table corrected every frame of the turn
};

struct Table {
  bool valid = false;
  std::array<std::int16_t, 360> entries{};  // tenths of a degree
  std::string description = "No LUT Loaded!";
};

class DeviceModel {
 public:
  explicit DeviceModel(DeviceOptions options);

  // Everything due by `now` (seconds since start): data frames at the output rate, then any
  // answers queued by commands.
  std::vector<Bytes> poll(double now);
  // Bytes that arrived from the program.
  void receive(std::span<const std::uint8_t> bytes, double now);

  // The reference heading sentence at `now` ("$HEHDT,ddd.d,T*cs" CR LF).
  std::string referenceSentence(double now) const;

  // The data frame for `now` and what it means (the frame and page counters advance).
  Bytes dataFrame(double now);
  const Reading& lastReading() const { return reading_; }
  int framesSent() const { return framesSent_; }
  // The error over the turn just completed, once: a turn is counted from the first uHM frame
  // after the start or after the RAM table changed.
  std::optional<TurnError> takeTurnError();

  // --- device state, visible for tests ---
  bool slaved() const { return slaved_; }
  bool extendedPackets() const { return extended_; }
  int rateHz() const { return rateHz_; }
  const Table& ramTable() const { return ram_; }
  const Table& flashTable() const { return flash_; }
  bool calibrationMode() const { return calibrationMode_; }
  double gyroOffset() const { return gyroOffset_; }
  std::int16_t pageWord(int page, int word) const;

 private:
  void command(const Bytes& frame, double now);
  void table(const Bytes& frame);
  void advance(double now);
  Bytes uhmFrame(const Motion& m);
  Bytes sensorFrame(const Motion& m);
  void noteHeadingError(double now, double trueHeading);
  void fillPage(std::span<std::uint8_t> frame, std::uint8_t page) const;
  double correctedUhmHeading(double trueHeading, double* uncorrected) const;
  Bytes lookUpTableFrame(const Table& table, std::uint8_t kind) const;
  void seedRecords();
  void storeBiasMeasurement();
  std::int16_t averageBias() const;
  Bytes eepromSystem() const;
  Bytes eepromBias() const;
  Bytes eepromPowerUp() const;
  Bytes magCalProgress(const Motion& m);
  Bytes magCalTable() const;
  bool uhmReported() const;
  bool gyroReported() const;
  bool nsgReported() const;
  bool umkReported() const;
  bool answers(int command) const;
  int pageCount() const;
  double magneticMinusGyro(double now) const;
  std::int32_t slavingPushRaw(double now) const;
  std::int32_t biasPushRaw() const;
  std::int16_t earthPushRaw() const;
  std::uint32_t hoursRunMinutes() const;

  DeviceOptions options_;
  CommandReader reader_;
  std::vector<Bytes> answers_;
  Reading reading_;
  int rateHz_;
  double nextFrameAt_ = 0;
  double lastAdvance_ = 0;
  std::uint8_t nextPage_ = 0;
  int framesSent_ = 0;
  bool waterIngress_ = false;

  bool extended_ = false;
  bool slaved_ = true;
  bool calibrationMode_ = false;
  double gyroOffset_ = 0;  // gyro heading minus true heading, degrees

  // Parameters the data pages report and the commands set.
  std::int16_t serialNumber_;        // the gyro unit's (uRT or uMK)
  std::int16_t sensorSerialNumber_;  // the uHM's, or the uMK's own magnetic sensor's
  std::int16_t latitude_ = 505;      // tenths, north positive
  bool latitudeSet_ = true;
  std::uint8_t ubxSerialNumber_ = 26;        // the interface board's
  std::optional<double> ubxHoursClearedAt_;  // seconds into the run; none: never cleared
  std::uint8_t biasSelection_ = 1;
  std::int16_t factoryBias_ = 125;
  std::int16_t userBias_ = -40;
  std::int16_t slavingRate_ = 300;
  std::int16_t nsgOffset_ = 0;
  std::int16_t uhmOffset_ = 0;

  // The EEPROM's history and counters.
  BiasRecords biasRecords_;
  PowerUpRecords powerUpRecords_;
  std::uint16_t powerUpCycles_ = 412;
  std::uint16_t biasMeasurements_ = 23;

  // Bias measurement.
  std::uint8_t biasStatus_ = 0;
  double biasStartedAt_ = 0;
  double biasMinutes_ = 0;

  Table ram_;
  Table flash_;

  // The uHM heading's error since the turn began.
  double turnStartedAt_ = -1;  // negative: begins with the next frame
  double errorSquares_ = 0;
  double largestError_ = 0;
  int errorFrames_ = 0;
  std::optional<TurnError> finishedTurn_;

  // uMK magnetic calibration.
  bool magCalRunning_ = false;
  std::array<std::uint8_t, 360> magCalReadings_{};
  bool magCalTableErased_ = false;
};

}  // namespace uhm::sim

// Where each field of the device frames lies, counted from the frame's first byte (0xEF),
// written down once for everything that reads or writes frames: the decoder, the data forms,
// the state record, the simulator and the tests. Words are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace uhm {

// The sensor data frame (0xC8) of the uRT, the uMK and the uBX.
namespace sensor_frame {
inline constexpr std::size_t kMagneticHeading = 3;  // hundredths of a degree
inline constexpr std::size_t kHeave = 5;            // hundredths of m/s²
inline constexpr std::size_t kPitch = 7;            // tenths of a degree
inline constexpr std::size_t kRoll = 9;
inline constexpr std::size_t kAccelX = 11;
inline constexpr std::size_t kAccelY = 13;
inline constexpr std::size_t kGyroHeading = 15;  // hundredths of a degree
inline constexpr std::size_t kNsgHeading = 17;
inline constexpr std::size_t kStatus = 19;  // the heading sensor's status byte
// Whole status bytes that name a state of their own.
inline constexpr std::uint8_t kStatusSlavedGood = 0x9F;  // data OK, tracking, slaved, magnetic good
inline constexpr std::uint8_t kStatusLostMagnetic = 0x2F;  // running free: magnetic data lost
inline constexpr std::size_t kSourceFlags = 20;            // who sent it, water ingress
inline constexpr std::size_t kPage = 21;                   // which data page the rest carries
inline constexpr std::size_t kPageByteA = 22;
inline constexpr std::size_t kPageByteB = 23;
inline constexpr std::size_t kPageDoubleWord = 24;
inline constexpr std::size_t kPageWord1 = 28;
inline constexpr std::size_t kPageWord2 = 30;
inline constexpr std::size_t kPageWord3 = 32;
inline constexpr std::size_t kPageWord4 = 34;
}  // namespace sensor_frame

// The uHM's standard (0xA0) and extended (0xA1) data frames.
namespace uhm_frame {
inline constexpr std::size_t kHeading = 3;  // hundredths of a degree
inline constexpr std::size_t kHeave = 5;
inline constexpr std::size_t kPitch = 7;
inline constexpr std::size_t kRoll = 9;
inline constexpr std::size_t kTemperature = 11;  // tenths of a degree C
inline constexpr std::size_t kFlags = 13;
inline constexpr std::size_t kUncorrectedHeading = 14;  // standard frame, with flag bit 2
// The extended frame's record page and what each page holds.
inline constexpr std::size_t kRecordPage = 14;
inline constexpr std::size_t kSerial = 15;    // page 0
inline constexpr std::size_t kMode = 17;      // page 0
inline constexpr std::size_t kRateSkip = 18;  // page 0
inline constexpr std::size_t kFirmware = 19;  // page 0
inline constexpr std::size_t kAccelX = 15;    // page 1
inline constexpr std::size_t kAccelY = 17;    // page 1
inline constexpr std::size_t kExtendedUncorrectedHeading = 23;
}  // namespace uhm_frame

}  // namespace uhm

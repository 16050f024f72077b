// The session recording: every byte that came in on the sensor port, with its arrival time,
// so a session can be played again later exactly as it happened.
//
// A recording is a short text header, then records:
//
//   uHMNav session recording 1\n          first line: the format and its version
//   key: value\n                          program, port, baud, line, start-utc, note, ...
//   \n                                    an empty line ends the header
//   records, each: kind (1 byte), time (u32 LE, milliseconds since the start: 49 days),
//                  length (u16 LE), payload (length bytes), CRC (u16 LE: the link's CRC-16
//                  over kind, time, length and payload, initial value 0)
//
// Kinds: 'D' bytes received on the sensor port; 'S' the data source the program detected
// (ASCII: "uHM", "uRT", "uMK" or "uBX"). Readers skip kinds they do not know. Each record is
// written with one call as it happens, so a crash loses at most the record being written.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace uhm {

inline constexpr std::string_view kSessionMagic = "uHMNav session recording 1";
inline constexpr char kReceivedBytes = 'D';
inline constexpr char kDataSourceNote = 'S';
inline constexpr std::size_t kRecordOverhead = 9;  // kind, time, length, CRC
inline constexpr std::size_t kMaxRecordPayload = 65535;

struct SessionHeader {
  // In the order they are written; keys are lower case, values one line each.
  std::vector<std::pair<std::string, std::string>> fields;

  void set(const std::string& key, const std::string& value);
  // The value of a key; empty when the header has none.
  std::string get(const std::string& key) const;
};

struct SessionRecord {
  char kind = kReceivedBytes;
  std::uint32_t timeMillis = 0;
  std::vector<std::uint8_t> payload;
};

// The header as it is written, ending with its empty line.
std::string encodeHeader(const SessionHeader& header);
// One record as it is written (a payload longer than kMaxRecordPayload is the caller's to split).
std::vector<std::uint8_t> encodeRecord(const SessionRecord& record);

// Reads a recording record by record. A damaged or cut recording reads up to the damage;
// `error` then says where it stopped and why.
class SessionReader {
 public:
  explicit SessionReader(std::istream& in);

  // False when the header is missing or damaged (see error()).
  bool headerRead() const { return headerOk_; }
  const SessionHeader& header() const { return header_; }
  // The next record, or none at the end or at damage.
  std::optional<SessionRecord> next();
  // Empty while all is well; otherwise where and why reading stopped.
  const std::string& error() const { return error_; }
  // Bytes of the file read so far.
  std::uint64_t offset() const { return offset_; }

 private:
  bool readHeader();
  void fail(const std::string& why);

  std::istream& in_;
  SessionHeader header_;
  bool headerOk_ = false;
  bool ended_ = false;
  std::string error_;
  std::uint64_t offset_ = 0;
};

}  // namespace uhm

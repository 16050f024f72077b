/*
 * Turns a session's header and records into bytes and reads them back from a stream. The two
 * encoders only build bytes; writing them out is left to the caller. SessionReader takes in the
 * header while it is constructed, then each next() call pulls one record. offset_ counts the bytes
 * accepted so far, and fail() puts it in the error text and sets ended_, after which next() gives
 * nothing more.
 */
#include "formats/session_file.h"

#include <algorithm>

#include "protocol/byte_order.h"
#include "protocol/link_crc.h"

namespace uhm {
namespace {

// Bounds on what readHeader() takes in from a file that is no recording. The closing empty line
// counts as one of the 64, so at most 63 fields fit.
constexpr std::size_t kMaxHeaderLine = 1024;
constexpr int kMaxHeaderLines = 64;

}  // namespace

void SessionHeader::set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : fields) {
    if (k == key) {
      v = value;
      return;
    }
  }
  fields.emplace_back(key, value);
}

std::string SessionHeader::get(const std::string& key) const {
  for (const auto& [k, v] : fields) {
    if (k == key) return v;
  }
  return {};
}

std::string encodeHeader(const SessionHeader& header) {
  std::string text(kSessionMagic);
  text += '\n';
  for (const auto& [key, value] : header.fields) {
    // One line each: a line break in a value (a port name, a note) would end the header.
    std::string line = key + ": " + value;
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    text += line + '\n';
  }
  text += '\n';
  return text;
}

// A payload of 3 bytes gives 12 in all: 7 of head, the payload at 7 to 9 and the CRC at 10. Bytes
// past kMaxRecordPayload are dropped, because the length field has only 16 bits.
std::vector<std::uint8_t> encodeRecord(const SessionRecord& record) {
  const std::size_t length = std::min(record.payload.size(), kMaxRecordPayload);
  std::vector<std::uint8_t> bytes(kRecordOverhead + length);
  bytes[0] = static_cast<std::uint8_t>(record.kind);
  putU32le(bytes, 1, record.timeMillis);
  putU16le(bytes, 5, static_cast<std::uint16_t>(length));
  std::copy_n(record.payload.begin(), length, bytes.begin() + 7);
  putU16le(bytes, 7 + length, linkCrc16(0, bytes.data(), 7 + length));
  return bytes;
}

SessionReader::SessionReader(std::istream& in) : in_(in) {
  headerOk_ = readHeader();
}

void SessionReader::fail(const std::string& why) {
  error_ = "stopped at byte " + std::to_string(offset_) + ": " + why;
  ended_ = true;
}

bool SessionReader::readHeader() {
  const auto readLine = [&](std::string& line) {
    line.clear();
    for (;;) {
      const int c = in_.get();
      if (c == std::char_traits<char>::eof()) return false;
      ++offset_;
      if (c == '\n') return true;
      if (line.size() >= kMaxHeaderLine) return false;
      line += static_cast<char>(c);
    }
  };
  std::string line;
  if (!readLine(line) || line != kSessionMagic) {
    fail("not a session recording (its first line is not \"" + std::string(kSessionMagic) + "\")");
    return false;
  }
  for (int n = 0; n < kMaxHeaderLines; ++n) {
    if (!readLine(line)) {
      fail("the header is cut short or damaged");
      return false;
    }
    if (line.empty()) return true;
    // Splits at the first ": ", so a value may hold another one: "note: a: b" gives "note" and "a:
    // b". Repeated keys are all kept, and get() finds the first.
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos || colon == 0) {
      fail("a header line without \"key: value\"");
      return false;
    }
    header_.fields.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  fail("the header does not end");
  return false;
}

std::optional<SessionRecord> SessionReader::next() {
  if (!headerOk_ || ended_) return std::nullopt;
  std::uint8_t head[7];
  in_.read(reinterpret_cast<char*>(head), sizeof head);
  const auto got = static_cast<std::size_t>(in_.gcount());
  // Nothing left at a record boundary is a normal end, so error_ stays empty; a partial head is
  // damage.
  if (got == 0) {
    ended_ = true;  // the clean end
    return std::nullopt;
  }
  if (got < sizeof head) {
    fail("the last record is cut short");
    return std::nullopt;
  }
  const std::size_t length = u16le(head, 5);
  std::vector<std::uint8_t> rest(length + 2);
  in_.read(reinterpret_cast<char*>(rest.data()), static_cast<std::streamsize>(rest.size()));
  if (static_cast<std::size_t>(in_.gcount()) < rest.size()) {
    fail("the last record is cut short");
    return std::nullopt;
  }
  // The head's CRC is the start value for the payload's, which equals encodeRecord()'s single run
  // over both.
  std::uint16_t crc = linkCrc16(0, head, sizeof head);
  crc = linkCrc16(crc, rest.data(), length);
  if (crc != u16le(rest, length)) {
    fail("a damaged record (its check does not match)");
    return std::nullopt;
  }
  // Moved on only once the record has passed, so an error names the byte where the bad record
  // starts.
  offset_ += sizeof head + rest.size();
  SessionRecord record;
  record.kind = static_cast<char>(head[0]);
  record.timeMillis = u32le(head, 1);
  rest.resize(length);
  record.payload = std::move(rest);
  return record;
}

}  // namespace uhm

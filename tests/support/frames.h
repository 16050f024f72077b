// Building link frames for tests: sync bytes, type, payload padded to the type's length, CRC.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace uhm::test {

// A whole frame of a receivable type; `payload` fills bytes 3 onwards, the rest stays zero.
std::vector<std::uint8_t> makeFrame(std::uint8_t type,
                                    std::initializer_list<std::uint8_t> payload = {});
std::vector<std::uint8_t> makeFrame(std::uint8_t type, const std::vector<std::uint8_t>& payload);

// Appends b to a.
void append(std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

}  // namespace uhm::test

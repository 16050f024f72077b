// libFuzzer target: the fast reader of library pictures over any bytes. It must never read
// outside its input, and a picture both readers read must come out the same from both (the
// general reader refuses some damage the fast one passes over, such as data after the pixel
// stream; that is no fault). Each input is tried as it is and again with every chunk's CRC
// made right, so that the fuzzer reaches the header, palette, inflating and row filters
// instead of stopping at the first CRC.
#include <libdeflate.h>

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/png_rgb32.h"

namespace {

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

std::vector<std::uint8_t> withRightCrcs(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = bigEndian32(&file[at]);
    if (length > file.size() - at - 12) break;
    const std::uint32_t crc = libdeflate_crc32(0, &file[at + 4], length + 4);
    for (int i = 0; i < 4; ++i)
      file[at + 8 + length + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return file;
}

void check(uhm::PngRgb32Decoder& decoder, const std::vector<std::uint8_t>& file) {
  const QImage fast = decoder.decode(file);
  if (fast.isNull()) return;
  const QImage general = QImage::fromData(file.data(), static_cast<int>(file.size()), "PNG")
                             .convertToFormat(QImage::Format_RGB32);
  if (!general.isNull() && fast != general) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static uhm::PngRgb32Decoder decoder;
  check(decoder, std::vector<std::uint8_t>(data, data + size));
  check(decoder, withRightCrcs(data, size));
  return 0;
}

#include "platform/png_rgb32.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace uhm {
namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkFrame = 12;  // length, type, CRC
constexpr std::size_t kPaletteEntries = 256;
// Deflate turns one byte into at most 1032: a header asking for more pixels than its data
// could hold is refused before anything is set aside for them.
constexpr std::size_t kMostInflation = 1032;
// The working buffers are kept between pictures up to the size of the largest picture in the
// library (the 800 × 600 panel); anything larger is given back at once.
constexpr std::size_t kKeptBufferBytes = 800 * 601 * 3;

// Colour types of the PNG header: the two the library uses.
constexpr unsigned char kTrueColour = 2;
constexpr unsigned char kPaletteColour = 3;

// Chunks that say nothing about the pixels. Any other ancillary chunk (transparency, gamma,
// colour profiles) changes what the general reader makes of the picture: such files are left
// to it.
constexpr std::array<std::string_view, 5> kIgnoredChunks = {"pHYs", "tEXt", "zTXt", "iTXt", "tIME"};

std::uint32_t bigEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

struct Header {
  int width = 0;
  int height = 0;
  std::size_t bytesPerPixel = 0;
};

bool readHeader(const unsigned char* data, std::uint32_t length, Header& header) {
  if (length != 13) return false;
  const std::uint32_t width = bigEndian32(data);
  const std::uint32_t height = bigEndian32(data + 4);
  const unsigned char bitDepth = data[8];
  const unsigned char colourType = data[9];
  const bool plain =
      data[10] == 0 && data[11] == 0 && data[12] == 0;  // deflate, filters, no interlace
  if (width == 0 || height == 0 || width > PngRgb32Decoder::kMaxSide ||
      height > PngRgb32Decoder::kMaxSide || bitDepth != 8 || !plain) {
    return false;
  }
  if (colourType != kTrueColour && colourType != kPaletteColour) return false;
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  header.bytesPerPixel = colourType == kTrueColour ? 3 : 1;
  return true;
}

unsigned char paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int toLeft = std::abs(estimate - left);
  const int toUp = std::abs(estimate - up);
  const int toUpLeft = std::abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<unsigned char>(left);
  return static_cast<unsigned char>(toUp <= toUpLeft ? up : upLeft);
}

// Undoes a row's filter in place; `previous` is the row above, already undone, or null for the
// first row (which counts as zeros).
bool unfilter(unsigned char filter, unsigned char* row, const unsigned char* previous,
              std::size_t length, std::size_t pixelBytes) {
  auto left = [&](std::size_t i) -> int { return i >= pixelBytes ? row[i - pixelBytes] : 0; };
  auto up = [&](std::size_t i) -> int { return previous != nullptr ? previous[i] : 0; };
  auto upLeft = [&](std::size_t i) -> int {
    return previous != nullptr && i >= pixelBytes ? previous[i - pixelBytes] : 0;
  };
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (std::size_t i = pixelBytes; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + left(i));
      return true;
    case 2:
      if (previous == nullptr) return true;
      for (std::size_t i = 0; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + up(i));
      return true;
    case 3:
      for (std::size_t i = 0; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + (left(i) + up(i)) / 2);
      return true;
    case 4:
      for (std::size_t i = 0; i < length; ++i)
        row[i] = static_cast<unsigned char>(row[i] + paeth(left(i), up(i), upLeft(i)));
      return true;
    default:
      return false;
  }
}

}  // namespace

void PngRgb32Decoder::Deleter::operator()(libdeflate_decompressor* decompressor) const {
  libdeflate_free_decompressor(decompressor);
}

PngRgb32Decoder::PngRgb32Decoder() : inflater_(libdeflate_alloc_decompressor()) {}

PngRgb32Decoder::~PngRgb32Decoder() = default;

QImage PngRgb32Decoder::decode(std::span<const unsigned char> file, DisplayPalette displayPalette) {
  const struct GiveBackLarge {
    std::vector<unsigned char>& compressed;
    std::vector<unsigned char>& pixels;
    ~GiveBackLarge() {
      if (compressed.capacity() > kKeptBufferBytes) std::vector<unsigned char>().swap(compressed);
      if (pixels.capacity() > kKeptBufferBytes) std::vector<unsigned char>().swap(pixels);
    }
  } giveBack{compressed_, pixels_};
  if (inflater_ == nullptr || file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    return {};
  }
  Header header;
  std::array<QRgb, kPaletteEntries> palette{};
  bool havePalette = false;
  bool ended = false;
  compressed_.clear();
  for (std::size_t at = kSignature.size(); !ended;) {
    if (file.size() - at < kChunkFrame) return {};
    const std::uint32_t length = bigEndian32(&file[at]);
    if (length > file.size() - at - kChunkFrame) return {};
    const unsigned char* type = &file[at + 4];
    const unsigned char* data = type + 4;
    if (libdeflate_crc32(0, type, std::size_t{length} + 4) != bigEndian32(data + length)) return {};
    at += kChunkFrame + length;
    const std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (header.width == 0 && name != "IHDR") return {};
    if (name == "IHDR") {
      if (header.width != 0 || !readHeader(data, length, header)) return {};
    } else if (name == "PLTE") {
      // A true-colour picture may carry a suggested palette; its pixels do not use it.
      if (header.bytesPerPixel == 1) {
        if (length != 3 * kPaletteEntries) return {};
        for (std::size_t i = 0; i < kPaletteEntries; ++i)
          palette[i] = 0xFF000000u | mapColour(displayPalette,
                                               qRgb(data[3 * i], data[3 * i + 1], data[3 * i + 2]));
        havePalette = true;
      }
    } else if (name == "IDAT") {
      compressed_.insert(compressed_.end(), data, data + length);
    } else if (name == "IEND") {
      ended = true;
    } else if (std::find(kIgnoredChunks.begin(), kIgnoredChunks.end(), name) ==
               kIgnoredChunks.end()) {
      return {};
    }
  }
  if (header.bytesPerPixel == 1 && !havePalette) return {};

  const std::size_t rowBytes = static_cast<std::size_t>(header.width) * header.bytesPerPixel;
  const std::size_t stride = rowBytes + 1;  // each row starts with its filter byte
  const std::size_t streamBytes = stride * static_cast<std::size_t>(header.height);
  if (streamBytes / kMostInflation > compressed_.size()) return {};
  pixels_.resize(streamBytes);
  std::size_t inflated = 0;
  if (libdeflate_zlib_decompress(inflater_.get(), compressed_.data(), compressed_.size(),
                                 pixels_.data(), pixels_.size(), &inflated) != LIBDEFLATE_SUCCESS ||
      inflated != pixels_.size()) {
    return {};
  }

  QImage image(header.width, header.height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  const unsigned char* previous = nullptr;
  for (int y = 0; y < header.height; ++y) {
    unsigned char* row = &pixels_[static_cast<std::size_t>(y) * stride];
    if (!unfilter(row[0], row + 1, previous, rowBytes, header.bytesPerPixel)) return {};
    const unsigned char* in = row + 1;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    if (header.bytesPerPixel == 1) {
      for (int x = 0; x < header.width; ++x)
        out[x] = palette[in[x]];
    } else {
      for (int x = 0; x < header.width; ++x, in += 3)
        out[x] = qRgb(in[0], in[1], in[2]);
      if (displayPalette != DisplayPalette::Day) {
        for (int x = 0; x < header.width; ++x)
          out[x] = mapColour(displayPalette, out[x]);
      }
    }
    previous = row + 1;
  }
  return image;
}

}  // namespace uhm

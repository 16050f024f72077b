// The fast reader of the library's pictures gives exactly what the general reader gives, for
// every picture of the library and every row filter, and gives nothing for what it does not
// read, so the general reader gets it.
#include "platform/png_rgb32.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <QFile>
#include <QImage>
#include <QResource>
#include <cstdint>
#include <string>
#include <vector>

#include "picture_catalogue.h"

namespace uhm {
namespace {

using Bytes = std::vector<unsigned char>;
constexpr unsigned char kTrueColour = 2;
constexpr unsigned char kPaletteColour = 3;

void appendBigEndian32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(value >> shift));
}

void appendChunk(Bytes& out, const std::string& type, const Bytes& data) {
  appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  appendBigEndian32(out, libdeflate_crc32(0, typed.data(), typed.size()));
}

Bytes zlibCompress(const Bytes& data) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  Bytes out(libdeflate_zlib_compress_bound(compressor, data.size()));
  out.resize(
      libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

int predictor(int filter, int left, int up, int upLeft) {
  switch (filter) {
    case 1:
      return left;
    case 2:
      return up;
    case 3:
      return (left + up) / 2;
    case 4: {
      const int p = left + up - upLeft;
      const int a = std::abs(p - left), b = std::abs(p - up), c = std::abs(p - upLeft);
      return a <= b && a <= c ? left : b <= c ? up : upLeft;
    }
    default:
      return 0;
  }
}

struct PngRecipe {
  int width = 7;
  int height = 5;
  unsigned char colourType = kPaletteColour;
  unsigned char bitDepth = 8;
  unsigned char interlace = 0;
  int paletteEntries = 256;
  int firstFilter = 0;        // the filter of the first row; the next rows take the next ones
  int unknownFilterRow = -1;  // a row whose filter byte names no filter
  int headerHeight = 0;       // the height the header states, when not the true one
  std::vector<std::pair<std::string, Bytes>> extraChunks;  // before the pixels
};

// A small picture whose rows use the five filters in turn.
Bytes writePng(const PngRecipe& recipe) {
  const std::size_t pixelBytes = recipe.colourType == kTrueColour ? 3 : 1;
  const std::size_t rowBytes = static_cast<std::size_t>(recipe.width) * pixelBytes;
  std::vector<Bytes> rows;
  for (int y = 0; y < recipe.height; ++y) {
    Bytes row(rowBytes);
    for (std::size_t i = 0; i < rowBytes; ++i)
      row[i] = static_cast<unsigned char>((i * 37 + static_cast<std::size_t>(y) * 101) % 251);
    rows.push_back(row);
  }
  Bytes filtered;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const int filter = static_cast<int>((y + static_cast<std::size_t>(recipe.firstFilter)) % 5);
    filtered.push_back(
        static_cast<unsigned char>(static_cast<int>(y) == recipe.unknownFilterRow ? 5 : filter));
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int left = i >= pixelBytes ? rows[y][i - pixelBytes] : 0;
      const int up = y > 0 ? rows[y - 1][i] : 0;
      const int upLeft = y > 0 && i >= pixelBytes ? rows[y - 1][i - pixelBytes] : 0;
      filtered.push_back(
          static_cast<unsigned char>(rows[y][i] - predictor(filter, left, up, upLeft)));
    }
  }
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  appendBigEndian32(header, static_cast<std::uint32_t>(recipe.width));
  appendBigEndian32(header, static_cast<std::uint32_t>(
                                recipe.headerHeight != 0 ? recipe.headerHeight : recipe.height));
  header.insert(header.end(), {recipe.bitDepth, recipe.colourType, 0, 0, recipe.interlace});
  appendChunk(png, "IHDR", header);
  if (recipe.colourType == kPaletteColour) {
    Bytes palette;
    for (int i = 0; i < recipe.paletteEntries; ++i) {
      palette.insert(palette.end(),
                     {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                      static_cast<unsigned char>(i * 7)});
    }
    appendChunk(png, "PLTE", palette);
  }
  for (const auto& [type, data] : recipe.extraChunks)
    appendChunk(png, type, data);
  const Bytes compressed = zlibCompress(filtered);
  // Split in two, as writers do with large pictures.
  const auto half = static_cast<std::ptrdiff_t>(compressed.size() / 2);
  appendChunk(png, "IDAT", Bytes(compressed.begin(), compressed.begin() + half));
  appendChunk(png, "IDAT", Bytes(compressed.begin() + half, compressed.end()));
  appendChunk(png, "IEND", {});
  return png;
}

QImage generalReader(const Bytes& png) {
  return QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG")
      .convertToFormat(QImage::Format_RGB32);
}

Bytes libraryFile(const std::string& name, const char* folder = "gaugepix") {
  QFile file(QString(":/%1/%2.png").arg(folder, QString::fromStdString(name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return Bytes(bytes.begin(), bytes.end());
}

class PngRgb32Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY)) << UHM_PICTURE_LIBRARY;
  }
  static void TearDownTestSuite() { QResource::unregisterResource(UHM_PICTURE_LIBRARY); }
  PngRgb32Decoder decoder;
};

TEST_F(PngRgb32Test, EveryLibraryPictureIsReadAsTheGeneralReaderReadsIt) {
  ASSERT_TRUE(QResource::registerResource(UHM_PICTURE_LIBRARY "@2x"));
  for (const char* folder : {"gaugepix", "gaugepix@2x"}) {
    for (const auto& entry : pictures::pictureCatalogue()) {
      const Bytes file = libraryFile(entry.name, folder);
      ASSERT_FALSE(file.empty()) << folder << " " << entry.name;
      const QImage fast = decoder.decode(file);
      ASSERT_FALSE(fast.isNull()) << folder << " " << entry.name
                                  << " was left to the general reader";
      EXPECT_EQ(fast.format(), QImage::Format_RGB32);
      EXPECT_TRUE(fast == generalReader(file)) << folder << " " << entry.name;
    }
  }
  QResource::unregisterResource(UHM_PICTURE_LIBRARY "@2x");
}

TEST_F(PngRgb32Test, EveryRowFilterOfBothColourTypes) {
  for (const unsigned char colourType : {kTrueColour, kPaletteColour}) {
    for (const int width : {1, 2, 7, 64}) {
      PngRecipe recipe;
      recipe.colourType = colourType;
      recipe.width = width;
      recipe.height = 11;  // every filter twice, the first row with each of them once over
      const Bytes png = writePng(recipe);
      const QImage fast = decoder.decode(png);
      ASSERT_FALSE(fast.isNull()) << int{colourType} << " width " << width;
      EXPECT_TRUE(fast == generalReader(png)) << int{colourType} << " width " << width;
    }
  }
  // Each filter on the first row, where there is no row above.
  for (int first = 0; first < 5; ++first) {
    for (const unsigned char colourType : {kTrueColour, kPaletteColour}) {
      PngRecipe recipe;
      recipe.firstFilter = first;
      recipe.colourType = colourType;
      const Bytes png = writePng(recipe);
      EXPECT_TRUE(decoder.decode(png) == generalReader(png)) << first;
    }
  }
}

TEST_F(PngRgb32Test, WhatItDoesNotReadIsLeftToTheGeneralReader) {
  struct Case {
    const char* what;
    PngRecipe recipe;
    bool wholePicture;  // the test writer makes only the header of the other kinds
  };
  const Case kCases[] = {
      {"interlaced",
       [] {
         PngRecipe s;
         s.interlace = 1;
         return s;
       }(),
       false},
      {"16 bits a sample",
       [] {
         PngRecipe s;
         s.colourType = kTrueColour;
         s.bitDepth = 16;
         return s;
       }(),
       false},
      {"a short palette",
       [] {
         PngRecipe s;
         s.paletteEntries = 16;
         return s;
       }(),
       true},
      {"transparency",
       [] {
         PngRecipe s;
         s.extraChunks = {{"tRNS", Bytes(4, 0)}};
         return s;
       }(),
       true},
      {"gamma",
       [] {
         PngRecipe s;
         s.extraChunks = {{"gAMA", Bytes{0, 0, 0xB1, 0x8F}}};
         return s;
       }(),
       true},
  };
  for (const Case& c : kCases) {
    const Bytes png = writePng(c.recipe);
    EXPECT_TRUE(decoder.decode(png).isNull()) << c.what;
    if (c.wholePicture) {
      EXPECT_FALSE(QImage::fromData(png.data(), static_cast<int>(png.size())).isNull())
          << c.what << ": the general reader reads it";
    }
  }
  // Chunks that say nothing of the pixels are passed over.
  PngRecipe withText;
  withText.extraChunks = {{"tEXt", Bytes{'a', 0, 'b'}}, {"pHYs", Bytes(9, 1)}};
  EXPECT_FALSE(decoder.decode(writePng(withText)).isNull());
}

TEST_F(PngRgb32Test, ADamagedPictureGivesNothing) {
  const Bytes good = libraryFile("HSI123");
  ASSERT_FALSE(decoder.decode(good).isNull());
  // Every cut, a byte at a time over the chunk frames and a stride through the pixel data.
  for (std::size_t length = 0; length < good.size(); length += length < 64 ? 1 : 97)
    EXPECT_TRUE(decoder.decode({good.data(), length}).isNull()) << "cut at " << length;

  Bytes flipped = good;
  flipped[flipped.size() / 2] ^= 0x40;  // inside the pixel data: its chunk's CRC no longer holds
  EXPECT_TRUE(decoder.decode(flipped).isNull());

  Bytes badSignature = good;
  badSignature[1] = 'Q';
  EXPECT_TRUE(decoder.decode(badSignature).isNull());

  // Well framed, but the pixel stream is a row short or long, or a row names no filter.
  for (const int stated : {4, 6}) {
    PngRecipe recipe;
    recipe.headerHeight = stated;
    EXPECT_TRUE(decoder.decode(writePng(recipe)).isNull()) << stated << " rows stated";
  }
  PngRecipe unknownFilter;
  unknownFilter.unknownFilterRow = 3;
  EXPECT_TRUE(decoder.decode(writePng(unknownFilter)).isNull());
  EXPECT_TRUE(decoder.decode(Bytes{}).isNull());
}

}  // namespace
}  // namespace uhm

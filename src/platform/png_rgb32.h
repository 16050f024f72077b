// The library's pictures decoded straight into the canvases' own format. The library holds
// 8-bit palette and 24-bit colour PNG files, not interlaced; the dials are drawn from it several
// times a second while the sensor turns, and the general reader (zlib, then a palette picture
// that must still be converted) was the largest single cost of the panel. This one inflates with
// libdeflate and writes 32-bit pixels as it unfilters, in a quarter of the time.
//
// Anything else, or anything damaged (a bad chunk CRC, a short or long pixel stream), gives a
// null picture: the caller then uses the general reader, which says what is wrong with it.
#pragma once

#include <QImage>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "platform/display_palette.h"

struct libdeflate_decompressor;

namespace uhm {

class PngRgb32Decoder {
 public:
  // Larger pictures than this are left to the general reader (the largest in the library is
  // the 800 × 600 panel, 1600 × 1200 drawn at two pixels a unit).
  static constexpr int kMaxSide = 4096;

  PngRgb32Decoder();
  ~PngRgb32Decoder();
  PngRgb32Decoder(const PngRgb32Decoder&) = delete;
  PngRgb32Decoder& operator=(const PngRgb32Decoder&) = delete;

  // The picture as QImage::Format_RGB32 in the display palette's colours, or a null QImage
  // (see above). A palette picture's colours are mapped once, in its palette.
  QImage decode(std::span<const unsigned char> file,
                DisplayPalette displayPalette = DisplayPalette::Day);

 private:
  struct Deleter {
    void operator()(libdeflate_decompressor* decompressor) const;
  };
  std::unique_ptr<libdeflate_decompressor, Deleter> inflater_;
  // Kept between pictures: the dials all need the same room.
  std::vector<unsigned char> compressed_;
  std::vector<unsigned char> pixels_;
};

}  // namespace uhm

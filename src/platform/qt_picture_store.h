// The kit's pictures. A library picture is decoded straight into the canvases' own format and
// kept while it is among the recently drawn of its family: headings move by small steps, so
// the same few dial pictures come back again and again, and each comes back without a decode
// and is drawn by sharing its pixels. Other pictures (files) are kept by their handle, and
// converted once to the canvases' format when they are drawn.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/kit.h"
#include "platform/png_rgb32.h"

namespace uhm {

// The picture in the display palette's colours: a palette picture's colour table, or every
// pixel of any other (which then holds 32 bits a pixel).
void mapPictureColours(QImage& image, DisplayPalette palette);

class QtPictureStore {
 public:
  // 2 MiB a family: four dial pictures (358 × 358 at four bytes a pixel), enough for a heading
  // swinging over a few degrees, or thirteen pitch or roll pictures. 6 MiB in all: the dial and the
  // two attitude families at their fullest. A dial not kept is decoded again in about 0.15 ms.
  // At two pixels a unit every picture holds four times the pixels, and so does the budget
  // (8 MiB a family, 24 MiB in all): the same number of pictures is kept at either scale.
  static constexpr std::size_t kFamilyBytes = 2u << 20;
  static constexpr std::size_t kTotalBytes = 6u << 20;

  QtPictureStore(std::size_t familyBytes = kFamilyBytes, std::size_t totalBytes = kTotalBytes)
      : familyUnitLimit_(familyBytes), totalUnitLimit_(totalBytes) {}

  // "%NAME": from the library (kept decoded while it is recent); otherwise a picture file,
  // read each time. kNoPicture when there is no such picture.
  PictureHandle load(std::string_view name);
  void free(PictureHandle handle);
  const QImage* image(PictureHandle handle) const;
  // The name the picture was loaded by; empty for no such handle.
  std::string nameOf(PictureHandle handle) const;
  // The picture in the canvases' own format, converted once per handle.
  const QImage* drawable(PictureHandle handle);
  // The picture as a pixmap for a label, converted once per handle.
  const QPixmap* pixmap(PictureHandle handle);

  // Pictures from now on come in this palette's colours, and every picture held by a handle is
  // read again in them (the handles stay valid). The kept pictures are let go.
  void setPalette(DisplayPalette palette);
  DisplayPalette palette() const { return palette_; }

  // Library pictures from now on come from the library drawn at `pixelsPerUnit` (1 or 2), where
  // it has them, with that device pixel ratio: they are placed and sized in units as before.
  // Every library picture held by a handle is read again; the kept pictures are let go.
  void setScale(int pixelsPerUnit);
  int scale() const { return scale_; }

  std::size_t cachedBytes() const { return bytes_; }
  std::size_t cachedCount() const { return recent_.size(); }
  std::size_t decodeCount() const { return decodes_; }

  // A picture's family: its name without the number that ends it ("HSI132" → "HSI").
  static std::string familyOf(const std::string& name);

 private:
  struct Picture {
    std::string name;  // as loaded, to read it again in another palette
    QImage image;
    QImage drawable;
    std::optional<QPixmap> pixmap;
  };
  struct Kept {
    std::string name;
    std::string family;
    QImage image;  // shares its pixels with the handles' pictures
  };
  using Recent = std::list<Kept>;

  // The library's resource folder at a scale: ":/gaugepix", ":/gaugepix@2x".
  static QString libraryFolder(int pixelsPerUnit);
  QImage read(std::string_view name);
  QImage readFromLibrary(const std::string& key);
  QImage decode(const QString& path);
  QImage decodeFromLibrary(const QString& path);
  // Lets the kept pictures go and reads those the handles hold again.
  void readHandlesAgain(bool libraryOnly);
  std::size_t pixelsPerUnitSquared() const {
    const auto scale = static_cast<std::size_t>(scale_);
    return scale * scale;
  }
  std::size_t familyLimit() const { return familyUnitLimit_ * pixelsPerUnitSquared(); }
  std::size_t totalLimit() const { return totalUnitLimit_ * pixelsPerUnitSquared(); }
  void keep(const std::string& name, const QImage& image);
  void forget(Recent::iterator entry);

  PngRgb32Decoder png_;
  DisplayPalette palette_ = DisplayPalette::Day;
  int scale_ = 1;
  std::map<PictureHandle, Picture> handles_;
  Recent recent_;  // newest first
  std::unordered_map<std::string, Recent::iterator> byName_;
  std::unordered_map<std::string, std::size_t> familyBytes_;
  std::size_t familyUnitLimit_;  // at one pixel a unit
  std::size_t totalUnitLimit_;
  std::size_t bytes_ = 0;
  std::size_t decodes_ = 0;
  PictureHandle next_ = 1;
};

}  // namespace uhm

// The kit's pictures. A library picture is decoded straight into the canvases' own format and
// kept while it is among the recently drawn of its family: headings move by small steps, so
// the same few dial pictures come back again and again, and each comes back without a decode
// and is drawn by sharing its pixels. Other pictures (files) are kept by their handle, and
// converted once to the canvases' format when they are drawn.
#pragma once

#include <QImage>
#include <QPixmap>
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
  static constexpr std::size_t kFamilyBytes = 2u << 20;
  static constexpr std::size_t kTotalBytes = 6u << 20;

  QtPictureStore(std::size_t familyBytes = kFamilyBytes, std::size_t totalBytes = kTotalBytes)
      : familyLimit_(familyBytes), totalLimit_(totalBytes) {}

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

  QImage read(std::string_view name);
  QImage decode(const QString& path);
  QImage decodeFromLibrary(const QString& path);
  void keep(const std::string& name, const QImage& image);
  void forget(Recent::iterator entry);

  PngRgb32Decoder png_;
  DisplayPalette palette_ = DisplayPalette::Day;
  std::map<PictureHandle, Picture> handles_;
  Recent recent_;  // newest first
  std::unordered_map<std::string, Recent::iterator> byName_;
  std::unordered_map<std::string, std::size_t> familyBytes_;
  std::size_t familyLimit_;
  std::size_t totalLimit_;
  std::size_t bytes_ = 0;
  std::size_t decodes_ = 0;
  PictureHandle next_ = 1;
};

}  // namespace uhm

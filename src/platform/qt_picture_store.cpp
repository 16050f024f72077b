/*
 * Turns picture names into decoded images held by handle, with a bounded cache of library pictures
 * beside them. load() goes through read(), which sends a "%" name to the cache and then the
 * library, and any other name to a file. The handles' pictures and the cached ones hold colours
 * already mapped and sizes already chosen, so a change of palette or scale empties the cache and
 * reads the handles' pictures again. recent_, byName_, familyBytes_ and bytes_ describe the same
 * cached set and change together in keep() and forget().
 */
#include "platform/qt_picture_store.h"

#include <QResource>
#include <cctype>

namespace uhm {
namespace {

std::size_t bytesOf(const QImage& image) {
  return static_cast<std::size_t>(image.sizeInBytes());
}

}  // namespace

std::string QtPictureStore::familyOf(const std::string& name) {
  std::size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])) != 0)
    --end;
  return name.substr(0, end);
}

void mapPictureColours(QImage& image, DisplayPalette palette) {
  if (palette == DisplayPalette::Day || image.isNull()) return;
  // Only the colour table is mapped; the pixels are indexes into it and stay as they are.
  if (image.format() == QImage::Format_Indexed8) {
    QList<QRgb> colours = image.colorTable();
    for (QRgb& colour : colours)
      colour = mapColour(palette, colour);
    image.setColorTable(colours);
    return;
  }
  // Both formats hold one QRgb a pixel, which the row cast below relies on; the alpha channel is
  // kept where there is one.
  image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      row[x] = mapColour(palette, row[x]);
  }
}

QImage QtPictureStore::decode(const QString& path) {
  QImage image(path);
  if (image.isNull()) return image;
  ++decodes_;
  mapPictureColours(image, palette_);
  return image;
}

QImage QtPictureStore::decodeFromLibrary(const QString& path) {
  // The library is packed uncompressed, so its pictures are read where they are mapped.
  const QResource resource(path);
  if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
    QImage image =
        png_.decode({resource.data(), static_cast<std::size_t>(resource.size())}, palette_);
    // A picture this decoder returns as null is tried again through QImage below.
    if (!image.isNull()) {
      ++decodes_;
      return image;
    }
  }
  return decode(path);
}

void QtPictureStore::forget(Recent::iterator entry) {
  bytes_ -= bytesOf(entry->image);
  familyBytes_[entry->family] -= bytesOf(entry->image);
  // The name is read from the list entry itself, so the entry must be erased last.
  byName_.erase(entry->name);
  recent_.erase(entry);
}

// The name must not be kept already: a second entry would take over byName_ and leave the first
// one unreachable by name. read() calls this only after a failed lookup.
void QtPictureStore::keep(const std::string& name, const QImage& image) {
  const std::string family = familyOf(name);
  recent_.push_front({name, family, image});
  byName_[name] = recent_.begin();
  bytes_ += bytesOf(image);
  // A reference into the map, so each forget() in the loop below lowers this same sum and the loop
  // can stop. With 512,656-byte dials and a limit of 2,097,152, a fifth brings the sum to
  // 2,563,280; dropping the oldest brings it back to 2,050,624.
  std::size_t& ofFamily = familyBytes_[family];
  ofFamily += bytesOf(image);
  // The oldest of the family go first, then the oldest of all; the newest picture is always
  // kept, however large.
  for (auto entry = std::prev(recent_.end());
       ofFamily > familyLimit() && entry != recent_.begin();) {
    // Taken before forget(), which invalidates entry.
    const auto older = std::prev(entry);
    if (entry->family == family) forget(entry);
    entry = older;
  }
  while (bytes_ > totalLimit() && recent_.size() > 1)
    forget(std::prev(recent_.end()));
}

PictureHandle QtPictureStore::load(std::string_view name) {
  QImage image = read(name);
  if (image.isNull()) return kNoPicture;
  // Handles count up and are not reused after free(), so an old handle finds nothing rather than
  // another picture.
  const PictureHandle handle = next_++;
  handles_[handle] = {std::string(name), std::move(image), {}, {}};
  return handle;
}

void QtPictureStore::readHandlesAgain(bool libraryOnly) {
  while (!recent_.empty())
    forget(std::prev(recent_.end()));
  for (auto& [handle, picture] : handles_) {
    if (libraryOnly && !picture.name.starts_with('%')) continue;
    // The new value is complete before it is assigned, so the name survives. The empty drawable
    // and pixmap are made again from the new image when next asked for.
    picture = {picture.name, read(picture.name), {}, {}};
  }
}

void QtPictureStore::setPalette(DisplayPalette palette) {
  if (palette == palette_) return;
  palette_ = palette;
  readHandlesAgain(false);
}

void QtPictureStore::setScale(int pixelsPerUnit) {
  if (pixelsPerUnit < 1 || pixelsPerUnit == scale_) return;
  scale_ = pixelsPerUnit;
  readHandlesAgain(true);  // a picture file has one scale
}

QString QtPictureStore::libraryFolder(int pixelsPerUnit) {
  return pixelsPerUnit == 1 ? QString(":/gaugepix") : QString(":/gaugepix@%1x").arg(pixelsPerUnit);
}

QImage QtPictureStore::readFromLibrary(const std::string& key) {
  const QString file = "/" + QString::fromStdString(key) + ".png";
  if (scale_ > 1) {
    // A picture the finer library lacks is shown from the unit one, stretched, rather than not
    // at all.
    QImage image = decodeFromLibrary(libraryFolder(scale_) + file);
    if (!image.isNull()) {
      // At scale 2 an image 716 pixels wide then counts as 358 units.
      image.setDevicePixelRatio(scale_);
      return image;
    }
  }
  return decodeFromLibrary(libraryFolder(1) + file);
}

QImage QtPictureStore::read(std::string_view name) {
  if (name.empty()) return {};
  QImage image;
  if (name.front() == '%') {
    // The key is in upper case, so spellings that differ only in case share one kept picture.
    const std::string key = upperCaseName(name.substr(1));
    if (const auto found = byName_.find(key); found != byName_.end()) {
      // Splicing moves the list node without copying it, so the iterator in byName_ stays valid.
      recent_.splice(recent_.begin(), recent_, found->second);  // the newest again
      image = recent_.front().image;
    } else {
      image = readFromLibrary(key);
      // A missing picture is not remembered; the next request looks in the library again.
      if (!image.isNull()) keep(key, image);
    }
  } else {
    image = decode(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  }
  return image;
}

void QtPictureStore::free(PictureHandle handle) {
  handles_.erase(handle);
}

std::string QtPictureStore::nameOf(PictureHandle handle) const {
  const auto found = handles_.find(handle);
  return found == handles_.end() ? std::string() : found->second.name;
}

const QImage* QtPictureStore::image(PictureHandle handle) const {
  const auto found = handles_.find(handle);
  // Points into the map's own node: loading or freeing other handles leaves it valid, freeing this
  // one does not.
  return found == handles_.end() ? nullptr : &found->second.image;
}

const QImage* QtPictureStore::drawable(PictureHandle handle) {
  const auto found = handles_.find(handle);
  if (found == handles_.end()) return nullptr;
  Picture& picture = found->second;
  // Pictures with transparency are drawn as they are: the painter blends them.
  if (picture.image.format() == QImage::Format_RGB32 || picture.image.hasAlphaChannel()) {
    return &picture.image;
  }
  // Reached by opaque pictures in another format, such as an indexed one without transparency.
  if (picture.drawable.isNull())
    picture.drawable = picture.image.convertToFormat(QImage::Format_RGB32);
  return &picture.drawable;
}

const QPixmap* QtPictureStore::pixmap(PictureHandle handle) {
  const auto found = handles_.find(handle);
  if (found == handles_.end()) return nullptr;
  Picture& picture = found->second;
  if (!picture.pixmap) picture.pixmap = QPixmap::fromImage(picture.image);
  return &*picture.pixmap;
}

}  // namespace uhm

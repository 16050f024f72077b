#include "platform/qt_palette_dialogs.h"

#include <QAbstractButton>
#include <QFileSystemModel>
#include <QList>
#include <QPixmap>
#include <QSize>

#include "platform/qt_picture_store.h"

namespace uhm {

QIcon paletteIcon(const QIcon& icon, DisplayPalette palette) {
  if (palette == DisplayPalette::Day || icon.isNull()) return icon;
  QList<QSize> sizes = icon.availableSizes();
  if (sizes.isEmpty()) sizes = {QSize(16, 16), QSize(24, 24), QSize(32, 32)};
  QIcon mapped;
  for (const QSize& size : sizes) {
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
      QImage image = icon.pixmap(size, mode).toImage();
      mapPictureColours(image, palette);
      mapped.addPixmap(QPixmap::fromImage(image), mode);
    }
  }
  return mapped;
}

QIcon PaletteIconProvider::icon(IconType type) const {
  return paletteIcon(QFileIconProvider::icon(type), palette_);
}

QIcon PaletteIconProvider::icon(const QFileInfo& info) const {
  return paletteIcon(QFileIconProvider::icon(info), palette_);
}

void followDisplayPalette(QFileDialog& dialog, DisplayPalette palette, PaletteIconProvider& icons) {
  if (palette == DisplayPalette::Day) return;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setIconProvider(&icons);
  // The folder model reads a folder's icons on a thread of its own: what it read before the
  // provider was set comes in afterwards. Once a folder is read, its icons are taken again.
  if (auto* files = dialog.findChild<QFileSystemModel*>()) {
    QObject::connect(files, &QFileSystemModel::directoryLoaded, &dialog,
                     [files, &icons] { files->setIconProvider(&icons); });
  }
  // The toolbar's buttons (back, forward, up, new folder, the views) carry the style's icons.
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
    if (!button->icon().isNull()) button->setIcon(paletteIcon(button->icon(), palette));
  }
}

}  // namespace uhm

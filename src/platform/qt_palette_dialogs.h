// File dialogs in the display palette. The desktop's own dialog (GNOME's, KDE's) ignores the
// program's palette and would light up a dark bridge: at dusk and night Qt's own dialog is used
// instead, drawn in the application's palette, its icons mapped like every picture.
#pragma once

#include <QFileDialog>
#include <QFileIconProvider>

#include "platform/kit.h"

namespace uhm {

// The file and folder icons of Qt's dialog in the palette's colours.
class PaletteIconProvider final : public QFileIconProvider {
 public:
  explicit PaletteIconProvider(DisplayPalette palette) : palette_(palette) {}
  QIcon icon(IconType type) const override;
  QIcon icon(const QFileInfo& info) const override;

 private:
  DisplayPalette palette_;
};

// The icon with every pixmap it has (or the usual sizes) in the palette's colours.
QIcon paletteIcon(const QIcon& icon, DisplayPalette palette);

// Sets the dialog up for the palette; `icons` must outlive it. Day keeps the desktop's dialog.
void followDisplayPalette(QFileDialog& dialog, DisplayPalette palette, PaletteIconProvider& icons);

}  // namespace uhm

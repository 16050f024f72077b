// gaugepix-gen: draws every picture of the image library and writes them, with the resource
// list that packs them, into a folder. With --scale 2 it draws them at two pixels a unit for
// high-density screens, under the resource prefix "/gaugepix@2x". With --contact-sheet it
// writes one review picture showing a sample of every family instead.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>
#include <cstdio>
#include <map>

#include "draw.h"
#include "outline.h"
#include "picture_catalogue.h"
#include "style.h"

namespace {

using namespace uhm::pictures;

// The picture of an entry at the current scale; a shaped background keeps its unit outline.
QImage drawAtScale(const PictureEntry& entry) {
  QImage picture = renderPicture(entry);
  const int scale = pictureScale();
  if (scale == 1 || picture.isNull() || !hasKeyColour(picture)) return picture;
  setPictureScale(1);
  const QImage unitPicture = renderPicture(entry);
  setPictureScale(scale);
  followUnitOutline(picture, unitPicture);
  return picture;
}

int writeLibrary(const QString& folder) {
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "gaugepix-gen: cannot create %s\n", qPrintable(folder));
    return 1;
  }
  QFile list(folder + "/gaugepix.qrc");
  if (!list.open(QIODevice::WriteOnly | QIODevice::Text)) {
    std::fprintf(stderr, "gaugepix-gen: cannot write %s\n", qPrintable(list.fileName()));
    return 1;
  }
  const int scale = pictureScale();
  QTextStream qrc(&list);
  qrc << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/gaugepix"
      << (scale == 1 ? QString() : QString("@%1x").arg(scale)) << "\">\n";

  // Each picture is written as soon as it is drawn: at two pixels a unit the whole library
  // would hold a few hundred megabytes.
  const auto save = [&](const std::string& name, const QImage& picture, bool palette8) {
    const QString file = QString::fromStdString(name) + ".png";
    if (!encodePicture(picture, palette8).save(folder + "/" + file, "PNG")) {
      std::fprintf(stderr, "gaugepix-gen: cannot write %s\n", qPrintable(file));
      return false;
    }
    qrc << "  <file>" << file << "</file>\n";
    return true;
  };
  for (const PictureEntry& entry : pictureCatalogue()) {
    const QImage picture = drawAtScale(entry);
    if (picture.isNull() || picture.width() != entry.width * scale ||
        picture.height() != entry.height * scale) {
      std::fprintf(stderr, "gaugepix-gen: no drawing of %dx%d for %s\n", entry.width, entry.height,
                   entry.name.c_str());
      return 1;
    }
    if (!save(entry.name, picture, entry.encoding == Encoding::Palette8)) return 1;
  }
  if (!save(kIconName, drawIcon(), false)) return 1;
  qrc << "</qresource>\n</RCC>\n";
  return 0;
}

// One sample of every family, side by side, for a person to review the artwork.
int writeContactSheet(const QString& file) {
  const char* const samples[] = {
      "HSI000",        "HSI045",   "HSI090",      "HSIFLAG",      "FREEFLAG", "P000",
      "PU30",          "PD60",     "R000",        "RC30",         "RA60",     "HVD00",
      "HVD80",         "HVU40",    "HEAVESCALEM", "HEAVESCALEFT", "HEAVEMS",  "HEAVEFTS",
      "TEMPC",         "TEMPF",    "DBG1",        "DBO2",         "DBR3",     "DBW4",
      "DBY5",          "DBWD",     "DBWM",        "DBWP",         "DBWX",     "DSB6",
      "DSG7",          "DSO8",     "DSP9",        "DSR0",         "DSWC",     "DSYD",
      "REDLED",        "GRNLED",   "YELLED",      "GRYLED",       "REDLEDXP", "GRNLEDXP",
      "YELLEDXP",      "GRYLEDXP", "GRYSYSAL",    "REDSYSAL",     "HSRC1N",   "HSRC1Y",
      "HSRC2AY",       "HSRC3Y",   "HSRC4Y",      "HSRC4AY",      "HSRC5Y",   "UBXPMODE5",
      "UMKCALPROGBLNK"};
  std::map<std::string, const PictureEntry*> byName;
  for (const PictureEntry& entry : pictureCatalogue())
    byName[entry.name] = &entry;

  QImage sheet(1400, 1000, QImage::Format_RGB32);
  sheet.fill(QColor(90, 90, 90));
  QPainter p(&sheet);
  p.setFont(panelFont(10));
  int x = 10;
  int y = 10;
  int rowHeight = 0;
  for (const char* name : samples) {
    const PictureEntry& entry = *byName.at(name);
    const QImage picture = renderPicture(entry);
    if (x + picture.width() > sheet.width() - 10) {
      x = 10;
      y += rowHeight + 22;
      rowHeight = 0;
    }
    p.drawImage(x, y, picture);
    p.setPen(Qt::white);
    p.drawText(x, y + picture.height() + 14, name);
    x += std::max(picture.width(), 70) + 12;
    rowHeight = std::max(rowHeight, picture.height());
  }
  return sheet.save(file) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs fonts but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() == 3 && arguments[1] == "--contact-sheet")
    return writeContactSheet(arguments[2]);
  if (arguments.size() == 3 && arguments[1] == "--main-panel") {
    return drawMainPanel().save(arguments[2]) ? 0 : 1;
  }
  if (arguments.size() == 4 && arguments[1] == "--scale") {
    bool number = false;
    const int scale = arguments[2].toInt(&number);
    if (!number || scale < 1 || scale > 4) {
      std::fprintf(stderr, "gaugepix-gen: the scale is a whole number from 1 to 4\n");
      return 2;
    }
    setPictureScale(scale);
    arguments.remove(1, 2);
  }
  if (arguments.size() != 2) {
    std::fprintf(stderr,
                 "usage: gaugepix-gen [--scale N] FOLDER | --contact-sheet FILE.png | "
                 "--main-panel FILE.png\n");
    return 2;
  }
  return writeLibrary(arguments[1]);
}

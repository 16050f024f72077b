/*
 * Builds the list of pictures once, on first use, and hands out the same list from then on.
 * Numbered families come from loops, the digit glyphs from their colour letters, and the single
 * pictures one by one. The names are what renderPicture() takes apart to choose a drawing, so a
 * name's spelling, its digits and its length all matter there.
 */
#include "picture_catalogue.h"

#include <cstdio>

namespace uhm::pictures {
namespace {

// `digits` is a minimum width padded with zeros: "HSI", 7 and 3 give HSI007. The buffer holds 31
// characters and a longer name would be cut.
std::string numbered(const char* prefix, int n, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*d", prefix, digits, n);
  return text;
}

// Adds a set colour by colour. The big set has 14 glyphs to a colour and the small one 15, as C
// exists in the small set alone, so 5 and 7 colours make 70 and 105 pictures.
void glyphs(std::vector<PictureEntry>& all, char set, const char* colours) {
  const bool big = set == 'B';
  const int cellW = big ? 39 : 19;
  const int cellH = big ? 47 : 23;
  for (const char* c = colours; *c != '\0'; ++c) {
    const std::string prefix = std::string("D") + set + *c;
    for (char d = '0'; d <= '9'; ++d)
      all.push_back({prefix + d, cellW, cellH, Encoding::Palette8});
    // D has a narrower cell than the digits, 11 wide in the big set and 9 in the small.
    all.push_back({prefix + 'D', big ? 11 : 9, cellH, Encoding::Palette8});
    all.push_back({prefix + 'M', cellW, cellH, Encoding::Palette8});
    all.push_back({prefix + 'P', cellW, cellH, Encoding::Palette8});
    all.push_back({prefix + 'X', cellW, cellH, Encoding::Palette8});
    if (!big) all.push_back({prefix + 'C', 11, cellH, Encoding::Palette8});
  }
}

std::vector<PictureEntry> build() {
  std::vector<PictureEntry> all;
  const auto p8 = Encoding::Palette8;
  const auto rgb = Encoding::Rgb24;
  // One dial for each whole degree, 0 to 359. There is no 360, so a heading rounded up to it has
  // to be wrapped to 0 before it is made into a name.
  for (int h = 0; h < 360; ++h)
    all.push_back({numbered("HSI", h, 3), 358, 358, p8});
  all.push_back({"HSIFLAG", 60, 75, p8});
  all.push_back({"FREEFLAG", 60, 75, rgb});

  // Zero has a single picture, which is why the PU and PD loops start at 1. R000 does the same for
  // RC and RA.
  all.push_back({"P000", 200, 200, p8});
  for (int n = 1; n <= 60; ++n)
    all.push_back({numbered("PU", n, 2), 200, 200, p8});
  for (int n = 1; n <= 60; ++n)
    all.push_back({numbered("PD", n, 2), 200, 200, p8});
  all.push_back({"R000", 200, 200, p8});
  for (int n = 1; n <= 90; ++n)
    all.push_back({numbered("RC", n, 2), 200, 200, p8});
  for (int n = 1; n <= 90; ++n)
    all.push_back({numbered("RA", n, 2), 200, 200, p8});

  // Here zero belongs to the downward family, so there is an HVD00 but no HVU00. The ranges differ
  // too: 80 steps down and 40 up.
  all.push_back({"HVD00", 19, 129, p8});
  for (int n = 1; n <= 80; ++n)
    all.push_back({numbered("HVD", n, 2), 19, 129, p8});
  for (int n = 1; n <= 40; ++n)
    all.push_back({numbered("HVU", n, 2), 19, 129, p8});
  all.push_back({"HEAVESCALEM", 30, 140, rgb});
  all.push_back({"HEAVESCALEFT", 30, 140, rgb});
  all.push_back({"HEAVEMS", 31, 18, rgb});
  all.push_back({"HEAVEFTS", 31, 18, rgb});

  glyphs(all, 'B', kBigGlyphColours);
  glyphs(all, 'S', kSmallGlyphColours);

  for (const char* lamp :
       {"REDLED", "GRNLED", "YELLED", "GRYLED", "REDLEDXP", "GRNLEDXP", "YELLEDXP", "GRYLEDXP"}) {
    all.push_back({lamp, 11, 11, rgb});
  }
  all.push_back({"GRYSYSAL", 69, 35, rgb});
  all.push_back({"REDSYSAL", 69, 35, rgb});
  all.push_back({"TEMPC", 26, 20, rgb});
  all.push_back({"TEMPF", 26, 20, rgb});
  for (int k = 1; k <= 4; ++k) {
    // The suffix joins the caption set, with or without A, to the lamp state, N or Y. Buttons 1 to
    // 4 have all four forms, while button 5 below has only the plain two.
    for (const char* suffix : {"N", "Y", "AN", "AY"}) {
      all.push_back({"HSRC" + std::to_string(k) + suffix, 69, 35, rgb});
    }
  }
  all.push_back({"HSRC5N", 69, 35, rgb});
  all.push_back({"HSRC5Y", 69, 35, rgb});

  all.push_back({"UHMNAVBK", 800, 600, rgb});
  all.push_back({"UHMDATABK", 338, 483, rgb});
  all.push_back({"URTDATABK", 669, 520, rgb});
  all.push_back({"UMKDATABK", 669, 465, rgb});
  all.push_back({"UBXDATABK", 338, 521, rgb});
  all.push_back({"UBXPMODESBK", 338, 467, rgb});
  for (int mode = 0; mode <= 6; ++mode)
    all.push_back({numbered("UBXPMODE", mode, 1), 290, 151, rgb});
  all.push_back({"UHMCAL02", 627, 559, rgb});
  all.push_back({"UMKCAL01", 460, 650, rgb});
  all.push_back({"UMKCALLUTBLNK", 362, 253, rgb});
  all.push_back({"UMKCALPROGBLNK", 362, 101, rgb});
  return all;
}

}  // namespace

// The static is built by the first call, which C++ makes thread-safe, and the reference stays
// valid until the program ends.
const std::vector<PictureEntry>& pictureCatalogue() {
  static const std::vector<PictureEntry> catalogue = build();
  return catalogue;
}

}  // namespace uhm::pictures

// Every picture of the image library: its name (as stored, upper case), its size and whether
// it is kept as an 8-bit palette picture or a 24-bit one.
#pragma once

#include <string>
#include <vector>

namespace uhm::pictures {

enum class Encoding { Palette8, Rgb24 };

struct PictureEntry {
  std::string name;
  int width;
  int height;
  Encoding encoding;
};

// The 1,011 pictures, family by family.
const std::vector<PictureEntry>& pictureCatalogue();

// The program icon, kept apart from the pictures.
inline constexpr const char* kIconName = "UHMICON";
inline constexpr int kIconSize = 48;

// Digit-glyph colour letters of the big and small sets.
inline constexpr const char* kBigGlyphColours = "GORWY";
inline constexpr const char* kSmallGlyphColours = "BGOPRWY";

}  // namespace uhm::pictures

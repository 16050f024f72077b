/*
 * Checks the full picture catalogue and the smaller set that the app loads from it. The catalogue
 * is tested by unique names, family counts and sample sizes; the set by its order, its empty slots
 * and the release of its handles at shutdown. Names in the set carry a leading % that the
 * catalogue leaves out.
 */
#include "picture_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/picture_set.h"
#include "test_app.h"

namespace uhm {
namespace {

using pictures::pictureCatalogue;

TEST(PictureCatalogueTest, HoldsEveryPictureOnceWithItsFamilySize) {
  const auto& all = pictureCatalogue();
  EXPECT_EQ(all.size(), 1011u);
  std::set<std::string> names;
  std::map<std::string, int> families;
  for (const auto& entry : all) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    for (const char* family : {"HSI", "PU", "PD", "RC", "RA", "HVD", "HVU", "DB", "DS", "HSRC"}) {
      // rfind from position 0 matches only at the start of the name. HSIFLAG shares the HSI prefix
      // without being a dial picture, so counting it would give 361.
      if (entry.name.rfind(family, 0) == 0 && entry.name != "HSIFLAG") ++families[family];
    }
  }
  EXPECT_EQ(families["HSI"], 360);
  EXPECT_EQ(families["PU"] + families["PD"], 120);
  EXPECT_EQ(families["RC"] + families["RA"], 180);
  EXPECT_EQ(families["HVD"] + families["HVU"], 121);
  EXPECT_EQ(families["DB"], 70);
  EXPECT_EQ(families["DS"], 105);
  EXPECT_EQ(families["HSRC"], 18);

  const std::map<std::string, std::pair<int, int>> sizes = {
      {"HSI123", {358, 358}}, {"HSIFLAG", {60, 75}},      {"PD60", {200, 200}},
      {"RA90", {200, 200}},   {"HVU40", {19, 129}},       {"DBWD", {11, 47}},
      {"DSGC", {11, 23}},     {"DSBD", {9, 23}},          {"DBY7", {39, 47}},
      {"DSP0", {19, 23}},     {"UHMNAVBK", {800, 600}},   {"UMKCAL01", {460, 650}},
      {"GRYLEDXP", {11, 11}}, {"HEAVESCALEFT", {30, 140}}};
  for (const auto& entry : all) {
    const auto found = sizes.find(entry.name);
    if (found == sizes.end()) continue;
    EXPECT_EQ(entry.width, found->second.first) << entry.name;
    EXPECT_EQ(entry.height, found->second.second) << entry.name;
  }
}

TEST(PictureSetTest, HoldsItsPicturesInLoadingOrderWithTheEmptySlots) {
  const std::vector<std::string> names = pictureSetNames();
  ASSERT_EQ(names.size(), 219u);
  EXPECT_EQ(names.front(), "%REDLED");
  EXPECT_EQ(names[16], "%HSRC1N");
  // The 18 HSRC pictures from 16 on end at 33, so the digits start at 34. Each digit takes 12
  // places, which puts the next one at 46.
  EXPECT_EQ(names[34], "%DBG0");  // digits first, big then small colours, digit by digit
  EXPECT_EQ(names[46], "%DBG1");
  EXPECT_EQ(names.back(), "%UMKCALPROGBLNK");
  std::set<std::string> catalogue;
  for (const auto& entry : pictureCatalogue())
    catalogue.insert("%" + entry.name);
  for (const std::string& name : names)
    EXPECT_TRUE(catalogue.count(name)) << name;

  test::TestApp t;
  t.start();
  const PictureSet& set = t.app->pictures;
  int held = 0;
  for (const auto& [handle, name] : t.kit.loadedPictures)
    held += name.empty() ? 0 : 1;
  EXPECT_GE(held, 219);
  // These colour numbers have no big digits; their slots stay in the array, so a colour keeps the
  // same index throughout.
  for (const std::size_t empty : {0u, 1u, 4u}) {
    EXPECT_EQ(set.bigDigits[empty][5], kNoPicture) << empty;
    EXPECT_EQ(set.bigBlank[empty], kNoPicture) << empty;
  }
  EXPECT_EQ(set.smallDigits[0][5], kNoPicture);
  EXPECT_NE(set.smallDigits[1][5], kNoPicture);
  EXPECT_NE(set.bigDigits[7][9], kNoPicture);
  EXPECT_EQ(t.kit.loadedPictures.at(set.smallColon[4]), "%DSPC");
  EXPECT_EQ(t.kit.loadedPictures.at(set.lamp(LampColour::Yellow, LampSurround::Light)),
            "%YELLEDXP");

  // Taken just before the click so that only the pictures freed by the shutdown are counted.
  const int freedBefore = t.kit.picturesFreed;
  t.kit.click("UHMNAVMAIN", 1070);  // shutdown frees every held picture
  EXPECT_EQ(set.lamps[0], kNoPicture);
  EXPECT_EQ(t.kit.picturesFreed - freedBefore, 219);
}

}  // namespace
}  // namespace uhm

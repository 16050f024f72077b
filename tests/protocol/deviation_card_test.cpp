// What a deviation card says of a table: who, when, which table, and a row every 15 deg.
#include "deviation/deviation_card.h"

#include <gtest/gtest.h>

#include <cstring>

namespace uhm {
namespace {

TEST(DeviationCardTest, NamesTheUnitTheTimeAndTheTableAndRowsEvery15Degrees) {
  LutTable table{};
  table.valid = 1;
  table.entries[45] = 21;    // 2.1 E
  table.entries[300] = -34;  // 3.4 W
  table.description.fill(' ');
  std::memcpy(table.description.data(), "  07-Mar-25 14:05", 17);
  const LocalDateTime when{{2026, 12, 16}, {9, 4, 3, 0}};

  const DeviationCard card = deviationCard(table, 1177, when, {"thin bins"});
  EXPECT_EQ(card.serial, "uHM serial number 1177");
  EXPECT_EQ(card.when, "16-Dec-26 09:04:03");
  EXPECT_EQ(card.description, "07-Mar-25 14:05");
  ASSERT_EQ(card.rows.size(), 24u);
  EXPECT_EQ(card.rows[0], (std::pair<std::string, std::string>{"000", "0.0"}));
  EXPECT_EQ(card.rows[3], (std::pair<std::string, std::string>{"045", "2.1 E"}));
  EXPECT_EQ(card.rows[20], (std::pair<std::string, std::string>{"300", "3.4 W"}));
  EXPECT_EQ(card.rows[23].first, "345");
  EXPECT_DOUBLE_EQ(card.table[300], -3.4);
  EXPECT_EQ(card.coefficients.rfind("Deviation coefficients: A=", 0), 0u);
  EXPECT_EQ(card.warnings, std::vector<std::string>{"WARNING: thin bins"});

  EXPECT_EQ(deviationCard(LutTable{}, -1, when).serial, "uHM serial number unknown");
}

// Letter where the country uses it, not only where the measures are American.
TEST(DeviationCardTest, LetterPaperForTheCountriesThatUseIt) {
  for (const char* letter :
       {"en_US.UTF-8", "en_CA.UTF-8", "fr_CA", "es_MX.UTF-8", "fil_PH", "es_CO.UTF-8", "es_PR"}) {
    EXPECT_TRUE(localeUsesLetterPaper(letter)) << letter;
  }
  for (const char* a4 : {"en_GB.UTF-8", "de_DE@euro", "nb_NO.UTF-8", "C", "POSIX", "C.UTF-8", "",
                         "en_AU", "es_ES"}) {
    EXPECT_FALSE(localeUsesLetterPaper(a4)) << a4;
  }
}

}  // namespace
}  // namespace uhm

// The deviation card drawn on one PDF page with Qt's own PDF writer: A4, or Letter where the
// paper locale (LC_ALL, LC_PAPER, then LANG) is of a country that uses Letter.
#pragma once

#include <string>

#include "deviation/deviation_card.h"

namespace uhm {

// False, with the reason, when the file cannot be written.
[[nodiscard]] bool writeDeviationCardPdf(const DeviationCard& card, const std::string& path,
                                         std::string& error);

}  // namespace uhm

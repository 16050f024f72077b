// Row builders shared by the tables of the parameter, EEPROM, bias-measurement and factory
// forms: their numbered notes, value labels and lights.
#pragma once

#include "forms/control_table.h"

namespace uhm::form {

// "Notes:" at the top left of a form with numbered notes.
constexpr ControlSpec notesTitle(int id) {
  return label(id, cells(2, 0.5, 7.875, 1), "Notes:");
}
// Note n (from 0): its number at the left, its text beside it, one note every 2.5 rows.
constexpr ControlSpec noteNumber(int id, int n) {
  return label(id, cells(2.75, 1.875 + 2.5 * n, 3, 1),
               n == 0   ? "1."
               : n == 1 ? "2."
               : n == 2 ? "3."
               : n == 3 ? "4."
               : n == 4 ? "5."
               : n == 5 ? "6."
                        : "7.");
}
constexpr ControlSpec noteText(int id, int n, double height, std::string_view text,
                               double width = 39.75) {
  return label(id, cells(5, 2 + 2.5 * n, width, height), text);
}
// A value the form shows: black on white, centred.
constexpr ControlSpec valueLabel(int id, Place at, std::string_view text = {}) {
  return aligned(TextAlign::Centre, coloured(0, 15, label(id, at, text)));
}
// A light on the form's light grey body.
constexpr ControlSpec light(int id, double column, double row) {
  return picture(id, cells(column, row, 1.375, 0.6875));
}

}  // namespace uhm::form

// What a file dialog is given beyond its title: the kit's filter text in the form the dialogs
// of the system take, and the default extension of a typed name.
#pragma once

#include <string>
#include <string_view>

namespace uhm {

// "LUT Files|*.lut|All files|*" as "LUT Files (*.lut *.LUT);;All files (*)": each extension
// pattern in both cases, since file names on this system are case-sensitive and tables come
// from machines where they are not. A description that already names its patterns in
// brackets ("uHM Data (*.csv)") is given the expanded ones instead.
std::string dialogFilterText(std::string_view kitFilters);

// A name typed without an extension gets the default one ("table" becomes "table.LUT"); a name
// that has an extension of its own, or no file name at all, is kept as it is.
std::string withDefaultExtension(const std::string& name, std::string_view extension);

// A name's extension in lower case, its dot included (".pdf" of "card.PDF"); empty for none.
std::string lowerExtension(const std::string& name);

}  // namespace uhm

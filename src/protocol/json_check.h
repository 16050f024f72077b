// Whether a text is one JSON value as RFC 8259 writes it: for what the program stored as JSON
// and reads back from a file others can change, before it is passed on inside a document of
// its own (one broken value would make the whole document unreadable).
#pragma once

#include <string_view>

namespace uhm {

// One value (object, array, string, number, true, false or null) with nothing but white space
// around it, nested at most 64 deep; strings with their escapes checked, numbers in JSON's
// form. The bytes of a string are not checked as UTF-8.
bool isJsonValue(std::string_view text);

}  // namespace uhm

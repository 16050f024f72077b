// The decoder: turns the last good frame of a type into NavState values, lamps and refreshes.
#pragma once

#include <cstdint>

#include "core/app.h"

namespace uhm {

// Runs after every good frame, with the frame already in its last-frame store.
void decodeFrame(App& app, std::uint8_t type);

}  // namespace uhm

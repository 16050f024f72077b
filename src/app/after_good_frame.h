// The one list of what a good frame touches besides the state the decoder wrote: the table
// transfer, the uMK calibration, the panel and data forms on a recovery, the alarm picture,
// the setup form's alarm lights, the open data forms and the heading calibration's sample.
#pragma once

#include <cstdint>

#include "core/app.h"
#include "core/frame_effects.h"
#include "link/frame_receiver.h"

namespace uhm {

void afterGoodFrame(App& app, std::uint8_t type, const FrameEffects& effects);

// The receive tick's work: at most one frame from the sensor port, decoded, and what it
// touches told. Returns what was received.
ReceiveResult receiveAndDispatch(App& app);

}  // namespace uhm

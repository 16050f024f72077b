// What decoding a good frame changed beyond the values it wrote into NavState: what the
// views hear of it after the frame (the composition root's list of what a frame touches).
#pragma once

namespace uhm {

struct FrameEffects {
  bool recovered = false;   // the first good frame after a loss, or the first of the run
  bool newHeading = false;  // it carried the sensor's heading (a data frame, not a page)
};

}  // namespace uhm

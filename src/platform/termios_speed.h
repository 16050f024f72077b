// The POSIX terminal speed of a baud rate the sensor link uses (19200 for any other).
#pragma once

#include <termios.h>

namespace uhm {

inline speed_t termiosSpeed(int baud) {
  switch (baud) {
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B19200;
  }
}

}  // namespace uhm

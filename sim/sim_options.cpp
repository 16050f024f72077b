#include "sim_options.h"

#include <cstdlib>

namespace uhm::sim {
namespace {

// strtod stops at the first character it cannot use, so the text counts as a number only when that
// is the terminator: "1e3" passes, "12x" and "" do not. `value` is overwritten even when the
// result is false.
bool parseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end != nullptr && *end == '\0';
}

// Reads through parseNumber and compares with the value cast to int, so "20" and "2e1" both give
// 20 while "2.5" is refused.
bool parseInteger(const std::string& text, int& value) {
  double number = 0;
  if (!parseNumber(text, number) || number != static_cast<int>(number)) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

// The --baud error message below spells out the same rates, so a rate added here has to be added
// there too.
bool isSupportedBaud(int baud) {
  for (const int rate : {4800, 9600, 19200, 38400, 57600, 115200}) {
    if (baud == rate) return true;
  }
  return false;
}

std::string simUsage() {
  return "usage: uhmsim --device uhm|urt|umk|ubx [--ubx-mode 0-6] [--ubx-board 1|2]\n"
         "              [--rate 20|10|5|4|2|1] [--port PATH [--baud N]] [--baud N --only-at-baud]\n"
         "              [--reference PATH | --reference-pty]\n"
         "              [--drop-after SECONDS [--drop-for SECONDS [--drop-every SECONDS]]]\n"
         "              [--corrupt-every N] [--noise] [--seed N] [--turn-seconds N]\n"
         "              [--turn-reverse-every N] [--reference-delay MS] [--report-error]\n"
         "              [--water-alarm-at SECONDS --water-alarm-for SECONDS]\n"
         "              [--values-log FILE]\n"
         "              [--watch-stdin]\n"
         "       uhmsim --replay FILE [--speed 0.25-50|max] [--from SECONDS] [--loop]\n"
         "              [--start-after SECONDS]\n"
         "              [--port PATH [--baud N]] [--watch-stdin]\n"
         "Without --port a pseudo-terminal is made and its path printed on the first line;\n"
         "--reference-pty makes one for the reference sentences, printed on the second.\n"
         "--only-at-baud: on the pseudo-terminal, frames are readable only while its line is set\n"
         "to --baud (19200 unless given); at any other rate they come garbled, as a real sensor's\n"
         "do.\n"
         "--report-error prints, after every turn, how far the uHM heading sent was from the\n"
         "true heading.\n"
         "--water-alarm-at: the uHM reports water ingress from then, for --water-alarm-for.\n"
         "--values-log FILE: a line per data frame: the time it went (UTC milliseconds), the\n"
         "heading, pitch, roll, heave and temperature it carries, and the turn rate (deg/s).\n";
}

// Stops at the first bad argument and returns what was read so far with `error` set. An option
// with a value given twice keeps the last one.
SimOptions parseSimOptions(std::span<const std::string> arguments) {
  SimOptions o;
  bool deviceGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // Takes the argument after the current one and moves `i` onto it, so the loop does not read it
    // again as an option. At the end of the list it sets `error` and gives nullptr, and the caller
    // then only has to return `o`.
    const auto value = [&]() -> const std::string* {
      if (i + 1 >= arguments.size()) {
        o.error = a + " needs a value";
        return nullptr;
      }
      return &arguments[++i];
    };
    // Returns a copy of the options, so a branch can report and leave in one statement.
    const auto fail = [&](const std::string& why) {
      o.error = why;
      return o;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a later bad argument still sets `error`; main looks at
      // `help` first and prints the usage all the same.
      o.help = true;
    } else if (a == "--noise") {
      o.noise = true;
    } else if (a == "--watch-stdin") {
      o.watchStdin = true;
    } else if (a == "--only-at-baud") {
      o.onlyAtBaud = true;
    } else if (a == "--reference-pty") {
      o.referencePty = true;
    } else if (a == "--report-error") {
      o.reportError = true;
    } else if (a == "--device") {
      const std::string* v = value();
      if (v == nullptr) return o;
      if (*v == "uhm") {
        o.device.device = DeviceKind::Uhm;
      } else if (*v == "urt") {
        o.device.device = DeviceKind::Urt;
      } else if (*v == "umk") {
        o.device.device = DeviceKind::Umk;
      } else if (*v == "ubx") {
        o.device.device = DeviceKind::Ubx;
      } else {
        return fail("unknown device '" + *v + "'");
      }
      // The device kind holds some value whether or not one was named, so this flag is what tells
      // the checks after the loop that --device was given.
      deviceGiven = true;
    } else if (a == "--ubx-mode" || a == "--ubx-board" || a == "--rate" || a == "--baud" ||
               a == "--corrupt-every" || a == "--seed") {
      const std::string* v = value();
      if (v == nullptr) return o;
      int n = 0;
      if (!parseInteger(*v, n)) return fail(a + " needs a whole number, not '" + *v + "'");
      if (a == "--ubx-mode") {
        if (n < 0 || n > 6) return fail("--ubx-mode is 0 to 6");
        o.device.ubxMode = n;
      } else if (a == "--ubx-board") {
        if (n != 1 && n != 2) return fail("--ubx-board is 1 or 2");
        o.device.ubxBoard = n;
      } else if (a == "--rate") {
        if (n != 20 && n != 10 && n != 5 && n != 4 && n != 2 && n != 1) {
          return fail("--rate is 20, 10, 5, 4, 2 or 1");
        }
        // main divides by this rate to space the reference sentences, so 0 must not get through.
        o.device.rateHz = n;
      } else if (a == "--baud") {
        if (!isSupportedBaud(n)) {
          return fail("--baud " + *v +
                      " is not a rate of the line: use 4800, 9600, 19200, "
                      "38400, 57600 or 115200");
        }
        o.baud = n;
      } else if (a == "--corrupt-every") {
        if (n < 1) return fail("--corrupt-every must be at least 1");
        o.corruptEvery = n;
      } else {
        // Any whole number will do as a seed: a negative one wraps, so -1 becomes the largest
        // unsigned value.
        o.seed = static_cast<unsigned>(n);
      }
    } else if (a == "--replay") {
      const std::string* v = value();
      if (v == nullptr) return o;
      // Whichever replay option comes first creates the set, so --loop may stand before --replay.
      // A set whose path is still empty after the loop shows that --replay itself was missing.
      if (!o.replay) o.replay = ReplayOptions{};
      o.replay->path = *v;
    } else if (a == "--loop") {
      if (!o.replay) o.replay = ReplayOptions{};
      o.replay->loop = true;
    } else if (a == "--start-after") {
      const std::string* v = value();
      if (v == nullptr) return o;
      if (!o.replay) o.replay = ReplayOptions{};
      double seconds = 0;
      if (!parseNumber(*v, seconds) || seconds < 0) return fail("--start-after needs seconds");
      o.replay->startAfter = seconds;
    } else if (a == "--speed" || a == "--from") {
      const std::string* v = value();
      if (v == nullptr) return o;
      if (!o.replay) o.replay = ReplayOptions{};
      double number = 0;
      if (a == "--speed" && *v == "max") {
        // 0 is how Replay knows to ignore the recorded timing. A typed 0 is refused by the 0.25
        // limit below, so "max" is the one way to get it.
        o.replay->speed = 0;
      } else if (!parseNumber(*v, number)) {
        return fail(a + " needs a number, not '" + *v + "'");
      } else if (a == "--speed") {
        if (number < 0.25 || number > 50) return fail("--speed is 0.25 to 50, or max");
        o.replay->speed = number;
      } else {
        // Replay converts this to unsigned milliseconds to find its first record, so a negative
        // start has to be stopped here.
        if (number < 0) return fail("--from needs seconds from the start, 0 or more");
        o.replay->fromSeconds = number;
      }
    } else if (a == "--turn-seconds") {
      const std::string* v = value();
      if (v == nullptr) return o;
      double seconds = 0;
      if (!parseNumber(*v, seconds) || seconds < 1) return fail("--turn-seconds needs 1 or more");
      o.device.turnSeconds = seconds;
    } else if (a == "--turn-reverse-every") {
      const std::string* v = value();
      if (v == nullptr) return o;
      int turns = 0;
      if (!parseInteger(*v, turns) || turns < 1 || turns > 1000) {
        return fail("--turn-reverse-every needs a whole number of turns, 1 to 1000");
      }
      o.device.turnReverseEvery = turns;
    } else if (a == "--reference-delay") {
      const std::string* v = value();
      if (v == nullptr) return o;
      double milliseconds = 0;
      if (!parseNumber(*v, milliseconds) || milliseconds < 0 || milliseconds > 5000) {
        return fail("--reference-delay needs milliseconds, 0 to 5000");
      }
      // Given in milliseconds but kept in seconds: 250 becomes 0.25.
      o.device.referenceDelaySeconds = milliseconds / 1000.0;
    } else if (a == "--drop-after" || a == "--drop-for" || a == "--drop-every") {
      const std::string* v = value();
      if (v == nullptr) return o;
      double seconds = 0;
      if (!parseNumber(*v, seconds) || seconds < 0) return fail(a + " needs seconds");
      (a == "--drop-after" ? o.dropAfter : a == "--drop-for" ? o.dropFor : o.dropEvery) = seconds;
    } else if (a == "--water-alarm-at" || a == "--water-alarm-for") {
      const std::string* v = value();
      if (v == nullptr) return o;
      double seconds = 0;
      // A --water-alarm-for of 0 passes here; the check after the loop refuses it beside
      // --water-alarm-at.
      if (!parseNumber(*v, seconds) || seconds < 0) return fail(a + " needs seconds");
      (a == "--water-alarm-at" ? o.device.waterAlarmAt : o.device.waterAlarmFor) = seconds;
    } else if (a == "--port" || a == "--reference" || a == "--values-log") {
      const std::string* v = value();
      if (v == nullptr) return o;
      (a == "--port" ? o.port : a == "--reference" ? o.reference : o.valuesLog) = *v;
    } else {
      return fail("unknown argument '" + a + "'");
    }
  }
  // Help skips the rules between options, or --help alone would be refused for want of a --device.
  if (o.help) return o;
  if (o.replay) {
    if (o.replay->path.empty()) {
      o.error = "--speed, --from, --loop and --start-after go with --replay FILE";
    } else if (deviceGiven) {
      o.error = "--replay plays a recording: it takes no --device";
    }
  } else if (!deviceGiven) {
    o.error = "--device is needed";
  } else if ((o.device.waterAlarmAt >= 0) != (o.device.waterAlarmFor > 0)) {
    // The start may be 0, an alarm from the very beginning, but the duration has to be above 0,
    // hence >= in one test and > in the other.
    o.error = "--water-alarm-at and --water-alarm-for go together, for more than 0 seconds";
  } else if (o.referencePty && !o.reference.empty()) {
    o.error = "--reference and --reference-pty each give the reference line: choose one";
  } else if (o.dropEvery >= 0 && (o.dropAfter < 0 || o.dropFor <= 0 || o.dropFor >= o.dropEvery)) {
    // With --drop-after 10 and --drop-every 30, a --drop-for of 5 passes, while 30 would leave no
    // time to send between silences. Options not given stay at -1, so a missing partner fails
    // these same comparisons.
    o.error = "--drop-every goes with --drop-after and a --drop-for shorter than it";
  }
  return o;
}

}  // namespace uhm::sim

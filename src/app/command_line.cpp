#include "app/command_line.h"

namespace uhm {

std::string usageText() {
  return "usage: uhmnav [--home DIR] [--demo uhm|urt|umk|ubx] [--trace]\n"
         "  --home DIR  keep Configs/, LogData/ and clientlogo.bmp in DIR\n"
         "              (default: the program's folder, or the user data folder when that\n"
         "              is not writable)\n"
         "  --demo DEV  run on a simulated uHM, uRT, uMK or uBX instead of the sensor port\n"
         "              (for this run only; settings and port map are left as they are)\n"
         "  --trace     write the debug trace to standard error\n";
}

CommandLine parseCommandLine(std::span<const std::string> arguments, bool qtOptionsPresent) {
  CommandLine result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (qtOptionsPresent && argument.rfind("--", 0) != 0) continue;
    if (argument == "--help" || argument == "-h") {
      result.help = true;
    } else if (argument == "--trace") {
      result.trace = true;
    } else if (argument == "--demo") {
      if (i + 1 >= arguments.size()) {
        result.error = "--demo needs a device: uhm, urt, umk or ubx";
        return result;
      }
      result.demo = arguments[++i];
      if (result.demo != "uhm" && result.demo != "urt" && result.demo != "umk" &&
          result.demo != "ubx") {
        result.error = "--demo needs a device: uhm, urt, umk or ubx";
        return result;
      }
    } else if (argument == "--home" || argument.rfind("--home=", 0) == 0) {
      std::string value;
      if (argument == "--home") {
        if (i + 1 >= arguments.size()) {
          result.error = "--home needs a folder";
          return result;
        }
        value = arguments[++i];
      } else {
        value = argument.substr(7);
      }
      if (value.empty()) {
        result.error = "--home needs a folder";
        return result;
      }
      if (result.home) {
        result.error = "--home given twice";
        return result;
      }
      result.home = value;
    } else {
      result.error = "unknown argument '" + argument + "'";
      return result;
    }
  }
  return result;
}

}  // namespace uhm

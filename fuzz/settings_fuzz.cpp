// libFuzzer target: a settings record, as the start-up loads it, and the program living by
// it. The input's first byte says whether the record keeps the check it came with (most such
// records are refused as damaged, and the defaults used) or gets a correct one (every field
// value then reaches the program: out-of-range choices, port numbers, rates and alarm
// limits). The program then does its start-up work on those settings (ports, unit pictures,
// output auto start), runs its timers and opens the System Setup form, whose lists show every
// choice. Nothing may crash or index outside a table. The file itself is not written: reading
// it is a plain read, and the start-up's file work would make each input cost milliseconds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "app/form_rows.h"
#include "app/startup.h"
#include "app/timer_hook.h"
#include "core/app.h"
#include "core/picture_set.h"
#include "display/main_window.h"
#include "fake_clock.h"
#include "fake_ports.h"
#include "formats/nav_settings.h"
#include "formats/settings_record.h"
#include "link/serial_link.h"
#include "null_kit.h"
#include "output/third_party_output.h"
#include "protocol/byte_order.h"
#include "protocol/link_crc.h"
#include "setup/setup_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace uhm;
  if (size == 0) return 0;
  static const std::filesystem::path home =
      std::filesystem::temp_directory_path() / "uhm-settings-fuzz";
  test::NullKit kit(true);
  test::FakePorts ports;
  test::FakeClock clock;
  App app(kit, ports, clock, Paths::under(home, home));
  app.forms = programForms();

  SettingsRecord record{};
  const bool keepCheck = (data[0] & 1) != 0;
  std::copy_n(data + 1, std::min(size - 1, record.size()), record.begin());
  if (!keepCheck) {
    putU16le(record, kSettingsCrcOffset, linkCrc16(0, record.data(), kSettingsCrcOffset));
  }
  initialiseNavState(app.state);
  const std::size_t needed = keepCheck ? record.size() : kSettingsCrcOffset;
  if (size - 1 >= needed && settingsCrcMatches(record)) {
    app.settings = decodeSettings(record);
  } else {
    applyDefaultSettings(app.settings);
  }
  loadPictureSet(app);
  createMainWindowControls(app);
  placeUnitPictures(app);
  app.state.logTickDivider = tickDivider(app.settings.logRate, app.state.logTickDivider);
  app.state.outputTickDivider = tickDivider(app.settings.outputRate, app.state.outputTickDivider);
  openSensorPortAtStartup(app);
  if (isOn(app.settings.outputAutoStart)) autoStartOutput(app);
  for (int round = 0; round < 3; ++round) {
    for (const int timer : {kSlowTimer, kIdleTimer, kDisplayTimer, kReceiveTimer})
      onTimer(app, timer);
  }
  openSetupForm(app);
  return 0;
}

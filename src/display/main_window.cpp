#include "display/main_window.h"

#include <array>
#include <filesystem>

#include "core/form_names.h"
#include "core/form_registry.h"
#include "core/picture_set.h"
#include "display/display_palette_choice.h"
#include "display/instruments.h"
#include "display/main_window_controls.h"
#include "link/commands.h"

namespace uhm {

void createMainWindowControls(App& app) {
  Kit& kit = app.kit;
  for (const ControlSpec& control : mainWindowControls())
    kit.addControl(kMainForm, control);
  kit.setText(kMainForm, VersionLabel, app.state.versionText);
  kit.addProgramFunctionKey(kMainForm, kPaletteFunctionKey, PaletteButton);
  kit.addFunctionKey(kMainForm, kTrendsFunctionKey, TrendsButton);

  const std::filesystem::path logo = app.paths.programFolder / "clientlogo.bmp";
  std::error_code error;
  if (std::filesystem::is_regular_file(logo, error)) {
    kit.addControl(kMainForm, kLogoPlace);
    const PictureHandle picture = kit.loadPicture(logo.string());
    kit.setPicture(kMainForm, LogoPicture, picture);
    kit.freePicture(picture);
  }

  const PictureHandle icon = kit.loadPicture("%uHMicon");
  if (icon != kNoPicture) kit.setFormIcon(kMainForm, icon);
  kit.freePicture(icon);
}

void placeUnitPictures(App& app) {
  const NavSettings& s = app.settings;
  if (s.temperatureUnit == kCelsius || s.temperatureUnit == kFahrenheit) {
    app.kit.addControl(kMainForm, kTemperatureUnitPlace);
  }
  if (s.heaveUnit == kMetresPerSecondSquared || s.heaveUnit == kFeetPerSecondSquared) {
    app.kit.addControl(kMainForm, kHeaveUnitPlace);
    app.kit.addControl(kMainForm, kHeaveScalePlace);
  }
  app.views.readouts.temperatureUnitShown = -1;
  app.views.readouts.heaveUnitShown = -1;
  refreshUnitPictures(app);
}

void refreshUnitPictures(App& app) {
  const NavSettings& s = app.settings;
  ReadoutState& shown = app.views.readouts;
  if (s.temperatureUnit == shown.temperatureUnitShown && s.heaveUnit == shown.heaveUnitShown) {
    return;
  }
  // Until the pictures are placed (the defaults written back at start-up) there is nothing to
  // draw into yet.
  if (!app.kit.controlExists(kMainForm, TemperatureUnitPicture) &&
      !app.kit.controlExists(kMainForm, HeaveUnitPicture)) {
    return;
  }
  shown.temperatureUnitShown = s.temperatureUnit;
  shown.heaveUnitShown = s.heaveUnit;
  if (s.temperatureUnit == kCelsius || s.temperatureUnit == kFahrenheit) {
    app.kit.setPicture(kMainForm, TemperatureUnitPicture,
                       app.pictures.temperatureUnits[static_cast<std::size_t>(s.temperatureUnit)]);
  }
  if (s.heaveUnit == kMetresPerSecondSquared || s.heaveUnit == kFeetPerSecondSquared) {
    // The held pairs are stored feet first for the unit labels, metres first for the scales.
    const PictureSet& pictures = app.pictures;
    app.kit.setPicture(kMainForm, HeaveUnitPicture,
                       pictures.heaveUnits[s.heaveUnit == kMetresPerSecondSquared ? 1u : 0u]);
    app.kit.setPicture(kMainForm, HeaveScalePicture,
                       pictures.heaveScales[s.heaveUnit == kMetresPerSecondSquared ? 0u : 1u]);
  }
}

namespace {

// "Show Data": the data form of the detected device (for a uBX, its own form and the form of
// the sensor its mode puts behind it), filled once.
void showData(App& app) {
  NavState& s = app.state;
  if (s.dataSource == DataSource::None) return;
  app.kit.setText(kMainForm, ShowDataButton, "Hide Data");
  if (isUbx(s.dataSource)) {
    const DataForm sensorForm = sensorFormBehindUbx(s.ubxHeadingMode);
    if (sensorForm != DataForm::None) showForm(app, dataFormName(sensorForm));
    showForm(app, kUbxDataForm);
  } else {
    showForm(app, dataFormName(static_cast<DataForm>(s.dataSource)));  // numbered alike
  }
}

// "Hide Data" closes the sensor form; the uBX form stays until its own Close.
void hideData(App& app) {
  closeForm(app, dataFormName(app.state.openDataForm));
  app.state.openDataForm = DataForm::None;
  offerShowData(app);
}

// The slaving button offers the opposite of what the gyro does now.
void toggleSlaving(App& app) {
  NavState& s = app.state;
  if (s.linkState <= LinkState::Waiting) return;
  if (s.headingState == HeadingState::FreeGyro) {
    sendCommand(app, Command::SlavingOn);
    app.kit.setText(kMainForm, TurnSlavingButton, "Turn Slaving|Off (Free)");
  } else if (s.headingState == HeadingState::SlavedGyro) {
    sendCommand(app, Command::SlavingOff);
    app.kit.setText(kMainForm, TurnSlavingButton, "Turn Slaving|ON (Slaved)");
  }
}

// Holding CW or CCW precesses the gyro: the 46 ms tick sends a command while the hold counter
// runs. Pressing one direction cancels the other; letting go stops both. The stop comes with
// every release, not only with a click: a click needs the mouse to be let go over the button,
// and a press that slid off would precess a live gyro until the next click.
void holdPrecession(std::int32_t& pressed, std::int32_t& other, EventKind event) {
  if (event == EventKind::Press && pressed == 0) {
    pressed = 1;
    other = 0;
  } else if (event == EventKind::Click || event == EventKind::Release) {
    pressed = 0;
    other = 0;
  }
}

}  // namespace

void offerShowData(App& app) {
  app.kit.setText(kMainForm, ShowDataButton, "Show Data");
}

void mainWindowEvent(App& app, int controlId, EventKind event, int /*value*/) {
  NavState& s = app.state;
  if (event == EventKind::Click) {
    switch (controlId) {
      case ExitButton:
        if (app.exitProgram != nullptr) app.exitProgram(app);
        return;
      case ResetButton:
        resetTurns(app);
        return;
      case SetupButton:
        showForm(app, kSetupForm);
        return;
      case ShowDataButton:
        if (s.openDataForm == DataForm::None) {
          showData(app);
        } else {
          hideData(app);
        }
        return;
      case TurnSlavingButton:
        toggleSlaving(app);
        return;
      case PaletteButton:
        stepDisplayPalette(app);
        return;
      case TrendsButton:
        showForm(app, kTrendsForm);
        return;
      default:
        break;
    }
  }
  switch (controlId) {
    case CcwButton:
      holdPrecession(s.precessCcwCount, s.precessCwCount, event);
      break;
    case CwButton:
      holdPrecession(s.precessCwCount, s.precessCcwCount, event);
      break;
    default:
      break;
  }
}

}  // namespace uhm

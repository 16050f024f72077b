#include "core/panel_lamps.h"

#include "core/form_names.h"

namespace uhm {

void setLamp(App& app, Lamp lamp, LampColour colour) {
  app.kit.setPicture(kMainForm, static_cast<int>(lamp), app.pictures.lamp(colour));
}

void setStatusRow(App& app, StatusRow row, std::string_view text) {
  app.kit.setText(kMainForm, static_cast<int>(row), text);
}

}  // namespace uhm

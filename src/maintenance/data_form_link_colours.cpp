// The value fields of the sensor data forms show the state of the link by their colours.
#include <array>
#include <span>

#include "core/form_names.h"
#include "maintenance/data_form_layout.h"
#include "maintenance/data_forms.h"

namespace uhm {
namespace {

constexpr int kLostForeground = 4;      // red
constexpr int kFlowingForeground = 10;  // light green
constexpr int kFieldBackground = 0;     // black

// The sensor forms' own value fields are numbered in the 3000s; a box of another family on
// the form (the uncorrected heading of the correction tables) keeps its colours.
bool isSensorValueField(const ControlSpec& row) {
  return row.kind == ControlKind::Label && row.artFrame == ArtFrame::Box && row.id / 1000 == 3;
}

}  // namespace

void showLinkOnDataForms(App& app, LinkShown link) {
  struct SensorForm {
    std::string_view name;
    std::span<const ControlSpec> (*table)();
  };
  static constexpr std::array<SensorForm, 3> kForms = {{
      {kUhmDataForm, uhmDataFormFields},
      {kUrtDataForm, urtDataFormFields},
      {kUmkDataForm, umkDataFormFields},
  }};
  const DataForm open = app.state.openDataForm;
  if (open == DataForm::None) return;
  const SensorForm& form = kForms[static_cast<std::size_t>(open) - 1];
  const int foreground = link == LinkShown::Lost ? kLostForeground : kFlowingForeground;
  for (const ControlSpec& row : form.table()) {
    if (isSensorValueField(row))
      app.kit.setColours(form.name, row.id, foreground, kFieldBackground);
  }
}

}  // namespace uhm

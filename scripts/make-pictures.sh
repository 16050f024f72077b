#!/bin/sh
# The pictures of the documentation, made from the program itself: it runs on its simulated
# sensor under a virtual display, the buttons a user would press are clicked, and each picture
# is taken from the screen, so the pictures follow the program. Writes docs/images/*.png
# (metadata stripped, compressed).
#
#   scripts/make-pictures.sh [BIN_DIR]     (default build-release/bin; build it first)
#
# Needs Xvfb, ImageMagick, xdotool and poppler's tools (sudo apt install xvfb imagemagick
# xdotool poppler-utils); the tests need only the last. The Signal K picture has a script of its
# own, scripts/make-signalk-picture.sh (it needs a Signal K server and Chromium).
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build-release/bin}" && pwd)
out=docs/images
for tool in xvfb-run import convert xdotool pdftoppm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make-pictures: $tool is missing: sudo apt install xvfb imagemagick xdotool poppler-utils" >&2
    exit 1
  fi
done
[ -x "$bin/uhmnav" ] || { echo "make-pictures: no $bin/uhmnav: build it first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Where the buttons are on the screen: the main window's Setup and Show Data; System Setup's
# pages, buttons and tools drop-down (its entries picked with the arrow keys); the calibration
# forms' buttons.
setup=148,562
show_data=84,562
tools=696,505
urt_page=227,156
calibrate_uhm=128,231
bias_corrections=128,231
sensor_offsets=270,261
eeprom=427,231
refresh_bias_records=234,645
refresh_power_ups=382,645
calibrate_umk=390,261
table_files=606,461
import_csv=188,222
files_close=604,334
table_management=606,403
pc_to_ram=604,222
read_tables=188,222
management_close=604,334
start_calibration=606,316
build_table=606,345
calibration_close=606,519
first_event=60,222
second_event=60,234
compare_with_this=60,557
trends_cursor=520,250
start_umk_calibration=260,550
request_umk_table=531,550

# session NAME DEVICE PALETTE [OPTIONS]: the program on a simulated DEVICE in PALETTE under a virtual
# display of its own, driven by the steps read from standard input, one a line:
#   click X,Y       a click on the screen (the main window at its corner, System Setup beside it)
#   focus TITLE     the keyboard given to the window whose title holds TITLE
#   key KEYS        keys pressed (xdotool's names: ctrl+F8)
#   type TEXT       text typed, then Return (a file dialog's name)
#   wait SECONDS    time for the program to answer
#   shot FILE TITLE the window whose title holds TITLE ("-": the panel) saved as FILE.png
session() {
  name=$1
  device=$2
  palette=$3
  options=${4:-}
  steps=$work/$name.steps
  cat >"$steps"
  cat >"$work/$name.sh" <<RUN
#!/bin/sh
"$bin/uhmnav" --home "$work/home-$name" --demo $device --palette $palette $options >"$work/$name.out" 2>&1 &
pid=\$!
sleep 4  # the window, the simulator's first frames and the device's detection
while read -r step argument title; do
  case \$step in
  click) xdotool mousemove \${argument%,*} \${argument#*,} click 1; sleep 1.5 ;;
  focus) xdotool windowfocus "\$(xdotool search --name "\$argument\${title:+ \$title}" | head -1)" ;;
  key) xdotool key \$argument; sleep 1.5 ;;
  type) xdotool type --delay 10 "\$argument"; xdotool key Return; sleep 1.5 ;;
  wait) sleep \$argument ;;
  shot)
    if [ "\$title" = "-" ]; then
      import -window root -crop 800x600+0+0 +repage "$work/\$argument.png"
    else
      id=\$(xdotool search --name "\$title" | head -1)
      # No such window: say so rather than let import wait for a click that never comes.
      if [ -n "\$id" ]; then import -window "\$id" "$work/\$argument.png"; fi
    fi
    [ -f "$work/\$argument.png" ] || echo "make-pictures: \$argument: no window \\"\$title\\"" >&2
    ;;
  esac
done <"$steps"
kill -TERM \$pid
wait \$pid || true
RUN
  chmod +x "$work/$name.sh"
  server=$((server + 1))
  xvfb-run -n "$server" -s "-screen 0 1024x768x24" "$work/$name.sh" &
}

# A table of last year, to show a calibration with tables: a compass's deviation with a
# local bump (a steel part near the sensor) that the five-coefficient fit cannot follow.
awk 'BEGIN { pi = atan2(0, -1)
  for (k = 0; k < 360; k++) {
    c = k * pi / 180
    d = 0.4 - 3.1 * sin(c) + 0.8 * cos(c) + 0.3 * sin(2 * c) - 1.5 * cos(2 * c)
    d += 1.2 * exp(-((k - 200) / 12) ^ 2)
    printf "%d,%s%.1f\r\n", k, (d < 0 ? "" : " "), d
  } }' >"$work/last-year.csv"

# Each session runs on a display of its own, two at a time (the machine has two cores).
server=$((90 + $$ % 100))

session panel-day urt day <<STEPS
shot panel-day -
click $setup
shot system-setup System Setup
click $urt_page
shot setup-urt-page System Setup
click $tools
key Down
key Down
key Down
key Return
shot serial-ports Serial Ports
STEPS
session panel-night urt night <<STEPS
shot panel-night -
STEPS
wait

session urt-data urt day <<STEPS
click $show_data
shot urt-data-form uRT Data Display
STEPS
session uhm-data uhm day <<STEPS
click $show_data
shot uhm-data-form uHM Data Display
STEPS
wait

session bias urt day <<STEPS
click $setup
click $urt_page
click $bias_corrections
shot bias-form Setup FOG Bias
STEPS
session offsets urt day <<STEPS
click $setup
click $urt_page
click $sensor_offsets
shot offsets-form EEPROM Sensor Offsets
STEPS
wait

session eeprom urt day <<STEPS
click $setup
click $urt_page
click $eeprom
click $refresh_bias_records
wait 3
click $refresh_power_ups
wait 4
shot eeprom-form Internal EEPROM Data
STEPS
session factory urt day <<STEPS
click $setup
focus System Setup
key ctrl+F8
shot factory-form Factory Setup
STEPS
wait

# The heading calibration: last year's table imported, sent to the uHM and read back; then
# half a minute of a new acquisition.
session heading-calibration uhm day <<STEPS
click $setup
click $calibrate_uhm
click $table_files
click $import_csv
type $work/last-year.csv
shot lut-file-utilities File Utilities
click $files_close
click $table_management
click $pc_to_ram
wait 1
click $read_tables
wait 2
shot lut-management Table Management
click $management_close
wait 2
shot heading-calibration uHM Calibration
click $start_calibration
wait 30
shot heading-calibration-acquiring uHM Calibration
STEPS
wait

# The service history: last year's table imported, then a whole new calibration (four
# minutes of turns), the form comparing the two.
session service-history uhm day <<STEPS
click $setup
click $calibrate_uhm
click $table_files
click $import_csv
type $work/last-year.csv
click $files_close
click $start_calibration
wait 240
click $start_calibration
key Return
click $build_table
click $calibration_close
click $tools
key Down
key Return
click $second_event
click $compare_with_this
click $first_event
shot service-history Service History
STEPS
session trends urt day "--trends 1min" <<STEPS
wait 45
click $trends_cursor
shot trends Trends
STEPS
wait

session umk-calibration umk day <<STEPS
click $setup
click $urt_page
click $calibrate_umk
click $start_umk_calibration
wait 15
click $request_umk_table
wait 2
shot umk-calibration uMK Magnetic Calibration
STEPS
wait

# The deviation card of that table, as the program writes it, at screen resolution.
"$bin/uhmnav" --deviation-card "$work/last-year.csv" "$work/card.pdf" >/dev/null
pdftoppm -png -r 60 -singlefile "$work/card.pdf" "$work/deviation-card"

for picture in "$work"/*.png; do
  [ -e "$picture" ] || break
  convert "$picture" -strip -define png:compression-level=9 "$out/$(basename "$picture")"
  echo "$out/$(basename "$picture")"
done
missing=0
for name in panel-day panel-night system-setup setup-urt-page serial-ports urt-data-form \
  uhm-data-form bias-form offsets-form eeprom-form factory-form lut-file-utilities \
  lut-management heading-calibration heading-calibration-acquiring umk-calibration \
  service-history \
  deviation-card; do
  [ -f "$work/$name.png" ] || { echo "make-pictures: $name.png was not made" >&2; missing=1; }
done
exit $missing

#!/bin/sh
# The pictures of the documentation, made from the program itself: it runs on its simulated
# sensor under a virtual display, the buttons a user would press are clicked, and each picture
# is taken from the screen, so the pictures follow the program. Writes docs/images/*.png
# (metadata stripped, compressed).
#
#   scripts/make-pictures.sh [BIN_DIR]     (default build-release/bin; build it first)
#
# Needs Xvfb, ImageMagick and xdotool (sudo apt install xvfb imagemagick xdotool); the tests
# do not.
set -eu
cd "$(dirname "$0")/.."
bin=$(cd "${1:-build-release/bin}" && pwd)
out=docs/images
for tool in xvfb-run import convert xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make-pictures: $tool is missing: sudo apt install xvfb imagemagick xdotool" >&2
    exit 1
  fi
done
[ -x "$bin/uhmnav" ] || { echo "make-pictures: no $bin/uhmnav: build it first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME PALETTE DEVICE WINDOW [X,Y ...]: the program on a simulated DEVICE in PALETTE;
# each X,Y is a click on the screen (the main window at its corner, System Setup beside it),
# two seconds apart; then the window whose title is WINDOW ("-": the main window) is taken.
shot() {
  name=$1
  palette=$2
  device=$3
  window=$4
  shift 4
  cat >"$work/run.sh" <<RUN
#!/bin/sh
"$bin/uhmnav" --home "$work/home-$name" --demo $device --palette $palette >"$work/$name.out" 2>&1 &
pid=\$!
sleep 7
for click in $*; do
  xdotool mousemove \${click%,*} \${click#*,} click 1
  sleep 2
done
if [ "$window" = "-" ]; then
  import -window root -crop 800x600+0+0 +repage "$work/$name.png"
else
  id=\$(xdotool search --name "$window" | head -1)
  # No such window: say so rather than let import wait for a click that never comes.
  if [ -n "\$id" ]; then import -window "\$id" "$work/$name.png"; fi
fi
kill -TERM \$pid
wait \$pid || true
RUN
  chmod +x "$work/run.sh"
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh"
  if [ ! -f "$work/$name.png" ]; then
    echo "make-pictures: $name: no window \"$window\" opened" >&2
    exit 1
  fi
  convert "$work/$name.png" -strip -define png:compression-level=9 "$out/$name.png"
  echo "$out/$name.png"
}

# The main window's Setup and Show Data buttons; System Setup's Serial Ports... button.
setup=148,562
show_data=84,562
serial_ports=696,505

shot panel-day day urt -
shot panel-night night urt -
shot system-setup day urt "System Setup" $setup
shot urt-data-form day urt "uRT Data Display" $show_data
shot serial-ports day urt "Serial Ports" $setup $serial_ports

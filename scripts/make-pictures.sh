#!/bin/sh
# The pictures of the documentation, made from the program itself: it runs on its simulated
# sensor under a virtual display and each picture is taken from the screen, so the pictures
# follow the program. Writes docs/images/*.png (metadata stripped, compressed).
#
#   scripts/make-pictures.sh [BIN_DIR]     (default build-release/bin; build it first)
#
# Needs Xvfb and ImageMagick (sudo apt install xvfb imagemagick); the tests do not.
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build-release/bin}
out=docs/images
for tool in xvfb-run import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "make-pictures: $tool is missing: sudo apt install xvfb imagemagick" >&2
    exit 1
  fi
done
[ -x "$bin/uhmnav" ] || { echo "make-pictures: no $bin/uhmnav: build it first" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One picture of the main window: the program on a simulated uRT, given SECONDS to settle.
panel() {
  name=$1
  shift
  cat >"$work/run.sh" <<RUN
#!/bin/sh
"$bin/uhmnav" --home "$work/home-$name" --demo urt $* >"$work/$name.out" 2>&1 &
pid=\$!
sleep 8
import -window root -crop 800x600+0+0 +repage "$work/$name.png"
kill -TERM \$pid
wait \$pid || true
RUN
  chmod +x "$work/run.sh"
  xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh"
  convert "$work/$name.png" -strip -define png:compression-level=9 "$out/$name.png"
  echo "$out/$name.png"
}

panel panel-day --palette day
panel panel-night --palette night

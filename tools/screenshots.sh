#!/usr/bin/env bash
# Makes the README's pictures again from a demo tournament: the main window, the results window,
# a result list and a certificate. Needs a built tree (./run builds it first), Xvfb, xdotool,
# ImageMagick and poppler-utils.
#   tools/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs/screenshots
work=$(mktemp -d)
display=:97
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home
mkdir -p "$HOME/.config/Larkwell Software" "$out"
QT_QPA_PLATFORM=offscreen "$build/tools/demo_tournament" "$work/Daten" >/dev/null
printf '[Datei]\nDO=A\nDatenordner=%s/\nDatenbank=Sportfest 2026\n' "$work/Daten" \
    >"$HOME/.config/Larkwell Software/Pedalo.conf"

# The lists and the certificate come from the command-line tool, as the program prints them.
cli() { QT_QPA_PLATFORM=offscreen "$build/src/pedalo-cli" --data-folder "$work/Daten" "$@"; }
cli print --db "Sportfest 2026" "Auswertung nach Altersgruppen" --pdf "$work/liste.pdf"
cli certificates --db "Sportfest 2026" --from 3 --to 3 --pdf "$work/urkunden.pdf"
pdftoppm -r 70 -png -f 1 -l 1 -singlefile "$work/liste.pdf" "$out/ergebnisliste"
pdftoppm -r 70 -png -f 1 -l 1 -singlefile "$work/urkunden.pdf" "$out/urkunde"
# A thin edge shows where the white paper ends.
for page in ergebnisliste urkunde; do
    convert "$out/$page.png" -bordercolor '#9e9e9e' -border 1 "$out/$page.png"
done

Xvfb "$display" -screen 0 1100x760x24 >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1
"$build/src/pedalo" >/dev/null 2>&1 &
app_pid=$!
main=$(xdotool search --sync --name "Sportfest 2026" | head -1)
sleep 2
xdotool windowsize "$main" 1000 680
sleep 1
import -window "$main" "$out/hauptfenster.png"
# The results window, with the first pupil in it.
xdotool mousemove --window "$main" 200 200 click 1
xdotool key --window "$main" alt+l
results=$(xdotool search --sync --name "Leistungen" | head -1)
sleep 2
import -window "$results" "$out/leistungen.png"
echo "Bilder in $out/ geschrieben."

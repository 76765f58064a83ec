#!/usr/bin/env bash
# Looks at the live display's pages as a browser shows them: Debian's headless Chromium takes a
# picture on a phone's width and on a laptop's, with and without JavaScript. Needs a display
# already serving (pedalo-cli display, or "Auch im Browser zeigen" in the program) and the
# package chromium.
#   tools/browser_screenshot.sh [URL] [OUT_DIR]
set -euo pipefail
url=${1:-http://localhost:8080/}
out=${2:-browser-screenshots}
mkdir -p "$out"
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "Chromium fehlt (Paket chromium)." >&2
    exit 1
fi
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# The sandbox needs user namespaces, which containers and root lack.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
shoot() {
    local name=$1 size=$2
    shift 2
    "$browser" --headless "${sandbox[@]}" --disable-gpu --hide-scrollbars --user-data-dir="$profile" \
        --window-size="$size" --screenshot="$out/$name.png" "$@" "$url" >/dev/null 2>&1
    echo "$out/$name.png ($size)"
}
shoot phone 412,915
shoot laptop 1366,768
shoot phone-ohne-javascript 412,915 --blink-settings=scriptEnabled=false

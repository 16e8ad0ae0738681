#!/usr/bin/env bash
# Changes a tab stop's leader in tesk-edit's real window on a virtual display, as a user does:
# a right click on the stop's mark on the ruler, Leader > Other… from the menu, a character
# typed into the dialog that asks for it, then Ctrl+S; the saved file is read back through
# `tesk script`. Exits 77 (skipped) when there is no Xvfb or xdotool to drive it.
#
#   TabLeaderTest.sh BIN_DIR
set -euo pipefail
bin=$1
# shellcheck source=virtual-display.sh
source "$(dirname "$0")/virtual-display.sh"
mkdir -m 700 "$work/runtime"

# One paragraph with a tab stop at 5 cm.
"$bin/tesk" script >/dev/null <<JSON
{"call":"FromHTML","args":["<p>Item Price</p><p>Second</p>"],"as":"doc"}
{"on":"doc","call":"CreateRange","args":[0,10],"as":"first"}
{"on":"first","call":"Set","args":["tabStopOffsets",["5cm"]]}
{"on":"doc","call":"Save","args":["$work/tabs.html"]}
JSON

XDG_RUNTIME_DIR="$work/runtime" "$bin/tesk-edit" "$work/tabs.html" 2>"$work/editor.log" &
test_pids+=($!)
window=$(timeout 20 xdotool search --sync --name '^tabs\.html - Tesk$' | head -n1)
[[ -n "$window" ]] || { echo "no window titled 'tabs.html - Tesk'"; cat "$work/editor.log"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.8

# The window stands at the screen's top left with the page centred: the ruler's band is at the
# top of the view and its 5 cm mark, where the stop's mark is, lies this far in.
xdotool mousemove 391 31; sleep 0.3
xdotool click 3; sleep 0.8
# The last item is Leader; its submenu's last item is Other….
xdotool key --delay 150 Up Right Up Return; sleep 1
dialog=$(xdotool search --onlyvisible --name '^Tesk$' | head -n1) || true
[[ -n "$dialog" ]] || { echo "FAIL: no dialog asked for the leader"; cat "$work/editor.log"; exit 1; }
xdotool windowfocus --sync "$dialog"; sleep 0.3
xdotool type --delay 60 "="
xdotool key Return; sleep 0.6

before=$(stat -c %.9Y.%s "$work/tabs.html")
xdotool windowfocus --sync "$window"
xdotool key ctrl+s
for _ in $(seq 150); do [[ "$(stat -c %.9Y.%s "$work/tabs.html")" != "$before" ]] && break; sleep 0.1; done
sleep 0.3

leadings=$("$bin/tesk" script <<JSON | sed -n 3p
{"call":"Open","args":["$work/tabs.html"],"as":"doc"}
{"on":"doc","call":"CreateRange","args":[0,10],"as":"first"}
{"on":"first","call":"Get","args":["tabStopLeadings"]}
JSON
)
if [[ "$leadings" != *'"value":["="]'* ]]; then
  echo "FAIL: the tab stop's leader is not '=': $leadings"; cat "$work/editor.log"; exit 1
fi
echo "tesk-edit asked for a tab stop's leader and saved it"

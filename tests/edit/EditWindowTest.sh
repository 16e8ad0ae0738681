#!/usr/bin/env bash
# Drives tesk-edit's real window on a virtual display as a user would: types, selects by
# word, makes words bold, undoes the last of it, saves with Ctrl+S, quits with Ctrl+Q and
# reads the saved file back through `tesk script`. The title shows unsaved changes, and a
# Control+click opens a web link, but no other kind. Exits 77 (skipped) when there is no Xvfb or xdotool to drive it.
#
#   EditWindowTest.sh BIN_DIR
set -euo pipefail
bin=$1
# shellcheck source=virtual-display.sh
source "$(dirname "$0")/virtual-display.sh"

# A file Tesk wrote (our dialect), which Ctrl+S saves over without asking; two links after the text.
printf '<html xmlns:qz="http://tesk.example/ns/qz"><body><p>Start</p><p style="font-size:20pt"><a href="https://example.com/page">web</a> <a href="file:///etc/passwd">file</a></p></body></html>\n' >"$work/note.html"
# Links leave through the desktop's opener, which here notes what it was given.
mkdir "$work/opener"
printf '#!/bin/sh\necho "$@" >>"%s/opened"\n' "$work" >"$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
PATH="$work/opener:$PATH" XDG_RUNTIME_DIR="$work" "$bin/tesk-edit" "$work/note.html" 2>"$work/editor.log" &
editor_pid=$!
test_pids+=("$editor_pid")
window=$(timeout 20 xdotool search --sync --name '^note\.html - Tesk$' | head -n1)
[[ -n "$window" ]] || { echo "no window titled 'note.html - Tesk'"; cat "$work/editor.log"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5

keys() { xdotool key --window "$window" --delay 60 "$@"; sleep 0.3; }
# The window fills the screen's left; the links' line lies below "Start", near the page's top.
ctrl_click() {
  xdotool mousemove "$1" "$2"; sleep 0.2
  xdotool keydown ctrl; sleep 0.1; xdotool click 1; sleep 0.1; xdotool keyup ctrl; sleep 0.5
}
ctrl_click 220 170  # web
ctrl_click 270 170  # file
[[ "$(cat "$work/opened" 2>/dev/null)" == "https://example.com/page" ]] ||
  { echo "FAIL: wanted only the web link opened, got: $(cat "$work/opened" 2>/dev/null)"; exit 1; }
keys ctrl+Home End
xdotool type --window "$window" --delay 40 " Hello world"
sleep 0.3
[[ -n "$(xdotool search --name '^note\.html\* - Tesk$')" ]] || { echo "FAIL: the title shows no unsaved changes"; exit 1; }
keys shift+ctrl+Left ctrl+b        # "world" bold
keys ctrl+Home shift+ctrl+Right    # "Start"
keys ctrl+b ctrl+z                 # made bold, then undone
before=$(stat -c %Y.%s "$work/note.html")
keys ctrl+s
for _ in $(seq 150); do [[ "$(stat -c %Y.%s "$work/note.html")" != "$before" ]] && break; sleep 0.1; done
# Saved, Ctrl+Q quits without asking, and cleanly.
# (The window may be gone before the key's release reaches it.)
xdotool key --window "$window" ctrl+q 2>/dev/null || true
for _ in $(seq 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$editor_pid" || status=$?
test_pids=()
[[ $status -eq 0 ]] || { echo "FAIL: tesk-edit quit with status $status"; cat "$work/editor.log"; exit 1; }

run_script() {
  "$bin/tesk" script <<JSON
{"call":"Open","args":["$work/note.html"],"as":"doc"}
{"on":"doc","call":"GetText","args":[0,-1]}
{"on":"doc","call":"CreateRange","args":[0,5],"as":"start"}
{"on":"start","call":"Get","args":["fontBold"]}
{"on":"doc","call":"CreateRange","args":[12,17],"as":"world"}
{"on":"world","call":"Get","args":["fontBold"]}
JSON
}
mapfile -t answers < <(run_script)
expect() {
  local line=$1 wanted=$2 what=$3
  if [[ "${answers[$line]:-}" != *"$wanted"* ]]; then
    echo "FAIL: $what: wanted $wanted in: ${answers[$line]:-nothing}"
    echo "--- saved file:"; cat "$work/note.html"; echo "--- editor:"; cat "$work/editor.log"
    exit 1
  fi
}
expect 1 '"value":"Start Hello world\rweb file"' "the typed text was saved"
expect 3 '"value":0' "the undone bold is gone"
expect 5 '"value":1' "the bold word stays bold"
echo "tesk-edit typed, selected, formatted, undid, saved and quit"

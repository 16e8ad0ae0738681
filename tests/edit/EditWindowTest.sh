#!/usr/bin/env bash
# Drives tesk-edit's real window on a virtual display as a user would: types, selects by
# word, makes words bold, undoes the last of it, saves with Ctrl+S, quits with Ctrl+Q and
# reads the saved file back through `tesk script`. Exits 77 (skipped) when there is no Xvfb or xdotool to drive it.
#
#   EditWindowTest.sh BIN_DIR
set -euo pipefail
bin=$1
# shellcheck source=virtual-display.sh
source "$(dirname "$0")/virtual-display.sh"

printf '<html><body><p>Start</p></body></html>\n' >"$work/note.html"
XDG_RUNTIME_DIR="$work" "$bin/tesk-edit" "$work/note.html" 2>"$work/editor.log" &
editor_pid=$!
test_pids+=("$editor_pid")
window=$(timeout 20 xdotool search --sync --name '^note\.html - Tesk$' | head -n1)
[[ -n "$window" ]] || { echo "no window titled 'note.html - Tesk'"; cat "$work/editor.log"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5

keys() { xdotool key --window "$window" --delay 60 "$@"; sleep 0.3; }
keys ctrl+End
xdotool type --window "$window" --delay 40 " Hello world"
sleep 0.3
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
expect 1 '"value":"Start Hello world"' "the typed text was saved"
expect 3 '"value":0' "the undone bold is gone"
expect 5 '"value":1' "the bold word stays bold"
echo "tesk-edit typed, selected, formatted, undid, saved and quit"

#!/usr/bin/env bash
# Drags text with the mouse in tesk-edit's real windows on a virtual display, as a user does:
# a word moved inside one window and undone, then a bold word moved to a second window, which
# is another process, and still bold there. Both documents are saved with Ctrl+S and read back through `tesk script`.
# Exits 77 (skipped) when there is no Xvfb or xdotool to drive it.
#
#   DragAndDropTest.sh BIN_DIR
set -euo pipefail
bin=$1
# shellcheck source=virtual-display.sh
source "$(dirname "$0")/virtual-display.sh"
mkdir -m 700 "$work/runtime"

# Large text, so that the words lie well apart on the page.
# Files Tesk wrote (our dialect), which Ctrl+S saves over without asking.
printf '<html xmlns:qz="http://tesk.example/ns/qz"><body><p style="font-size:20pt"><span style="font-weight:bold">Alpha</span> beta gamma</p><p style="font-size:20pt">Second line</p></body></html>\n' \
  >"$work/note.html"
printf '<html xmlns:qz="http://tesk.example/ns/qz"><body><p style="font-size:20pt">Other</p></body></html>\n' >"$work/other.html"

window=""
open_window() {  # file name; sets $window
  XDG_RUNTIME_DIR="$work/runtime" "$bin/tesk-edit" "$work/$1" >/dev/null 2>>"$work/editor.log" &
  test_pids+=($!)
  window=$(timeout 20 xdotool search --sync --name "^${1//./\\.} - Tesk\$" | head -n1)
  [[ -n "$window" ]] || { echo "no window for $1"; cat "$work/editor.log"; exit 1; }
}
keys() { xdotool windowfocus --sync "$1"; shift; xdotool key --delay 60 "$@"; sleep 0.3; }
# Presses at one screen point and drags to another in small steps, as a hand does.
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4
  xdotool mousemove "$x0" "$y0"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x0 + (x1 - x0) * step / 10)) $((y0 + (y1 - y0) * step / 10)); sleep 0.1
  done
  sleep 0.4
  xdotool mouseup 1; sleep 0.6
}
save() {  # window, file
  local before
  before=$(stat -c %.9Y.%s "$work/$2")
  keys "$1" ctrl+s
  for _ in $(seq 150); do [[ "$(stat -c %.9Y.%s "$work/$2")" != "$before" ]] && break; sleep 0.1; done
  sleep 0.3
}
text_of() {
  printf '{"call":"Open","args":["%s"],"as":"doc"}\n{"on":"doc","call":"GetText","args":[0,-1]}\n' "$work/$1" |
    "$bin/tesk" script | sed -n 2p
}
expect_text() {  # file, wanted text, what
  local got
  got=$(text_of "$1")
  if [[ "$got" != *"\"value\":\"$2\""* ]]; then
    echo "FAIL: $3: wanted \"$2\" in: $got"; cat "$work/editor.log"; exit 1
  fi
}

open_window note.html
note=$window
sleep 0.5
# The window fills the screen's left; its page shows the first line near the top. The first
# word, selected from the keyboard, is dragged past the end of the second line.
keys "$note" ctrl+Home shift+ctrl+Right
drag 230 150 470 208
save "$note" note.html
expect_text note.html ' beta gamma\rSecond lineAlpha' "the word moved within the window"
keys "$note" ctrl+z
save "$note" note.html
expect_text note.html 'Alpha beta gamma\rSecond line' "undo put the word back"

# A second window beside the first: the same word moves across to it.
open_window other.html
other=$window
sleep 0.5
xdotool windowsize "$note" 500 760 windowmove "$note" 0 0
xdotool windowsize "$other" 500 760 windowmove "$other" 510 0
sleep 0.8
keys "$note" ctrl+Home shift+ctrl+Right
drag 134 150 770 150
save "$other" other.html
save "$note" note.html
expect_text other.html 'OtherAlpha' "the word arrived in the other window"
expect_text note.html ' beta gamma\rSecond line' "the word left the first window"
bold=$(printf '{"call":"Open","args":["%s"],"as":"doc"}\n{"on":"doc","call":"CreateRange","args":[5,10],"as":"word"}\n{"on":"word","call":"Get","args":["fontBold"]}\n' \
  "$work/other.html" | "$bin/tesk" script | sed -n 3p)
[[ "$bold" == *'"value":1'* ]] || { echo "FAIL: the moved word is not bold in the other window: $bold"; exit 1; }
echo "tesk-edit dragged a word within a window, undid it, and dragged one to another window"

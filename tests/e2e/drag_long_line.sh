#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A selection from a long line's start into its second piece, dragged with the mouse to the
# question line before it, in the main window and from the editor's answer to its question:
# the text moves there, and the line break before the long line stays in the saved file. The
# same dragged into the find field leaves the line after it a line of its own, as Edit and Ok
# of its block show.
# Usage: drag_long_line.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_drag_long_line-failure.png

e2e_start_session

doc=$E2E_WORK/drag.txt
python3 - "$doc" <<'PY'
import sys
words = b"lorem ipsum dolor sit amet " * 400
lines = [b"Drag", b"-" * 80, b"Where to?", b"---", b"START " + words[:9000], b"end"]
open(sys.argv[1], "wb").write(b"\r\n".join(lines))
PY
cp "$doc" "$E2E_TMP/before.txt"

e2e_step "select from the long line's start into its second piece"
e2e_start_main "$nobrex"
e2e_open_file "$doc"
# The whole screen, so that the question line and both pieces of the selection are in view:
# the text area then shows the question line at y 222 and rows of 13 pixels from y 246, the
# first piece's 12 rows and the second's after them.
xdotool windowmove "$main" 0 0 windowsize "$main" 1024 768
sleep 1
e2e_keys ctrl+f
e2e_type START
e2e_keys Escape Left
# shellcheck disable=SC2046
e2e_keys $(printf 'shift+Down %.0s' $(seq 13))

e2e_step "drag it to the question line and save"
xdotool mousemove 300 300
sleep 0.3
xdotool mousedown 1
sleep 0.3
# Past the distance that starts a drag, then to the question line.
xdotool mousemove 310 290
sleep 0.3
xdotool mousemove 200 250
sleep 0.3
xdotool mousemove 60 222
sleep 0.5
xdotool mouseup 1
sleep 0.5
e2e_activate "$main"
e2e_keys alt+f s
moved() {
    python3 - "$E2E_TMP/before.txt" "$doc" <<'PY'
import sys
before, after = (open(p, "rb").read() for p in sys.argv[1:])
lines = after.split(b"\r\n")
sys.exit(not (sorted(before) == sorted(after) and len(lines) == 6 and lines[3] == b"---"
              and lines[2].startswith(b"Where to?") and b"START" in lines[2]
              and not lines[4].startswith(b"START")))
PY
}
if ! (E2E_WAIT=20 e2e_poll "the saved move" moved) 2>/dev/null; then
    echo "the file holds:" >&2
    cut -c1-100 "$doc" >&2
    e2e_fail "$doc does not hold the text moved to the question line, with its lines kept"
fi

e2e_keys alt+F4
e2e_expect_exit 0

e2e_step "in the editor, drag the same from the answer's long line to the question; Ok and save"
python3 - "$doc" <<'PY'
import sys
words = b"lorem ipsum dolor sit amet " * 400
lines = [b"Drag", b"-" * 80, b"Where to?", b"---", b"first", b"START " + words[:9000], b"end"]
open(sys.argv[1], "wb").write(b"\r\n".join(lines))
PY
cp "$doc" "$E2E_TMP/before.txt"
e2e_start_main "$nobrex"
e2e_open_file "$doc"
# Add has the keyboard; Remove and Edit come before the list.
e2e_keys Tab Tab Tab Down alt+e
e2e_wait_window "FAQ Editor"
editor=$E2E_WINDOW
# The question box then takes y 40 to 150, and the answer's rows start at y 162.
xdotool windowmove "$editor" 0 0 windowsize "$editor" 1024 768
sleep 1
e2e_activate "$editor"
e2e_keys Tab ctrl+Home Down
# shellcheck disable=SC2046
e2e_keys $(printf 'shift+Down %.0s' $(seq 13))
xdotool mousemove 300 250
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mousemove 310 240
sleep 0.3
xdotool mousemove 100 80
sleep 0.5
xdotool mouseup 1
sleep 0.5
e2e_activate "$editor"
e2e_keys alt+o
e2e_wait_gone "FAQ Editor"
e2e_activate "$main"
e2e_keys alt+f s
moved_in_editor() {
    python3 - "$E2E_TMP/before.txt" "$doc" <<'PY'
import sys
before, after = (open(p, "rb").read() for p in sys.argv[1:])
lines = after.split(b"\r\n")
# Ok ends the block with a line break.
sys.exit(not (sorted(before.replace(b"\r\n", b"")) == sorted(after.replace(b"\r\n", b""))
              and len(lines) == 9 and lines[2] == b"Where to?" and lines[3].startswith(b"START")
              and lines[4] == b"---" and lines[5] == b"first" and lines[7] == b"end"))
PY
}
if ! (E2E_WAIT=20 e2e_poll "the saved move" moved_in_editor) 2>/dev/null; then
    echo "the file holds:" >&2
    cut -c1-100 "$doc" >&2
    e2e_fail "$doc does not hold the answer's text moved to the question, with its lines kept"
fi
e2e_keys alt+F4
e2e_expect_exit 0

e2e_step "drag the same from the main window's long line into the find field; Edit, Ok and save"
cp "$E2E_TMP/before.txt" "$doc"
e2e_start_main "$nobrex"
e2e_open_file "$doc"
xdotool windowmove "$main" 0 0 windowsize "$main" 1024 768
sleep 1
e2e_keys ctrl+f
e2e_type START
e2e_keys Escape Left
# shellcheck disable=SC2046
e2e_keys $(printf 'shift+Down %.0s' $(seq 13))
# The find bar opens at the bottom, y 754, and the selection stays.
e2e_keys ctrl+f
xdotool mousemove 300 300
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mousemove 310 310
sleep 0.3
xdotool mousemove 400 754
sleep 0.5
xdotool mouseup 1
sleep 0.5
e2e_activate "$main"
# The block's entry in the list, then Edit and Ok, which write back the lines the window shows.
xdotool mousemove 30 83 click 1
sleep 0.3
e2e_keys alt+e
e2e_wait_window "FAQ Editor"
e2e_activate "$E2E_WINDOW"
e2e_keys alt+o
e2e_wait_gone "FAQ Editor"
e2e_activate "$main"
e2e_keys alt+f s
moved_out() {
    python3 - "$doc" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
sys.exit(not (len(lines) == 8 and lines[4] == b"first" and lines[5].startswith(b"lorem")
              and lines[6] == b"end" and len(b"".join(lines)) < 9122 - 2000))
PY
}
if ! (E2E_WAIT=20 e2e_poll "the saved move" moved_out) 2>/dev/null; then
    echo "the file holds:" >&2
    cut -c1-100 "$doc" >&2
    e2e_fail "$doc does not hold the long line less the text moved out, with its lines kept"
fi
e2e_keys alt+F4
e2e_expect_exit 0
echo "PASS"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The question list as the way around the text: a block moved with Ctrl+Down, and a Remove
# taken back with one Ctrl+Z in the text area, each saved and compared byte for byte.
# Usage: outline.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_outline-failure.png

e2e_start_session

e2e_step "move the first block below the second: select it, Ctrl+Down, save"
e2e_open_fixture_at_list "$nobrex"
e2e_keys Down ctrl+Down
e2e_save_and_quit "$E2E_FIXTURES/moved.txt"

e2e_step "remove the second block, then Ctrl+Z in the text area, save"
e2e_open_fixture_at_list "$nobrex"
e2e_keys Down Down alt+r
# The list keeps the keyboard; the text area comes next.
e2e_keys Tab ctrl+z
e2e_save_and_quit "$E2E_FIXTURES/faq.txt"
e2e_step "drag the first question below the last one with the mouse, save"
e2e_open_fixture_at_list "$nobrex"
# The list's rows in the window as designed: 13 pixels high, the first question's centred
# 63 pixels below the top of the client area, under the menu bar, the buttons and the title.
xdotool mousemove --window "$main" --sync 40 63
sleep 0.3
xdotool mousedown 1
sleep 0.3
# The drag's own loop starts only after the first moves have reached the program, which a
# slow build (a sanitizer's) may take a while to see: the later moves wait for it, and the
# pointer rests over the drop place before the button is let go.
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$main" --sync $((40 + step)) $((63 + 5 * step))
    sleep 0.2
done
for wiggle in 1 2 3; do
    xdotool mousemove --window "$main" --sync $((48 + wiggle % 2)) 103
    sleep 0.3
done
xdotool mouseup 1
sleep 0.3
e2e_save_and_quit "$E2E_FIXTURES/dragged.txt"
echo "PASS"

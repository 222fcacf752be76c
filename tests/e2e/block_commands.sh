#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Removing a block chosen with the keyboard, editing a block's answer in the editor window,
# and Edit and Ok on a UTF-8 block, each saved and compared byte for byte.
# Usage: block_commands.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_block_commands-failure.png

e2e_start_session

e2e_step "remove the second block: select it with the arrow keys, Alt+R, save"
e2e_open_fixture_at_list "$nobrex"
e2e_keys Down Down alt+r
e2e_save_and_quit "$E2E_FIXTURES/removed.txt"

e2e_step "edit the first block: Alt+E, a new answer, Alt+O, save"
e2e_open_fixture_at_list "$nobrex"
e2e_keys Down alt+e
e2e_wait_window "FAQ Editor"
editor=$E2E_WINDOW
e2e_activate "$editor"
# The question has the keyboard; Tab moves to the answer.
e2e_keys Tab ctrl+a
e2e_type_lines "From eight until dusk." "Closed on the first of January."
e2e_keys alt+o
e2e_wait_gone "FAQ Editor"
e2e_save_and_quit "$E2E_FIXTURES/edited.txt"

e2e_step "a UTF-8 document: Edit and Ok on a block with accents and emoji, save, the same bytes"
e2e_open_fixture_at_list "$nobrex" faq-utf8.txt
e2e_keys Down alt+e
e2e_wait_window "FAQ Editor"
editor=$E2E_WINDOW
e2e_activate "$editor"
e2e_keys alt+o
e2e_wait_gone "FAQ Editor"
e2e_save_and_quit "$E2E_FIXTURES/faq-utf8.txt"

e2e_step "a UTF-8 document: accented letters typed at the end of an answer stay UTF-8"
e2e_open_fixture_at_list "$nobrex" faq-utf8.txt
e2e_keys Down Down alt+e
e2e_wait_window "FAQ Editor"
editor=$E2E_WINDOW
e2e_activate "$editor"
e2e_keys Tab ctrl+End Up End
e2e_type " Merci "
# xdotool types a letter missing from the keyboard map by mapping a spare key for the moment
# of the key press: typed slowly, the program reads the key before the map is restored.
xdotool type --delay 400 -- "à"
e2e_type " vous."
e2e_keys alt+o
e2e_wait_gone "FAQ Editor"
e2e_save_and_quit "$E2E_FIXTURES/typed-utf8.txt"
echo "PASS"

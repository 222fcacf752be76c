#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A separator one hyphen short: F8 goes to it, typing mends it, the save gives the intact
# file's bytes, and the problem bar is gone. A block whose divider went: F8 goes to it, and
# Ignore keeps its line unflagged in the state folder.
# Usage: problems.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_problems-failure.png

e2e_start_session

e2e_step "open a FAQ with a broken separator, F8, End, one hyphen, save"
cp "$E2E_FIXTURES/broken-separator.txt" "$E2E_WORK/faq.txt"
e2e_start_main "$nobrex"
e2e_open_file "$E2E_WORK/faq.txt"
# The keyboard is on Add; F8 works from anywhere in the window and selects the line.
e2e_keys F8 End minus
e2e_activate "$main"
e2e_keys alt+f s
e2e_expect_file "$E2E_WORK/faq.txt" "$E2E_FIXTURES/faq.txt"

e2e_step "the bar is gone: Tab from the text skips it and reaches Add, which opens the editor"
# While the bar shows, its note takes the keyboard after the text.
e2e_keys Tab space
e2e_wait_window "FAQ Editor"
e2e_activate "$main"
e2e_keys alt+F4
e2e_expect_exit 0

e2e_step "a block without its divider: F8, Alt+I, and the state folder keeps the line"
separator=$(printf '%.0s-' {1..80})
printf 'FAQ\r\n%s\r\nWhy merged?\r\nIt lost its divider.\r\nSo it is all question.\r\n' \
    "$separator" >"$E2E_WORK/merged.txt"
e2e_start_main "$nobrex"
e2e_open_file "$E2E_WORK/merged.txt"
e2e_keys F8 alt+i
ignored_in_state() { grep -qx 'Why merged?' "$HOME"/.local/state/nobrex/ignored/*.txt 2>/dev/null; }
e2e_poll "the ignored line in the state folder" ignored_in_state
e2e_activate "$main"
e2e_keys alt+F4
e2e_expect_exit 0
echo "PASS"

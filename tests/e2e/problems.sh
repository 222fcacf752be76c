#!/usr/bin/env bash
# A separator one hyphen short: F8 goes to it, typing mends it, the save gives the intact
# file's bytes, and the problem bar is gone.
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
echo "PASS"

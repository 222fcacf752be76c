#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save of a document whose file another program changed since it was opened: the program
# asks first, Cancel writes nothing and keeps the text modified, Save writes over the file.
# Usage: save_over_change.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_save_over_change-failure.png
title="Nobrex 1.0"

e2e_start_session
cp "$E2E_FIXTURES/faq.txt" "$E2E_WORK/faq.txt"

e2e_step "open faq.txt and type into the text"
e2e_start_main "$nobrex"
e2e_open_file "$E2E_WORK/faq.txt"
# The buttons come first in the tab order, then the list, then the text.
e2e_keys Tab Tab Tab Tab
e2e_type "Changed. "

e2e_step "another program appends a line; Ctrl+S asks, Cancel writes nothing"
printf 'Appended from outside.\r\n' >>"$E2E_WORK/faq.txt"
cp "$E2E_WORK/faq.txt" "$E2E_TMP/outside.txt"
e2e_keys ctrl+s
e2e_wait_window "$title"
e2e_activate "$E2E_WINDOW"
e2e_keys alt+c
e2e_wait_gone "$title"
e2e_expect_file "$E2E_WORK/faq.txt" "$E2E_TMP/outside.txt"

e2e_step "Ctrl+S again asks again; Save writes the text over the file"
e2e_activate "$main"
e2e_keys ctrl+s
e2e_wait_window "$title"
e2e_activate "$E2E_WINDOW"
e2e_keys alt+s
e2e_wait_gone "$title"
{ printf 'Changed. '; cat "$E2E_FIXTURES/faq.txt"; } >"$E2E_TMP/saved.txt"
e2e_expect_file "$E2E_WORK/faq.txt" "$E2E_TMP/saved.txt"

e2e_step "saved, the text closes without a question"
e2e_activate "$main"
e2e_keys alt+F4
e2e_expect_exit 0
echo "PASS"

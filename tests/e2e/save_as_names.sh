#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Save As proposes the document's own name: a file named notes.text, opened and saved again
# with Enter, is written under that name, and notes.txt beside it stays untouched. The
# program is started with Qt's own options on its command line, which change nothing.
# Usage: save_as_names.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_save_as_names-failure.png

e2e_start_session
cp "$E2E_FIXTURES/faq.txt" "$E2E_WORK/notes.text"
cp "$E2E_FIXTURES/typed.txt" "$E2E_WORK/notes.txt"
{ printf 'Changed. '; cat "$E2E_FIXTURES/faq.txt"; } >"$E2E_TMP/changed.text"

e2e_step "start with -qwindowtitle and -reverse: the caption is still \"Nobrex - Untitled\""
e2e_start_nobrex "$nobrex" -qwindowtitle Hijacked -reverse
e2e_wait_window "Nobrex - Untitled"
main=$E2E_WINDOW
e2e_activate "$main"

e2e_step "open notes.text and change it"
# The buttons come first in the tab order, then the list, then the text.
e2e_keys Tab Tab Tab Tab
e2e_keys alt+f o
e2e_file_dialog "Open" "$E2E_WORK/notes.text"
e2e_wait_caption "$main" "Nobrex - $E2E_WORK/notes.text"
e2e_activate "$main"
e2e_type "Changed. "

e2e_step "Save As, Enter on the proposed name: notes.text is written, notes.txt is not"
e2e_keys alt+f a
e2e_wait_window "Save As"
e2e_activate "$E2E_WINDOW"
e2e_keys Return
e2e_wait_gone "Save As"
e2e_expect_file "$E2E_WORK/notes.text" "$E2E_TMP/changed.text"
e2e_wait_caption "$main" "Nobrex - $E2E_WORK/notes.text"
e2e_expect_file "$E2E_WORK/notes.txt" "$E2E_FIXTURES/typed.txt"

e2e_step "close: nothing is left to save"
e2e_activate "$main"
e2e_keys alt+F4
e2e_expect_exit 0
echo "PASS"

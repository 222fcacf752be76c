#!/usr/bin/env bash
# The program ended from outside keeps what was typed: a named document killed with
# SIGTERM while the unsaved-changes question is up leaves "<path>.save" and the document untouched; an
# untitled text whose X server goes away leaves "Untitled.save" in the home folder. Both
# end with exit code 0 and ask nothing.
# Usage: emergency_save.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_emergency_save-failure.png

e2e_start_session
cp "$E2E_FIXTURES/faq.txt" "$E2E_WORK/faq.txt"
{ printf 'Changed. '; cat "$E2E_FIXTURES/faq.txt"; } >"$E2E_TMP/changed.txt"
printf 'Draft' >"$E2E_TMP/draft.txt"

# Closes the window and waits for the unsaved-changes question, left unanswered: the keys
# typed before it have then been handled.
e2e_unanswered_question()
{
    e2e_keys alt+F4
    e2e_wait_window "Nobrex"
}

e2e_step "a named document changed, then SIGTERM: the text goes to <path>.save"
e2e_start_nobrex "$nobrex"
e2e_wait_window "Nobrex - Untitled"
main=$E2E_WINDOW
e2e_activate "$main"
# The buttons come first in the tab order, then the list, then the text.
e2e_keys Tab Tab Tab Tab
e2e_keys alt+f o
e2e_file_dialog "Open" "$E2E_WORK/faq.txt"
e2e_wait_caption "$main" "Nobrex - $E2E_WORK/faq.txt"
e2e_activate "$main"
e2e_type "Changed. "
e2e_unanswered_question
kill -TERM "$NOBREX_PID"
e2e_expect_exit 0
e2e_expect_file "$E2E_WORK/faq.txt.save" "$E2E_TMP/changed.txt"
e2e_expect_file "$E2E_WORK/faq.txt" "$E2E_FIXTURES/faq.txt"
written=$(find "$E2E_WORK" "$HOME" -type f \( -path "$E2E_WORK/*" -o -name '*.save*' \) | sort)
[ "$written" = "$(printf '%s\n' "$E2E_WORK/faq.txt" "$E2E_WORK/faq.txt.save")" ] \
    || e2e_fail "other files were written: $written"

e2e_step "an untitled text, then the X server goes away: the text goes to ~/Untitled.save"
e2e_start_nobrex "$nobrex"
e2e_wait_window "Nobrex - Untitled"
main=$E2E_WINDOW
e2e_activate "$main"
e2e_keys Tab Tab Tab Tab
e2e_type "Draft"
e2e_unanswered_question
kill -TERM "$E2E_X_PID"
wait "$E2E_X_PID" 2>/dev/null || true
E2E_X_PID=
e2e_expect_exit 0
e2e_expect_file "$HOME/Untitled.save" "$E2E_TMP/draft.txt"
echo "PASS"

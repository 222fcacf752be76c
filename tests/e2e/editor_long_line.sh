#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kill -9 while the question and answer editor holds an answer that is one line of 1,000,001
# characters, shown in pieces: Recover brings the edit back as that one line, and Ok and
# Save write the block with the keys typed at its start.
# Usage: editor_long_line.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_editor_long_line-failure.png
E2E_WAIT=${E2E_WAIT:-60}
title="Nobrex 1.0"

e2e_start_session

doc=$E2E_WORK/long.txt
python3 - "$doc" "$E2E_TMP/expected.txt" <<'PY'
import sys
lines = [b"Long answers", b"-" * 80, b"What does the log say?", b"---", b"a" * 1_000_001]
open(sys.argv[1], "wb").write(b"\r\n".join(lines))
# Ok ends the block it writes back with a line break.
lines[4:] = [b"Typed " + lines[4], b""]
open(sys.argv[2], "wb").write(b"\r\n".join(lines))
PY

e2e_step "type at the start of the long answer in the editor, then kill -9"
e2e_start_main "$nobrex"
e2e_open_file "$doc"
# Add has the keyboard; Remove and Edit come before the list.
e2e_keys Tab Tab Tab Down alt+e
e2e_wait_window "FAQ Editor"
e2e_activate "$E2E_WINDOW"
e2e_keys Tab ctrl+Home
e2e_type "Typed "
# The journal is on disk within half a second.
sleep 1.5
kill -KILL "$NOBREX_PID"
wait "$NOBREX_PID" 2>/dev/null || true
NOBREX_PID=

e2e_step "Recover: the editor holds the answer as one line; Ok and Save write it"
e2e_start_nobrex "$nobrex"
e2e_wait_window "$title"
e2e_activate "$E2E_WINDOW"
e2e_keys Return
e2e_wait_gone "$title"
e2e_wait_window "FAQ Editor"
editor=$E2E_WINDOW
e2e_wait_window "Nobrex - $doc"
main=$E2E_WINDOW
e2e_activate "$editor"
e2e_keys alt+o
e2e_wait_gone "FAQ Editor"
e2e_activate "$main"
e2e_keys alt+f s
saved_as_expected() { cmp -s "$doc" "$E2E_TMP/expected.txt"; }
if ! (E2E_WAIT=30 e2e_poll "the save" saved_as_expected) 2>/dev/null; then
    # A megabyte is too much to print: how many lines the file holds, and how it begins.
    echo "the file holds $(($(tr -cd '\n' <"$doc" | wc -c) + 1)) lines, not 6: $(head -c 200 "$doc")" >&2
    e2e_fail "$doc is not the file with the keys typed at the answer's start"
fi
e2e_keys alt+F4
e2e_expect_exit 0
echo "PASS"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under a file-size limit smaller than the text, Save fails like a full disk: the error box
# shows, the program keeps running with its text, the old file is intact and nothing is
# left beside it. Without SIGXFSZ ignored the write would kill the program.
# Usage: file_size_limit.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_file_size_limit-failure.png

e2e_start_session
# 150 KB of FAQ text: a limit of 50,000 bytes lets it be read but not written.
{
    printf 'Big FAQ\r\n'
    for i in $(seq 1 1500); do
        printf -- '%s\r\nQuestion %d?\r\n---\r\n' "$(printf -- '-%.0s' {1..80})" "$i"
    done
} >"$E2E_TMP/big.txt"
cp "$E2E_TMP/big.txt" "$E2E_WORK/big.txt"

e2e_step "open a 150 KB file under a 50,000-byte file-size limit and save it"
(cd "$E2E_WORK" && exec prlimit --fsize=50000 "$nobrex") >"$E2E_TMP/nobrex.log" 2>&1 &
NOBREX_PID=$!
e2e_wait_window "Nobrex - Untitled"
main=$E2E_WINDOW
e2e_activate "$main"
e2e_keys alt+f o
e2e_file_dialog "Open" "$E2E_WORK/big.txt"
e2e_wait_caption "$main" "Nobrex - $E2E_WORK/big.txt"
e2e_activate "$main"
e2e_keys alt+f s

e2e_step "the error box shows, and the program runs on with the file intact"
e2e_wait_window "Nobrex 1.0"
e2e_activate "$E2E_WINDOW"
e2e_keys Return
e2e_wait_gone "Nobrex 1.0"
kill -0 "$NOBREX_PID" 2>/dev/null || e2e_fail "the program has ended"
e2e_expect_file "$E2E_WORK/big.txt" "$E2E_TMP/big.txt"
[ "$(find "$E2E_WORK" -mindepth 1)" = "$E2E_WORK/big.txt" ] \
    || e2e_fail "files left beside the document: $(find "$E2E_WORK" -mindepth 1)"

e2e_step "the window still closes normally"
e2e_activate "$main"
e2e_keys alt+F4
e2e_expect_exit 0
echo "PASS"

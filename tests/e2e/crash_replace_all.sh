#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kill -9 at a random moment around a Replace all over a 3 MB FAQ: each next start recovers
# the text and saves it, and the file must then hold the text as it was before the Replace
# all or after it, never part of it. Trials run one after another on the same file.
# Usage: crash_replace_all.sh <path of the built nobrex> [trials, 3] [size in MB, 3]
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
trials=${2:-3}
megabytes=${3:-3}
E2E_SHOT=$PWD/e2e_crash_replace_all-failure.png
E2E_WAIT=${E2E_WAIT:-60}
title="Nobrex 1.0"

e2e_start_session
doc=$E2E_WORK/big.txt
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[3], "wb").write(d * (int(sys.argv[2]) * 10**6 // len(d) + 1))' \
    "$E2E_FIXTURES/faq.txt" "$megabytes" "$doc"

e2e_start_main "$nobrex"
e2e_open_file "$doc"

halves=0
for trial in $(seq 1 "$trials"); do
    # One key first, so that the journal and its snapshot are on disk before the Replace all.
    e2e_activate "$main"
    e2e_keys Tab Tab Tab Tab x
    sleep 1.5
    { printf x; cat "$doc"; } >"$E2E_TMP/before.txt"
    # Every "e" (and "E") becomes "E", as the find bar matches without case by default.
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(d.replace(b"e", b"E"))' \
        "$E2E_TMP/before.txt" "$E2E_TMP/after.txt"
    e2e_keys ctrl+h
    e2e_type "e"
    e2e_keys Tab
    e2e_type "E"
    e2e_keys Tab Tab space
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.05 + 8 * r / 32767 }')"
    kill -KILL "$NOBREX_PID"
    wait "$NOBREX_PID" 2>/dev/null || true
    NOBREX_PID=

    e2e_start_nobrex "$nobrex"
    e2e_wait_window "Nobrex - Untitled"
    main=$E2E_WINDOW
    e2e_wait_window "$title"
    e2e_activate "$E2E_WINDOW"
    e2e_keys Return
    e2e_wait_gone "$title"
    e2e_wait_caption "$main" "Nobrex - $doc"
    e2e_activate "$main"
    saved_before=$(stat -c %.9Y "$doc")
    e2e_keys alt+f s
    e2e_poll "the save" bash -c "[ \"\$(stat -c %.9Y '$doc')\" != '$saved_before' ]"
    if cmp -s "$doc" "$E2E_TMP/before.txt"; then
        echo "trial $trial: the text before the Replace all came back"
    elif cmp -s "$doc" "$E2E_TMP/after.txt"; then
        echo "trial $trial: the text after the Replace all came back"
        halves=$((halves + 1))
    else
        e2e_fail "trial $trial: the recovered text is neither the text before the Replace all nor after it"
    fi
done
e2e_keys alt+F4
e2e_expect_exit 0
echo "PASS: $trials of $trials trials recovered a whole Replace all or none of it ($halves whole)"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kill -9 at a random moment while keys go to a large FAQ at about 20 a second: each next
# start recovers the text and saves it, and the file must then hold the file before plus a
# beginning of what was typed, no shorter than the keys the X server had taken half a second
# before the kill came. Trials run one after another on the same file.
# Usage: crash_trials.sh <path of the built nobrex> [trials, 3] [size in MB, 6]
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
trials=${2:-3}
megabytes=${3:-6}
E2E_SHOT=$PWD/e2e_crash_trials-failure.png
E2E_WAIT=${E2E_WAIT:-60}
title="Nobrex 1.0"

e2e_start_session
doc=$E2E_WORK/big.txt
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[3], "wb").write(d * (int(sys.argv[2]) * 10**6 // len(d) + 1))' \
    "$E2E_FIXTURES/faq.txt" "$megabytes" "$doc"
cp "$doc" "$E2E_TMP/before.txt"

e2e_start_main "$nobrex"
e2e_open_file "$doc"

lost=0
for trial in $(seq 1 "$trials"); do
    # Unshifted keys only: a typist killed between a key's press and its release leaves that
    # key down, which is let go below, but a Shift left down would change what comes next.
    typed="k${trial}abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz"
    e2e_activate "$main"
    e2e_keys Tab Tab Tab Tab
    echo 0 >"$E2E_TMP/sent"
    # One key at a time, each counted once xdotool has handed it to the X server.
    (
        for ((i = 0; i < ${#typed}; i++)); do
            xdotool key "${typed:i:1}"
            # Renamed into place, so that the count is never read half written.
            echo $((i + 1)) >"$E2E_TMP/sent.new"
            mv "$E2E_TMP/sent.new" "$E2E_TMP/sent"
            sleep 0.04
        done
    ) &
    typist=$!
    sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.2 + 3.5 * r / 32767 }')"
    # The keys handed over half a second before the kill have had time to reach the program
    # through the X server and its event queue, however busy the machine: those must come back.
    taken=$(cat "$E2E_TMP/sent")
    taken=${taken:-0}
    sleep 0.5
    kill -STOP "$typist" 2>/dev/null || true
    sent=$(cat "$E2E_TMP/sent")
    sent=${sent:-0}
    kill -KILL "$NOBREX_PID"
    kill -KILL "$typist" 2>/dev/null || true
    wait "$typist" 2>/dev/null || true
    # shellcheck disable=SC2046
    xdotool keyup $(echo "$typed" | grep -o . | sort -u)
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
    saved_before=$(stat -c %.9Y "$doc" 2>/dev/null)
    e2e_keys alt+f s
    e2e_poll "the save" test -e "$doc"
    e2e_poll "the save" bash -c "[ \"\$(stat -c %.9Y '$doc')\" != '$saved_before' ]"
    size_before=$(stat -c %s "$E2E_TMP/before.txt")
    size_now=$(stat -c %s "$doc")
    added=$((size_now - size_before))
    prefix=$(head -c "$added" "$doc")
    if [ "$added" -lt 0 ] || [ "$prefix" != "${typed:0:$added}" ] \
        || ! cmp -s <(tail -c "$size_before" "$doc") "$E2E_TMP/before.txt"; then
        echo "added $added; the file begins: $(head -c 120 "$doc")" >&2
        e2e_fail "trial $trial: the recovered text is not the text before plus a beginning of what was typed"
    fi
    if [ "$added" -lt "$taken" ]; then
        lost=$((lost + 1))
        echo "trial $trial: $added keys recovered of $taken sent half a second before the kill" >&2
    fi
    echo "trial $trial: $added keys recovered, $taken sent half a second before the kill, $sent before it"
    cp "$doc" "$E2E_TMP/before.txt"
done
e2e_keys alt+F4
e2e_expect_exit 0
[ -z "$(find "$HOME/.local/state/nobrex/journals" -name '*.journal' 2>/dev/null)" ] \
    || e2e_fail "a journal is left after a clean exit"
[ "$lost" -eq 0 ] || e2e_fail "$lost of $trials trials lost keys"
echo "PASS: $trials of $trials trials recovered everything typed"

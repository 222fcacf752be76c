#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Typing into the middle of a 10 MB answer that is one line without a blank, one key at a
# time: the saved file is the file before with the keys at that place, no key kept the
# program's main thread busy for more than 100 ms, and none waited longer than that.
#
# Both are measured from outside. The program owns the clipboard, and after each key xclip
# asks it for the clipboard's text. The X server hands that request to the program behind the
# key, and the program's one thread answers it only once it has come back to its event loop,
# so the time from sending the key to the answer covers reading the key and whatever work
# came before. A request read in the same batch as its key may be answered just before the key
# is handled; the key's work then delays the next answer, and one more request after the last
# key covers that key too. The kernel's count of the main thread's running time, read after
# each answer, says how much of that was the program's own work. The same keys in a short
# line of the same text are the floor: starting xdotool and xclip is most of what it takes.
# Usage: long_line.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_long_line-failure.png
E2E_WAIT=${E2E_WAIT:-60}
limit_ms=100

command -v xclip >/dev/null || e2e_fail "xclip is missing: run scripts/install-deps"
e2e_start_session

# Title, separator, question, divider and the answer: 10 MB of letters and digits with one
# capitalised word at 5 MB to find the place by.
doc=$E2E_WORK/long.txt
python3 - "$doc" <<'EOF'
import sys
run = b"abcdefghijklmnopqrstuvwxyz0123456789"
half = (run * (5_000_000 // len(run) + 1))[:5_000_000]
lines = [b"Long lines", b"-" * 80, b"What does the log say?", b"---", half + b"HERE" + half, b""]
open(sys.argv[1], "wb").write(b"\r\n".join(lines))
EOF
cp "$doc" "$E2E_TMP/before.txt"
place=$((10 + 2 + 80 + 2 + 22 + 2 + 3 + 2 + 5000000 + 4))

# 50 keys: letters, two of them taken back with BackSpace.
keys=(t h e q u i c k b r o w n x BackSpace f o x j u m p s o v e r t h e l a z y d o g
      a n d z BackSpace k e p t h e r e)
[ "${#keys[@]}" -eq 50 ] || e2e_fail "the script's key list holds ${#keys[@]} keys, not 50"
typed=thequickbrownfoxjumpsoverthelazydogandkepthere

# Per key, milliseconds from sending it to the program's answer of the request after it, and
# the milliseconds its main thread ran from the answer before to this one (those spans join,
# so work the program does between a key's answer and the next key is counted too). The
# request after the last key is one more line.
clipboard_answer() { timeout "$E2E_WAIT" xclip -o -selection clipboard >/dev/null; }
main_thread_ns() { local ran _; read -r ran _ <"/proc/$NOBREX_PID/task/$NOBREX_PID/schedstat"; echo "$ran"; }
type_timed()
{
    local key start ran before
    before=$(main_thread_ns)
    for key in "$@" ""; do
        start=$EPOCHREALTIME
        [ -z "$key" ] || xdotool key "$key"
        clipboard_answer || e2e_fail "the program did not answer after the key ${key:-before it}"
        ran=$(main_thread_ns)
        echo "$(((${EPOCHREALTIME/./} - ${start/./}) / 1000)) $(((ran - before) / 1000000))"
        before=$ran
    done
}
# The median and the slowest of a column.
median() { awk -v c="$2" '{ print $c }' "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
slowest() { awk -v c="$2" '{ print $c }' "$1" | sort -n | tail -1; }

e2e_step "open the 10 MB line, find the place, copy the word found, which gives the program the clipboard"
e2e_start_main "$nobrex"
e2e_open_file "$doc"
e2e_keys ctrl+f
e2e_type HERE
# Escape gives the keyboard back to the text with the match selected; Right goes to its end.
e2e_keys Escape ctrl+c
copied_here() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = HERE ]; }
e2e_poll "the clipboard to hold the word found" copied_here
e2e_keys Right

e2e_step "50 keys typed one at a time in the long line"
type_timed "${keys[@]}" >"$E2E_TMP/long-ms"

e2e_step "the floor: the same keys in the title line"
e2e_keys ctrl+Home End
type_timed "${keys[@]}" >"$E2E_TMP/short-ms"
# Taken back again, so that the file holds the long line's keys alone.
# shellcheck disable=SC2046
e2e_keys $(printf 'BackSpace %.0s' $(seq ${#typed}))

e2e_step "save: the file before with the keys at the place"
python3 - "$E2E_TMP/before.txt" "$E2E_TMP/expected.txt" "$place" "$typed" <<'EOF'
import sys
before = open(sys.argv[1], "rb").read()
at = int(sys.argv[3])
assert before[at - 4:at] == b"HERE"
open(sys.argv[2], "wb").write(before[:at] + sys.argv[4].encode() + before[at:])
EOF
e2e_activate "$main"
e2e_keys alt+f s
saved_as_expected() { cmp -s "$doc" "$E2E_TMP/expected.txt"; }
if ! (E2E_WAIT=20 e2e_poll "the save" saved_as_expected) 2>/dev/null; then
    # Ten megabytes are too many to print: the first difference, and the bytes around the place.
    cmp "$doc" "$E2E_TMP/expected.txt" >&2 || true
    echo "the file at the place: $(tail -c +$((place - 9)) "$doc" | head -c 80)" >&2
    echo "expected:              $(tail -c +$((place - 9)) "$E2E_TMP/expected.txt" | head -c 80)" >&2
    e2e_fail "$doc is not the file before with the keys typed at the place"
fi
e2e_keys alt+F4
e2e_expect_exit 0

long=$E2E_TMP/long-ms short=$E2E_TMP/short-ms
echo "a key in the 10 MB line: answered in $(median "$long" 1) ms median, $(slowest "$long" 1) ms at the slowest;" \
    "the program's main thread ran $(median "$long" 2) ms median, $(slowest "$long" 2) ms at the most"
echo "the floor, a key in the title line: answered in $(median "$short" 1) ms median, $(slowest "$short" 1) ms at the slowest;" \
    "main thread $(median "$short" 2) ms median, $(slowest "$short" 2) ms at the most"
# What a key cost the program, whatever else the machine runs.
busy=$(awk -v limit="$limit_ms" '$2 > limit { printf "%s%d ms (key %d)", sep, $2, NR; sep = ", " }' "$long")
[ -z "$busy" ] || e2e_fail "keys in the long line kept the program busy longer than $limit_ms ms: $busy"
# The wait a person sees: the answer less what starting xdotool and xclip and a round trip
# take in the short line. A machine busy with other work delays some answers in either line;
# the short line's slowest answer beyond its median shows by how much, and is allowed for.
floor=$(median "$short" 1)
margin=$(($(slowest "$short" 1) - floor))
late=$(awk -v most=$((limit_ms + margin)) -v floor="$floor" \
    '$1 - floor > most { printf "%s%d ms (key %d)", sep, $1 - floor, NR; sep = ", " }' "$long")
[ -z "$late" ] || e2e_fail "keys in the long line waited longer than $limit_ms ms (+ $margin ms the machine added to the floor): $late"
echo "PASS"

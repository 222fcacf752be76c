#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Nothing typed is lost to kill -9: the next start offers the text back in a box named after
# the program, with Recover, Discard and Later. Recover brings back a named document under its
# name and an untitled one untitled, each saved byte for byte; Later asks again at the next
# start, and at Open of the file; Discard forgets it. A file changed on disk since opens its
# recovered text untitled. A second run never offers a running one's text. A read-only or
# full state folder turns the journal off with one note, and the editor runs on.
# Usage: crash_recovery.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_crash_recovery-failure.png
title="Nobrex 1.0"

e2e_start_session
journals=$HOME/.local/state/nobrex/journals

journal_count() { find "$journals" -name '*.journal' 2>/dev/null | wc -l; }
expect_journals()
{
    local count
    count=$(journal_count)
    [ "$count" -eq "$1" ] || e2e_fail "$count journals left, not $1: $(ls -la "$journals" 2>&1)"
}

# Types into the text area of main, then kills the program 1.5 s later with SIGKILL.
type_and_kill()
{
    e2e_type "$1"
    sleep 1.5
    kill -KILL "$NOBREX_PID"
    wait "$NOBREX_PID" 2>/dev/null || true
    NOBREX_PID=
}

# Starts the program and waits for the recovery question; E2E_WINDOW is then the box.
start_to_question()
{
    e2e_start_nobrex "$nobrex"
    e2e_wait_window "Nobrex - Untitled"
    main=$E2E_WINDOW
    e2e_wait_window "$title"
    e2e_activate "$E2E_WINDOW"
}

# Recover is the box's first button and Enter's, Discard the second, Later Escape's.
answer_recover() { e2e_keys Return; e2e_wait_gone "$title"; e2e_activate "$main"; }
answer_discard() { e2e_keys Tab Return; e2e_wait_gone "$title"; e2e_activate "$main"; }
answer_later() { e2e_keys Escape; e2e_wait_gone "$title"; e2e_activate "$main"; }

e2e_step "a named document typed into and killed: Recover, Save, the file holds the typed text"
e2e_open_fixture_at_list "$nobrex"
e2e_keys Tab
type_and_kill "Typed before the kill. "
expect_journals 1
{ printf 'Typed before the kill. '; cat "$E2E_FIXTURES/faq.txt"; } >"$E2E_TMP/typed.txt"
start_to_question
answer_recover
e2e_wait_caption "$main" "Nobrex - $E2E_WORK/faq.txt"
e2e_save_and_quit "$E2E_TMP/typed.txt"
expect_journals 0

e2e_step "an untitled text killed: Recover, Save asks for a name"
e2e_start_main "$nobrex"
e2e_keys Tab Tab Tab Tab
type_and_kill "Draft"
start_to_question
answer_recover
e2e_wait_caption "$main" "Nobrex - Untitled"
e2e_keys alt+f s
e2e_file_dialog "Save As" "$E2E_WORK/draft.txt"
printf 'Draft' >"$E2E_TMP/draft.txt"
e2e_expect_file "$E2E_WORK/draft.txt" "$E2E_TMP/draft.txt"
e2e_keys alt+F4
e2e_expect_exit 0
expect_journals 0

e2e_step "Later keeps the text for the next start and for Open; Discard forgets it"
cp "$E2E_FIXTURES/faq.txt" "$E2E_WORK/faq.txt"
e2e_open_fixture_at_list "$nobrex"
e2e_keys Tab
type_and_kill "Kept for later. "
start_to_question
answer_later
e2e_wait_caption "$main" "Nobrex - Untitled"
# Nothing was recovered, so nothing is asked on the way out.
e2e_keys alt+F4
e2e_expect_exit 0
expect_journals 1
start_to_question
answer_later
e2e_keys Tab Tab Tab Tab
e2e_keys alt+f o
e2e_file_dialog "Open" "$E2E_WORK/faq.txt"
e2e_wait_window "$title"
answer_later
e2e_wait_caption "$main" "Nobrex - $E2E_WORK/faq.txt"
e2e_keys alt+F4
e2e_expect_exit 0
expect_journals 1
start_to_question
answer_discard
expect_journals 0
e2e_keys alt+F4
e2e_expect_exit 0
e2e_expect_file "$E2E_WORK/faq.txt" "$E2E_FIXTURES/faq.txt"

e2e_step "the file changed on disk after the kill: the recovered text opens untitled"
e2e_open_fixture_at_list "$nobrex"
e2e_keys Tab
type_and_kill "Mine. "
printf 'Changed elsewhere\r\n' >"$E2E_WORK/faq.txt"
cp "$E2E_WORK/faq.txt" "$E2E_TMP/elsewhere.txt"
start_to_question
answer_recover
e2e_wait_caption "$main" "Nobrex - Untitled"
e2e_keys alt+f s
e2e_file_dialog "Save As" "$E2E_WORK/mine.txt"
{ printf 'Mine. '; cat "$E2E_FIXTURES/faq.txt"; } >"$E2E_TMP/mine.txt"
e2e_expect_file "$E2E_WORK/mine.txt" "$E2E_TMP/mine.txt"
e2e_expect_file "$E2E_WORK/faq.txt" "$E2E_TMP/elsewhere.txt"
e2e_keys alt+F4
e2e_expect_exit 0
expect_journals 0

e2e_step "a second run is not offered the text of a running one"
cp "$E2E_FIXTURES/faq.txt" "$E2E_WORK/faq.txt"
e2e_open_fixture_at_list "$nobrex"
e2e_keys Tab
e2e_type "Still running. "
first=$NOBREX_PID
first_main=$main
(cd "$E2E_WORK" && exec "$nobrex") >"$E2E_TMP/second.log" 2>&1 &
second=$!
e2e_poll "the second window" e2e_window_shown "Nobrex - Untitled"
sleep 2
e2e_window_gone "$title" || e2e_fail "the second run offered the first one's text"
kill -KILL "$second"
wait "$second" 2>/dev/null || true
main=$first_main
NOBREX_PID=$first
e2e_activate "$main"
e2e_keys alt+F4
e2e_wait_window "Nobrex"
e2e_activate "$E2E_WINDOW"
e2e_keys n
e2e_expect_exit 0
expect_journals 0

if [ "$(id -u)" -eq 0 ]; then
    state=$HOME/.local/state
    mkdir -p "$state"
    e2e_unmount() { umount "$state" 2>/dev/null || true; }
    trap 'e2e_unmount; e2e_cleanup' EXIT

    e2e_step "a read-only state folder: one note, the editor runs on and saves"
    mount --bind "$state" "$state"
    mount -o remount,bind,ro "$state"
    e2e_open_fixture_at_list "$nobrex"
    e2e_keys Tab
    e2e_type "A"
    e2e_wait_window "$title"
    e2e_activate "$E2E_WINDOW"
    e2e_keys Return
    e2e_wait_gone "$title"
    e2e_activate "$main"
    e2e_type "B"
    sleep 1
    e2e_window_gone "$title" || e2e_fail "the note came twice"
    { printf 'AB'; cat "$E2E_FIXTURES/faq.txt"; } >"$E2E_TMP/ab.txt"
    e2e_save_and_quit "$E2E_TMP/ab.txt"
    grep -q "journal off" "$E2E_TMP/nobrex.log" || e2e_fail "no word of the journal on stderr"
    umount "$state"

    e2e_step "a full state folder: one note, the editor runs on and saves"
    truncate -s 4M "$E2E_TMP/state.img"
    mkfs.ext4 -q -F -m 0 "$E2E_TMP/state.img"
    mount -o loop "$E2E_TMP/state.img" "$state" || e2e_fail "cannot mount the state image"
    mkdir -p "$journals"
    for size in 64k 1k 1; do
        dd if=/dev/zero of="$state/filler-$size" bs=$size 2>/dev/null || true
    done
    sync
    e2e_open_fixture_at_list "$nobrex"
    e2e_keys Tab
    e2e_type "A"
    e2e_wait_window "$title"
    e2e_activate "$E2E_WINDOW"
    e2e_keys Return
    e2e_wait_gone "$title"
    e2e_activate "$main"
    e2e_type "B"
    e2e_save_and_quit "$E2E_TMP/ab.txt"
    expect_journals 0
    umount "$state"
fi
echo "PASS"

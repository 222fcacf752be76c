#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program ended from outside keeps what was typed: a named document killed with
# SIGTERM while the unsaved-changes question is up leaves "<path>.save" and the document untouched; an
# untitled text whose X server goes away leaves "Untitled.save" in the home folder, and the
# block typed in the open editor "Untitled.editor.save" beside it. Both end with exit code 0
# and ask nothing. With the document's disk full and the home folder read-only nothing can
# be kept: the program says so on stderr, naming each place, and ends with exit code 1.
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

e2e_step "the document's disk full and the home folder read-only: exit code 1, each place named"
if [ "$(id -u)" -eq 0 ]; then
    disk=$E2E_TMP/disk
    readonly_home=$E2E_TMP/readonly-home
    mkdir -p "$disk" "$readonly_home"
    truncate -s 8M "$E2E_TMP/disk.img"
    mkfs.ext4 -q -F -m 0 "$E2E_TMP/disk.img"
    mount -o loop "$E2E_TMP/disk.img" "$disk" || e2e_fail "cannot mount the disk image"
    mount --bind "$readonly_home" "$readonly_home"
    mount -o remount,bind,ro "$readonly_home"
    e2e_unmount() { umount "$readonly_home" "$disk" 2>/dev/null || true; }
    trap 'e2e_unmount; e2e_cleanup' EXIT
    cp "$E2E_FIXTURES/faq.txt" "$disk/faq.txt"
    (cd "$E2E_WORK" && HOME=$readonly_home exec "$nobrex") >"$E2E_TMP/nobrex.log" 2>&1 &
    NOBREX_PID=$!
    e2e_wait_window "Nobrex - Untitled"
    main=$E2E_WINDOW
    e2e_activate "$main"
    e2e_keys Tab Tab Tab Tab
    e2e_keys alt+f o
    e2e_file_dialog "Open" "$disk/faq.txt"
    e2e_wait_caption "$main" "Nobrex - $disk/faq.txt"
    e2e_activate "$main"
    e2e_type "Changed. "
    # Full to the last block, now that the document is open.
    for size in 64k 1k 1; do
        dd if=/dev/zero of="$disk/filler-$size" bs=$size 2>/dev/null || true
    done
    sync
    e2e_unanswered_question
    kill -TERM "$NOBREX_PID"
    e2e_expect_exit 1
    for place in "$disk/faq.txt.save" "$readonly_home/Untitled.save" \
        "$readonly_home/.local/state/nobrex/Untitled.save"; do
        grep -qF "$place" "$E2E_TMP/nobrex.log" \
            || e2e_fail "stderr does not name $place: $(cat "$E2E_TMP/nobrex.log")"
    done
    e2e_expect_file "$disk/faq.txt" "$E2E_FIXTURES/faq.txt"
    left=$(find "$disk" "$readonly_home" -name '*.save*')
    [ -z "$left" ] || e2e_fail "a recovery file was left: $left"
    e2e_unmount
    trap e2e_cleanup EXIT
else
    echo "-- skipped: mounting a full disk and a read-only home needs root"
fi

e2e_step "an untitled text and a block in the editor, then the X server goes away: ~/Untitled.save and ~/Untitled.editor.save"
e2e_start_nobrex "$nobrex"
e2e_wait_window "Nobrex - Untitled"
main=$E2E_WINDOW
e2e_activate "$main"
e2e_keys Tab Tab Tab Tab
e2e_type "Draft"
e2e_keys alt+a
e2e_wait_window "FAQ Editor"
e2e_activate "$E2E_WINDOW"
e2e_type "Why?"
e2e_keys Tab
e2e_type "Because."
# Asked on closing the main window, the question comes after the keys typed in the editor.
e2e_activate "$main"
e2e_unanswered_question
kill -TERM "$E2E_X_PID"
wait "$E2E_X_PID" 2>/dev/null || true
E2E_X_PID=
e2e_expect_exit 0
e2e_expect_file "$HOME/Untitled.save" "$E2E_TMP/draft.txt"
printf -- '%s\r\nWhy?\r\n---\r\nBecause.\r\n' "$(printf -- '-%.0s' {1..80})" >"$E2E_TMP/block.txt"
e2e_expect_file "$HOME/Untitled.editor.save" "$E2E_TMP/block.txt"
echo "PASS"

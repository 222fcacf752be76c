#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Replacing a word everywhere with the find bar, then saving and comparing byte for byte.
# Usage: find_replace.sh <path of the built nobrex>
# shellcheck source=session.sh
source "$(dirname "$0")/session.sh"
nobrex=$1
E2E_SHOT=$PWD/e2e_find_replace-failure.png

e2e_start_session

e2e_step "open the fixture, Ctrl+H, replace Yes by Certainly everywhere, save"
cp "$E2E_FIXTURES/faq.txt" "$E2E_WORK/faq.txt"
e2e_start_main "$nobrex"
e2e_open_file "$E2E_WORK/faq.txt"
# The bar's find field has the keyboard; Tab goes on to the replace field, then to Replace
# and Replace all.
e2e_keys ctrl+h
e2e_type "Yes"
e2e_keys Tab
e2e_type "Certainly"
e2e_keys Tab Tab space
e2e_keys Escape alt+f s
e2e_expect_file "$E2E_WORK/faq.txt" "$E2E_FIXTURES/replaced.txt"

e2e_step "one Ctrl+Z in the text takes the whole replacement back"
e2e_keys ctrl+z alt+f s
e2e_expect_file "$E2E_WORK/faq.txt" "$E2E_FIXTURES/faq.txt"

e2e_step "whole words (Alt+W) and Replace all (Alt+L) leave host names, paths and file names alone"
separator=$(printf -- '-%.0s' $(seq 80))
names_faq()
{
    printf '%s\r\n' "Names" "$separator" "Where is $1?" "---" \
        "Get $1 from $1.itap.purdue.edu, pub/tools/unix/$1/OLD/src or pub/$1.README." \
        "Read ./$1.h and /var/db/$1.dc ($1's notes); then run $1."
}
names_faq lsof > "$E2E_WORK/names.txt"
names_faq lsof | sed -e 's/Where is lsof?/Where is tool?/' -e 's/Get lsof /Get tool /' \
    -e "s/(lsof's/(tool's/" -e 's/run lsof\./run tool./' > "$E2E_WORK/names-replaced.txt"
e2e_open_file "$E2E_WORK/names.txt"
e2e_keys ctrl+h ctrl+a
e2e_type "lsof"
e2e_keys Tab ctrl+a
e2e_type "tool"
e2e_keys alt+w alt+l
e2e_keys Escape alt+f s
e2e_expect_file "$E2E_WORK/names.txt" "$E2E_WORK/names-replaced.txt"
e2e_keys alt+F4
e2e_expect_exit 0
echo "PASS"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The repository's pre-commit hooks run through pre-commit, offline, on a scratch repository:
# a good FAQ passes, a bad one fails with its finding, and the Markdown copy is rewritten and
# fails the commit when it was out of step.
# Usage: check-precommit.sh SOURCE_DIR BIN_DIR WORK_DIR  (BIN_DIR holds nobrex-check and nobrex-export)
set -euo pipefail
source=$1 bin=$2 work=$3
rm -rf "$work"
mkdir -p "$work/hooks" "$work/repo"
export PATH="$bin:$PATH" PRE_COMMIT_HOME="$work/cache" HOME="$work" GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.org GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.org
# Spelling is the machine's business; the hooks are checked here.
export LC_ALL=C.UTF-8 XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/none"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The hooks as a repository of their own, which pre-commit clones by path.
mkdir -p "$work/hooks/scripts"
cp "$source/.pre-commit-hooks.yaml" "$work/hooks/"
cp "$source/scripts/nobrex-markdown-hook" "$work/hooks/scripts/"
git -C "$work/hooks" init -q
git -C "$work/hooks" add .pre-commit-hooks.yaml scripts
git -C "$work/hooks" commit -qm hooks
rev=$(git -C "$work/hooks" rev-parse HEAD)

cd "$work/repo"
git init -q
sep=$(printf -- '-%.0s' $(seq 80))
printf 'FAQ\r\n%s\r\nWhy?\r\n---\r\nBecause.\r\n' "$sep" > faq.txt
cat > .pre-commit-config.yaml <<YAML
repos:
- repo: $work/hooks
  rev: $rev
  hooks:
  - id: nobrex-check
    args: [--disable=spelling]
  - id: nobrex-markdown
    args: [--anchors, faq.anchors, faq.txt, -o, FAQ.md]
YAML
git add -A

# The first run writes the copy and the manifest, so it fails; the second finds them in step.
if pre-commit run --all-files > first.log 2>&1; then fail "a missing Markdown copy passed"; fi
grep -q 'FAQ.md was rewritten from the FAQ' first.log || fail "the copy's hook did not say it wrote it: $(cat first.log)"
[ -s FAQ.md ] || fail "no Markdown copy written"
git add -A
pre-commit run --all-files > second.log 2>&1 || fail "a good FAQ failed: $(cat second.log)"

# A broken separator fails the check, with the line.
printf 'FAQ\r\n%s\r\nWhy?\r\n---\r\nBecause.\r\n----------------------------------------\r\n' "$sep" > faq.txt
git add -A
if pre-commit run nobrex-check --all-files > bad.log 2>&1; then fail "a bad FAQ passed"; fi
grep -q 'faq.txt:6:1: error: 40 hyphens' bad.log || fail "the finding is missing: $(cat bad.log)"

# An edit of the FAQ makes the committed copy stale: the hook rewrites it and fails.
printf 'FAQ\r\n%s\r\nWhy?\r\n---\r\nBecause it is so.\r\n' "$sep" > faq.txt
git add -A
if pre-commit run nobrex-markdown --all-files > stale.log 2>&1; then fail "a stale copy passed"; fi
grep -q 'Because it is so.' FAQ.md || fail "the copy was not rewritten"
grep -q 'FAQ.md was rewritten from the FAQ' stale.log || fail "the stale copy's failure is not told: $(cat stale.log)"
echo "pre-commit hooks: ok"

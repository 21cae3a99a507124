#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every tracked file states its licence: reuse lint passes on .reuse/dep5's
# "Files: *" alone, so this checks what it cannot. A file starts with its
# SPDX-License-Identifier line (in its first three lines), unless
# .reuse/dep5 names it in a stanza of its own (a format with no comments), or
# it is a licence text itself.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The patterns of dep5's stanzas other than "Files: *", one a line.
mapfile -t nominati < <(sed -n 's/^Files: //p' .reuse/dep5 | tr ' ' '\n' | grep -v -x '\*')
senza=0
while IFS= read -r file; do
  case "$file" in LICENSE | LICENSES/* | .reuse/dep5) continue ;; esac
  for modello in "${nominati[@]}"; do
    # shellcheck disable=SC2053
    [[ "$file" == $modello ]] && continue 2
  done
  # The tag this looks for, which reuse would read as this file's own
  # (and reject) were it not marked off.
  # REUSE-IgnoreStart
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier:'; then
    # REUSE-IgnoreEnd
    echo "$file: no SPDX-License-Identifier line, and no stanza of its own in .reuse/dep5" >&2
    senza=1
  fi
done < <(git ls-files)
((senza == 0)) && echo "every tracked file states its licence"
exit "$senza"

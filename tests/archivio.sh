#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints the Debian archive this machine's apt uses, for debootstrap: the
# first URI of a source that is not the security one, from deb822 sources,
# else from the one-line form; fails where there is none that looks like one.
set -euo pipefail

uri=
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  uri=$(awk '
    function fine() { if (!n && u != "" && s !~ /-security/) { print u; n = 1 } u = ""; s = "" }
    /^[[:space:]]*$/ { fine(); next }
    $1 == "URIs:" { u = $2 }
    $1 == "Suites:" { s = $0 }
    END { fine() }' /etc/apt/sources.list.d/debian.sources)
fi
if [[ -z "$uri" && -f /etc/apt/sources.list ]]; then
  uri=$(awk '$1 == "deb" {
      i = 2
      if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      if ($(i + 1) !~ /-security/) { print $i; exit }
    }' /etc/apt/sources.list)
fi
[[ "$uri" =~ ^(https?|file):/{1,3}[^[:space:]\'\"]+$ ]] ||
  { echo "no Debian archive found in this machine's apt sources (got '$uri')" >&2; exit 1; }
echo "$uri"

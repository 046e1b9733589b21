#!/usr/bin/env bash
# Writes a linker dynamic list of the symbols a shared object leaves undefined: the executable that
# loads it exports those of them it defines, and nothing else.
# usage: dynamic-list.sh <shared object> <output>
set -euo pipefail
{
    echo "{"
    nm -D --undefined-only "$1" | awk '{ print $2 }' | sed 's/@.*//' | sort -u | sed 's/.*/  "&";/'
    echo "};"
} >"$2.tmp"
mv "$2.tmp" "$2"

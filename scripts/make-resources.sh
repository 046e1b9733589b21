#!/usr/bin/env bash
# Rebuilds the committed pictures (with their SVG sources and the .qrc lists) and sounds under resources/.
# The brand fonts are not committed: the build makes them with the same generator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O1 -fPIC -o "$work/make-resources" "$root/scripts/make-resources.cpp" \
    $(pkg-config --cflags --libs Qt5Gui Qt5Svg)
rm -rf "$root/resources/svg" "$root/resources/sharedWidgets/images" "$root/resources/coreUi" "$root/resources/sounds"
find "$root/resources/sharedWidgets" -maxdepth 2 -type f \( -name '*.png' -o -name '*.jpg' \) -delete 2>/dev/null || true
mkdir -p "$root/resources"
"$work/make-resources" images "$root/resources"
"$work/make-resources" sounds "$root/resources"
echo "resources written under $root/resources"

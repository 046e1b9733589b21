#!/usr/bin/env bash
# Rebuilds the committed pictures (with their SVG sources and the .qrc lists) and sounds under resources/;
# needs g++, pkg-config, Qt 5 (Gui, Svg) and ffmpeg.
# The brand fonts are not committed: the build makes them with the same generator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O1 -fPIC -o "$work/make-resources" "$root/scripts/make-resources.cpp" \
    $(pkg-config --cflags --libs Qt5Gui Qt5Svg)
rm -rf "$root/resources/svg" "$root/resources/sharedWidgets/images" "$root/resources/coreUi" "$root/resources/sounds"
find "$root/resources/sharedWidgets" -maxdepth 2 -type f \( -name '*.png' -o -name '*.jpg' \) -delete 2>/dev/null || true
rm -f "$root/resources/sharedWidgets/loadingDots.gif"
mkdir -p "$root/resources/sharedWidgets"
# The waiting dialog's animation: the generator draws its frames, ffmpeg joins them into a looping GIF
# at three frames a second with one palette for all of them (written before the .qrc lists, which name
# every file present). -bitexact keeps the output the same from run to run.
mkdir -p "$work/frames"
"$work/make-resources" frames "$work/frames"
ffmpeg -v error -nostdin -y -bitexact -framerate 3 -i "$work/frames/loadingDots_%d.png" \
    -filter_complex "[0:v]split[a][b];[a]palettegen=reserve_transparent=1:stats_mode=full[p];[b][p]paletteuse=dither=none:alpha_threshold=128" \
    -loop 0 -bitexact -f gif "$root/resources/sharedWidgets/loadingDots.gif"
"$work/make-resources" images "$root/resources"
"$work/make-resources" sounds "$root/resources"
echo "resources written under $root/resources"

#!/usr/bin/env bash
# Installs every Debian package the client needs to build, test and run.
# Idempotent: packages already present are skipped, apt runs only when something is missing.
set -euo pipefail

PACKAGES=(
    # build tools
    build-essential g++ cmake ninja-build pkg-config clang libclang-rt-14-dev ccache
    # the format check of .ci/run and make format
    clang-format
    # Qt 5
    qtbase5-dev qtbase5-dev-tools qtmultimedia5-dev libqt5multimedia5-plugins libqt5x11extras5-dev
    libqt5svg5-dev qttools5-dev qttools5-dev-tools libqt5opengl5-dev
    # crypto, codecs, containers
    libssl-dev libopus-dev libvpx-dev libvorbis-dev libogg-dev libwebm-dev
    # the WebM container of local recordings is written by libavformat's muxer (libwebm-dev has only the parser)
    libavformat-dev
    zlib1g-dev libminizip-dev libqrcodegencpp-dev uuid-dev libabsl-dev
    # X11 and audio
    libx11-dev libxext-dev libxtst-dev libxfixes-dev libxss-dev
    libwebrtc-audio-processing-dev libpulse-dev libasound2-dev libspeexdsp-dev
    # a private PulseAudio server for the audio tests; the journey's microphones speak a phrase
    pulseaudio pulseaudio-utils espeak-ng
    # the decoder-library stand-in decodes over FFmpeg; tests make H.264 frames with the ffmpeg tool
    libavcodec-dev libavutil-dev libswscale-dev ffmpeg vpx-tools
    # tests, benchmarks, headless display, network namespace
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth iproute2 util-linux openssl trayer
    # the test main hands the offscreen platform's screens back before the leak check (Qt's platform API)
    qtbase5-private-dev
    # fonts the resource generator derives the brand fonts from
    fonts-dejavu-core fonts-dejavu-extra
    # remembered secrets in the desktop's secret store (QtKeychain over libsecret); the tests run a private
    # D-Bus session with GNOME Keyring and read back what was stored with secret-tool
    qtkeychain-qt5-dev libsecret-1-0 gnome-keyring libsecret-tools dbus dbus-bin dbus-daemon
    # the journey test and the window-sharing tests: a window manager, the accessibility bus and its Python binding, XTest input,
    # X window queries and screenshots (the desktop, the tray and the sound servers are above)
    openbox at-spi2-core python3 python3-gi gir1.2-atspi-2.0 xdotool x11-utils imagemagick
    # the journey reads what a client copied from the X clipboard
    xclip
    # printed pages: rendered back from their PDF (pdftoppm, pdfinfo), and the QR codes on them read
    poppler-utils zbar-tools
    # the country chooser's test reads the standard's country names from the iso-codes data
    iso-codes
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs every Debian package Quillaby needs to build, run and test. Idempotent: it asks dpkg
# which packages are missing and calls apt only for those.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format clang-tidy git
  # core libraries
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  # Qt and X11
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qt6-multimedia-dev
  libx11-dev libxfixes-dev libxtst-dev libxext-dev libxi-dev libxcb1-dev
  # images, PDF, documents
  libvips-dev libvips-tools libtiff-dev libheif-dev libcairo2-dev libpoppler-cpp-dev libpoppler-glib-dev libjpeg-dev libqpdf-dev qpdf
  libzip-dev libpugixml-dev antiword
  # Windows metafiles (EMF, WMF) in documents
  libemf2svg-dev libwmf-dev
  # the desktop's calendars
  libecal2.0-dev evolution-data-server
  # relative dates in the user's language
  libicu-dev
  # video, sound, vision
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev libavfilter-dev
  ffmpeg lame libopencv-dev opencv-data libfftw3-dev
  # now playing, audio tap
  libsystemd-dev libpulse-dev perl
  # artwork that players name by web address
  libcurl4-openssl-dev
  # event sounds (the countdown's end)
  libcanberra-dev libcanberra-pulse sound-theme-freedesktop
  # launching players by their desktop entries
  libglib2.0-dev
  # fonts and icons the view kit draws with
  fonts-inter fonts-material-design-icons-iconfont fonts-dejavu-core adwaita-icon-theme
  # fonts for the scripts documents are written in beyond DejaVu's (Noto: Devanagari, Thai,
  # Ethiopic, …; Droid Sans Fallback: Chinese, Japanese, Korean) and a last resort with a glyph for
  # nearly every character, so no text is lost from a PDF
  fonts-noto-core fonts-droid-fallback fonts-unifont
  shared-mime-info xdg-user-dirs xdg-utils
  # headless test services and fixture tools
  xvfb x11-utils x11-xserver-utils xdotool xcompmgr openbox dbus dbus-x11 pulseaudio pulseaudio-utils
  sox poppler-utils ghostscript imagemagick bc time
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

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"

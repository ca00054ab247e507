#!/usr/bin/env bash
# Installs everything Vandrel needs on a Debian 12 machine (run as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build ccache pkg-config \
  qt6-base-dev qt6-serialport-dev qt6-translations-l10n breeze-icon-theme libqt6svg6 libgl-dev \
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2 \
  firebird3.0-server \
  zlib1g-dev libjpeg62-turbo-dev libssl-dev \
  libgtest-dev libbenchmark-dev \
  libcups2-dev \
  libfreexl-dev libzip-dev libxlsxwriter-dev \
  cups cups-daemon cups-client poppler-utils \
  xvfb xauth xdotool eatmydata zbar-tools emf2svg xdg-utils >/dev/null

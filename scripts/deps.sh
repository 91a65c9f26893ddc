#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only those missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build clang-14 clang-format libclang-rt-14-dev pkg-config
  liblz4-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libpng-dev
  libsqlite3-dev libcpp-httplib-dev libmsgpack-cxx-dev
  libspdlog-dev libcli11-dev libicu-dev libsndfile1-dev
  libsdl2-dev libsdl2-ttf-dev fonts-ipafont-gothic xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev valgrind ccache
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "deps.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs whatever the build, the program and its tests need and is not on this machine yet.
# Safe to run again: it only installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git ca-certificates
  libsqlite3-dev nlohmann-json3-dev libsimdjson-dev libbrotli-dev libglib2.0-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libpoppler-glib-dev librsvg2-common
  libcurl4-openssl-dev libsodium-dev libssl-dev openssl
  googletest libgtest-dev
  xvfb xauth openbox xdotool x11-utils webkit2gtk-driver poppler-utils
  nodejs npm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# A newer Node.js than Debian's own may already be installed; then Debian's nodejs/npm are not needed.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "install: Debian packages: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

node_major=$(node -p 'process.versions.node.split(".").map(Number).slice(0,2).join(".")')
if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a===20&&b>=19)?0:1)'; then
  echo "install: Node.js 20.19 or newer is needed for the interface build (found $node_major)" >&2
  exit 1
fi

# The interface's packages, only when the lock file changed since the last install.
scripts/ui_packages.sh

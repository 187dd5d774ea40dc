#!/usr/bin/env bash
# The main job: the stand-in host with the plug-in on the embedded demo installation. Where there
# is no display, the headless sheet loads a demo product instead and prints it as JSON.
# The demo installation is made on the first run, in demo/ (remove the folder to make it anew).
# Standard output is the sheet's alone: what the installation, the build and the demo's creation
# print goes to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."

demo="$PWD/demo"
user=DEMO
{
  bash scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target zeph-host pravec-sheet pravec-demo
  if [ ! -f "$demo/dbconfig.ini" ]; then
    build/tools/demo/pravec-demo --folder "$demo" --user "$user"
  fi
} >&2
# The plug-in reads dbconfig.ini beside the host's executable.
cp "$demo/dbconfig.ini" build/host/dbconfig.ini
vorta=$(sed -n 's/^VORTA=\(.*\)\r\{0,1\}$/\1/p' "$demo/dbconfig.ini" | tr -d '\r')

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The embedded engine takes any password; the login dialog asks for one all the same.
  exec build/host/zeph-host --database "$vorta" --user "$user" --open Pravec
else
  echo "Sem tela: a planilha sem janela, com o produto 1000001 da demonstração na VORTA." >&2
  printf '\n' | build/tools/sheet/pravec-sheet --folder "$demo" --user "$user" \
    --password-stdin --store VORTA --code 1000001
fi

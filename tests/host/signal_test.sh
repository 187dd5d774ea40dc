#!/usr/bin/env bash
# signal_test.sh HOST DEMO
#
# The host with Pravec open on a demo installation ends on SIGTERM and on SIGINT as it ends when
# its window closes: it leaves, with status 128 + the signal, within a few seconds; the same once
# more at the login dialog, before any database is open. Runs on Qt's offscreen platform.
set -euo pipefail
host=$1 demo_program=$2

scratch=/tmp/pravec-sinais-$$-$RANDOM
mkdir -m 700 "$scratch"
pid=
cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FALHOU: $*" >&2
  exit 1
}

"$demo_program" --folder "$scratch/demo" --products 21 --sales 200 >/dev/null 2>&1 ||
  fail "pravec-demo"
vorta=$(sed -n 's/^VORTA=\(.*\)\r\{0,1\}$/\1/p' "$scratch/demo/dbconfig.ini" | tr -d '\r')
export QT_QPA_PLATFORM=offscreen

# Waits up to $2 tenths of a second for the process $1 to end; its status in $status.
await() {
  local tenths=$2
  while kill -0 "$1" 2>/dev/null && ((tenths-- > 0)); do sleep 0.1; done
  kill -0 "$1" 2>/dev/null && return 1
  status=0
  wait "$1" || status=$?
}

for signal in TERM INT; do
  number=$(kill -l "$signal")
  # With the plug-in open: its window holds the store's database open.
  printf '\n' | "$host" --database "$vorta" --user DEMO --password-stdin --config "$scratch/demo" \
    --open Pravec >"$scratch/host.log" 2>&1 &
  pid=$!
  tenths=300
  until ls -l "/proc/$pid/fd" 2>/dev/null | grep -q '\.fdb$'; do
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/host.log" >&2; fail "o host terminou sozinho"; }
    ((tenths-- > 0)) || fail "o Pravec não abriu o banco em 30 s"
    sleep 0.1
  done
  kill -"$signal" "$pid"
  await "$pid" 100 || fail "SIG$signal com o Pravec aberto: o host continua"
  [ "$status" -eq $((128 + number)) ] || fail "SIG$signal com o Pravec aberto: saída $status"
  pid=

  # At the login dialog (no password given): nothing open yet.
  "$host" --database "$vorta" --user DEMO --config "$scratch/demo" >"$scratch/host.log" 2>&1 &
  pid=$!
  sleep 1
  kill -"$signal" "$pid"
  await "$pid" 100 || fail "SIG$signal no login: o host continua"
  [ "$status" -eq $((128 + number)) ] || fail "SIG$signal no login: saída $status"
  pid=
done

#!/usr/bin/env bash
# package_test.sh BUILD_DIR BUILD_SHEET BUILD_BATCH PLUGIN_DIR
#
# Makes the package of BUILD_DIR (cpack), runs lintian on it (no error allowed), unpacks it with
# dpkg -x into a scratch root and, from that root alone: asks every program its --version and
# --help, lists the host's plug-ins (the installed libpravec.so, found from the installed host),
# makes a demo installation with the installed pravec-demo, and runs the README's first sheet
# example and a batch preview of the shipped example list, each of whose JSON must equal the
# build tree's programs' on the same installation. The dbconfig.ini of PRAVEC_CONFIG_DIR serves a
# sheet opened with --database.
set -euo pipefail
build=$1 build_sheet=$2 build_batch=$3 plugin_dir=$4

# In lower case, as a demo installation's path must be.
scratch=/tmp/pravec-pacote-$$-$RANDOM
mkdir -m 700 "$scratch"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FALHOU: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/out/pravec_*.deb)
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian"; }

root=$scratch/root
dpkg -x "$deb" "$root"
bin=$root/usr/bin

# Every library a program or the plug-in needs is found, the private one in the root.
for file in "$bin"/* "$root/usr/$plugin_dir/libpravec.so"; do
  libs=$(ldd "$file")
  ! grep -q "not found" <<<"$libs" || fail "$file: $libs"
  olestr=$(grep libolestr <<<"$libs" || true)
  [ -z "$olestr" ] || grep -q "=> $root/" <<<"$olestr" || fail "$file: $olestr"
done
# Every program answers --version and --help, and has its manual page.
for program in zeph-host pravec-sheet pravec-batch pravec-report pravec-demo; do
  version=$("$bin/$program" --version) help=$("$bin/$program" --help)
  grep -q "^$program (Pravec) " <<<"$version" || fail "$program --version"
  grep -q "^Estado de saída:" <<<"$help" || fail "$program --help"
  [ -s "$root/usr/share/man/man1/$program.1.gz" ] || fail "$program: página de manual"
done
plugins=$("$bin/zeph-host" --list-plugins)
[ "$plugins" = "$(printf 'Cálculos\tPravec\t%s' "$root/usr/$plugin_dir/libpravec.so")" ] ||
  fail "zeph-host --list-plugins: $plugins"

demo=$scratch/demo
"$bin/pravec-demo" --folder "$demo" --products 21 --sales 200 >/dev/null ||
  fail "pravec-demo"

# The README's first example: the demo tyre at 850 at VORTA.
sheet_args=(--folder "$demo" --user DEMO --password-stdin --store VORTA --code 1000001
            --type VlCalculado1=850)
installed=$(printf '\n' | "$bin/pravec-sheet" "${sheet_args[@]}" 2>/dev/null) ||
  fail "pravec-sheet instalado"
built=$(printf '\n' | "$build_sheet" "${sheet_args[@]}" 2>/dev/null) || fail "pravec-sheet"
[ "$installed" = "$built" ] || fail "o JSON do pravec-sheet instalado difere do da compilação"
grep -q '"VlCalculado1": {"text": "849,90"' <<<"$installed" || fail "preço à vista"
grep -q '"eLucro": {"text": "25,37"' <<<"$installed" || fail "margem"

# The shipped example list, previewed: nothing written, so both runs see the same prices.
list=$root/usr/share/pravec/demo/reajuste.xml
batch_args=(--folder "$demo" --user DEMO --password-stdin --list "$list" --aplicar-precos
            --simular)
installed=$(printf '\n' | "$bin/pravec-batch" "${batch_args[@]}" 2>/dev/null) ||
  fail "pravec-batch instalado"
built=$(printf '\n' | "$build_batch" "${batch_args[@]}" 2>/dev/null) || fail "pravec-batch"
[ "$installed" = "$built" ] || fail "o JSON do pravec-batch instalado difere do da compilação"
grep -q '"Motivo": "lucro negativo"' <<<"$installed" || fail "simulação"

# Opened by its connection string, the sheet finds dbconfig.ini through PRAVEC_CONFIG_DIR: the
# switch to another store needs its path.
vorta=$(sed -n 's/^VORTA=\(.*\)\r\{0,1\}$/\1/p' "$demo/dbconfig.ini" | tr -d '\r')
printf '\n' | PRAVEC_CONFIG_DIR=$demo "$bin/pravec-sheet" --database "$vorta" --user DEMO \
  --password-stdin --store FERNOG --code 1000001 >/dev/null 2>&1 ||
  fail "pravec-sheet --database com PRAVEC_CONFIG_DIR"
echo "pacote $(basename "$deb"): lintian sem erro; instalado em $root, roda a demonstração"

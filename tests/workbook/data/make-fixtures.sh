#!/usr/bin/env bash
# Remakes linhas.xls, linhas.xlsx and linhas.ods from linhas.fods with LibreOffice Calc
# (Debian's libreoffice-calc-nogui), so that the workbook tests read files written by a real
# spreadsheet program. The tests do not run this: the three files are kept beside it.
set -euo pipefail
cd "$(dirname "$0")"
for kind in xls xlsx ods; do
  soffice --headless --calc --convert-to "$kind" --outdir . linhas.fods
done

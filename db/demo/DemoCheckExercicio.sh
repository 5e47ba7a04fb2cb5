#!/usr/bin/env bash
# Runs every headless report on a demo built for an exercise after the last
# layout year (2027 unless told), as municipalities open it: each report is
# written (or has nothing to print for its scope), none is refused for want
# of a layout, and no English platform line reaches the terminal. The
# current net revenue and the personnel annex of months 01, 06 and 12 are
# held to sums of their own over the postings (volda_rcl_check,
# DemoCheckPessoal.sh).
#
#   DemoCheckExercicio.sh VOLDA VOLDA_DEMO_DB VOLDA_RCL_CHECK FOLDER [YEAR]
#
# FOLDER is removed and rebuilt.
set -euo pipefail
VOLDA=$1
DEMO_DB=$2
RCL_CHECK=$3
OUT=$4
YEAR=${5:-2027}
PREV=$((YEAR - 1))
AQUI=$(cd "$(dirname "$0")" && pwd)

rm -rf "$OUT"
"$DEMO_DB" --out "$OUT" --year "$YEAR" --scale 1 > /dev/null
OUT=$(cd "$OUT" && pwd)
PDFS="$OUT/RELATORIOS"
mkdir -p "$PDFS"
# A console session without Qt's runtime folder: the program makes its own.
unset XDG_RUNTIME_DIR
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

falhas=0
falha() {
  echo "$*" >&2
  falhas=$((falhas + 1))
}

# Runs a report into PDF `nome`.pdf, its output in `nome`.log; the exit
# status in $rc. A refusal for want of a layout, or a line of Qt's own, is a
# failure whatever the status.
relatorio() {
  local nome=$1
  shift
  rc=0
  "$VOLDA" --relatorio "$@" --pdf "$PDFS/$nome.pdf" --pasta-kolv "$OUT" > "$PDFS/$nome.log" 2>&1 || rc=$?
  if grep -q "Não há layout" "$PDFS/$nome.log"; then
    falha "$nome: recusado por falta de layout de $YEAR: $(grep -m 1 "Não há layout" "$PDFS/$nome.log")"
  fi
  if grep -Eq '^(Q[A-Za-z]+(::[A-Za-z]+)*:|qt\.)' "$PDFS/$nome.log"; then
    falha "$nome: linha da plataforma no terminal: $(grep -Em 1 '^(Q[A-Za-z]+(::[A-Za-z]+)*:|qt\.)' "$PDFS/$nome.log")"
  fi
}

# Every report the program lists, for months 01, 06 and 12 where it takes
# --mes. The four annexes of 12 months print in every month; another
# report may have nothing to print for its default scope (status 2).
lista=$("$VOLDA" --relatorio 2>&1 || true)
relatorios=$(echo "$lista" | awk '/^  [a-z0-9-]+  / { nome = $1; getline; print nome ":" (index($0, "--mes") ? "mes" : "") }')
[ -n "$relatorios" ] || falha "A lista de relatórios do programa veio vazia."
n=0
for r in $relatorios; do
  nome=${r%%:*}
  meses=""
  [ -z "${r#*:}" ] || meses="01 06 12"
  for mes in ${meses:-""}; do
    arquivo=$nome${mes:+_$mes}
    if [ -n "$mes" ]; then relatorio "$arquivo" "$nome" --mes "$mes"; else relatorio "$arquivo" "$nome"; fi
    n=$((n + 1))
    case "$nome:$rc" in
      rcl:0 | rcl-anexo:0 | pessoal:0 | pessoal-modulo:0) ;;
      rcl:* | rcl-anexo:* | pessoal:* | pessoal-modulo:*)
        falha "$arquivo de $YEAR terminou com o código $rc: $(head -c 400 "$PDFS/$arquivo.log")" ;;
      *:0 | *:2) ;;
      *) falha "$arquivo de $YEAR terminou com o código $rc: $(head -c 400 "$PDFS/$arquivo.log")" ;;
    esac
    if [ "$rc" = 0 ] && ! pdfinfo "$PDFS/$arquivo.pdf" > /dev/null 2>&1; then
      falha "$arquivo: o PDF gravado não abre."
    fi
  done
done
echo "$n execuções de relatório em $YEAR."

# The printed figure after a caption, as 1234.56.
impresso() {
  { pdftotext -layout "$1" - | grep -F -- "$2" || true; } | head -n 1 | awk '{print $NF}' | tr -d '.' | tr ',' '.'
}
for mes in 01 06 12; do
  conferencia=$("$RCL_CHECK" --banco "$OUT/ARQ$YEAR/KOLV$YEAR.FDB" --mes "$mes" \
    --anterior "$OUT/ARQ$PREV/KOLV$PREV.FDB") || falha "A RCL gravada de $mes/$YEAR difere da soma dos lançamentos."
  echo "$conferencia"
  calculado=$(echo "$conferencia" | sed -n "s/.*receita corrente líquida (III) \([-0-9.]*\).*/\1/p")
  visto=$(impresso "$PDFS/rcl_$mes.pdf" "RECEITA CORRENTE LÍQUIDA (III)")
  if [ -n "$visto" ] && [ "$visto" = "$calculado" ]; then
    echo "ok    RCL de $mes/$YEAR impressa $visto confere"
  else
    falha "RCL de $mes/$YEAR impressa ${visto:-nada}, calculada ${calculado:-nada}."
  fi
  relatorio "PESSOAL_consolidado_$mes" pessoal --escopo consolidado --mes "$mes"
  [ "$rc" = 0 ] || falha "O anexo da despesa com pessoal de $mes/$YEAR terminou com o código $rc."
  "$AQUI/DemoCheckPessoal.sh" "$OUT" "$YEAR" "$PDFS" consolidado "$mes" ||
    falha "Totais do anexo da despesa com pessoal de $mes/$YEAR diferem da conferência."
done
exit "$falhas"

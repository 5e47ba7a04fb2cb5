#!/bin/bash
# DemoCheckPublicacao.sh VOLDA OUT YEAR FIM: on a copy of the demo's database
# taken before anything is marked as sent, checks how LicitaCon runs reuse a
# folder: a second run with a later end date into the folder of the first
# loses nothing of it, a run with nothing to send leaves the folder as it
# was, and a run whose publish fails leaves the folder's set whole and marks
# nothing. Prints one line per problem and exits 1 when there is any.
VOLDA=$1
OUT=$2
YEAR=$3
FIM=$4
. "$(dirname "$0")/DemoCopia.sh"
copia "$OUT/copia-publicacao"

# A first run half-way through the exercise (or at its first day, early in it).
MEIO=$(meio "$FIM")
P="$C/LICITACON"
mkdir -p "$P"
rc=$(run --fim "$MEIO" --grupo 1 --pasta "$P")
[ "$rc" -le 1 ] || problem "A geração de $MEIO terminou com o código $rc."
antes=$(snapshot "$P")
m1=$(marked)

# The later run would leave out what the first marked: refused, folder as it was.
rc=$(run --fim "$FIM" --grupo 1 --pasta "$P")
if [ "$m1" -gt 0 ]; then
  [ "$rc" = 3 ] || problem "A geração de $FIM na pasta da de $MEIO terminou com o código $rc (esperado 3)."
  [ "$(snapshot "$P")" = "$antes" ] || problem "A geração de $FIM mudou a pasta da geração de $MEIO."
  [ "$(marked)" = "$m1" ] || problem "A geração de $FIM recusada marcou registros como enviados."
fi

# Nothing opened by the exercise's first day: nothing to send, and the
# folder stays as it was.
rc=$(run --fim "01/01/$YEAR" --grupo 1 --pasta "$P" --substituir-enviados)
[ "$rc" = 2 ] || problem "A geração de 01/01/$YEAR terminou com o código $rc (esperado 2, nada a enviar)."
[ "$(snapshot "$P")" = "$antes" ] || problem "A geração sem nada a enviar mudou a pasta."

# A publish made to fail (a folder where a file goes that the guard does
# not read): the set in the folder stays whole and nothing more is marked.
Q="$C/LICITACON-falha"
cp -a "$P" "$Q"
rm -f "$Q/PESSOAS.txt"
mkdir "$Q/PESSOAS.txt"
antes_q=$(snapshot "$Q")
rc=$(run --fim "$FIM" --grupo 1 --pasta "$Q" --substituir-enviados)
[ "$rc" = 5 ] || problem "A geração com publicação impossível terminou com o código $rc (esperado 5)."
[ "$(snapshot "$Q")" = "$antes_q" ] || problem "A geração com publicação impossível mudou a pasta."
[ "$(marked)" = "$m1" ] || problem "A geração com publicação impossível marcou registros como enviados."
grep -q "PESSOAS.txt" "$C/ultima.log" || problem "A mensagem da publicação impossível não cita PESSOAS.txt."

# With the way clear, the run publishes a whole set and marks what it holds.
rmdir "$Q/PESSOAS.txt"
rc=$(run --fim "$FIM" --grupo 1 --pasta "$Q" --substituir-enviados)
[ "$rc" -le 1 ] || problem "A geração de $FIM com substituição terminou com o código $rc."
[ -f "$Q/PESSOAS.txt" ] || problem "A geração de $FIM com substituição não publicou PESSOAS.txt."
[ -z "$(restos "$Q")" ] || problem "Ficaram arquivos temporários de geração em $Q."

[ "$problems" = 0 ] || exit 1
exit 0

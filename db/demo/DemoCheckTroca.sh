#!/bin/bash
# DemoCheckTroca.sh VOLDA OUT YEAR FIM PRELOAD: on copies of the demo's
# database taken before anything is marked as sent, checks the switch of a
# LicitaCon run's folder.
#  - A folder that cannot be switched (immutable, else a read-only bind mount
#    of itself) stops the run with a failure (exit 5) naming the folder,
#    before anything is marked: the folder keeps its files.
#  - A run killed after its marking committed and before its switch (PRELOAD
#    is the test library that kills it at a chosen call) is completed or
#    undone by the next run, into another folder: the first folder holds one
#    whole set, the procurements marked as sent are those of the folders'
#    sets, and nothing of the stopped run is left.
# Prints an "ok" line per check passed, a line per problem or check that
# cannot be made here, and exits 1 when there is a problem.
VOLDA=$1
OUT=$2
YEAR=$3
FIM=$4
PRELOAD=$5
. "$(dirname "$0")/DemoCopia.sh"

# --- A folder that cannot be switched.
copia "$OUT/copia-protegida"
P="$C/LICITACON"
mkdir -p "$P"
protecao=""
desproteger() {
  case $protecao in
    chattr) chattr -i "$P" ;;
    mount) umount "$P" ;;
  esac
  protecao=""
}
# The protection never outlives the check: an immutable folder would stop
# the next demo from removing its own.
trap desproteger EXIT
trap 'exit 1' INT TERM HUP
# Protects P; otherwise says why in `motivo`.
proteger() {
  local erro
  if erro=$(chattr +i "$P" 2>&1); then
    protecao=chattr
    como="imutável (chattr +i)"
    return 0
  fi
  motivo="chattr +i recusado (${erro//$'\n'/ })"
  if ! erro=$(mount --bind "$P" "$P" 2>&1); then
    motivo="$motivo; mount --bind recusado (${erro//$'\n'/ })"
    return 1
  fi
  protecao=mount
  if ! erro=$(mount -o remount,bind,ro "$P" 2>&1); then
    desproteger
    motivo="$motivo; montagem somente leitura recusada (${erro//$'\n'/ })"
    return 1
  fi
  como="montada sobre si mesma somente para leitura"
  return 0
}

# The folder's set of half the exercise; the later run has records to mark.
MEIO=$(meio "$FIM")
rc=$(run --fim "$MEIO" --grupo 1 --pasta "$P")
[ "$rc" -le 2 ] || problem "A geração de $MEIO terminou com o código $rc."
antes=$(snapshot "$P")
m1=$(marked)
if proteger; then
  rc=$(run --fim "$FIM" --grupo 1 --pasta "$P" --substituir-enviados)
  desproteger
  erro=$(grep -F "[Erro]" "$C/ultima.log")
  m2=$(marked)
  depois=$(snapshot "$P")
  deixou=$(restos "$P")
  # Unprotected, the same run publishes and marks: the protection alone stopped it.
  livre=$(run --fim "$FIM" --grupo 1 --pasta "$P" --substituir-enviados)
  if [ "$rc" = 2 ] && [ "$livre" = 2 ]; then
    echo "LicitaCon: a pasta que não pode ser trocada não foi conferida: nada a enviar até $FIM."
  else
    before=$problems
    [ "$rc" = 5 ] || problem "A geração na pasta $como terminou com o código $rc (esperado 5)."
    grep -qF "$P" <<< "$erro" || problem "O erro da geração na pasta $como não cita a pasta $P: $erro"
    [ "$m2" = "$m1" ] || problem "A geração na pasta $como marcou registros como enviados."
    [ "$depois" = "$antes" ] || problem "A geração na pasta $como mudou a pasta."
    [ -z "$deixou" ] || problem "A geração na pasta $como deixou: $deixou"
    { [ "$livre" -le 1 ] && [ "$(marked)" -gt "$m1" ]; } ||
      problem "Sem a proteção, a geração de $FIM terminou com o código $livre e marcou $(($(marked) - m1)) registros."
    [ "$problems" = "$before" ] &&
      echo "ok    LicitaCon: pasta $como recusada com código 5 citando a pasta, nada marcado, pasta como estava"
  fi
else
  echo "LicitaCon: a pasta que não pode ser trocada não foi conferida: $motivo."
fi

# --- A run killed between its marking and its switch.
if [ ! -f "$PRELOAD" ]; then
  echo "LicitaCon: a geração parada entre a marcação e a troca não foi conferida: $PRELOAD não existe."
  [ "$problems" = 0 ] || exit 1
  exit 0
fi
copia "$OUT/copia-parada"
cp "$BANCO" "$C/limpo.FDB"
A="$C/pastas/LICITACON"
B="$C/pastas/LICITACON-outra"
NOTA="do usuário"
# The starting state of every attempt: the database as copied, the first
# folder with a user's note, the other one empty.
inicio() {
  rm -rf "$C/pastas"
  mkdir -p "$A" "$B"
  echo "$NOTA" > "$A/notas.txt"
  cp "$C/limpo.FDB" "$BANCO"
}
# A run into the first folder killed just before its call N that changes a
# name, counted from the first of its switch's files (-1: never killed).
parada() {
  LD_PRELOAD=$PRELOAD VOLDA_KILL_PREFIX="$C/pastas/" VOLDA_KILL_FROM=.volda-publica VOLDA_KILL_AT=$1 \
    VOLDA_KILL_COUNT="$C/contagem" run --fim "$FIM" --grupo 1 --pasta "$A"
}
sql() { isql-fb -q -user SYSDBA "$BANCO"; }
# Runs recorded with a switch (a "troca" or "lista" line).
gravadas() {
  sql <<SQL | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }'
SELECT COUNT(*) FROM VOLDA_GERACAO WHERE PUBLICACAO CONTAINING (ASCII_CHAR(10) || 'troca' || ASCII_CHAR(9))
  OR PUBLICACAO CONTAINING (ASCII_CHAR(10) || 'lista' || ASCII_CHAR(9));
SQL
}
# Rows of the run record's tables.
registros() {
  sql <<SQL | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }'
SELECT (SELECT COUNT(*) FROM VOLDA_GERACAO) + (SELECT COUNT(*) FROM VOLDA_GERACAO_MARCA) FROM RDB\$DATABASE;
SQL
}
# Procurements marked as sent, by the key LICITACAO.txt gives them.
chaves_marcadas() {
  sql <<'SQL' | awk 'NF == 1 && /\|/ { print $1 }' | sort
SELECT NUMPRO || '|' || ANOMOD || '|' || UPPER(TRIM(SUBSTRING(TIPOOBJETO_TCE FROM 1 FOR 3)))
  FROM CADLIC WHERE DTENVIO_TCE IS NOT NULL;
SQL
}
chaves_em() {
  for d in "$@"; do
    [ -f "$d/LICITACAO.txt" ] && tail -n +2 "$d/LICITACAO.txt" | tr -d '\r' | cut -d'|' -f1-3
  done | sort -u
}
nomes_em() { (cd "$1" && find . -type f | sort); }
# Killed at N: true when the run's marking had committed with its switch.
depois_da_marcacao() {
  inicio
  [ "$(parada "$1")" = 137 ] && [ "$(gravadas)" -gt 0 ]
}

# Marked now and not before: those the whole run marks, each in a set one of
# the folders holds; no run left behind, recorded or in the folders.
confere_marcas() {
  novas=$(comm -13 <(echo "$base") <(chaves_marcadas))
  [ "$novas" = "$ref_marcas" ] || problem "Marcadas como enviadas $1: $(echo $novas); esperadas: $(echo $ref_marcas)."
  fora=$(comm -23 <(echo "$novas") <(chaves_em "$A" "$B"))
  [ -z "$fora" ] || problem "Licitações marcadas como enviadas que nenhuma pasta tem: $(echo $fora)."
  [ "$(registros)" = 0 ] || problem "Ficaram gerações registradas em VOLDA_GERACAO."
  [ -z "$(restos "$A" "$B")" ] || problem "Ficaram restos de geração: $(restos "$A" "$B" | tr '\n' ' ')"
}

before=$problems
inicio
base=$(chaves_marcadas)
# A whole run from the same start counts the calls and is what the killed
# run would have published and marked.
rc=$(parada -1)
total=$(cat "$C/contagem" 2>/dev/null || echo 0)
ref_nomes=$(nomes_em "$A")
ref_chaves=$(chaves_em "$A")
ref_marcas=$(comm -13 <(echo "$base") <(chaves_marcadas))
N=""
if [ "$rc" = 2 ]; then
  echo "LicitaCon: a geração parada entre a marcação e a troca não foi conferida: nada a enviar até $FIM."
elif [ "$rc" -gt 1 ] || [ "$total" -lt 1 ]; then
  problem "A geração inteira de $FIM terminou com o código $rc e $total chamadas contadas."
elif ! depois_da_marcacao $((total - 1)); then
  problem "A geração parada na última de suas $total chamadas não deixou a troca registrada."
else
  # The first call after the marking's commit: the switch's first step.
  lo=0 hi=$((total - 1))
  while [ "$lo" -lt "$hi" ]; do
    mid=$(((lo + hi) / 2))
    if depois_da_marcacao "$mid"; then hi=$mid; else lo=$((mid + 1)); fi
  done
  N=$lo
fi
if [ -n "$N" ]; then
  depois_da_marcacao "$N" || problem "A geração parada na chamada $N não deixou a troca registrada."
  [ "$(comm -13 <(echo "$base") <(chaves_marcadas))" = "$ref_marcas" ] ||
    problem "A geração parada na chamada $N não tinha marcado o que a geração inteira marca."
  [ ! -e "$A/LICITACAO.txt" ] || problem "A geração parada na chamada $N já tinha trocado a pasta."

  rc=$(run --fim "$FIM" --grupo 1 --pasta "$B")
  [ "$rc" -le 2 ] || problem "A geração seguinte, em outra pasta, terminou com o código $rc."
  grep -q "Uma geração anterior" "$C/ultima.log" ||
    problem "A geração seguinte não disse o que fez com a geração parada."
  if [ -f "$A/LICITACAO.txt" ]; then
    # Completed: the stopped run's whole set, its documents and all.
    [ "$(nomes_em "$A")" = "$ref_nomes" ] && [ "$(chaves_em "$A")" = "$ref_chaves" ] ||
      problem "A pasta da geração parada não tem o conjunto inteiro dela."
    "$(dirname "$0")/DemoCheckLicitacon.sh" "$A" || problem "O conjunto concluído da geração parada seria recusado."
  else
    # Undone: the folder as it was, and the next run sent it all.
    [ "$(nomes_em "$A")" = "./notas.txt" ] || problem "A pasta da geração desfeita não ficou como estava."
  fi
  [ "$(cat "$A/notas.txt")" = "$NOTA" ] || problem "A nota do usuário na pasta da geração parada mudou."
  confere_marcas "pelas gerações"
  # Nothing marked before was taken back.
  [ -z "$(comm -23 <(echo "$base") <(chaves_marcadas))" ] ||
    problem "Licitações enviadas antes das gerações deixaram de estar marcadas."
fi
if [ -n "$N" ] && [ "$problems" = "$before" ]; then
  feito="desfeita pela seguinte, em outra pasta: a pasta como estava"
  [ -f "$A/LICITACAO.txt" ] && feito="concluída pela seguinte, em outra pasta: o conjunto inteiro na pasta"
  echo "ok    LicitaCon: geração parada entre a marcação e a troca (chamada $N de $total) $feito;" \
    "$(grep -c . <<< "$ref_marcas") licitações marcadas como enviadas, todas das pastas; nenhum registro nem resto de geração"
fi

# --- The resolution of that stopped run, itself stopped: the stopped run's
# staged LICITACAO.txt removed (a cleaner), so it can only be undone; the
# resolving run killed at its first file step, after its marks went back
# (with the phase that says so) and before its files were put back. The run
# after it finishes the undo; the marks are exactly those of the folders'
# sets.
# Runs recorded in the phase undoing (a line "fase<TAB>DESFAZENDO" of the record).
desfazendo() {
  sql <<SQL | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }'
SELECT COUNT(*) FROM VOLDA_GERACAO WHERE PUBLICACAO CONTAINING ('fase' || ASCII_CHAR(9) || 'DESFAZENDO');
SQL
}
if [ -n "$N" ]; then
  before=$problems
  depois_da_marcacao "$N" || problem "A geração parada na chamada $N não deixou a troca registrada."
  find "$C/pastas" -path '*.volda-run-*' -name LICITACAO.txt -delete
  rc=$(LD_PRELOAD=$PRELOAD VOLDA_KILL_PREFIX="$C/pastas/" VOLDA_KILL_FROM=.volda-run- VOLDA_KILL_AT=0 \
    run --fim "$FIM" --grupo 1 --pasta "$B")
  [ "$rc" = 137 ] || problem "A geração que resolve a parada terminou com o código $rc (esperado: morta)."
  [ "$(desfazendo)" = 1 ] || problem "A geração parada não ficou registrada como sendo desfeita."
  [ "$(chaves_marcadas)" = "$base" ] ||
    problem "As marcações da geração parada não foram desfeitas antes dos arquivos."
  rc=$(run --fim "$FIM" --grupo 1 --pasta "$B")
  [ "$rc" -le 1 ] || problem "A geração seguinte, em outra pasta, terminou com o código $rc."
  [ "$(nomes_em "$A")" = "./notas.txt" ] || problem "A pasta da geração desfeita não ficou como estava."
  [ "$(cat "$A/notas.txt")" = "$NOTA" ] || problem "A nota do usuário na pasta da geração desfeita mudou."
  confere_marcas "depois da resolução"
  [ "$problems" = "$before" ] &&
    echo "ok    LicitaCon: resolução parada entre desfazer as marcações e desfazer os arquivos concluída pela seguinte;" \
      "$(grep -c . <<< "$ref_marcas") licitações marcadas, todas na outra pasta; nenhum registro nem resto de geração"
fi

[ "$problems" = 0 ] || exit 1
exit 0

# Sourced by the demo's LicitaCon checks that run on a copy of the demo's
# database taken before anything is marked as sent. VOLDA, OUT and YEAR are
# the caller's.

# copia DIR: DIR holds a Kolv.ini of its own and a copy of the exercise's
# database; C and BANCO name them for the functions below.
copia() {
  C=$1
  BANCO="$C/ARQ$YEAR/KOLV$YEAR.FDB"
  rm -rf "$C"
  mkdir -p "$C"
  sed "s|^Caminho_Base_Dados=.*|Caminho_Base_Dados=$C/|" "$OUT/Kolv.ini" > "$C/Kolv.ini"
  cp -r "$OUT/ARQ$YEAR" "$C/"
}

problems=0
problem() { echo "$1" >&2; problems=$((problems + 1)); }

# Procurements and contracts marked as sent.
marked() {
  isql-fb -q -user SYSDBA "$BANCO" <<SQL | awk 'NF == 1 && $1 ~ /^[0-9]+$/ { print $1 }'
SELECT (SELECT COUNT(*) FROM CADLIC WHERE DTENVIO_TCE IS NOT NULL)
     + (SELECT COUNT(*) FROM CONTRATOS WHERE DTENVIO_TCE IS NOT NULL) FROM RDB\$DATABASE;
SQL
}

# Every file of a folder with its checksum, hidden ones included.
snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 -r md5sum); }

# A LicitaCon run on the copy; prints its exit code, its output goes to
# $C/ultima.log.
run() {
  local rc=0
  "$VOLDA" --licitacon --pasta-kolv "$C" "$@" > "$C/ultima.log" 2>&1 || rc=$?
  echo "$rc"
}

# The end date of a first run half-way through the exercise (its first day
# when the checks' end date is no later than June).
meio() {
  local fim_ymd="${1:6:4}${1:3:2}${1:0:2}"
  if [ "$fim_ymd" -gt "${YEAR}0630" ]; then echo "30/06/$YEAR"; else echo "01/01/$YEAR"; fi
}

# What a run leaves of itself (staged folders, lists, manifests, lock
# files) in the given folders and beside them.
restos() {
  local d
  for d in "$@"; do
    find "$d" "$(dirname "$d")" -maxdepth 1 -name '.*volda*'
  done | sort -u
}

#!/usr/bin/env bash
# Checks the percentages printed in the demo's education, FUNDEB, health and
# councillors'-pay PDFs against queries of their own over the demo's rows
# (written apart from the report builders).
#
#   DemoCheckAnexos.sh DEMO_FOLDER YEAR PDF_FOLDER
set -euo pipefail
OUT=$1
YEAR=$2
PDFS=$3
DB="$OUT/ARQ$YEAR/KOLV$YEAR.FDB"

# One figure from isql: the value of the single column of the single row.
consulta() {
  printf 'SET LIST ON;\n%s;\n' "$1" | isql-fb -q -u SYSDBA "$DB" | awk 'NF >= 2 {print $2}' | head -n 1
}

# The figure printed after the `n`-th line holding `caption`, as 1234.56.
impresso() {
  pdftotext -layout "$PDFS/$1.pdf" - | grep -F -- "$2" | sed -n "${3}p" | awk '{print $NF}' | tr -d '%' | tr -d '.' | tr ',' '.'
}

ANO="EXTRACT(YEAR FROM R.DTLAN) = $YEAR"
LIQ="EXTRACT(YEAR FROM L.DATAE) = $YEAR"
# Tax base: taxes and the constitutional transfers (2023 chart).
BASE="(N.CODRENUMERO STARTING WITH '111' OR N.CODRENUMERO STARTING WITH '1711511' OR N.CODRENUMERO STARTING WITH '171152'
  OR N.CODRENUMERO STARTING WITH '172150' OR N.CODRENUMERO STARTING WITH '172151' OR N.CODRENUMERO STARTING WITH '172152')"
FUNDEB_BASE="(N.CODRENUMERO STARTING WITH '1711511' OR N.CODRENUMERO STARTING WITH '171152'
  OR N.CODRENUMERO STARTING WITH '172150' OR N.CODRENUMERO STARTING WITH '172151' OR N.CODRENUMERO STARTING WITH '172152')"
RECEITA="FROM RECEIT R, RECDIS D, RECTAB T, RECTAB N WHERE D.FICHA = R.FICHA AND T.CODRE = D.CODRE
  AND N.CODRE = T.CODRE_ORIGEM AND D.EXTRA = 'N' AND T.TIPO = 'A' AND $ANO AND D.CODRE NOT STARTING WITH '9'"
# Deductions other than the FUNDEB's, by the origin of the deducted revenue.
DEDUCAO="FROM RECEIT R, RECDIS D, RECTAB T, RECORC_DEDUCOES RD, RECDIS DD, RECTAB TD, RECTAB N
  WHERE D.FICHA = R.FICHA AND T.CODRE = D.CODRE AND RD.CODRE_REF = D.CODRE AND DD.FICHA = RD.FICHA
  AND TD.CODRE = DD.CODRE AND N.CODRE = TD.CODRE_ORIGEM AND D.EXTRA = 'N' AND T.TIPO = 'A' AND $ANO"
LIQUIDADO="FROM DESSUB L, DESPES E, DESDIS A WHERE E.PKEMP = L.PKEMP AND A.FICHA = E.FICHA AND A.EXTRA = 'N' AND $LIQ"
RETORNO="((SELECT COALESCE(SUM(R.VAREC), 0) $RECEITA AND N.CODRENUMERO STARTING WITH '175150' AND D.FONCODIGO = '0031')
  + (SELECT COALESCE(SUM(R.VAREC), 0) $DEDUCAO AND D.CODRE STARTING WITH '95' AND D.FONCODIGO = '0031'
     AND (N.CODRENUMERO STARTING WITH '175150' OR N.CODRENUMERO STARTING WITH '171' OR N.CODRENUMERO STARTING WITH '172')))"
outras_deducoes() {
  echo "(SELECT COALESCE(SUM(R.VAREC), 0) $DEDUCAO AND D.CODRE NOT STARTING WITH '95' AND D.CODRE NOT STARTING WITH '999' AND $1)"
}
rendimentos() {
  echo "(SELECT COALESCE(SUM(R.VAREC), 0) $RECEITA AND N.CODRENUMERO STARTING WITH '1321' AND D.FONCODIGO IN ($1))"
}
pct() {
  echo "SELECT CAST(($1) * 100 / NULLIF($2, 0) AS NUMERIC(18,2)) FROM RDB\$DATABASE"
}

BASE_IMP="((SELECT SUM(R.VAREC) $RECEITA AND $BASE) + $(outras_deducoes "$BASE"))"
BASE_FUNDEB="((SELECT SUM(R.VAREC) $RECEITA AND $FUNDEB_BASE) + $(outras_deducoes "$FUNDEB_BASE"))"
ENSINO="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND A.FONCODIGO IN ('0020', '0031') AND A.FUNCAO = '12')
  - $RETORNO - $(rendimentos "'0020', '0031'")"
FUNDEB="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND A.FONCODIGO = '0031' AND A.FUNCAO = '12') - $RETORNO
  - $(rendimentos "'0031'")"
MAGISTERIO="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND A.FONCODIGO = '0031' AND A.FUNCAO = '12'
  AND E.CATEC STARTING WITH '3.1.')"
BASE60="(SELECT SUM(R.VAREC) $RECEITA AND D.FONCODIGO = '0031'
  AND (N.CODRENUMERO STARTING WITH '132' OR N.CODRENUMERO STARTING WITH '175150'))"
SAUDE="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND A.FONCODIGO = '0500' AND A.FONRO = '1002' AND A.FUNCAO = '10')
  + (SELECT COALESCE(SUM(C.CREDI - C.DEBIT), 0) FROM CONDIA_TCE C WHERE C.BALCO STARTING WITH '8532403'
     AND COALESCE(C.IE, 0) <> 34 AND EXTRACT(YEAR FROM C.DATAE) = $YEAR)"
# Councillors: the legislative's subsidies and charges against the revenue
# of categories 1 and 2 net of every deduction and of the listed headings
# (none of the demo's is listed), plus a FUNDEB loss.
VEREADORES="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND (E.CATEC STARTING WITH '3.1.90.11.74'
  OR (E.CATEC STARTING WITH '3.1.90.13.02' AND E.SUBDESDOBRO STARTING WITH '03')))"
LISTADAS="(N.CODRENUMERO STARTING WITH '1215' OR N.CODRENUMERO STARTING WITH '171350' OR N.CODRENUMERO STARTING WITH '24115')"
RECEITA_MUN="((SELECT SUM(R.VAREC) $RECEITA AND (N.CODRENUMERO STARTING WITH '1' OR N.CODRENUMERO STARTING WITH '2'))
  + (SELECT COALESCE(SUM(R.VAREC), 0) $DEDUCAO AND D.CODRE NOT STARTING WITH '999'
     AND (N.CODRENUMERO STARTING WITH '1' OR N.CODRENUMERO STARTING WITH '2'))
  - (SELECT COALESCE(SUM(R.VAREC), 0) $RECEITA AND $LISTADAS)
  + MAXVALUE(0, -($RETORNO)))"

falhas=0
confere() {
  local nome=$1 pdf=$2 rotulo=$3 n=$4 sql=$5
  local visto esperado
  visto=$(impresso "$pdf" "$rotulo" "$n")
  esperado=$(consulta "$sql")
  if [ "$visto" = "$esperado" ]; then
    printf '  %-38s %10s%%  confere\n' "$nome" "$visto"
  else
    printf '  %-38s impresso %s%%, calculado %s%%\n' "$nome" "$visto" "$esperado" >&2
    falhas=$((falhas + 1))
  fi
}

confere "Educação (MDE+FUNDEB), mínimo 25%" ensino "% de Aplicação" 1 "$(pct "$ENSINO" "$BASE_IMP")"
confere "FUNDEB" fundeb "% de Aplicação" 1 "$(pct "$FUNDEB" "$BASE_FUNDEB")"
confere "FUNDEB, magistério sobre o retorno" fundeb "% de Aplicação" 2 "$(pct "$MAGISTERIO" "$BASE60")"
confere "Saúde (ASPS), mínimo 15%" saude "% de Aplicação" 1 "$(pct "$SAUDE" "$BASE_IMP")"
confere "Vereadores, limite 5% da receita" vereadores "Percentual Total" 1 "$(pct "$VEREADORES" "$RECEITA_MUN")"
exit "$falhas"

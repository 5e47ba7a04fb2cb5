#!/usr/bin/env bash
# Checks the percentages printed in the demo's education, FUNDEB, health and
# councillors'-pay PDFs against queries of their own over the demo's rows
# (written apart from the report builders).
#
#   DemoCheckAnexos.sh DEMO_FOLDER YEAR PDF_FOLDER [MONTH] [--nao-atende INDEX]
#
# With MONTH (01..12) the statements run from 1 January to the end of that
# month and their PDFs are named NAME_MONTH.pdf; without it, the year, and
# the year's indices are also held to the law's minimums: education 25 %,
# health 15 %, FUNDEB professionals' pay 70 % and FUNDEB spent in the year
# 90 % of what it received. INDEX (ensino, saude, magisterio or aplicado)
# is the one the books miss on purpose: it must print below its minimum.
# The FUNDEB pay share and the share spent in the year are of the year's own
# resources; what was paid from last year's surplus (complement 0001) is
# TOTAL VII, in the first four months and within the printed limit.
# Without last year's database (the demo's first exercise) the FUNDEB
# statement is refused, and its figures are not checked.
set -euo pipefail
OUT=$1
YEAR=$2
PDFS=$3
shift 3
MES=""
NAO_ATENDE=""
while [ $# -gt 0 ]; do
  case "$1" in
    --nao-atende) NAO_ATENDE=$2; shift 2 ;;
    *) MES=$1; shift ;;
  esac
done
DB="$OUT/ARQ$YEAR/KOLV$YEAR.FDB"
SUFIXO=${MES:+_$MES}
FIM=$(date -d "$YEAR-${MES:-12}-01 +1 month -1 day" +%Y-%m-%d)

# One figure from isql: the value of the single column of the single row.
consulta() {
  printf 'SET LIST ON;\n%s;\n' "$1" | isql-fb -q -u SYSDBA "$DB" | awk 'NF >= 2 {print $2}' | head -n 1
}

# The figure printed after the `n`-th line holding `caption`, as 1234.56.
impresso() {
  pdftotext -layout "$PDFS/$1.pdf" - | grep -F -- "$2" | sed -n "${3}p" | awk '{print $NF}' | tr -d '%' | tr -d '.' | tr ',' '.'
}

ANO="R.DTLAN BETWEEN '$YEAR-01-01' AND '$FIM'"
LIQ="L.DATAE BETWEEN '$YEAR-01-01' AND '$FIM'"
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
PROPRIOS="A.FONCODIGO = '0031' AND COALESCE(A.FONRO, '0000') <> '0001' AND A.FUNCAO = '12'"
SUPERAVIT="A.FONCODIGO = '0031' AND A.FONRO = '0001' AND A.FUNCAO = '12'"
FUNDEB="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND $PROPRIOS) - $RETORNO - $(rendimentos "'0031'")"
MAGISTERIO="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND $PROPRIOS AND E.CATEC STARTING WITH '3.1.')"
BASE60="(SELECT SUM(R.VAREC) $RECEITA AND D.FONCODIGO = '0031'
  AND (N.CODRENUMERO STARTING WITH '132' OR N.CODRENUMERO STARTING WITH '175150'))"
SAUDE="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND A.FONCODIGO = '0500' AND A.FONRO = '1002' AND A.FUNCAO = '10')
  - (SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND A.FONCODIGO = '0500' AND A.FONRO = '1002' AND A.FUNCAO = '10'
     AND (E.CATEC STARTING WITH '3.1.90.01' OR E.CATEC STARTING WITH '3.1.90.03'))
  + (SELECT COALESCE(SUM(C.CREDI - C.DEBIT), 0) FROM CONDIA_TCE C WHERE C.BALCO STARTING WITH '8532403'
     AND COALESCE(C.IE, 0) <> 34 AND C.DATAE BETWEEN '$YEAR-01-01' AND '$FIM')"
# Councillors: the legislative's subsidies and charges against the revenue
# of categories 1 and 2 net of every deduction and of the listed headings,
# plus a FUNDEB loss.
VEREADORES="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND (E.CATEC STARTING WITH '3.1.90.11.74'
  OR (E.CATEC STARTING WITH '3.1.90.13.02' AND E.SUBDESDOBRO STARTING WITH '03')))"
# The headings the councillors' base leaves out (2023 chart).
LISTADAS="(N.CODRENUMERO LIKE '1215%' OR N.CODRENUMERO LIKE '1219%' OR N.CODRENUMERO LIKE '1321010_0103%'
  OR N.CODRENUMERO LIKE '1321010_0107%' OR N.CODRENUMERO LIKE '1321010_0108%'
  OR N.CODRENUMERO LIKE '1321010_0109%' OR N.CODRENUMERO LIKE '1321010_011%' OR N.CODRENUMERO LIKE '132104%'
  OR N.CODRENUMERO LIKE '171350%' OR N.CODRENUMERO LIKE '171650%' OR N.CODRENUMERO LIKE '17145%'
  OR N.CODRENUMERO LIKE '171351%' OR N.CODRENUMERO LIKE '173150%' OR N.CODRENUMERO LIKE '1717%'
  OR N.CODRENUMERO LIKE '1724%' OR N.CODRENUMERO LIKE '1732%' OR N.CODRENUMERO LIKE '1741%'
  OR N.CODRENUMERO LIKE '1761%' OR N.CODRENUMERO LIKE '199903%' OR N.CODRENUMERO LIKE '1999992_01%'
  OR N.CODRENUMERO LIKE '1999992_02%' OR N.CODRENUMERO LIKE '1999992_03%' OR N.CODRENUMERO LIKE '2213010_01%'
  OR N.CODRENUMERO LIKE '2221010_01%' OR N.CODRENUMERO LIKE '241151%' OR N.CODRENUMERO LIKE '24115%'
  OR N.CODRENUMERO LIKE '2412501%' OR N.CODRENUMERO LIKE '24215%' OR N.CODRENUMERO LIKE '242951%'
  OR N.CODRENUMERO LIKE '24145%' OR N.CODRENUMERO LIKE '24225%' OR N.CODRENUMERO LIKE '24325%'
  OR N.CODRENUMERO LIKE '24415%' OR N.CODRENUMERO LIKE '2999990_01%')"
RECEITA_MUN="((SELECT SUM(R.VAREC) $RECEITA AND (N.CODRENUMERO STARTING WITH '1' OR N.CODRENUMERO STARTING WITH '2'))
  + (SELECT COALESCE(SUM(R.VAREC), 0) $DEDUCAO AND D.CODRE NOT STARTING WITH '999'
     AND (N.CODRENUMERO STARTING WITH '1' OR N.CODRENUMERO STARTING WITH '2'))
  - (SELECT COALESCE(SUM(R.VAREC), 0) $RECEITA AND $LISTADAS)
  + MAXVALUE(0, -($RETORNO)))"

falhas=0
confere() {
  local nome=$1 pdf=$2 rotulo=$3 n=$4 sql=$5
  local visto esperado
  visto=$(impresso "$pdf$SUFIXO" "$rotulo" "$n")
  esperado=$(consulta "$sql")
  if [ "$visto" = "$esperado" ]; then
    printf '  %-38s %-7s %10s%%  confere\n' "$nome" "${MES:-ano}" "$visto"
  else
    printf '  %-38s %-7s impresso %s%%, calculado %s%%\n' "$nome" "${MES:-ano}" "$visto" "$esperado" >&2
    falhas=$((falhas + 1))
  fi
}

confere "Educação (MDE+FUNDEB), mínimo 25%" ensino "% de Aplicação" 1 "$(pct "$ENSINO" "$BASE_IMP")"
ANTERIOR="$OUT/ARQ$((YEAR - 1))/KOLV$((YEAR - 1)).FDB"
COM_FUNDEB=1; [ -f "$ANTERIOR" ] || COM_FUNDEB=""
if [ -n "$COM_FUNDEB" ]; then
  confere "FUNDEB" fundeb "% de Aplicação" 1 "$(pct "$FUNDEB" "$BASE_FUNDEB")"
  confere "FUNDEB, magistério sobre o retorno" fundeb "% de Aplicação" 2 "$(pct "$MAGISTERIO" "$BASE60")"
fi
confere "Saúde (ASPS), mínimo 15%" saude "% de Aplicação" 1 "$(pct "$SAUDE" "$BASE_IMP")"
# The health spending the index leaves out (the health fund's pensions):
# printed, and of a figure above zero, so the section is never left empty.
NAO_COMPUTAVEIS="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND A.FONCODIGO = '0500' AND A.FONRO = '1002'
  AND A.FUNCAO = '10' AND (E.CATEC STARTING WITH '3.1.90.01' OR E.CATEC STARTING WITH '3.1.90.03'))"
visto=$(impresso "saude$SUFIXO" "SUBTOTAL III" 1)
esperado=$(consulta "SELECT CAST($NAO_COMPUTAVEIS AS NUMERIC(18,2)) FROM RDB\$DATABASE")
if [ "$visto" = "$esperado" ] && [ "$visto" != "0.00" ]; then
  printf '  %-38s %-7s %11s  confere\n' "Saúde, despesas não computáveis" "${MES:-ano}" "$visto"
else
  printf '  %-38s %-7s impresso %s, calculado %s\n' "Saúde, despesas não computáveis" "${MES:-ano}" "$visto" \
    "$esperado" >&2
  falhas=$((falhas + 1))
fi
confere "Vereadores, limite 5% da receita" vereadores "Percentual Total" 1 "$(pct "$VEREADORES" "$RECEITA_MUN")"

# The share of what the FUNDEB received (TOTAL IV) that was liquidated in
# the year, from the printed SUBTOTAL I and TOTAL IV.
APLICADO_FUNDEB="(SELECT COALESCE(SUM(L.VADEM), 0) $LIQUIDADO AND $PROPRIOS)"
aplicado_impresso() {
  local sub total
  sub=$(impresso "fundeb$SUFIXO" "SUBTOTAL I" 1)
  total=$(impresso "fundeb$SUFIXO" "TOTAL IV" 1)
  consulta "$(pct "$sub" "$total")"
}
aplicado=""
[ -z "$COM_FUNDEB" ] || aplicado=$(aplicado_impresso)
esperado=$(consulta "$(pct "$APLICADO_FUNDEB" "$BASE60")")
if [ -z "$COM_FUNDEB" ]; then
  printf '  %-38s %-7s sem a base de %s: relatório recusado, nada a conferir\n' "FUNDEB" "${MES:-ano}" "$((YEAR - 1))"
elif [ -n "$aplicado" ] && [ "$aplicado" = "$esperado" ]; then
  printf '  %-38s %-7s %10s%%  confere\n' "FUNDEB aplicado no exercício" "${MES:-ano}" "$aplicado"
else
  printf '  %-38s %-7s impresso %s%%, calculado %s%%\n' "FUNDEB aplicado no exercício" "${MES:-ano}" "$aplicado" \
    "$esperado" >&2
  falhas=$((falhas + 1))
fi

# The carry-over: the limit is 10 % (5 % before 2021) of what the fund
# received last year, from last year's database; the surplus spent
# (TOTAL VII) is within it, liquidated in the first four months (the first
# quarter before 2021) and no more than last year left: what the fund and
# its yields brought in less what it liquidated on that year's own
# resources.
if [ -z "$MES" ] && [ -n "$COM_FUNDEB" ]; then
  TAXA=10; MESES=4; [ "$YEAR" -ge 2021 ] || { TAXA=5; MESES=3; }
  esperado=$(DB=$ANTERIOR consulta "SELECT CAST(COALESCE(SUM(R.VAREC), 0) * $TAXA / 100.000 AS NUMERIC(18,2))
    FROM RECEIT R, RECDIS D, RECTAB T, RECTAB N WHERE D.FICHA = R.FICHA AND T.CODRE = D.CODRE
    AND N.CODRE = T.CODRE_ORIGEM AND D.EXTRA = 'N' AND T.TIPO = 'A' AND D.CODRE NOT STARTING WITH '9'
    AND R.DTLAN BETWEEN '$((YEAR - 1))-01-01' AND '$((YEAR - 1))-12-31'
    AND N.CODRENUMERO STARTING WITH '175150' AND D.FONCODIGO = '0031'")
  visto=$(impresso fundeb "LIMITE PARA APLICAÇÃO" 1)
  if [ "$visto" = "$esperado" ]; then
    printf '  %-38s %-7s %11s  confere\n' "FUNDEB, limite do exercício seguinte" ano "$visto"
  else
    printf '  %-38s %-7s impresso %s, calculado %s\n' "FUNDEB, limite do exercício seguinte" ano "$visto" "$esperado" >&2
    falhas=$((falhas + 1))
  fi
  limite=$visto
  ANO_ANT="R.DTLAN BETWEEN '$((YEAR - 1))-01-01' AND '$((YEAR - 1))-12-31'"
  LIQ_ANT="L.DATAE BETWEEN '$((YEAR - 1))-01-01' AND '$((YEAR - 1))-12-31'"
  sobra=$(DB=$ANTERIOR consulta "SELECT CAST(${BASE60//"$ANO"/"$ANO_ANT"}
    - (SELECT COALESCE(SUM(L.VADEM), 0) ${LIQUIDADO//"$LIQ"/"$LIQ_ANT"} AND $PROPRIOS) AS NUMERIC(18,2))
    FROM RDB\$DATABASE")
  visto=$(impresso fundeb "TOTAL VII" 1)
  esperado=$(consulta "SELECT CAST(COALESCE(SUM(L.VADEM), 0) AS NUMERIC(18,2)) $LIQUIDADO AND $SUPERAVIT")
  fora=$(consulta "SELECT COUNT(*) $LIQUIDADO AND $SUPERAVIT AND EXTRACT(MONTH FROM L.DATAE) > $MESES")
  dentro=$(awk -v v="$visto" -v l="$limite" -v s="$sobra" \
    'BEGIN { print (v != "" && l != "" && s != "" && v + 0 <= l + 0 && v + 0 <= s + 0) ? "sim" : "nao" }')
  if [ "$visto" = "$esperado" ] && [ "$fora" = 0 ] && [ "$dentro" = sim ]; then
    printf '  %-38s %-7s %11s  confere, até o mês %s, dentro do limite e do que %s deixou (%s)\n' \
      "FUNDEB, superávit gasto (TOTAL VII)" ano "$visto" "$MESES" "$((YEAR - 1))" "$sobra"
  else
    printf '  %-38s %-7s impresso %s, calculado %s, %s liquidações depois do mês %s, limite %s, %s deixou %s\n' \
      "FUNDEB, superávit gasto (TOTAL VII)" ano "$visto" "$esperado" "$fora" "$MESES" "$limite" "$((YEAR - 1))" \
      "$sobra" >&2
    falhas=$((falhas + 1))
  fi
fi

# The year's indices against the law's minimums.
minimo() {
  local nome=$1 indice=$2 visto=$3 min=$4 atende
  atende=$(awk -v v="$visto" -v m="$min" 'BEGIN { print (v != "" && v + 0 >= m + 0) ? "sim" : "nao" }')
  if [ "$indice" = "$NAO_ATENDE" ]; then
    if [ "$atende" = nao ]; then
      printf '  %-38s %-7s %10s%%  abaixo de %s%%, de propósito\n' "$nome" ano "$visto" "$min"
      return
    fi
    printf '  %-38s %-7s %s%%: deveria ficar abaixo de %s%%\n' "$nome" ano "$visto" "$min" >&2
  else
    if [ "$atende" = sim ]; then
      printf '  %-38s %-7s %10s%%  atende o mínimo de %s%%\n' "$nome" ano "$visto" "$min"
      return
    fi
    printf '  %-38s %-7s %s%%: abaixo do mínimo de %s%%\n' "$nome" ano "$visto" "$min" >&2
  fi
  falhas=$((falhas + 1))
}
if [ -z "$MES" ]; then
  minimo "Educação (MDE+FUNDEB)" ensino "$(impresso ensino "% de Aplicação" 1)" 25
  minimo "Saúde (ASPS)" saude "$(impresso saude "% de Aplicação" 1)" 15
  if [ -n "$COM_FUNDEB" ]; then
    minimo "FUNDEB, magistério" magisterio "$(impresso fundeb "% de Aplicação" 2)" 70
    minimo "FUNDEB aplicado no exercício" aplicado "$aplicado" 90
  fi
fi
exit "$falhas"

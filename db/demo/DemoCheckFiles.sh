#!/bin/sh
# DemoCheckFiles.sh VOLDA CHECK DIR: writes the December files of entity 1
# for both exercises of the demo in DIR, as scripts/demo does, and checks the
# identities the court finds between them (volda_demo_check --arquivos).
set -e
VOLDA=$1
CHECK=$2
DIR=$3
FILES=EMPENHO,LIQUIDAC,PAGAMENT,BAL_REC,RECEITA,BAL_DESP,BAL_VER,BVER_ENC
YEAR=$(sed -n 's/^Ano=\([0-9]*\).*/\1/p' "$DIR/Kolv.ini")
mkdir -p "$DIR/exercicio-anterior"
sed "s/^Ano=.*/Ano=$((YEAR - 1))/" "$DIR/Kolv.ini" > "$DIR/exercicio-anterior/Kolv.ini"
"$VOLDA" --siapc --mes 12 --entidade 1 --pasta-kolv "$DIR/exercicio-anterior" --arquivos "$FILES" > /dev/null
"$VOLDA" --siapc --mes 12 --entidade 1 --pasta-kolv "$DIR" --arquivos "$FILES" > /dev/null
"$CHECK" --arquivos "$DIR"

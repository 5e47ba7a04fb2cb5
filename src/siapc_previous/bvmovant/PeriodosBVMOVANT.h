#pragma once

#include <QString>

namespace volda::siapc_previous {

// How last exercise's trial balances come: "Bimestral" (exercise year up to
// 2019: six files, the 6th the closing BVER_ENC.TXT) or "Mensal" (2020 on:
// twelve, December's the closing one).
enum class PerIncorpBalVer { Bimestral, Mensal };

PerIncorpBalVer periodoDoExercicio(int exercicio);
QString textoPeriodo(PerIncorpBalVer periodo);
// Number of period lists used: 6 or 12.
int quantidadePeriodos(PerIncorpBalVer periodo);

// The texts of period list `lista` (0 January .. 11 December) in a mode.
struct TextosPeriodo {
    QString legenda;       // caption of the list's panel, the year follows
    QString cancelado;     // the file dialog was cancelled
    QString vazio;         // empty list: + year + ending
    QString inexistente;   // missing file: "Arquivo " + path + this + year + ending
    QString fimVazio;
    QString fimInexistente;
    int bimestre = 0;      // 1..6, the bimester the file feeds
    bool encerramento = false;  // the closing trial balance (BVER_ENC.TXT)
};
TextosPeriodo textosPeriodo(PerIncorpBalVer periodo, int lista);

// "1º Bimestre" .. "6º Bimestre".
QString rotuloBimestre(int bimestre);

} // namespace volda::siapc_previous

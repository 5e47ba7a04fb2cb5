#pragma once

#include <array>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/db/Decimal.h"

namespace volda::anexos {

// The councillors'-pay inputs the database does not hold, kept in the
// shared "VOLDAPARAM.ini", section [ANEXO_5]: the population text, the
// state deputy's pay (column A) and a councillor's fixed pay (column C),
// January to December and the thirteenth payment.
struct ParametrosAnexo5 {
    QString habitantes;
    std::array<Decimal, 13> colunaA{};
    std::array<Decimal, 13> colunaC{};
};

// Reads the section. An empty key leaves its thirteen values at 0, a short
// list leaves the missing months at 0. A piece that is not an amount (or a
// list of more than thirteen) throws ErroRelatorio naming the key and the
// file (where to correct it is the caller's to say); with
// `erros`, the message is added there instead and that key's values stay
// at 0 while the other keys are read.
ParametrosAnexo5 LeParametrosAnexo5(const QString& arquivo, QStringList* erros = nullptr);
// Writes the three keys (amounts "0,00" each followed by ";"); false when
// the file cannot be written.
bool GravaParametrosAnexo5(const QString& arquivo, const ParametrosAnexo5& p);

// An amount as the screen or the file writes it: "1.234,56", "1234,56" or
// "1234.56"; nullopt when it is none of these.
std::optional<Decimal> ValorDigitado(const QString& texto);
// The population as typed: blank is 0; digits with optional "." groups.
// Anything else throws ErroRelatorio.
int HabitantesInformados(const QString& texto);

// The band of the population that sets the councillor's maximum pay as a
// share of the state deputy's: up to `ate` inhabitants (0: no upper bound).
struct FaixaPopulacional {
    int ate;
    Decimal fator;
    QString legenda;   // caption of column B, "20% sobre (A)"
};
const std::vector<FaixaPopulacional>& FaixasPopulacionais();
// The band of a population; 0 or less takes the first.
const FaixaPopulacional& FaixaDaPopulacao(int habitantes);

} // namespace volda::anexos

#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// The code lists of the education, FUNDEB, health and councillors'-pay
// reports, kept as data: the SQL predicates are generated from them.
namespace volda::anexos {

// The calling report, as the mode letter of the suite.
enum class ModoAnexo {
    E,      // education annex I
    S,      // health
    F,      // FUNDEB annex II
    F60,    // FUNDEB 60 % teacher-pay test
    F60_1,  // spending of the previous year's FUNDEB surplus
    OC,     // credit operations (RREO annex 4)
    D5,     // deductions of the councillors'-pay base
};

// "E", "S", "F", "F60", "F60_1", "OC", "D5".
QString LetraModo(ModoAnexo modo);

// The revenue-heading prefixes (digits, LIKE patterns) of a mode for a
// year; E, S and F60_1 take the tax base.
QStringList ListaReceitas(ModoAnexo modo, int ano);

// What a mode restricts in the revenue base and in the revenue-by-source
// base; empty texts where the mode restricts nothing.
struct RestricoesReceita {
    QString percentual;          // factor of PERC ("0.25")
    QString fonteObrigatoria;    // the one source of the base ("0031")
    QStringList fontesPorFonte;  // sources of the revenue-by-source base
    bool excluiFundebNaFonte = false;
};
// `ano`: the exercise, which sets the FUNDEB share of mode F60.
RestricoesReceita RestricoesDaReceita(ModoAnexo modo, int ano);

// The FUNDEB rule of an exercise: the least share of the fund's receipts
// for the pay of basic-education professionals and the share that may be
// carried to the first four months of the next year (70 % and 10 % from
// 2021, Lei 14.113/2020; 60 % and 5 % of the earlier fund before).
struct RegraFundeb {
    int minimoProfissionais;
    int superavitMaximo;
    bool quadrimestre;  // the carry's period: four months, else three
};
RegraFundeb RegraFundebDoExercicio(int ano);

// The liquidated expenditure a mode counts: sources, the source complement
// (empty: any), the function (empty: any) and expense-nature prefixes
// (empty: any).
struct RestricoesDespesa {
    QStringList fontes;
    QString complemento;        // only this complement
    QString complementoFora;    // every complement but this one
    QString funcao;
    QStringList naturezas;
};
RestricoesDespesa RestricoesDaDespesa(ModoAnexo modo);

// Expense natures of pension and similar spending (LIKE patterns; those
// without "%" match the whole code).
const QStringList& NaturezasAposentadorias();

// One term of the councillors'-pay natures: the nature prefix and, when
// not empty, the sub-item prefix.
struct TermoNatureza {
    QString natureza;
    QString subitem;
};
std::vector<TermoNatureza> NaturezasRemuneracaoVereadores(int ano);

// Origin heading of the FUNDEB receipts: 1758.01 up to 2022, 1751.50 from
// 2023, when the chart moved the transfer.
QString OrigemReceitaFundeb(int ano);
// Origins of the revenues whose deductions form the FUNDEB.
QStringList OrigensDeducaoFundeb(int ano);
// Origin of the yields of financial investments.
QString OrigemRendimentos();

} // namespace volda::anexos

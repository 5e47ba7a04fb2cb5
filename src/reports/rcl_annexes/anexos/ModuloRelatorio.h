#pragma once

#include <QByteArray>
#include <QString>

#include "platform/db/Decimal.h"
#include "platform/db/Value.h"
#include "reports/rcl_annexes/anexos/AmbienteRelatorio.h"

namespace volda::anexos {

struct ConsultaRelatorio;
class TabelaConsulta;

// What every statement's page header shows.
struct CabecalhoRelatorio {
    QString titulo;
    QString nome;
    QString endereco;
    QString cnpj;
    QString periodo;   // "Período de dd/mm/aaaa a dd/mm/aaaa"
    QByteArray logo;
    bool mostraLogo = false;
};

// The frame shared by the education, health and councillors'-pay modules:
// the entity and period a statement runs for and the header it prints.
// Each statement recomputes every value it prints from the database.
class ModuloRelatorio {
public:
    explicit ModuloRelatorio(AmbienteRelatorio ambiente);
    virtual ~ModuloRelatorio() = default;

    QString dtIni;        // 'dd.mm.yyyy'
    QString dtFim;
    QString entidade;     // as typed; empty: every entity
    QString ano;          // exercise year (CADCLI MEXER)
    QString nomeEnt;      // the typed entity's name, CNPJ and address
    QString cgcEnt;
    QString enderecoEnt;

    // A list click: the typed entity and the date edits' texts ("/" or
    // "."); an empty start is 1 January, an empty end 31 December of the
    // exercise.
    void DefinePeriodo(const QString& entidadeDigitada, const QString& de, const QString& ate);
    // Leaving the entity edit: clears the entity's name, CNPJ and address
    // and reads them from TABEMPRESA (code bound). True when found; an
    // empty code finds nothing. A code that is not a number throws
    // ErroRelatorio.
    bool LocalizaEntidade(const QString& codigo);

    // The header of a statement titled `titulo`: the typed entity when one
    // was found, else the CADCLI row.
    CabecalhoRelatorio Cabecalho(const QString& titulo) const;

    const AmbienteRelatorio& ambiente() const { return m_amb; }

protected:
    // Runs a query of this statement on the current exercise.
    TabelaConsulta Abre(const ConsultaRelatorio& consulta) const;
    // VALOR of the first row of a one-row query as an amount; 0 when null.
    static Decimal Valor(const TabelaConsulta& tabela);
    // A statement none of whose figures has a value for the entity and
    // period: "nada a imprimir" (shell::SemDadosRelatorio), as an empty
    // period, instead of a page of zeros.
    [[noreturn]] void SemValores(const QString& nomeAnexo) const;

    AmbienteRelatorio m_amb;
};

// value × 100 ÷ base with two decimals; 0 when the base is 0.
Decimal Percentual(const Decimal& valor, const Decimal& base);

} // namespace volda::anexos

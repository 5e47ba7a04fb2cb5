#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "platform/report/ReportResult.h"
#include "reports/annex/DependenciasAnexo.h"
#include "reports/annex/LinhasAnexo.h"
#include "reports/rcl_annexes/TDmMontaAnexo3.h"
#include "reports/annex/TdmSTN.h"

namespace volda::db {
class Connection;
}
namespace volda::report {
class ReportViewer;
}

namespace volda::reports::rcl {

// What a current net revenue computation is made with (see anexo::DependenciasAnexo).
using DependenciasAnexo3 = anexo::DependenciasAnexo;

struct OpcoesAnexo3 {
    QString mes;                              // "01".."12"
    QString layoutStn = QStringLiteral("S");  // "S": national treasury layout
    bool apaga = true;                        // kept for callers; storing always replaces the month
    int divisor = 1;                          // 1 reais, 1000 thousands
    bool notaExp = false;                     // annex report: explanatory note
    bool errata = false;                      // annex report: errata
};

// The current net revenue (RREO annex 3) of the 12 months ending with the
// reference month: rows of the exercise's layout filled from the current
// exercise's postings and, for the months before January, from the previous
// exercise's database or from the rows stored for that exercise; stored in
// ANEXO_RREO_03 as one transaction that replaces the month.
class TDM_RREO_ANEXO3 {
public:
    // Reads the exercise, state and name of the entity (CADCLI). Database
    // errors reach the caller.
    TDM_RREO_ANEXO3(DependenciasAnexo3 dependencias, OpcoesAnexo3 opcoes);
    ~TDM_RREO_ANEXO3();

    // Computes the month; stores it unless `naoSalva`; with `comImpressao`
    // prints the module's annex report on `viewer`. False when the run was
    // refused (its message shown), failed (the error shown) or could not
    // be stored: nothing half-done is left stored, and with `naoSalva` the
    // rows must not be used.
    bool CALCULA_ANEXO3(bool comImpressao, const QString& anoReferencia, bool naoSalva,
                        report::ReportViewer* viewer = nullptr);

    // The computation of CALCULA_ANEXO3 without printing and without a word
    // to the user: why it stopped (refused, a database fault, a failed
    // store) comes back for the caller to show. Other faults are thrown.
    report::Status Calcula(const QString& anoReferencia, bool naoSalva);

    // Stores the rows of the last computation: deletes the month's rows of
    // this module (other modules' TRANSF rows stay) and inserts the new ones
    // in one transaction. A failure is rolled back and comes back.
    report::Status Grava();
    // Grava, a failure shown; false then.
    bool Salva();

    // The row table of the last computation.
    LinhasAnexo& cdsGeral() { return m_linhas; }
    const LinhasAnexo& cdsGeral() const { return m_linhas; }

    int Ano() const { return m_ano; }
    const QString& UF() const { return m_uf; }
    const QString& NomeCliente() const { return m_nomeCliente; }
    const OpcoesAnexo3& opcoes() const { return m_opcoes; }
    bool temAnoAnterior() const { return m_temAnoAnterior; }
    bool temDigitacao() const { return m_temDigitacao; }
    anexo::TdmSTN& dmSTN() { return *m_dmSTN; }
    db::Connection& conexao() { return m_dep.conexao; }
    const DependenciasAnexo3& dependencias() const { return m_dep; }

    // The posting-by-posting query of month `mes` (bound as :MES) for the
    // exercise `ano`; empty for years without a code set.
    static QString RETORNA_RCL(const QString& ano);

private:
    // The run's settings, or why it cannot run.
    report::Status PreparaCalculo(const QString& anoReferencia);
    // The state layouts' values (flag other than "S"), or why the run stops.
    report::Status PreparaEstado();
    void MontaLinhas();
    void CalculaMeses();
    bool TemBaseAnoAnterior();
    db::Connection& anterior();

    DependenciasAnexo3 m_dep;
    OpcoesAnexo3 m_opcoes;
    std::unique_ptr<anexo::TdmSTN> m_dmSTN;
    LinhasAnexo m_linhas;
    ContextoMontagem m_ctx;
    int m_ano = 0;
    QString m_uf;
    QString m_nomeCliente;
    QString m_anoReferencia;
    bool m_temAnoAnterior = false;
    bool m_temDigitacao = false;
    int m_indiceRestos = 28;
    bool m_calculado = false;
};

} // namespace volda::reports::rcl

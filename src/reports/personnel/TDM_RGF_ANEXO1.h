#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "platform/db/Decimal.h"
#include "platform/report/ReportResult.h"
#include "reports/personnel/PreparacaoRgf1.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"
#include "reports/annex/DependenciasAnexo.h"
#include "reports/annex/TdmSTN.h"

namespace volda::db {
class Transaction;
}
namespace volda::report {
class ReportViewer;
}

namespace volda::reports::pessoal {

namespace estados {
struct EscritorLimites;
}

// What an annex 1 computation is made with: the current net revenue
// module's services (connections, dialogs, error translator, entity code)
// and the answer to the question the computation may ask.
struct DependenciasRgf1 {
    anexo::DependenciasAnexo banco;
    // "Deseja atualizar os valores da Trajetória de Retorno ...?": true for
    // Yes. Empty: asked through the dialogs with "Não" as the default.
    std::function<bool(const QString&)> pergunta;
};

struct OpcoesRgf1 {
    QString mes;                              // reference month "01".."12"
    QString layoutStn = QStringLiteral("S");  // "S": national treasury layout
    bool apaga = false;                       // kept for callers; storing always replaces the month
    int divisor = 1;                          // 1 reais, 1000 thousands
    bool notaExp = false;
    bool errata = false;
    bool rclDetalhada = false;
    QString tipoEntidade = QStringLiteral("C");  // "C", "E", "L" or "UG"
    QString tipoUg;                           // TABEMPRESA.TIPO of the unit (read again from the table)
    QString entidade;                         // unit code of scope "UG"
    bool filtroMesReferencia = false;
    QString periodoConsorcioRs;               // RS court layout: the consortium's period, empty without one
};

// The LC 178/2021 reduction path stored for the scope and layout (the rows
// of exercise 2021), by code.
struct CaminhoReducao {
    std::vector<LinhaExcedente> excedente;
    std::vector<LinhaRetorno> retorno;
};
CaminhoReducao leCaminhoReducao(db::Transaction& tr, const PreparacaoRgf1& preparacao);

// RGF annex 1 (personnel expenditure) of one reference month and scope:
// the expense rows over the 12-month window from the current and the
// previous exercise, the current net revenue of the month (computed and
// stored by the current net revenue module when it is missing) and the
// total personnel expenditure against the maximum, prudential and alert
// limits. One object per computation; nothing is shared between runs.
class TDM_RGF_ANEXO1 {
public:
    // Reads the exercise, state and name of the entity (CADCLI). Database
    // errors reach the caller.
    TDM_RGF_ANEXO1(DependenciasRgf1 dependencias, OpcoesRgf1 opcoes);
    ~TDM_RGF_ANEXO1();

    // The run's preparation, or why the run cannot go on (when several
    // inputs are missing, the last one looked for is told). Database
    // errors reach the caller.
    report::Result<PreparacaoRgf1> PREPARA_PARAMETROS();

    // Computes the annex and stores it unless `naoSalva`; without a word
    // to the user: why it stopped (refused, the current net revenue not
    // available, a database fault, a failed store) comes back. Then no row
    // of this run may be used and nothing half-done is stored. Faults
    // other than the database's are thrown.
    report::Status Calcula(bool naoSalva);

    // Calcula with its failure shown (a database fault's technical text
    // logged); false when it stopped.
    bool CALCULA_ANEXO_RGF1(bool naoSalva);

    // Stores the rows of the last computation in one transaction: the
    // month's rows of the scope and layout are replaced, and the
    // reduction-path rows of the scope are written. A failure is rolled
    // back and comes back.
    report::Status Grava();
    // Grava with its failure shown; false then.
    bool Salva();

    // The computation with the module's own report: computes (storing it
    // unless `naoSalva`), then, with `comImpressao`, prints on `viewer`.
    bool CALCULA_ANEXO_RGF1(bool comImpressao, bool naoSalva, report::ReportViewer& viewer);

    // Prints the module's own report from the rows stored for the month
    // (computed and stored by CALCULA_ANEXO_RGF1 without `naoSalva`),
    // keeping the return trajectory of the period first. A failure (a store
    // the database refused, a database error) is shown in Portuguese and
    // gives false: nothing is printed.
    bool IMPRIMIR(report::ReportViewer& viewer);

    // Value of `coluna` ("TOTAL", "RNPROC", "VALOR", "PERC1" or "MESk") of
    // the row with `codigo`; 0 without such a row.
    Decimal VALOR_LINHA(int codigo, const QString& coluna) const;

    LinhasAnexo& cdsGeral() { return m_linhas; }
    const LinhasAnexo& cdsGeral() const { return m_linhas; }
    const std::vector<LinhaExcedente>& cdsExcedente() const { return m_excedente; }
    const std::vector<LinhaRetorno>& cdsRetorno() const { return m_retorno; }
    const std::optional<PreparacaoRgf1>& preparacao() const { return m_prep; }

    int Ano() const { return m_ano; }
    const QString& UF() const { return m_uf; }
    const QString& NomeCliente() const { return m_nomeCliente; }
    const OpcoesRgf1& opcoes() const { return m_opcoes; }
    const DependenciasRgf1& dependencias() const { return m_dep; }
    anexo::TdmSTN& dmSTN() { return *m_dmSTN; }

    // Shows `falha` through the dialogs, its technical text logged.
    void mostra(const report::Failure& falha);

private:
    // The layout's rows and the reduction path of the scope.
    void MONTA_LINHAS();
    void CARREGA_REDUCAO();
    // The expense rows over the window, then the sum rows.
    void CALCULA_LINHAS_DESPESA();
    void CalculaLinhasSql();
    void SomaExecutadaLegislativo();
    // The current net revenue of the month (computed and stored when
    // missing) and the limit rows; stops when the revenue is not there.
    report::Status CALCULA_RCL_LIMITES();
    void CALCULA_LIMITES_STN(const Decimal& rcl);
    // Revenue and limit rows of a state court layout (flag other than "S").
    void CALCULA_LIMITES_ESTADO(const estados::EscritorLimites& escritor, const Decimal& rcl);
    struct Deducao;
    Decimal valorDeducao(const Deducao& d);
    Decimal VALOR_TRANSF();
    Decimal VALOR_TRANSF_BANCADA();
    Decimal VALOR_TRANSF_AGENTE();
    void ImportaTrajetoria();
    bool TemBaseAnoAnterior();
    db::Connection& anterior();
    void escreve(int codigo, const Decimal& valor, const std::optional<Decimal>& perc);

    DependenciasRgf1 m_dep;
    OpcoesRgf1 m_opcoes;
    std::unique_ptr<anexo::TdmSTN> m_dmSTN;
    std::optional<PreparacaoRgf1> m_prep;
    LinhasAnexo m_linhas;
    std::vector<LinhaExcedente> m_excedente;
    std::vector<LinhaRetorno> m_retorno;
    int m_ano = 0;
    QString m_uf;
    QString m_nomeCliente;
    bool m_calculado = false;
};

} // namespace volda::reports::pessoal

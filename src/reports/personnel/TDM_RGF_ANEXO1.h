#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "platform/db/Decimal.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"
#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"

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
    rcl::DependenciasAnexo3 banco;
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

// What the preparation of a run finds: the builder's state, the limits,
// where the current net revenue is read, the transfer rows and the print
// settings. The computation reads it and never changes it.
struct PreparacaoRgf1 {
    EstadoAnexoRgf1 estado;
    int ano = 0;
    int mes = 0;                      // 1..12
    int tipoEntidadeBase = 0;         // TABEMPRESA.TIPO of the database's entity; 2 legislative
    bool temAnoAnterior = false;      // last year's database answered
    bool temDigitacao = false;        // PARAMSTN.DIG_EX_ANT = "S": previous months from typed rows
    bool importado = false;           // the legislative power's typed rows are added
    bool forcarFiltroMesReferencia = false;
    int filtroTransferencia = 18;     // typed previous-year transfer rows
    int filtroTransferenciaBancada = 19;
    Decimal lmtMax;                   // percent of the adjusted current net revenue
    Decimal lmtPru;
    Decimal lmtAlert;
    int codigoLinha = 29;             // ANEXO_RREO_03 row and column of the revenue
    QString campoValor = QStringLiteral("TOTAL");
    int codigoLinhaFim = 34;
    std::vector<int> camposTransf;    // previous-year months of the window (columns MESk)
    std::vector<int> camposTransfCa;  // months 1 .. reference month
    int codigoLinhaDtp = 16;
    int dtpPerc = 21;
    QString pibTrajetoria = QStringLiteral("N");
    bool semestral = false;
    int mesTrajetoria = 4;
    QString nomeQuad = QStringLiteral("º Quadrimestre");
    QString conformeLayout;

    bool legislativa() const { return tipoEntidadeBase == 2; }
    // Scope condition on the annex tables (" AND TIPO_ENTIDADE = :ESCOPO",
    // or " AND ENTIDADE = :ESCOPO" for one unit) and the value it binds.
    QString filtroTipoEntidade() const;
    QString valorEscopo() const;
};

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

    // The run's preparation; nullopt with `msg()` when the run must stop
    // (the message of the last refusing step). Database errors reach the
    // caller.
    std::optional<PreparacaoRgf1> PREPARA_PARAMETROS();

    // Computes the annex; stores it unless `naoSalva`. False when the run
    // was refused (its message shown), the current net revenue is not
    // available, the computation failed (the error shown) or storing
    // failed: then no row of this run may be used and nothing half-done is
    // stored.
    bool CALCULA_ANEXO_RGF1(bool naoSalva);

    // Stores the rows of the last computation in one transaction: the
    // month's rows of the scope and layout are replaced, and the
    // reduction-path rows of the scope are written. A failure is shown and
    // rolled back; false then.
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
    const QString& msg() const { return m_msg; }
    const OpcoesRgf1& opcoes() const { return m_opcoes; }
    const DependenciasRgf1& dependencias() const { return m_dep; }
    rcl::TdmSTN& dmSTN() { return *m_dmSTN; }

private:
    void MONTA_LINHAS();
    void CARREGA_REDUCAO();
    bool CALCULA_LINHAS_DESPESA();
    void CalculaLinhasSql();
    void SomaExecutadaLegislativo();
    bool CALCULA_RCL_LIMITES();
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
    std::unique_ptr<rcl::TdmSTN> m_dmSTN;
    std::optional<PreparacaoRgf1> m_prep;
    LinhasAnexo m_linhas;
    std::vector<LinhaExcedente> m_excedente;
    std::vector<LinhaRetorno> m_retorno;
    int m_ano = 0;
    QString m_uf;
    QString m_nomeCliente;
    QString m_msg;
    bool m_calculado = false;
};

} // namespace volda::reports::pessoal

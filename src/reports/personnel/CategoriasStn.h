#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "platform/db/Decimal.h"
#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::db {
class Connection;
class MemTable;
}
namespace volda::ui {
class MessageDialogs;
}
namespace volda::shell {
class Tdm;
}

namespace volda::reports::pessoal {

// A personnel commitment whose sub-element the layouts do not classify,
// with the national category it is given (DESPES.CATEC_STN).
struct EmpenhoStn {
    qlonglong pkemp = 0;
    QString nempg;
    QString descricao;  // the national category's name (not stored)
    Decimal vadem;
    QString catecStn;
    QString catec;
    bool alterado = false;
};

// A category of such commitments and its name.
struct CategoriaStn {
    QString catec;
    QString titco;
};

// The SQL condition on DESPES.CATEC of the candidates: personnel element
// groups 05, 91, 92 and 94 less the sub-elements the layouts classify.
QString condicaoCandidatos();

// Gives the national expense category to personnel commitments that the
// annex's layouts do not classify. The categories' names come from the
// chart-of-accounts database, opened through `pcasp` when first needed.
class MapeamentoCategoriasStn {
public:
    MapeamentoCategoriasStn(db::Connection& atual, std::function<db::Connection&()> pcasp, ui::MessageDialogs& dialogs,
                            int ano);

    // Reads the candidate categories and commitments and names the national
    // category of those that have one; the first category is chosen.
    // Database errors reach the caller.
    void abre();
    const std::vector<CategoriaStn>& categorias() const { return m_categorias; }
    // Shows the commitments of category `indice` (by NEMPG).
    void escolheCategoria(int indice);
    // The commitments shown.
    std::vector<EmpenhoStn*> empenhos();
    // Sets the national category of the shown commitment `indice`.
    void defineCatecStn(int indice, const QString& catecStn);
    // Copies the first shown commitment's national category to every shown
    // commitment, with `descricao` as their name. Nothing is stored.
    void PREENCHER_CATEC_STN(const QString& descricao);
    // Stores the changed national categories in one transaction: "Salvo com
    // sucesso!", or "Erro ao tentar salvar!" with nothing stored (the edits
    // stay). True when stored.
    bool SALVA_BANCO();

private:
    QString descricaoNacional(const QString& catecStn);

    db::Connection& m_atual;
    std::function<db::Connection&()> m_pcasp;
    ui::MessageDialogs& m_dialogs;
    int m_ano;
    std::vector<CategoriaStn> m_categorias;
    std::vector<EmpenhoStn> m_empenhos;
    QString m_filtro;  // category shown; empty: all
};

// The mapping over the shared data module: the current database and the
// chart-of-accounts connection (opened, through its checks, when a name is
// first read), for the database's exercise.
MapeamentoCategoriasStn mapeamentoCategoriasDoTdm(shell::Tdm& dm, ui::MessageDialogs& dialogs);

// The PI layout's parameter file "DESPSA_PESSOAL_PI.XML": created with its
// default row when the database has none (a disk file of that name is
// imported instead).
void CRIA_XML_PI(db::Connection& atual, db::MemTable& cdsArquivo);

// The detail query of one month's personnel commitments of exercise `ano`.
ConsultaRgf1 RETORNA_RGF(const QString& mes, const QString& ano);

} // namespace volda::reports::pessoal

#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "licitacon/selecao/Enviados.h"
#include "licitacon/selecao/ModelosEnviados.h"

namespace volda::db {
class Connection;
}

namespace volda::licitacon {

// The court-data module's lists of procurements and contracts marked as
// sent, for the search-and-unlock screen. One instance serves the whole
// program: the lists and their last search outlive the screen, so that
// opening it again applies that search at once.
//
//   TdmGeralVOLDA dados([&] -> db::Connection& { return dm.Conexao(); });
//   if (!dados.defineEscopo(false, "1", "")) show(dados.MsgErro);
//   dados.AbreTabela_SelecaoLicit();
//   dados.pesquisa_licitacao({.Situacao = "ENCERRADA"});
//   if (!dados.desbloqueiaLicitacao(0)) show(dados.MsgErro);
class TdmGeralVOLDA {
public:
    explicit TdmGeralVOLDA(std::function<db::Connection&()> conexao);
    ~TdmGeralVOLDA();

    // The entities of the lists (the export screen's scope).
    exportrun::EntityFilter FILTRO_EMPRESA;
    // Why the last scope, search or unlock was refused; empty after success.
    QString MsgErro;
    // MsgErro tells of a change the database refused (an error, not a
    // refusal of what was typed or chosen).
    bool MsgErroFalha = false;

    // FILTRO_EMPRESA from the export screen's scope; false with MsgErro when
    // a code is not a number or the group has no entity (the filter then
    // selects nothing).
    bool defineEscopo(bool porGrupo, const QString& entidade, const QString& grupo);

    // (Re)reads both lists for FILTRO_EMPRESA, and AvisoOutrasEntidades; the
    // last search stays applied.
    void AbreTabela_SelecaoLicit();
    void abreLicitacoes();
    void abreContratos();

    // A new search; false with MsgErro (the shown rows unchanged) when a
    // date cannot be read.
    bool pesquisa_licitacao(const PesquisaLicitacao& p);
    bool pesquisa_contrato(const PesquisaContrato& p);
    // What runs that wait to be resolved keep marked in entities outside
    // FILTRO_EMPRESA, which the lists do not show (they can only be released
    // from their own entity): a Portuguese warning, empty when nothing is.
    // Read with the lists and after each unlock.
    QString AvisoOutrasEntidades;
    void leAvisoOutrasEntidades();

    // The searches in force (empty terms before the first), for a screen
    // opened again to show them in its fields.
    const PesquisaLicitacao& pesquisaLicitacaoAtual() const { return m_pesquisaLic; }
    const PesquisaContrato& pesquisaContratoAtual() const { return m_pesquisaContratos; }

    // Clears the sent mark of the row shown at `linha` of cdsLic (CADLICITACAO
    // and its CADLIC row, one transaction), respectively of cdsContratos, and
    // reads the list again. False with MsgErro when the row is not a sent one
    // (nothing happens then) or the database refused (nothing changed).
    bool desbloqueiaLicitacao(int linha);
    bool desbloqueiaContrato(int linha);

    // The lists as shown: the search's rows of the rows read.
    FiltroEnviados& cdsLic() { return *m_cdsLic; }
    FiltroEnviados& cdsContratos() { return *m_cdsContratos; }
    ModeloEnviados<LicitacaoEnviada>& licitacoes() { return *m_licitacoes; }
    ModeloEnviados<ContratoEnviado>& contratos() { return *m_contratos; }
    // The row shown at `linha`; null outside the list.
    const LicitacaoEnviada* licitacaoNaLinha(int linha) const;
    const ContratoEnviado* contratoNaLinha(int linha) const;

private:
    std::function<db::Connection&()> m_conexao;
    std::unique_ptr<ModeloEnviados<LicitacaoEnviada>> m_licitacoes;
    std::unique_ptr<ModeloEnviados<ContratoEnviado>> m_contratos;
    std::unique_ptr<FiltroEnviados> m_cdsLic;
    std::unique_ptr<FiltroEnviados> m_cdsContratos;
    Filtro<LicitacaoEnviada> m_filtroLic;
    Filtro<ContratoEnviado> m_filtroContratos;
    PesquisaLicitacao m_pesquisaLic;
    PesquisaContrato m_pesquisaContratos;
};

} // namespace volda::licitacon

#include "reports/personnel/TDM_RGF_ANEXO1.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/annex/ColunasTabela.h"
#include "reports/annex/FalhaRelatorio.h"

// Storing a computed annex: the month's rows of the scope and layout and the
// reduction path, replaced in one transaction.

namespace volda::reports::pessoal {

namespace {

// The columns the reduction-path tables share (ANEXO_RGF_01_PARAM_REDU and
// ANEXO_RGF_01_TRAJ_RETORNO).
template <typename Linha>
std::vector<anexo::Coluna<Linha>> colunasReducao()
{
    using R = LinhaReducao;
    return {anexo::coluna<Linha>("CODIGO", &R::codigo),
            anexo::coluna<Linha>("ANO", &R::ano),
            anexo::coluna<Linha>("ENTIDADE", &R::entidade),
            anexo::coluna<Linha>("TIPO_ENTIDADE", &R::tipoEntidade),
            anexo::coluna<Linha>("LAYOUT_STN", &R::layoutStn),
            anexo::coluna<Linha>("DESCRICAO", &R::descricao)};
}

} // namespace

report::Status TDM_RGF_ANEXO1::Grava()
{
    if (!m_calculado || !m_prep)
        return report::Failure::refusal(QStringLiteral("O Anexo 1 do RGF (Despesa com Pessoal) não foi calculado."));
    const PreparacaoRgf1& p = *m_prep;
    try {
        db::Transaction tr(m_dep.banco.conexao);
        {
            db::Statement del(tr, QStringLiteral("delete from ANEXO_RGF_01 where MES = :MES AND ANO = :ANO "
                                                 "AND LAYOUT_STN = :L")
                                      + p.filtroTipoEntidade());
            del.bind(QStringLiteral("MES"), p.estado.mes);
            del.bind(QStringLiteral("ANO"), QString::number(m_ano));
            del.bind(QStringLiteral("L"), p.estado.layoutStn);
            del.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
            del.execute();
        }
        using L = LinhaAnexo;
        anexo::insereLinhas(tr, QStringLiteral("ANEXO_RGF_01"),
                            anexo::colunasLinhaAnexo({anexo::coluna<L>("RNPROC", &L::rnproc),
                                                      anexo::coluna<L>("VALOR", &L::valor),
                                                      anexo::coluna<L>("PERC1", &L::perc1),
                                                      anexo::coluna<L>("ENTIDADE", &L::entidade),
                                                      anexo::coluna<L>("TIPO_ENTIDADE", &L::tipoEntidade)}),
                            m_linhas.linhas());
        // The reduction path of the scope: the rows read (defaults added,
        // last year's values imported) replace the stored ones.
        for (const char* tabela : {"ANEXO_RGF_01_PARAM_REDU", "ANEXO_RGF_01_TRAJ_RETORNO"}) {
            db::Statement del(tr, QStringLiteral("delete from %1 where ANO = '2021' AND LAYOUT_STN = :L")
                                          .arg(QString::fromLatin1(tabela))
                                      + p.filtroTipoEntidade());
            del.bind(QStringLiteral("L"), p.estado.layoutStn);
            del.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
            del.execute();
        }
        auto excedente = colunasReducao<LinhaExcedente>();
        excedente.push_back(anexo::coluna<LinhaExcedente>("PERC", &LinhaExcedente::perc));
        anexo::insereLinhas(tr, QStringLiteral("ANEXO_RGF_01_PARAM_REDU"), excedente, m_excedente);
        auto retorno = colunasReducao<LinhaRetorno>();
        for (int k = 0; k < 12; ++k)
            retorno.push_back({QStringLiteral("VAL_%1").arg(2021 + k),
                               [k](const LinhaRetorno& l) { return db::Value(l.valores[k]); }});
        anexo::insereLinhas(tr, QStringLiteral("ANEXO_RGF_01_TRAJ_RETORNO"), retorno, m_retorno);
        tr.commit();
        return {};
    } catch (const std::exception& e) {
        return anexo::falhaGravacao(
            QStringLiteral("o Anexo 1 do RGF (Despesa com Pessoal) do mês %1").arg(p.estado.mes), e);
    }
}

} // namespace volda::reports::pessoal

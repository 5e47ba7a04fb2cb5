#include "reports/personnel/TDM_RGF_ANEXO1.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/FalhaRelatorio.h"

// Storing a computed annex: the month's rows of the scope and layout and the
// reduction path, replaced in one transaction.

namespace volda::reports::pessoal {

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
        db::Statement ins(tr, QStringLiteral(
            "insert into ANEXO_RGF_01 (NIVEL_1, NIVEL_2, NIVEL_3, CODIGO, MES, DESCRICAO, MES1, MES2, MES3, MES4, MES5, "
            "MES6, MES7, MES8, MES9, MES10, MES11, MES12, RNPROC, TOTAL, VALOR, PERC1, ENTIDADE, TIPO_ENTIDADE, "
            "TIPO_RELATORIO, FILTRO, ANO, TIPO_IMPRESSAO, LAYOUT_STN) values (:N1, :N2, :N3, :CODIGO, :MES, :DESCRICAO, "
            ":M1, :M2, :M3, :M4, :M5, :M6, :M7, :M8, :M9, :M10, :M11, :M12, :RNPROC, :TOTAL, :VALOR, :PERC1, :ENTIDADE, "
            ":TIPO_ENTIDADE, :TIPO, :FILTRO, :ANO, :IMPRESSAO, :LAYOUT)"));
        for (const LinhaAnexo& l : m_linhas.linhas()) {
            anexo::vinculaColunasLinha(ins, l);
            ins.bind(QStringLiteral("RNPROC"), l.rnproc);
            ins.bind(QStringLiteral("VALOR"), l.valor);
            ins.bind(QStringLiteral("PERC1"), l.perc1 ? db::Value(*l.perc1) : db::Value(nullptr));
            ins.bind(QStringLiteral("ENTIDADE"), l.entidade);
            ins.bind(QStringLiteral("TIPO_ENTIDADE"), l.tipoEntidade);
            ins.execute();
        }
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
        db::Statement exc(tr, QStringLiteral("insert into ANEXO_RGF_01_PARAM_REDU (CODIGO, ANO, ENTIDADE, TIPO_ENTIDADE, "
                                             "LAYOUT_STN, DESCRICAO, PERC) values (:C, :ANO, :E, :T, :L, :D, :P)"));
        for (const LinhaExcedente& l : m_excedente) {
            exc.bind(QStringLiteral("C"), l.codigo);
            exc.bind(QStringLiteral("ANO"), l.ano);
            exc.bind(QStringLiteral("E"), l.entidade);
            exc.bind(QStringLiteral("T"), l.tipoEntidade);
            exc.bind(QStringLiteral("L"), l.layoutStn);
            exc.bind(QStringLiteral("D"), l.descricao);
            exc.bind(QStringLiteral("P"), l.perc);
            exc.execute();
        }
        QString colunas;
        QString marcas;
        for (int a = 2021; a <= 2032; ++a) {
            colunas += QStringLiteral(", VAL_%1").arg(a);
            marcas += QStringLiteral(", :V%1").arg(a);
        }
        db::Statement ret(tr, QStringLiteral("insert into ANEXO_RGF_01_TRAJ_RETORNO (CODIGO, ANO, ENTIDADE, "
                                             "TIPO_ENTIDADE, LAYOUT_STN, DESCRICAO")
                                  + colunas + QStringLiteral(") values (:C, :ANO, :E, :T, :L, :D") + marcas
                                  + QStringLiteral(")"));
        for (const LinhaRetorno& l : m_retorno) {
            ret.bind(QStringLiteral("C"), l.codigo);
            ret.bind(QStringLiteral("ANO"), l.ano);
            ret.bind(QStringLiteral("E"), l.entidade);
            ret.bind(QStringLiteral("T"), l.tipoEntidade);
            ret.bind(QStringLiteral("L"), l.layoutStn);
            ret.bind(QStringLiteral("D"), l.descricao);
            for (int k = 0; k < 12; ++k)
                ret.bind(QStringLiteral("V%1").arg(2021 + k), l.valores[k]);
            ret.execute();
        }
        tr.commit();
        return {};
    } catch (const std::exception& e) {
        return anexo::falhaGravacao(QStringLiteral("o Anexo 1 do RGF (Despesa com Pessoal) do mês %1").arg(p.estado.mes),
                                  e);
    }
}

} // namespace volda::reports::pessoal

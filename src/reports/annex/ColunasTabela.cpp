/*
 * Builds the SQL text and the column list with which annex rows are stored. A list of columns
 * pairs a name with a function reading the value from a row; the names go into the statement as
 * both columns and parameters, and the functions supply the binds. Binding is by name, so the
 * order of the list shapes only the statement text.
 */
#include "reports/annex/ColunasTabela.h"

#include <iterator>

namespace volda::reports::anexo {

QString comandoInsercao(const QString& tabela, const QStringList& colunas)
{
    QStringList marcas;
    for (const QString& c : colunas)
        marcas << u':' + c;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
}

QString comandoAtualizacao(const QString& tabela, const QStringList& colunas)
{
    QStringList pares;
    for (const QString& c : colunas)
        pares << c + QStringLiteral(" = :") + c;
    return QStringLiteral("update %1 set %2 ").arg(tabela, pares.join(QStringLiteral(", ")));
}

std::vector<Coluna<LinhaAnexo>> colunasLinhaAnexo(std::vector<Coluna<LinhaAnexo>> proprias)
{
    using L = LinhaAnexo;
    std::vector<Coluna<L>> c = {coluna<L>("NIVEL_1", &L::nivel1), coluna<L>("NIVEL_2", &L::nivel2),
                                coluna<L>("NIVEL_3", &L::nivel3), coluna<L>("CODIGO", &L::codigo),
                                coluna<L>("MES", &L::mes),         coluna<L>("DESCRICAO", &L::descricao)};
    // Names count from 1 and the array from 0: k = 0 is MES1. The lambda outlives the loop, so it
    // must capture k by value.
    for (int k = 0; k < 12; ++k)
        c.push_back({QStringLiteral("MES%1").arg(k + 1), [k](const L& l) { return db::Value(l.meses[k]); }});
    c.insert(c.end(), {coluna<L>("TOTAL", &L::total), coluna<L>("TIPO_RELATORIO", &L::tipoRelatorio),
                       coluna<L>("FILTRO", &L::filtro), coluna<L>("ANO", &L::ano),
                       coluna<L>("LAYOUT_STN", &L::layoutStn), coluna<L>("TIPO_IMPRESSAO", &L::tipoImpressao)});
    c.insert(c.end(), std::make_move_iterator(proprias.begin()), std::make_move_iterator(proprias.end()));
    return c;
}

} // namespace volda::reports::anexo

#include "reports/rcl_annexes/consultas/TabelaConsulta.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/rcl_annexes/consultas/ConsultaRelatorio.h"

namespace volda::anexos {

TabelaConsulta TabelaConsulta::abre(db::Connection& conexao, const ConsultaRelatorio& consulta)
{
    TabelaConsulta t;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, consulta.sql);
    consulta.bind(st);
    for (const db::Column& c : st.columns())
        t.m_colunas << c.name.trimmed().toUpper();
    st.open();
    while (st.next())
        t.m_linhas.push_back(st.values());
    tr.commit();
    return t;
}

int TabelaConsulta::indice(const QString& coluna) const
{
    return int(m_colunas.indexOf(coluna.toUpper()));
}

db::Value TabelaConsulta::valor(int linha, const QString& coluna) const
{
    const int i = indice(coluna);
    if (i < 0 || linha < 0 || linha >= linhas())
        return {};
    return m_linhas[linha][i];
}

Decimal TabelaConsulta::soma(const QString& coluna) const
{
    Decimal total = Decimal::fromScaled(0, 2);
    const int i = indice(coluna);
    if (i < 0)
        return total;
    for (const auto& l : m_linhas)
        total += l[i].toDecimal();
    return total;
}

bool TabelaConsulta::temValor(const QString& coluna) const
{
    const int i = indice(coluna);
    if (i < 0)
        return false;
    for (const auto& l : m_linhas)
        if (!l[i].toDecimal().isZero())
            return true;
    return false;
}

db::Value TabelaConsulta::primeiro(const QString& coluna) const
{
    return valor(0, coluna);
}

bool TabelaConsulta::next()
{
    if (m_atual + 1 >= linhas())
        return false;
    ++m_atual;
    return true;
}

QString TabelaConsulta::text(const QString& field) const
{
    const int i = indice(field);
    if (i < 0 || m_atual < 0 || m_atual >= linhas())
        return {};
    return m_linhas[m_atual][i].toString().trimmed();
}

} // namespace volda::anexos

#include "reports/rcl_annexes/consultas/ConsultaRelatorio.h"

#include "platform/db/Statement.h"

namespace volda::anexos {

void ConsultaRelatorio::bind(db::Statement& st) const
{
    const QStringList nomes = st.parameterNames();
    for (const auto& [nome, valor] : parametros)
        if (nomes.contains(nome, Qt::CaseInsensitive))
            st.bind(nome, valor);
}

db::Value ConsultaRelatorio::parametro(const QString& nome) const
{
    for (const auto& [n, valor] : parametros)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

} // namespace volda::anexos

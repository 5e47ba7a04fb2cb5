#include "export/screen/ConsultasTela.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::exportrun {

namespace {

std::optional<int> codigoNumerico(const QString& codigo)
{
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    return ok ? std::optional<int>(c) : std::nullopt;
}

} // namespace

std::optional<EntidadeTela> LocalizaEntidadeTela(db::Connection& conexao, const QString& codigo)
{
    const auto c = codigoNumerico(codigo);
    if (!c)
        return std::nullopt;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select empresa, nome, codaudesp, TIPO from TABEMPRESA"
                                        " where empresa = :EMPRESA"));
    st.bind("EMPRESA", *c);
    st.open();
    if (!st.next())
        return std::nullopt;
    return EntidadeTela{st.text("NOME"), st.isNull("TIPO") ? QString() : st.text("TIPO")};
}

std::optional<QString> LocalizaGrupoTela(db::Connection& conexao, const QString& codigo)
{
    const auto c = codigoNumerico(codigo);
    if (!c)
        return std::nullopt;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select GRUPO, DESCRICAO from TABEMPGRUPO where GRUPO = :GRUPO"));
    st.bind("GRUPO", *c);
    st.open();
    if (!st.next())
        return std::nullopt;
    return st.text("DESCRICAO");
}

} // namespace volda::exportrun

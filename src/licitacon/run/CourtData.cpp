#include "licitacon/run/CourtData.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

const QString kOwnerSql = QStringLiteral(
    "select NOME, CGC from TABEMPRESA where %1 %2 order by EMPRESA");

// Fills CNPJ and name from the first row of the query; false when none.
bool readOwner(db::Connection& connection, const QString& where, Owner& owner)
{
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, kOwnerSql.arg(where, owner.filter.andSql(QStringLiteral("TABEMPRESA"))));
    owner.filter.bind(st);
    st.open();
    if (!st.next())
        return false;
    owner.NOMEENTIDADE = st.text(0);
    QString cgc = st.text(1);
    cgc.remove(u'.').remove(u'-').remove(u'/');
    owner.CNPJ = cgc;
    return true;
}

} // namespace

std::optional<int> parseCode(const QString& text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok || code <= 0)
        return std::nullopt;
    return code;
}

std::vector<int> ACHA_GRUPO(db::Connection& connection, int group)
{
    std::vector<int> codes;
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select EMPRESA from TABEMPREL where GRUPO = :G order by EMPRESA"));
    st.bind(QStringLiteral("G"), group);
    st.open();
    while (st.next())
        codes.push_back(int(st.int64(0)));
    return codes;
}

std::optional<Owner> ownerOfEntity(db::Connection& connection, int entity)
{
    Owner owner;
    owner.filter = siapc::EntityFilter({entity});
    if (!readOwner(connection, QStringLiteral("1 = 1"), owner))
        return std::nullopt;
    return owner;
}

std::optional<Owner> ownerOfGroup(db::Connection& connection, int group)
{
    std::vector<int> members = ACHA_GRUPO(connection, group);
    if (members.empty())
        return std::nullopt;
    Owner owner;
    owner.filter = siapc::EntityFilter(std::move(members));
    if (!readOwner(connection, QStringLiteral("TIPO = 1"), owner))
        readOwner(connection, QStringLiteral("(TIPO <> 1 or TIPO is null)"), owner);
    return owner;
}

} // namespace volda::licitacon

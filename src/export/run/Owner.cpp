#include "export/run/Owner.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/Recusas.h"

namespace volda::exportrun {

namespace {

QString digitsOf(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

bool groupExists(db::Transaction& tr, int group)
{
    db::Statement st(tr, QStringLiteral("select GRUPO from TABEMPGRUPO where GRUPO = :G"));
    st.bind(QStringLiteral("G"), group);
    st.open();
    return st.next();
}

std::vector<int> groupMembers(db::Transaction& tr, int group)
{
    std::vector<int> codes;
    db::Statement st(tr, QStringLiteral("select EMPRESA from TABEMPREL where GRUPO = :G order by EMPRESA"));
    st.bind(QStringLiteral("G"), group);
    st.open();
    while (st.next())
        codes.push_back(int(st.int64(0)));
    return codes;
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
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    return groupMembers(tr, group);
}

OwnerLookup findOwner(db::Connection& connection, bool byGroup, int code)
{
    OwnerLookup result;
    Owner owner;
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    if (byGroup) {
        std::vector<int> members = groupMembers(tr, code);
        if (members.empty()) {
            if (groupExists(tr, code)) {
                result.emptyGroup = true;
                result.refusal = QStringLiteral("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\")!");
            } else {
                result.refusal = shell::RecusaGrupoNaoEncontrado(QString::number(code));
            }
            return result;
        }
        owner.filter = EntityFilter(std::move(members));
    } else {
        owner.filter = EntityFilter({code});
    }
    // TIPO 1 first, then the lowest code: one rule for every run.
    db::Statement st(tr, QStringLiteral("select NOME, CGC from TABEMPRESA where 1 = 1")
                             + owner.filter.andSql(QStringLiteral("TABEMPRESA"))
                             + QStringLiteral(" order by case when TIPO = 1 then 0 else 1 end, EMPRESA"));
    owner.filter.bind(st);
    st.open();
    if (!st.next()) {
        result.refusal = byGroup ? QStringLiteral("Nenhuma entidade do Grupo de Entidade %1 foi encontrada "
                                                  "no cadastro de entidades!").arg(code)
                                 : shell::RecusaEntidadeNaoEncontrada(QString::number(code));
        return result;
    }
    owner.NOMEENTIDADE = st.text(0).trimmed();
    owner.CNPJ = digitsOf(st.text(1));
    if (owner.CNPJ.isEmpty() || owner.NOMEENTIDADE.isEmpty()) {
        const QString what = owner.CNPJ.isEmpty() && owner.NOMEENTIDADE.isEmpty() ? QStringLiteral("o CNPJ e o nome")
                             : owner.CNPJ.isEmpty()                            ? QStringLiteral("o CNPJ")
                                                                                : QStringLiteral("o nome");
        result.refusal = byGroup ? QStringLiteral("A entidade responsável pelo Grupo de Entidade %1 está sem %2 "
                                                  "no cadastro de entidades: os arquivos não podem ser gerados.")
                                       .arg(code)
                                       .arg(what)
                                 : QStringLiteral("A Entidade Contábil %1 está sem %2 no cadastro de entidades: "
                                                  "os arquivos não podem ser gerados.")
                                       .arg(code)
                                       .arg(what);
        return result;
    }
    result.owner = std::move(owner);
    return result;
}

} // namespace volda::exportrun

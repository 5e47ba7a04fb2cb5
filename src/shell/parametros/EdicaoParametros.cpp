/*
 * Holds a session context variable on the database attachment for the lifetime of one object. The
 * constructor writes a text with user and machine name, and the destructor writes null, which
 * removes the variable. Both go through defineNome, whose transaction is its own and ends at once,
 * so the mark does not depend on the transaction of the save it describes.
 */
#include "shell/parametros/EdicaoParametros.h"

#include <QSysInfo>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::shell {

namespace {

// The variable lives as long as the attachment: any transaction sets it.
void defineNome(db::Connection& conexao, const db::Value& valor)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select rdb$set_context('USER_SESSION', :NOME, :VALOR) from rdb$database"));
    st.bind(QStringLiteral("NOME"), EdicaoParametrosNomeada::variavel());
    st.bind(QStringLiteral("VALOR"), valor);
    st.open();
    // The function is evaluated as its row is fetched, so the result is drained although its value
    // is not used.
    while (st.next()) {
    }
    tr.commit();
}

} // namespace

EdicaoParametrosNomeada::EdicaoParametrosNomeada(db::Connection& conexao, const QString& quem)
    : m_conexao(conexao)
{
    QString nome = quem.trimmed();
    if (nome.isEmpty())
        nome = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    try {
        // Both texts go into one arg call, so a "%2" inside the user name is not taken for a
        // placeholder.
        defineNome(m_conexao, QStringLiteral("usuário %1 em %2")
                                  .arg(nome.isEmpty() ? QStringLiteral("não identificado") : nome,
                                       QSysInfo::machineHostName())
                                  .left(255));
    } catch (const db::DbError&) {
        // Without the name a refused run names both possible causes.
    }
}

EdicaoParametrosNomeada::~EdicaoParametrosNomeada()
{
    try {
        defineNome(m_conexao, db::Value());
    } catch (...) {
    }
}

} // namespace volda::shell

/*
 * Decides whether a database file can be opened by really opening it; the outcome is an optional
 * error, and the yes/no form just negates it. The client-library probe is independent and touches
 * no database.
 */
#include "shell/basedados/TestaConexao.h"

#include <QLibrary>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shell/config/CaminhoPorCodigo.h"

namespace volda::shell {

bool TestaConexao(const ConfigContext& ctx, const CredenciaisBanco& credenciais, const QString& arquivo,
                  const QString& codigoCaminho)
{
    return !TestaConexaoFalha(ctx, credenciais, arquivo, codigoCaminho);
}

std::optional<db::DbError> TestaConexaoFalha(const ConfigContext& ctx, const CredenciaisBanco& credenciais,
                                             const QString& arquivo, const QString& codigoCaminho,
                                             QString* caminhoTestado)
{
    QString codigo = codigoCaminho;
    if (const qsizetype d = codigo.indexOf(QLatin1Char('D')); d >= 0)
        codigo[d] = QLatin1Char('B');
    const QString caminho = CaminhoPorCodigo(ctx, codigo) + arquivo;
    // Handed out before the attempt, so the caller has the path even when opening fails.
    if (caminhoTestado)
        *caminhoTestado = caminho;
    try {
        auto conn = db::Connection::open(ParametrosConexaoPadrao(credenciais, caminho));
        conn->close();
        return std::nullopt;
    } catch (const db::DbError& e) {
        return e;
    }
}

bool ClienteFirebirdCarregavel()
{
    QLibrary lib(QStringLiteral("fbclient"), 2);
    if (!lib.load())
        return false;
    // A client that loads but lacks this entry point, which came with Firebird 3, counts as not
    // loadable.
    return lib.resolve("fb_get_master_interface") != nullptr;
}

} // namespace volda::shell

/*
 * Answers the error translator's two look-ups by opening a connection for the call, reading in a
 * read-only transaction and closing it again. The class holds no connection between calls, just
 * what it needs to find the file and build the filter. An exception derived from std::exception,
 * at whatever step, becomes an empty optional, which the translator tells apart from an answer
 * with empty texts.
 */
#include "shell/erros/ConsultasErroBancoConexao.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/TCadCli.h"
#include "shell/config/CaminhoPorCodigo.h"
#include "shell/config/KolvIni.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

namespace {

std::unique_ptr<db::Connection> abreConexao(const ConfigContext& ctx, const CredenciaisBanco& credenciais)
{
    // The year is asked for at each opening and becomes part of the file name: "2024" gives
    // KOLV2024.FDB.
    const QString ano = LeConfiguracaoKolv(ctx).ano;
    return db::Connection::open(ParametrosConexaoPadrao(
        credenciais, CaminhoPorCodigo(ctx, QStringLiteral("B")) + QStringLiteral("KOLV") + ano + QStringLiteral(".FDB")));
}

QString valorParametro(db::Transaction& tr, const QString& parametro, const QString& filtro)
{
    // filtro is SQL text that continues this WHERE clause and refers to the table by its alias A;
    // the parameter name is bound instead.
    db::Statement st(tr, QStringLiteral("SELECT A.* FROM CONFIG_KOLV A WHERE A.modulo = 'CONTAS' AND A.parametro = ? ")
                             + filtro);
    st.bind(0, parametro);
    st.open();
    return st.next() ? trimText(st.text("VALOR")) : QString();
}

} // namespace

ConsultasErroBancoConexao::ConsultasErroBancoConexao(ConfigContext ctx, CredenciaisBanco credenciais,
                                                     TCadCli* cadcli)
    : m_ctx(std::move(ctx)), m_credenciais(std::move(credenciais)), m_cadcli(cadcli)
{
}

std::optional<ConsultasErroBanco::ParametrosDesconto> ConsultasErroBancoConexao::parametrosDesconto()
{
    try {
        const QString filtro = FiltraDBCadCli(m_cadcli, QStringLiteral("A"), QStringLiteral("AND"));
        auto conn = abreConexao(m_ctx, m_credenciais);
        ParametrosDesconto p;
        {
            // The inner block ends the transaction before the connection is closed below.
            db::Transaction tr(*conn, db::Transaction::Mode::ReadOnly);
            p.receitaDetalhe = valorParametro(tr, QStringLiteral("RECEITA_DETALHE"), filtro);
            p.ctaPagDesco = valorParametro(tr, QStringLiteral("CTA_PAG_DESCO"), filtro);
        }
        conn->close();
        return p;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<ConsultasErroBanco::BloqueioBanco> ConsultasErroBancoConexao::bloqueioBanco()
{
    try {
        auto conn = abreConexao(m_ctx, m_credenciais);
        BloqueioBanco b;
        {
            db::Transaction tr(*conn, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
            st.open();
            // Only the first row counts. With no row the three texts stay empty but a value is
            // still returned, so the translator sees "not locked", not a failed look-up.
            if (st.next()) {
                b.bloqBanco = st.text("BLOQBANCO");
                b.bloqNome = st.text("BLOQNOME");
                b.bloqMsg = st.text("BLOQMSG");
            }
        }
        conn->close();
        return b;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace volda::shell

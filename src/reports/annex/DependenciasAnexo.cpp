#include "reports/annex/DependenciasAnexo.h"

#include <optional>

#include <QDate>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/annex/FalhaRelatorio.h"
#include "shell/basedados/FalhaConexao.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/CaminhoPorCodigo.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

namespace volda::reports::anexo {

DependenciasAnexo dependenciasDoTdm(shell::Tdm& dm, ui::MessageDialogs& dialogs, report::DetailsLog registroDetalhes)
{
    shell::Tdm* tdm = &dm;
    return DependenciasAnexo{
        dm.Conexao(),
        [tdm]() -> db::Connection* {
            try {
                return &tdm->ConexaoAntSemArquivosTexto();
            } catch (const db::DbError& e) {
                // A refused password, a lock or a lost server is not "no
                // database of last year": it is told.
                if (!shell::BancoAusente(e))
                    throw;
                return nullptr;
            } catch (const shell::ErroBancoIndisponivel&) {
                // There, but locked, damaged or forbidden: told, not taken
                // for a missing database.
                throw;
            } catch (const std::exception&) {
                return nullptr;
            }
        },
        dialogs,
        [tdm](const QString& texto) { tdm->TrataErroBanco(texto); },
        dm.Cadcli().Empresa().toInt(),
        false,
        std::move(registroDetalhes),
        [ctx = dm.contexto()](int ano) { return shell::CaminhoBancoExercicio(ctx, ano); },
    };
}

DependenciasAnexo dependenciasSemJanela(shell::ContextoRelatorio& ctx, report::DetailsLog registroDetalhes)
{
    DependenciasAnexo d = dependenciasDoTdm(ctx.dm, ctx.dialogs, std::move(registroDetalhes));
    d.semJanela = true;
    // Last year's database there but unusable refuses the run as a missing
    // one does: its sentence, naming the file, on stderr (not taken for a
    // fault of this exercise's database).
    d.conexaoAnt = [anterior = std::move(d.conexaoAnt)]() -> db::Connection* {
        try {
            return anterior();
        } catch (const shell::ErroBancoIndisponivel& e) {
            throw RecusaSemJanela(e.message());
        }
    };
    return d;
}

bool janelaTemValores(shell::ContextoRelatorio& ctx)
{
    const int ano = ctx.dm.Mexer().trimmed().toInt();
    const int mes = ctx.opcoes.mes.isEmpty() ? 12 : ctx.opcoes.mes.toInt();
    if (ano <= 1 || mes < 1 || mes >= 12)
        return false;  // the twelve months are this exercise's alone
    db::Connection* anterior = nullptr;
    try {
        anterior = &ctx.dm.ConexaoAntSemArquivosTexto();
    } catch (const db::DbError& e) {
        if (!shell::BancoAusente(e))
            throw;
        return true;  // the annex itself refuses, naming the missing database
    }
    std::optional<int> entidade;
    if (!ctx.opcoes.entidade.trimmed().isEmpty())
        entidade = ctx.opcoes.entidade.trimmed().toInt();
    const QDate inicio(ano - 1, mes + 1, 1);
    const QDate fim(ano - 1, 12, 31);
    if (!shell::semDadosParaRelatorio(*anterior, entidade, ctx.opcoes.escopo, inicio, fim))
        return true;
    // A liquidation of an earlier commitment is a month's figure too.
    db::Transaction tr(*anterior, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT FIRST 1 1 FROM DESSUB L INNER JOIN DESPES E ON E.PKEMP = L.PKEMP "
                                        "INNER JOIN DESDIS B ON B.FICHA = E.FICHA WHERE L.DATAE BETWEEN :I AND :F")
                             + (entidade ? QStringLiteral(" AND B.EMPRESA = :E") : QString()));
    st.bind(QStringLiteral("I"), inicio);
    st.bind(QStringLiteral("F"), fim);
    if (entidade)
        st.bind(QStringLiteral("E"), *entidade);
    st.open();
    return st.next();
}

} // namespace volda::reports::anexo

/*
 * Runs one report from the command line and turns the outcome into an exit status, with a sentence
 * on the output or error stream. parseOpcoesRelatorio checks the form of the arguments,
 * relatorioPedido finds the report and checks that it takes those options, and only then does
 * executaRelatorio touch the database. There verificaBanco confirms the entity and looks for
 * something to print before the report's own generator is called. Each report describes what it
 * accepts in an OpcoesAceitas, which drives the refusals and the usage text alike.
 */
#include "shell/relatorios/RelatorioLinhaComando.h"

#include <exception>

#include <QDate>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/funcoes/Recusas.h"

namespace volda::shell {

bool pedeRelatorio(const QStringList& args)
{
    return args.contains(QStringLiteral("--relatorio"));
}

std::optional<OpcoesRelatorio> parseOpcoesRelatorio(const QStringList& args, QString* erro)
{
    OpcoesRelatorio o;
    // Starts at 1 because the first argument is the program's own name. Each option takes exactly
    // one value, which the loop consumes as well; when an option is repeated, the last value wins.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        QString* alvo = nullptr;
        if (a == QStringLiteral("--relatorio"))
            alvo = &o.nome;
        else if (a == QStringLiteral("--mes"))
            alvo = &o.mes;
        else if (a == QStringLiteral("--pdf"))
            alvo = &o.pdf;
        else if (a == QStringLiteral("--pasta-kolv"))
            alvo = &o.pastaKolv;
        else if (a == QStringLiteral("--entidade"))
            alvo = &o.entidade;
        else if (a == QStringLiteral("--escopo"))
            alvo = &o.escopo;
        if (!alvo) {
            *erro = QStringLiteral("Opção desconhecida: %1").arg(a);
            return std::nullopt;
        }
        // A following word that starts with "--" counts as the next option, so "--mes --pdf x"
        // reports a missing value for --mes instead of taking "--pdf" as the month.
        if (i + 1 >= args.size() || args.at(i + 1).startsWith(QStringLiteral("--"))) {
            *erro = QStringLiteral("Falta o valor de %1.").arg(a);
            return std::nullopt;
        }
        *alvo = args.at(++i);
    }
    if (o.nome.isEmpty()) {
        *erro = QStringLiteral("Informe o relatório com --relatorio.");
        return std::nullopt;
    }
    if (o.pdf.isEmpty()) {
        *erro = QStringLiteral("Informe o arquivo PDF com --pdf.");
        return std::nullopt;
    }
    // The month is optional at this stage, as only recusaOpcoes knows whether the report requires
    // one.
    if (!o.mes.isEmpty()) {
        bool ok = false;
        const int m = o.mes.toInt(&ok);
        if (!ok || m < 1 || m > 12) {
            *erro = QStringLiteral("Mês inválido: %1 (use 01 a 12).").arg(o.mes);
            return std::nullopt;
        }
        // Normalised to two digits, so "3" and "03" both reach the report as "03".
        o.mes = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    }
    return o;
}

QString usoRelatorio(const QList<RelatorioHeadless>& registro)
{
    QString s = QStringLiteral(
        "Uso: volda --relatorio NOME --pdf ARQUIVO [--pasta-kolv PASTA] [as opções do relatório]\n"
        "Relatórios e as opções que cada um aceita:\n");
    for (const RelatorioHeadless& r : registro) {
        // Each report with the options it takes, so that the usage never
        // offers one the report would refuse.
        const OpcoesAceitas& a = r.aceita;
        QStringList opcoes;
        if (a.mes)
            opcoes << (a.exigeMes ? QStringLiteral("--mes MM") : QStringLiteral("[--mes MM]"));
        if (a.entidade)
            opcoes << (a.escopoComEntidade.isEmpty()
                           ? QStringLiteral("[--entidade N]")
                           : QStringLiteral("[--entidade N (com --escopo %1)]").arg(a.escopoComEntidade));
        if (!a.escopos.isEmpty())
            opcoes << QStringLiteral("[--escopo %1]").arg(a.escopos.join(u'|'));
        // The negative width pads on the right to 14 characters, which lines up the descriptions;
        // the second line pads an empty name the same way, so the options fall under the
        // description.
        s += QStringLiteral("  %1  %2\n").arg(r.nome, -14).arg(r.descricao);
        s += QStringLiteral("  %1  %2\n")
                 .arg(QString(), -14)
                 .arg(opcoes.isEmpty() ? QStringLiteral("(sem opções)") : opcoes.join(u' '));
    }
    return s;
}

namespace {

QString descreveAceitas(const OpcoesAceitas& a)
{
    QStringList partes;
    if (a.mes)
        partes << QStringLiteral("--mes");
    if (a.entidade)
        partes << (a.escopoComEntidade.isEmpty() ? QStringLiteral("--entidade")
                                                 : QStringLiteral("--entidade (com --escopo %1)").arg(a.escopoComEntidade));
    // The accepted scopes are shown joined by a bar, for example "--escopo legislativo|rpps" for a
    // report that takes those two.
    if (!a.escopos.isEmpty())
        partes << QStringLiteral("--escopo %1").arg(a.escopos.join(u'|'));
    return partes.isEmpty() ? QStringLiteral("Este relatório não aceita opções além de --pdf e --pasta-kolv.")
                            : QStringLiteral("Este relatório aceita: %1.").arg(partes.join(QStringLiteral(", ")));
}

// TABEMPRESA.TIPO of the entity a scope needs (0: none).
int tipoDoEscopo(const QString& escopo)
{
    // The comparison is exact, so the caller passes the scope trimmed and in lower case.
    if (escopo == QStringLiteral("legislativo"))
        return 2;
    if (escopo == QStringLiteral("rpps"))
        return 8;
    return 0;
}

bool existe(db::Connection& conexao, const QString& sql, const std::vector<std::pair<QString, db::Value>>& valores)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    // Each name in the list must be a parameter of the statement, which is why callers add :E only
    // together with the clause that uses it.
    for (const auto& [nome, valor] : valores)
        st.bind(nome, valor);
    st.open();
    // Only the presence of a first row matters; its content is not read.
    return st.next();
}

// The checks of the database before a report runs; the exit status and
// its sentence, or nullopt to go on.
std::optional<std::pair<int, QString>> verificaBanco(const RelatorioHeadless& r, ContextoRelatorio& ctx)
{
    const OpcoesRelatorio& o = ctx.opcoes;
    Tdm& dm = ctx.dm;
    db::Connection& c = dm.Conexao();
    std::optional<int> entidade;
    // A blank entity leaves the optional empty, and the checks below then cover all entities.
    if (!o.entidade.trimmed().isEmpty()) {
        bool ok = false;
        const int e = o.entidade.trimmed().toInt(&ok);
        if (!ok || e <= 0)
            return std::pair{int(OpcaoErrada),
                             QStringLiteral("Entidade inválida: %1 (informe o código numérico da entidade).").arg(o.entidade)};
        // A malformed number is a wrong option, but a well-formed code without a record is a
        // refused report, so the two end with different statuses.
        if (!existe(c, QStringLiteral("SELECT 1 FROM TABEMPRESA WHERE EMPRESA = :E"), {{QStringLiteral("E"), e}}))
            return std::pair{int(RelatorioRecusado), RecusaEntidadeNaoEncontrada(QString::number(e))};
        entidade = e;
    }
    // Text that is not a number gives 0, and semDadosAteOMes then skips the search by period and
    // checks the scope alone.
    const int ano = dm.Mexer().trimmed().toInt();
    // Without a month the whole year is searched. When nothing is found, the report still runs
    // only if it supplies temValores, the scope's entity exists and temValores finds something to
    // print. The second call passes year 0 to repeat just the scope check.
    if (const auto motivo = semDadosAteOMes(c, entidade, o.escopo, ano, o.mes.isEmpty() ? 12 : o.mes.toInt())) {
        // A scope without its entity has nothing at all; a quiet period may
        // still have balances to print.
        if (!r.temValores || semDadosAteOMes(c, entidade, o.escopo, 0, 12) || !r.temValores(ctx))
            return std::pair{int(NadaARelatar), *motivo};
    }
    return std::nullopt;
}

// The sentence on `err`, and on its own line the file the technical text
// went to (report::userText separates them for a message box).
void escreveErroBanco(const db::DbError& e, QTextStream& err, const report::DetailsLog& detalhes)
{
    const ErroBancoTraduzido t = TraduzErroBanco(e);
    err << t.mensagem << Qt::endl;
    // The log callback may be empty or may return no file name; in both cases the user gets the
    // translated sentence alone.
    const QString arquivo = detalhes ? detalhes(t.detalhes) : QString();
    if (!arquivo.isEmpty())
        err << QStringLiteral("Detalhes técnicos em %1.").arg(arquivo) << Qt::endl;
}

} // namespace

std::optional<QString> semDadosParaRelatorio(db::Connection& c, std::optional<int> entidade, const QString& escopoDado,
                                             const QDate& inicio, const QDate& fim)
{
    const QString escopo = escopoDado.trimmed().toLower();
    // A scope that maps to 0 needs no particular kind of entity and skips this check.
    if (const int tipo = tipoDoEscopo(escopo)) {
        if (!existe(c, QStringLiteral("SELECT 1 FROM TABEMPRESA WHERE TIPO = :T"), {{QStringLiteral("T"), tipo}}))
            return QStringLiteral("Não há entidade %1 cadastrada: nada a imprimir no escopo %2.")
                .arg(tipo == 2 ? QStringLiteral("do Poder Legislativo") : QStringLiteral("de previdência (RPPS)"), escopo);
    }
    // Invalid dates are how semDadosAteOMes asks for the scope check alone, so reaching this point
    // means there is no objection.
    if (!inicio.isValid() || !fim.isValid())
        return std::nullopt;
    std::vector<std::pair<QString, db::Value>> valores = {{QStringLiteral("I"), inicio}, {QStringLiteral("F"), fim}};
    QString daEntidade;
    // The value and the clause are added together and serve both queries below; with one but not
    // the other, the statement and its parameters would not match.
    if (entidade) {
        valores.push_back({QStringLiteral("E"), *entidade});
        daEntidade = QStringLiteral(" AND B.EMPRESA = :E");
    }
    const bool receita = existe(c, QStringLiteral("SELECT FIRST 1 1 FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA "
                                                  "WHERE A.DTLAN BETWEEN :I AND :F") + daEntidade, valores);
    // Expenses are searched only when no revenue was found, since a single entry of either kind is
    // enough. BETWEEN includes both the first and the last day.
    if (receita || existe(c, QStringLiteral("SELECT FIRST 1 1 FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                                            "WHERE A.DATAE BETWEEN :I AND :F") + daEntidade, valores))
        return std::nullopt;
    const QString periodo = QStringLiteral("%1 a %2").arg(inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                                          fim.toString(QStringLiteral("dd/MM/yyyy")));
    return entidade ? QStringLiteral("A entidade %1 não tem receitas arrecadadas nem empenhos de %2: nada a imprimir.")
                          .arg(*entidade).arg(periodo)
                    : QStringLiteral("Não há receitas arrecadadas nem empenhos de %1: nada a imprimir.").arg(periodo);
}

std::optional<QString> semDadosAteOMes(db::Connection& conexao, std::optional<int> entidade, const QString& escopo,
                                       int ano, int mes)
{
    if (ano <= 0 || mes < 1 || mes > 12)
        return semDadosParaRelatorio(conexao, entidade, escopo, QDate(), QDate());
    // The last day is found by going to the first of the next month and back one day, which
    // handles month lengths and leap years: for 2024 and month 2 it goes from 01/02 to 01/03 and
    // back to 29/02.
    return semDadosParaRelatorio(conexao, entidade, escopo, QDate(ano, 1, 1),
                                 QDate(ano, mes, 1).addMonths(1).addDays(-1));
}

QString recusaOpcoes(const OpcoesRelatorio& o, const RelatorioHeadless& r)
{
    const OpcoesAceitas& a = r.aceita;
    auto recusa = [&](const QString& opcao) {
        return QStringLiteral("O relatório %1 não aceita %2. %3").arg(r.nome, opcao, descreveAceitas(a));
    };
    if (!o.mes.isEmpty() && !a.mes)
        return recusa(QStringLiteral("--mes"));
    if (!o.entidade.isEmpty() && !a.entidade)
        return recusa(QStringLiteral("--entidade"));
    // Lower-cased before the comparisons, so "RPPS" matches "rpps"; the scopes a report registers
    // must therefore be written in lower case.
    const QString escopo = o.escopo.trimmed().toLower();
    if (!o.escopo.isEmpty()) {
        if (a.escopos.isEmpty())
            return recusa(QStringLiteral("--escopo"));
        if (!a.escopos.contains(escopo))
            return recusa(QStringLiteral("--escopo %1").arg(o.escopo));
    }
    // Entity and scope must come together here. With escopoComEntidade "rpps", --entidade alone is
    // refused, and so is --escopo rpps without an entity; leaving both out is accepted.
    if (!a.escopoComEntidade.isEmpty()) {
        const bool comEscopo = escopo == a.escopoComEntidade;
        if (!o.entidade.isEmpty() && !comEscopo)
            return QStringLiteral("O relatório %1 aceita --entidade só com --escopo %2.").arg(r.nome, a.escopoComEntidade);
        if (o.entidade.isEmpty() && comEscopo)
            return QStringLiteral("O escopo %1 pede a entidade: informe --entidade.").arg(a.escopoComEntidade);
    }
    // Comes last, so an option the report does not take is reported before a missing month.
    if (a.exigeMes && o.mes.isEmpty())
        return QStringLiteral("O relatório %1 pede o mês de referência: informe --mes MM.").arg(r.nome);
    return {};
}

const RelatorioHeadless* relatorioPedido(const OpcoesRelatorio& opcoes, const QList<RelatorioHeadless>& registro,
                                         QTextStream& err)
{
    // Names match regardless of case, and the first match decides: if its options are refused, the
    // search ends there. The pointer returned refers to an element of registro, so the list must
    // outlive its use and stay unchanged meanwhile.
    for (const RelatorioHeadless& r : registro) {
        if (r.nome.compare(opcoes.nome, Qt::CaseInsensitive) != 0)
            continue;
        const QString recusa = recusaOpcoes(opcoes, r);
        if (recusa.isEmpty())
            return &r;
        err << recusa << Qt::endl;
        return nullptr;
    }
    // Only an unknown name brings the full usage; refused options get their own sentence, which
    // already says what the report accepts.
    err << QStringLiteral("Relatório desconhecido: %1").arg(opcoes.nome) << Qt::endl << usoRelatorio(registro);
    return nullptr;
}

int executaRelatorio(const OpcoesRelatorio& opcoes, const QList<RelatorioHeadless>& registro, Tdm& dm,
                     ui::MessageDialogs& dialogs, QTextStream& out, QTextStream& err,
                     const report::DetailsLog& detalhes)
{
    // The reason is already on err when this returns null, so only the status is left to give.
    const RelatorioHeadless* pedido = relatorioPedido(opcoes, registro, err);
    if (!pedido)
        return OpcaoErrada;
    const RelatorioHeadless& r = *pedido;
    ContextoRelatorio ctx{dm, dialogs, out, opcoes};
    // The checks run inside the try as well, because their queries can fail just like those of the
    // report.
    try {
        if (const auto parada = verificaBanco(r, ctx)) {
            err << parada->second << Qt::endl;
            return parada->first;
        }
        // A generator that returns false ends with the refused status, and no further sentence is
        // added here.
        if (!r.gera(ctx))
            return RelatorioRecusado;
    } catch (const SemDadosRelatorio& e) {
        err << e.mensagem() << Qt::endl;
        return NadaARelatar;
    } catch (const db::DbError& e) {
        escreveErroBanco(e, err, detalhes);
        return RelatorioRecusado;
    } catch (const std::exception& e) {
        // The general handler stays last: placed earlier, it would also catch the more specific
        // exceptions that derive from std::exception, and they would lose their own message or
        // status.
        err << QString::fromUtf8(e.what()) << Qt::endl;
        return RelatorioRecusado;
    }
    // Reached only when the generator returned true, so the output stream names the PDF on success
    // alone.
    out << QStringLiteral("Relatório gravado em %1").arg(opcoes.pdf) << Qt::endl;
    return RelatorioGravado;
}

} // namespace volda::shell

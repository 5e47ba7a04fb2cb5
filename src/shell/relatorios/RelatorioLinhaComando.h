#pragma once

#include <functional>
#include <optional>
#include <stdexcept>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "platform/report/ReportResult.h"

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class Tdm;

// A report asked for without a window:
//   volda --relatorio NOME --mes MM --pdf ARQUIVO [--pasta-kolv PASTA] [--entidade N]
//         [--escopo consolidado|executivo|legislativo|unidade|rpps]
struct OpcoesRelatorio {
    QString nome;
    QString mes;        // "01".."12"
    QString pdf;        // file written
    QString pastaKolv;  // folder holding Kolv.ini (empty: the program's)
    QString entidade;   // entity code where the report has one
    QString escopo;     // scope of the RGF annexes where the report has one
};

// True when the arguments ask for a headless report (--relatorio).
bool pedeRelatorio(const QStringList& args);
// Parses the arguments (program name first); nullopt with `erro` filled
// for an unknown option or a missing or bad value.
std::optional<OpcoesRelatorio> parseOpcoesRelatorio(const QStringList& args, QString* erro);

// What a report function gets: the shared data module (start-up checks
// passed), the dialogs of a run without a window and the options.
struct ContextoRelatorio {
    Tdm& dm;
    ui::MessageDialogs& dialogs;
    QTextStream& out;
    const OpcoesRelatorio& opcoes;
};

// Writes the report's PDF; true when written. Failures are told through
// the dialogs (or thrown) and give false.
using FuncaoRelatorio = std::function<bool(ContextoRelatorio&)>;

// The options a report takes besides --pdf and --pasta-kolv.
struct OpcoesAceitas {
    bool mes = false;
    bool entidade = false;
    QStringList escopos;          // the values of --escopo, the default first; empty: no --escopo
    QString escopoComEntidade;    // the scope --entidade goes with; empty: any
    bool exigeMes = false;        // --mes must be given (the report has no default month)
};

// One entry of the registry of headless reports (app/main.cpp lists them,
// one line per report).
struct RelatorioHeadless {
    QString nome;
    QString descricao;
    FuncaoRelatorio gera;
    OpcoesAceitas aceita;
    // Reports whose figures are not all of the period (cash balances, debts
    // left from earlier exercises): true when some figure has a value, and
    // the report prints even where the period has neither revenue nor
    // commitments (January). Empty: the period alone decides.
    FuncaoRelatorio temValores = {};
};

QString usoRelatorio(const QList<RelatorioHeadless>& registro);

// Exit status of a headless report.
enum CodigoSaidaRelatorio : int {
    RelatorioGravado = 0,
    RelatorioRecusado = 1,  // unknown entity, or a failure
    NadaARelatar = 2,       // no data for the period or no entity of the scope
    // A wrong option, value or report name: the same status as the other
    // headless runs give a wrong option.
    OpcaoErrada = 5,
};

// Why the options do not fit the report (an option it does not take, a
// scope it does not have, a month it needs), naming what it takes; empty
// when they fit.
QString recusaOpcoes(const OpcoesRelatorio& opcoes, const RelatorioHeadless& relatorio);

// The report the options name, when they fit it (recusaOpcoes); nullptr
// otherwise, with the refusal on `err` (the usage after an unknown name):
// the exit status is then OpcaoErrada. Reads no database, so that a wrong
// option is refused before the start-up checks.
const RelatorioHeadless* relatorioPedido(const OpcoesRelatorio& opcoes, const QList<RelatorioHeadless>& registro,
                                         QTextStream& err);

// Thrown by a report that finds nothing to print: the sentence for the user.
class SemDadosRelatorio : public std::runtime_error {
public:
    explicit SemDadosRelatorio(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Why a report has nothing to print: the scope ("legislativo", "rpps")
// has no entity, or the entity (every entity without one) has neither a
// revenue receipt nor a commitment from `inicio` to `fim`. Nullopt when
// there is something to print (dates not valid: the scope alone is
// checked). The headless runs and the report screens
// ask this one check before they build a statement.
std::optional<QString> semDadosParaRelatorio(db::Connection& conexao, std::optional<int> entidade,
                                             const QString& escopo, const QDate& inicio, const QDate& fim);
// The same from 1 January of the exercise `ano` to the end of month `mes`
// (1 to 12); an exercise year of 0 or less checks the scope alone.
std::optional<QString> semDadosAteOMes(db::Connection& conexao, std::optional<int> entidade, const QString& escopo,
                                       int ano, int mes);

// Runs the named report on `dm`. Before it runs: the options it does not
// take, an entity not registered, a scope without its entity and a period
// without revenue receipts or commitments (unless the report's
// `temValores` finds a figure) are refused with a sentence on `err`. A database error is told on `err` as a Portuguese sentence and the
// file `detalhes` logged its technical text (codes, SQL) to; that text is
// never printed. The exit status is a CodigoSaidaRelatorio.
int executaRelatorio(const OpcoesRelatorio& opcoes, const QList<RelatorioHeadless>& registro, Tdm& dm,
                     ui::MessageDialogs& dialogs, QTextStream& out, QTextStream& err,
                     const report::DetailsLog& detalhes);

} // namespace volda::shell

#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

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

// One entry of the registry of headless reports (app/main.cpp lists them,
// one line per report).
struct RelatorioHeadless {
    QString nome;
    QString descricao;
    FuncaoRelatorio gera;
};

QString usoRelatorio(const QList<RelatorioHeadless>& registro);

// Runs the named report on `dm`; the exit status: 0 written, 1 refused or
// failed, 2 unknown name. Exceptions of the report are written to `err`.
int executaRelatorio(const OpcoesRelatorio& opcoes, const QList<RelatorioHeadless>& registro, Tdm& dm,
                     ui::MessageDialogs& dialogs, QTextStream& out, QTextStream& err);

} // namespace volda::shell

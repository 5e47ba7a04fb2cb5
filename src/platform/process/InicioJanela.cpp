#include "platform/process/InicioJanela.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "platform/process/PastaExecucao.h"

namespace volda::platform {

namespace {

struct MensagemRetida {
    QtMsgType tipo;
    QString texto;
};

// A message handler is a plain function: what it needs lives here, for the
// one guard of the program's start.
QtMessageHandler anterior = nullptr;
int codigoSaida = 0;
std::vector<MensagemRetida> retidas;

void trataMensagem(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (tipo == QtFatalMsg) {
        std::fputs(TextoSemTela(), stderr);
        std::fputc('\n', stderr);
        // Nothing is open yet: no database, no file of the user. _Exit runs
        // no exit handler: the run's own runtime folder goes first.
        LiberaPastaExecucao();
        std::_Exit(codigoSaida);
    }
    retidas.push_back({tipo, texto});
}

} // namespace

InicioJanela::InicioJanela(int codigoSemTela)
{
    codigoSaida = codigoSemTela;
    retidas.clear();
    anterior = qInstallMessageHandler(trataMensagem);
}

InicioJanela::~InicioJanela()
{
    qInstallMessageHandler(anterior);
    for (const MensagemRetida& m : retidas) {
        switch (m.tipo) {
        case QtDebugMsg: qDebug("%s", qUtf8Printable(m.texto)); break;
        case QtInfoMsg: qInfo("%s", qUtf8Printable(m.texto)); break;
        case QtWarningMsg: qWarning("%s", qUtf8Printable(m.texto)); break;
        default: qCritical("%s", qUtf8Printable(m.texto)); break;
        }
    }
    retidas.clear();
}

const char* TextoSemTela()
{
    return "A janela do VOLDA não pôde ser aberta: não há tela disponível (a plataforma gráfica não pôde ser "
           "iniciada; verifique as variáveis DISPLAY e QT_QPA_PLATFORM). As entradas sem janela (--relatorio, "
           "--siapc, --licitacon) funcionam sem tela.";
}

} // namespace volda::platform

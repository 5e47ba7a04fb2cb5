/*
 * Turns a failed database open into a cause the user can act on, and that cause into the
 * Portuguese text shown. ClassificaFalhaConexao weighs the engine's codes, the system's codes, the
 * local disk and, for a remote server, a trial connection to its port. BancoAusente answers a
 * narrower question from the error alone. Both MensagemFalha functions share causaDoBanco and add
 * their own consequence, while MensagemBancoDeOutroSistema serves a database that did open.
 */
#include "shell/basedados/FalhaConexao.h"

#include <algorithm>

#include <QFileInfo>
#include <QTcpSocket>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionParams.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::shell {

namespace {

constexpr long kBadDbFormat = 335544323;     // isc_bad_db_format
constexpr long kIoReadErr = 335544736;       // isc_io_read_err
constexpr long kIoError = 335544344;         // isc_io_error
constexpr long kIoOpenErr = 335544734;       // isc_io_open_err
constexpr long kAlreadyOpened = 335545107;   // isc_already_opened
constexpr long kLockDirAccess = 335544992;   // isc_lock_dir_access
constexpr long kLogin = 335544472;           // isc_login
constexpr long kNetLookupErr = 335544704;    // isc_net_lookup_err
constexpr long kHostUnknown = 335544706;     // isc_host_unknown
constexpr long kNetConnectErr = 335544722;   // isc_net_connect_err
constexpr long kEconnrefused = 111;         // the system's error when a client carries it
constexpr long kWsaEconnrefused = 10061;
constexpr long kEacces = 13;                 // the system's "permission denied"
constexpr long kWsaEacces = 5;               // ERROR_ACCESS_DENIED
constexpr quint16 kPortaFirebird = 3050;
// The knock blocks the calling thread while it waits, so this bounds how long the user may wait
// for the message.
constexpr int kEsperaBatidaMs = 3000;
// isc_net_connect_err is here as well as in kNetConnectErr: a failed connection not shown to be a
// refusal ends up as "did not answer".
constexpr long kSemResposta[] = {
    335544721,  // isc_network_error
    335544722,  // isc_net_connect_err
    335544723,  // isc_net_connect_listen_err
    335544726,  // isc_net_read_err
    335544727,  // isc_net_write_err
    335544741,  // isc_lost_db_connection
    335544421,  // isc_connect_reject: something else answers on that port
};

// The server part of a remote path: "srv/3051:/dados/a.fdb" is cut at the first colon to
// "srv/3051", then at the slash to "srv". It expects a remote path; a drive letter would be taken
// for a server, "C:\a.fdb" giving "C".
QString servidorDe(const QString& caminho)
{
    const QString c = caminho.trimmed();
    const qsizetype dois = c.indexOf(u':');
    QString servidor = dois > 0 ? c.left(dois) : c;
    if (const qsizetype barra = servidor.indexOf(u'/'); barra > 0)
        servidor = servidor.left(barra);
    return servidor;
}

// The database's port: "host/port:path", 3050 when none is given.
quint16 portaDe(const QString& caminho)
{
    QString c = caminho.trimmed();
    if (const qsizetype dois = c.indexOf(u':'); dois > 0)
        c = c.left(dois);
    // Text after the slash that is not a number from 1 to 65535 is ignored: "srv/3051" gives 3051,
    // while "srv/abc" and "srv/70000" both give 3050.
    if (const qsizetype barra = c.indexOf(u'/'); barra > 0) {
        bool ok = false;
        const uint p = c.mid(barra + 1).toUInt(&ok);
        if (ok && p > 0 && p <= 65535)
            return quint16(p);
    }
    return kPortaFirebird;
}

// The server as Kolv.ini names it: "endereço srv, porta 3051".
QString enderecoDe(const QString& caminho)
{
    return QStringLiteral("endereço %1, porta %2").arg(servidorDe(caminho)).arg(portaDe(caminho));
}

// True when the server's machine refuses a TCP connection on the
// database's port within a few seconds.
bool PortaRecusaConexao(const QString& caminho)
{
    // A path with no server before a colon has no port to knock on.
    if (caminho.trimmed().indexOf(u':') <= 0)
        return false;
    QTcpSocket s;
    s.connectToHost(servidorDe(caminho), portaDe(caminho));
    if (s.waitForConnected(kEsperaBatidaMs)) {
        // Something accepted the connection, which is all the knock has to learn; the socket is
        // dropped without sending anything.
        s.abort();
        return false;
    }
    // A timeout or a failed name lookup also lands here and answers false, because neither proves
    // that the port is closed.
    return s.error() == QAbstractSocket::ConnectionRefusedError;
}

} // namespace

// The first test that matches decides, and one error can carry several codes, so the order of the
// tests is part of the result. Server and password causes come first, then a file in use, and only
// then the tests that look at the file itself.
CausaFalhaConexao ClassificaFalhaConexao(const db::DbError& e, const QString& caminho)
{
    // Filled only to ask isRemote() about the path; nothing is opened with it.
    db::ConnectionParams p;
    p.database = caminho;
    if (e.hasCode(kLogin))
        return CausaFalhaConexao::SenhaRecusada;
    if (e.hasCode(kHostUnknown) || e.hasCode(kNetLookupErr))
        return CausaFalhaConexao::NomeNaoEncontrado;
    // The client says "failed to establish a connection" alike for a port
    // nobody listens on and for a server that never answers; unless it
    // carried the system's refusal, knocking on the port tells them apart.
    const auto& sistema = e.systemErrors();
    const bool recusadaPeloSistema =
        std::find(sistema.begin(), sistema.end(), kEconnrefused) != sistema.end()
        || std::find(sistema.begin(), sistema.end(), kWsaEconnrefused) != sistema.end();
    // The knock comes last in the condition, so its wait is paid only for a remote path whose
    // connect error brought no system refusal. For "srv:/dados/a.fdb" a closed port gives
    // ServidorAusente; a port that stays silent falls through to the loop below and gives
    // ServidorNaoResponde.
    if (e.hasCode(kNetConnectErr) && (recusadaPeloSistema || (p.isRemote() && PortaRecusaConexao(caminho))))
        return CausaFalhaConexao::ServidorAusente;
    for (long c : kSemResposta)
        if (e.hasCode(c))
            return CausaFalhaConexao::ServidorNaoResponde;
    // Tested ahead of the open error below, so an error that carries both is told as a file in
    // use, not as a missing one.
    if (e.hasCode(kAlreadyOpened) || e.hasCode(kLockDirAccess))
        return CausaFalhaConexao::EmUso;
    // Only a local path can be checked on this machine's disk; a remote one has to be judged by
    // the codes that follow.
    if (!p.isRemote() && !QFileInfo::exists(caminho.trimmed()))
        return CausaFalhaConexao::ArquivoAusente;
    // The engine reports a file it may not open as an open error, like a
    // missing one; the system's code, or the file's own rights, tell.
    if (e.hasCode(kIoOpenErr)) {
        const QFileInfo f(caminho.trimmed());
        const bool negadoPeloSistema = std::find(sistema.begin(), sistema.end(), kEacces) != sistema.end()
            || std::find(sistema.begin(), sistema.end(), kWsaEacces) != sistema.end();
        // A local file is known to exist by now, so lacking either the read or the write right is
        // enough. For a remote file only the system's code counts, since its rights cannot be seen
        // from here.
        if (negadoPeloSistema || (!p.isRemote() && (!f.isReadable() || !f.isWritable())))
            return CausaFalhaConexao::SemPermissao;
    }
    // A file shorter than a database page fails its first read.
    if (e.hasCode(kBadDbFormat) || e.hasCode(kIoReadErr)
        || (e.hasCode(kIoError) && e.message().contains(QLatin1String("\"read\""))))
        return CausaFalhaConexao::NaoEBanco;
    // For a remote path, an open error that brought no denial is taken as a missing file.
    if (e.hasCode(kIoOpenErr))
        return CausaFalhaConexao::ArquivoAusente;
    return CausaFalhaConexao::Outra;
}

// Uses the codes alone, without touching disk or network. The exclusions must come before the open
// error: an error with both kIoOpenErr and kAlreadyOpened answers false, because the file is there
// but held.
bool BancoAusente(const db::DbError& e)
{
    if (e.hasCode(kLogin) || e.hasCode(kAlreadyOpened) || e.hasCode(kLockDirAccess) || e.isLockConflict()
        || e.isConnectionLost())
        return false;
    for (long c : kSemResposta)
        if (e.hasCode(c))
            return false;
    return e.hasCode(kIoOpenErr);
}

namespace {

// What is wrong with the database at `caminho`, without the consequence.
QString causaDoBanco(CausaFalhaConexao causa, const QString& caminho)
{
    // There is no default label: a cause without a case of its own leaves the switch and gets the
    // general sentence at the end, as Outra does.
    switch (causa) {
    case CausaFalhaConexao::ArquivoAusente:
        return QStringLiteral("A Base de Dados ") + caminho + QStringLiteral(" não foi encontrada !!!");
    case CausaFalhaConexao::NaoEBanco:
        return QStringLiteral("O arquivo ") + caminho
               + QStringLiteral(" não é uma Base de Dados do Firebird ou está danificado !!!");
    case CausaFalhaConexao::EmUso:
        return QStringLiteral("A Base de Dados ") + caminho
               + QStringLiteral(" está aberta por outro processo (outra geração ou janela deste sistema, outro "
                                "servidor Firebird ou outro programa) e não pode ser usada agora !!! Aguarde que "
                                "o outro processo a feche e tente de novo.");
    case CausaFalhaConexao::SemPermissao:
        return QStringLiteral("Sem permissão para abrir a Base de Dados ") + caminho
               + QStringLiteral(" !!! O usuário do sistema (ou o serviço do Firebird) precisa ler e gravar esse "
                                "arquivo.");
    case CausaFalhaConexao::SenhaRecusada:
        return QStringLiteral("O servidor recusou o usuário ou a senha da Base de Dados ") + caminho
               + QStringLiteral(" !!! Verifique a senha configurada.");
    case CausaFalhaConexao::ServidorAusente:
        return QStringLiteral("Nenhum servidor Firebird atende no ") + enderecoDe(caminho)
               + QStringLiteral(" (a conexão foi recusada) !!! Verifique o nome do servidor no Kolv.ini e se o "
                                "serviço do Firebird está ativo nele.");
    case CausaFalhaConexao::NomeNaoEncontrado:
        return QStringLiteral("O nome do servidor da Base de Dados (") + servidorDe(caminho)
               + QStringLiteral(") não foi encontrado na rede !!! Verifique o nome do servidor no Kolv.ini.");
    case CausaFalhaConexao::ServidorNaoResponde:
        return QStringLiteral("O servidor da Base de Dados (") + enderecoDe(caminho)
               + QStringLiteral(") não respondeu !!! Verifique se o servidor Firebird e a rede estão no ar.");
    case CausaFalhaConexao::OutroSistema:
        return QStringLiteral("A Base de Dados ") + caminho
               + QStringLiteral(" não é uma Base de Dados deste sistema (não tem a tabela CADCLI) !!!");
    case CausaFalhaConexao::Outra:
        break;
    }
    return QStringLiteral("Não foi possível abrir a Base de Dados ") + caminho + QStringLiteral(" !!!");
}

} // namespace

QString MensagemFalhaConexao(CausaFalhaConexao causa, const QString& caminho)
{
    const QString fim = QStringLiteral(" O Sistema será finalizado.");
    // The missing file has its own wording for the system's database, so it is answered before
    // causaDoBanco is asked.
    if (causa == CausaFalhaConexao::ArquivoAusente)
        return QStringLiteral("Base de Dados do sistema não encontrada: ") + caminho + QStringLiteral(" !!!") + fim;
    return causaDoBanco(causa, caminho) + fim;
}

QString MensagemFalhaBancoAnterior(CausaFalhaConexao causa, const QString& caminho)
{
    // Here a missing file is no failure but a change of source, so the text announces the December
    // files instead of a reading problem.
    if (causa == CausaFalhaConexao::ArquivoAusente)
        return QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior (") + caminho
               + QStringLiteral(") ! Serão utilizadas informações dos arquivos texto de Dezembro do ano anterior "
                                "caso existam!");
    return causaDoBanco(causa, caminho) + QStringLiteral(" Os dados do ano anterior não podem ser lidos agora.");
}

QString MensagemBancoDeOutroSistema(db::Connection& conexao, const QString& caminho)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    // Asks the catalogue instead of selecting from CADCLI, so a database without the table gives
    // no row rather than a query error that would look like any other failure.
    db::Statement st(tr, QStringLiteral("SELECT FIRST 1 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CADCLI'"));
    st.open();
    if (st.next())
        return {};
    return MensagemFalhaBancoAnterior(CausaFalhaConexao::OutroSistema, caminho);
}

} // namespace volda::shell

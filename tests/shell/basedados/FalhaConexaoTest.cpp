// Each reason a database cannot be opened gets its own message, and a server
// that does not answer fails the attachment within the connect time-out.
#include <gtest/gtest.h>

#include <chrono>

#include <QFile>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shell/basedados/FalhaConexao.h"

using namespace volda;
using namespace volda::shell;

namespace {

// The cause the engine gives for opening `params`, or Outra when it opened.
CausaFalhaConexao causaAoAbrir(const db::ConnectionParams& params)
{
    try {
        db::Connection::open(params)->close();
    } catch (const db::DbError& e) {
        const CausaFalhaConexao c = ClassificaFalhaConexao(e, params.database);
        if (c == CausaFalhaConexao::Outra) {
            std::string codes;
            for (long x : e.codes())
                codes += std::to_string(x) + " ";
            ADD_FAILURE() << codes << e.what();
        }
        return c;
    }
    ADD_FAILURE() << "opened " << params.database.toStdString();
    return CausaFalhaConexao::Outra;
}

db::ConnectionParams em(const QString& caminho)
{
    db::ConnectionParams p;
    p.database = caminho;
    return p;
}

} // namespace

TEST(FalhaConexao, MissingFileAndFileThatIsNoDatabaseAreToldApart)
{
    QTemporaryDir dir;
    const QString ausente = dir.filePath("KOLV2024.FDB");
    EXPECT_EQ(causaAoAbrir(em(ausente)), CausaFalhaConexao::ArquivoAusente);
    EXPECT_EQ(MensagemFalhaConexao(CausaFalhaConexao::ArquivoAusente, ausente),
              QStringLiteral("Base de Dados do sistema não encontrada: %1 !!! O Sistema será finalizado.").arg(ausente));

    for (const qsizetype tamanho : {qsizetype(2), qsizetype(20000)}) {
        SCOPED_TRACE(tamanho);
        const QString lixo = dir.filePath(QStringLiteral("LIXO%1.FDB").arg(tamanho));
        QFile f(lixo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(tamanho, 'x'));
        f.close();
        EXPECT_EQ(causaAoAbrir(em(lixo)), CausaFalhaConexao::NaoEBanco);
    }
    EXPECT_TRUE(MensagemFalhaConexao(CausaFalhaConexao::NaoEBanco, "/d/X.FDB")
                    .startsWith(QStringLiteral("O arquivo /d/X.FDB não é uma Base de Dados do Firebird")));
}

TEST(FalhaConexao, ADatabaseHeldByAnotherProcessIsInUse)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb not installed";
    QTemporaryDir dir;
    const QString caminho = dir.filePath("KOLV2024.FDB");
    db::Connection::createDatabase(em(caminho))->close();
    QProcess outro;
    outro.start(isql, {"-q", "-user", "SYSDBA", "-password", "masterkey", caminho});
    ASSERT_TRUE(outro.waitForStarted());
    outro.write("select 'PRONTO' from rdb$database;\n");
    // Until the other process holds the database: a loaded machine starts
    // isql-fb's engine slowly, so only a generous deadline bounds the wait.
    QByteArray saida;
    const QDeadlineTimer prazo(std::chrono::seconds(120));
    while (!saida.contains("PRONTO") && !prazo.hasExpired() && outro.state() == QProcess::Running) {
        outro.waitForReadyRead(200);
        saida += outro.readAllStandardOutput();
    }
    ASSERT_TRUE(saida.contains("PRONTO")) << saida.toStdString();
    EXPECT_EQ(causaAoAbrir(em(caminho)), CausaFalhaConexao::EmUso);
    outro.closeWriteChannel();
    outro.waitForFinished();
}

TEST(FalhaConexao, AServerThatDoesNotAnswerFailsWithinTheConnectTimeout)
{
    // Accepts the connection and never says a word: a frozen server.
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    db::ConnectionParams p = em(QStringLiteral("127.0.0.1/%1:/dados/KOLV2024.FDB").arg(mudo.serverPort()));
    p.connectTimeoutSeconds = 2;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(causaAoAbrir(p), CausaFalhaConexao::ServidorNaoResponde);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
    EXPECT_EQ(MensagemFalhaConexao(CausaFalhaConexao::ServidorNaoResponde, p.database),
              QStringLiteral("O servidor da Base de Dados (endereço 127.0.0.1, porta %1) não respondeu !!! Verifique "
                             "se o servidor Firebird e a rede estão no ar. O Sistema será finalizado.")
                  .arg(mudo.serverPort()));
    // Without a port the engine's own is the one tried, and named.
    EXPECT_TRUE(MensagemFalhaConexao(CausaFalhaConexao::ServidorNaoResponde, QStringLiteral("srv:/dados/KOLV2024.FDB"))
                    .startsWith(QStringLiteral("O servidor da Base de Dados (endereço srv, porta 3050) não")));
}

// A refused connection (nothing listens there) and a name the network does
// not know are not "no answer": each says what the user should check.
TEST(FalhaConexao, RefusedConnectionAndUnknownHostAreToldApartFromNoAnswer)
{
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    livre.close();
    db::ConnectionParams p = em(QStringLiteral("127.0.0.1/%1:/dados/KOLV2024.FDB").arg(porta));
    p.connectTimeoutSeconds = 2;
    EXPECT_EQ(causaAoAbrir(p), CausaFalhaConexao::ServidorAusente);
    EXPECT_EQ(MensagemFalhaConexao(CausaFalhaConexao::ServidorAusente, p.database),
              QStringLiteral("Nenhum servidor Firebird atende no endereço 127.0.0.1, porta %1 (a conexão foi "
                             "recusada) !!! Verifique o nome do servidor no Kolv.ini e se o serviço do Firebird está "
                             "ativo nele. O Sistema será finalizado.")
                  .arg(porta));
    // Without a port the engine's own is the one tried, and named.
    EXPECT_TRUE(MensagemFalhaConexao(CausaFalhaConexao::ServidorAusente, QStringLiteral("srv:/dados/KOLV2024.FDB"))
                    .startsWith(QStringLiteral("Nenhum servidor Firebird atende no endereço srv, porta 3050 (")));

    p.database = QStringLiteral("servidor-inexistente.invalid:/dados/KOLV2024.FDB");
    EXPECT_EQ(causaAoAbrir(p), CausaFalhaConexao::NomeNaoEncontrado);
    EXPECT_EQ(MensagemFalhaConexao(CausaFalhaConexao::NomeNaoEncontrado, p.database),
              QStringLiteral("O nome do servidor da Base de Dados (servidor-inexistente.invalid) não foi encontrado "
                             "na rede !!! Verifique o nome do servidor no Kolv.ini. O Sistema será finalizado."));
}

// A client that carries the system's refusal (errno or its Windows
// counterpart) is believed without knocking on the port.
TEST(FalhaConexao, ARefusalTheClientReportsNeedsNoKnock)
{
    for (long sistema : {111L, 10061L}) {
        db::DbError recusa(QStringLiteral("Failed to establish a connection."), {335544721, 335544722});
        recusa.withSystemErrors({sistema});
        EXPECT_EQ(ClassificaFalhaConexao(recusa, "servidor-inexistente.invalid:/dados/KOLV2024.FDB"),
                  CausaFalhaConexao::ServidorAusente)
            << sistema;
    }
}

// A file the engine may not open is told apart from a missing one, by the
// system's code the client carries; every cause names the file, for this
// year's database and for last year's.
TEST(FalhaConexao, NoPermissionIsToldApartAndEveryCauseNamesTheFile)
{
    QTemporaryDir dir;
    const QString existe = dir.filePath("KOLV2024.FDB");
    QFile f(existe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(20000, 'x'));
    f.close();
    for (long sistema : {13L, 5L}) {
        db::DbError negado(QStringLiteral("I/O error during \"open\" operation"), {335544344, 335544734});
        negado.withSystemErrors({sistema});
        EXPECT_EQ(ClassificaFalhaConexao(negado, existe), CausaFalhaConexao::SemPermissao) << sistema;
        EXPECT_EQ(ClassificaFalhaConexao(negado, "srv:/dados/KOLV2024.FDB"), CausaFalhaConexao::SemPermissao)
            << sistema;
    }

    const QString caminho = QStringLiteral("/dados/ARQ2023/KOLV2023.FDB");
    struct Caso {
        CausaFalhaConexao causa;
        const char* trecho;
    } casos[] = {
        {CausaFalhaConexao::NaoEBanco, "não é uma Base de Dados do Firebird ou está danificado"},
        {CausaFalhaConexao::EmUso, "está aberta por outro processo"},
        {CausaFalhaConexao::SemPermissao, "Sem permissão para abrir a Base de Dados"},
        {CausaFalhaConexao::OutroSistema, "não é uma Base de Dados deste sistema"},
        {CausaFalhaConexao::Outra, "Não foi possível abrir a Base de Dados"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.trecho);
        for (const QString& m : {MensagemFalhaConexao(c.causa, caminho), MensagemFalhaBancoAnterior(c.causa, caminho)}) {
            EXPECT_TRUE(m.contains(caminho)) << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.trecho))) << m.toStdString();
            EXPECT_FALSE(m.contains(QStringLiteral("não encontrada"))) << m.toStdString();
        }
        EXPECT_TRUE(MensagemFalhaConexao(c.causa, caminho).endsWith(QStringLiteral(" O Sistema será finalizado.")));
        EXPECT_FALSE(MensagemFalhaBancoAnterior(c.causa, caminho).contains(QStringLiteral("finalizado")));
    }
    EXPECT_EQ(MensagemFalhaBancoAnterior(CausaFalhaConexao::ArquivoAusente, caminho),
              QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior (%1) ! Serão utilizadas informações "
                             "dos arquivos texto de Dezembro do ano anterior caso existam!")
                  .arg(caminho));
}

TEST(FalhaConexao, RefusedLoginHasItsOwnMessage)
{
    // The embedded engine checks no password; the server's refusal code is.
    const db::DbError recusa(QStringLiteral("Your user name and password are not defined."), {335544472});
    EXPECT_EQ(ClassificaFalhaConexao(recusa, "srv:/dados/KOLV2024.FDB"), CausaFalhaConexao::SenhaRecusada);
    EXPECT_TRUE(MensagemFalhaConexao(CausaFalhaConexao::SenhaRecusada, "srv:/dados/KOLV2024.FDB")
                    .contains(QStringLiteral("recusou o usuário ou a senha")));
}

// Only a file that is not there makes a database of another exercise
// "absent"; a refusal, a lock, a lost server or a damaged file is a fault.
TEST(FalhaConexao, OnlyAMissingFileIsAnAbsentDatabase)
{
    QTemporaryDir dir;
    bool ausente = false;
    try {
        db::Connection::open(em(dir.filePath("KOLV2025.FDB")))->close();
    } catch (const db::DbError& e) {
        ausente = BancoAusente(e);
    }
    EXPECT_TRUE(ausente);

    const QString lixo = dir.filePath("LIXO.FDB");
    QFile f(lixo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(20000, 'x'));
    f.close();
    bool danificadoAusente = true;
    try {
        db::Connection::open(em(lixo))->close();
    } catch (const db::DbError& e) {
        danificadoAusente = BancoAusente(e);
    }
    EXPECT_FALSE(danificadoAusente);

    struct Caso {
        const char* nome;
        std::vector<long> codigos;
    } falhas[] = {
        {"senha", {335544472}},
        {"trava", {335544345}},
        {"servidor perdido", {335544721, 335544734}},
        {"em uso", {335545107, 335544734}},
    };
    for (const Caso& c : falhas) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(BancoAusente(db::DbError(QStringLiteral("falha"), c.codigos)));
    }
}

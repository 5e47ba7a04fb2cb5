// A termination signal that comes while the program is still starting (the
// database being opened, before its own handlers are in place) ends the
// program as a signal during a run does: interrupted, with the cancelled
// code, the earlier files whole. The signal is made pending before the
// program starts, so it is there during the whole start-up.
#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "support/FixtureDatabase.h"

namespace {

struct Saida {
    bool terminou = false;
    int codigo = -1;
    int sinal = 0;
    QString texto;
};

// Runs the program with `sinal` already pending: blocked and raised in the
// child before exec (both survive exec), as if it had come at once.
Saida rodaComSinalPendente(int sinal, const QStringList& argumentos, const QString& saida)
{
    std::vector<QByteArray> args{QByteArray(VOLDA_BINARY)};
    for (const QString& a : argumentos)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray arquivo = QFile::encodeName(saida);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(arquivo.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::setenv("ISC_USER", "SYSDBA", 1);
        ::setenv("ISC_PASSWORD", "masterkey", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, sinal);
        ::sigprocmask(SIG_BLOCK, &s, nullptr);
        ::raise(sinal);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Saida r;
    QElapsedTimer relogio;
    relogio.start();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (relogio.elapsed() > 60000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return r;
        }
        QThread::msleep(20);
    }
    r.terminou = WIFEXITED(status);
    r.codigo = r.terminou ? WEXITSTATUS(status) : -1;
    r.sinal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    QFile f(saida);
    if (f.open(QIODevice::ReadOnly))
        r.texto = QString::fromUtf8(f.readAll());
    return r;
}

} // namespace

TEST(SinaisInicio, ASignalDuringStartUpEndsTheProgramAsInterrupted)
{
    volda::test::FixtureDatabase db;
    QTemporaryDir programa, out;
    db.exec("delete from CADCLI");
    db.exec("delete from TABEMPRESA");
    db.exec("delete from VOLDA_PARAM");
    db.exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
    db.exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP, TRAVA) values "
            "(1, 'PREFEITURA', '12.345.678/0001-90', 1, 1, '2024-02-29')");
    db.exec(QStringLiteral("insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG, PATH_ARQUIVO_MGS_UG)"
                           " values ('C', '%1', '%2/')")
                .arg(out.filePath(QStringLiteral("pad")), out.filePath(QStringLiteral("mgs"))));
    db.writeKolvIni(programa.path());
    // The program opens the database alone, as the embedded engine needs.
    db.detach();

    const QString pastaRun = out.filePath(QStringLiteral("pad/2024_MES_03/UG_1"));
    const QString pastaLc = out.filePath(QStringLiteral("lc"));
    const QString pdf = out.filePath(QStringLiteral("rcl.pdf"));
    const QStringList siapc{"--siapc", "--mes", "3", "--entidade", "1", "--arquivos", "CTA_OPER",
                            "--pasta-kolv", programa.path()};
    const QStringList licitacon{"--licitacon", "--fim", "31/03/2024", "--entidade", "1", "--pasta", pastaLc,
                                "--pasta-kolv", programa.path()};
    const QStringList relatorio{"--relatorio", "rcl", "--pdf", pdf, "--mes", "3", "--pasta-kolv", programa.path()};
    const QStringList janela{"--pasta-kolv", programa.path()};
    const QString runInterrompida = QStringLiteral(
        "Geração interrompida por um sinal do sistema (%1): a pasta mantém os arquivos da geração anterior.");
    struct Caso {
        int sinal;
        const char* nome;
        QStringList argumentos;
        QString mensagem;
        QString anterior; // a file of the earlier run or print, to be left whole
        int codigo;
    } const casos[] = {
        {SIGTERM, "SIGTERM", siapc, runInterrompida.arg("SIGTERM"), pastaRun + "/CTA_OPER.txt", 4},
        {SIGINT, "SIGINT", siapc, runInterrompida.arg("SIGINT"), pastaRun + "/CTA_OPER.txt", 4},
        {SIGTERM, "SIGTERM, LicitaCon", licitacon, runInterrompida.arg("SIGTERM"), pastaLc + "/LICITACAO.txt", 4},
        // A report has no stop point: it ends as it would have (here,
        // refused for want of last year's database, which its 12 months
        // need), and the earlier PDF stays.
        {SIGTERM, "SIGTERM, report", relatorio,
         QStringLiteral("Não foi encontrada a Base de Dados do exercício de 2023"), pdf, 1},
        {SIGHUP, "SIGHUP", janela, QStringLiteral("Programa encerrado por um sinal do sistema (SIGHUP)."),
         pastaRun + "/CTA_OPER.txt", 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QDir().mkpath(QFileInfo(c.anterior).path());
        QFile anterior(c.anterior);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("earlier run");
        anterior.close();

        const Saida s = rodaComSinalPendente(c.sinal, c.argumentos, out.filePath(QStringLiteral("saida.txt")));
        ASSERT_TRUE(s.terminou) << "signal " << s.sinal << "\n" << s.texto.toStdString();
        EXPECT_EQ(s.codigo, c.codigo) << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(c.mensagem)) << s.texto.toStdString();
        // No database fault, but the refusal that names the missing one.
        if (!c.mensagem.contains(QStringLiteral("Base de Dados")))
            EXPECT_FALSE(s.texto.contains(QStringLiteral("Base de Dados"))) << s.texto.toStdString();
        ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
        EXPECT_EQ(anterior.readAll(), "earlier run");
        anterior.close();
    }
}

// Qt's runtime folder, given before the application starts where the
// session has none or one Qt would refuse: the user's own and closed to
// others, never a link or a file someone else put under its name, and none
// left behind by a run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/PastaExecucao.h"

using namespace volda;

namespace {

// Restores an environment variable as it was.
class VariavelGuardada {
public:
    // The name is kept as a pointer, so it must outlive the object; the callers pass literals.
    // qgetenv gives an empty array for an unset variable as for an empty one, hence the separate
    // flag.
    explicit VariavelGuardada(const char* nome) : m_nome(nome), m_tinha(qEnvironmentVariableIsSet(nome)),
                                                  m_valor(qgetenv(nome)) {}
    // Runs also when a failed ASSERT leaves the test early, so later tests do not inherit the
    // changed environment.
    ~VariavelGuardada()
    {
        if (m_tinha)
            qputenv(m_nome, m_valor);
        else
            qunsetenv(m_nome);
    }

private:
    const char* m_nome;
    bool m_tinha;
    QByteArray m_valor;
};

mode_t permissoes(const QString& caminho)
{
    // lstat looks at the name itself, so a link is not mistaken for its target. If the call fails,
    // the zeroed struct gives mode 0, which matches no mode expected here.
    struct stat info {};
    lstat(QFile::encodeName(caminho).constData(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST(PastaExecucao, GivesAPrivateFolderOnlyWhereTheSessionHasNone)
{
    const VariavelGuardada xdg("XDG_RUNTIME_DIR");
    const VariavelGuardada tmp("TMPDIR");
    // What stands at the expected name, or in the session's variable, before the call.
    enum class Antes { Nada, PastaAberta, Link, Arquivo, TemporariaEArquivo, SessaoTem };
    // `noNome`: the folder given is volda-runtime-<uid> in TMPDIR itself;
    // otherwise another private folder is, and what was there stays.
    struct Caso {
        Antes antes;
        bool dada;
        bool noNome;
    } const casos[] = {
        {Antes::Nada, true, true},          {Antes::PastaAberta, true, true},
        {Antes::Link, true, false},         {Antes::Arquivo, true, false},
        {Antes::TemporariaEArquivo, true, false}, {Antes::SessaoTem, false, false},
    };
    // Taken before the loop, because each case points TMPDIR at a folder that is removed when the
    // case ends.
    const QByteArray tmpdirDaSessao = qgetenv("TMPDIR");
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.antes));
        // The previous case's TMPDIR is gone (or a file): the test's own
        // folders are made where the session's are.
        qputenv("TMPDIR", tmpdirDaSessao);
        QTemporaryDir temporaria;
        ASSERT_TRUE(temporaria.isValid());
        QString tmpdir = temporaria.path();
        // A case where a folder is given leaves the variable set, and the next one would then
        // start as a session that has its own folder.
        qunsetenv("XDG_RUNTIME_DIR");
        const QString pasta = temporaria.path() + QStringLiteral("/volda-runtime-%1").arg(getuid());
        // Serves as the link's target and as the session's own folder. QTemporaryDir makes it
        // private to the user, so in the link case only the link itself is a reason to refuse it.
        QTemporaryDir outra;
        switch (c.antes) {
        case Antes::Nada: break;
        case Antes::PastaAberta:
            ASSERT_TRUE(QDir().mkdir(pasta));
            // Set with chmod because the mode given by mkdir depends on the umask. The folder is
            // the user's own, so it is expected to be kept and closed to 0700, not passed over.
            ASSERT_EQ(chmod(QFile::encodeName(pasta).constData(), 0755), 0);
            break;
        case Antes::Link: ASSERT_TRUE(QFile::link(outra.path(), pasta)); break;
        case Antes::Arquivo:
        case Antes::TemporariaEArquivo: {
            QFile f(pasta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // TMPDIR then names a file, under which no folder can be made, so the call has to find
            // another place.
            if (c.antes == Antes::TemporariaEArquivo)
                tmpdir = pasta;
            break;
        }
        case Antes::SessaoTem: qputenv("XDG_RUNTIME_DIR", QFile::encodeName(outra.path())); break;
        }
        // Changed only now, after both temporary folders were made under the session's TMPDIR.
        qputenv("TMPDIR", QFile::encodeName(tmpdir));
        const QString dada = platform::PreparaPastaExecucao();
        if (c.dada) {
            // One comparison covers both outcomes: the fixed name where it could be used, any
            // other folder where it was taken.
            EXPECT_EQ(dada == pasta, c.noNome) << dada.toStdString();
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), dada);
            const QFileInfo info(dada);
            EXPECT_TRUE(info.isDir() && !info.isSymLink());
            EXPECT_EQ(info.ownerId(), getuid());
            EXPECT_EQ(permissoes(dada), mode_t(0700));
        } else {
            // An empty answer means that the session's folder was kept, and the variable must
            // still name it.
            EXPECT_TRUE(dada.isEmpty());
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), outra.path());
        }
        // Whatever was planted under the name is left as it was.
        EXPECT_EQ(QFileInfo(pasta).isSymLink(), c.antes == Antes::Link);
        // Anything found here would have been put there through the link, or in the session's own
        // folder.
        EXPECT_TRUE(QDir(outra.path()).isEmpty());
        if (c.antes == Antes::Arquivo || c.antes == Antes::TemporariaEArquivo)
            EXPECT_TRUE(QFileInfo(pasta).isFile());
    }
}

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own.
QStringList mensagensQt;

void guardaMensagem(QtMsgType, const QMessageLogContext&, const QString& texto)
{
    mensagensQt << texto;
}

} // namespace

// A session's XDG_RUNTIME_DIR that Qt would not take is replaced by the
// program's own folder, so Qt says nothing; what it named is left as it was.
TEST(PastaExecucao, ReplacesASessionFolderQtWouldRefuse)
{
    const VariavelGuardada xdg("XDG_RUNTIME_DIR");
    const VariavelGuardada tmp("TMPDIR");
    enum class Sessao { Propria, Ausente, Aberta, DeOutro, Link, Arquivo };
    const struct {
        Sessao sessao;
        const char* nome;
    } casos[] = {
        {Sessao::Propria, "the user's own, 0700"}, {Sessao::Ausente, "missing"},
        {Sessao::Aberta, "the user's, 0755"},      {Sessao::DeOutro, "another user's, 0700"},
        {Sessao::Link, "a link to the user's own"}, {Sessao::Arquivo, "a file"},
    };
    for (const auto& [sessao, nome] : casos) {
        SCOPED_TRACE(nome);
        QTemporaryDir temporaria;
        ASSERT_TRUE(temporaria.isValid());
        const QString nomeada = temporaria.filePath(QStringLiteral("sessao"));
        const QString propria = temporaria.filePath(QStringLiteral("propria"));
        ASSERT_TRUE(QDir().mkdir(propria));
        // The link's target is itself a folder Qt would accept, so that case fails for being a
        // link and nothing else.
        ASSERT_EQ(chmod(QFile::encodeName(propria).constData(), 0700), 0);
        mode_t modo = 0700;
        switch (sessao) {
        case Sessao::Propria:
        case Sessao::Aberta:
        case Sessao::DeOutro:
            ASSERT_TRUE(QDir().mkdir(nomeada));
            // Remembered for the end of the case, where the refused folder must still have this
            // mode.
            modo = sessao == Sessao::Aberta ? 0755 : 0700;
            ASSERT_EQ(chmod(QFile::encodeName(nomeada).constData(), modo), 0);
            // Without the right to change owners only this case is left out; GTEST_SKIP would end
            // the whole test and lose the cases after it.
            if (sessao == Sessao::DeOutro && chown(QFile::encodeName(nomeada).constData(), 65534, 65534) != 0) {
                std::printf("[ SKIPPED  ] %s: only root gives a folder to another user\n", nome);
                continue;
            }
            break;
        case Sessao::Ausente: break;
        case Sessao::Link: ASSERT_TRUE(QFile::link(propria, nomeada)); break;
        case Sessao::Arquivo: {
            QFile f(nomeada);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        }
        // Missing with its parent: Qt cannot make it either.
        const QString xdgDada = sessao == Sessao::Ausente ? nomeada + QStringLiteral("/1000") : nomeada;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(xdgDada));
        // The case's own empty folder, so the fixed name is free and the replacement's full path
        // is known beforehand.
        qputenv("TMPDIR", QFile::encodeName(temporaria.path()));

        const QString dada = platform::PreparaPastaExecucao();
        const QString esperada = sessao == Sessao::Propria ? nomeada : temporaria.path()
                                                                           + QStringLiteral("/volda-runtime-%1").arg(getuid());
        // Empty only when the session's folder was kept; otherwise the answer is the folder made
        // in its place.
        EXPECT_EQ(dada.isEmpty(), sessao == Sessao::Propria) << dada.toStdString();
        EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), esperada);
        EXPECT_EQ(permissoes(esperada), mode_t(0700));

        // The handler is in place just around the one Qt call, which is where Qt checks the folder
        // and would warn. The previous handler is back before any expectation can fail.
        mensagensQt.clear();
        const QtMessageHandler anterior = qInstallMessageHandler(guardaMensagem);
        const QString deQt = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        qInstallMessageHandler(anterior);
        EXPECT_EQ(deQt, esperada);
        EXPECT_TRUE(mensagensQt.isEmpty()) << mensagensQt.join(u'\n').toStdString();

        // What the session named is as it was.
        const QFileInfo info(nomeada);
        // exists() follows links, so isSymLink() is asked as well: a link counts as present
        // whatever its target.
        EXPECT_EQ(info.exists() || info.isSymLink(), sessao != Sessao::Ausente);
        EXPECT_EQ(info.isSymLink(), sessao == Sessao::Link);
        if (sessao == Sessao::Aberta || sessao == Sessao::DeOutro)
            EXPECT_EQ(permissoes(nomeada), modo);
        // The link was not followed to make anything in its target.
        EXPECT_TRUE(QDir(propria).isEmpty());
    }
}

// A run whose fixed names are all taken makes a folder of its own, and it is
// gone when the run ends, however it ends; one something was put in stays.
TEST(PastaExecucao, AFreshFolderIsGoneWhenTheRunEnds)
{
    // exit runs the exit handlers, _Exit runs none and needs the explicit release, and the third
    // leaves a file in the folder.
    enum class Fim { Exit, SaidaSemTratadores, ComArquivo };
    const struct {
        Fim fim;
        const char* nome;
    } casos[] = {
        {Fim::Exit, "exit"},
        {Fim::SaidaSemTratadores, "_Exit after LiberaPastaExecucao"},
        {Fim::ComArquivo, "a file left in it"},
    };
    for (const auto& [fim, nome] : casos) {
        SCOPED_TRACE(nome);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString tomado = base.filePath(QStringLiteral("volda-runtime-%1").arg(getuid()));
        {
            // A file at the fixed name forces a fresh folder. The block closes it before the fork.
            QFile f(tomado);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const QString resposta = base.filePath(QStringLiteral("resposta"));
        // The removal under test happens when a process ends, so each case runs in a child. It
        // also changes the environment in the child alone, which is why no variable is guarded
        // here.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            qunsetenv("XDG_RUNTIME_DIR");
            const QString pasta = platform::PreparaPastaExecucao({base.path()});
            QFile r(resposta);
            // The child reports through this file and its exit code, since a failed expectation in
            // it would not reach the parent. Code 3 means the answer was not written, 4 that the
            // extra file was not made.
            if (!r.open(QIODevice::WriteOnly) || r.write(QFile::encodeName(pasta)) < 0 || !r.flush())
                ::_exit(3);
            r.close();
            if (fim == Fim::ComArquivo) {
                QFile f(pasta + QStringLiteral("/qt"));
                if (!f.open(QIODevice::WriteOnly))
                    ::_exit(4);
            }
            if (fim == Fim::SaidaSemTratadores) {
                platform::LiberaPastaExecucao();
                std::_Exit(0);
            }
            // The child must leave by an exit call and never return from the test: exit does not
            // destroy locals, whereas returning would run the destructor of its copy of `base` and
            // delete the folder the parent is about to examine.
            std::exit(0);
        }
        int status = 0;
        // Waiting first makes sure that the answer is complete and that any removal at exit has
        // already happened.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        QFile r(resposta);
        ASSERT_TRUE(r.open(QIODevice::ReadOnly));
        const QString pasta = QFile::decodeName(r.readAll());
        // The fresh folder's name is the taken one followed by a hyphen and something more.
        EXPECT_TRUE(pasta.startsWith(tomado + u'-')) << pasta.toStdString();
        EXPECT_EQ(QFileInfo(pasta).isDir(), fim == Fim::ComArquivo);
        QStringList esperado{QFileInfo(tomado).fileName(), QStringLiteral("resposta")};
        if (fim == Fim::ComArquivo)
            esperado << QFileInfo(pasta).fileName();
        esperado.sort();
        // Hidden entries are listed too, so a leftover under a dotted name would also be noticed.
        // Both lists are sorted alike before they are compared.
        QStringList ha = QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        ha.sort();
        EXPECT_EQ(ha, esperado);
        EXPECT_TRUE(QFileInfo(tomado).isFile());
    }
}

// Qt's runtime folder, given before the application starts where the
// session has none: the user's own and closed to others, never a link or a
// file someone else put under its name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/process/PastaExecucao.h"

using namespace volda;

namespace {

// Restores an environment variable as it was.
class VariavelGuardada {
public:
    explicit VariavelGuardada(const char* nome) : m_nome(nome), m_tinha(qEnvironmentVariableIsSet(nome)),
                                                  m_valor(qgetenv(nome)) {}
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
    struct stat info {};
    lstat(QFile::encodeName(caminho).constData(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST(PastaExecucao, GivesAPrivateFolderOnlyWhereTheSessionHasNone)
{
    const VariavelGuardada xdg("XDG_RUNTIME_DIR");
    const VariavelGuardada tmp("TMPDIR");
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
    const QByteArray tmpdirDaSessao = qgetenv("TMPDIR");
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.antes));
        // The previous case's TMPDIR is gone (or a file): the test's own
        // folders are made where the session's are.
        qputenv("TMPDIR", tmpdirDaSessao);
        QTemporaryDir temporaria;
        ASSERT_TRUE(temporaria.isValid());
        QString tmpdir = temporaria.path();
        qunsetenv("XDG_RUNTIME_DIR");
        const QString pasta = temporaria.path() + QStringLiteral("/volda-runtime-%1").arg(getuid());
        QTemporaryDir outra;
        switch (c.antes) {
        case Antes::Nada: break;
        case Antes::PastaAberta:
            ASSERT_TRUE(QDir().mkdir(pasta));
            ASSERT_EQ(chmod(QFile::encodeName(pasta).constData(), 0755), 0);
            break;
        case Antes::Link: ASSERT_TRUE(QFile::link(outra.path(), pasta)); break;
        case Antes::Arquivo:
        case Antes::TemporariaEArquivo: {
            QFile f(pasta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (c.antes == Antes::TemporariaEArquivo)
                tmpdir = pasta;
            break;
        }
        case Antes::SessaoTem: qputenv("XDG_RUNTIME_DIR", QFile::encodeName(outra.path())); break;
        }
        qputenv("TMPDIR", QFile::encodeName(tmpdir));
        const QString dada = platform::PreparaPastaExecucao();
        if (c.dada) {
            EXPECT_EQ(dada == pasta, c.noNome) << dada.toStdString();
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), dada);
            const QFileInfo info(dada);
            EXPECT_TRUE(info.isDir() && !info.isSymLink());
            EXPECT_EQ(info.ownerId(), getuid());
            EXPECT_EQ(permissoes(dada), mode_t(0700));
        } else {
            EXPECT_TRUE(dada.isEmpty());
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), outra.path());
        }
        // Whatever was planted under the name is left as it was.
        EXPECT_EQ(QFileInfo(pasta).isSymLink(), c.antes == Antes::Link);
        EXPECT_TRUE(QDir(outra.path()).isEmpty());
        if (c.antes == Antes::Arquivo || c.antes == Antes::TemporariaEArquivo)
            EXPECT_TRUE(QFileInfo(pasta).isFile());
    }
}

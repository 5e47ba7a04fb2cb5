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
    enum class Antes { Nada, PastaAberta, Link, Arquivo, SessaoTem };
    struct Caso {
        Antes antes;
        bool dada;
    } const casos[] = {
        {Antes::Nada, true}, {Antes::PastaAberta, true}, {Antes::Link, false}, {Antes::Arquivo, false},
        {Antes::SessaoTem, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.antes));
        QTemporaryDir temporaria;
        qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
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
        case Antes::Arquivo: {
            QFile f(pasta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        case Antes::SessaoTem: qputenv("XDG_RUNTIME_DIR", QFile::encodeName(outra.path())); break;
        }
        const QString dada = platform::PreparaPastaExecucao();
        if (c.dada) {
            EXPECT_EQ(dada, pasta);
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), pasta);
            EXPECT_TRUE(QFileInfo(pasta).isDir());
            EXPECT_EQ(permissoes(pasta), mode_t(0700));
        } else {
            EXPECT_TRUE(dada.isEmpty());
            // Left as it was: Qt then says what is wrong with it.
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                      c.antes == Antes::SessaoTem ? outra.path() : QString());
            EXPECT_EQ(QFileInfo(pasta).isSymLink(), c.antes == Antes::Link);
        }
    }
}

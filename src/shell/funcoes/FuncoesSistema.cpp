#include "shell/funcoes/FuncoesSistema.h"

#include <ios>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "shell/funcoes/FuncoesTexto.h"

#ifndef VOLDA_VERSION
#define VOLDA_VERSION "0.0.0"
#endif

using namespace Qt::StringLiterals;

namespace volda::shell {

QString VersaoExe(const QString& prefixo)
{
    QStringList partes = QString::fromLatin1(VOLDA_VERSION).split(u'.');
    while (partes.size() < 4)
        partes << QStringLiteral("0");
    const QString versao = partes.mid(0, 4).join(u'.');
    if (trimText(prefixo).isEmpty())
        return versao;
    return prefixo + u" ("_s + versao + u')';
}

bool VerificaDiretorio(const QString& pasta, bool criar)
{
    if (QFileInfo(pasta).isDir())
        return true;
    if (!criar)
        return false;
    // The creation can fail (rights, a file in the way); the caller must
    // know before it writes into the folder.
    QDir().mkpath(pasta);
    return QFileInfo(pasta).isDir();
}

long long ContaLinhasArquivo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::ios_base::failure(
            QStringLiteral("Não foi possível abrir o arquivo: %1").arg(arquivo).toStdString());
    // Counted in blocks so that memory stays flat for large court files.
    long long linhas = 0;
    char ultimo = '\n';
    QByteArray bloco;
    while (!(bloco = f.read(1 << 16)).isEmpty()) {
        linhas += bloco.count('\n');
        ultimo = bloco.back();
    }
    if (f.error() != QFileDevice::NoError)
        throw std::ios_base::failure(
            QStringLiteral("Não foi possível ler o arquivo: %1").arg(arquivo).toStdString());
    if (ultimo != '\n')
        ++linhas;
    return linhas;
}

} // namespace volda::shell

/*
 * Finds Kolv.ini, checks it, reads it into a struct with fallbacks applied, and writes a minimal
 * one for a local installation. The file in the program's folder is consulted first, because its
 * TERMINAL_SERVICES entry decides whether PastaConfiguracao() sends later reads to a per-user
 * copy. FalhaKolvIni() takes the year from the program's file but the data root from the
 * configuration copy, so the two values can come from different files.
 */
#include "shell/config/KolvIni.h"

#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "platform/fs/FindFile.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Cp1252.h"
#include "shell/config/Ambiente.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::shell {

namespace {

const QString kSecao = QStringLiteral("KOLV");

// <app data>/Quellvar/<folder above the program's folder>/KOLV_8/
QString pastaPorUsuario(const ConfigContext& ctx)
{
    const QString dados = PastaDadosUsuario(ctx);
    // The empty result tells PastaConfiguracao() that there is no per-user folder, so it stays
    // with the program's folder.
    if (dados.isEmpty())
        return {};
    QString pasta = dados + QStringLiteral("Quellvar/");
    QString programa = trimText(QString(ctx.pastaPrograma).replace(u' ', u'_'));
    if (!programa.endsWith(u'/'))
        programa += u'/';
    // "/opt/KOLV_8/Modulo_Novo/" -> "", "opt", "KOLV_8", "Modulo_Novo", "":
    // the third element from the end names the folder above the program's.
    const QStringList partes = programa.split(u'/');
    // For "/volda/" the parts are "", "volda", "": the third from the end is empty, so that level
    // is left out and KOLV_8/ follows Quellvar/ directly.
    if (partes.size() > 2 && !partes[partes.size() - 3].isEmpty())
        pasta += partes[partes.size() - 3] + u'/';
    return pasta + QStringLiteral("KOLV_8/");
}

} // namespace

QString ArquivoKolvPrograma(const ConfigContext& ctx)
{
    return fs::pathInFolderIgnoringCase(ctx.pastaPrograma, QStringLiteral("Kolv.ini"));
}

QString ArquivoKolvConfiguracao(const ConfigContext& ctx)
{
    // forcaCopia stays false here: with true, an existing user copy would make QFile::copy() fail
    // and the program's folder would be returned instead.
    return fs::pathInFolderIgnoringCase(PastaConfiguracao(ctx, QStringLiteral("KOLV.INI"), false),
                                        QStringLiteral("kolv.ini"));
}

QString PastaConfiguracao(const ConfigContext& ctx, const QString& arquivo, bool forcaCopia)
{
    const QString programa = ctx.pastaPrograma;
    const QString usuario = pastaPorUsuario(ctx);
    const QString terminal = ini::IniFile::readValue(ArquivoKolvPrograma(ctx), kSecao,
                                                     QStringLiteral("TERMINAL_SERVICES"),
                                                     QStringLiteral("N"));
    // Only a capital "S", after trimming, turns the per-user folder on; a missing entry reads as
    // "N".
    if (usuario.isEmpty() || trimText(terminal) != u"S")
        return programa;

    if (fs::findFileIgnoringCase(usuario, arquivo).isEmpty() || forcaCopia) {
        if (!QDir().mkpath(usuario))
            return programa;
        const QString origem = fs::findFileIgnoringCase(programa, arquivo);
        if (origem.isEmpty())
            return programa;
        // QFile::copy never overwrites: an existing copy is kept and, as
        // the suite did, the program's folder is used for this call.
        if (!QFile::copy(origem, usuario + QFileInfo(origem).fileName()))
            return programa;
    }
    // Looks once more, so that the user's folder is returned only when the file is found there,
    // whatever the case of its name.
    return fs::findFileIgnoringCase(usuario, arquivo).isEmpty() ? programa : usuario;
}

QString FalhaKolvIni(const ConfigContext& ctx)
{
    const QString programa = ArquivoKolvPrograma(ctx);
    const QString nomePrograma = QDir::toNativeSeparators(programa);
    const ini::IniFile kolv(programa);
    // The checks go from the whole section down to single entries, and the first failure is the
    // one reported.
    if (!kolv.hasSection(kSecao))
        return QStringLiteral("O arquivo de configuração %1 está vazio ou não tem a seção [KOLV]: faltam o ano do "
                              "exercício (chave \"Ano\") e a pasta das Bases de Dados (chave "
                              "\"Caminho_Base_Dados\").")
            .arg(nomePrograma);
    const QString ano = trimText(kolv.readString(kSecao, QStringLiteral("Ano")));
    if (ano.isEmpty())
        return QStringLiteral("O arquivo de configuração %1 não informa o ano do exercício (chave \"Ano\" da seção "
                              "[KOLV]). Informe o ano com quatro algarismos, por exemplo Ano=2024.")
            .arg(nomePrograma);
    // The value is already trimmed, so "2024" passes while "24" and "2024/25" are refused.
    static const QRegularExpression ehAno(QStringLiteral("^[0-9]{4}$"));
    // The two-argument arg() replaces both markers in one pass; with chained calls, a "%2" inside
    // the folder name would be taken for the second marker.
    if (!ehAno.match(ano).hasMatch())
        return QStringLiteral("O ano do exercício no arquivo de configuração %1 (chave \"Ano\" da seção [KOLV]) não "
                              "é válido: \"%2\". Informe o ano com quatro algarismos, por exemplo Ano=2024.")
            .arg(nomePrograma, ano);
    const QString configuracao = ArquivoKolvConfiguracao(ctx);
    if (trimText(ini::IniFile::readValue(configuracao, kSecao, QStringLiteral("Caminho_Base_Dados"))).isEmpty())
        return QStringLiteral("O arquivo de configuração %1 não informa a pasta das Bases de Dados (chave "
                              "\"Caminho_Base_Dados\" da seção [KOLV]).")
            .arg(QDir::toNativeSeparators(configuracao));
    return {};
}

ConfiguracaoKolv LeConfiguracaoKolv(const QString& arquivoKolv)
{
    const ini::IniFile ini(arquivoKolv);
    auto le = [&](const char* chave, const QString& padrao = QString()) {
        return ini.readString(kSecao, QString::fromLatin1(chave), padrao);
    };
    ConfiguracaoKolv c;
    c.ano = le("Ano");
    c.dll = le("DLL");
    c.servidor = le("Servidor");
    c.servidorFotos = le("ServidorFOTOS");
    c.servidorTabdef = le("ServidorTABDEF");
    // The value fallen back on must be read before this point, and the same holds for the
    // fallbacks below. Here only empty text counts as missing, while the two Diretorio_Servidor_
    // entries also treat blanks as missing.
    if (c.servidorTabdef.isEmpty())
        c.servidorTabdef = c.servidor;
    c.soServidor = le("SO_Servidor", QStringLiteral("WINDOWS"));
    c.caminhoBaseDados = le("Caminho_Base_Dados");
    c.caminhoBaseFotos = le("Caminho_Base_Fotos");
    c.diretorioServidor = le("Diretorio_Servidor");
    c.caminhoBaseDadosTabdef = le("Caminho_Base_Dados_TABDEF");
    if (c.caminhoBaseDadosTabdef.isEmpty())
        c.caminhoBaseDadosTabdef = RaizSuite(c.caminhoBaseDados);
    c.diretorioServidorTabdef = le("Diretorio_Servidor_TABDEF");
    if (trimText(c.diretorioServidorTabdef).isEmpty())
        c.diretorioServidorTabdef = c.diretorioServidor;
    c.diretorioServidorFotos = le("Diretorio_Servidor_FOTOS");
    if (trimText(c.diretorioServidorFotos).isEmpty())
        c.diretorioServidorFotos = c.diretorioServidor;
    return c;
}

ConfiguracaoKolv LeConfiguracaoKolv(const ConfigContext& ctx)
{
    return LeConfiguracaoKolv(ArquivoKolvConfiguracao(ctx));
}

QString RaizSuite(const QString& caminho)
{
    const qsizetype i = caminho.indexOf(QStringLiteral("KOLV_8"), 0, Qt::CaseInsensitive);
    // The 6 is the length of "KOLV_8". In "/srv/Kolv_8/Dados/" the word starts at 5, so left(11)
    // gives "/srv/Kolv_8", without a closing slash.
    return i < 0 ? caminho : caminho.left(i + 6);
}

QString GravaKolvIniLocal(const QString& pasta, int ano, const QString& raizDados)
{
    QString raiz = raizDados;
    if (!raiz.endsWith(u'/'))
        raiz += u'/';
    // Chained arg() calls fill the lowest marker first, so the year must come before the root.
    // TERMINAL_SERVICES=N keeps PastaConfiguracao() on the program's folder.
    const QString texto = QStringLiteral("[KOLV]\r\n"
                                         "Ano=%1\r\n"
                                         "DLL=\r\n"
                                         "Servidor=\r\n"
                                         "SO_Servidor=LINUX\r\n"
                                         "Caminho_Base_Dados=%2\r\n"
                                         "TERMINAL_SERVICES=N\r\n")
                              .arg(ano)
                              .arg(raiz);
    const QString arquivo = QDir(pasta).absoluteFilePath(QStringLiteral("Kolv.ini"));
    QFile f(arquivo);
    // Truncate discards the whole of an existing Kolv.ini. The folder must already exist, because
    // QFile does not create it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text::toCp1252(texto)) < 0)
        throw std::runtime_error("não é possível gravar " + arquivo.toStdString());
    return arquivo;
}

} // namespace volda::shell

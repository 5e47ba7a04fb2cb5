/*
 * Turns short path codes into folders, database paths or connection strings for the configured
 * year and its neighbours. The code is first split into a deciding part and a year offset; then a
 * configured server name selects comServidor, and an empty one semServidor. With a server, codes
 * seen from this machine use its directory and "/", while database codes use the server's own path
 * and separator. Some branches create their folder as a side effect, so asking for a path can
 * throw ErroCriarDiretorio.
 */
#include "shell/config/CaminhoPorCodigo.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "platform/fs/FindFile.h"
#include "shell/funcoes/FuncoesTexto.h"

using namespace Qt::StringLiterals;

namespace volda::shell {

ErroCriarDiretorio::ErroCriarDiretorio(const QString& pasta)
    : std::runtime_error(QStringLiteral("Não é possível criar o diretório: %1").arg(pasta).toStdString()),
      m_pasta(pasta)
{
}

// Rebuilt from the stored folder, so Qt callers need not decode the UTF-8 text of what().
QString ErroCriarDiretorio::message() const
{
    return QStringLiteral("Não é possível criar o diretório: ") + m_pasta;
}

namespace {

// The runtime's conversion error, which the exception handler recognises.
int paraInteiro(const QString& texto)
{
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString());
    return n;
}

QString comFinal(const QString& caminho, const QString& sep)
{
    return caminho.endsWith(sep) ? caminho : caminho + sep;
}

// A folder of this machine: matched to an existing spelling that differs
// only in case, created with its parents when asked.
QString pastaLocal(const QString& pasta, bool criar)
{
    const QString resolvida = fs::resolvePathIgnoringCase(pasta);
    // Without the request to create, a folder that does not exist is still returned as a path and
    // raises no error.
    if (!criar || QFileInfo(resolvida).isDir())
        return resolvida;
    // A Windows path (backslashes) names no folder here; creating it would
    // leave a strangely named folder in the current one.
    if (resolvida.contains(u'\\') || !QDir().mkpath(resolvida))
        throw ErroCriarDiretorio(resolvida);
    return resolvida;
}

// The dot must come after the last slash of either kind: "/x.fdb/dados" is a folder,
// "/dados/x.fdb" a file.
bool extensaoFdb(const QString& caminho)
{
    const QString t = trimText(caminho);
    const qsizetype barra = std::max(t.lastIndexOf(u'/'), t.lastIndexOf(u'\\'));
    const qsizetype ponto = t.lastIndexOf(u'.');
    return ponto > barra && upperAscii(t.mid(ponto)) == u".FDB"_s;
}

// The offset is a plain number of years; the branch that uses it decides whether it goes back or
// forward.
struct Codigo {
    QString base;  // the part that decides
    int deslocamento = 1;
};

Codigo separaCodigo(const QString& codigo)
{
    const QString c = upperAscii(codigo);
    const QString dois = c.left(2);
    // With these pairs the remainder is read as a year count: "BA" gives 1, "ba3" gives 3 and
    // "DAX" throws. A new code starting with one of them would be parsed the same way.
    if (dois == u"DA"_s || dois == u"DS"_s || dois == u"BA"_s || dois == u"BP"_s || dois == u"BS"_s) {
        const QString resto = c.mid(2);
        return {dois, resto.isEmpty() ? 1 : paraInteiro(resto)};
    }
    const QString tres = c.left(3);
    // Here the digit sits in the middle, so "B3A" carries the offset 3, like "BA3".
    if (tres == u"B2A"_s || tres == u"B3A"_s || tres == u"B4A"_s || tres == u"B5A"_s)
        return {tres, tres[1].digitValue()};
    return {c, 1};
}

QString comServidor(const ConfiguracaoKolv& k, const Codigo& c, const QString& sep)
{
    const QString& A = k.ano;
    // The year is converted only when a neighbouring year is wanted, so a year that is not a
    // number does not disturb codes such as "D" or "B".
    auto anoMais = [&](int n) { return QString::number(paraInteiro(A) + n); };
    const QString dir = k.diretorioServidor;
    const QString base = k.caminhoBaseDados;
    const QString banco = k.servidor + u':' + base;
    auto fotos = [&]() {
        // A configured photo path that already names an .FDB file is used as it is; otherwise the
        // usual subfolder and file name are added.
        return extensaoFdb(k.caminhoBaseFotos)
            ? k.caminhoBaseFotos
            : k.caminhoBaseFotos + u"FOTOS"_s + sep + u"KOLVFOTOS.FDB"_s;
    };
    // No separator is inserted after the directory, so it has to end with one: "/srv/kolv/" and
    // 2024 give "/srv/kolv/ARQ2024/".
    const QString arq = dir + u"ARQ"_s + A + u'/';
    const QString& b = c.base;

    if (b == u"D"_s)
        return pastaLocal(arq, false);
    if (b == u"DF"_s)
        return pastaLocal(k.diretorioServidorFotos + u"FOTOS/"_s, false);
    if (b == u"B"_s)
        return banco + u"ARQ"_s + A + sep;
    if (b == u"BF"_s)
        return k.servidorFotos + u':' + fotos();
    if (b == u"DA"_s)
        return pastaLocal(dir + u"ARQ"_s + anoMais(-c.deslocamento) + u'/', false);
    if (b == u"DS"_s)
        return pastaLocal(dir + u"ARQ"_s + anoMais(c.deslocamento) + u'/', false);
    // With server "srv", base "/dados/" and year 2024, "BA2" and "B2A" both give
    // "srv:/dados/ARQ2022/".
    if (b == u"BA"_s || b == u"B2A"_s || b == u"B3A"_s || b == u"B4A"_s || b == u"B5A"_s)
        return banco + u"ARQ"_s + anoMais(-c.deslocamento) + sep;
    if (b == u"BP"_s || b == u"BS"_s)
        return banco + u"ARQ"_s + anoMais(c.deslocamento) + sep;
    if (b == u"TD"_s) {
        // An empty root is kept empty, since comFinal would make it "/" and point at the root of
        // the file system.
        const QString raiz = RaizSuite(k.diretorioServidorTabdef);
        return pastaLocal((raiz.isEmpty() ? raiz : comFinal(raiz, u"/"_s)) + u"TABDEF/"_s, true);
    }
    if (b == u"TB"_s)
        return k.servidorTabdef + u':' + comFinal(k.caminhoBaseDadosTabdef, sep) + u"TABDEF"_s + sep;
    if (b == u"BK"_s)
        return base + u"ARQ"_s + A + sep;
    if (b == u"BKF"_s)
        return fotos();
    if (b == u"BKA"_s)
        return base + u"ARQ"_s + anoMais(-1) + sep;
    if (b == u"BKT"_s)
        return base + u"ARQ"_s + A + sep + u"TEMP"_s + sep;
    if (b == u"BKAD"_s)
        return pastaLocal(arq + u"BCK/"_s, true);
    if (b == u"BKAB"_s) {
        // Called only to create the folder through this machine's directory; the path returned is
        // the one written for the server.
        pastaLocal(arq + u"BCK/"_s, true);
        return base + u"ARQ"_s + A + sep + u"BCK"_s + sep;
    }
    if (b == u"AP"_s)
        return dir;
    if (b == u"TPD"_s)
        return pastaLocal(arq + u"TEMP/"_s, true);
    if (b == u"TPB"_s) {
        pastaLocal(arq + u"TEMP/"_s, true);
        return base + u"ARQ"_s + A + sep + u"TEMP"_s + sep;
    }
    if (b == u"DE"_s)
        return pastaLocal(arq + u"EXPORTA/"_s, true);
    if (b == u"DI"_s)
        return pastaLocal(arq + u"IMPORTA/"_s, true);
    if (b == u"RTM"_s)
        return pastaLocal(dir + u"RTM/"_s, true);
    if (b == u"EXE"_s)
        return comFinal(RaizSuite(dir), u"/"_s);
    return {};
}

QString semServidor(const ConfiguracaoKolv& k, const Codigo& c, const QString& sep)
{
    const QString& A = k.ano;
    const QString base = k.caminhoBaseDados;
    // Without a server the database host is this machine; Linux paths are
    // matched to their existing spelling, Windows paths kept as written.
    const bool local = sep == u"/"_s;
    // With Windows separators the result of pastaLocal is dropped: it serves to create or check
    // the folder, and the path goes back as written.
    auto pasta = [&](const QString& p, bool criar) {
        if (local)
            return pastaLocal(p, criar);
        if (criar)
            pastaLocal(p, true);
        return p;
    };
    auto anoMais = [&](int n) { return QString::number(paraInteiro(A) + n); };
    const QString arq = base + u"ARQ"_s + A + sep;
    const QString& b = c.base;

    if (b == u"B"_s || b == u"D"_s || b == u"BK"_s)
        return pasta(arq, false);
    if (b == u"BA"_s || b == u"DA"_s || b == u"B2A"_s || b == u"B3A"_s || b == u"B4A"_s)
        return pasta(base + u"ARQ"_s + anoMais(-c.deslocamento) + sep, false);
    if (b == u"AP"_s)
        return base;
    if (b == u"BKAD"_s || b == u"BKAB"_s)
        return pasta(arq + u"BCK"_s + sep, true);
    if (b == u"TPB"_s || b == u"TPD"_s)
        return pasta(arq + u"TEMP"_s + sep, true);
    if (b == u"DE"_s)
        return pasta(arq + u"EXPORTA"_s + sep, true);
    if (b == u"DI"_s)
        return pasta(arq + u"IMPORTA"_s + sep, true);
    if (b == u"RTM"_s)
        return pasta(base + u"RTM"_s + sep, true);
    if (b == u"EXE"_s)
        return pasta(comFinal(RaizSuite(base), sep), false);
    // A code with no branch above, such as TD or TB, gets the TABDEF folder, where comServidor
    // would give an empty path for an unknown code.
    return pasta(comFinal(RaizSuite(base), sep) + u"TABDEF"_s + sep, false);
}

} // namespace

QString CaminhoPorCodigo(const ConfiguracaoKolv& cfg, const QString& codigo)
{
    const Codigo c = separaCodigo(codigo);
    // Only "LINUX", in whatever case and with blanks around it, selects "/"; an empty or different
    // value means backslashes.
    const bool servidorLinux = upperAscii(trimText(cfg.soServidor)) == u"LINUX"_s;
    if (!cfg.servidor.isEmpty())
        return comServidor(cfg, c, servidorLinux ? u"/"_s : u"\\"_s);
    // A local data root that starts at "/" can only be a Linux path, whatever
    // SO_Servidor says.
    const bool raizLinux = cfg.caminhoBaseDados.startsWith(u'/');
    return semServidor(cfg, c, (servidorLinux || raizLinux) ? u"/"_s : u"\\"_s);
}

QString CaminhoPorCodigo(const ConfigContext& ctx, const QString& codigo)
{
    return CaminhoPorCodigo(LeConfiguracaoKolv(ctx), codigo);
}

QString CaminhoBancoExercicio(const ConfigContext& ctx, int ano)
{
    try {
        // The configuration and the year are read inside the try, so a configured year that is not
        // a number gives an empty path instead of an exception.
        return CaminhoPorCodigo(ctx, QStringLiteral("BA")) + QStringLiteral("KOLV%1.FDB").arg(ano);
    } catch (const std::exception&) {
        return {};  // no folder of other exercises configured
    }
}

} // namespace volda::shell

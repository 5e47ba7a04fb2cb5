#include "export/run/SuiteFolders.h"

#include <QDir>
#include <QFileInfo>

#include "shell/config/KolvIni.h"

namespace volda::exportrun {

namespace {

// The real path of `path`: its deepest part that exists with links
// resolved, then the rest as written.
QString realPath(const QString& path)
{
    QString head = QDir::cleanPath(QDir(path).absolutePath());
    QStringList rest;
    while (true) {
        const QFileInfo info(head);
        if (info.exists()) {
            QString real = info.canonicalFilePath();
            for (auto part = rest.crbegin(); part != rest.crend(); ++part)
                real = QDir(real).filePath(*part);
            return QDir::cleanPath(real);
        }
        const QString parent = info.path();
        if (parent == head)
            return QDir::cleanPath(QDir(path).absolutePath());
        rest << info.fileName();
        head = parent;
    }
}

// Whether `folder` is `inner` or holds it, component by component: "/a/b"
// holds "/a/b/c", not "/a/bc".
bool holds(const QString& folder, const QString& inner)
{
    if (folder == inner)
        return true;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return inner.startsWith(prefix);
}

} // namespace

SuiteFiles SuiteFiles::of(const db::ConnectionParams& database, const QStringList& kolvIni)
{
    SuiteFiles files;
    if (!database.isRemote())
        files.database = database.database.trimmed();
    files.kolvIni = kolvIni;
    return files;
}

QStringList kolvIniFiles(const shell::ConfigContext& config)
{
    QStringList files{shell::ArquivoKolvPrograma(config)};
    const QString configuracao = shell::ArquivoKolvConfiguracao(config);
    // Only its folder counts: a missing file's name may differ in case.
    if (realPath(QFileInfo(configuracao).absolutePath()) != realPath(QFileInfo(files.first()).absolutePath()))
        files << configuracao;
    return files;
}

const QStringList& suiteFolderTexts()
{
    static const QStringList texts = {
        QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém a base de dados do sistema "
                       "(%2). Escolha outra pasta."),
        QStringLiteral("A pasta %1 não pode receber os arquivos do Tribunal: ela contém o arquivo de configuração "
                       "Kolv.ini (%2). Escolha outra pasta."),
    };
    return texts;
}

QString suiteFolderRefusal(const QString& court, const SuiteFiles& suite)
{
    if (court.trimmed().isEmpty())
        return {};
    const QString folder = realPath(court.trimmed());
    const auto refusal = [&](int text, const QString& file) -> QString {
        if (file.trimmed().isEmpty() || !holds(folder, realPath(QFileInfo(file.trimmed()).absolutePath())))
            return {};
        return suiteFolderTexts().at(text).arg(QDir::toNativeSeparators(QDir::cleanPath(court.trimmed())),
                                               QDir::toNativeSeparators(QDir::cleanPath(file.trimmed())));
    };
    if (QString text = refusal(0, suite.database); !text.isEmpty())
        return text;
    for (const QString& kolv : suite.kolvIni)
        if (QString text = refusal(1, kolv); !text.isEmpty())
            return text;
    return {};
}

} // namespace volda::exportrun

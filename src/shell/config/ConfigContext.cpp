/*
 * Gathers program folder, executable path and environment into one value, taken from the running
 * Qt application or from a folder the caller names. Each route passes the folder through
 * comBarra(), so a file name can be appended directly.
 */
#include "shell/config/ConfigContext.h"

#include <QCoreApplication>

namespace volda::shell {

namespace {

QString comBarra(QString pasta)
{
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

} // namespace

ConfigContext ConfigContext::fromApplication()
{
    ConfigContext c;
    // Both Qt path calls need the QCoreApplication object to exist already.
    c.pastaPrograma = comBarra(QCoreApplication::applicationDirPath());
    c.executavel = QCoreApplication::applicationFilePath();
    c.ambiente = QProcessEnvironment::systemEnvironment();
    return c;
}

ConfigContext ConfigContext::forFolder(const QString& pasta, QProcessEnvironment ambiente)
{
    ConfigContext c;
    c.pastaPrograma = comBarra(pasta);
    c.executavel = c.pastaPrograma + QStringLiteral("volda");
    c.ambiente = std::move(ambiente);
    return c;
}

ConfigContext ConfigContext::forKolvFolder(const QString& pasta)
{
    return pasta.isEmpty() ? fromApplication() : forFolder(pasta, QProcessEnvironment::systemEnvironment());
}

} // namespace volda::shell

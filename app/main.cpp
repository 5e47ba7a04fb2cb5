#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VOLDA"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOLDA_VERSION));
    QTextStream(stdout) << "VOLDA " << VOLDA_VERSION << Qt::endl;
    return 0;
}

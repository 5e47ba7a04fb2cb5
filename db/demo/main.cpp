#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "DemoGenerator.h"
#include "platform/db/DbError.h"

// volda_demo_db: builds the demo municipality's databases and Kolv.ini.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("volda_demo_db"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cria o município de demonstração: KOLV<ano>.FDB, KOLV<ano-1>.FDB e Kolv.ini."));
    parser.addHelpOption();
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Pasta de saída (padrão: demo)."),
                                    QStringLiteral("DIR"), QStringLiteral("demo"));
    const QCommandLineOption yearOpt(QStringLiteral("year"), QStringLiteral("Exercício (padrão: 2026)."),
                                     QStringLiteral("N"), QStringLiteral("2026"));
    const QCommandLineOption scaleOpt(QStringLiteral("scale"),
                                      QStringLiteral("Volume de movimento: 1 cidade pequena, 100 cidade grande."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Semente dos dados (padrão: 20260101)."),
                                     QStringLiteral("N"), QStringLiteral("20260101"));
    parser.addOptions({outOpt, yearOpt, scaleOpt, seedOpt});
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    volda::demo::DemoOptions options;
    bool okYear = false, okScale = false, okSeed = false;
    options.outDir = parser.value(outOpt);
    options.year = parser.value(yearOpt).toInt(&okYear);
    options.scale = parser.value(scaleOpt).toInt(&okScale);
    options.seed = parser.value(seedOpt).toULongLong(&okSeed);
    if (!okYear || !okScale || !okSeed) {
        err << "Valor inválido em --year, --scale ou --seed: informe números inteiros." << Qt::endl;
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    try {
        volda::demo::DemoGenerator generator(options, QStringLiteral(VOLDA_DB_DIR "/schema"));
        generator.setLog([&](const QString& line) { out << line << Qt::endl; });
        const auto result = generator.run();
        out << "Banco do exercício: " << result.databasePath << Qt::endl
            << "Banco do exercício anterior: " << result.previousDatabasePath << Qt::endl
            << "Configuração: " << result.kolvIni << Qt::endl
            << result.rows << " linhas em " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
    } catch (const volda::db::DbError& e) {
        err << "Erro no banco de dados: " << e.message();
        if (!e.context().isEmpty())
            err << " (" << e.context() << ")";
        if (!e.sql().isEmpty())
            err << "\n" << e.sql();
        err << Qt::endl;
        return 1;
    } catch (const std::exception& e) {
        err << "Erro: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

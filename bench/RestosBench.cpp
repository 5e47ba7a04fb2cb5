#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include "BenchCommon.h"
#include "DemoGenerator.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/rcl_annexes/rgf/EscopoRgf.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Restos.h"

// volda_rgf7_bench: the unpaid commitments of RGF annex VII (`--relatorio
// rgf7`) on the demo municipality, per scope: the report's query against
// the query it replaced (two parts, each calling CALCULA_APAGAR) and against
// its floor, the procedure alone streamed once; warm, the best of three,
// in this process. Both queries' rows are compared.
//
//   volda_rgf7_bench --scales 10,30 --out DIR [--reuse]

namespace {

using namespace volda;

QTextStream out(stdout);

// The query before: each group a part of its own, each part calling the
// procedure.
QString parteAntes(int grupo, const char* nome, const char* coluna, const QString& conjunto)
{
    return QStringLiteral("SELECT %1 AS GRUPO, CAST('%2' AS VARCHAR(40)) AS NOMEGRUPO,"
                          " CAST(COALESCE(B.FRC, C.FONCODIGO) AS VARCHAR(4)) AS FONCODIGO,"
                          " CASE WHEN C.RPROC = 'S' THEN SUM(A.%3) ELSE 0 END AS EXERCICIO_ANT,"
                          " CASE WHEN COALESCE(C.RPROC, 'N') = 'N' THEN SUM(A.%3) ELSE 0 END AS EXERCICIO_ATU"
                          " FROM CALCULA_APAGAR(:DATA) A"
                          " INNER JOIN DESPES B ON B.PKEMP = A.PKEMP"
                          " INNER JOIN DESDIS C ON C.FICHA = B.FICHA"
                          " WHERE (C.EXTRA = 'N' OR C.BALCO LIKE '3211%') AND C.EMPRESA%4"
                          " GROUP BY 1, 2, 3, C.RPROC HAVING SUM(A.%3) > 0")
        .arg(grupo)
        .arg(QString::fromUtf8(nome), QString::fromLatin1(coluna), conjunto);
}

QString consultaAntes(const QString& conjunto)
{
    return QStringLiteral("WITH TAB AS (") + parteAntes(1, "RESTOS A PAGAR PROCESSADOS", "PROCESSADO", conjunto)
           + QStringLiteral(" UNION ALL ")
           + parteAntes(2, "RESTOS A PAGAR NÃO PROCESSADOS", "NPROCESSADO", conjunto)
           + QStringLiteral(") SELECT GRUPO, NOMEGRUPO, FONCODIGO, SUM(EXERCICIO_ANT) AS EXERCICIO_ANT,"
                            " SUM(EXERCICIO_ATU) AS EXERCICIO_ATU, SUM(EXERCICIO_ANT + EXERCICIO_ATU) AS TOTAL"
                            " FROM TAB GROUP BY 1, 2, 3 ORDER BY 1, 3");
}

struct Lido {
    QStringList linhas;   // each row's values, as text
    double segundos = 0;
};

// Warm: read once, then the best of three (the machine is shared).
Lido le(db::Connection& conn, const QString& sql, const QDate& data)
{
    Lido melhor;
    for (int vez = 0; vez < 4; ++vez) {
        Lido l;
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        QElapsedTimer t;
        t.start();
        db::Statement st(tr, sql);
        st.bind(QStringLiteral("DATA"), data);
        st.open();
        const int colunas = int(st.columns().size());
        while (st.next()) {
            QStringList valores;
            for (int c = 0; c < colunas; ++c)
                valores << st.text(c);
            l.linhas << valores.join(u'|');
        }
        l.segundos = t.nsecsElapsed() / 1e9;
        if (vez == 1 || (vez > 1 && l.segundos < melhor.segundos))
            melhor = l;
    }
    return melhor;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const bench::MunicipioOptions municipio = bench::municipioOptions(QStringLiteral("10,30"), QStringLiteral("bench-rgf7"));
    parser.addOptions({municipio.scales, municipio.out, municipio.reuse});
    parser.process(app);

    QStringList tabela;
    bool iguais = true;
    for (const QString& s : parser.value(municipio.scales).split(u',', Qt::SkipEmptyParts)) {
        const int scale = s.trimmed().toInt();
        if (scale < 1) {
            out << "Escala inválida." << Qt::endl;
            return 2;
        }
        const int year = demo::DemoOptions{}.year;
        if (!bench::reportingErrors(out, [&] {
                const QString dbPath = bench::municipio(parser.value(municipio.out), parser.isSet(municipio.reuse), scale, year, out);
                db::ConnectionParams params;
                params.database = dbPath;
                params.charset = QStringLiteral("WIN1252");
                const auto conn = db::Connection::open(params);
                const QDate data(year, 12, 31);
                const Lido piso = le(*conn, QStringLiteral("SELECT PKEMP, PROCESSADO, NPROCESSADO FROM CALCULA_APAGAR(:DATA)"), data);
                for (const auto escopo : {anexos::EscopoEntidade::Executivo, anexos::EscopoEntidade::Legislativo,
                                          anexos::EscopoEntidade::Rpps}) {
                    const QString conjunto = anexos::ConjuntoEntidades(escopo);
                    const Lido antes = le(*conn, consultaAntes(conjunto), data);
                    const Lido depois = le(*conn, anexos::ConsultaRestos(conjunto), data);
                    const bool igual = antes.linhas == depois.linhas;
                    iguais = iguais && igual;
                    const QString linha = QStringLiteral("| %1 | %2 | %3 (%4 linhas) | %5 (%6) | %7 (%8) | %9 linhas, %10 |")
                                              .arg(scale)
                                              .arg(anexos::CodigoEscopo(escopo), bench::secs(piso.segundos),
                                                   bench::rows(piso.linhas.size()), bench::secs(antes.segundos),
                                                   bench::ratio(antes.segundos, piso.segundos),
                                                   bench::secs(depois.segundos), bench::ratio(depois.segundos, piso.segundos))
                                              .arg(depois.linhas.size())
                                              .arg(igual ? QStringLiteral("iguais") : QStringLiteral("DIFERENTES"));
                    out << linha << Qt::endl;
                    tabela << linha;
                }
            }))
            return 1;
    }
    out << QStringLiteral("\n| escala | escopo | piso: CALCULA_APAGAR | antes (× piso) | depois (× piso) | resultado |\n"
                          "|---|---|---|---|---|---|\n")
        << tabela.join(u'\n') << Qt::endl;
    return iguais ? 0 : 1;
}

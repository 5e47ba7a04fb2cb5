#include "FullRunBench.h"

#include <map>
#include <stdexcept>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include "BenchCommon.h"
#include "DemoGenerator.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::bench {

namespace {

// Last year's December set, as this year's run reads it back.
const QString kPreviousFiles = QStringLiteral(
    "EMPENHO,LIQUIDAC,PAGAMENT,BAL_REC,RECEITA,BAL_DESP,BAL_VER,BVER_ENC,RD_EXTRA,DECRETO,ORGAO,UNIORCAM,"
    "FUNCAO,SUBFUNC,PROGRAMA,PROJATIV,RUBRICA,RECURSO,CREDOR,CTA_DISP,CTA_OPER,TCE_4111");

enum class Source { None, ThisYear, LastYear, LastYearFiles };

// What one file of the full run reads: its main tables joined and filtered
// as its queries join and filter them (entity 1, the run's period: %1 is the
// first day of the exercise, %2 the last), every column the file uses, no
// sort or grouping; or, for last year's files, the files read from disk.
// `passes` is 2 for the files the MGS pass reads again. Files with Source
// None read only small look-up tables (a few hundred rows) and have no
// floor.
struct FloorRead {
    const char* file;
    Source source;
    int passes;
    std::vector<QString> what;   // queries, or last year's file names
};

// Receipts with their distribution rows (the budget, its changes and
// forecasts are a few hundred rows).
QString receipts(const char* period)
{
    return QStringLiteral("SELECT D.CODRE, D.TIPO_TCE, D.FONINDUSO, D.FONCODIGO, D.FONRO, E.FICHA, E.FICHADEDUZ,"
                          " E.DTREC, E.VAREC FROM RECEIT E JOIN RECDIS D ON D.FICHA = E.FICHA WHERE E.DTREC ")
        + QLatin1String(period) + QStringLiteral(" AND D.EMPRESA = 1");
}

// The journal up to the period end, entry kinds up to `highestKind`.
QString balanceJournal(int highestKind)
{
    return QStringLiteral("SELECT A.UG, A.BALCO, A.IE, A.DATAE, A.DEBIT, A.CREDI, A.ISF, A.FONINDUSO, A.FONRO,"
                          " A.FONCODIGO FROM CONDIA_TCE A WHERE (A.IE <= 1 OR (A.IE <= ")
        + QString::number(highestKind) + QStringLiteral(" AND A.DATAE <= %2)) AND A.UG = 1");
}

// An amount of the expenditure balance with its allocation's key columns.
QString allocationAmount(const char* columns, const char* fromWhere)
{
    return QStringLiteral("SELECT B.ORGAO, B.UNIDADE, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, B.CATEGORIA,"
                          " B.GRUPO, B.MODALIDADE, B.ELEMENTO, B.FONCODIGO, ")
        + QLatin1String(columns) + u' ' + QLatin1String(fromWhere) + QStringLiteral(" AND B.EMPRESA = 1");
}

const std::vector<FloorRead>& floorReads()
{
    static const std::vector<FloorRead> kReads = {
        // The MGS pass writes the lines the first pass kept aside.
        {"EMPENHO", Source::ThisYear, 1, {
            "SELECT B.EMPRESA, B.ORGAO, B.UNIDADE, B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, B.CATEGORIA,"
            " B.GRUPO, B.MODALIDADE, B.ELEMENTO, B.FONINDUSO, B.FONRO, B.FONCODIGO, A.CODLO_ANT, A.CFPRO_ANT,"
            " A.CATEC_ANT, A.DESDOBRO, A.SUBDESDOBRO, A.FRI, A.FONRO, A.FRC, A.NEMPG, A.DATAE, A.VADEM, A.CODIF,"
            " A.ANO_RESTO, A.PRODU, A.LICIT, A.CPECULIAR, A.LICIT_COMPARTILHADA, A.NUMLIC, A.CONVENIO,"
            " A.FK_CADLIC_COMPARTILHADA"
            " FROM DESPES A JOIN DESDIS B ON B.FICHA = A.FICHA"
            " WHERE A.VADEM <> 0 AND (A.REFORCO <> 'S' OR A.REFORCO IS NULL)"
            " AND (B.EXTRA = 'N' OR (B.EXTRA = 'S' AND (B.BALCO LIKE '3211%' OR B.BALCO LIKE '3212%')))"
            " AND B.EMPRESA = 1 AND A.DATAE <= %2"}},
        {"LIQUIDAC", Source::ThisYear, 1, {
            "SELECT B.EMPRESA, P.NEMPG, A.NUMSUB, A.DATAE, A.PRODU, N.NOTA, N.SERIE, P.ANO_RESTO, P.DATAE,"
            " P.CATEC, P.CATEC_ANT, P.CONTRATO, CTR.CONTRATONUM, CTR.ANO, CTR.INSTRUMENTO, A.VADEM"
            " FROM VIEWLIQ A JOIN DESPES P ON P.PKEMP = A.PKEMP JOIN DESDIS B ON B.FICHA = P.FICHA"
            " JOIN DESFOR C ON C.CODIF = P.CODIF"
            " JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO"
            " LEFT JOIN NOTA N ON N.PKEMP = A.PKEMP AND N.NUMSUB = A.NUMSUB"
            " LEFT JOIN CONTRATOS CTR ON CTR.CODIGO = P.CONTRATO"
            " WHERE A.DATAE <= %2 AND (B.EXTRA = 'N' OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%'))"
            " AND (P.REFORCO <> 'S' OR P.REFORCO IS NULL) AND A.VADEM <> 0 AND B.EMPRESA = 1"}},
        {"PAGAMENT", Source::ThisYear, 2, {
            "SELECT C.EMPRESA, A.NEMPG, A.ORDPGSEQ, E.NUMLIQ, B.DATAE, A.DTLAN, A.VALOR, B.PRODU, C.ORGAO,"
            " C.UNIDADE, D.BALCO_TCE, T.CODTCE, B.ANO_RESTO, B.BALCO_CREDITO"
            " FROM RATEIO_PAGAMENTO A JOIN DESPES B ON B.PKEMP = A.PKEMP JOIN DESDIS C ON C.FICHA = B.FICHA"
            " JOIN DESCON D ON D.CONTA = A.CONTA"
            " LEFT JOIN DESSUB E ON E.PKEMP = A.PKEMP AND E.NUMSUB = A.NUMSUB"
            " LEFT JOIN TABUNIDADE T ON T.CODLO = COALESCE(B.CODLO_ANT, C.CODLO)"
            " WHERE A.DTLAN <= %2"
            " AND (C.EXTRA = 'N' OR (C.EXTRA = 'S' AND (C.BALCO LIKE '3211%' OR C.BALCO LIKE '3212%')))"
            " AND (B.REFORCO <> 'S' OR B.REFORCO IS NULL) AND B.VADEM <> 0 AND C.EMPRESA = 1"
            " AND (T.CODTCE IS NULL OR T.CODTCE <> '02')"}},
        // Receipts up to the period end, and those of the exercise.
        {"BAL_REC", Source::ThisYear, 2, {receipts("<= %2")}},
        {"RECEITA", Source::ThisYear, 2, {receipts("BETWEEN %1 AND %2")}},
        // Commitments, liquidations, payments and budget movements.
        {"BAL_DESP", Source::ThisYear, 1, {
            allocationAmount("A.FRC, A.VADEM", "FROM DESPES A JOIN DESDIS B ON B.FICHA = A.FICHA"
                             " WHERE A.VADEM <> 0 AND A.DATAE BETWEEN %1 AND %2 AND NOT B.EXTRA = 'S'"
                             " AND (A.REFORCO <> 'S' OR A.REFORCO IS NULL)"),
            allocationAmount("A.FRC, L.VADEM", "FROM VIEWLIQ L JOIN DESPES A ON A.PKEMP = L.PKEMP"
                             " JOIN DESDIS B ON B.FICHA = A.FICHA"
                             " WHERE L.VADEM <> 0 AND L.DATAE BETWEEN %1 AND %2 AND NOT B.EXTRA = 'S'"
                             " AND (A.REFORCO <> 'S' OR A.REFORCO IS NULL)"),
            allocationAmount("A.FRC, P.VAPAG", "FROM VIEWVAPAG P JOIN DESPES A ON A.PKEMP = P.PKEMP"
                             " JOIN DESDIS B ON B.FICHA = A.FICHA"
                             " WHERE P.VAPAG <> 0 AND P.DTPAG BETWEEN %1 AND %2 AND NOT B.EXTRA = 'S'"
                             " AND (A.REFORCO <> 'S' OR A.REFORCO IS NULL)"),
            allocationAmount("M.IE, M.DECRETO, M.VALOR", "FROM DESALD M JOIN DESDIS B ON B.FICHA = M.FICHA"
                             " WHERE M.DTLAN BETWEEN %1 AND %2")}},
        // The journal up to the period end, kinds up to 30 (34 with the
        // closing entries).
        {"BAL_VER", Source::ThisYear, 1, {balanceJournal(30)}},
        {"BVER_ENC", Source::ThisYear, 1, {balanceJournal(34)}},
        // The period's journal lines on the extra-budgetary accounts.
        {"RD_EXTRA", Source::ThisYear, 1, {
            "SELECT X.EXTRA, X.BALCO_TCE, C.DEBIT, C.CREDI FROM EXTRA X"
            " JOIN CONDIA_TCE C ON C.BALCO = X.BALCO_TCE AND C.UG = X.EMPRESA"
            " AND C.DATAE BETWEEN %1 AND %2 AND C.IE > 1 AND C.IE <= 30 WHERE X.EMPRESA = 1"}},
        {"DECRETO", Source::ThisYear, 1, {
            "SELECT B.LEI, B.DTLEI, B.DECRETONUM, B.DTLAN, B.TIPOMOV, A.IE, A.FICHA, A.VALOR, C.FONCODIGO"
            " FROM DESALD A JOIN CADDECRETO B ON B.DECRETO = A.DECRETO JOIN DESDIS C ON C.FICHA = A.FICHA"
            " WHERE B.DTLAN <= %2 AND C.EMPRESA = 1"}},
        {"ORGAO", Source::None, 1, {}},
        {"UNIORCAM", Source::None, 1, {}},
        {"FUNCAO", Source::None, 1, {}},
        {"SUBFUNC", Source::None, 1, {}},
        {"PROGRAMA", Source::None, 1, {}},
        {"PROJATIV", Source::None, 1, {}},
        // The headings of the commitments.
        {"RUBRICA", Source::ThisYear, 2, {
            "SELECT A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, A.DESDOBRO, B.DESDOBRO, B.SUBDESDOBRO,"
            " A.NOME, A.TIPO_CAT, B.ANO_RESTO, B.DATAE"
            " FROM TABCATEC A JOIN DESPES B ON B.CATEC = A.CATEC WHERE A.VALIDO = 'S'"}},
        {"RECURSO", Source::None, 1, {}},
        // The creditors of the commitments.
        {"CREDOR", Source::ThisYear, 2, {
            "SELECT F.CODIF, F.NOME, F.INSMF, F.INEST, F.INSCIM, F.CODTIP, F.ENDER, F.CEPCI, F.UF, F.CEP,"
            " F.TELEF, F.FAX FROM DESFOR F JOIN DESPES P ON P.CODIF = F.CODIF"}},
        {"CTA_DISP", Source::None, 1, {}},
        {"CTA_OPER", Source::None, 1, {}},
        {"BREC_ANT", Source::LastYearFiles, 1, {"BAL_REC.TXT"}},
        {"REC_ANT", Source::LastYearFiles, 1, {"RECEITA.TXT"}},
        {"BRUB_ANT", Source::LastYearFiles, 1, {"EMPENHO.TXT", "LIQUIDAC.TXT", "PAGAMENT.TXT"}},
        {"BVER_ANT", Source::LastYearFiles, 1, {"BVER_ENC.TXT"}},
        // Last year's journal, opening entries and the exercise's movement,
        // with the entity's unit and the chart's analytic accounts.
        {"BVMOVANT", Source::LastYear, 1, {
            "SELECT B.TIPO_TCE4, A.BALCO, A.IE, A.DATAE, A.DEBIT, A.CREDI"
            " FROM CONDIA_TCE A JOIN TABEMPRESA B ON B.EMPRESA = A.UG JOIN CONPLA_TCE C ON C.BALCO = A.BALCO"
            " WHERE C.TIPO = 'A' AND (A.IE <= 1 OR (A.IE > 1 AND A.DATAE BETWEEN %1 AND %2)) AND A.UG = 1"}},
        {"TCE_4111", Source::ThisYear, 1, {
            "SELECT A.SEQ_SAGRES, A.UG, A.BALCO, A.DATAE, A.IE, A.EVENTO, A.ANO_DOC, A.NDOC, A.ISF,"
            " A.FONCODIGO, A.FONRO, A.BLCONT, A.DEBIT, A.CREDI, A.DISCRI"
            " FROM CONDIA_TCE A WHERE A.SEQ_SAGRES >= 0 AND A.UG = 1"}},
        {"CADASTRO", Source::None, 1, {}},
        {"LEIAME", Source::None, 1, {}},
    };
    return kReads;
}

QString lastYearFolder(const QString& scaleDir, int year)
{
    return QDir(fullRunFolder(scaleDir)).absoluteFilePath(QStringLiteral("PAD/%1_MES_12/UG_1").arg(year - 1));
}

// A file of last year's folder by name, whatever its case.
QString findFile(const QString& folder, const QString& name)
{
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).absoluteFilePath(f);
    throw std::runtime_error(QStringLiteral("%1 não está em %2").arg(name, folder).toStdString());
}

Streamed readLines(const QString& path)
{
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler %1").arg(path).toStdString());
    Streamed s;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        (void)line;
        ++s.rows;
    }
    s.seconds = t.nsecsElapsed() / 1e9;
    return s;
}

QString dateLiteral(int year, const char* dayMonth)
{
    return QStringLiteral("'%1.%2'").arg(QLatin1String(dayMonth)).arg(year);
}

// Every query of one database, each file's as many times as its passes.
void streamDatabase(std::map<QString, Streamed>& perFile, const QString& dbPath, Source source, int year)
{
    db::ConnectionParams params;
    params.database = dbPath;
    auto conn = db::Connection::open(params);
    db::Transaction tr(*conn, db::Transaction::Mode::ReadOnly);
    const QString first = dateLiteral(year, "01.01"), last = dateLiteral(year, "31.12");
    for (const FloorRead& r : floorReads()) {
        if (r.source != source)
            continue;
        Streamed& total = perFile[QLatin1String(r.file)];
        for (int pass = 0; pass < r.passes; ++pass)
            for (const QString& sql : r.what) {
                QString q = sql;
                q.replace(QStringLiteral("%1"), first).replace(QStringLiteral("%2"), last);
                const Streamed s = stream(tr, q);
                total.rows += s.rows;
                total.seconds += s.seconds;
            }
    }
    tr.commit();
    conn->close();
}

std::map<QString, Streamed> streamFloor(const QString& scaleDir, int year)
{
    std::map<QString, Streamed> perFile;
    streamDatabase(perFile, demo::DemoGenerator::databasePath(scaleDir, year), Source::ThisYear, year);
    streamDatabase(perFile, demo::DemoGenerator::databasePath(scaleDir, year - 1), Source::LastYear, year - 1);
    const QString folder = lastYearFolder(scaleDir, year);
    for (const FloorRead& r : floorReads()) {
        if (r.source != Source::LastYearFiles)
            continue;
        Streamed& total = perFile[QLatin1String(r.file)];
        for (const QString& name : r.what) {
            const Streamed s = readLines(findFile(folder, name));
            total.rows += s.rows;
            total.seconds += s.seconds;
        }
    }
    return perFile;
}

// Kolv.ini of last year: this year's with Ano changed, in the full-run folder.
QString writePreviousKolv(const QString& scaleDir, int year)
{
    QFile in(QDir(scaleDir).absoluteFilePath(QStringLiteral("Kolv.ini")));
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Kolv.ini não encontrado em %1").arg(scaleDir).toStdString());
    QString text = QString::fromLatin1(in.readAll());
    text.replace(QRegularExpression(QStringLiteral("^Ano=[^\\r\\n]*"), QRegularExpression::MultilineOption),
                 QStringLiteral("Ano=%1").arg(year - 1));
    const QString dir = QDir(fullRunFolder(scaleDir)).absoluteFilePath(QStringLiteral("exercicio-%1").arg(year - 1));
    QDir().mkpath(dir);
    QFile out(QDir(dir).absoluteFilePath(QStringLiteral("Kolv.ini")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toLatin1()) < 0)
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1").arg(out.fileName()).toStdString());
    return dir;
}

} // namespace

QString fullRunFolder(const QString& scaleDir)
{
    return QDir(scaleDir).absoluteFilePath(QStringLiteral("bench-completo"));
}

void pointFolders(const QString& scaleDir, int year)
{
    const QString folder = fullRunFolder(scaleDir);
    QDir().mkpath(folder);
    for (const int y : {year - 1, year}) {
        db::ConnectionParams params;
        params.database = demo::DemoGenerator::databasePath(scaleDir, y);
        auto conn = db::Connection::open(params);
        db::Transaction tr(*conn);
        db::Statement st(tr, QStringLiteral("UPDATE VOLDA_PARAM SET PATH_ARQUIVO_EXEC_UG = :PAD,"
                                            " PATH_ARQUIVO_MGS_UG = :MGS WHERE TIPO = 'C'"));
        st.bind(QStringLiteral("PAD"), folder + QStringLiteral("/PAD"));
        st.bind(QStringLiteral("MGS"), folder + QStringLiteral("/MGS/"));
        st.execute();
        tr.commit();
        conn->close();
    }
}

namespace {

// Sets TABUNIDADE's identifier of organ 02, unit 01 of the exercise's
// database (a null QString: null); returns the one it had.
QString setUnitIdentifier(const QString& scaleDir, int year, const QString& identifier)
{
    db::ConnectionParams params;
    params.database = demo::DemoGenerator::databasePath(scaleDir, year);
    auto conn = db::Connection::open(params);
    db::Transaction tr(*conn);
    db::Statement was(tr, QStringLiteral("SELECT CODTCE FROM TABUNIDADE WHERE ORGAO = '02' AND UNIDADE = '01'"));
    was.open();
    // A null identifier stays null.
    const QString previous = was.next() && !was.isNull(0) ? was.text(0) : QString();
    db::Statement st(tr, QStringLiteral("UPDATE TABUNIDADE SET CODTCE = :C WHERE ORGAO = '02' AND UNIDADE = '01'"));
    if (identifier.isNull())
        st.bindNull(QStringLiteral("C"));
    else
        st.bind(QStringLiteral("C"), identifier);
    st.execute();
    tr.commit();
    conn->close();
    return previous;
}

// A refusal of tens of thousands of broken records: unit 02.01 marked as
// the legislative's, the executive's run of the files that name it (every
// journal line of the unit in TCE_4111 among them). The set's read-back
// refuses it; the run's time is the refusal's.
void benchRefusal(const QString& scaleDir, int year, const QString& volda, QTextStream& out)
{
    const QString previous = setUnitIdentifier(scaleDir, year, QStringLiteral("02"));
    Run run;
    try {
        run = runProgram(volda,
                         {QStringLiteral("--siapc"), QStringLiteral("--mes"), QStringLiteral("12"),
                          QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--pasta-kolv"), scaleDir,
                          QStringLiteral("--arquivos"),
                          QStringLiteral("ORGAO,UNIORCAM,EMPENHO,LIQUIDAC,PAGAMENT,BAL_DESP,TCE_4111")},
                         QDir(fullRunFolder(scaleDir)).filePath(QStringLiteral("bench-recusa.log")), {});
    } catch (...) {
        setUnitIdentifier(scaleDir, year, previous);
        throw;
    }
    setUnitIdentifier(scaleDir, year, previous);
    out << QStringLiteral("Recusa (unidade 02.01 com o Identificador do Legislativo, o Executivo, 7 arquivos):"
                          " %1, código %2, pico de memória %3 MB\n")
               .arg(secs(run.seconds))
               .arg(run.exitCode)
               .arg(run.peakKb / 1024.0, 0, 'f', 0)
        << Qt::endl;
}

} // namespace

QString benchFullRun(const QString& scaleDir, int year, int scale, const QString& volda, QTextStream& out)
{
    QStringList files;
    for (const FloorRead& r : floorReads())
        files << QLatin1String(r.file);

    const QString previousDir = writePreviousKolv(scaleDir, year);
    const Run previous = runProgram(volda,
                                    {QStringLiteral("--siapc"), QStringLiteral("--mes"), QStringLiteral("12"),
                                     QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--pasta-kolv"),
                                     previousDir, QStringLiteral("--arquivos"), kPreviousFiles},
                                    QDir(fullRunFolder(scaleDir)).filePath(QStringLiteral("bench-anterior.log")), {});
    // 1: written, with errors in the log (the demo has a few on purpose).
    if (previous.exitCode < 0 || previous.exitCode > 1) {
        out << QStringLiteral("escala %1: os arquivos de %2 terminaram com o código %3; execução completa não medida.")
                   .arg(scale)
                   .arg(year - 1)
                   .arg(previous.exitCode)
            << Qt::endl;
        return QString();
    }

    // The first pass brings both databases and last year's files into the
    // page cache; the second is the floor.
    streamFloor(scaleDir, year);
    // CPU besides wall time: on a shared machine it is the steadier figure.
    const double cpuBefore = ownCpuSeconds();
    std::map<QString, Streamed> floor = streamFloor(scaleDir, year);
    const double floorCpu = ownCpuSeconds() - cpuBefore;

    const Run run = runProgram(volda,
                               {QStringLiteral("--siapc"), QStringLiteral("--mes"), QStringLiteral("12"),
                                QStringLiteral("--entidade"), QStringLiteral("1"), QStringLiteral("--pasta-kolv"),
                                scaleDir, QStringLiteral("--mgs"), QStringLiteral("todos"), QStringLiteral("--pasta-ant"),
                                lastYearFolder(scaleDir, year)},
                               QDir(fullRunFolder(scaleDir)).filePath(QStringLiteral("bench-completo.log")), files);

    // The sets of a large scale take gigabytes of a shared disk; only the
    // logs stay.
    for (const char* tree : {"PAD", "MGS"})
        QDir(QDir(fullRunFolder(scaleDir)).absoluteFilePath(QLatin1String(tree))).removeRecursively();

    out << QStringLiteral("\nescala %1, execução completa: %2 arquivos, os dois passes (código %3)\n")
               .arg(scale)
               .arg(files.size())
               .arg(run.exitCode)
        << QStringLiteral("| arquivo | linhas lidas | Firebird sozinho | a execução | razão |\n")
        << QStringLiteral("|---|---|---|---|---|\n");
    Streamed total;
    for (const FloorRead& r : floorReads()) {
        const QString f = QLatin1String(r.file);
        const double seconds = run.perFile.count(f) ? run.perFile.at(f) : 0.0;
        if (r.source == Source::None) {
            out << QStringLiteral("| %1 | - | - | %2 | - |\n").arg(f, secs(seconds));
            continue;
        }
        const Streamed& s = floor[f];
        total.rows += s.rows;
        total.seconds += s.seconds;
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
                   .arg(f, rows(s.rows), secs(s.seconds), secs(seconds), ratio(seconds, s.seconds));
    }
    out << QStringLiteral("| total | %1 | %2 | %3 | %4 |  pico de memória %5 MB\n")
               .arg(rows(total.rows), secs(total.seconds), secs(run.seconds), ratio(run.seconds, total.seconds))
               .arg(run.peakKb / 1024.0, 0, 'f', 0)
        << QStringLiteral("CPU (usuário + sistema): Firebird sozinho %1, a execução %2, razão %3\n")
               .arg(secs(floorCpu), secs(run.cpuSeconds), ratio(run.cpuSeconds, floorCpu))
        << QStringLiteral("Depois do último arquivo gravado (conferência do conjunto, publicação, fim): %1, %2 da"
                          " execução\n")
               .arg(secs(run.afterLastFile))
               .arg(run.seconds > 0 ? run.afterLastFile / run.seconds : 0.0, 0, 'f', 3)
        << QStringLiteral("(\"-\": só tabelas de consulta pequenas, sem piso; BREC_ANT, REC_ANT, BRUB_ANT e BVER_ANT:"
                          " leitura dos arquivos de %1 do disco)\n")
               .arg(year - 1)
        << Qt::endl;
    benchRefusal(scaleDir, year, volda, out);
    // 1: written, with the demo's errors in the log; more: the run failed.
    const QString failed = run.exitCode == 0 || run.exitCode == 1
                               ? QString()
                               : QStringLiteral(" (falhou: código %1)").arg(run.exitCode);
    return QStringLiteral("| %1 completo%7 | %2 | %3 | %4 | %5 | %6 MB |")
        .arg(scale)
        .arg(rows(total.rows), secs(total.seconds), secs(run.seconds), ratio(run.seconds, total.seconds))
        .arg(run.peakKb / 1024.0, 0, 'f', 0)
        .arg(failed);
}

} // namespace volda::bench

#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

// The schema scripts under db/schema are run by our own script runner and by
// isql-fb; these tests hold them to the format both accept and check that
// the database they build is what the module expects.

namespace {

QString schemaDir()
{
    return QStringLiteral(VOLDA_DB_DIR) + QStringLiteral("/schema");
}

QStringList schemaFiles()
{
    const QDir dir(schemaDir());
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.absoluteFilePath(name);
    return files;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The script without comments; quoted strings are kept as they are.
QString withoutComments(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() : end + 1;
            out += text.mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'-' && text.mid(i, 2) == QStringLiteral("--")) {
            const qsizetype end = text.indexOf(u'\n', i);
            i = (end < 0 ? text.size() : end) - 1;
        } else if (c == u'/' && text.mid(i, 2) == QStringLiteral("/*")) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = (end < 0 ? text.size() : end + 2) - 1;
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

struct IsqlResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a script with isql-fb in embedded mode, stopping at the first error.
IsqlResult runIsql(const QString& isql, const QString& scriptPath, const QString& script)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(script.toUtf8());
    file.close();

    QProcess proc;
    proc.start(isql, {QStringLiteral("-b"), QStringLiteral("-q"), QStringLiteral("-ch"),
                      QStringLiteral("UTF8"), QStringLiteral("-i"), scriptPath});
    IsqlResult result;
    if (!proc.waitForFinished(120000))
        return result;
    result.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    result.out = QString::fromUtf8(proc.readAllStandardOutput());
    result.err = QString::fromUtf8(proc.readAllStandardError());
    return result;
}

using Record = std::map<QString, QString>;

// Records of isql's "SET LIST ON" output: "COLUMN   value" lines, records
// separated by blank lines.
std::vector<Record> listRecords(const QString& out)
{
    std::vector<Record> records;
    Record current;
    const QStringList lines = out.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            if (!current.empty())
                records.push_back(current);
            current.clear();
            continue;
        }
        const qsizetype gap = line.indexOf(u' ');
        if (gap < 0)
            current[line] = QString();
        else
            current[line.left(gap)] = line.mid(gap).trimmed();
    }
    if (!current.empty())
        records.push_back(current);
    return records;
}

// One database per suite, built from every schema script in name order;
// each test seeds the tables it reads.
class SchemaBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_isql = new QString(QStandardPaths::findExecutable(QStringLiteral("isql-fb")));
        s_dir = new QTemporaryDir;
        s_built = new IsqlResult;
        if (s_isql->isEmpty() || !s_dir->isValid() || schemaFiles().isEmpty())
            return;
        *s_built = runIsql(*s_isql, s_dir->filePath(QStringLiteral("create.sql")),
                           QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                          "DEFAULT CHARACTER SET WIN1252;\n").arg(dbPath()));
        if (s_built->exitCode != 0)
            return;
        // Unsynced writes: the scripts' DDL commits are what made the build slow.
        const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
        if (!gfix.isEmpty())
            QProcess::execute(gfix, {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"),
                                     QStringLiteral("async"), dbPath()});
        QString script = QStringLiteral("CONNECT '%1' USER 'SYSDBA';\n").arg(dbPath());
        for (const QString& file : schemaFiles())
            script += QStringLiteral("INPUT '%1';\n").arg(file);
        script += QStringLiteral("COMMIT;\n");
        *s_built = runIsql(*s_isql, s_dir->filePath(QStringLiteral("build.sql")), script);
    }

    static void TearDownTestSuite()
    {
        delete s_built;
        delete s_dir;
        delete s_isql;
        s_built = nullptr;
        s_dir = nullptr;
        s_isql = nullptr;
    }

    void SetUp() override
    {
        if (s_isql->isEmpty())
            GTEST_SKIP() << "isql-fb is not installed; the schema build cannot be checked";
        ASSERT_TRUE(s_dir->isValid());
        ASSERT_FALSE(schemaFiles().isEmpty()) << "no scripts in " << schemaDir().toStdString();
        ASSERT_EQ(s_built->exitCode, 0) << s_built->err.toStdString();
    }

    static QString dbPath() { return s_dir->filePath(QStringLiteral("schema.fdb")); }

    // Runs statements on the built database and returns the list records.
    static std::vector<Record> query(const QString& statements)
    {
        const QString script = QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nSET LIST ON;\n%2\nCOMMIT;\n")
                                   .arg(dbPath(), statements);
        const IsqlResult r = runIsql(*s_isql, s_dir->filePath(QStringLiteral("query.sql")), script);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return listRecords(r.out);
    }

    static inline QString* s_isql = nullptr;
    static inline QTemporaryDir* s_dir = nullptr;
    static inline IsqlResult* s_built = nullptr;
};

} // namespace

TEST(SchemaScripts, FilesKeepTheScriptFormat)
{
    const QStringList files = schemaFiles();
    ASSERT_FALSE(files.isEmpty());
    const QRegularExpression name(QStringLiteral("^\\d{3}_[a-z0-9_]+\\.sql$"));
    const QRegularExpression forbidden(
        QStringLiteral("(^|;)\\s*(CREATE\\s+DATABASE|CONNECT|INPUT|COMMIT|ROLLBACK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression setTerm(QStringLiteral("SET\\s+TERM\\s+(\\S+)\\s+(\\S+)"),
                                     QRegularExpression::CaseInsensitiveOption);

    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch());

        const QString text = withoutComments(readText(path));
        ASSERT_FALSE(text.trimmed().isEmpty());
        EXPECT_FALSE(forbidden.match(text).hasMatch());

        // Terminator switches come in pairs "SET TERM ^ ;" ... "SET TERM ; ^",
        // and every file ends with ';' as the terminator again.
        QString terminator = QStringLiteral(";");
        auto it = setTerm.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            EXPECT_EQ(m.captured(2), terminator) << "SET TERM not ended by the active terminator";
            terminator = m.captured(1);
        }
        EXPECT_EQ(terminator, QStringLiteral(";"));
        static const QRegularExpression terminated(
            QStringLiteral("(;|SET\\s+TERM\\s+;\\s+\\^)\\s*$"), QRegularExpression::CaseInsensitiveOption);
        EXPECT_TRUE(terminated.match(text).hasMatch()) << "last statement not terminated";
    }
}

TEST_F(SchemaBuild, IsqlBuildsTheDatabaseAtTheRequiredLevel)
{
    EXPECT_TRUE(s_built->err.trimmed().isEmpty()) << s_built->err.toStdString();

    const auto versao = query(QStringLiteral("SELECT COUNT(*) AS LINHAS, MAX(NROSCRIPT) AS NIVEL FROM VERSAO;"));
    ASSERT_EQ(versao.size(), 1u);
    EXPECT_EQ(versao[0].at(QStringLiteral("LINHAS")), QStringLiteral("1"));
    EXPECT_EQ(versao[0].at(QStringLiteral("NIVEL")), QStringLiteral("19249"));

    const QStringList tables = {
        "CADCLI", "CONFIG_KOLV", "TABEMPRESA", "TABEMPGRUPO", "TABEMPREL", "DESFOR", "TABUNIDADE",
        "RECTAB", "RECDIS", "RECORC", "RECORC_DEDUCOES", "DESDIS", "DESPES", "DESALD", "CONDIA_TCE",
        "CONPLA_TCE", "VOLDA_PARAM", "VOLDA_CADASTRO", "VOLDA_ORGAO", "VOLDA_UNIORCAM",
        "VOLDA_FUNCAO", "VOLDA_SUBFUNCAO", "VOLDA_PROGRAMA", "VOLDA_PROJATIV", "VOLDA_RUBRICA",
        "VOLDA_BREC_ANT", "VOLDA_REC_ANT", "VOLDA_BRUB_ANT", "VOLDA_BVER_ANT", "VOLDA_BVMOVANT",
        "VIEWLIQ", "VIEWVAPAG"};
    const auto relations = query(
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS NOME FROM RDB$RELATIONS "
                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;"));
    QStringList found;
    for (const Record& r : relations)
        found << r.at(QStringLiteral("NOME"));
    for (const QString& table : tables)
        EXPECT_TRUE(found.contains(table)) << table.toStdString();

    const auto procedures = query(QStringLiteral(
        "SELECT COUNT(*) AS N FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN "
        "('RECEITA_NIVEL', 'RECEITA_NIVEL_DEDUCOES_TCE', 'SALDO_EXTRA_DATA', 'SET_CONTEXTO');"));
    ASSERT_EQ(procedures.size(), 1u);
    EXPECT_EQ(procedures[0].at(QStringLiteral("N")), QStringLiteral("4"));

    // The parameter table takes the general row the module seeds at start.
    const auto param = query(QStringLiteral(
        "INSERT INTO VOLDA_PARAM (SIAPC, CTA_DISP, CAD_RELAC_FICHA, RUBZEROS, LICANO, MUNICIPIO, "
        "CONTRATO_PAD, TIPO) VALUES ('F', 'C', 'S', '000', '2024', 'SAO JOSE', 'C', 'C');\n"
        "SELECT COUNT(*) AS N FROM VOLDA_PARAM WHERE TIPO = 'C' AND COALESCE(EMPRESA, 0) = '0';"));
    ASSERT_EQ(param.size(), 1u);
    EXPECT_EQ(param[0].at(QStringLiteral("N")), QStringLiteral("1"));
}

// The suite's routines compute their columns from the base tables: budget,
// alterations up to the period end, receipts before and inside the period,
// monthly forecasts, and deductions in the court's '9' form.
TEST_F(SchemaBuild, RoutinesComputeFromTheBaseTables)
{
    const QString seed = QStringLiteral(
        "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL, TIPO, VALIDO) VALUES ('1000.00.0.0.00.00.00.00', 'RECEITAS CORRENTES', 1, 'S', 'S');\n"
        "INSERT INTO RECTAB (CODRE, NOMRE, NIVEL, TIPO, VALIDO) VALUES ('1112.50.0.1.00.00.00.00', 'IPTU', 7, 'A', 'S');\n"
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, TIPO_TCE) VALUES (10, 1, '1112.50.0.1.00.00.00.00', '0101');\n"
        "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE) VALUES (11, 1, '9112.50.0.1.00.00.00.00');\n"
        "INSERT INTO RECORC VALUES (10, '1112.50.0.1.00.00.00.00', 1200.00, 1);\n"
        "INSERT INTO PREREC VALUES (10, '1112.50.0.1.00.00.00.00', 2, 100.00);\n"
        "INSERT INTO PREREC VALUES (10, '9112.50.0.1.00.00.00.00', 2, -10.00);\n"
        "INSERT INTO RECALP VALUES (10, '10.02.2024', 30.00);\n"
        "INSERT INTO RECALP VALUES (10, '10.03.2024', 99.00);\n"
        "INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (10, '15.01.2024', 50.00);\n"
        "INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (10, '15.02.2024', 70.00);\n"
        "INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (10, '16.02.2024', -5.00);\n"
        "INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (10, '01.03.2024', 900.00);\n"
        "INSERT INTO RECEIT (FICHA, DTREC, VAREC, FICHADEDUZ) VALUES (11, '16.02.2024', -7.00, 10);\n"
        "INSERT INTO RECORC_DEDUCOES (FICHA, CODRE, CODRE_REF, VALOR) "
        "VALUES (10, '1112.50.0.1.00.00.00.00', '9112.50.0.1.00.00.00.00', -120.00);\n"
        "INSERT INTO EXTRA VALUES (5, 'CONSIGNACOES', 1, '218810301');\n"
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES (1, '05.02.2024', 2, '218810301', 0, 40.00);\n"
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES (1, '06.02.2024', 2, '218810301', 15.00, 0);\n"
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES (1, '01.01.2024', 1, '218810301', 0, 500.00);\n"
        "INSERT INTO CONDIA_TCE (UG, DATAE, IE, BALCO, DEBIT, CREDI) VALUES (1, '05.03.2024', 2, '218810301', 0, 60.00);\n");
    query(seed);

    const auto revenue = query(QStringLiteral(
        "SELECT FICHA, N1, N6, N11, NOME1, ORCADA_INICIAL, ORCADA_ATUAL, ANTERIOR, MES, ATUAL, "
        "MES_SEM_ANU, PREV_INICIAL_FEV, PREV_ALT_FEV, PREV_ALT_MAR "
        "FROM RECEITA_NIVEL('01.02.2024', '29.02.2024');"));
    ASSERT_EQ(revenue.size(), 1u);
    const std::vector<std::pair<const char*, const char*>> expectedRevenue = {
        {"FICHA", "10"},
        {"N1", "1000.00.0.0.00.00.00.00"},
        {"N6", "1112.50.0.0.00.00.00.00"},
        {"N11", "1112.50.0.1.00.00.00.00"},
        {"NOME1", "RECEITAS CORRENTES"},
        {"ORCADA_INICIAL", "1200.00"},
        {"ORCADA_ATUAL", "1230.00"},
        {"ANTERIOR", "50.00"},
        {"MES", "65.00"},
        {"ATUAL", "115.00"},
        {"MES_SEM_ANU", "70.00"},
        {"PREV_INICIAL_FEV", "100.00"},
        {"PREV_ALT_FEV", "30.00"},
        {"PREV_ALT_MAR", "99.00"},
    };
    for (const auto& [column, value] : expectedRevenue)
        EXPECT_EQ(revenue[0].at(QString::fromLatin1(column)), QString::fromLatin1(value)) << column;

    const auto deductions = query(QStringLiteral(
        "SELECT FICHA, CODRE_REF, N1, N7, N11, ORCADA_INICIAL, MES, PREV_INICIAL_FEV "
        "FROM RECEITA_NIVEL_DEDUCOES_TCE('01.01.2024', '29.02.2024');"));
    ASSERT_EQ(deductions.size(), 1u);
    const std::vector<std::pair<const char*, const char*>> expectedDeductions = {
        {"FICHA", "10"},
        {"CODRE_REF", "9112.50.0.1.00.00.00.00"},
        {"N1", "91000.00.0.0.00.00.00.00"},
        {"N7", "<null>"},
        {"N11", "91112.50.0.1.00.00.00.00"},
        {"ORCADA_INICIAL", "-120.00"},
        {"MES", "-7.00"},
        {"PREV_INICIAL_FEV", "-10.00"},
    };
    for (const auto& [column, value] : expectedDeductions)
        EXPECT_EQ(deductions[0].at(QString::fromLatin1(column)), QString::fromLatin1(value)) << column;

    // Opening entries and movements after the period stay out.
    const auto extra = query(QStringLiteral(
        "SELECT EXTRA, DEBIT, CREDI FROM SALDO_EXTRA_DATA('01.01.2024', '29.02.2024');"));
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].at(QStringLiteral("DEBIT")), QStringLiteral("15.00"));
    EXPECT_EQ(extra[0].at(QStringLiteral("CREDI")), QStringLiteral("40.00"));

    const auto context = query(QStringLiteral(
        "EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N');\n"
        "SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_LOG') AS VALOR FROM RDB$DATABASE;"));
    ASSERT_EQ(context.size(), 1u);
    EXPECT_EQ(context[0].at(QStringLiteral("VALOR")), QStringLiteral("N"));
}

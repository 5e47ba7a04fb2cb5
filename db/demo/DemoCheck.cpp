#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"

// volda_demo_check DIR: checks a folder built by volda_demo_db the way the
// program will use it: Kolv.ini resolves to the databases, the suite's user
// can read them, and the movements hang together (nothing paid beyond what
// was liquidated, nothing liquidated beyond what was committed, every
// journal line numbered, debits equal credits). Exit code 0 when all hold.

namespace {

int g_failures = 0;
QTextStream g_out(stdout);

void expect(bool ok, const QString& what)
{
    g_out << (ok ? "ok    " : "FALHA ") << what << Qt::endl;
    if (!ok)
        ++g_failures;
}

std::int64_t scalar(volda::db::Transaction& tr, const QString& sql)
{
    volda::db::Statement st(tr, sql);
    st.open();
    return st.next() ? st.int64(0) : -1;
}

void checkDatabase(const QString& path, bool current)
{
    using namespace volda::db;
    ConnectionParams params;
    params.database = path;
    // The suite logs in with its own user, not the database's creator.
    params.user = QStringLiteral("ZQWKOLV8");
    auto conn = Connection::open(params);
    Transaction tr(*conn, Transaction::Mode::ReadOnly);
    const QString name = QFileInfo(path).fileName() + QStringLiteral(": ");

    for (const char* table : {"CADCLI", "TABEMPRESA", "DESFOR", "DESDIS", "DESPES", "DESSUB", "RATEIO_PAGAMENTO",
                              "RECDIS", "RECEIT", "PREREC", "CADDECRETO", "DESALD", "CONPLA_TCE", "CONDIA_TCE",
                              "DESCON", "EXTRA", "VOLDA_PARAM"})
        expect(scalar(tr, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) > 0,
               name + QStringLiteral("%1 tem linhas").arg(QLatin1String(table)));
    expect(scalar(tr, "SELECT COUNT(*) FROM VOLDA_PARAM WHERE TIPO = 'C' AND PATH_ARQUIVO_EXEC_UG > ''") == 1,
           name + "uma linha geral de parâmetros com a pasta dos arquivos");
    expect(scalar(tr, "SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ_SAGRES IS NULL AND IE BETWEEN 2 AND 34") == 0,
           name + "todo lançamento tem sequencial contábil");
    expect(scalar(tr, "SELECT COUNT(*) FROM (SELECT UG FROM CONDIA_TCE GROUP BY UG "
                      "HAVING SUM(DEBIT) <> SUM(CREDI))") == 0,
           name + "débitos iguais aos créditos em cada entidade");
    expect(scalar(tr, "SELECT COUNT(*) FROM CONDIA_TCE C WHERE NOT EXISTS "
                      "(SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = C.BALCO AND P.TIPO = 'A')") == 0,
           name + "lançamentos só em contas analíticas do plano");
    expect(scalar(tr, "SELECT COUNT(*) FROM DESPES P WHERE P.VADEM > 0 AND "
                      "(SELECT COALESCE(SUM(L.VADEM), 0) FROM DESSUB L WHERE L.PKEMP = P.PKEMP) > P.VADEM + "
                      "COALESCE((SELECT SUM(A.VADEM) FROM DESPES A WHERE A.NEMPG = P.NEMPG AND A.FICHA = P.FICHA "
                      "AND A.VADEM < 0), 0)") == 0,
           name + "nenhuma liquidação além do empenhado");
    expect(scalar(tr, "SELECT COUNT(*) FROM DESSUB L WHERE L.VADEM < (SELECT COALESCE(SUM(R.VALOR), 0) "
                      "FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = L.PKEMP AND R.NUMSUB = L.NUMSUB)") == 0,
           name + "nenhum pagamento além do liquidado");
    expect(scalar(tr, "SELECT COUNT(*) FROM RATEIO_PAGAMENTO R WHERE NOT EXISTS "
                      "(SELECT 1 FROM DESCON D WHERE D.CONTA = R.CONTA)") == 0,
           name + "pagamentos em contas bancárias cadastradas");
    expect(scalar(tr, "SELECT COUNT(*) FROM DESPES P WHERE NOT EXISTS (SELECT 1 FROM DESFOR F WHERE F.CODIF = P.CODIF) "
                      "OR NOT EXISTS (SELECT 1 FROM DESDIS D WHERE D.FICHA = P.FICHA)") == 0,
           name + "empenhos com credor e ficha cadastrados");
    expect(scalar(tr, "SELECT COUNT(*) FROM (SELECT PKEMP, NUMSUB FROM NOTA GROUP BY 1, 2 HAVING COUNT(*) > 1)") == 0,
           name + "no máximo uma nota por liquidação");
    expect(scalar(tr, "SELECT COUNT(*) FROM DESDIS D WHERE NOT EXISTS (SELECT 1 FROM VINCODIGO V "
                      "WHERE V.VINGRUPO = D.VINGRUPO AND V.VINCODIGO = D.VINCODIGO)") == 0,
           name + "fichas com código de vínculo cadastrado");
    if (current) {
        expect(scalar(tr, "SELECT COUNT(*) FROM DESPES WHERE ANO_RESTO IS NOT NULL") > 0,
               name + "há restos a pagar do exercício anterior");
        expect(scalar(tr, "SELECT COUNT(*) FROM RECEITA_NIVEL(DATE '2000-01-01', DATE '2000-12-31')") >= 0,
               name + "procedimento da receita executável pelo usuário do sistema");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "uso: volda_demo_check PASTA" << Qt::endl;
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString kolv = dir.absoluteFilePath(QStringLiteral("Kolv.ini"));
    try {
        expect(QFileInfo::exists(kolv), QStringLiteral("Kolv.ini existe"));
        volda::ini::IniFile ini(kolv);
        const QString ano = ini.readString(QStringLiteral("KOLV"), QStringLiteral("ano"));
        const QString base = ini.readString(QStringLiteral("KOLV"), QStringLiteral("Caminho_Base_Dados"));
        bool ok = false;
        const int year = ano.toInt(&ok);
        expect(ok, QStringLiteral("Kolv.ini informa o exercício"));
        const QString current = base + QStringLiteral("ARQ%1/KOLV%1.FDB").arg(year);
        const QString previous = base + QStringLiteral("ARQ%1/KOLV%1.FDB").arg(year - 1);
        expect(QFileInfo::exists(current), QStringLiteral("Kolv.ini leva ao banco do exercício ") + current);
        expect(QFileInfo::exists(previous), QStringLiteral("Kolv.ini leva ao banco do ano anterior ") + previous);
        checkDatabase(current, true);
        checkDatabase(previous, false);
    } catch (const volda::db::DbError& e) {
        expect(false, QStringLiteral("erro no banco: ") + e.message() + QStringLiteral(" ") + e.sql());
    }
    return g_failures == 0 ? 0 : 1;
}

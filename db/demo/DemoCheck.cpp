#include <algorithm>
#include <map>
#include <set>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
//
// volda_demo_check --arquivos DIR: checks the December files of entity 1 of
// both exercises, as the SIAPC generation wrote them under DIR/PAD, for the
// identities the court finds between files: every payment names a
// liquidation of its commitment; the expense balance's committed,
// liquidated and paid amounts per key are those of the three execution
// files; the revenue balance's updated forecasts are the monthly revenue
// file's; no allocation committed beyond its allocation and credits; this year's opening balances are last year's
// closing ones; the carried-over commitments are last year's unpaid ones;
// the closing trial balance differs from the period one by the closing
// entries; the nature of information is a letter.
//
// volda_demo_check --grupo DIR: checks the December set of the consolidated
// group (GRUPO_1) of this exercise: the same identities per key, and every
// organ, unit and heading its files name listed in ORGAO, UNIORCAM and
// RUBRICA.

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

// The detail lines of a court file (header and trailer left out). Fields
// are read by position; the files are one byte per character.
std::vector<QByteArray> detailLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        expect(false, QStringLiteral("arquivo legível: ") + path);
        return {};
    }
    QList<QByteArray> all = f.readAll().split('\n');
    std::vector<QByteArray> out;
    for (int i = 1; i < all.size(); ++i) {
        QByteArray l = all[i];
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty() && !l.startsWith("FINALIZADOR"))
            out.push_back(l);
    }
    return out;
}

// Field at 1-based positions [from, to].
QByteArray field(const QByteArray& line, int from, int to)
{
    return line.mid(from - 1, to - from + 1);
}

std::int64_t number(const QByteArray& line, int from, int to)
{
    return field(line, from, to).toLongLong();
}

// An amount with its sign in the next position.
std::int64_t signedAmount(const QByteArray& line, int from, int to)
{
    const std::int64_t v = number(line, from, to);
    return line.at(to) == '+' ? v : -v;
}

struct YearFiles {
    int year = 0;
    QString dir;
    QString database;
    QString file(const char* name) const { return QDir(dir).filePath(QLatin1String(name)); }
};

// Trial balance, per account: balances (debit minus credit) of the
// synthetic lines, and of the analytic lines summed per account and unit.
struct TrialBalance {
    std::map<QByteArray, std::int64_t> synthetic;
    std::map<QByteArray, std::int64_t> analytic;
    std::map<QByteArray, std::pair<std::int64_t, std::int64_t>> movement;   // analytic, per account
};

// `previous`: the previous-balance columns; otherwise the current ones.
TrialBalance trialBalance(const QString& path, bool previous)
{
    TrialBalance tb;
    const int debit = previous ? 25 : 77;
    for (const QByteArray& l : detailLines(path)) {
        const QByteArray account = field(l, 1, 20);
        const std::int64_t balance = number(l, debit, debit + 12) - number(l, debit + 13, debit + 25);
        if (l.at(250) == 'S') {
            tb.synthetic[account] = balance;
        } else {
            tb.analytic[account + field(l, 21, 24)] += balance;
            auto& mv = tb.movement[account];
            mv.first += number(l, 51, 63);
            mv.second += number(l, 64, 76);
        }
    }
    return tb;
}

template <typename Map>
int differences(const Map& a, const Map& b)
{
    int n = 0;
    for (const auto& [k, v] : a) {
        const auto it = b.find(k);
        n += (it == b.end() ? typename Map::mapped_type{} : it->second) != v;
    }
    for (const auto& [k, v] : b)
        n += !a.count(k) && v != typename Map::mapped_type{};
    return n;
}

// The court sums the execution files per allocation key (organ to
// project, expense element, resource) against the expense balance:
// this exercise's commitments with their liquidations and payments.
void checkPerKey(const YearFiles& y, const QString& name)
{
    const auto allocations = detailLines(y.file("BAL_DESP.txt"));
    const auto payments = detailLines(y.file("PAGAMENT.txt"));
    using Key = QByteArray;
    // In a group's set two entities may give a commitment the same number:
    // the liquidations and payments of that number cannot tell which, so
    // the keys of such commitments are summed together on both sides.
    std::map<Key, Key> joinedWith;   // key -> the key it is summed under
    const auto root = [&](Key k) {
        for (auto it = joinedWith.find(k); it != joinedWith.end() && it->second != k; it = joinedWith.find(k))
            k = it->second;
        return k;
    };
    std::map<QByteArray, Key> keyOf;   // commitment number -> key
    const QByteArray year = QByteArray::number(y.year);
    const auto commitments = detailLines(y.file("EMPENHO.txt"));
    int shared = 0;
    for (const QByteArray& l : commitments) {
        if (field(l, 48, 51) != year)
            continue;
        const Key key = field(l, 1, 21) + field(l, 23, 28) + field(l, 730, 733);
        const auto [it, added] = keyOf.try_emplace(field(l, 45, 57), key);
        joinedWith.try_emplace(key, key);
        if (!added && root(it->second) != root(key)) {
            joinedWith[root(key)] = root(it->second);
            ++shared;
        }
    }
    std::map<Key, std::int64_t> committed, liquidated, paid;
    for (const QByteArray& l : commitments)
        if (field(l, 48, 51) == year)
            committed[root(field(l, 1, 21) + field(l, 23, 28) + field(l, 730, 733))] += signedAmount(l, 66, 78);
    for (auto& [number, key] : keyOf)
        key = root(key);
    for (const QByteArray& l : detailLines(y.file("LIQUIDAC.txt")))
        if (const auto it = keyOf.find(field(l, 1, 13)); it != keyOf.end())
            liquidated[it->second] += signedAmount(l, 42, 54);
    for (const QByteArray& l : payments)
        if (const auto it = keyOf.find(field(l, 1, 13)); it != keyOf.end())
            paid[it->second] += signedAmount(l, 42, 54);
    std::map<Key, std::int64_t> balCommitted, balLiquidated, balPaid;
    for (const QByteArray& l : allocations) {
        Key key = field(l, 1, 27) + field(l, 257, 260);
        if (joinedWith.count(key))
            key = root(key);
        balCommitted[key] += number(l, 136, 148);
        balLiquidated[key] += number(l, 149, 161);
        balPaid[key] += number(l, 162, 174);
    }
    const int ownResource = int(std::count_if(committed.begin(), committed.end(), [&](const auto& kv) {
        return std::any_of(allocations.begin(), allocations.end(), [&](const QByteArray& l) {
            const Key key = field(l, 1, 27) + field(l, 257, 260);
            return (joinedWith.count(key) ? root(key) : key) == kv.first && number(l, 32, 44) != 0;
        });
    }));
    if (shared > 0)
        g_out << name << shared << " números de empenho repetidos entre entidades: as suas chaves somadas juntas"
              << Qt::endl;
    expect(!committed.empty() && differences(committed, balCommitted) == 0,
           name + QStringLiteral("empenhado do BAL_DESP igual ao EMPENHO por chave (%1 chaves, %2 sem dotação"
                                 " no recurso do empenho)")
                      .arg(committed.size()).arg(int(committed.size()) - ownResource));
    expect(!liquidated.empty() && differences(liquidated, balLiquidated) == 0,
           name + QStringLiteral("liquidado do BAL_DESP igual ao LIQUIDAC por chave (%1 chaves)")
                      .arg(liquidated.size()));
    expect(!paid.empty() && differences(paid, balPaid) == 0,
           name + QStringLiteral("pago do BAL_DESP igual ao PAGAMENT por chave (%1 chaves)").arg(paid.size()));
}

void checkYearFiles(const YearFiles& y)
{
    const QString name = QStringLiteral("%1: ").arg(y.year);

    std::set<std::pair<QByteArray, std::int64_t>> liquidations;
    for (const QByteArray& l : detailLines(y.file("LIQUIDAC.txt")))
        liquidations.insert({field(l, 1, 13), number(l, 14, 33)});
    const auto payments = detailLines(y.file("PAGAMENT.txt"));
    int orphans = 0;
    for (const QByteArray& l : payments)
        orphans += !liquidations.count({field(l, 1, 13), number(l, 654, 673)});
    expect(!payments.empty() && orphans == 0,
           name + QStringLiteral("todo pagamento cita uma liquidação do seu empenho (%1 de %2 sem)")
                      .arg(orphans).arg(payments.size()));

    // Per key without its resource: a commitment under another resource
    // than its allocation's has a line of its own without allocation.
    std::map<QByteArray, std::pair<std::int64_t, std::int64_t>> byAllocation;   // committed, available
    const auto allocations = detailLines(y.file("BAL_DESP.txt"));
    for (const QByteArray& l : allocations) {
        auto& [committedHere, available] = byAllocation[field(l, 1, 27)];
        available += number(l, 32, 44) + number(l, 58, 70) + number(l, 71, 83) + number(l, 84, 96)
            - number(l, 97, 109) + number(l, 218, 230) + number(l, 231, 243) + number(l, 244, 256);
        committedHere += number(l, 136, 148);
    }
    int uncovered = 0;
    for (const auto& [key, sums] : byAllocation)
        uncovered += sums.first > sums.second;
    expect(!allocations.empty() && uncovered == 0,
           name + QStringLiteral("empenhado dentro da dotação e dos créditos (%1 dotações além)").arg(uncovered));

    checkPerKey(y, name);

    // The updated forecast of every revenue and deduction account in the
    // revenue balance is the sum of its bimester forecasts in the monthly
    // revenue file (December: the whole year).
    {
        const auto signedField = [](const QByteArray& l, int from, int to) {
            const QByteArray f = field(l, from, to);
            return f.startsWith('-') ? -f.mid(1).toLongLong() : f.toLongLong();
        };
        std::map<QByteArray, std::int64_t> updated, bimesters;
        for (const QByteArray& l : detailLines(y.file("BAL_REC.txt")))
            updated[field(l, 1, 20)] += signedField(l, 231, 243);
        for (const QByteArray& l : detailLines(y.file("RECEITA.txt")))
            for (int b = 0; b < 6; ++b)
                bimesters[field(l, 1, 20)] += signedField(l, 181 + 12 * b, 192 + 12 * b);
        int deductions = 0;
        for (const auto& [code, v] : updated)
            deductions += code.at(3) == '9';
        expect(!updated.empty() && deductions > 0 && differences(updated, bimesters) == 0,
               name + QStringLiteral("previsão atualizada do BAL_REC igual à soma das previsões bimestrais do"
                                     " RECEITA (%1 contas, %2 de dedução, %3 diferentes)")
                          .arg(updated.size()).arg(deductions).arg(differences(updated, bimesters)));
    }

    int wrongNature = 0;
    for (const QByteArray& l : detailLines(y.file("BAL_VER.txt"))) {
        const char cls = l.at(7);
        const char expected = cls <= '4' ? 'P' : cls <= '6' ? 'O' : 'C';
        wrongNature += l.at(255) != expected;
    }
    expect(wrongNature == 0, name + QStringLiteral("natureza da informação P, O ou C no balancete (%1 linhas erradas)")
                                        .arg(wrongNature));

    // The closing entries, per account, against the two trial balances.
    using namespace volda::db;
    ConnectionParams params;
    params.database = y.database;
    params.user = QStringLiteral("ZQWKOLV8");
    auto conn = Connection::open(params);
    Transaction tr(*conn, Transaction::Mode::ReadOnly);
    Statement st(tr, QStringLiteral("SELECT BALCO, SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE"
                                    " WHERE UG = 1 AND IE BETWEEN 31 AND 34 GROUP BY BALCO"));
    st.open();
    std::map<QByteArray, std::pair<std::int64_t, std::int64_t>> closing;
    while (st.next())
        closing[st.text(0).trimmed().rightJustified(20, u'0').toLatin1()] = {st.decimal(1).toScaled(2),
                                                                             st.decimal(2).toScaled(2)};
    const TrialBalance period = trialBalance(y.file("BAL_VER.txt"), false);
    const TrialBalance closed = trialBalance(y.file("BVER_ENC.txt"), false);
    std::map<QByteArray, std::pair<std::int64_t, std::int64_t>> added;
    for (const auto& [account, mv] : closed.movement) {
        const auto it = period.movement.find(account);
        const auto before = it == period.movement.end() ? std::pair<std::int64_t, std::int64_t>{} : it->second;
        if (mv != before)
            added[account] = {mv.first - before.first, mv.second - before.second};
    }
    expect(!closing.empty() && differences(added, closing) == 0,
           name + QStringLiteral("BVER_ENC difere do BAL_VER pelos lançamentos de encerramento (%1 contas)")
                      .arg(closing.size()));
    int open = 0;
    for (const char* cls : {"00000003", "00000004", "000000052", "000000062"})
        for (const auto& [account, balance] : closed.synthetic)
            open += account.startsWith(cls) && balance != 0;
    expect(open == 0, name + QStringLiteral("contas de resultado e do orçamento encerradas no BVER_ENC"));

    // What is committed and not paid is inscribed as unpaid commitments.
    std::int64_t unpaid = 0;
    for (const QByteArray& l : detailLines(y.file("EMPENHO.txt")))
        unpaid += signedAmount(l, 66, 78);
    for (const QByteArray& l : payments)
        unpaid -= signedAmount(l, 42, 54);
    const auto inscribed = closed.synthetic.find("00000006300000000000");
    expect(inscribed != closed.synthetic.end() && -inscribed->second == unpaid,
           name + QStringLiteral("restos a pagar inscritos no BVER_ENC iguais ao empenhado menos o pago (%1)")
                      .arg(double(unpaid) / 100, 0, 'f', 2));
}

void checkFiles(const QDir& dir, int year)
{
    const auto files = [&](int y) {
        return YearFiles{y, dir.absoluteFilePath(QStringLiteral("PAD/%1_MES_12/UG_1").arg(y)),
                         dir.absoluteFilePath(QStringLiteral("ARQ%1/KOLV%1.FDB").arg(y))};
    };
    const YearFiles previous = files(year - 1);
    const YearFiles current = files(year);
    checkYearFiles(previous);
    checkYearFiles(current);

    const TrialBalance closed = trialBalance(previous.file("BVER_ENC.txt"), false);
    const TrialBalance opened = trialBalance(current.file("BAL_VER.txt"), true);
    expect(!opened.synthetic.empty() && differences(closed.synthetic, opened.synthetic) == 0
               && differences(closed.analytic, opened.analytic) == 0,
           QStringLiteral("saldos anteriores de %1 iguais aos saldos finais do BVER_ENC de %2").arg(year).arg(year - 1));

    // Last year's unpaid commitments, by number, against this year's
    // carried-over ones.
    std::map<QByteArray, std::int64_t> unpaid, carried;
    for (const QByteArray& l : detailLines(previous.file("EMPENHO.txt")))
        unpaid[field(l, 45, 57)] += signedAmount(l, 66, 78);
    for (const QByteArray& l : detailLines(previous.file("PAGAMENT.txt")))
        unpaid[field(l, 1, 13)] -= signedAmount(l, 42, 54);
    for (const QByteArray& l : detailLines(current.file("EMPENHO.txt")))
        if (number(l, 48, 51) < year)
            carried[field(l, 45, 57)] += signedAmount(l, 66, 78);
    expect(!carried.empty() && differences(unpaid, carried) == 0,
           QStringLiteral("restos a pagar de %1 iguais ao que %2 deixou sem pagar (%3 empenhos)")
               .arg(year).arg(year - 1).arg(carried.size()));
}

// The consolidated group's December set: per key its execution files agree
// with its expense balance, and every organ, unit and heading its files name
// is listed in ORGAO, UNIORCAM and RUBRICA.
void checkGroupSet(const QDir& dir, int year)
{
    const YearFiles y{year, dir.absoluteFilePath(QStringLiteral("PAD/%1_MES_12/GRUPO_1").arg(year)),
                      dir.absoluteFilePath(QStringLiteral("ARQ%1/KOLV%1.FDB").arg(year))};
    const QString name = QStringLiteral("grupo 1, %1: ").arg(year);
    checkPerKey(y, name);

    const auto listed = [&](const char* file, int from, int to) {
        std::set<QByteArray> codes;
        for (const QByteArray& l : detailLines(y.file(file)))
            codes.insert(field(l, from, to));
        return codes;
    };
    const std::set<QByteArray> organs = listed("ORGAO.TXT", 5, 6);
    const std::set<QByteArray> units = listed("UNIORCAM.TXT", 5, 8);
    // The heading's 14 digits: the files add a "0" in front or behind (the
    // two files on different sides), and no category starts with 0.
    const auto heading = [](const QByteArray& code) { return code.startsWith('0') ? code.mid(1) : code.left(14); };
    std::set<QByteArray> headings;
    for (const QByteArray& code : listed("RUBRICA.txt", 5, 19))
        headings.insert(heading(code));
    std::set<QByteArray> missingOrgans, missingUnits, missingHeadings;
    std::set<QByteArray> named;
    for (const char* file : {"EMPENHO.txt", "BAL_DESP.txt"})
        for (const QByteArray& l : detailLines(y.file(file))) {
            named.insert(field(l, 1, 4));
            if (!organs.count(field(l, 1, 2)))
                missingOrgans.insert(field(l, 1, 2));
            if (!units.count(field(l, 1, 4)))
                missingUnits.insert(field(l, 1, 4));
        }
    for (const QByteArray& l : detailLines(y.file("EMPENHO.txt")))
        if (!headings.count(heading(field(l, 22, 36))))
            missingHeadings.insert(heading(field(l, 22, 36)));
    const auto list = [](const std::set<QByteArray>& codes) {
        QStringList out;
        for (const QByteArray& c : codes)
            out << QString::fromLatin1(c);
        return out.isEmpty() ? QStringLiteral("nenhum") : out.join(QStringLiteral(", "));
    };
    expect(!named.empty() && missingOrgans.empty(),
           name + QStringLiteral("todo órgão do EMPENHO e do BAL_DESP está no ORGAO (fora: %1)").arg(list(missingOrgans)));
    expect(!named.empty() && missingUnits.empty(),
           name + QStringLiteral("toda unidade do EMPENHO e do BAL_DESP está no UNIORCAM (%1 unidades; fora: %2)")
                      .arg(named.size())
                      .arg(list(missingUnits)));
    expect(missingHeadings.empty(),
           name + QStringLiteral("toda rubrica do EMPENHO está no RUBRICA (fora: %1)").arg(list(missingHeadings)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool files = argc == 3 && QByteArray(argv[1]) == "--arquivos";
    const bool group = argc == 3 && QByteArray(argv[1]) == "--grupo";
    if (argc != 2 && !files && !group) {
        QTextStream(stderr) << "uso: volda_demo_check [--arquivos | --grupo] PASTA" << Qt::endl;
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[argc - 1]));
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
        if (files) {
            checkFiles(dir, year);
        } else if (group) {
            checkGroupSet(dir, year);
        } else {
            checkDatabase(current, true);
            checkDatabase(previous, false);
        }
    } catch (const volda::db::DbError& e) {
        expect(false, QStringLiteral("erro no banco: ") + e.message() + QStringLiteral(" ") + e.sql());
    }
    return g_failures == 0 ? 0 : 1;
}

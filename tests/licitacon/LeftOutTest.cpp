// Records the run leaves out of every file as an error of their own: a
// procurement whose dates cannot be placed in the period, procurements of
// one key in a group run, and their contracts. Each is logged, in no file
// and not marked as sent, while a whole one beside it is sent and marked.
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;
using volda::licitacon::test::merged;

namespace {

class LeftOutRecords : public LicitaconRun {
public:
    void SetUp() override
    {
        LicitaconRun::SetUp();
        m_product = false;
        m_budget = false;
    }
    // A documented procurement with one item in its latest stage and one
    // bidder, so that every procurement file would hold it.
    void procurement(int numlic, const Columns& cadlic)
    {
        addProcurement(numlic, merged({{"DTREAL", QDateTime(QDate(2024, 2, 10), QTime(0, 0))}}, cadlic));
        addEvent(numlic);
        if (!m_product)
            insert("CADEST", {{"CADPRO", "P1"}});
        m_product = true;
        insert("CADPROLIC", {{"NUMLIC", numlic}, {"ITEM", 1}, {"CADPRO", "P1"}});
        insert("CADPROLIC_DETALHE", {{"NUMLIC", numlic}, {"ITEM_CADPROLIC", 1}, {"ID_CADORC", numlic},
                                     {"ITEMORC", 1}, {"CADPRO", "P1"}});
        insert("CADLIC_SESSAO", {{"NUMLIC", numlic}, {"SESSAO", 1}});
        insert("CADPRO_STATUS", {{"NUMLIC", numlic}, {"SESSAO", 1}, {"ITEMP", 1}, {"ITEM", 1}});
        const int codif = 40 + numlic;
        insert("DESFOR", {{"CODIF", codif}, {"NOME", QStringLiteral("F%1").arg(codif)}, {"CODTIP", "01"},
                          {"AUDESP_NUMERO", QStringLiteral("%1222333000181").arg(codif)}});
        insert("PROLICS", {{"NUMLIC", numlic}, {"SESSAO", 1}, {"CODIF", codif}, {"STATUS", "A"}});
    }
    // A signed, concluded contract of a procurement, with its budget line.
    void contract(const QString& codigo, int numlic, const Columns& columns = {})
    {
        if (!m_budget) {
            insert("DESDIS", {{"FICHA", 1}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0001"},
                              {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
            addPerson(50, {{"NOME", "CONSTRUTORA ALFA LTDA"}, {"AUDESP_NUMERO", "11222333000181"}});
        }
        m_budget = true;
        addContract(codigo, numlic,
                    merged({{"CODIF", 50}, {"VALCON", decimal("1000.00")}, {"INSTRUMENTO", "C"},
                            {"VIGENI", QDate(2024, 4, 1)}, {"VIGENF", QDate(2024, 12, 31)}},
                           columns));
        addContractEvent(codigo, {{"TIPO_EVENTO", "CON"}});
        insert("CONTRATOS_DOTACAO", {{"CONTRATO", codigo}, {"FICHA", 1}});
    }
    // "NR|ANO|MODALIDADE" of each record of a file.
    QStringList keys(const QString& file) const
    {
        QStringList k;
        for (const QString& r : lines(file).mid(1))
            k << r.section(u'|', 0, 2);
        return k;
    }
    // The contract numbers of a contract file's records.
    QStringList contracts(const QString& file) const
    {
        QStringList k;
        for (const QString& r : lines(file).mid(1))
            k << r.section(u'|', 3, 3);
        return k;
    }
    static QString procurementSent(int numlic)
    {
        return value(QStringLiteral("select coalesce(a.DTENVIO_TCE || '', '-') || '/'"
                                    " || coalesce(z.DTENVIO_TCE || '', '-')"
                                    " from CADLIC a join CADLICITACAO z on z.NUMLIC = a.NUMLIC where a.NUMLIC = %1")
                         .arg(numlic));
    }
    static QString contractSent(const QString& codigo)
    {
        return value(QStringLiteral("select coalesce(DTENVIO_TCE || '', '-') from CONTRATOS where CODIGO = '%1'")
                         .arg(codigo));
    }
    // "SEQ ID" of each error of the run with one of the codes.
    QStringList codes(const QStringList& wanted) const
    {
        QStringList out;
        for (const auto& r : ctx->errorLog.rows())
            if (wanted.contains(r.seq))
                out << r.seq + u' ' + r.id;
        return out;
    }
    QString errorText(const QString& seq) const
    {
        for (const auto& r : ctx->errorLog.rows())
            if (r.seq == seq)
                return r.erro;
        return {};
    }

private:
    static QString value(const QString& sql)
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.open();
        return st.next() ? st.text(0) : QStringLiteral("<none>");
    }
    bool m_product = false;
    bool m_budget = false;
};

QDateTime at(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

} // namespace

namespace {

struct DatesCase {
    const char* name;
    db::Value datae;
    QDate concluded;        // its ENC event
    db::Value session;      // DTREAL
    const char* code;       // logged for the procurement; empty: nothing
    bool leftOut;
    friend std::ostream& operator<<(std::ostream& o, const DatesCase& c) { return o << c.name; }
};

std::vector<DatesCase> datesCases()
{
    return {
        {"no date", db::Value(), QDate(2024, 5, 1), at(2024, 2, 10), "LIC40", true},
        {"01/01/0001", at(1, 1, 1), QDate(2024, 5, 1), at(2024, 2, 10), "LIC40", true},
        {"31/12/9999", at(9999, 12, 31), QDate(2024, 5, 1), at(2024, 2, 10), "LIC40", true},
        {"31/12/1899, above the first year", at(1899, 12, 31), QDate(2024, 5, 1), at(2024, 2, 10), "LIC40", true},
        {"after the end, concluded within", at(2025, 1, 10), QDate(2024, 5, 1), db::Value(), "LIC41", true},
        {"after the end, session within", at(2025, 1, 10), QDate(2025, 1, 20), at(2024, 11, 4), "LIC41", true},
        // A later period's procurement: not an error, but a contract signed
        // before it opened does not go without it.
        {"after the end, nothing within", at(2025, 1, 10), QDate(2025, 1, 20), db::Value(), "", true},
        {"ordinary", at(2024, 2, 1), QDate(2024, 5, 1), at(2024, 2, 10), "", false},
    };
}

class LeftOutByDates : public LeftOutRecords, public ::testing::WithParamInterface<DatesCase> {};

INSTANTIATE_TEST_SUITE_P(Dates, LeftOutByDates, ::testing::ValuesIn(datesCases()));

} // namespace

// A procurement whose opening date (DATAE) cannot be placed in the period
// is in no file, logged and unsent, and so is its contract; an ordinary
// one beside it goes and is marked. Run up to 31/12/2024.
TEST_P(LeftOutByDates, ProcurementWhoseDatesCannotBePlacedIsLoggedAndStaysUnsent)
{
    const DatesCase& c = GetParam();
    procurement(1, {{"DATAE", c.datae}, {"DTREAL", c.session}});
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", c.concluded}});
    contract("C1", 1);
    // Whole beside it.
    addProcurement(2);
    addEvent(2);
    addEvent(2, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    contract("C2", 2);

    run();
    const QString one = QStringLiteral("1|2024|PRE");
    for (const char* file : {"LICITACAO.txt", "EVENTO_LIC.txt", "LOTE.txt", "ITEM.txt", "LICITANTE.txt"})
        EXPECT_EQ(keys(QString::fromLatin1(file)).contains(one), !c.leftOut) << file;
    for (const char* file : {"CONTRATO.txt", "EVENTO_CON.txt", "DOTACAO_CON.txt"})
        EXPECT_EQ(contracts(QString::fromLatin1(file)).contains(QStringLiteral("C1")), !c.leftOut) << file;
    EXPECT_TRUE(keys("LICITACAO.txt").contains(QStringLiteral("2|2024|PRE")));
    EXPECT_TRUE(contracts("CONTRATO.txt").contains(QStringLiteral("C2")));

    QStringList expected;
    if (*c.code)
        expected << QString::fromLatin1(c.code) + QStringLiteral(" LICITAÇÃO: 000001/24");
    if (c.leftOut)
        expected << QStringLiteral("CON40 CONTRATO: C1/2024");
    EXPECT_EQ(codes({"LIC40", "LIC41", "LIC42", "CON40"}), expected);
    // The texts say why, in the user's words.
    if (*c.code)
        EXPECT_TRUE(errorText(QString::fromLatin1(c.code)).contains(QStringLiteral("não vai nos arquivos")));
    if (c.leftOut && !*c.code)
        EXPECT_TRUE(errorText("CON40").contains(QStringLiteral("posterior à data final 31/12/2024")));
    if (c.leftOut) {
        EXPECT_EQ(procurementSent(1), QStringLiteral("-/-"));
        EXPECT_EQ(contractSent("C1"), QStringLiteral("-"));
    } else {
        EXPECT_EQ(contractSent("C1"), QStringLiteral("2024-12-31"));
    }
    EXPECT_EQ(procurementSent(2), QStringLiteral("2024-12-31/2024-12-31"));
    EXPECT_EQ(contractSent("C2"), QStringLiteral("2024-12-31"));
}

namespace {

struct KeyCase {
    const char* name;
    const char* numero2;
    const char* tipo2;
    bool collide;
    friend std::ostream& operator<<(std::ostream& o, const KeyCase& c) { return o << c.name; }
};

class LeftOutByKey : public LeftOutRecords, public ::testing::WithParamInterface<KeyCase> {};

INSTANTIATE_TEST_SUITE_P(Keys, LeftOutByKey,
                         ::testing::Values(KeyCase{"same number", "5", "PRE-MPR-OCS", true},
                                           KeyCase{"same number with a leading zero", "05", "PRE-MPR-OCS", true},
                                           KeyCase{"another modality", "5", "CCE-MPR-OCS", false},
                                           KeyCase{"another number", "6", "PRE-MPR-OCS", false}));

} // namespace

// A group run with two entities' procurements of one number, year and
// modality: both are errors, in no procurement file (no bidder, item or
// event of theirs either), unsent, and their contracts stay with them.
// Another modality, or another number, is no collision.
TEST_P(LeftOutByKey, GroupProcurementsOfOneKeyAreLoggedAndStayUnsent)
{
    const KeyCase& c = GetParam();
    request.byGroup = true;
    request.groupCode = QStringLiteral("10");
    procurement(1, {{"NUMPRO", "5"}});
    procurement(2, {{"EMPRESA", 2}, {"NUMPRO", c.numero2}, {"TIPOOBJETO_TCE", c.tipo2}});
    db().exec("update CADLICITACAO set EMPRESA = 2 where NUMLIC = 2");
    for (int n : {1, 2})
        addEvent(n, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    contract("C1", 1);
    addProcurement(3, {{"NUMPRO", "7"}});
    addEvent(3);
    addEvent(3, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});

    run();
    const QString mod2 = QString::fromLatin1(c.tipo2).left(3);
    const QString one = QStringLiteral("5|2024|PRE");
    const QString two = QString::fromLatin1(c.numero2) + QStringLiteral("|2024|") + mod2;
    for (const char* file : {"LICITACAO.txt", "EVENTO_LIC.txt", "LICITANTE.txt", "ITEM.txt", "LOTE.txt"}) {
        const QStringList k = keys(QString::fromLatin1(file));
        EXPECT_EQ(k.contains(one), !c.collide) << file;
        EXPECT_EQ(k.contains(two), !c.collide) << file;
    }
    EXPECT_TRUE(keys("LICITACAO.txt").contains(QStringLiteral("7|2024|PRE")));
    EXPECT_EQ(contracts("CONTRATO.txt").contains(QStringLiteral("C1")), !c.collide);

    const QStringList logged = codes({"LIC40", "LIC41", "LIC42", "CON40"});
    if (c.collide) {
        EXPECT_EQ(logged, QStringList({QStringLiteral("LIC42 LICITAÇÃO: 000001/24, ENTIDADE: 1"),
                                       QStringLiteral("LIC42 LICITAÇÃO: 000002/24, ENTIDADE: 2"),
                                       QStringLiteral("CON40 CONTRATO: C1/2024")}));
        EXPECT_TRUE(errorText("LIC42").contains(QStringLiteral("000002/24 (entidade 2)")));
        EXPECT_EQ(procurementSent(1), QStringLiteral("-/-"));
        EXPECT_EQ(procurementSent(2), QStringLiteral("-/-"));
        EXPECT_EQ(contractSent("C1"), QStringLiteral("-"));
    } else {
        EXPECT_EQ(logged, QStringList());
    }
    EXPECT_EQ(procurementSent(3), QStringLiteral("2024-12-31/2024-12-31"));
}

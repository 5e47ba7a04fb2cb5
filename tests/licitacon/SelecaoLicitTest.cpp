// The search of sent procurements and contracts and their unlock: each
// search term over rows in memory, the lists of a scope, and the unlock on a
// fixture database followed by a run that exports and marks the row again.
#include <gtest/gtest.h>

#include <set>

#include "licitacon/fixture/LicitaconFixture.h"
#include "export/run/RunRecord.h"
#include "licitacon/selecao/TdmGeralVOLDA.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;

namespace {

// Builds one row as the sent list would hold it, always marked S. ANO and NUMERO are cut from
// proclic, so the two cannot disagree with it, but proclic must have six digits, a slash and a
// two-digit year.
LicitacaoEnviada licitacao(int id, int empresa, const char* numpro, const char* proclic, const char* modlic,
                           const char* processo, const char* processoAno, const char* discr, const char* comp,
                           QDate envio)
{
    LicitacaoEnviada l;
    l.NLICITACAO = id;
    l.ENVIOU_TCE = QStringLiteral("S");
    l.EMPRESA = empresa;
    l.NUMPRO = QString::fromUtf8(numpro);
    l.PROCLIC = QString::fromUtf8(proclic);
    // Fixed positions: in "000012/23" the first six characters give NUMERO "000012", position 6 is
    // the slash, and the two characters from position 7 give ANO "23".
    l.ANO = l.PROCLIC.mid(7, 2);
    l.NUMERO = l.PROCLIC.left(6);
    l.MODLIC = QString::fromUtf8(modlic);
    l.PROCESSO = QString::fromUtf8(processo);
    l.PROCESSO_ANO = QString::fromUtf8(processoAno);
    l.DISCR = QString::fromUtf8(discr);
    l.COMP = QString::fromUtf8(comp);
    l.DTENVIO_TCE = envio;
    return l;
}

// Rows shared by the search cases, built once. Row 3 repeats row 1 except for its id and entity,
// so it can be told apart by the scope alone. Row 4 has the gaps: a NUMPRO that is no number, no
// modality and no send date.
const std::vector<LicitacaoEnviada>& licitacoes()
{
    static const std::vector<LicitacaoEnviada> rows = {
        licitacao(1, 1, "7", "000007/24", "PP01", "300", "2024", "Aquisição de MATERIAL escolar", "3",
                  QDate(2024, 6, 30)),
        licitacao(2, 2, "12", "000012/23", "DIS1", "301", "2023", "OBRA DE PAVIMENTAÇÃO 50% ASFALTO", "5",
                  QDate(2024, 1, 15)),
        licitacao(3, 3, "7", "000007/24", "PP01", "300", "2024", "Aquisição de MATERIAL escolar", "3",
                  QDate(2024, 6, 30)),   // entity outside the scope
        licitacao(4, 1, "abc", "000040/24", "", "302", "2024", "Serviços gerais", "1", QDate()),
    };
    return rows;
}

// Runs one search the way the lists do: the terms become a filter once, then the filter judges row
// by row. The ids come back as a set, so the order of the rows does not matter to the caller.
std::set<int> encontradas(const PesquisaLicitacao& p, const exportrun::EntityFilter& entidades)
{
    QString erro;
    const auto f = filtroLicitacao(entidades, p, &erro);
    // A refused search is reported here with its own sentence, and the check on f below keeps the
    // empty result from being dereferenced. The empty set returned then could equal a case that
    // expects no rows, so this expectation is what makes such a case fail.
    EXPECT_TRUE(f.has_value()) << erro.toStdString();
    std::set<int> ids;
    if (f)
        for (const LicitacaoEnviada& l : licitacoes())
            if (f->aceita(l))
                ids.insert(l.NLICITACAO);
    return ids;
}

} // namespace

TEST(PesquisaLicitacao, EachTermOverTheRowsRead)
{
    // Row 3 belongs to entity 3 and so appears in no expected set, which makes each case check the
    // scope together with its own term.
    const exportrun::EntityFilter entidades({1, 2});
    const std::set<int> todas = {1, 2, 4};
    // Spaces around a term are dropped for the TCE code and the administrative year but kept for
    // the administrative process, where " 300" finds nothing. A date bound drops row 4, which has
    // no send date, while "00/00/0000" and a mask holding just blanks and a slash count as no term
    // at all.
    const struct {
        const char* caso;
        PesquisaLicitacao p;
        // Ids expected from the rows above. For the object "50%asf_lto" the text of row 2 contains
        // "50% ASFALTO": the % takes the percent sign and the space, the _ takes the A, and case
        // is ignored, so the answer is row 2.
        std::set<int> ids;
    } cases[] = {
        {"no term: every row of the scope", {}, todas},
        {"TCE code is NUMPRO", {.CodTCE = " 7 "}, {1}},
        {"TCE code as a number", {.CodTCE = "007"}, {1}},
        {"sent from", {.DtEnvioDe = "01/03/2024"}, {1}},
        {"sent up to, inclusive", {.DtEnvioAte = "15/01/2024"}, {2}},
        {"both bounds", {.DtEnvioDe = "15/01/2024", .DtEnvioAte = "30/06/2024"}, {1, 2}},
        {"untouched date edits", {.DtEnvioDe = "00/00/0000", .DtEnvioAte = "00/00/0000"}, todas},
        {"process number", {.Licitacao = "000012/23"}, {2}},
        {"empty mask", {.Licitacao = "      /  "}, todas},
        {"year of four digits", {.Ano = "2024"}, {1, 4}},
        {"year of two digits stays in its century", {.Ano = "23"}, {2}},
        {"modality", {.Modalidade = "PREGÃO PRESENCIAL"}, {1}},
        {"modality dispensa", {.Modalidade = "DISPENSA"}, {2}},
        {"modality number", {.NroModalidade = "12"}, {2}},
        {"TCE code and modality number differ", {.CodTCE = "7", .NroModalidade = "12"}, {}},
        {"administrative process", {.ProcAdm = "300"}, {1}},
        {"administrative process as typed", {.ProcAdm = " 300"}, {}},
        {"administrative year", {.ProcAno = " 2023 "}, {2}},
        {"object, any case", {.Desc = "material"}, {1}},
        {"object, accented", {.Desc = "pavimentação"}, {2}},
        {"object, % and _ as in LIKE", {.Desc = "50%asf_lto"}, {2}},
        {"situation closed", {.Situacao = "ENCERRADA"}, {1}},
        {"situation open covers 0 and 1", {.Situacao = "ABERTA"}, {4}},
        {"situation deserted", {.Situacao = "DESERTA"}, {2}},
        {"unknown situation adds no term", {.Situacao = "QUALQUER"}, todas},
        {"terms combine", {.Ano = "2024", .Desc = "escolar", .Situacao = "ENCERRADA"}, {1}},
    };
    // The case text is printed on failure, since the two sets alone would not tell which term went
    // wrong.
    for (const auto& c : cases)
        EXPECT_EQ(encontradas(c.p, entidades), c.ids) << c.caso;
}

TEST(PesquisaLicitacao, UnreadableDateIsRefused)
{
    const exportrun::EntityFilter entidades({1});
    QString erro;
    // 31 February has the right shape but is no day of the calendar, so a check of the format
    // alone would let it through. The message must quote the text as it was typed.
    EXPECT_FALSE(filtroLicitacao(entidades, {.DtEnvioDe = "31/02/2024"}, &erro));
    EXPECT_EQ(erro, QStringLiteral("Data de envio inválida: \"31/02/2024\". Informe a data no formato dd/mm/aaaa."));
    // The contract search refuses dates too, here one without its day. Just the refusal is
    // checked: erro still holds the sentence of the call before.
    EXPECT_FALSE(filtroContrato({.DtEnvioAte = "12/2024"}, &erro));
}

// A send-date period that ends before it starts is refused with the
// sentence every screen uses; a period of one day is a period.
TEST(PesquisaLicitacao, ReversedSendPeriodIsRefused)
{
    const exportrun::EntityFilter entidades({1});
    const QString recusa = QStringLiteral("O período começa depois de terminar: 01/07/2024 a 30/06/2024.");
    QString erro;
    EXPECT_FALSE(filtroLicitacao(entidades, {.DtEnvioDe = "01/07/2024", .DtEnvioAte = "30/06/2024"}, &erro));
    EXPECT_EQ(erro, recusa);
    // Emptied so that the comparison below cannot pass on the sentence left by the procurement
    // search.
    erro.clear();
    EXPECT_FALSE(filtroContrato({.DtEnvioDe = "01/07/2024", .DtEnvioAte = "30/06/2024"}, &erro));
    EXPECT_EQ(erro, recusa);
    // Both bounds are inclusive, so equal dates still cover that one day and must not be taken for
    // a reversed period.
    EXPECT_TRUE(filtroLicitacao(entidades, {.DtEnvioDe = "30/06/2024", .DtEnvioAte = "30/06/2024"}, &erro));
    EXPECT_TRUE(filtroContrato({.DtEnvioDe = "30/06/2024", .DtEnvioAte = "30/06/2024"}, &erro));
}

TEST(PesquisaContrato, EachTermOverTheRowsRead)
{
    // Builds a sent contract with just the fields the search terms look at. EMPRESA is not set
    // because filtroContrato, unlike filtroLicitacao, is given no entities to filter by.
    auto contrato = [](const char* codigo, const char* num, const char* proclic, const char* objeto, QDate envio) {
        ContratoEnviado c;
        c.CODIGO = QString::fromUtf8(codigo);
        c.CONTRATONUM = QString::fromUtf8(num);
        c.PROCLIC = QString::fromUtf8(proclic);
        c.OBJETO = QString::fromUtf8(objeto);
        c.DTENVIO_TCE = envio;
        c.ENVIOU_TCE = QStringLiteral("S");
        return c;
    };
    // The send dates lie on both sides of 30/06/2024: a search up to that day must still include
    // the first row, and one from 01/07/2024 must leave it out.
    const std::vector<ContratoEnviado> rows = {
        contrato("0001/24", "CT-1", "000007/24", "Fornecimento de MERENDA", QDate(2024, 6, 30)),
        contrato("0002/24", "CT-2", "000012/23", "Reforma da escola", QDate(2024, 12, 31)),
    };
    // Contrato is compared with CODIGO without its outer spaces, and ContratoDet with CONTRATONUM.
    // The last case joins the code of the first row to a word found in the second row's object, so
    // it finds nothing: a row has to meet all the terms.
    const struct {
        PesquisaContrato p;
        std::set<QString> codigos;
    } cases[] = {
        {{}, {"0001/24", "0002/24"}},
        {{.Contrato = " 0002/24 "}, {"0002/24"}},
        {{.ContratoDet = "CT-1"}, {"0001/24"}},
        {{.DtEnvioDe = "01/07/2024"}, {"0002/24"}},
        {{.DtEnvioAte = "30/06/2024"}, {"0001/24"}},
        {{.Licitacao = "000012/23"}, {"0002/24"}},
        {{.Licitacao = "      /  "}, {"0001/24", "0002/24"}},
        {{.Desc = "merenda"}, {"0001/24"}},
        {{.Contrato = "0001/24", .Desc = "escola"}, {}},
    };
    for (const auto& c : cases) {
        QString erro;
        const auto f = filtroContrato(c.p, &erro);
        // Stops the test here, because the loop below dereferences f.
        ASSERT_TRUE(f) << erro.toStdString();
        std::set<QString> found;
        for (const ContratoEnviado& r : rows)
            if (f->aceita(r))
                found.insert(r.CODIGO);
        EXPECT_EQ(found, c.codigos) << c.p.Contrato.toStdString() << c.p.Desc.toStdString();
    }
}

TEST(PesquisaLicitacao, NumberCompletion)
{
    // What is typed into the mask is stripped of blanks and padded with zeros to digitos. With the
    // exercise 2024, "12    /  " becomes "000012/24": the number is filled to six digits and the
    // missing year is taken from the last two digits of the exercise. A year of one digit is
    // padded too, "5" giving "05".
    const struct {
        const char* texto;
        int digitos;
        // Three answers are possible: the completed number, an empty string when nothing was
        // typed, and nullopt when the text cannot be a number. A caller has to tell the last two
        // apart, as an empty mask means no search term while nullopt is an input error.
        std::optional<QString> esperado;
    } cases[] = {
        {"12    /  ", 6, QStringLiteral("000012/24")},  // the exercise's year
        {"000012/23", 6, QStringLiteral("000012/23")},
        {"7     /5 ", 6, QStringLiteral("000007/05")},
        {"12", 4, QStringLiteral("0012/24")},
        {"0012/2023", 4, QStringLiteral("0012/2023")},    // a full year stays
        {"      /  ", 6, QString()},                       // nothing typed
        {"", 4, QString()},
        {"      /23", 6, std::nullopt},                    // a year alone has no number
        {"ab/24", 4, std::nullopt},
        {"12/x", 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(completaNumero(QString::fromUtf8(c.texto), c.digitos, QStringLiteral("2024")), c.esperado)
            << c.texto;
}

TEST(PesquisaLicitacao, SituationKindAndColourOfARow)
{
    // The text and the colour come from separate functions and must agree on the same code. A
    // blank or unknown code such as "9" has no situation text, yet its row is red like the
    // deserted and revoked ones, not black.
    const struct {
        const char* comp;
        const char* situacao;
        QColor cor;
    } cases[] = {
        {"0", "INICIADA", Qt::black},       {"2", "CLASSIFICADA", Qt::black},
        {"3", "ENCERRADA", QColor(0, 0, 128)}, {"5", "DESERTA", QColor(255, 0, 0)},
        {"7", "REVOGADA", QColor(255, 0, 0)},  {"", "", QColor(255, 0, 0)},
        {"9", "", QColor(255, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(situacaoDoComp(QString::fromUtf8(c.comp)), QString::fromUtf8(c.situacao)) << c.comp;
        EXPECT_EQ(corTextoLicitacao(QString::fromUtf8(c.comp)), c.cor) << c.comp;
    }
    // Lots matter just for a global price: with them the kind is LOTE, without them GLOBAL, while
    // a price per item stays ITEM even when lots exist. The first call is in mixed case to show
    // that case is ignored.
    EXPECT_EQ(tipoLicitacao(QStringLiteral("Menor preco global"), true), QStringLiteral("LOTE"));
    EXPECT_EQ(tipoLicitacao(QStringLiteral("MENOR PRECO GLOBAL"), false), QStringLiteral("GLOBAL"));
    EXPECT_EQ(tipoLicitacao(QStringLiteral("MENOR PRECO POR ITEM"), true), QStringLiteral("ITEM"));
    EXPECT_EQ(codigoModalidade(QStringLiteral(" LEILÃO ")), QStringLiteral("LEIL"));
    // Adding or removing a modality means changing this count as well.
    EXPECT_EQ(modalidades().size(), 14);
}

namespace {

// Joins the export fixture, which can run a generation on the test database, with the module
// behind the unlock screen. Googletest builds a new object for each test, so the scope, the search
// and the messages in dados do not pass from one test to the next.
class SelecaoLicit : public LicitaconRun {
public:
    // The module receives a function that returns the connection, so it works on the same database
    // the fixture fills and the export run marks.
    TdmGeralVOLDA dados{[]() -> db::Connection& { return db().connection(); }};

    // Returns the first row of a query as one string, its columns joined by | and a NULL written
    // as null, for example "S|2024-06-30". It reads in a transaction of its own and therefore sees
    // what was committed, not what the module holds in memory. A query without rows gives an empty
    // string.
    static QString consulta(const QString& sql)
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.open();
        QStringList values;
        if (st.next())
            for (int i = 0; i < int(st.columns().size()); ++i)
                values << (st.isNull(i) ? QStringLiteral("null") : st.text(i));
        return values.join(u'|');
    }

    // A sent procurement of `empresa` and its sent contract.
    static void enviada(int numlic, int empresa, const Columns& cadlic = {})
    {
        Columns c = {{"EMPRESA", empresa}, {"ENVIOTCE", "S"}, {"DTENVIO_TCE", QDate(2024, 6, 30)}};
        c.insert(c.end(), cadlic.begin(), cadlic.end());
        addProcurement(numlic, c);
        // Repeats the mark and the entity in CADLICITACAO, with the same date given to CADLIC
        // above.
        db().exec(QStringLiteral("update CADLICITACAO set ENVIOU_TCE = 'S', DTENVIO_TCE = '2024-06-30', CADLIC = 'S',"
                                 " EMPRESA = %1 where NUMLIC = %2")
                      .arg(empresa)
                      .arg(numlic));
    }
};

} // namespace

TEST_F(SelecaoLicit, ListsTheSentRowsOfTheScope)
{
    // Procurement 1 gets a global price and, further down, an item with a lot, which together must
    // give LOTE. Procurement 2 has neither and must come out as ITEM.
    enviada(1, 1, {{"COMP", "3"}, {"DISCR7", "menor preco global"}, {"VALOR", Decimal::fromScaled(123456, 2)}});
    enviada(2, 1, {{"PROCLIC", "000002/23"}, {"COMP", "5"}, {"REGISTROPRECO", "S"}});
    enviada(3, 2);
    addProcurement(4);   // not sent
    insert("CADPROLIC", {{"NUMLIC", 1}, {"ITEM", 1}, {"LOTELIC", "1"}});
    // The price register of procurement 2: its row marked ULTIMA supplies the deadline expected in
    // DTPRAZO.
    insert("REGPRECO", {{"NUMLIC", 2}, {"SEQ", 1}, {"DTPRAZO", QDateTime(QDate(2025, 1, 31), QTime(0, 0))},
                        {"ULTIMA", "S"}});
    addContract("0001/24", 1, {{"ENVIOU_TCE", "S"}, {"DTENVIO_TCE", QDate(2024, 6, 30)}});
    addContract("0002/24", 3, {{"EMPRESA", 2}, {"ENVIOU_TCE", "S"}, {"DTENVIO_TCE", QDate(2024, 6, 30)}});
    addContract("0003/24", 1);

    // The code is given with spaces around it, as it may be typed. The scope has to be set before
    // the lists are opened, since it decides which entities are read.
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral(" 1 "), QString()));
    dados.AbreTabela_SelecaoLicit();
    ASSERT_EQ(dados.cdsLic().rowCount(), 2);
    // Newest process first.
    const LicitacaoEnviada* primeira = dados.licitacaoNaLinha(0);
    // The year weighs more than the number: 000001/24 comes before 000002/23, although 2 is the
    // higher number.
    EXPECT_EQ(primeira->PROCLIC, QStringLiteral("000001/24"));
    EXPECT_EQ(primeira->SITUACAO, QStringLiteral("ENCERRADA"));
    EXPECT_EQ(primeira->TIPOLIC, QStringLiteral("LOTE"));
    // 123456 with two decimals is 1234.56. The VALOR of the procurement arrives as VALORCOT, and
    // VALORLIC stays at zero.
    EXPECT_EQ(primeira->VALORCOT, Decimal::fromScaled(123456, 2));
    EXPECT_EQ(primeira->VALORLIC, Decimal());
    EXPECT_EQ(primeira->REGPRECO, QStringLiteral("Não"));
    const LicitacaoEnviada* segunda = dados.licitacaoNaLinha(1);
    EXPECT_EQ(segunda->SITUACAO, QStringLiteral("DESERTA"));
    EXPECT_EQ(segunda->REGPRECO, QStringLiteral("Sim"));
    EXPECT_EQ(segunda->DTPRAZO.date(), QDate(2025, 1, 31));
    EXPECT_EQ(segunda->TIPOLIC, QStringLiteral("ITEM"));
    // The same amount as the grid shows it, in Brazilian format. The column is found by its
    // position, counted from 0, so moving columns in the model means changing the 8.
    EXPECT_EQ(dados.licitacoes().data(dados.licitacoes().index(0, 8), Qt::DisplayRole).toString(),
              QStringLiteral("R$ 1.234,56"));
    ASSERT_EQ(dados.cdsContratos().rowCount(), 1);
    EXPECT_EQ(dados.contratoNaLinha(0)->CODIGO, QStringLiteral("0001/24"));

    // The group lists both entities' rows.
    ASSERT_TRUE(dados.defineEscopo(true, QString(), QStringLiteral("10")));
    dados.AbreTabela_SelecaoLicit();
    EXPECT_EQ(dados.cdsLic().rowCount(), 3);
    EXPECT_EQ(dados.cdsContratos().rowCount(), 2);

    // Codes that are no number, and a group without entities, are refused.
    EXPECT_FALSE(dados.defineEscopo(false, QStringLiteral("1'--"), QString()));
    EXPECT_EQ(dados.MsgErro, QStringLiteral("Entidade Contábil 1'-- não encontrada!"));
    EXPECT_FALSE(dados.defineEscopo(true, QString(), QStringLiteral("11")));
    EXPECT_EQ(dados.MsgErro, QStringLiteral("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\")!"));
    // After a refused scope the lists open empty. Keeping the rows of the group chosen before
    // would let the user unlock rows outside the choice on the screen.
    dados.AbreTabela_SelecaoLicit();
    EXPECT_EQ(dados.cdsLic().rowCount(), 0);
}

TEST_F(SelecaoLicit, SearchStaysAppliedWhenTheListsAreReadAgain)
{
    enviada(1, 1, {{"COMP", "3"}});
    enviada(2, 1, {{"COMP", "4"}});
    enviada(3, 2, {{"COMP", "3"}});
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    // ANULADA stands for COMP 4, so procurement 2 is the one left of the two that entity 1 has.
    ASSERT_TRUE(dados.pesquisa_licitacao({.Situacao = QStringLiteral("ANULADA")}));
    ASSERT_EQ(dados.cdsLic().rowCount(), 1);
    EXPECT_FALSE(dados.pesquisa_licitacao({.DtEnvioDe = QStringLiteral("99/99/2024")}));
    EXPECT_EQ(dados.cdsLic().rowCount(), 1);   // the search before stays
    // Reading from the database again must not bring back the rows the search had hidden.
    dados.AbreTabela_SelecaoLicit();
    EXPECT_EQ(dados.cdsLic().rowCount(), 1);
    // A new scope is searched with the same terms, over its own entities.
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("2"), QString()));
    // Here the search comes before the lists are read, so it must hold for rows that arrive later.
    // ENCERRADA is COMP 3, which procurement 1 has as well; finding procurement 3 shows that the
    // filter took the entities of the new scope.
    ASSERT_TRUE(dados.pesquisa_licitacao({.Situacao = QStringLiteral("ENCERRADA")}));
    dados.AbreTabela_SelecaoLicit();
    ASSERT_EQ(dados.cdsLic().rowCount(), 1);
    EXPECT_EQ(dados.licitacaoNaLinha(0)->NLICITACAO, nlicitacao(3));
}

TEST_F(SelecaoLicit, NothingToUnlockOnAnEmptyList)
{
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    // Row 0 does not exist in an empty list, and -1 is the index of no selection. Both must end in
    // a message and false, with no row looked up.
    EXPECT_FALSE(dados.desbloqueiaLicitacao(0));
    EXPECT_EQ(dados.MsgErro, QStringLiteral("Licitação não Enviada ao TCE!!!"));
    EXPECT_FALSE(dados.desbloqueiaContrato(-1));
    EXPECT_EQ(dados.MsgErro, QStringLiteral("Contrato não Enviado ao TCE!!!"));
}

TEST_F(SelecaoLicit, UnlockedProcurementIsExportedAgainWithTheNewSendDate)
{
    addProcurement(1);
    // The closing event of 2 May lies before the end date of the run, 30/06/2024. That end date is
    // also what the run writes as the send date.
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 2)}});
    request.endDateText = QStringLiteral("30/06/2024");
    ASSERT_EQ(run(), RunOutcome::Success);
    // Two lines in all: the procurement is the second, read as lic[1] at the end of the test.
    ASSERT_EQ(lines("LICITACAO.txt").size(), 2);
    // The values follow the columns of the query below: the two of CADLIC first, then the three of
    // CADLICITACAO.
    const QString marcada = QStringLiteral("S|2024-06-30|S|S|2024-06-30");
    const QString sql = QStringLiteral(
        "select L.ENVIOTCE, L.DTENVIO_TCE, A.ENVIOU_TCE, A.CADLIC, A.DTENVIO_TCE from CADLIC L"
        " join CADLICITACAO A on A.NUMLIC = L.NUMLIC where L.NUMLIC = 1");
    ASSERT_EQ(consulta(sql), marcada);

    // Sent: the next run leaves it out, has nothing to send and leaves the
    // folder's set as it was.
    request.endDateText = QStringLiteral("31/12/2024");
    EXPECT_EQ(run(), RunOutcome::NothingToExport);
    EXPECT_EQ(lines("LICITACAO.txt").size(), 2);

    // The module starts from the marks the run wrote, not from rows marked by hand, so this also
    // shows that the list recognises what an export leaves behind.
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    ASSERT_EQ(dados.cdsLic().rowCount(), 1);
    ASSERT_TRUE(dados.desbloqueiaLicitacao(0)) << dados.MsgErro.toStdString();
    EXPECT_TRUE(dados.MsgErro.isEmpty());
    // The unlock reads the list again by itself, and the released row is gone without another call
    // to open it.
    EXPECT_EQ(dados.cdsLic().rowCount(), 0);
    // The flags and dates are cleared in both tables, but CADLICITACAO.CADLIC keeps its S: the
    // unlock takes back the sending and leaves that column alone.
    EXPECT_EQ(consulta(sql), QStringLiteral("null|null|null|S|null"));

    // The request still ends on 31/12/2024, so the same run that had nothing to export before now
    // takes the row and marks it with the later date.
    ASSERT_EQ(run(), RunOutcome::Success);
    const QStringList lic = lines("LICITACAO.txt");
    ASSERT_EQ(lic.size(), 2);
    EXPECT_TRUE(lic[1].startsWith(QStringLiteral("1|2024|"))) << lic[1].toStdString();
    EXPECT_EQ(consulta(sql), QStringLiteral("S|2024-12-31|S|S|2024-12-31"));
}

// A stopped run that waits for a folder not seen: unlocking what it marked
// takes the rows out of its marks and records the release, so the run is
// never completed with the released rows in its files; its record stays
// until its folder is seen, and is then undone.
TEST_F(SelecaoLicit, UnlockingWhatAWaitingRunMarkedEndsIt)
{
    addProcurement(1);
    exportrun::RunRecord::ensureTables(db().connection());
    // The counts further down cover the whole tables, so rows left there by other tests would
    // spoil them.
    db().exec(QStringLiteral("delete from VOLDA_GERACAO_MARCA"));
    db().exec(QStringLiteral("delete from VOLDA_GERACAO"));
    {
        // Plays the part of an export run by hand. The order matters: saveBefore notes the values
        // while they are still unmarked, the updates mark the rows, saveAfter notes the result,
        // and one commit makes the marks and their record visible together.
        db::Transaction tr(db().connection());
        exportrun::RunRecord record(tr, QStringLiteral("1-parada-x"), QStringLiteral("ana"),
                                    QStringLiteral("run\t1-parada-x\ntroca\t/sem/pasta/LIC\t/sem/pasta/.LIC.volda-run-1-parada-x\n"));
        // The rows of CADLICITACAO are recorded under NLICITACAO but picked by NUMLIC, so the
        // value 1 serves this table and CADLIC alike.
        const exportrun::MarkedColumns procs{QStringLiteral("CADLICITACAO"), QStringLiteral("NLICITACAO"),
                                             QStringLiteral("NUMLIC"), {QStringLiteral("ENVIOU_TCE")},
                                             QStringLiteral("licitação(ões)")};
        const exportrun::MarkedColumns cadlic{QStringLiteral("CADLIC"), QStringLiteral("NUMLIC"),
                                              QStringLiteral("NUMLIC"), {QStringLiteral("ENVIOTCE")},
                                              QStringLiteral("licitação(ões)")};
        record.saveBefore(procs, {db::Value(qint64(1))});
        record.saveBefore(cadlic, {db::Value(qint64(1))});
        for (const char* sql : {"update CADLICITACAO set ENVIOU_TCE = 'S', DTENVIO_TCE = '2024-06-30', CADLIC = 'S'"
                                " where NUMLIC = 1",
                                "update CADLIC set ENVIOTCE = 'S', DTENVIO_TCE = '2024-06-30' where NUMLIC = 1"}) {
            db::Statement st(tr, QString::fromLatin1(sql));
            st.execute();
        }
        record.saveAfter();
        tr.commit();
    }
    // One row with one recorded column in each of two tables gives two marks.
    ASSERT_EQ(consulta(QStringLiteral("select count(*) from VOLDA_GERACAO_MARCA")), QStringLiteral("2"));
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    ASSERT_EQ(dados.cdsLic().rowCount(), 1);
    ASSERT_TRUE(dados.desbloqueiaLicitacao(0)) << dados.MsgErro.toStdString();
    // Both marks go, although the user released a single line of the list: a mark left for either
    // table would still tie the procurement to the run.
    EXPECT_EQ(consulta(QStringLiteral("select count(*) from VOLDA_GERACAO_MARCA")), QStringLiteral("0"));
    // The record of the run itself remains, now with the release noted in its PUBLICACAO text.
    EXPECT_EQ(consulta(QStringLiteral("select count(*) from VOLDA_GERACAO where PUBLICACAO containing 'liberou'")),
              QStringLiteral("1"));
}

// A stopped run of a group marked rows of both entities: the screen of one
// lists its own and says how many the other holds, and where they are
// released; rows sent before the run, and a closed run's, are not counted.
TEST_F(SelecaoLicit, SaysWhatAWaitingRunMarkedInOtherEntities)
{
    // Procurements 1 and 2 belong to entity 1, and 3, 4 and 5 to entity 2. The run below marks the
    // first four and both contracts, so each entity holds two procurements and one contract of it.
    addProcurement(1);
    addProcurement(2);
    addProcurement(3, {{"EMPRESA", 2}});
    addProcurement(4, {{"EMPRESA", 2}});
    enviada(5, 2);   // sent by an earlier run
    // The entity given to addProcurement does not cover CADLICITACAO, so it is set there
    // separately, as enviada also does.
    db().exec("update CADLICITACAO set EMPRESA = 2 where NUMLIC in (3, 4)");
    addContract(QStringLiteral("0001/24"), 1);
    addContract(QStringLiteral("0002/24"), 3, {{"EMPRESA", 2}});
    exportrun::RunRecord::ensureTables(db().connection());
    db().exec(QStringLiteral("delete from VOLDA_GERACAO_MARCA"));
    db().exec(QStringLiteral("delete from VOLDA_GERACAO"));
    {
        db::Transaction tr(db().connection());
        exportrun::RunRecord record(tr, QStringLiteral("1-grupo-x"), QStringLiteral("ana"),
                                    QStringLiteral("run\t1-grupo-x\ntroca\t/sem/pasta/LIC\t"
                                                   "/sem/pasta/.LIC.volda-run-1-grupo-x\n"));
        const exportrun::MarkedColumns procs{QStringLiteral("CADLICITACAO"), QStringLiteral("NLICITACAO"),
                                             QStringLiteral("NUMLIC"), {QStringLiteral("ENVIOU_TCE")},
                                             QStringLiteral("licitação(ões)")};
        const exportrun::MarkedColumns cadlic{QStringLiteral("CADLIC"), QStringLiteral("NUMLIC"),
                                              QStringLiteral("NUMLIC"), {QStringLiteral("ENVIOTCE")},
                                              QStringLiteral("licitação(ões)")};
        const exportrun::MarkedColumns contratos{QStringLiteral("CONTRATOS"), QStringLiteral("CODIGO"),
                                                 QStringLiteral("CODIGO"), {QStringLiteral("ENVIOU_TCE")},
                                                 QStringLiteral("contrato(s)")};
        const std::vector<db::Value> numlics = {db::Value(qint64(1)), db::Value(qint64(2)), db::Value(qint64(3)),
                                                db::Value(qint64(4))};
        // The run records 4 + 4 + 2 = 10 marks over three tables, but a procurement marked in both
        // of its tables must count once: each entity has 2 procurements + 1 contract = 3 records.
        record.saveBefore(procs, numlics);
        record.saveBefore(cadlic, numlics);
        record.saveBefore(contratos, {db::Value(QStringLiteral("0001/24")), db::Value(QStringLiteral("0002/24"))});
        for (const char* sql : {"update CADLICITACAO set ENVIOU_TCE = 'S', DTENVIO_TCE = '2024-06-30', CADLIC = 'S'"
                                " where NUMLIC in (1, 2, 3, 4)",
                                "update CADLIC set ENVIOTCE = 'S', DTENVIO_TCE = '2024-06-30'"
                                " where NUMLIC in (1, 2, 3, 4)",
                                "update CONTRATOS set ENVIOU_TCE = 'S', DTENVIO_TCE = '2024-06-30'"}) {
            db::Statement st(tr, QString::fromLatin1(sql));
            st.execute();
        }
        record.saveAfter();
        tr.commit();
    }
    // Marks of a run no longer recorded hold nothing.
    db().exec(QStringLiteral("insert into VOLDA_GERACAO_MARCA (ID, TABELA, COLUNA_CHAVE, CHAVE, COLUNA)"
                             " values ('2-fechada', 'CADLIC', 'NUMLIC', '5', 'ENVIOTCE')"));

    // Builds the whole expected sentence, so the total and the breakdown by entity are checked
    // together and must agree.
    const auto aviso = [](int registros, const char* entidades) {
        return QStringLiteral("Atenção: geração(ões) interrompida(s), que ainda esperam ser resolvidas, mantêm "
                              "marcados como enviados %1 registro(s) de outras entidades, que esta tela não lista "
                              "(%2). Eles só podem ser liberados abrindo esta tela em cada uma dessas entidades.")
            .arg(registros)
            .arg(QString::fromUtf8(entidades));
    };
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    EXPECT_EQ(dados.cdsLic().rowCount(), 2);
    EXPECT_EQ(dados.cdsContratos().rowCount(), 1);
    EXPECT_EQ(dados.AvisoOutrasEntidades,
              aviso(3, "entidade 2 - CAMARA MUNICIPAL DE EXEMPLO: 2 licitação(ões) e 1 contrato(s)"));

    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("2"), QString()));
    dados.AbreTabela_SelecaoLicit();
    // Procurement 5 is listed here because it was sent, even though no waiting run holds it: the
    // list goes by the sent state, the notice by the marks of recorded runs.
    EXPECT_EQ(dados.cdsLic().rowCount(), 3);
    EXPECT_EQ(dados.AvisoOutrasEntidades,
              aviso(3, "entidade 1 - PREFEITURA MUNICIPAL DE EXEMPLO: 2 licitação(ões) e 1 contrato(s)"));
    // Released here, a row leaves the other entity's count.
    const int linha = dados.licitacaoNaLinha(0)->NLICITACAO == nlicitacao(5) ? 1 : 0;
    ASSERT_TRUE(dados.desbloqueiaLicitacao(linha)) << dados.MsgErro.toStdString();
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    // From entity 1 the total falls from 3 to 2: one procurement and one contract are left in
    // entity 2.
    EXPECT_EQ(dados.AvisoOutrasEntidades,
              aviso(2, "entidade 2 - CAMARA MUNICIPAL DE EXEMPLO: 1 licitação(ões) e 1 contrato(s)"));

    // The group lists every row: nothing is elsewhere.
    ASSERT_TRUE(dados.defineEscopo(true, QString(), QStringLiteral("10")));
    dados.AbreTabela_SelecaoLicit();
    EXPECT_EQ(dados.AvisoOutrasEntidades, QString());

    // A database without the run tables has nothing to say.
    struct Restore {
        ~Restore() { exportrun::RunRecord::ensureTables(db().connection()); }
    } restore;
    db().exec(QStringLiteral("drop table VOLDA_GERACAO_MARCA"));
    db().exec(QStringLiteral("drop table VOLDA_GERACAO"));
    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    EXPECT_EQ(dados.AvisoOutrasEntidades, QString());
    // The notice is an extra: without the run tables the list itself must still be read in full.
    EXPECT_EQ(dados.cdsLic().rowCount(), 2);
}

TEST_F(SelecaoLicit, RefusedUnlockChangesNeitherTable)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 2)}});
    request.endDateText = QStringLiteral("30/06/2024");
    ASSERT_EQ(run(), RunOutcome::Success);
    // The second table refuses the change after the first took it.
    db().exec("create trigger TST_RECUSA_CADLIC for CADLIC before update as"
              " declare x integer; begin x = 1 / 0; end");
    // Drops the trigger however the test ends; left in place, it would make each later update of
    // CADLIC fail.
    struct Remove {
        ~Remove() { db().exec("drop trigger TST_RECUSA_CADLIC"); }
    } remove;

    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    ASSERT_EQ(dados.cdsLic().rowCount(), 1);
    EXPECT_FALSE(dados.desbloqueiaLicitacao(0));
    // The text between the fixed start and end comes from the database, so just those two parts
    // are compared.
    EXPECT_TRUE(dados.MsgErro.startsWith(QStringLiteral("Erro: O banco de dados recusou a alteração: ")))
        << dados.MsgErro.toStdString();
    EXPECT_TRUE(dados.MsgErro.endsWith(QStringLiteral("\r\rOperação Cancelada!")));
    // The table that had accepted its change must be back to the marks of the run, which shows
    // that both updates are undone together.
    EXPECT_EQ(consulta(QStringLiteral("select ENVIOU_TCE, DTENVIO_TCE from CADLICITACAO where NUMLIC = 1")),
              QStringLiteral("S|2024-06-30"));
    EXPECT_EQ(dados.cdsLic().rowCount(), 1);   // read again, still sent
}

TEST_F(SelecaoLicit, UnlockedContractIsMarkedAgainWithTheNewSendDate)
{
    addProcurement(1);
    // In CONTRATO.txt (only what the files hold is marked), with nothing to log.
    addPerson(50, {{"NOME", "CONSTRUTORA ALFA LTDA"}, {"AUDESP_NUMERO", "11222333000181"}});
    addContract(QStringLiteral("0001/24"), 1,
                {{"CODIF", 50}, {"VALCON", decimal("1000.00")}, {"INSTRUMENTO", "C"},
                 {"VIGENI", QDate(2024, 4, 1)}, {"VIGENF", QDate(2024, 12, 31)}});
    // Whole: a contract with an error in one of its records stays unsent.
    insert("DESDIS", {{"FICHA", 1}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0001"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0001/24"}, {"FICHA", 1}});
    addContractEvent(QStringLiteral("0001/24"), {{"TIPO_EVENTO", "CON"}, {"DT_EVENTO", QDate(2024, 5, 10)}});
    request.endDateText = QStringLiteral("30/06/2024");
    // The outcome of the run is not checked here; the query below decides whether the contract was
    // marked.
    run();
    const QString sql = QStringLiteral("select ENVIOU_TCE, DTENVIO_TCE from CONTRATOS where CODIGO = '0001/24'");
    ASSERT_EQ(consulta(sql), QStringLiteral("S|2024-06-30"));

    ASSERT_TRUE(dados.defineEscopo(false, QStringLiteral("1"), QString()));
    dados.AbreTabela_SelecaoLicit();
    // The unlock is done with a search in force, so row 0 must be taken from the filtered list,
    // and the list read again afterwards is filtered too.
    ASSERT_TRUE(dados.pesquisa_contrato({.Contrato = QStringLiteral("0001/24")}));
    ASSERT_EQ(dados.cdsContratos().rowCount(), 1);
    ASSERT_TRUE(dados.desbloqueiaContrato(0)) << dados.MsgErro.toStdString();
    EXPECT_EQ(dados.cdsContratos().rowCount(), 0);
    EXPECT_EQ(consulta(sql), QStringLiteral("null|null"));

    request.endDateText = QStringLiteral("31/12/2024");
    run();
    // The later date proves that the second run marked the contract anew, since the unlock had
    // left both columns NULL.
    EXPECT_EQ(consulta(sql), QStringLiteral("S|2024-12-31"));
}

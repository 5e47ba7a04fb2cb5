// The journal and the two supplementary files: the journal's grouping by
// side and document, what it leaves out, the document number forms and the
// history; the responsible persons and the remark.
#include "WriterFixture.h"

#include <QMap>

#include "siapc/writers/CADASTRO.h"
#include "siapc/writers/LEIAME.h"
#include "siapc/writers/TCE_4111.h"

using namespace volda::siapc;
using volda::siapc::test::WriterFixture;

namespace {

QString pad(const char* text, int width)
{
    return QString::fromUtf8(text).leftJustified(width, u' ', true);
}

class JournalFiles : public WriterFixture {
public:
    void SetUp() override
    {
        WriterFixture::SetUp();
        for (const char* t : {"CONDIA_TCE", "CONPLA_TCE", "VOLDA_CADASTRO"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("update TABEMPRESA set TIPO_TCE4 = '0001'");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODTCE) values (10, '00', '01', '01')");
        exec("insert into CONPLA_TCE (BALCO, TIPO, GRUPO, IDENTIFICADOR_SUP_FINAN) values"
             " ('1111119010000', 'A', '1', 'F')");
        exec("insert into CONPLA_TCE (BALCO, TIPO, GRUPO, IDENTIFICADOR_SUP_FINAN) values"
             " ('6221301000000', 'S', '6', NULL)");
    }

    // A journal line of entity `ug` on 10 March, entry kind 10.
    static void entry(int ug, const char* seq, const char* balco, const char* debit, const char* credit,
                      const char* more = "")
    {
        exec(QStringLiteral("insert into CONDIA_TCE (UG, DATAE, IE, EVENTO, BALCO, DEBIT, CREDI, SEQ_SAGRES,"
                            " ISF, FONCODIGO, FONRO, BLCONT, NDOC, ANO_DOC, DISCRI) values"
                            " (%1, '2024-03-10', 10, '2.R.001', '%2', %3, %4, %5, NULL, '1500', '0001',"
                            " 'ABCD123456789012XX', '123', '2024', 'PAGAMENTO\r\nDE TAXA')")
                 .arg(ug).arg(QLatin1String(balco), QLatin1String(debit), QLatin1String(credit),
                              QLatin1String(seq)));
        if (*more)
            exec(QStringLiteral("update CONDIA_TCE set %1 where SEQ_SAGRES = %2 and BALCO = '%3'")
                     .arg(QLatin1String(more), QLatin1String(seq), QLatin1String(balco)));
    }

    // Runs a supplementary writer; returns its detail lines after checking
    // the 130-character header (remittance code twelve zeros) and trailer.
    QStringList supplementary(PadWriter& writer)
    {
        writer.run(*ctx);
        ctx->runFiles.publish();
        QFile f(out.filePath(writer.fileName()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (lines.size() < 2) {
            ADD_FAILURE() << "no header and trailer";
            return {};
        }
        EXPECT_EQ(lines.first(), PadFile::headerLine(*ctx, PadFile::Header::Standard) + QString(12, u'0'));
        EXPECT_EQ(lines.first().size(), 130);
        EXPECT_EQ(lines.last(), PadFile::trailerLine(int(lines.size()) - 2));
        lines.removeFirst();
        lines.removeLast();
        return lines;
    }
};

} // namespace

TEST_F(JournalFiles, DebitAndCreditLinesOfAnEntry)
{
    entry(1, "5", "1111119010000", "60.25", "0");
    entry(1, "5", "1111119010000", "40.25", "0");                       // same key: summed
    entry(1, "5", "6221301000000", "0", "100.50", "ISF = 'P'");
    entry(1, "NULL", "1111119010000", "7", "0");                        // not numbered
    entry(1, "6", "1111119010000", "8", "0", "IE = 1");                 // opening entry
    entry(1, "7", "1111119010000", "9", "0", "DATAE = '2024-04-01'");   // after the period
    entry(2, "8", "1111119010000", "10", "0");                          // other entity
    entry(1, "9", "1111119010000", "10", "0");
    entry(1, "9", "1111119010000", "-10", "0");                         // sums to zero
    TCE_4111 w;
    const QStringList l = supplementary(w);
    ASSERT_EQ(l.size(), 2);
    const QString history = pad("PAGAMENTO DE TAXA", 150);
    EXPECT_EQ(l[0], "00000001111119010000" "0001" "0000" "000000000005" "123456789012" "0002024000123"
                    "10032024" "00000000000010050" "D" "000000000000" + history + "1" "1" "F" "0000" "0000"
                    "1500" "0001");
    EXPECT_EQ(l[1], "00000006221301000000" "0000" "0000" "000000000005" "123456789012" "0002024000123"
                    "10032024" "00000000000010050" "C" "000000000000" + history + "1" "6" "P" "0000" "0000"
                    "0000" "0000");
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    EXPECT_TRUE(ctx->ARQUIVOEXPORTAR);
}

namespace {

struct JournalLineCase {
    const char* name;
    const char* change;   // applied to the one debit line
    int from, to;
    QString expected;
    friend std::ostream& operator<<(std::ostream& o, const JournalLineCase& c) { return o << c.name; }
};

std::vector<JournalLineCase> journalLineCases()
{
    return {
        {"payment event: document as stored, kind 2", "EVENTO = '3.R.040', NDOC = '77'", 53, 65, "0000000000077"},
        {"payment event kind", "EVENTO = '3.R.0511'", 254, 254, "2"},
        {"liquidation event kind", "EVENTO = '3.R.020.1'", 254, 254, "3"},
        {"other event kind", "EVENTO = '1.R.001'", 254, 254, "0"},
        {"no document year", "ANO_DOC = NULL", 53, 65, "0000000000000"},
        {"surplus indicator of the entry first", "ISF = 'P'", 256, 256, "P"},
        {"no source outside the listed accounts and surplus F",
         "ISF = 'P', BALCO = '6221301000000', DEBIT = 5", 265, 272, "00000000"},
        {"liability account with surplus F has its source",
         "ISF = 'F', BALCO = '6221301000000', DEBIT = 5", 265, 272, "15000001"},
        {"missing source", "FONCODIGO = NULL, FONRO = NULL", 265, 272, "00000000"},
        {"long history with line breaks is cut",
         "DISCRI = 'LINHA UM' || ASCII_CHAR(10) || 'LINHA DOIS' || LPAD('', 200, 'X')", 104, 253,
         ("LINHA UM LINHA DOIS" + QString(131, u'X'))},
    };
}

class JournalFilesLine : public JournalFiles, public ::testing::WithParamInterface<JournalLineCase> {};

INSTANTIATE_TEST_SUITE_P(Fields, JournalFilesLine, ::testing::ValuesIn(journalLineCases()));

} // namespace

TEST_P(JournalFilesLine, DocumentKindsSourcesAndHistory)
{
    const JournalLineCase& c = GetParam();
    entry(1, "5", "1111119010000", "10", "0");
    exec(QStringLiteral("update CONDIA_TCE set %1").arg(QLatin1String(c.change)));
    TCE_4111 w;
    const QStringList l = supplementary(w);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].size(), 272);
    EXPECT_EQ(l[0].mid(c.from - 1, c.to - c.from + 1), c.expected);
}

TEST_F(JournalFiles, EntriesInSequenceOrderWithOneHistoryEach)
{
    // Entries written out of order come out by sequence number, debits
    // before credits and accounts in order within one; an account code with
    // trailing blanks groups with the same code without them; lines of one
    // entry with different texts all carry the first text in text order,
    // whatever order they were written in.
    entry(1, "30", "6221301000000", "0", "4");
    entry(1, "30", "1111119010000", "4", "0", "DISCRI = 'B SEGUNDO'");
    exec("insert into CONDIA_TCE (UG, DATAE, IE, EVENTO, BALCO, DEBIT, CREDI, SEQ_SAGRES, NDOC, ANO_DOC,"
         " BLCONT, DISCRI) values (1, '2024-03-10', 10, '2.R.001', '6221301000000  ', 0, 1, 30, '123', '2024',"
         " 'ABCD123456789012XX', 'A PRIMEIRO')");
    entry(1, "20", "1111119010000", "2", "0");
    TCE_4111 w;
    const QStringList l = supplementary(w);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].mid(28, 12), "000000000020");
    EXPECT_EQ(l[0].mid(103, 17), "PAGAMENTO DE TAXA");
    EXPECT_EQ(l[1].mid(28, 12) + l[1].at(90), "000000000030D");
    EXPECT_EQ(l[2].mid(0, 20) + l[2].mid(28, 12) + l[2].at(90), "00000006221301000000000000000030C");
    EXPECT_EQ(l[2].mid(73, 17), "00000000000000500");   // 4 + 1: one line for both spellings
    for (int i : {1, 2})
        EXPECT_EQ(l[i].mid(103, 11), "A PRIMEIRO ") << i;
}

TEST_F(JournalFiles, HistoryInTextOrderAndLargeEntriesGrouped)
{
    // Text order is that of the characters, not of their cp1252 bytes:
    // the euro sign (byte 0x80) sorts after an accented capital.
    entry(1, "40", "1111119010000", "3", "0");
    entry(1, "40", "6221301000000", "0", "3");
    exec(QStringLiteral("update CONDIA_TCE set DISCRI = '€ EURO' where BALCO = '1111119010000'"));
    exec(QStringLiteral("update CONDIA_TCE set DISCRI = 'É ESPECIAL' where BALCO = '6221301000000'"));
    // An entry of many lines: each document keeps its own line, with the
    // sum of its journal lines.
    for (int i = 0; i < 40; ++i)
        exec(QStringLiteral("insert into CONDIA_TCE (UG, DATAE, IE, EVENTO, BALCO, DEBIT, SEQ_SAGRES, NDOC)"
                            " values (1, '2024-03-10', 10, '3.R.040', '1111119010000', %1, 41, '%2')")
                 .arg(i + 1)
                 .arg(i % 20));
    TCE_4111 w;
    const QStringList l = supplementary(w);
    ASSERT_EQ(l.size(), 22);
    EXPECT_EQ(l[0].mid(103, 10), QStringLiteral("E ESPECIAL"));   // accents dropped in the file
    EXPECT_EQ(l[1].mid(103, 10), QStringLiteral("E ESPECIAL"));   // accents dropped in the file
    // Lines of one account and side keep the order the journal gives them
    // in, which the database does not promise: compared as a set.
    QMap<QString, QString> sums, expected;
    for (int i = 0; i < 20; ++i) {
        sums.insert(l[2 + i].mid(52, 13), l[2 + i].mid(73, 17));
        expected.insert(QStringLiteral("%1").arg(i, 13, 10, QLatin1Char('0')),
                        QStringLiteral("%1").arg((2 * i + 22) * 100, 17, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(sums, expected);
}

TEST_F(JournalFiles, HistoryOfAWiderColumnOfAnotherCharset)
{
    // A book whose history column is wider than the usual and not cp1252:
    // the long text is read whole and its accents the same.
    exec("alter table CONDIA_TCE alter DISCRI type varchar(1500) character set UTF8");
    entry(1, "5", "1111119010000", "10", "0");
    exec(QStringLiteral("update CONDIA_TCE set DISCRI = LPAD('', 1200, 'X') || 'ção'"));
    TCE_4111 w;
    QStringList l = supplementary(w);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].mid(103, 150), QString(150, u'X'));
    exec(QStringLiteral("update CONDIA_TCE set DISCRI = 'SÃO JOÃO'"));
    TCE_4111 again;
    l = supplementary(again);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].mid(103, 10), QStringLiteral("SAO JOAO  "));
}

TEST_F(JournalFiles, CommitmentNumberWithTheEntityCode)
{
    RunSettings listed;
    listed.municipio = QStringLiteral("ITAQUI");
    listed.municipiosNumeroEntidade = QStringList({"ITAQUI"});
    RunSettings other = listed;
    other.municipio = QStringLiteral("ALEGRETE");
    struct Case {
        const RunSettings& settings;
        const char* tipoDoc;
        const char* ug;
        const char* expected;
    } cases[] = {
        {other, "1", "3", "0002024000123"},
        {listed, "1", "3", "0002024300123"},
        {listed, "1 ", "3", "0002024300123"},
        {listed, "2", "3", "0002024000123"},
        // A two-digit entity keeps the field at 13 characters, as EMPENHO.txt does.
        {listed, "1", "12", "0020241200123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCE_4111::documentNumber(c.settings, QStringLiteral("0002024000123"),
                                           QLatin1String(c.tipoDoc), QLatin1String(c.ug)),
                  QLatin1String(c.expected))
            << c.tipoDoc << " " << c.ug;
}

TEST_F(JournalFiles, EmptyJournal)
{
    TCE_4111 w;
    EXPECT_TRUE(supplementary(w).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
    EXPECT_FALSE(ctx->ARQUIVOEXPORTAR);
}

TEST_F(JournalFiles, ResponsiblePersonsAndTheRemark)
{
    exec("insert into DESFOR (CODIF, NOME, CARGO) values (1, 'JOÃO PREFEITO', 'PREFEITO MUNICIPAL')");
    exec("insert into DESFOR (CODIF, NOME, TELEF) values (2, 'EMPRESA TI LTDA', '(55) 3333-1111')");
    exec("insert into DESFOR (CODIF, NOME, CRCINSC) values (3, 'MARIA CONTADORA', 'RS-012345/O-8')");
    exec("insert into VOLDA_CADASTRO (SEQUENCIA, EMPRESA, CODIF_RESPENTE, CODIF_RESPENTE_EPOCA,"
         " CODIF_EMPRESA_PREST, CODIF_RESPEMP_PREST, CODIF_RESPGERADADOS, CODIF_CONTABILISTA,"
         " CODIF_CONTRINT, OBS, OBS30) values (1, 1, 1, 1, 2, 99, 3, 3, 1, 'PRIMEIRA', 'OBSERVACAO CURTA')");
    exec("insert into VOLDA_CADASTRO (SEQUENCIA, EMPRESA, CODIF_RESPENTE, CODIF_RESPENTE_EPOCA,"
         " CODIF_EMPRESA_PREST, CODIF_RESPEMP_PREST, CODIF_RESPGERADADOS, CODIF_CONTABILISTA,"
         " CODIF_CONTRINT, OBS, OBS30) values (2, 2, 3, 3, 3, 3, 3, 3, 3, '  ', NULL)");

    CADASTRO cadastro;
    QStringList l = supplementary(cadastro);
    ASSERT_EQ(l.size(), 1);
    const QString head = pad("JOÃO PREFEITO", 30) + pad("PREFEITO MUNICIPAL", 30);
    EXPECT_EQ(l[0], "0000000001" "01032024" "31032024" + QDate::currentDate().toString("ddMMyyyy")
                        + "12345678000190" + pad("PREFEITURA", 30) + head + head
                        + pad("EMPRESA TI LTDA", 30) + pad("(55) 3333-1111", 15) + pad("", 30)
                        + pad("MARIA CONTADORA", 30) + pad("", 30) + pad("MARIA CONTADORA", 30)
                        + pad("RS-012345/O-8", 15) + head + pad("OBSERVACAO CURTA", 30));
    EXPECT_EQ(l[0].size(), 468);

    LEIAME leiame;
    EXPECT_EQ(supplementary(leiame), QStringList({pad("PRIMEIRA", 1024)}));
    EXPECT_EQ(lastStatus(), FileStatus::Written);

    // A group run: both rows; the remark is the last row's, blank here.
    ctx->prep.filter = EntityFilter({1, 2});
    CADASTRO both;
    l = supplementary(both);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[1].left(10), u"0000000002");
    LEIAME blank;
    EXPECT_EQ(supplementary(blank), QStringList({pad("Sem Informações", 100)}));
}

TEST_F(JournalFiles, RemarkWithoutRowsOrWithLineBreaks)
{
    CADASTRO cadastro;
    EXPECT_TRUE(supplementary(cadastro).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::NothingFound);
    LEIAME leiame;
    EXPECT_EQ(supplementary(leiame), QStringList({pad("Sem Informações", 100)}));
    EXPECT_EQ(lastStatus(), FileStatus::Written);
    EXPECT_TRUE(ctx->ARQUIVOEXPORTAR);

    // The remark stays one detail line.
    EXPECT_EQ(LEIAME::remarkLine(QStringLiteral("UM\r\nDOIS\tTRES")), pad("UM  DOIS TRES", 1024));
    EXPECT_EQ(LEIAME::remarkLine(QString(1100, u'A')), QString(1024, u'A'));
}

// Each entity numbers its own entries, so a group's entries share sequence
// numbers: each line keeps its own entity's history, and the group's lines
// are its members' lines, entity after entity, in one order whatever order
// the journal's rows are stored in.
TEST_F(JournalFiles, GroupEntriesOfOneSequenceKeepTheirEntityAndOrder)
{
    const auto journalWritten = [&](std::initializer_list<int> entities) {
        exec("delete from CONDIA_TCE");
        for (int ug : entities) {
            entry(ug, "5", "1111119010000", ug == 1 ? "10" : "20", "0");
            entry(ug, "5", "6221301000000", "0", ug == 1 ? "10" : "20");
        }
        exec("update CONDIA_TCE set DISCRI = 'HISTORICO DA ENTIDADE ' || UG");
    };
    const auto linesOf = [&](std::vector<int> entities) {
        ctx->prep.TipoEntidade = entities.size() > 1 ? QStringLiteral("G") : QStringLiteral("E");
        ctx->prep.filter = EntityFilter(std::move(entities));
        TCE_4111 w;
        return supplementary(w);
    };

    journalWritten({2, 1});
    const QStringList members = linesOf({1}) + linesOf({2});
    ASSERT_EQ(members.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(members[i].mid(103, 23), i < 2 ? "HISTORICO DA ENTIDADE 1" : "HISTORICO DA ENTIDADE 2") << i;
    EXPECT_EQ(linesOf({1, 2}), members);
    journalWritten({1, 2});
    EXPECT_EQ(linesOf({1, 2}), members);
}

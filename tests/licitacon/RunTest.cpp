// The LicitaCon run on fixture databases: pre-run checks, the header line,
// the 22 files of an empty run, the error log, the sent marking and cancel.
#include <cerrno>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "licitacon/fixture/LicitaconFixture.h"
#include "licitacon/frame/WriterRegistry.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "support/MessageTemplate.h"
#include "support/PreCheckTable.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::Columns;
using volda::licitacon::test::LicitaconRun;
using volda::licitacon::test::merged;

namespace {

class LicitaconChecks : public LicitaconRun {
public:
    QString memoText() const { return view.memo.join(u'\n'); }
    // Contract 0001/2024 of procurement 1, whole (CONTRATO.txt and its
    // budget line log nothing) and concluded on 31/12/2024.
    static void wholeConcludedContract()
    {
        addPerson(50, {{"NOME", "CONSTRUTORA ALFA LTDA"}, {"AUDESP_NUMERO", "11222333000181"}});
        addContract("0001/2024", 1, {{"CODIF", 50}, {"VALCON", decimal("1000.00")}, {"INSTRUMENTO", "C"},
                                     {"VIGENI", QDate(2024, 4, 1)}, {"VIGENF", QDate(2024, 12, 31)}});
        insert("DESDIS", {{"FICHA", 1}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0001"},
                          {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
        insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0001/2024"}, {"FICHA", 1}});
        addContractEvent("0001/2024", {{"TIPO_EVENTO", "CON"}, {"DT_EVENTO", QDate(2024, 12, 31)}});
    }
};

QString sentDate(const QString& sql)
{
    db::Transaction tr(LicitaconRun::db().connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    st.open();
    return st.next() ? st.text(0) : QStringLiteral("<none>");
}

} // namespace

TEST_F(LicitaconChecks, HeaderLineOfTheEntity)
{
    request.endDateText = QStringLiteral("15/02/2024");
    const auto prep = prepare();
    ASSERT_TRUE(prep);
    EXPECT_EQ(prep->CABECALHO,
              QStringLiteral("12345678000190|01/01/2024|29/02/2024|15/01/2025|PREFEITURA MUNICIPAL DE EXEMPLO|"));
    EXPECT_EQ(prep->layoutText(), QStringLiteral("1.4A"));
    EXPECT_TRUE(view.memo.isEmpty());
}

TEST_F(LicitaconChecks, HeaderFillsShortCnpjAndCutsLongOne)
{
    db().exec("update TABEMPRESA set CGC = '123/4-5' where EMPRESA = 1");
    auto prep = prepare();
    ASSERT_TRUE(prep);
    EXPECT_TRUE(prep->CABECALHO.startsWith(QStringLiteral("00000000012345|01/01/2024|31/12/2024|")));
    db().exec("update TABEMPRESA set CGC = '1234567890123456' where EMPRESA = 1");
    prep = prepare();
    ASSERT_TRUE(prep);
    EXPECT_TRUE(prep->CABECALHO.startsWith(QStringLiteral("12345678901234|")));
}

TEST_F(LicitaconChecks, GroupTakesItsExecutiveEntityAndBothEntities)
{
    request.byGroup = true;
    request.groupCode = QStringLiteral("10");
    const auto prep = prepare();
    ASSERT_TRUE(prep);
    EXPECT_EQ(prep->CNPJ, QStringLiteral("12345678000190"));
    EXPECT_EQ(prep->filter.codes(), (std::vector<int>{1, 2}));
}

TEST_F(LicitaconChecks, EachFailedCheckIsListedAndNothingIsPrepared)
{
    const struct {
        const char* endDate;
        bool byGroup;
        const char* entity;
        const char* group;
        const char* message;
    } cases[] = {
        {"", false, "1", "", "Data final inválida: \"\". Informe a data no formato dd/mm/aaaa."},
        {"31/02/2024", false, "1", "", "Data final inválida: \"31/02/2024\". Informe a data no formato dd/mm/aaaa."},
        {"31/12/2024", false, "", "", "Informe a Entidade Contábil!"},
        {"31/12/2024", false, "99", "", "Entidade Contábil 99 não encontrada!"},
        {"31/12/2024", false, "1 or 1=1", "", "Entidade Contábil 1 or 1=1 não encontrada!"},
        {"31/12/2024", true, "", "", "Informe o Grupo de Entidade Contábil!"},
        {"31/12/2024", true, "", "11", "Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\")!"},
    };
    for (const auto& c : cases) {
        view.memo.clear();
        request.endDateText = QString::fromUtf8(c.endDate);
        request.byGroup = c.byGroup;
        request.entityCode = QString::fromUtf8(c.entity);
        request.groupCode = QString::fromUtf8(c.group);
        EXPECT_FALSE(prepare()) << c.message;
        EXPECT_TRUE(view.memo.contains(QString::fromUtf8(c.message))) << memoText().toStdString();
        // Every failure is followed by an empty line.
        const auto at = view.memo.indexOf(QString::fromUtf8(c.message));
        ASSERT_GE(at, 0);
        EXPECT_EQ(view.memo.value(at + 1, QStringLiteral("x")), QString());
    }
}

TEST_F(LicitaconChecks, ExerciseAndFolder)
{
    db().exec("update CADCLI set MEXER = '24'");
    request.folder = out.path() + QStringLiteral("/falta");
    EXPECT_FALSE(prepare());
    EXPECT_TRUE(view.memo.contains(QStringLiteral("O Exercício (24) não é Válido.")));
    EXPECT_TRUE(view.memo.contains(QStringLiteral("Diretório ") + out.path()
                                   + QStringLiteral("/falta não encontrado ou inacessível!")));
}

// The folder given is a file: the check says so, not that it is missing.
TEST_F(LicitaconChecks, FolderThatIsAFileIsNamedSo)
{
    {
        QFile file(path("arquivo.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* name;
        QString folder;
        QString message;
    } cases[] = {
        {"a file", path("arquivo.txt"),
         path("arquivo.txt") + QStringLiteral(" é um arquivo, não uma pasta: informe a pasta em que serão salvos "
                                              "os arquivos do LicitaCon.")},
        {"a file with a slash", path("arquivo.txt") + u'/',
         path("arquivo.txt") + QStringLiteral("/ é um arquivo, não uma pasta: informe a pasta em que serão "
                                              "salvos os arquivos do LicitaCon.")},
        {"missing", path("falta"),
         QStringLiteral("Diretório ") + path("falta") + QStringLiteral(" não encontrado ou inacessível!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request.folder = c.folder;
        EXPECT_FALSE(prepare());
        EXPECT_EQ(view.memo.filter(QStringLiteral("arquivo.txt")).size() + view.memo.filter("falta").size(), 1)
            << memoText().toStdString();
        EXPECT_TRUE(view.memo.contains(c.message)) << memoText().toStdString();
    }
}

TEST_F(LicitaconChecks, CommitteeWithoutOrdinanceIsRefusedOncePerProcurement)
{
    addProcurement(1, {{"PROCLIC", "000001/24"}});
    addEvent(1);
    addProcurement(2, {{"PROCLIC", "000002/24"}});   // not documented: not checked
    insert("COMISSAO", {{"CODCOMISS", 7}, {"DATA", QDate(2024, 1, 10)}, {"PORTARIA", ""}});
    insert("MEMBROS", {{"CODCOMISS", 7}, {"CODIGO", 1}, {"CPF", "1"}});
    insert("MEMBROS", {{"CODCOMISS", 7}, {"CODIGO", 2}, {"CPF", "2"}});
    insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 7}});
    insert("LICITCOMISS", {{"NUMLIC", 2}, {"CODCOMISS", 7}});
    EXPECT_FALSE(prepare());
    EXPECT_EQ(view.memo, (QStringList{"A licitação: 000001/24 está sem portária informada.", ""}));
    db().exec("update COMISSAO set PORTARIA = '12/2024'");
    view.memo.clear();
    EXPECT_TRUE(prepare());
}

// A file of the set in the folder that is there but cannot be read, in
// whatever case its name comes, a name of the set that holds no file, or a
// line of a file that names no procurement or contract as its records do:
// the run is refused, naming the file and the reason or what holds the
// name, rather than replace a set it could not read.
TEST_F(LicitaconChecks, UnreadableFileOfTheSetInTheFolderRefusesTheRun)
{
    const QString unreadable = QStringLiteral("O arquivo %1 da geração anterior não pôde ser lido (%2): sem ele não "
                                              "se sabe o que a nova geração tiraria da pasta. Libere a leitura do "
                                              "arquivo ou gere os arquivos em outra pasta.");
    const QString notAFile = QStringLiteral("%1 não é um arquivo, e sim %2: sem o arquivo da geração anterior não "
                                            "se sabe o que a nova geração tiraria da pasta. Remova ou renomeie o "
                                            "que está com esse nome, ou gere os arquivos em outra pasta.");
    const QString notTheFormat = QStringLiteral("O arquivo %1 da geração anterior não está no formato do LicitaCon "
                                                "(%2): sem ele não se sabe o que a nova geração tiraria da pasta. "
                                                "Restaure o arquivo ou gere os arquivos em outra pasta.");
    const auto holding = [](const QByteArray& text) {
        return [text](const QString& p) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
    };
    const auto linkTo = [](const QByteArray& target) {
        return [target](const QString& p) { ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(p)), 0); };
    };
    // A link to itself: a name that is there and cannot be opened.
    const auto loop = [](const QString& p) { ASSERT_EQ(::symlink(QFile::encodeName(p), QFile::encodeName(p)), 0); };
    const auto fifo = [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); };
    ASSERT_TRUE(QDir().mkpath(path("anexos")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("canal")).constData(), 0644), 0);
    struct Case {
        const char* name;
        QString file;
        std::function<void(const QString& path)> spoil;
        const QString& message;
        const char* reason;
    } cases[] = {
        {"procurements", "LICITACAO.txt", loop, unreadable, "vínculos simbólicos em ciclo no caminho"},
        {"procurements in lower case", "licitacao.txt", loop, unreadable, "vínculos simbólicos em ciclo no caminho"},
        {"contracts", "Contrato.txt", loop, unreadable, "vínculos simbólicos em ciclo no caminho"},
        {"committees, which name documents", "comissao.txt", loop, unreadable,
         "vínculos simbólicos em ciclo no caminho"},
        {"procurements without the right to read", "LICITACAO.txt",
         [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("cabecalho|1\n");
             f.close();
             ASSERT_TRUE(f.setPermissions(QFileDevice::WriteOwner));
             if (::access(QFile::encodeName(p).constData(), R_OK) == 0)
                 QFile::remove(p);   // the system's administrator reads every file
         },
         unreadable, "permissão negada"},
        {"procurements as a FIFO", "LICITACAO.txt", fifo, notAFile, "um canal (FIFO)"},
        {"procurements as a link to a folder", "LICITACAO.txt", linkTo("anexos"), notAFile,
         "um vínculo simbólico para uma pasta"},
        {"procurements as a folder", "LICITACAO.txt", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); },
         notAFile, "uma pasta"},
        {"procurements as a link to nothing", "LICITACAO.txt", linkTo("falta.txt"), notAFile,
         "um vínculo simbólico para um caminho que não existe"},
        {"contracts as a link to a FIFO", "CONTRATO.txt", linkTo("canal"), notAFile,
         "um vínculo simbólico para um canal (FIFO)"},
        {"documents of procurements as a device", "documento_lic.txt", linkTo("/dev/zero"), notAFile,
         "um vínculo simbólico para um dispositivo"},
        {"events of procurements as a folder", "EVENTO_LIC.txt", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); },
         notAFile, "uma pasta"},
        {"amendments in lower case", "alteracao.txt", loop, unreadable, "vínculos simbólicos em ciclo no caminho"},
        {"lots with a line of no record", "LOTE.txt", holding("cabecalho|1\r\n1|2024|PRE|1\r\nlixo\r\n"),
         notTheFormat, "a linha 3 não traz os campos que identificam a licitação"},
        // A set's header: under another case, a file of no line of a set is a note of the user's.
        {"contract events with a procurement's key alone", "evento_con.txt",
         holding("87612345000190|01/01/2024|31/12/2024|31/12/2024|PREFEITURA|2\n\n1|2024|PRE\n"), notTheFormat,
         "a linha 3 não traz os campos que identificam o contrato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil(path(c.file));
        const auto remove = qScopeGuard([&] {
            if (!QFile::remove(path(c.file)))
                QDir().rmdir(path(c.file));
        });
        if (!QFileInfo(path(c.file)).exists() && !QFileInfo(path(c.file)).isSymLink())
            continue;
        view.memo.clear();
        EXPECT_FALSE(prepare());
        const QString refusal = c.message.arg(path(c.file), QString::fromUtf8(c.reason));
        EXPECT_TRUE(view.memo.contains(refusal)) << memoText().toStdString();
    }
}

namespace {

// A run that refuses at each check of the table, by the check's name.
struct TableCase {
    const char* name;   // the check's
    std::function<void(LicitaconChecks&)> setup;
    friend std::ostream& operator<<(std::ostream& o, const TableCase& c) { return o << c.name; }
};

const TableCase kTableCases[] = {
    {"data-final", [](LicitaconChecks& t) { t.request.endDateText = QStringLiteral("31/02/2024"); }},
    {"exercicio", [](LicitaconChecks& t) { t.db().exec("update CADCLI set MEXER = '24'"); }},
    {"entidade", [](LicitaconChecks& t) { t.request.entityCode = QStringLiteral(" "); }},
    {"pasta", [](LicitaconChecks& t) { t.request.folder = t.out.path() + QStringLiteral("/falta"); }},
    {"pasta-do-sistema",
     [](LicitaconChecks& t) { t.request.folder = QFileInfo(LicitaconChecks::db().path()).absolutePath(); }},
    {"conjunto",
     [](LicitaconChecks& t) { ASSERT_EQ(::symlink("LICITACAO.txt", QFile::encodeName(t.path("LICITACAO.txt"))), 0); }},
    {"portaria",
     [](LicitaconChecks&) {
         LicitaconChecks::addProcurement(1, {{"PROCLIC", "000001/24"}});
         LicitaconChecks::addEvent(1);
         LicitaconChecks::insert("COMISSAO", {{"CODCOMISS", 7}, {"DATA", QDate(2024, 1, 10)}, {"PORTARIA", ""}});
         LicitaconChecks::insert("MEMBROS", {{"CODCOMISS", 7}, {"CODIGO", 1}, {"CPF", "1"}});
         LicitaconChecks::insert("LICITCOMISS", {{"NUMLIC", 1}, {"CODCOMISS", 7}});
     }},
};

class LicitaconCheckTable : public LicitaconChecks, public ::testing::WithParamInterface<TableCase> {};

INSTANTIATE_TEST_SUITE_P(Checks, LicitaconCheckTable, ::testing::ValuesIn(kTableCases));

} // namespace

// The table holds the checks in the order the run asks them, each named
// once, and a test case refuses at each.
TEST(LicitaconCheckTableRows, EveryCheckHasACaseInTheTablesOrder)
{
    volda::test::expectOneCasePerCheck(TdmLicitacon::preChecks(), kTableCases);
}

// Each check refuses with one of its own messages, and no other check of
// the table refuses.
TEST_P(LicitaconCheckTable, EachCheckRefusesWithItsOwnMessage)
{
    const TableCase& c = GetParam();
    c.setup(*this);
    EXPECT_FALSE(prepare());
    for (const TdmLicitacon::PreCheck& check : TdmLicitacon::preChecks()) {
        const QStringList filled = volda::test::filledFrom(view.memo, check.messages);
        if (QByteArray(check.name) == c.name)
            EXPECT_FALSE(filled.isEmpty()) << check.name << ": " << memoText().toStdString();
        else
            EXPECT_TRUE(filled.isEmpty()) << check.name << " refused too: " << filled.join(u'|').toStdString();
    }
}

// The checks change nothing; the run remembers the folder, and its error
// log's file holds the run's errors.
TEST_F(LicitaconChecks, RunRemembersTheFolderAndItsErrorLogHoldsItsErrors)
{
    request.sharedIniPath = out.path() + QStringLiteral("/VOLDAPARAM.INI");
    request.entityCode = QStringLiteral("99");
    EXPECT_FALSE(prepare());
    request.entityCode = QStringLiteral("1");
    ASSERT_TRUE(prepare());
    EXPECT_FALSE(QFile::exists(request.sharedIniPath));
    EXPECT_FALSE(QFile::exists(path("LOG_ERROS_VOLDRA.XML")));

    // A document with content and no file type: an error of its record.
    addProcurement(1);
    const int evento = addEvent(1);
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", evento}, {"TITULO", "DOC"},
                               {"ARQDIGITAL", QByteArray("conteudo")}, {"TPARQDIGITAL", db::Value()}});
    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    EXPECT_EQ(ini::IniFile::readValue(request.sharedIniPath, "VOLDA", "CAMINHOLC"), out.path());
    ASSERT_FALSE(ctx->errorLog.isEmpty());
    QFile log(path("LOG_ERROS_VOLDRA.XML"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("DOC01"));
}

TEST_F(LicitaconChecks, ErrorLogKeepsTheFirstErrorOfAKindAndIdentification)
{
    EXPECT_TRUE(ctx->ADICIONA_ERRO("PES01", "PESSOAS", "FORNECEDOR: 1, NOME: A", "e1", "s1"));
    EXPECT_FALSE(ctx->ADICIONA_ERRO("PES02", "pessoas", "fornecedor: 1, nome: a", "e2", "s2"));
    EXPECT_TRUE(ctx->ADICIONA_ERRO("PES02", "PESSOAS", "FORNECEDOR: 2, NOME: B", "e2", "s2"));
    EXPECT_TRUE(ctx->ADICIONA_ERRO("COM01", "COMISSAO", "FORNECEDOR: 1, NOME: A", "e3", "s3"));
    ASSERT_EQ(ctx->errorLog.rows().size(), 3u);
    EXPECT_EQ(ctx->errorLog.rows()[0].seq, QStringLiteral("PES01"));
    EXPECT_TRUE(ctx->HOUVE_ERRO);
    EXPECT_EQ(view.errorRows, 3);
}

// Nothing to send: every file is listed, none is written, the folder stays
// as it was. A file with nothing of a run that sends something holds its
// header alone.
TEST_F(LicitaconChecks, EmptyRunListsTheTwentyTwoFilesAndWritesNone)
{
    EXPECT_EQ(run(), RunOutcome::NothingToExport);
    ASSERT_EQ(view.rows.size(), 22u);
    const auto& table = writerTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(view.rows[i].name, table[i].fileName);
        EXPECT_EQ(view.rows[i].state, exportrun::FileStatus::NotWritten) << table[i].fileName.toStdString();
        EXPECT_FALSE(QFile::exists(path(table[i].fileName))) << table[i].fileName.toStdString();
    }
    EXPECT_EQ(dialogs.texts(), QStringList{"Nenhum Arquivo para Ser Exportado!\r\rNenhum arquivo foi substituído: "
                                           "a pasta mantém os arquivos da geração anterior."});
    EXPECT_FALSE(view.running);
    EXPECT_FALSE(view.printErrorsVisible);

    addProcurement(1);
    addEvent(1);
    EXPECT_EQ(run(), RunOutcome::Success);
    for (const char* name : {"CONTRATO.txt", "EVENTO_CON.txt", "ALTERACAO.txt", "ITEM.txt"}) {
        if (QLatin1String(name) == QLatin1String("ITEM.txt")) {
            EXPECT_TRUE(QFile::exists(path(name)));
            EXPECT_TRUE(bytes(name).isEmpty());
        } else {
            EXPECT_EQ(bytes(name), QByteArray("12345678000190|01/01/2024|31/12/2024|15/01/2025|"
                                              "PREFEITURA MUNICIPAL DE EXEMPLO|1\r\n"))
                << name;
        }
    }
}

TEST_F(LicitaconChecks, NameWithBarAndLineBreakStaysOneField)
{
    db().exec("update TABEMPRESA set NOME = 'PREFEITURA | MUNICIPAL' || ascii_char(13) || ascii_char(10) || 'DE EXEMPLO' where EMPRESA = 1");
    addProcurement(1);
    addEvent(1);
    run();
    const QStringList l = lines("PESSOAS.txt");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].split(u'|').size(), 6);
    EXPECT_TRUE(l[0].contains(QStringLiteral("|PREFEITURA / MUNICIPAL DE EXEMPLO|1")));
}

TEST_F(LicitaconChecks, CancelStopsAfterTheCurrentFileAndMarksNothing)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    view.onProcessEvents = [](volda::licitacon::test::RecordingView& v) {
        if (v.rows.size() == 3 && v.rows.back().state != exportrun::FileStatus::Writing)
            v.cancel = true;
    };
    // An earlier run's file stays: a cancelled run replaces nothing.
    {
        QFile old(path("COMISSAO.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    EXPECT_EQ(run(), RunOutcome::Cancelled);
    EXPECT_EQ(view.rows.size(), 3u);
    for (const auto& row : view.rows)
        EXPECT_EQ(row.state, exportrun::FileStatus::NotWritten);   // never "Gerado" for a file not there
    EXPECT_EQ(bytes("COMISSAO.txt"), QByteArray("anterior"));
    EXPECT_FALSE(QFile::exists(path("MEMCOMISSAO.txt")));
    EXPECT_EQ(runLeftovers(), QStringList());
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Operação Cancelada pelo Usuário!"));
    EXPECT_TRUE(dialogs.texts()[0].contains("a pasta mantém os arquivos da geração anterior"));
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QString());
    EXPECT_FALSE(view.running);

    // A cancel left over from no run does not touch the next one.
    view.onProcessEvents = nullptr;
    view.cancel = true;
    dialogs.clear();
    run();
    EXPECT_EQ(view.rows.size(), 22u);
}

// Marked: what the files hold and was concluded by the end date; nothing
// that no file of the run listed.
TEST_F(LicitaconChecks, MarkingFollowsTheConcludingEventsOfTheRecordsWritten)
{
    // 1: concluded before the end; 2: concluded after it; 3: concluded,
    // never documented, so in no file; 4: other entity; 5: unlocked after
    // an earlier send; 6: unlocked in CADLIC alone, still sent for the
    // files.
    for (int n = 1; n <= 6; ++n)
        addProcurement(n, {{"EMPRESA", n == 4 ? 2 : 1}});
    db().exec("update CADLICITACAO set EMPRESA = 2 where NUMLIC = 4");
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 12, 31)}});
    addEvent(2, {{"TIPO_EVENTO", "EFI"}, {"DT_EVENTO", QDate(2025, 1, 2)}});
    addEvent(3, {{"TIPO_EVENTO", "ANO"}, {"TIPO_DOCUMENTO", ""}});
    addEvent(4, {{"TIPO_EVENTO", "REO"}});
    addEvent(5, {{"TIPO_EVENTO", "EFH"}});
    db().exec("update CADLICITACAO set DTENVIO_TCE = '2023-12-31' where NUMLIC = 5");
    addEvent(6, {{"TIPO_EVENTO", "ENC"}});
    db().exec("update CADLICITACAO set ENVIOU_TCE = 'S', DTENVIO_TCE = '2023-12-31' where NUMLIC = 6");
    // Whole: a contract with an error in one of its records stays unsent.
    wholeConcludedContract();
    addContract("0002/2024", 1);
    addContractEvent("0002/2024", {{"TIPO_EVENTO", "PUB"}});

    run();
    auto lic = [](int n) {
        return sentDate(QStringLiteral("select a.DTENVIO_TCE || '/' || coalesce(a.ENVIOTCE, '') || '/'"
                                       " || coalesce(z.DTENVIO_TCE, '') || '/' || coalesce(z.ENVIOU_TCE, '')"
                                       " || '/' || coalesce(z.CADLIC, '')"
                                       " from CADLIC a join CADLICITACAO z on z.NUMLIC = a.NUMLIC"
                                       " where a.NUMLIC = %1").arg(n));
    };
    EXPECT_EQ(lic(1), QStringLiteral("2024-12-31/S/2024-12-31/S/S"));
    EXPECT_EQ(lic(2), QString());   // a null send date makes the whole text null
    EXPECT_EQ(lic(3), QString());
    EXPECT_EQ(lic(4), QString());
    EXPECT_EQ(lic(5), QStringLiteral("2024-12-31/S/2024-12-31/S/S"));
    EXPECT_EQ(sentDate("select coalesce(a.DTENVIO_TCE, 'nulo') || '/' || z.DTENVIO_TCE || '/' || z.ENVIOU_TCE"
                       " from CADLIC a join CADLICITACAO z on z.NUMLIC = a.NUMLIC where a.NUMLIC = 6"),
              QStringLiteral("nulo/2023-12-31/S"));
    const QStringList written = records("LICITACAO.txt");
    ASSERT_EQ(written.size(), 3);   // 1, 2 and 5
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(written[i].section(u'|', 0, 0), QString::number(QList<int>{1, 2, 5}[i]));
    EXPECT_EQ(sentDate("select DTENVIO_TCE || ENVIOU_TCE from CONTRATOS where CODIGO = '0001/2024'"),
              QStringLiteral("2024-12-31S"));
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CONTRATOS where CODIGO = '0002/2024'"), QString());

    // The same end date again changes nothing.
    db().exec("update CADLIC set DTENVIO_TCE = '2024-06-30' where NUMLIC = 1");
    run();
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QStringLiteral("2024-06-30"));
}

TEST_F(LicitaconChecks, MarkingIsAllOrNothing)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    addContract("0001/2024", 1);
    addContractEvent("0001/2024", {{"TIPO_EVENTO", "CON"}});
    // The contract update, the last of the four, is refused.
    db().exec("create exception VOLDA_TESTE_RECUSA 'recusado'");
    db().exec("create trigger VOLDA_TESTE_RECUSA for CONTRATOS before update as begin"
              " exception VOLDA_TESTE_RECUSA; end");
    const auto prep = prepare();
    ASSERT_TRUE(prep);
    WrittenRecords written;
    written.procurements.insert(1);
    written.contracts.insert(QStringLiteral("0001/2024"));
    EXPECT_ANY_THROW(TdmLicitacon::MARCA_ENVIADOS(db().connection(), *prep, written));
    db().exec("drop trigger VOLDA_TESTE_RECUSA");
    db().exec("drop exception VOLDA_TESTE_RECUSA");
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QString());
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLICITACAO where NUMLIC = 1"), QString());
}

TEST_F(LicitaconChecks, EntityOfThePrintedListOwnOrSuiteClient)
{
    db().exec("update TABEMPRESA set ENDERECO = 'RUA DA CAMARA, 5', MNOME = 'T' where EMPRESA = 2");
    auto& c = db().connection();
    EXPECT_EQ(TdmLicitacon::currentEntity(c), 1);
    EXPECT_EQ(TdmLicitacon::Retorna_Entidade(c, "NOME", 1), "MUNICIPIO DE EXEMPLO");
    EXPECT_EQ(TdmLicitacon::Retorna_Entidade(c, "ENDERECO", 1), "PRACA CENTRAL, 1");
    EXPECT_EQ(TdmLicitacon::Retorna_Entidade(c, "NOME", 2), "CAMARA MUNICIPAL DE EXEMPLO");
    EXPECT_EQ(TdmLicitacon::Retorna_Entidade(c, "ENDERECO", 2), "RUA DA CAMARA, 5");
    EXPECT_EQ(TdmLicitacon::Retorna_Entidade(c, "CNPJ", 2), "98.765.432/0001-10");
}

TEST_F(LicitaconChecks, FileErrorStopsTheRunMarksNothingAndSaysNotWritten)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    const auto prep = prepare();
    ASSERT_TRUE(prep);
    // The folder goes away between the checks and the run.
    ASSERT_TRUE(QDir(out.path()).removeRecursively());
    EXPECT_EQ(TdmLicitacon::GERA_LICITACON(*ctx, *prep), RunOutcome::Failed);
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].state, exportrun::FileStatus::NotWritten);
    EXPECT_FALSE(view.running);
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QString());
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Não foi possível criar o arquivo ") + path("PESSOAS.txt")))
        << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains("a pasta mantém os arquivos da geração anterior"));
}

// A full disk names the court file or the document the user knows, never the
// name the run writes it under, and keeps the previous set.
TEST_F(LicitaconChecks, FullDiskNamesTheFileOrDocument)
{
    addProcurement(1);
    const int edital = addEvent(1, {{"SQ_EVENTO", 5}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", edital}, {"TITULO", "DOC"},
                               {"ARQDIGITAL", QByteArray("%PDF-1.4 edital")}, {"TPARQDIGITAL", "PDF"}});
    struct Case {
        const char* name;
        QString failingPrefix;   // start of the final name whose write fails
        QString message;         // start of the stop's message
    } cases[] = {
        {"court file", QStringLiteral("LICITACAO.txt"),
         QStringLiteral("Não foi possível gravar o arquivo ") + path("LICITACAO.txt") + QStringLiteral(" (disco cheio).")},
        {"document", QStringLiteral("Licitacao_"),
         QStringLiteral("Não foi possível gravar o documento ") + path("Licitacao_")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        previousSet();
        dialogs.clear();
        // A staged name is the final name in the run's hidden folder, or
        // "." + the final name + the run's own suffix in the folder itself.
        fs::AtomicFileWriter::setWriteHook([&](const QString& staged, qint64) {
            const QString name = QFileInfo(staged).fileName();
            return name.startsWith(c.failingPrefix) || name.startsWith(u'.' + c.failingPrefix) ? ENOSPC : 0;
        });
        const RunOutcome outcome = run();
        fs::AtomicFileWriter::setWriteHook({});
        EXPECT_EQ(outcome, RunOutcome::Failed);
        ASSERT_EQ(dialogs.texts().size(), 1);
        const QString text = dialogs.texts()[0];
        EXPECT_TRUE(text.startsWith(c.message)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("disco cheio"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(".volda-run-"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Detalhes técnicos"))) << text.toStdString();
        EXPECT_TRUE(text.contains("a pasta mantém os arquivos da geração anterior"));
        for (const auto& row : view.rows)
            EXPECT_NE(row.state, exportrun::FileStatus::Written) << row.name.toStdString();
        expectPreviousSet();
        EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QString());
    }
}

// Nothing can be sent for a period that has not ended; the generation date
// is the last end date a run takes.
TEST_F(LicitaconChecks, EndDateAfterTodayIsRefused)
{
    const struct {
        const char* endDate;
        bool accepted;
    } cases[] = {{"15/01/2025", true}, {"16/01/2025", false}, {"31/12/9999", false}, {"01/01/1900", true}};
    for (const auto& c : cases) {
        view.memo.clear();
        request.endDateText = QString::fromLatin1(c.endDate);
        EXPECT_EQ(bool(prepare()), c.accepted) << c.endDate;
        const QString refusal = QStringLiteral("Data final %1 posterior à data de hoje (15/01/2025): não é "
                                               "possível enviar ao Tribunal um período que ainda não terminou.")
                                    .arg(QString::fromLatin1(c.endDate));
        EXPECT_EQ(view.memo.contains(refusal), !c.accepted) << memoText().toStdString();
    }
}

// A run is something to send only when a procurement or contract of its
// period is written: the contractor of a later contract alone is not.
TEST_F(LicitaconChecks, NothingOfThePeriodIsNothingToExport)
{
    insert("TABMUNICIPIO", {{"CODIGO", "4314902"}, {"UF", "RS"}, {"NOMECIDADE", "PORTO ALEGRE"}, {"COCEP", "90000000"}});
    insert("DESFOR", {{"CODIF", 24}, {"NOME", "FORNECEDOR"}, {"NOMEFOR", "FORNECEDOR"}, {"CODTIP", "01"},
                      {"AUDESP_NUMERO", "11222333000124"}, {"ENDER", "RUA A, 12"}, {"UF", "RS"},
                      {"CEPCI", "Porto Alegre"}, {"CEP", "90000-000"}});
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 6, 1)}});
    addContract("0001/2024", 1, {{"CODIF", 24}, {"DTASSI", QDate(2024, 6, 1)}});
    addContractEvent("0001/2024", {{"TIPO_EVENTO", "CON"}, {"DT_EVENTO", QDate(2024, 6, 1)}});

    for (const char* endDate : {"01/01/1900", "31/01/2024"}) {
        dialogs.clear();
        request.endDateText = QString::fromLatin1(endDate);
        EXPECT_EQ(run(), RunOutcome::NothingToExport) << endDate << view.memo.join(u'\n').toStdString();
        EXPECT_TRUE(dialogs.texts().join(u' ').startsWith("Nenhum Arquivo para Ser Exportado!")) << endDate;
        EXPECT_FALSE(QFile::exists(path("LICITACAO.txt"))) << endDate;
        EXPECT_FALSE(QFile::exists(path("CONTRATO.txt"))) << endDate;
    }
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QString());
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CONTRATOS where CODIGO = '0001/2024'"), QString());

    // The contract's own errors aside, the period has something to send.
    request.endDateText = QStringLiteral("31/12/2024");
    EXPECT_NE(run(), RunOutcome::NothingToExport);
    EXPECT_EQ(lines("LICITACAO.txt").size(), 2);
    EXPECT_EQ(lines("CONTRATO.txt").size(), 2);
}

// A later run into the folder of the first writes none of the records the
// first sent: replacing the set would take them out of the folder.
TEST_F(LicitaconChecks, SetWithSentRecordsIsReplacedOnlyWhenChosen)
{
    // Procurement 2 is not concluded: written by every run, never marked.
    addProcurement(2);
    addEvent(2);
    ASSERT_EQ(run(), RunOutcome::Success) << memoText().toStdString();
    ASSERT_EQ(run(), RunOutcome::Success) << dialogs.texts().join(u'\n').toStdString();

    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    ASSERT_EQ(run(), RunOutcome::Success);
    const QByteArray sent = bytes("LICITACAO.txt");
    ASSERT_EQ(lines("LICITACAO.txt").size(), 3);
    const QString count = QStringLiteral("1 licitação(ões) e 0 contrato(s) que esta geração, com data final "
                                         "31/12/2024, não contém (licitações 1/2024/PRE em LICITACAO.txt)");

    // Headless: refused unless told to replace.
    dialogs.clear();
    EXPECT_EQ(run(), RunOutcome::Refused);
    EXPECT_EQ(bytes("LICITACAO.txt"), sent);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains(count)) << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains("a pasta mantém os arquivos da geração anterior"));
    EXPECT_EQ(runLeftovers(), QStringList());

    // The screen asks, "Não" by default; answered "Não", nothing changes.
    request.ifSentRecordsLost = SentRecordsLost::Ask;
    dialogs.clear();
    dialogs.answerNext(ui::Button::No);
    EXPECT_EQ(run(), RunOutcome::Refused);
    ASSERT_GE(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].defaultButton(), ui::Button::No);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(count));
    EXPECT_EQ(bytes("LICITACAO.txt"), sent);
    // The refusal's line is on the "Erros" page, which comes forward.
    ASSERT_FALSE(view.pages.empty());
    EXPECT_EQ(view.pages.back(), exportrun::RunPage::Errors);

    // Another end date into the same folder loses them just the same.
    request.ifSentRecordsLost = SentRecordsLost::Refuse;
    request.endDateText = QStringLiteral("30/11/2024");
    EXPECT_EQ(run(), RunOutcome::Refused);
    EXPECT_EQ(bytes("LICITACAO.txt"), sent);

    // Answered "Sim", the set is replaced.
    db().exec("update CADLIC set ENVIOTCE = null, DTENVIO_TCE = null");
    db().exec("update CADLICITACAO set ENVIOU_TCE = null, DTENVIO_TCE = null");
    request.endDateText = QStringLiteral("31/12/2024");
    ASSERT_EQ(run(), RunOutcome::Success);
    request.ifSentRecordsLost = SentRecordsLost::Ask;
    dialogs.clear();
    dialogs.answerNext(ui::Button::Yes);
    EXPECT_EQ(run(), RunOutcome::Success);
    EXPECT_EQ(lines("LICITACAO.txt").size(), 2);

    // Told to replace (headless), it replaces and says what was left out.
    db().exec("update CADLIC set ENVIOTCE = null, DTENVIO_TCE = null");
    db().exec("update CADLICITACAO set ENVIOU_TCE = null, DTENVIO_TCE = null");
    ASSERT_EQ(run(), RunOutcome::Success);
    request.ifSentRecordsLost = SentRecordsLost::Replace;
    EXPECT_EQ(run(), RunOutcome::Success);
    EXPECT_EQ(lines("LICITACAO.txt").size(), 2);
    EXPECT_TRUE(memoText().contains(count)) << memoText().toStdString();
}

namespace {

// What is left in the folder of a set that sent procurement 1 and contract
// 0001/2024, and what the refusal names.
struct SentSetCase {
    const char* name;
    std::function<void(LicitaconChecks&)> leave;
    const char* count;
    const char* named;   // %1: the sent contract as the court shows it
    friend std::ostream& operator<<(std::ostream& o, const SentSetCase& c) { return o << c.name; }
};

// The run's error log, saved in the folder too, is no file of the set.
void keepOnly(LicitaconChecks& t, const QString& kept)
{
    for (const QString& name : QDir(t.out.path()).entryList(QDir::Files))
        if (name != kept && name != TdmLicitacon::errorLogFileName()) {
            ASSERT_TRUE(QFile::remove(t.path(name))) << name.toStdString();
        }
}

// The set's files under their names in lower case (a set copied through
// Windows), and beside each one a file under its own name holding what
// `exact` makes of its twin's lines (a twin without lines: an empty file).
void lowerCaseTwins(LicitaconChecks& t, const std::function<QStringList(const QString& name, QStringList twin)>& exact)
{
    for (const WriterEntry& entry : writerTable()) {
        if (!QFile::exists(t.path(entry.fileName)))
            continue;
        const QString twin = entry.fileName.toLower();
        ASSERT_TRUE(QFile::rename(t.path(entry.fileName), t.path(twin)));
        const QStringList lines = t.lines(twin).isEmpty() ? QStringList() : exact(entry.fileName, t.lines(twin));
        QFile f(t.path(entry.fileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.isEmpty() ? QByteArray() : (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
}

// A header line with its count of lines.
QString counting(const QString& header, int lines)
{
    return header.section(u'|', 0, -2) + u'|' + QString::number(lines);
}

const SentSetCase kSentSetCases[] = {
    {"LICITACAO.txt empty",
     [](LicitaconChecks& t) {
         QFile f(t.path("LICITACAO.txt"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
     },
     "1 licitação(ões) e 1 contrato(s)", "(licitações 1/2024/PRE em EVENTO_LIC.txt; contratos %1 em CONTRATO.txt)"},
    {"LICITACAO.txt removed", [](LicitaconChecks& t) { ASSERT_TRUE(QFile::remove(t.path("LICITACAO.txt"))); },
     "1 licitação(ões) e 1 contrato(s)", "(licitações 1/2024/PRE em EVENTO_LIC.txt; contratos %1 em CONTRATO.txt)"},
    {"CONTRATO.txt alone", [](LicitaconChecks& t) { keepOnly(t, "CONTRATO.txt"); },
     "0 licitação(ões) e 1 contrato(s)", "(contratos %1 em CONTRATO.txt)"},
    {"EVENTO_LIC.txt alone", [](LicitaconChecks& t) { keepOnly(t, "EVENTO_LIC.txt"); },
     "1 licitação(ões) e 0 contrato(s)", "(licitações 1/2024/PRE em EVENTO_LIC.txt)"},
    {"EVENTO_CON.txt alone", [](LicitaconChecks& t) { keepOnly(t, "EVENTO_CON.txt"); },
     "0 licitação(ões) e 1 contrato(s)", "(contratos %1 em EVENTO_CON.txt)"},
    {"lower-case twins beside empty files of the same names",
     [](LicitaconChecks& t) { lowerCaseTwins(t, [](const QString&, const QStringList&) { return QStringList(); }); },
     "1 licitação(ões) e 1 contrato(s)", "(licitações 1/2024/PRE em licitacao.txt; contratos %1 em contrato.txt)"},
    {"lower-case twins beside header-only files of the same names",
     [](LicitaconChecks& t) {
         lowerCaseTwins(t, [](const QString&, const QStringList& twin) { return QStringList{counting(twin[0], 1)}; });
     },
     "1 licitação(ões) e 1 contrato(s)", "(licitações 1/2024/PRE em licitacao.txt; contratos %1 em contrato.txt)"},
    {"lower-case twins beside another set under the same names",
     [](LicitaconChecks& t) {
         lowerCaseTwins(t, [](const QString& name, const QStringList& twin) {
             if (name != u"LICITACAO.txt" && name != u"CONTRATO.txt")
                 return QStringList{counting(twin[0], 1)};
             QStringList record = twin[1].split(u'|');
             record[name == u"LICITACAO.txt" ? 0 : 3] = QStringLiteral("9999");
             return QStringList{twin[0], record.join(u'|')};
         });
     },
     "2 licitação(ões) e 2 contrato(s)",
     "(licitações 1/2024/PRE em licitacao.txt, 9999/2024/PRE em LICITACAO.txt; contratos %1 em contrato.txt, 9999/"},
};

class LicitaconSentSet : public LicitaconChecks, public ::testing::WithParamInterface<SentSetCase> {
public:
    QStringList folderNames() const
    {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }
};

INSTANTIATE_TEST_SUITE_P(LeftInTheFolder, LicitaconSentSet, ::testing::ValuesIn(kSentSetCases));

} // namespace

// Whatever file of a set is left in the folder, the sent records it names
// guard the set as LICITACAO.txt does: refused unless told to replace, the
// folder untouched to the byte; told to, the run replaces it.
TEST_P(LicitaconSentSet, AnyFileNamingSentRecordsGuardsTheSet)
{
    const SentSetCase& c = GetParam();
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    addProcurement(2);   // not concluded: written by every run
    addEvent(2);
    wholeConcludedContract();
    ASSERT_EQ(run(), RunOutcome::Success) << memoText().toStdString();
    ASSERT_EQ(unsent().procurements, std::vector<qint64>{2});
    ASSERT_TRUE(unsent().contracts.isEmpty());
    const QStringList contract = records("CONTRATO.txt");
    ASSERT_EQ(contract.size(), 1);
    const QString shown = contract[0].section(u'|', 3, 5).replace(u'|', u'/');

    c.leave(*this);
    const QStringList names = folderNames();
    std::vector<QByteArray> before;
    for (const QString& name : names)
        before.push_back(bytes(name));

    dialogs.clear();
    EXPECT_EQ(run(), RunOutcome::Refused);
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString refusal = dialogs.texts()[0];
    EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.count))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.named).arg(shown))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("a pasta mantém os arquivos da geração anterior")) << refusal.toStdString();
    ASSERT_EQ(folderNames(), names);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(bytes(names[qsizetype(i)]), before[i]) << names[qsizetype(i)].toStdString();
    EXPECT_EQ(runLeftovers(), QStringList());

    request.ifSentRecordsLost = SentRecordsLost::Replace;
    EXPECT_EQ(run(), RunOutcome::Success) << memoText().toStdString();
    ASSERT_EQ(records("LICITACAO.txt").size(), 1);
    EXPECT_TRUE(records("LICITACAO.txt")[0].startsWith(QStringLiteral("2|")));
    EXPECT_TRUE(records("CONTRATO.txt").isEmpty());
    EXPECT_TRUE(memoText().contains("Os arquivos foram substituídos, como pedido.")) << memoText().toStdString();
    // The old set leaves whole: no file of it stays under another case.
    QStringList lower;
    for (const QString& name : folderNames())
        if (!lower.contains(name.toLower()))
            lower << name.toLower();
    EXPECT_EQ(lower.size(), folderNames().size()) << folderNames().join(u' ').toStdString();
}

namespace {

// A folder's set that sent procurements 1 and 3 and contract 0001/2024 of
// procurement 1, read by a database that has marked some of them or none
// (the set was written from a copy of it): what the refusal says of them.
struct MarksCase {
    const char* name;
    std::vector<int> notHere;   // procurements (with their contracts) this database does not hold
    const char* says;           // %1: the contract as the court shows it
    const char* neverSays;
    friend std::ostream& operator<<(std::ostream& o, const MarksCase& c) { return o << c.name; }
};

const MarksCase kMarksCases[] = {
    {"all marked here", {},
     "(licitações 1/2024/PRE em LICITACAO.txt, 3/2024/PRE em LICITACAO.txt; contratos %1 em CONTRATO.txt): esta "
     "base de dados os marcou como enviados, e eles não são gerados de novo.",
     "nenhum deles"},
    {"one not marked here", {3},
     "(licitações 1/2024/PRE em LICITACAO.txt, 3/2024/PRE em LICITACAO.txt; contratos %1 em CONTRATO.txt): "
     "desses, esta base de dados marcou como enviados, e não gera de novo, licitações 1/2024/PRE em "
     "LICITACAO.txt; contratos %1 em CONTRATO.txt; os outros estão nos arquivos da pasta sem estar marcados como "
     "enviados nesta base de dados.",
     "base de dados os marcou"},
    {"none marked here", {1, 3},
     "(licitações 1/2024/PRE em LICITACAO.txt, 3/2024/PRE em LICITACAO.txt; contratos %1 em CONTRATO.txt): "
     "nenhum deles está marcado como enviado nesta base de dados, mas estão nos arquivos da pasta.",
     "marcou como enviados"},
};

class LicitaconMarksHere : public LicitaconChecks, public ::testing::WithParamInterface<MarksCase> {};

INSTANTIATE_TEST_SUITE_P(Databases, LicitaconMarksHere, ::testing::ValuesIn(kMarksCases));

} // namespace

// The refusal says what the folder's set holds and, of those records,
// which this database has marked as sent: never that a record is marked
// when this database has no mark of it.
TEST_P(LicitaconMarksHere, RefusalSaysWhichRecordsThisDatabaseMarked)
{
    const MarksCase& c = GetParam();
    for (const int n : {1, 3}) {
        addProcurement(n);
        addEvent(n, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    }
    addProcurement(2);   // not concluded: written by every run
    addEvent(2);
    wholeConcludedContract();
    ASSERT_EQ(run(), RunOutcome::Success) << memoText().toStdString();
    ASSERT_EQ(unsent().procurements, std::vector<qint64>{2});
    const QString shown = records("CONTRATO.txt").value(0).section(u'|', 3, 5).replace(u'|', u'/');
    ASSERT_FALSE(shown.isEmpty());
    const QByteArray sent = bytes("LICITACAO.txt");

    for (const int n : c.notHere) {
        db().exec(QStringLiteral("delete from VOLDA_EVENTO where NUMLIC = %1 or CONTRATO in"
                                 " (select CODIGO from CONTRATOS where NUMLIC = %1)")
                      .arg(nlicitacao(n)));
        db().exec(QStringLiteral("delete from CONTRATOS_DOTACAO where CONTRATO in"
                                 " (select CODIGO from CONTRATOS where NUMLIC = %1)")
                      .arg(nlicitacao(n)));
        db().exec(QStringLiteral("delete from CONTRATOS where NUMLIC = %1").arg(nlicitacao(n)));
        db().exec(QStringLiteral("delete from CADLICITACAO where NUMLIC = %1").arg(n));
        db().exec(QStringLiteral("delete from CADLIC where NUMLIC = %1").arg(n));
    }
    dialogs.clear();
    EXPECT_EQ(run(), RunOutcome::Refused);
    EXPECT_EQ(bytes("LICITACAO.txt"), sent);
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString refusal = dialogs.texts()[0];
    EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.says).arg(shown))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QString::fromUtf8(c.neverSays))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains("já foram marcados")) << refusal.toStdString();
}

// A procurement or contract with an error logged in one of its records has
// not reached the court whole: it stays unsent for the next run.
TEST_F(LicitaconChecks, RecordWithAnErrorStaysUnsent)
{
    addProcurement(1);
    const int evento = addEvent(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", evento}, {"TITULO", "DOC"},
                               {"ARQDIGITAL", QByteArray("conteudo")}, {"TPARQDIGITAL", db::Value()}});
    addProcurement(2);   // whole: marked
    addEvent(2, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    addPerson(50, {{"NOME", "CONSTRUTORA ALFA LTDA"}, {"AUDESP_NUMERO", "11222333000181"}});
    // In CONTRATO.txt; no budget line: an error of its record.
    addContract("0001/2024", 1, {{"CODIF", 50}, {"VALCON", decimal("1000.00")}, {"INSTRUMENTO", "C"},
                                 {"VIGENI", QDate(2024, 4, 1)}, {"VIGENF", QDate(2024, 12, 31)}});
    addContractEvent("0001/2024", {{"TIPO_EVENTO", "CON"}});

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QString());
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLICITACAO where NUMLIC = 1"), QString());
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 2"), QStringLiteral("2024-12-31"));
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CONTRATOS where CODIGO = '0001/2024'"), QString())
        << memoText().toStdString();

    // Fixed, the next run sends and marks them.
    db().exec("update VOLDA_DOCUMENTO set TPARQDIGITAL = 'PDF'");
    insert("DESDIS", {{"FICHA", 1}, {"PROJATIV", "2001"}, {"VINGRUPO", "001"}, {"VINCODIGO", "0001"},
                      {"CATEGORIA", "3"}, {"GRUPO", "3"}, {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    insert("CONTRATOS_DOTACAO", {{"CONTRATO", "0001/2024"}, {"FICHA", 1}});
    request.ifSentRecordsLost = SentRecordsLost::Replace;   // procurement 2 went in the first set
    run();
    EXPECT_EQ(lines("LICITACAO.txt").size(), 2);
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QStringLiteral("2024-12-31"));
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CONTRATOS where CODIGO = '0001/2024'"), QStringLiteral("2024-12-31"));
}

namespace {

struct HeldCase {
    const char* file;
    bool ofContract;
    std::function<void()> setUp;
    friend std::ostream& operator<<(std::ostream& o, const HeldCase& c) { return o << c.file; }
};

class LicitaconHeld : public LicitaconChecks, public ::testing::WithParamInterface<HeldCase> {
public:
    // A procurement 1 held on 10/02 with one item in its latest stage, of
    // budget record `ficha`.
    static void procurementWithItem(int ficha)
    {
        addProcurement(1, {{"DTREAL", QDateTime(QDate(2024, 2, 10), QTime(0, 0))},
                           {"DISCR7", "MENOR PRECO POR ITEM"}});
        insert("CADEST", {{"CADPRO", "P1"}});
        insert("CADLIC_SESSAO", {{"NUMLIC", 1}, {"SESSAO", 1}});
        insert("CADPROLIC", {{"NUMLIC", 1}, {"ITEM", 1}, {"CADPRO", "P1"}, {"FICHA", ficha}, {"ELEMENTO", "30"}});
        insert("CADPROLIC_DETALHE", {{"NUMLIC", 1}, {"ITEM_CADPROLIC", 1}, {"ITEM", 1}, {"CADPRO", "P1"},
                                     {"ID_CADORC", 1}, {"ITEMORC", 1}});
        insert("CADPRO_STATUS", {{"NUMLIC", 1}, {"SESSAO", 1}, {"ITEMP", 1}, {"ITEM", 1}});
    }
    static void budget(int ficha, const db::Value& projeto)
    {
        insert("DESDIS", {{"FICHA", ficha}, {"EMPRESA", 1}, {"PROJATIV", projeto}, {"FONCODIGO", "0001"},
                          {"VINGRUPO", "001"}, {"VINCODIGO", "0001"}, {"CATEGORIA", "3"}, {"GRUPO", "3"},
                          {"MODALIDADE", "90"}, {"ELEMENTO", "30"}});
    }
    // Contract C1 of procurement 1, concluded, with its budget line.
    static void contract(const QString& codigo, const Columns& columns)
    {
        addContract(codigo, 1, merged({{"CODIF", 50}, {"VALCON", decimal("1000.00")}, {"INSTRUMENTO", "C"},
                                       {"VIGENI", QDate(2024, 4, 1)}, {"VIGENF", QDate(2024, 12, 31)}},
                                      columns));
        addContractEvent(codigo, {{"TIPO_EVENTO", "CON"}});
        insert("CONTRATOS_DOTACAO", {{"CONTRATO", codigo}, {"FICHA", 1}});
    }
};

std::vector<HeldCase> heldCases()
{
    using F = LicitaconHeld;
    return {
        {"LICITANTE", false, [] { F::procurementWithItem(1); }},   // nobody bids: no document
        {"DOTACAO_LIC", false, [] { F::procurementWithItem(9); F::budget(9, db::Value()); }},
        {"CONTRATO", true, [] { F::contract("C1", {{"VALCON", db::Value()}}); }},
        {"DOCUMENTO_CON", true, [] {
             F::contract("C1", {});
             const int pub = F::addContractEvent("C1");
             F::insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", pub}, {"ARQDIGITAL", QByteArray("%PDF")}});
         }},
        {"RESPONSAVEL_CON", true, [] {
             F::contract("C1", {});
             F::insert("CONTRATOS_RESPONSAVEL", {{"NUMERO", "C1"}, {"CODIF", 53}, {"TIPO", "FI"}});
         }},
        {"LOTE_CON", true, [] {
             F::contract("C1", {});
             F::insert("CONTRATOSITEMLICIT", {{"CONTRATO", "C1"}, {"ITEM", 1}, {"LOTELIC", "X"},
                                              {"QTD", F::decimal("1")}, {"VLUNIT", F::decimal("1")},
                                              {"VLTOTAL", F::decimal("1")}});
         }},
        {"ALTERACAO", true, [] {
             F::contract("C1", {});
             const QDate d(2024, 6, 3);   // an extension without its dates
             F::insert("CONTRATOSADITAMENTO", {{"CONTRATO", "C1"}, {"TERMO", "1/2024"}, {"DTLAN", d},
                                               {"TIPO_TCE", "11"}, {"VALOR", F::decimal("0")}});
             F::addContractEvent("C1", {{"TIPO_EVENTO", "TAD"}, {"TIPO_DOCUMENTO", "TAD"}, {"TERMO", "1/2024"},
                                        {"DTLAN", d}, {"DT_EVENTO", d}});
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(Files, LicitaconHeld, ::testing::ValuesIn(heldCases()));

} // namespace

// One error in any file of a procurement's or contract's records keeps that
// one unsent, while a whole procurement and a whole contract of the same
// run are marked.
TEST_P(LicitaconHeld, AnErrorInAnyFileOfItsRecordsKeepsItUnsent)
{
    const HeldCase& c = GetParam();
    addPerson(50, {{"NOME", "CONSTRUTORA ALFA LTDA"}, {"AUDESP_NUMERO", "11222333000181"}});
    insert("DESFOR", {{"CODIF", 53}, {"NOME", "SEM DOCUMENTO"}, {"CODTIP", "09"}});
    budget(1, "2001");
    c.setUp();
    if (c.ofContract)
        addProcurement(1);
    else
        addEvent(1, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    addEvent(1);
    // Whole beside it: procurement 2 and contract C2.
    addProcurement(2);
    addEvent(2);
    addEvent(2, {{"TIPO_EVENTO", "ENC"}, {"DT_EVENTO", QDate(2024, 5, 1)}});
    contract("C2", {});

    EXPECT_EQ(run(), RunOutcome::ErrorsLogged);
    EXPECT_FALSE(logged(QString::fromLatin1(c.file)).isEmpty()) << memoText().toStdString();
    if (c.ofContract)
        EXPECT_EQ(sentDate("select DTENVIO_TCE from CONTRATOS where CODIGO = 'C1'"), QString());
    else
        EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 1"), QString());
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CADLIC where NUMLIC = 2"), QStringLiteral("2024-12-31"));
    EXPECT_EQ(sentDate("select DTENVIO_TCE from CONTRATOS where CODIGO = 'C2'"), QStringLiteral("2024-12-31"));
}

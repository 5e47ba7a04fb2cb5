// The program's services as main.cpp composes them: the municipality lists
// of the installation reach the previous-year import and writers, and last
// exercise's database reaches the movement file.
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/Composicao.h"
#include "export/cli/ConsoleMessageDialogs.h"
#include "export/cli/ExitStatus.h"
#include "reports/personnel/ExecutaAnexoRgf1.h"
#include "reports/personnel/TDM_RGF_ANEXO1.h"
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QComboBox>
#include <QLineEdit>
#include "siapc/forms/TfrmGeraArquivoTXT.h"
#include "platform/text/Cp1252.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "siapc/cli/SiapcCommandLine.h"
#include "siapc/run/PreviousYearServices.h"
#include "siapc/run/RunContext.h"
#include "siapc/run/TdmPAD.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/MunicipalityLists.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"
#include "../siapc/RecordingRunView.h"

namespace volda::app {
namespace {

// The digits of the CGC that SetUp stores for entity 1, 12.345.678/0001-90 without its
// punctuation, so the files written here bear that entity's number.
const QString kCnpj = QStringLiteral("12345678000190");

// First line of a file of last year: the 14 digits of the CNPJ, three dates as day, month and
// year, and the name padded with blanks to 80 characters. For "2025" the dates are 01012025,
// 01122025 and 31122025, and the line has 14 + 24 + 80 = 118 characters.
QString cabecalho(const QString& ano)
{
    return kCnpj + QStringLiteral("0101") + ano + QStringLiteral("0112") + ano + QStringLiteral("3112") + ano
           + QStringLiteral("PREFEITURA").leftJustified(80);
}

// A line of last year's EMPENHO (737) or BVER_ENC (273): the writer's empty
// record (codes and amounts zeros, texts blank) with texts placed at
// 1-based positions, since the import reads every field by its kind.
QString linha(int tamanho, std::initializer_list<std::pair<int, QString>> campos)
{
    // The width does no more than choose the layout: 737 takes EMPENHO and any other value takes
    // BAL_VER, so callers must pass 737 or 273.
    const siapc::PadLayout& layout = tamanho == 737 ? siapc::EMPENHO_layout() : siapc::BAL_VER_layout();
    QString l = layout.format(std::vector<siapc::PadValue>(std::size_t(layout.valueCount())));
    // Positions count from 1 and the string from 0: {37, "1500"} replaces indexes 36 to 39. As
    // many characters go out as come in, so the record keeps its width while the text ends inside
    // it.
    for (const auto& [pos, texto] : campos)
        l.replace(pos - 1, texto.size(), texto);
    return l;
}

// Writes a whole file: header, records and a closing line with the number of records in ten
// digits, header not counted. No records gives FINALIZADOR0000000000, one gives
// FINALIZADOR0000000001. The ASSERT needs a void function and, when it fails, leaves this helper
// but not the test that called it.
void escreve(const QString& path, const QString& ano, const QStringList& linhas)
{
    QString texto = cabecalho(ano) + QStringLiteral("\r\n");
    for (const QString& l : linhas)
        texto += l + QStringLiteral("\r\n");
    texto += QStringLiteral("FINALIZADOR%1").arg(linhas.size(), 10, 10, QChar(u'0'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // In code page 1252 a character takes one byte, so the positions set by linha are also byte
    // positions. The file is flushed and closed when f goes out of scope, before the caller goes
    // on to read it.
    f.write(text::toCp1252(texto));
}

// Shares one database among all tests of the suite, because s_db is static, while the folders, the
// recorded dialogs and the Tdm are new for each test. dm is declared last and so destroyed first,
// while the configuration, dialogs and folders it was set up with still exist.
class ComposicaoTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { s_db = std::make_unique<volda::test::FixtureDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        // The database outlives each test, so rows left by an earlier one are cleared first. Two
        // tests insert group 7, for example, and each must find the tables without it. Tables not
        // listed here have to be cleaned by the test that fills them.
        for (const char* t : {"CADCLI", "TABEMPREL", "TABEMPGRUPO", "TABEMPRESA", "VOLDA_PARAM",
                              "VOLDA_BRUB_ANT", "VOLDA_BVER_ANT"})
            s_db->exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The current exercise is 2026 for entity 1. That is why the tests write last year's files
        // with 2025 in the header and look for output under 2026_MES_12.
        s_db->exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2026', 'MUNICIPIO')");
        s_db->exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) values "
                   "(1, 'PREFEITURA', '12.345.678/0001-90', 1, 1)");
        // Both output folders lie below the temporary folder out, so what a run generates is found
        // under out/pad and disappears with the test. The municipality is the same name that the
        // list written below holds.
        s_db->exec(QStringLiteral("insert into VOLDA_PARAM (TIPO, MUNICIPIO, PATH_ARQUIVO_EXEC_UG,"
                                  " PATH_ARQUIVO_MGS_UG) values ('C', 'CIDADE TRES', '%1', '%2')")
                       .arg(out.filePath(QStringLiteral("pad")), out.filePath(QStringLiteral("mgs"))));
        s_db->writeKolvIni(programa.path());
        QFile ini(QDir(programa.path()).filePath(siapc::MunicipalityLists::fileName()));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[EMPENHO_ANT_MUNICIPIO_3]\r\n1=CIDADE TRES\r\n");
        // Closed here because the file object lives until SetUp returns, and buffered text might
        // not yet be on disk when the settings are read.
        ini.close();

        // Starts empty instead of copying the system's environment: APPDATA is its one variable
        // and points to a temporary folder, so the settings of the user who runs the tests are not
        // picked up through it.
        QProcessEnvironment env;
        env.insert(QStringLiteral("APPDATA"), usuario.path());
        config = shell::ConfigContext::forFolder(programa.path() + u'/', env);
        shell::CredenciaisBanco c;
        c.usuario = QStringLiteral("SYSDBA");
        c.senha = QStringLiteral("masterkey");
        dm = std::make_unique<shell::Tdm>(config, dialogs, c);
    }

    static inline std::unique_ptr<volda::test::FixtureDatabase> s_db;
    QTemporaryDir programa, usuario, anterior, out;
    shell::ConfigContext config;
    volda::test::RecordingMessageDialogs dialogs;
    std::unique_ptr<shell::Tdm> dm;
};

// A configured third municipality: the import keeps the 15-character
// heading, and the run writes it whole into BRUB_ANT.
TEST_F(ComposicaoTest, MunicipalityListsReachThePreviousYearImportAndWriter)
{
    const Servicos servicos = ComporServicos(*dm, config);
    ASSERT_TRUE(servicos.anoAnterior);

    // One commitment of 2025. The heading at position 22 has 15 characters and ends in 9, so a
    // heading cut short or padded with zeros on the way would differ from the one checked at the
    // end of the test.
    escreve(QDir(anterior.path()).filePath(QStringLiteral("EMPENHO.TXT")), QStringLiteral("2025"),
            {linha(737, {{1, "02"}, {3, "01"}, {5, "04"}, {7, "122"}, {10, "0001"}, {14, "000"},
                         {17, "02001"}, {22, "331901100000009"}, {37, "1500"}, {41, "0000"},
                         {45, "0002025000123"}, {58, "15032025"}, {66, "0000000010000"}, {79, "+"},
                         {726, "0001"}, {730, "1501"}, {734, "0002"}})});
    // The trial balance is needed too, since the import below also selects BVER_ANT.
    escreve(QDir(anterior.path()).filePath(QStringLiteral("BVER_ENC.TXT")), QStringLiteral("2025"),
            {linha(273, {{1, "11100000000000000000"}, {21, "0101"}, {25, "0000000010000"},
                         {38, "0000000000000"}, {51, "0000000000000"}, {64, "0000000000000"},
                         {77, "0000000010000"}, {90, "0000000000000"}, {103, "CAIXA"}, {251, "A"},
                         {252, "01"}, {255, "S"}, {256, "1"}, {257, "F"}})});

    // The import, as the generation screen starts it: settings with the
    // installation's lists.
    siapc::test::RecordingRunView view;
    siapc::RunContext ctx(dm->Conexao(), dialogs, view, servicos.anoAnterior.get());
    ctx.settings = siapc::TdmPAD::loadSettings(dm->Conexao());
    // Has to follow loadSettings, whose result replaces ctx.settings as a whole; loaded earlier,
    // the lists would be overwritten.
    siapc::MunicipalityLists::load(config.pastaPrograma, ctx.settings);
    ctx.params.previousYearFolder = anterior.path();
    ctx.params.pad[int(siapc::PadItem::BRUB_ANT)] = true;
    ctx.params.pad[int(siapc::PadItem::BVER_ANT)] = true;
    ctx.params.entityCode = QStringLiteral("1");
    const auto dono = siapc::TdmPAD::ValidaGerarPADPor(ctx);
    ASSERT_TRUE(dono);
    ctx.prep = siapc::TdmPAD::CarregarCNPJ(ctx, *dono);
    // Queued beforehand, because the import runs to its end inside the next call and the test gets
    // no chance to answer a question in between.
    dialogs.answerNext(ui::Button::Yes);
    const siapc::StepResult importado = servicos.anoAnterior->CarregaArquivosANT(ctx);
    ASSERT_TRUE(importado.ok) << importado.message.toStdString();

    // The headless run, as main.cpp starts it.
    QString erro;
    // No --pasta-ant is given: last year's data for this run is what the import above stored in
    // the database, which ties the two halves of the test together.
    auto options = siapc::parseSiapcOptions({"volda", "--siapc", "--mes", "12", "--entidade", "1",
                                             "--arquivos", "BRUB_ANT", "--pasta-kolv", programa.path()},
                                            &erro);
    ASSERT_TRUE(options) << erro.toStdString();
    QString saida;
    // This stream hides the fixture's folder of the same name, which is therefore reached as
    // this->out until the end of the test.
    QTextStream out(&saida);
    const exportrun::ExitStatus status = siapc::runSiapcFromCommandLine(
        *options, dm->Conexao(), dialogs, out, this->out.path(), servicos.anoAnterior.get());
    ASSERT_EQ(status, exportrun::ExitStatus::Success) << saida.toStdString();

    QFile f(this->out.filePath(QStringLiteral("pad/2026_MES_12/UG_1/BRUB_ANT.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << saida.toStdString();
    const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    // The record is at index 1, between the first and last lines. A line end after the last line
    // would make split return a fourth, empty part.
    ASSERT_EQ(linhas.size(), 3);
    // Index 21 is position 22, where the heading stood in last year's EMPENHO as well.
    EXPECT_EQ(linhas[1].mid(21, 15), QStringLiteral("331901100000009"));
}

// A run that reads last year's files refuses an empty, incomplete or omitted
// folder, or one with a FIFO in a file's place (which would hold the run
// waiting), before it writes any file, naming what is wrong (exit 3).
TEST_F(ComposicaoTest, PreviousYearFolderIsCheckedBeforeAnyFileIsWritten)
{
    const Servicos servicos = ComporServicos(*dm, config);
    // EMPENHO.TXT is the one file this folder has, so the "incomplete" message must list the other
    // five and leave it out.
    escreve(QDir(anterior.path()).filePath(QStringLiteral("EMPENHO.TXT")), QStringLiteral("2025"), {});
    QTemporaryDir comCanal;
    const QString canal = QDir(comCanal.path()).filePath(QStringLiteral("LIQUIDAC.TXT"));
    // mkfifo is a POSIX call that returns 0 on success. Opening such a file for reading normally
    // blocks until some process opens it for writing, so a run that did not look at the file type
    // first would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(canal).constData(), 0644), 0);
    // Each message is searched for within all the texts shown, so other messages may accompany it.
    // The "fifo" folder lacks the other five files as well, yet the text about the FIFO must
    // appear. The \r in it separates two lines of one message.
    struct Caso {
        const char* nome;
        QString pasta;
        QString mensagem;
    } casos[] = {
        {"incomplete", anterior.path(),
         QStringLiteral("Arquivos do ano anterior não encontrados no diretório ") + anterior.path()
             + QStringLiteral(": BAL_REC.TXT, RECEITA.TXT, LIQUIDAC.TXT, PAGAMENT.TXT, BVER_ENC.TXT.")},
        {"fifo", comCanal.path(),
         QStringLiteral("Arquivo ") + canal
             + QStringLiteral(": existe um canal (FIFO) com esse nome\rNo lugar de cada um deve estar o arquivo "
                              "gravado pela geração do ano anterior.")},
        {"omitted", QString(),
         QStringLiteral("Diretório dos arquivos auxiliares não informado! Informe o diretório com os arquivos do "
                        "ano anterior: BAL_REC.TXT, RECEITA.TXT, EMPENHO.TXT, LIQUIDAC.TXT, PAGAMENT.TXT, "
                        "BVER_ENC.TXT.")},
    };
    for (const Caso& c : casos) {
        // Without --arquivos the run is not limited to some files, so the "omitted" message names
        // all six files of last year; the runs for BRUB_ANT alone get by with three.
        QStringList args{"volda", "--siapc", "--mes", "12", "--entidade", "1", "--pasta-kolv", programa.path()};
        // An empty folder stands for an option left out altogether, not for one given with an
        // empty value.
        if (!c.pasta.isEmpty())
            args << "--pasta-ant" << c.pasta;
        QString erro;
        auto options = siapc::parseSiapcOptions(args, &erro);
        ASSERT_TRUE(options) << erro.toStdString();
        QString saida;
        QTextStream console(&saida);
        // Without this, a message kept from the previous case could satisfy the search in this
        // one.
        dialogs.clear();
        const exportrun::ExitStatus status = siapc::runSiapcFromCommandLine(
            *options, dm->Conexao(), dialogs, console, out.path(), servicos.anoAnterior.get());
        EXPECT_EQ(status, exportrun::ExitStatus::Refused) << c.nome;
        EXPECT_TRUE(dialogs.texts().join(u'|').contains(c.mensagem))
            << c.nome << ": " << dialogs.texts().join(u'|').toStdString();
        // A refusal is an error, on the terminal "[Erro]", never "[Informação]".
        for (const auto& m : dialogs.shown())
            if (m.text.contains(c.mensagem))
                EXPECT_EQ(m.type, ui::DialogType::Error) << c.nome;
        // A folder that was not created lists as empty too, so the check holds whether or not the
        // run made it. QDir::Files leaves subfolders out of account.
        const QDir pad(out.filePath(QStringLiteral("pad/2026_MES_12/UG_1")));
        EXPECT_TRUE(pad.entryList(QDir::Files).isEmpty()) << c.nome << ": " << pad.entryList().join(u' ').toStdString();
    }
}

// Without a window nobody answers "use another owner's folder?": a group
// run pointed at entity 1's last-year folder is refused (exit 3, an error
// naming the folder and whose it is, no file), unless the option says to
// use it.
TEST_F(ComposicaoTest, AnotherOwnersPreviousYearFolderOnlyWhenAskedFor)
{
    // Group 7 has entity 1 as its sole member. The group's run still counts as another owner than
    // the entity, although both cover the same data.
    s_db->exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (7, 'CONSOLIDADO')");
    s_db->exec("insert into TABEMPREL (GRUPO, EMPRESA) values (7, 1)");
    const Servicos servicos = ComporServicos(*dm, config);
    // Has the form of a run's own output folder, year_MES_month and then the owner, here for 2025
    // and entity 1. The refusal expected below quotes UG_1 against GRUPO_7.
    const QString ug1 = QDir(anterior.path()).filePath(QStringLiteral("2025_MES_12/UG_1"));
    ASSERT_TRUE(QDir().mkpath(ug1));
    escreve(QDir(ug1).filePath(QStringLiteral("EMPENHO.TXT")), QStringLiteral("2025"),
            {linha(737, {{1, "02"}, {3, "01"}, {5, "04"}, {7, "122"}, {10, "0001"}, {14, "000"},
                         {17, "02001"}, {22, "000319011000000"}, {37, "1500"}, {41, "0000"},
                         {45, "0002025000123"}, {58, "15032025"}, {66, "0000000010000"}, {79, "+"}})});
    // A file with no records, just header and closing line, is accepted: the run with the option
    // succeeds with these two. They must exist because BRUB_ANT reads them along with EMPENHO.TXT.
    for (const char* nome : {"LIQUIDAC.TXT", "PAGAMENT.TXT"})
        escreve(QDir(ug1).filePath(QLatin1String(nome)), QStringLiteral("2025"), {});

    // Both runs differ in the one option alone. The dialogs are cleared on each call, so
    // afterwards shown() holds the messages of the latest run.
    const auto roda = [&](bool usar, QString* saida) {
        QStringList args{"volda", "--siapc", "--mes", "12", "--grupo", "7", "--arquivos", "BRUB_ANT",
                         "--pasta-ant", ug1, "--pasta-kolv", programa.path()};
        if (usar)
            args << "--usar-pasta-ant-de-outro";
        QString erro;
        auto options = siapc::parseSiapcOptions(args, &erro);
        EXPECT_TRUE(options) << erro.toStdString();
        QTextStream console(saida);
        dialogs.clear();
        return siapc::runSiapcFromCommandLine(*options, dm->Conexao(), dialogs, console, out.path(),
                                              servicos.anoAnterior.get());
    };
    const QString brubAnt = out.filePath(QStringLiteral("pad/2026_MES_12/GRUPO_7/BRUB_ANT.txt"));

    QString saida;
    // The refused run has to come first: both write to the same folder, and after a successful run
    // the check that BRUB_ANT.txt does not exist would fail.
    EXPECT_EQ(roda(false, &saida), exportrun::ExitStatus::Refused) << saida.toStdString();
    ASSERT_FALSE(dialogs.shown().empty());
    const auto& recusa = dialogs.shown().front();
    EXPECT_EQ(recusa.type, ui::DialogType::Error);
    EXPECT_TRUE(recusa.text.startsWith(QStringLiteral("O diretório do ano anterior ") + ug1
                                       + QStringLiteral(" pertence à entidade 1 (UG_1), e esta geração é do grupo 7 "
                                                        "(GRUPO_7).")))
        << recusa.text.toStdString();
    EXPECT_TRUE(recusa.text.contains(QStringLiteral("--usar-pasta-ant-de-outro")));
    // A message offering Yes would be a question, which a run without a window must not ask; the
    // refusal has to come without one.
    for (const auto& m : dialogs.shown())
        EXPECT_FALSE(m.buttons.testFlag(ui::Button::Yes)) << "perguntou: " << m.text.toStdString();
    EXPECT_FALSE(QFile::exists(brubAnt));

    saida.clear();
    EXPECT_EQ(roda(true, &saida), exportrun::ExitStatus::Success) << saida.toStdString();
    EXPECT_TRUE(QFile::exists(brubAnt)) << saida.toStdString();

    // The screen keeps its question, "Não" by default.
    siapc::test::RecordingRunView view;
    // Fills by hand what the command line gave the runs above: group 7, December 2026 as the
    // period, the same folder of last year and BRUB_ANT. The output folders come from the
    // settings, that is, from the paths SetUp stored.
    siapc::RunContext tela(dm->Conexao(), dialogs, view, servicos.anoAnterior.get());
    tela.settings = siapc::TdmPAD::loadSettings(dm->Conexao());
    tela.params.byGroup = true;
    tela.params.groupCode = QStringLiteral("7");
    tela.params.month = 12;
    tela.params.periodStart = QDate(2026, 12, 1);
    tela.params.periodEnd = QDate(2026, 12, 31);
    tela.params.previousYearFolder = ug1;
    tela.params.pad[int(siapc::PadItem::BRUB_ANT)] = true;
    tela.params.outputFolder = tela.settings.pathExecUg;
    tela.params.mgsFolder = tela.settings.pathMgsUg;
    for (const ui::Button resposta : {ui::Button::No, ui::Button::Yes}) {
        dialogs.clear();
        dialogs.answerNext(resposta);
        // A value means that the run may go on and an empty result that it is refused, whatever
        // the name suggests: No must give none and Yes must give one.
        EXPECT_EQ(siapc::TdmPAD::TEM_ERRO(tela).has_value(), resposta == ui::Button::Yes);
        ASSERT_FALSE(dialogs.shown().empty());
        const auto& pergunta = dialogs.shown().front();
        EXPECT_TRUE(pergunta.text.endsWith(QStringLiteral("Deseja usar este diretório mesmo assim?")))
            << pergunta.text.toStdString();
        EXPECT_EQ(pergunta.defaultButton(), ui::Button::No);
    }
}

// On a terminal the refusal of another owner's folder is printed once: its
// box and its line on the error memo say the same lines.
TEST_F(ComposicaoTest, AnotherOwnersFolderRefusalIsPrintedOnce)
{
    const Servicos servicos = ComporServicos(*dm, config);
    const QString ug2 = QDir(anterior.path()).filePath(QStringLiteral("2025_MES_12/UG_2"));
    ASSERT_TRUE(QDir().mkpath(ug2));
    // The files are valid but have no records, so the owner of the folder is the one thing left to
    // object to. Entity 2 has no row in TABEMPRESA; it exists here as a folder name.
    for (const char* nome : {"EMPENHO.TXT", "LIQUIDAC.TXT", "PAGAMENT.TXT"})
        escreve(QDir(ug2).filePath(QLatin1String(nome)), QStringLiteral("2025"), {});
    QString erro;
    auto options = siapc::parseSiapcOptions({"volda", "--siapc", "--mes", "12", "--entidade", "1", "--arquivos",
                                             "BRUB_ANT", "--pasta-ant", ug2, "--pasta-kolv", programa.path()},
                                            &erro);
    ASSERT_TRUE(options) << erro.toStdString();
    QString saida;
    QTextStream console(&saida);
    // The dialogs print to the same stream as the run, so saida collects the box as well as the
    // memo's line and a sentence printed by both would be counted twice.
    exportrun::ConsoleMessageDialogs terminal(console);
    EXPECT_EQ(siapc::runSiapcFromCommandLine(*options, dm->Conexao(), terminal, console, out.path(),
                                             servicos.anoAnterior.get()),
              exportrun::ExitStatus::Refused);
    // Brings any text still held by the stream into saida before it is counted.
    console.flush();
    // The count must be exactly 1: 0 would mean that the sentence was lost, 2 that box and memo
    // both printed it.
    for (const char* linha : {"pertence à entidade 2 (UG_2), e esta geração é da entidade 1 (UG_1).",
                              "Os arquivos do ano anterior de outra entidade ou grupo gerariam valores errados.",
                              "--usar-pasta-ant-de-outro para usar este mesmo assim."})
        EXPECT_EQ(saida.count(QString::fromUtf8(linha)), 1) << linha << "\n" << saida.toStdString();
}

// Last year's files that are not what the set must hold refuse the run as
// a check does (exit 3): nothing is written and the message names the file.
TEST_F(ComposicaoTest, BadPreviousYearFilesRefuseTheRun)
{
    s_db->exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (7, 'CONSOLIDADO')");
    s_db->exec("insert into TABEMPREL (GRUPO, EMPRESA) values (7, 1)");
    const Servicos servicos = ComporServicos(*dm, config);
    // Varies the organ and the amount and keeps the commitment number 0002025000123 fixed, so two
    // lines with different organs repeat one number.
    const auto empenho = [](const char* orgao, const char* valor) {
        return linha(737, {{1, orgao}, {3, "01"}, {5, "04"}, {7, "122"}, {10, "0001"}, {14, "000"}, {17, "02001"},
                           {22, "000319011000000"}, {37, "1500"}, {41, "0000"}, {45, "0002025000123"},
                           {58, "15032025"}, {66, valor}, {79, "+"}});
    };
    struct Caso {
        const char* nome;
        bool grupo;
        QStringList linhas;
        QByteArray antes;   // bytes before the header
        const char* motivo;
    };
    // Each case spoils one thing. The amount with a minus sign still has 13 characters, so the
    // line keeps its width and the sign alone is at fault; chopped(1) takes a line from 737 to 736
    // characters, the figure its message quotes.
    const Caso casos[] = {
        {"one number under two organs of a group", true,
         {empenho("02", "0000000010000"), empenho("03", "0000000010000")}, {}, "já veio em outra linha"},
        {"a minus sign in an amount", false, {empenho("02", "-000000010000")}, {}, "o sinal vem no campo sinal"},
        {"a byte-order mark", false, {empenho("02", "0000000010000")}, QByteArray("\xEF\xBB\xBF"),
         "marca de UTF-8"},
        {"a line of the wrong width", false, {empenho("02", "0000000010000").chopped(1)}, {}, "a linha tem 736"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        QTemporaryDir pasta;
        const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("EMPENHO.TXT"));
        escreve(arquivo, QStringLiteral("2025"), c.linhas);
        // escreve takes text, so the three bytes of the mark are put in front afterwards, at byte
        // level. The new content is longer than the old and is written from offset 0, so it covers
        // the old bytes completely. The block closes the file before the run opens it.
        if (!c.antes.isEmpty()) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const QByteArray bytes = f.readAll();
            f.seek(0);
            f.write(c.antes + bytes);
        }
        for (const char* nome : {"LIQUIDAC.TXT", "PAGAMENT.TXT"})
            escreve(QDir(pasta.path()).filePath(QLatin1String(nome)), QStringLiteral("2025"), {});
        // The same 7 or 1 that names the owner here decides below whether GRUPO_7 or UG_1 is the
        // folder to look into.
        auto options = siapc::parseSiapcOptions({"volda", "--siapc", "--mes", "12", c.grupo ? "--grupo" : "--entidade",
                                                 c.grupo ? "7" : "1", "--arquivos", "BRUB_ANT", "--pasta-ant",
                                                 pasta.path(), "--pasta-kolv", programa.path()},
                                                &erro);
        ASSERT_TRUE(options) << erro.toStdString();
        QString saida;
        QTextStream console(&saida);
        dialogs.clear();
        EXPECT_EQ(siapc::runSiapcFromCommandLine(*options, dm->Conexao(), dialogs, console, out.path(),
                                                 servicos.anoAnterior.get()),
                  exportrun::ExitStatus::Refused);
        ASSERT_FALSE(dialogs.shown().empty());
        // Takes the last message shown, so earlier ones, if there are some, do not matter. The
        // ASSERT before it is needed because back() on an empty list is undefined.
        const auto& recusa = dialogs.shown().back();
        EXPECT_EQ(recusa.type, ui::DialogType::Error);
        EXPECT_TRUE(recusa.text.contains(arquivo)) << recusa.text.toStdString();
        EXPECT_TRUE(recusa.text.contains(QString::fromUtf8(c.motivo))) << recusa.text.toStdString();
        const QDir pad(out.filePath(c.grupo ? QStringLiteral("pad/2026_MES_12/GRUPO_7")
                                            : QStringLiteral("pad/2026_MES_12/UG_1")));
        EXPECT_TRUE(pad.entryList(QDir::Files).isEmpty()) << pad.entryList().join(u' ').toStdString();
    }
}

// The generation screen with the composed services: an empty folder is
// refused before any file, and no status row is left "being written".
TEST_F(ComposicaoTest, ScreenRefusesAnEmptyPreviousYearFolder)
{
    const Servicos servicos = ComporServicos(*dm, config);
    // Filled by position, so the order must follow the members of Dependencias; the braces leave
    // the remaining ones at their empty values.
    siapc::TfrmGeraArquivoTXT::Dependencias d{*dm, dialogs, config, nullptr, servicos.anoAnterior.get(),
                                             {},  {},      {},     {},      {}, {}};
    // Keeps the error log inside the temporary folder.
    d.pastaLogErros = out.path();
    siapc::TfrmGeraArquivoTXT tela(std::move(d));
    tela.show();
    // The index counts from 0, so 11 is December, the month in the output folder checked below.
    tela.CboMesSIAPC->setCurrentIndex(11);
    tela.edEmpresa->setText(QStringLiteral("1"));
    // Everything is unchecked first, so the test does not depend on which items the screen ticks
    // by default. The rows follow the PadItem values, which is why an item can serve as an index
    // below.
    for (int i = 0; i < tela.ckItens->count(); ++i)
        tela.ckItens->item(i)->setCheckState(Qt::Unchecked);
    // The two items of last year account for the two files in the message, BAL_REC.TXT and
    // BVER_ENC.TXT. CTA_OPER adds none to it, and so is a file the run could have written had it
    // not checked the folder first.
    for (siapc::PadItem item : {siapc::PadItem::CTA_OPER, siapc::PadItem::BREC_ANT, siapc::PadItem::BVER_ANT})
        tela.ckItens->item(int(item))->setCheckState(Qt::Checked);
    tela.edCaminhoAnt->setText(anterior.path());
    dialogs.clear();

    tela.btnGeraArqClick();

    EXPECT_TRUE(tela.mErro->toPlainText().contains(
        QStringLiteral("Arquivos do ano anterior não encontrados no diretório ") + anterior.path()
        + QStringLiteral(": BAL_REC.TXT, BVER_ENC.TXT.")))
        << tela.mErro->toPlainText().toStdString();
    const QDir pad(out.filePath(QStringLiteral("pad/2026_MES_12/UG_1")));
    EXPECT_TRUE(pad.entryList(QDir::Files).isEmpty()) << pad.entryList().join(u' ').toStdString();
    // Looks at every column of every top-level row, so the text is found wherever the screen would
    // show it.
    for (int i = 0; i < tela.lstStatus->topLevelItemCount(); ++i)
        for (int c = 0; c < tela.lstStatus->columnCount(); ++c)
            EXPECT_NE(tela.lstStatus->topLevelItem(i)->text(c), QStringLiteral("Sendo Preenchido"));
}

// A report run gets the error log of the other runs, composed here: a
// database fault inside the personnel annex (the month's current net
// revenue refused by the database while it is stored) shows the Portuguese
// sentence and names the log, which holds the database's own text.
TEST_F(ComposicaoTest, ReportRunsLogTheTechnicalTextOfADatabaseFault)
{
    const Servicos servicos = ComporServicos(*dm, config);
    ASSERT_TRUE(servicos.detalhesErros);
    // Compared as QDir, which ignores the slash that SetUp adds at the end of the configuration
    // folder.
    EXPECT_EQ(QDir(PastaLogErros(config)), QDir(programa.path()));
    // Makes Firebird itself raise the fault: the trigger rejects every insert into ANEXO_RREO_03.
    // The exception's name then serves as a marker that must reach the log but not the message on
    // the screen.
    s_db->exec(QStringLiteral("CREATE EXCEPTION E_LOG_TESTE 'recusada pelo teste'"));
    s_db->exec(QStringLiteral("CREATE TRIGGER T_LOG_TESTE FOR ANEXO_RREO_03 BEFORE INSERT AS BEGIN "
                              "EXCEPTION E_LOG_TESTE; END"));
    // Starts as true, so the false expected later can come from the call alone. The inner block
    // destroys m before the trigger is dropped, since Firebird may refuse to drop an object that
    // is still in use.
    bool calculou = true;
    {
        reports::pessoal::OpcoesRgf1 o;
        o.mes = QStringLiteral("12");
        reports::pessoal::TDM_RGF_ANEXO1 m(
            reports::pessoal::dependenciasRgf1DoTdm(*dm, dialogs, servicos.detalhesErros), o);
        dialogs.clear();
        calculou = m.CALCULA_ANEXO_RGF1(true);
    }
    // Dropped before the first check on the result, because a failed ASSERT returns at once and
    // would leave the trigger in the shared database for later tests. The trigger goes first, as
    // it depends on the exception.
    s_db->exec(QStringLiteral("DROP TRIGGER T_LOG_TESTE"));
    s_db->exec(QStringLiteral("DROP EXCEPTION E_LOG_TESTE"));
    EXPECT_FALSE(calculou);
    const QString log = QDir(programa.path()).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log"));
    ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join(u'|').toStdString();
    const QString texto = dialogs.texts()[0];
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível gravar o Anexo 3 (RCL) do mês 12. ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("Detalhes técnicos em ") + log + u'.')) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("E_LOG_TESTE"))) << texto.toStdString();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << log.toStdString();
    const QString conteudo = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(conteudo.contains(QStringLiteral("E_LOG_TESTE"))) << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("Códigos Firebird:"))) << conteudo.toStdString();
}

// The headless reports get the same log: a database fault while a report
// reads (a field the outdated database lacks) is told on the error stream
// as the Portuguese sentence and the file, and only the log holds the SQL.
TEST_F(ComposicaoTest, HeadlessReportLogsTheTechnicalTextOfADatabaseFault)
{
    const Servicos servicos = ComporServicos(*dm, config);
    // SetUp does not clear these two tables, so this test removes its own rows again, found by
    // FICHA 901.
    s_db->exec("insert into RECDIS (FICHA, EMPRESA, CODRE) values (901, 1, '1112.50.0.1.00.00.00.00')");
    s_db->exec("insert into RECEIT (FICHA, DTREC, DTLAN, VAREC) values (901, '15.03.2026', '15.03.2026', 10)");
    // A registry with a single report, whose body selects a field that RECDIS does not have.
    // Nothing in the body catches the fault, so executaRelatorio has to turn it into the exit code
    // and the text on the error stream.
    const QList<shell::RelatorioHeadless> registro = {
        {QStringLiteral("ensino"), QStringLiteral("Anexo I"),
         [](shell::ContextoRelatorio& ctx) {
             db::Transaction tr(ctx.dm.Conexao(), db::Transaction::Mode::ReadOnly);
             db::Statement st(tr, QStringLiteral("SELECT CAMPO_AUSENTE_TESTE FROM RECDIS"));
             st.open();
             return st.next();
         },
         {true, true, {}, {}}}};
    shell::OpcoesRelatorio o;
    o.nome = QStringLiteral("ensino");
    o.mes = QStringLiteral("12");
    o.pdf = out.filePath(QStringLiteral("ensino.pdf"));
    QString saida;
    QString erro;
    // Separate streams, so that the error text can be compared as a whole without the normal
    // output mixed in.
    QTextStream streamSaida(&saida);
    QTextStream streamErro(&erro);
    const int codigo =
        shell::executaRelatorio(o, registro, *dm, dialogs, streamSaida, streamErro, servicos.detalhesErros);
    // Removed ahead of the checks, which might end the test early. The RECEIT row, which bears the
    // FICHA of the RECDIS row, goes first.
    s_db->exec("delete from RECEIT where FICHA = 901");
    s_db->exec("delete from RECDIS where FICHA = 901");

    EXPECT_EQ(codigo, shell::RelatorioRecusado);
    const QString log = QDir(programa.path()).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log"));
    // Compared for equality, not with contains: a trace of the SQL or a second message on the
    // error stream would fail the test.
    EXPECT_EQ(erro, QStringLiteral("A estrutura da Base de Dados está desatualizada: falta uma tabela ou um campo "
                                   "que o sistema usa. Atualize a Base de Dados (TABDEF) e tente novamente.\n"
                                   "Detalhes técnicos em ")
                        + log + QStringLiteral(".\n"));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << log.toStdString();
    const QString conteudo = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(conteudo.contains(QStringLiteral("SQL: SELECT CAMPO_AUSENTE_TESTE FROM RECDIS")))
        << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("Códigos Firebird:"))) << conteudo.toStdString();
}

} // namespace
} // namespace volda::app

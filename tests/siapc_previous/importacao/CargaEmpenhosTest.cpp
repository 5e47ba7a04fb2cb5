// Import of last year's commitments, liquidations and payments.
#include "ImportacaoFixture.h"

#include "platform/db/Connection.h"
#include "siapc_previous/CargaEmpenhosAnt.h"
#include "siapc_previous/PreviousYearSet.h"
#include "support/HeldRow.h"

namespace volda::siapc_previous::test {

namespace {

struct Empenho {
    QString numero = QStringLiteral("0002025000123");
    QString data = QStringLiteral("15032025");
    QString valor = QStringLiteral("0000000010000");
    QString sinal = QStringLiteral("+");
    QString rubrica = QStringLiteral("000319011000000");   // columns 22-36
    QString orgao = QStringLiteral("02");
};

QString empenho(const Empenho& e)
{
    return ImportacaoFixture::linha(737, {{1, e.orgao}, {3, "01"}, {5, "04"}, {7, "122"}, {10, "0001"},
                                          {14, "000"}, {17, "02001"}, {22, e.rubrica}, {37, "1500"},
                                          {41, "0000"}, {45, e.numero}, {58, e.data}, {66, e.valor},
                                          {79, e.sinal}, {726, "0001"}, {730, "1501"}, {734, "0002"}});
}

// A liquidation or payment line (both files share the columns read).
QString movimento(const QString& numero, const QString& data, const QString& valor, const QString& sinal)
{
    return ImportacaoFixture::linha(709, {{1, numero}, {14, "00000000000000000001"}, {34, data}, {42, valor},
                                          {55, sinal}});
}

// A payment line: the liquidation's columns, in a record of its own width.
QString pagamento(const QString& numero, const QString& data, const QString& valor, const QString& sinal)
{
    return ImportacaoFixture::linha(673, {{1, numero}, {14, "00000000000000000001"}, {34, data}, {42, valor},
                                          {55, sinal}});
}

} // namespace

class CargaEmpenhosTest : public ImportacaoFixture {
protected:
    // "cents of EMPANTBIM1..6 | LIQANTBIM1..6 | PAGOANTBIM1..6" of a commitment.
    static QString valores(const QString& empenho)
    {
        QString sql = QStringLiteral("select ");
        for (const char* p : {"EMPANTBIM", "LIQANTBIM", "PAGOANTBIM"})
            for (int b = 1; b <= 6; ++b)
                sql += QStringLiteral("cast(%1%2 * 100 as bigint) || ' ' || ").arg(QLatin1String(p)).arg(b);
        sql += QStringLiteral("'' from VOLDA_BRUB_ANT where EMPENHO = '%1' and TIPO = 'E' and CODENTGRP = 1")
                   .arg(empenho);
        return valor(sql).trimmed();
    }
};

TEST_F(CargaEmpenhosTest, AmountsAccumulatePerCommitmentAndBimester)
{
    Empenho marco;
    Empenho abril = marco;
    abril.data = "10042025";
    abril.valor = "0000000003000";
    abril.sinal = "-";
    abril.rubrica = "339030000000000";   // classification of later lines is not taken
    abril.orgao = "09";
    Empenho anoPassado;
    anoPassado.numero = "0002024000999";
    Empenho semData;   // its row, without amounts
    semData.numero = "0002025000200";
    semData.data = "00000000";
    escreve("EMPENHO.TXT", {empenho(marco), empenho(abril), empenho(anoPassado), empenho(semData)});
    escreve("LIQUIDAC.TXT", {movimento("0002025000123", "05012026", "0000000005000", "+"),
                             movimento("0002025000123", "20062025", "0000000002500", "+"),
                             movimento("0002024000999", "20062025", "0000000002500", "+")});
    escreve("PAGAMENT.TXT", {pagamento("0002025000123", "31122025", "0000000001000", "-"),
                             pagamento("0002025000777", "31122025", "0000000001000", "+")});

    const siapc::StepResult r = services.BRUB_ANT_IMPORTAR(*ctx);

    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(conta("VOLDA_BRUB_ANT"), 2);
    EXPECT_EQ(valores("2025000123"), "0 7000 0 0 0 0 5000 0 2500 0 0 0 0 0 0 0 0 -1000");
    EXPECT_EQ(valores("2025000200"), "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    // Classification from the first line; the heading from column 25 since
    // that line has "000" in columns 22-24.
    EXPECT_EQ(valor("select ORGAO || UNIDADE || FUNCAO || SUBFUNCAO || PROGRAMA || '|' || PROJATIV || '|' ||"
                    " CATEC || '|' || RECURSO || COMPLEMENTO_RECURSO_VINCULADO || FONTE_RECURSO ||"
                    " COMPLEMENTO_FONTE_RECURSO from VOLDA_BRUB_ANT where EMPENHO = '2025000123'"),
              "0201041220001|2001|31901100000000|1500000115010002");
}

TEST_F(CargaEmpenhosTest, HeadingRuleIsFixedByTheFirstDetailLine)
{
    Empenho primeiro;
    primeiro.rubrica = "331901100000000";
    Empenho segundo;
    segundo.numero = "0002025000124";
    segundo.rubrica = "000449052000000";
    escreve("EMPENHO.TXT", {empenho(primeiro), empenho(segundo)});

    ASSERT_TRUE(services.BRUB_ANT_IMPORTAR(*ctx).ok);

    // Standard: the 12 characters from column 23, then "00", on every line.
    EXPECT_EQ(valor("select CATEC from VOLDA_BRUB_ANT where EMPENHO = '2025000123'"), "31901100000000");
    EXPECT_EQ(valor("select CATEC from VOLDA_BRUB_ANT where EMPENHO = '2025000124'"), "00449052000000");
}

TEST_F(CargaEmpenhosTest, MunicipalityVariantsTakeTheLongHeadingAndKey)
{
    ctx->settings.municipiosEmpenhoAnt2 = {"CIDADE DOIS"};
    ctx->settings.municipiosEmpenhoAnt3 = {"CIDADE TRES"};
    Empenho e;
    e.rubrica = "331901100000009";
    escreve("EMPENHO.TXT", {empenho(e)});
    escreve("LIQUIDAC.TXT", {movimento("0002025000123", "20062025", "0000000002500", "+")});

    // Third municipality: 15-character heading, 10-character key.
    ctx->settings.municipio = "CIDADE TRES";
    ASSERT_TRUE(services.BRUB_ANT_IMPORTAR(*ctx).ok);
    EXPECT_EQ(valor("select EMPENHO || '|' || CATEC from VOLDA_BRUB_ANT"), "2025000123|331901100000009");
    EXPECT_EQ(valores("2025000123"), "0 10000 0 0 0 0 0 0 2500 0 0 0 0 0 0 0 0 0");

    // Second municipality working in 2022: 13-character keys, which start
    // with the year.
    ctx->prep.ANO = "2022";
    e.numero = "2021010000123";
    e.data = "15032021";
    escreve("EMPENHO.TXT", {empenho(e)}, cabecalho("2021"));
    escreve("LIQUIDAC.TXT", {movimento("2021010000123", "20062021", "0000000002500", "+")}, cabecalho("2021"));
    ctx->settings.municipio = "CIDADE DOIS";
    ASSERT_TRUE(services.BRUB_ANT_IMPORTAR(*ctx).ok);
    EXPECT_EQ(valor("select EMPENHO || '|' || CATEC from VOLDA_BRUB_ANT"), "2021010000123|331901100000009");
    EXPECT_EQ(valores("2021010000123"), "0 10000 0 0 0 0 0 0 2500 0 0 0 0 0 0 0 0 0");
}

// Only the trailer ends a file: a history text holding the word keeps its
// commitment; a cut line stops the import, naming file and line.
TEST_F(CargaEmpenhosTest, HistoryTextNeverEndsTheFileAndCutLinesAreRefused)
{
    QString historico = empenho(Empenho{});
    historico.replace(304, 30, QStringLiteral("PAGO CONFORME FINALIZADOR 12  "));   // in PRODU
    escreve("EMPENHO.TXT", {historico});
    siapc::StepResult r = services.BRUB_ANT_IMPORTAR(*ctx);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(valores("2025000123"), "0 10000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");

    escreve("EMPENHO.TXT", {empenho(Empenho{}), empenho(Empenho{}).left(80)});
    r = services.BRUB_ANT_IMPORTAR(*ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Ocorreu erro na carga do arquivo : " + pasta.path()
                                     + "/EMPENHO.TXT\rLinha 3 do arquivo "))
        << r.message.toStdString();
    EXPECT_EQ(valores("2025000123"), "0 10000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0") << "earlier rows kept";
}

TEST_F(CargaEmpenhosTest, OptionalFilesAndRefusedHeaders)
{
    escreve("EMPENHO.TXT", {empenho(Empenho{})});
    escreve("PAGAMENT.TXT", {pagamento("0002025000123", "31122025", "0000000001000", "+")});
    ASSERT_TRUE(services.BRUB_ANT_IMPORTAR(*ctx).ok) << "no LIQUIDAC.TXT";
    EXPECT_EQ(valores("2025000123"), "0 10000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1000");

    // A refused header: warned at once, nothing stored, later files unread.
    exec("delete from VOLDA_BRUB_ANT");
    escreve("LIQUIDAC.TXT", {movimento("0002025000123", "20062025", "0000000002500", "+")},
            cabecalho("2025", "99999999000199"));
    const siapc::StepResult r = services.BRUB_ANT_IMPORTAR(*ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Verifique o arquivo : " + pasta.path() + "/LIQUIDAC.TXT"))
        << r.message.toStdString();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, r.message);
    EXPECT_EQ(dialogs.shown()[0].type, ui::DialogType::Warning);
    EXPECT_EQ(conta("VOLDA_BRUB_ANT"), 0);

    // A line that is no number: the commitments read before are not stored.
    escreve("LIQUIDAC.TXT", {movimento("0002025000123", "20062025", "00000000A2500", "+")});
    const siapc::StepResult ruim = services.BRUB_ANT_IMPORTAR(*ctx);
    EXPECT_FALSE(ruim.ok);
    EXPECT_TRUE(ruim.message.startsWith("Ocorreu erro na carga do arquivo : " + pasta.path() + "/LIQUIDAC.TXT\r"));
    EXPECT_EQ(conta("VOLDA_BRUB_ANT"), 0);
}

// Rows are packed: every key keeps its first line's codes and its own sums
// however many keys come between its lines (the codes are digits: the
// reader refuses anything else in them).
TEST_F(CargaEmpenhosTest, ManyCommitmentsKeepTheirTextsAndSums)
{
    const int n = 5000;
    const auto numero = [](int i) { return QStringLiteral("0002025%1").arg(i, 6, 10, QChar(u'0')); };
    const auto recurso = [](int i) { return QStringLiteral("%1").arg(i % 9000, 4, 10, QChar(u'0')); };
    const auto empenhoDe = [&](int i, const QString& rec, const QString& valor) {
        return linha(737, {{1, "02"}, {3, "01"}, {5, "04"}, {7, "122"}, {10, "0001"}, {14, "000"}, {17, "02001"},
                           {22, "000319011000000"}, {37, rec}, {41, "0000"}, {45, numero(i)}, {58, "15032025"},
                           {66, valor}, {79, "+"}, {726, "0001"}, {730, "1501"}, {734, "0002"}});
    };
    QStringList empenhos;
    for (int i = 0; i < n; ++i)
        empenhos << empenhoDe(i, recurso(i), "0000000010000");
    // Seen again, last first: another resource, which is not taken.
    for (int i = n - 1; i >= 0; --i)
        empenhos << empenhoDe(i, "9999", "0000000000100");
    escreve("EMPENHO.TXT", empenhos);
    QStringList liquidacoes;
    for (int i = n - 1; i >= 0; i -= 2)
        liquidacoes << movimento(numero(i), "20062025", QStringLiteral("%1").arg(i, 13, 10, QChar(u'0')), "+");
    liquidacoes << movimento("0002025999999", "20062025", "0000000002500", "+");
    escreve("LIQUIDAC.TXT", liquidacoes);

    CargaEmpenhosAnt::Opcoes opcoes;
    opcoes.anoAnterior = 2025;
    CargaEmpenhosAnt carga(opcoes);
    const PreviousYearSet conjunto(pasta.path(), kCnpj, 2025);
    using Arquivo = CargaEmpenhosAnt::Arquivo;
    for (auto [arquivo, nome] :
         {std::pair{Arquivo::EMPENHO, "EMPENHO.TXT"}, std::pair{Arquivo::LIQUIDAC, "LIQUIDAC.TXT"}}) {
        PreviousYearSet::Opened aberto = conjunto.open(QLatin1String(nome), CargaEmpenhosAnt::layout(arquivo));
        ASSERT_TRUE(aberto) << aberto.detail.toStdString();
        const CargaEmpenhosAnt::Resultado r = carga.le(arquivo, *aberto.file);
        ASSERT_EQ(r.situacao, CargaEmpenhosAnt::Situacao::Lido) << r.mensagem.toStdString();
    }

    ASSERT_EQ(carga.quantidade(), n);
    for (int i = 0; i < n; ++i) {
        const CargaEmpenhosAnt::Linha l = carga.linha(i);
        ASSERT_EQ(l.EMPENHO, numero(i).mid(3)) << i;
        EXPECT_EQ(l.RECURSO, recurso(i)) << i;
        EXPECT_EQ(l.CATEC, "31901100000000") << i;
        EXPECT_EQ(l.COMPLEMENTO_FONTE_RECURSO, "0002") << i;
        EXPECT_EQ(l.EMPANTBIM[1].toString(), "101.0000") << i;
        EXPECT_EQ(l.LIQANTBIM[2].toString(), (i % 2 == 1 ? Decimal::fromScaled(i, 2) : Decimal::fromScaled(0, 4))
                                                 .rescaled(4).toString()) << i;
    }
}

// Last year's files are taken only whole and field by field: any fault
// stops the import naming file and line, and the stored rows stay as they
// were.
TEST_F(CargaEmpenhosTest, OnlyWholeFilesOfTheRightKindsAreTaken)
{
    escreve("EMPENHO.TXT", {empenho(Empenho{})});
    escreve("PAGAMENT.TXT", {pagamento("0002025000123", "31122025", "0000000001000", "+")});
    ASSERT_TRUE(services.BRUB_ANT_IMPORTAR(*ctx).ok);
    const QString antes = valores("2025000123");
    ASSERT_EQ(antes, "0 10000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1000");

    const auto comLetra = [](QString Empenho::*campo, int posicao, QChar letra) {
        Empenho e;
        (e.*campo)[posicao] = letra;
        return empenho(e);
    };
    const QString pago = pagamento("0002025000123", "31122025", "0000000001000", "+");
    QString meioFinalizador = empenho(Empenho{});
    meioFinalizador.replace(0, 21, QStringLiteral("FINALIZADOR0000000001"));
    struct Caso {
        const char* nome;
        const char* arquivo;
        QStringList linhas;
        bool trailer;
        int linha;   // of the refusal
    };
    const Caso casos[] = {
        {"letter in ORGAO", "EMPENHO.TXT", {comLetra(&Empenho::orgao, 1, u'A')}, true, 2},
        {"letter in RUBRICA", "EMPENHO.TXT", {comLetra(&Empenho::rubrica, 5, u'O')}, true, 2},
        {"star as sign", "EMPENHO.TXT", {comLetra(&Empenho::sinal, 0, u'*')}, true, 2},
        {"no real date", "EMPENHO.TXT", {comLetra(&Empenho::data, 2, u'1')}, true, 2},
        {"letter in the number", "EMPENHO.TXT", {comLetra(&Empenho::numero, 9, u'I')}, true, 2},
        {"trailer in the middle", "EMPENHO.TXT", {empenho(Empenho{}), meioFinalizador, empenho(Empenho{})}, true, 3},
        {"EMPENHO cut without trailer", "EMPENHO.TXT", {empenho(Empenho{}), empenho(Empenho{})}, false, 3},
        {"PAGAMENT without trailer", "PAGAMENT.TXT", {pago}, false, 2},
        {"payment on no real date", "PAGAMENT.TXT",
         {pagamento("0002025000123", "31132025", "0000000001000", "+")}, true, 2},
        // The sign field signs the amount: a "-" in front would subtract a "+".
        {"minus in front of a commitment's amount", "EMPENHO.TXT", {comLetra(&Empenho::valor, 0, u'-')}, true, 2},
        {"minus in front of a payment's amount", "PAGAMENT.TXT",
         {pago, pagamento("0002025000123", "31122025", "-000000001000", "+")}, true, 3},
        {"minus in front of a liquidation's amount", "LIQUIDAC.TXT",
         {movimento("0002025000123", "31122025", "-000000001000", "+")}, true, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        escreve("EMPENHO.TXT", {empenho(Empenho{})});
        escreve("PAGAMENT.TXT", {pago});
        escreve(QLatin1String(c.arquivo), c.linhas, cabecalho(), c.trailer);
        const siapc::StepResult r = services.BRUB_ANT_IMPORTAR(*ctx);
        EXPECT_FALSE(r.ok);
        const QString caminho = pasta.path() + u'/' + QLatin1String(c.arquivo);
        EXPECT_TRUE(r.message.startsWith("Ocorreu erro na carga do arquivo : " + caminho + "\rLinha "
                                         + QString::number(c.linha) + " do arquivo " + caminho + ": "))
            << r.message.toStdString();
        EXPECT_EQ(valores("2025000123"), antes);
    }

    // A 0-byte file neither empties the table nor counts as read.
    QFile vazio(QDir(pasta.path()).filePath(QStringLiteral("EMPENHO.TXT")));
    ASSERT_TRUE(vazio.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vazio.close();
    const siapc::StepResult r = services.BRUB_ANT_IMPORTAR(*ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("o arquivo está vazio")) << r.message.toStdString();
    EXPECT_EQ(valores("2025000123"), antes);
}

// A group's set: the executive (organ 02) and the chamber (organ 01) each
// number their commitments. Where the number carries the entity, each keeps
// its row and its movements; where it does not, a number under two units
// is refused, since the movement lines could go to either.
TEST_F(CargaEmpenhosTest, AGroupsCommitmentsKeepTheirEntity)
{
    ctx->prep.TipoEntidade = QStringLiteral("G");
    ctx->prep.CodGrpEnt = 5;
    const auto valoresDoGrupo = [](const QString& chave) {
        QString sql = QStringLiteral("select ORGAO || ' ' || ");
        for (const char* p : {"EMPANTBIM", "LIQANTBIM"})
            for (int b = 1; b <= 6; ++b)
                sql += QStringLiteral("cast(%1%2 * 100 as bigint) || ' ' || ").arg(QLatin1String(p)).arg(b);
        sql += QStringLiteral("'' from VOLDA_BRUB_ANT where EMPENHO = '%1' and TIPO = 'G' and CODENTGRP = 5").arg(chave);
        return valor(sql).trimmed();
    };

    // "000" + year + entity + number of 5: the entity in the key.
    Empenho prefeitura;
    prefeitura.numero = QStringLiteral("0002025100123");
    Empenho camara = prefeitura;
    camara.numero = QStringLiteral("0002025200123");
    camara.orgao = QStringLiteral("01");
    camara.valor = QStringLiteral("0000000004000");
    escreve("EMPENHO.TXT", {empenho(prefeitura), empenho(camara)});
    escreve("LIQUIDAC.TXT", {movimento("0002025200123", "20032025", "0000000001500", "+"),
                             movimento("0002025100123", "20032025", "0000000000700", "+")});
    escreve("PAGAMENT.TXT", {});
    ASSERT_TRUE(services.BRUB_ANT_IMPORTAR(*ctx).ok);
    EXPECT_EQ(conta("VOLDA_BRUB_ANT"), 2);
    EXPECT_EQ(valoresDoGrupo("2025100123"), "02 0 10000 0 0 0 0 0 700 0 0 0 0");
    EXPECT_EQ(valoresDoGrupo("2025200123"), "01 0 4000 0 0 0 0 0 1500 0 0 0 0");

    // The same number under the chamber's unit: refused, naming file and
    // line; the group's rows stay as they were.
    Empenho mesmoNumero = camara;
    mesmoNumero.numero = QStringLiteral("0002025000123");
    prefeitura.numero = QStringLiteral("0002025000123");
    Empenho reforco = prefeitura;   // the executive's own second line is taken
    reforco.data = QStringLiteral("20042025");
    escreve("EMPENHO.TXT", {empenho(prefeitura), empenho(reforco), empenho(mesmoNumero)});
    escreve("LIQUIDAC.TXT", {movimento("0002025000123", "20032025", "0000000001500", "+")});
    const siapc::StepResult r = services.BRUB_ANT_IMPORTAR(*ctx);
    EXPECT_FALSE(r.ok);
    const QString caminho = pasta.path() + QStringLiteral("/EMPENHO.TXT");
    EXPECT_TRUE(r.message.startsWith("Ocorreu erro na carga do arquivo : " + caminho + "\rLinha 4 do arquivo "
                                     + caminho + ": o empenho 0002025000123 já veio em outra linha com o órgão 02 "
                                                 "e a unidade 01, e aqui vem com o órgão 01 e a unidade 01: são "
                                                 "empenhos de entidades diferentes"))
        << r.message.toStdString();
    EXPECT_EQ(conta("VOLDA_BRUB_ANT"), 2);
    EXPECT_EQ(valoresDoGrupo("2025200123"), "01 0 4000 0 0 0 0 0 1500 0 0 0 0");

    // An entity's own files keep taking a later line into the first one's row.
    ctx->prep.TipoEntidade = QStringLiteral("E");
    ctx->prep.CodGrpEnt = 1;
    ASSERT_TRUE(services.BRUB_ANT_IMPORTAR(*ctx).ok);
    EXPECT_EQ(conta("VOLDA_BRUB_ANT", "TIPO = 'E'"), 1);
}

// A row of the owner that another user holds: the import says it as every
// held row is said, and its codes go to the details log.
TEST_F(CargaEmpenhosTest, AHeldRowIsToldInPortuguese)
{
    exec("insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('2025000999', 'E', 1)");
    escreve("EMPENHO.TXT", {empenho(Empenho{})});
    volda::test::HeldRow holding(s_db->params(), "update VOLDA_BRUB_ANT set ORGAO = '01' where EMPENHO = '2025000999'");
    db::ConnectionParams p = s_db->params();
    p.lockTimeoutSeconds = 1;
    auto waiting = db::Connection::open(p);
    siapc::RunContext held(*waiting, dialogs, view, &services);
    held.params = ctx->params;
    held.params.errorLogFolder = pasta.path();
    held.prep = ctx->prep;

    const siapc::StepResult r = services.BRUB_ANT_IMPORTAR(held);
    holding.release();

    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Ocorreu erro na gravação dos registros da tabela VOLDA_BRUB_ANT\r"
                                                    "Outro usuário está com os mesmos registros em uso")))
        << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(QStringLiteral("deadlock"))) << r.message.toStdString();
    QFile log(QDir(pasta.path()).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("VOLDA_BRUB_ANT"));
    EXPECT_EQ(conta("VOLDA_BRUB_ANT"), 1);
}

// The stored rows stand for the files only when they are exactly the rows
// store() writes: any text, amount, missing or extra row tells them apart.
TEST_F(CargaEmpenhosTest, StoredRowsAreFoundEqualOnlyWhenEveryValueIs)
{
    Empenho outro;
    outro.numero = "0002025000200";
    outro.orgao = "07";
    escreve("EMPENHO.TXT", {empenho(Empenho{}), empenho(outro)});
    escreve("LIQUIDAC.TXT", {movimento("0002025000123", "20062025", "0000000002501", "+")});
    for (const bool fonteRecurso : {true, false}) {
        SCOPED_TRACE(fonteRecurso);
        CargaEmpenhosAnt::Opcoes opcoes;
        opcoes.anoAnterior = 2025;
        opcoes.fonteRecurso = fonteRecurso;
        CargaEmpenhosAnt carga(opcoes);
        const PreviousYearSet conjunto(pasta.path(), kCnpj, 2025);
        for (auto [arquivo, nome] : {std::pair{CargaEmpenhosAnt::Arquivo::EMPENHO, "EMPENHO.TXT"},
                                     std::pair{CargaEmpenhosAnt::Arquivo::LIQUIDAC, "LIQUIDAC.TXT"}}) {
            PreviousYearSet::Opened aberto = conjunto.open(QLatin1String(nome), CargaEmpenhosAnt::layout(arquivo));
            ASSERT_TRUE(aberto) << aberto.detail.toStdString();
            ASSERT_EQ(carga.le(arquivo, *aberto.file).situacao, CargaEmpenhosAnt::Situacao::Lido);
        }
        struct Caso {
            const char* nome;
            const char* sql;   // applied to the stored rows; none: as stored
            bool igual;
        } casos[] = {
            {"as stored", nullptr, true},
            {"another organ", "update VOLDA_BRUB_ANT set ORGAO = '03' where EMPENHO = '2025000200'", false},
            {"a shorter heading", "update VOLDA_BRUB_ANT set CATEC = '3190110000000' where EMPENHO = '2025000123'",
             false},
            {"a null source", "update VOLDA_BRUB_ANT set FONTE_RECURSO = null where EMPENHO = '2025000123'", false},
            {"a cent less", "update VOLDA_BRUB_ANT set LIQANTBIM3 = 25.00 where EMPENHO = '2025000123'", false},
            {"a row missing", "delete from VOLDA_BRUB_ANT where EMPENHO = '2025000200'", false},
            {"another row", "insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('2025000300', 'E', 1)",
             false},
            {"another owner's row", "insert into VOLDA_BRUB_ANT (EMPENHO, TIPO, CODENTGRP) values ('2025000300', 'E', 2)",
             true},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            db::Transaction tr(s_db->connection());
            db::Statement(tr, QStringLiteral("delete from VOLDA_BRUB_ANT")).execute();
            carga.store(tr, QStringLiteral("E"), 1);
            if (c.sql)
                db::Statement(tr, QString::fromUtf8(c.sql)).execute();
            EXPECT_EQ(carga.isStored(tr, QStringLiteral("E"), 1), c.igual);
        }
    }
}

} // namespace volda::siapc_previous::test

// EVENTO_LIC.txt: every event of a selected procurement, appeal authors,
// results and judgment dates, the appeal checks and the layout's last field.
#include <gtest/gtest.h>

#include "licitacon/fixture/LicitaconFixture.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

TEST_F(LicitaconRun, EventoLicAppealsAndChecks)
{
    addProcurement(1);
    const int pub = addEvent(1);
    const int rpp = addEvent(1, {{"TIPO_FASE", "HAB"}, {"TIPO_EVENTO", "RPP"}});
    insert("DESFOR", {{"CODIF", 60}, {"NOME", "RECORRENTE"}, {"CODTIP", "01"}, {"AUDESP_NUMERO", "11222333000160"}});
    insert("RECURSO_INTERPOSICAO_LIC", {{"NUMLIC", 1}, {"SESSAO", 1}, {"COD_RECURSO", 1}, {"CODIF", 60},
                                        {"RESULTADO", "Desprovido"}, {"DT_RECURSO", QDate(2024, 3, 5)}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", rpp}, {"NUMLIC", 1}, {"SESSAO", 1},
                               {"COD_RECURSO", 1}, {"VEICPUB", "DOE"}, {"DS_PUBLICACAO", " DIARIO "}});
    const int bare = addEvent(1, {{"TIPO_FASE", "___"}, {"TIPO_EVENTO", "RCL"}});   // no appeal link
    addEvent(1, {{"TIPO_EVENTO", "___"}});                                             // no event: left out
    const int late = addEvent(1, {{"DT_EVENTO", QDate(2025, 5, 1)}, {"TIPO_EVENTO", "HOM"}});
    addProcurement(2, {{"EMPRESA", 2}});
    addEvent(2);

    ASSERT_TRUE(prepare());
    run();
    QStringList l = lines("EVENTO_LIC.txt");
    ASSERT_FALSE(l.isEmpty());
    EXPECT_TRUE(l[0].endsWith(u"|5"));
    l.removeFirst();
    l.sort();
    const QString n = QStringLiteral("1|2024|PRE|%1|");
    QStringList expected = {
        n.arg(pub) + "INT|PUB|01/03/2024||||||||",
        n.arg(rpp) + "HAB|RPP|01/03/2024|DOE|DIARIO|J|11222333000160|05/03/2024|I||",
        n.arg(bare) + "|RCL|01/03/2024|||P|||D||",
        n.arg(late) + "INT|HOM|01/05/2025||||||||",
    };
    expected.sort();
    EXPECT_EQ(l.join(u'\n'), expected.join(u'\n'));

    QStringList logged;
    for (const auto& r : ctx->errorLog.rows())
        if (r.tipo == u"EVENTO_LIC")
            logged << r.seq + u' ' + r.id + u' ' + r.erro.left(19);
    const QString id = QStringLiteral("Nº LICITAÇÃO: 1 - Nº Proc. Licitatório : 000001/24");
    EXPECT_EQ(logged, QStringList({"20303 " + id + " Data em que ocorreu",
                                   "20303 " + id + " - SQ. Evento: " + QString::number(bare) + " Não cadastrado o Im",
                                   "20303 " + id + " - Nº Fornecedor:  Número do Documento"}))
        << logged.join(u'\n').toStdString();
}

TEST_F(LicitaconRun, EventoLicLayout13EndsAfterField14)
{
    addProcurement(1, {{"ANOMOD", "2017"}, {"DATAE", QDateTime(QDate(2017, 2, 1), QTime(0, 0))}});
    const int pub = addEvent(1, {{"DT_EVENTO", QDate(2017, 3, 1)}});
    request.endDateText = QStringLiteral("30/11/2017");
    ASSERT_TRUE(prepare());
    run();
    EXPECT_EQ(lines("EVENTO_LIC.txt").value(1), QStringLiteral("1|2017|PRE|%1|INT|PUB|01/03/2017|||||||").arg(pub));
}

TEST_F(LicitaconRun, EventoLicEventWithTwoDocumentsWrittenOnce)
{
    addProcurement(1);
    const int edital = addEvent(1);
    const int ata = addEvent(1, {{"TIPO_EVENTO", "HOM"}});
    // Two files of one publication: one record; two publications: two.
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 1}, {"CODEVENTO", edital}, {"TITULO", "EDITAL"}, {"VEICPUB", "DOE"}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 2}, {"CODEVENTO", edital}, {"TITULO", "ANEXO"}, {"VEICPUB", "DOE"}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 3}, {"CODEVENTO", ata}, {"TITULO", "ATA"}, {"VEICPUB", "DOE"}});
    insert("VOLDA_DOCUMENTO", {{"CODDOCUMENTO", 4}, {"CODEVENTO", ata}, {"TITULO", "ATA"}, {"VEICPUB", "JOR"}});

    ASSERT_TRUE(prepare());
    run();
    QStringList l = lines("EVENTO_LIC.txt");
    ASSERT_EQ(l.size(), 4) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l[0].endsWith(u"|4"));
    l.removeFirst();
    l.sort();
    EXPECT_EQ(l, QStringList({QStringLiteral("1|2024|PRE|%1|INT|PUB|01/03/2024|DOE|||||||").arg(edital),
                              QStringLiteral("1|2024|PRE|%1|INT|HOM|01/03/2024|DOE|||||||").arg(ata),
                              QStringLiteral("1|2024|PRE|%1|INT|HOM|01/03/2024|JOR|||||||").arg(ata)}))
        << l.join(u'\n').toStdString();
}

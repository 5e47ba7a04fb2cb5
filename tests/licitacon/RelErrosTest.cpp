#include <gtest/gtest.h>

#include <QStringList>

#include "licitacon/run/RelErros.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/TextFit.h"

using namespace volda;
using namespace volda::licitacon;

// "Imprimir Erros": every line of the memo prints whole inside the margins,
// in the memo's font: a long line goes on over the next lines, broken
// between words, and a path too long for one line between its characters.
TEST(RelErros, LongLinesWrapInsideTheMarginWithEveryWordWhole)
{
    // Capitals, as the solutions are written: the widest letters.
    const QString solucao = QStringLiteral(
        "Solução: INFORME NO CADASTRO DA LICITAÇÃO O VALOR ESTIMADO DE CADA ITEM, O LOTE A QUE PERTENCE E A "
        "UNIDADE DE MEDIDA DO TCE, E CONFIRA SE A SOMA DOS ITENS É IGUAL AO VALOR DO LOTE PARA CADA ITEM DO "
        "PROCESSO ANTES DE GERAR OS ARQUIVOS NOVAMENTE");
    const QString caminho = QStringLiteral("/home/contador/licitacon/2026/12/") + QString(60, u'M')
        + QStringLiteral("/documentos/edital_de_abertura_com_nome_muito_longo.pdf");
    const QStringList memo{QStringLiteral("Erro: Item sem valor"), solucao, QString(),
                           QStringLiteral("  Arquivo: ") + caminho};
    RelErros rel({QStringLiteral("PREFEITURA"), {}, {}, QStringLiteral("2026"), {}}, memo);
    const report::PageDocument doc = rel.relatorio().generate();

    const report::ReportDefinition a4;
    const double margemDireita = a4.pageSize.width() - a4.margins.right();
    QStringList impressas;
    for (const report::Page& page : doc.pages) {
        for (const report::PageItem& item : page.items) {
            if (item.kind != report::ItemKind::Text || item.name != QStringLiteral("LINHA"))
                continue;
            SCOPED_TRACE(item.text.toStdString());
            EXPECT_EQ(item.font.pointSize, 8.0);
            EXPECT_FALSE(item.wordWrap);
            EXPECT_LE(item.rect.right(), margemDireita + 0.01);
            EXPECT_LE(report::textSize(item.font, item.text).width(), item.rect.width());
            impressas << item.text;
        }
    }
    ASSERT_GT(impressas.size(), memo.size());
    // Nothing lost or cut: the words read as the memo had them, the path
    // whole once its pieces are put together.
    EXPECT_EQ(impressas.first(), memo.first());
    const qsizetype vazia = impressas.indexOf(QString());
    ASSERT_GT(vazia, 1);
    EXPECT_EQ(impressas.mid(1, vazia - 1).join(u' '), solucao);
    EXPECT_TRUE(impressas.at(vazia + 1).startsWith(QStringLiteral("  Arquivo:")));
    EXPECT_EQ(impressas.mid(vazia + 1).join(QString()).remove(QStringLiteral("  Arquivo:")), caminho);
}

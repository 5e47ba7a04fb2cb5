#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/forms/QtMessageDialogs.h"

using namespace volda;
using ui::Button;

namespace {

QString texto(QMessageBox& box, QMessageBox::StandardButton b)
{
    QAbstractButton* qb = box.button(b);
    return qb ? qb->text() : QStringLiteral("<ausente>");
}

} // namespace

TEST(QtMessageDialogsTest, StandardButtonsSpeakPortugueseAndTheDefaultIsTheStandardOne)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Aviso"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    ui::QtMessageDialogs::preparaBotoes(box, Button::Yes | Button::No | Button::Ok | Button::Cancel, {});
    EXPECT_EQ(texto(box, QMessageBox::Yes), QStringLiteral("&Sim"));
    EXPECT_EQ(texto(box, QMessageBox::No), QStringLiteral("&Não"));
    EXPECT_EQ(texto(box, QMessageBox::Ok), QStringLiteral("OK"));
    EXPECT_EQ(texto(box, QMessageBox::Cancel), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
}

TEST(QtMessageDialogsTest, OwnCaptionsAndDefaultButtonAreShown)
{
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    struct Caso {
        const char* nome;
        ui::Buttons botoes;
        QMessageBox::StandardButtons qt;
        ui::DialogOptions opcoes;
        QMessageBox::StandardButton padrao;
        QStringList legendas;   // Yes/Ok, No, Cancel as shown
    };
    ui::DialogOptions escolha;
    escolha.captions = {{Button::Yes, QStringLiteral("&Exportar Arquivo : 2026")},
                        {Button::No, QStringLiteral("&Criar Arquivo")},
                        {Button::Cancel, QStringLiteral("&Cancelar")}};
    const Caso casos[] = {
        {"pergunta de exclusão", Button::Yes | Button::No, yesNo, ui::defaultNo(), QMessageBox::No,
         {"&Sim", "&Não", "<ausente>"}},
        {"sim e não sem padrão", Button::Yes | Button::No, yesNo, {}, QMessageBox::Yes, {"&Sim", "&Não", "<ausente>"}},
        {"escolha com legendas", Button::Yes | Button::No | Button::Cancel, yesNo | QMessageBox::Cancel, escolha,
         QMessageBox::Yes, {"&Exportar Arquivo : 2026", "&Criar Arquivo", "&Cancelar"}},
        // A default that is not offered falls back to the standard one.
        {"padrão não oferecido", Button::Ok, QMessageBox::Ok, ui::defaultNo(), QMessageBox::Ok,
         {"OK", "<ausente>", "<ausente>"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Aviso"), QStringLiteral("?"), c.qt);
        ui::QtMessageDialogs::preparaBotoes(box, c.botoes, c.opcoes);
        EXPECT_EQ(box.defaultButton(), box.button(c.padrao));
        const QString primeiro =
            texto(box, c.qt.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes);
        EXPECT_EQ(QStringList({primeiro, texto(box, QMessageBox::No), texto(box, QMessageBox::Cancel)}),
                  c.legendas);
    }
}

// A refused value of 300 characters without a space wraps inside the box
// instead of pushing its right edge off the screen.
TEST(QtMessageDialogsTest, LongValueWrapsInsideTheBox)
{
    const QString valor(300, u'9');
    int largura = -1;
    int precisa = -1;
    int tem = -1;
    QString mostrado;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        largura = box->width();
        mostrado = box->text();
        // The narrowest the text can be laid out, against the room it got.
        if (const auto* rotulo = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            precisa = rotulo->minimumSizeHint().width();
            tem = rotulo->width();
        }
        box->accept();
    });
    ui::QtMessageDialogs().messageBox(QStringLiteral("Atenção"),
                                      QStringLiteral("O Identificador \"%1\" não está na lista.").arg(valor),
                                      ui::BoxIcon::Warning, Button::Ok);
    EXPECT_GT(largura, 0);
    EXPECT_LE(largura, 640);
    ASSERT_GT(tem, 0);
    EXPECT_LE(precisa, tem);
    // Only break opportunities were added: the value is whole.
    EXPECT_TRUE(mostrado.remove(QChar(0x200B)).contains(valor));
}

// A message's path breaks, if it must, after a folder separator: its file
// name stays whole. Only a stretch of 48 characters without a blank or a
// separator may break inside it.
TEST(QtMessageDialogsTest, ALongPathBreaksBetweenFoldersNeverInsideAName)
{
    const QChar zw(0x200B);
    const QString pasta = QStringLiteral("/home/contador/SIAPC/2025/12/PREFEITURA_MUNICIPAL_DE_TESTE-EXECUTIVO/");
    const QString codigo(100, u'7');
    struct Caso {
        const char* what;
        QString texto;
        QString exibido;
    } casos[] = {
        {"CR das mensagens", QStringLiteral("Linha 1\rLinha 2\r\nLinha 3"), QStringLiteral("Linha 1\nLinha 2\nLinha 3")},
        {"caminho", QStringLiteral("Linha 3 do arquivo ") + pasta + QStringLiteral("BALANCETE_DE_VERIFICACAO_ENC.TXT: erro"),
         QStringLiteral("Linha 3 do arquivo ") + pasta + QStringLiteral("BALANCETE_DE_VERIFICACAO_ENC.TXT: erro")},
        {"caminho do Windows", QStringLiteral("C:\\KOLV\\SIAPC\\2025\\PREFEITURA_MUNICIPAL_DE_TESTE\\BAL_REC.TXT"),
         QStringLiteral("C:\\KOLV\\SIAPC\\2025\\PREFEITURA_MUNICIPAL_DE_TESTE\\BAL_REC.TXT")},
        {"código sem separador", codigo, codigo.left(48) + zw + codigo.mid(48, 48) + zw + codigo.mid(96)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::QtMessageDialogs::textoExibido(c.texto), c.exibido);
    }
}

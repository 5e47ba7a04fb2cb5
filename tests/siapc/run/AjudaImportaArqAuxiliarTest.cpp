/*
 * Calls the auxiliary-file import help with recorded dialogs and pins the single message it shows:
 * type, button and exact wording.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "siapc/run/AjudaImportaArqAuxiliar.h"
#include "support/RecordingMessageDialogs.h"

using namespace volda;

TEST(AjudaImportaArqAuxiliar, ShowsBothWaysAsOneInformationMessage)
{
    test::RecordingMessageDialogs dialogs;
    siapc::AjudaImportaArqAuxiliar(dialogs);
    // Fatal, since with nothing recorded the index below would be out of range.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto& m = dialogs.shown()[0];
    EXPECT_TRUE(m.standard);
    EXPECT_EQ(m.type, ui::DialogType::Information);
    EXPECT_EQ(m.buttons, ui::Buttons(ui::Button::Ok));
    // Four parts mean exactly three double carriage returns; a trailing one would add an empty
    // fifth part and fail.
    EXPECT_EQ(m.text.split(QStringLiteral("\r\r")),
              QStringList({QStringLiteral("Forma Antiga \"A\""),
                           QStringLiteral("(Buscar os arquivos anteriores e auxiliares do caminho dos arquivos "
                                          "auxiliares gravados.)"),
                           QStringLiteral("Forma Nova \"N\""),
                           QStringLiteral("(Gerar arquivos de acordo com a importação no banco de dados)")}));
}

/*
 * Turns an exception caught in a writer's routine into the run's error, picking the text by the
 * exception's real type: translated for a database error, its own message for a file error, what()
 * read as UTF-8 for others.
 */
#include "siapc_previous/writers/RoutineError.h"

#include "platform/db/DbError.h"
#include "shell/erros/MensagemErroBanco.h"

namespace volda::siapc_previous {

exportrun::RunError routineError(const char* routine, const std::exception& e)
{
    QString text;
    if (const auto* db = dynamic_cast<const db::DbError*>(&e)) {
        // The user reads the sentence; the engine's text follows as details.
        const shell::ErroBancoTraduzido t = shell::TraduzErroBanco(*db);
        // Line feeds in the details become CR, the break used in the rest of the message.
        text = t.mensagem + QStringLiteral("\r\rDetalhes técnicos:\r") + QString(t.detalhes).replace(u'\n', u'\r');
    }
    else if (const auto* file = dynamic_cast<const siapc::PadFileError*>(&e))
        text = file->message();
    else
        text = QString::fromUtf8(e.what());
    return exportrun::RunError(QStringLiteral("Ocorreu um problema no procedimento PROCEDURE ")
                           + QString::fromLatin1(routine) + u'.' + u'\r' + text);
}

} // namespace volda::siapc_previous

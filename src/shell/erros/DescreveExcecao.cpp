/*
 * Turns a live exception into plain data by rethrowing it and letting the catch clauses sort it by
 * type. Database errors also get their code, a lost-connection flag, a translated sentence and the
 * technical text; the others carry just a kind and a message.
 */
#include <stdexcept>

#include "platform/db/DbError.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/config/CaminhoPorCodigo.h"
#include "shell/erros/AppException.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/erros/TextoErro.h"

namespace volda::shell {

namespace {

// Codes Firebird gives when the connection itself is gone.
constexpr long kRedeIndisponivel = 335544721;
constexpr long kErroLeituraConexao = 335544726;
constexpr long kConexaoPerdida = 335544741;

ExceptionInfo com(ExceptionKind kind, const QString& message)
{
    ExceptionInfo i;
    i.kind = kind;
    i.message = message;
    return i;
}

} // namespace

ExceptionInfo DescreveExcecao(std::exception_ptr e)
{
    try {
        // e must hold an exception; rethrowing a null pointer is undefined.
        std::rethrow_exception(e);
    } catch (const db::DbError& err) {
        ExceptionInfo i = com(ExceptionKind::Database, err.message());
        i.iscCode = err.errorCode();
        // The text test, made in capitals so that letter case does not matter, also catches errors
        // that carry none of the three codes.
        i.connectionLost = err.hasCode(kRedeIndisponivel) || err.hasCode(kErroLeituraConexao)
            || err.hasCode(kConexaoPerdida) || upperText(err.message()).contains(QLatin1String("UNABLE TO COMPLETE"));
        // Only whether a text exists matters here; the text itself is dropped.
        if (MensagemErroInterBase(i.iscCode, i.message))
            i.kind = ExceptionKind::InterBaseClient;
        const ErroBancoTraduzido t = TraduzErroBanco(err);
        i.traducao = t.mensagem;
        i.detalhes = t.detalhes;
        return i;
    } catch (const ErroConfiguracao& err) {
        return com(ExceptionKind::Other, err.message());
    } catch (const ErroBancoIndisponivel& err) {
        return com(ExceptionKind::Other, err.message());
    } catch (const ErroCriarDiretorio& err) {
        return com(ExceptionKind::Other, err.message());
    } catch (const std::invalid_argument& err) {
        // Must come before the std::exception clause, the base of this type and of
        // std::out_of_range, or conversion errors would end up as Other.
        return com(ExceptionKind::Conversion, QString::fromUtf8(err.what()));
    } catch (const std::out_of_range& err) {
        return com(ExceptionKind::Conversion, QString::fromUtf8(err.what()));
    } catch (const std::exception& err) {
        return com(ExceptionKind::Other, QString::fromUtf8(err.what()));
    } catch (...) {
        // A thrown object outside std::exception offers no text, so the message stays empty.
        return com(ExceptionKind::Other, QString());
    }
}

} // namespace volda::shell

/*
 * Gives a database error two forms: a Portuguese sentence chosen from its codes, and a technical
 * text that gathers what the error carries. TraduzErroBanco returns both together, the log
 * function appends the technical part to a file, and the save-failure message uses the sentence
 * alone. Apart from that log, the functions keep no state and touch nothing outside.
 */
#include "shell/erros/MensagemErroBanco.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "platform/db/DbError.h"

namespace volda::shell {

namespace {

constexpr long kIoError = 335544344;         // isc_io_error
constexpr long kLogin = 335544472;           // isc_login
constexpr long kBadDbFormat = 335544323;     // isc_bad_db_format
constexpr long kTabela = 335544580;          // isc_dsql_relation_err
constexpr long kColuna = 335544578;          // isc_dsql_field_err
constexpr long kUnica = 335544665;           // isc_unique_key_violation
constexpr long kEstrangeira = 335544466;     // isc_foreign_key
constexpr long kNaoNulo = 335544347;         // isc_not_valid (validation, null)
constexpr long kSemPrivilegio = 335544352;   // isc_no_priv
constexpr long kSomenteLeitura = 335544765;  // isc_read_only_database

} // namespace

// Parts the error does not have are left out, but the message line is always written, so the
// result is never empty.
QString DetalhesTecnicos(const db::DbError& e)
{
    QStringList codigos;
    for (long c : e.codes())
        codigos << QString::number(c);
    QString t;
    // The codes keep the order in which the error lists them, for example "335544665, 335544466".
    if (!codigos.isEmpty())
        t += QStringLiteral("Códigos Firebird: ") + codigos.join(QStringLiteral(", ")) + u'\n';
    if (e.sqlCode() != 0 || !e.sqlState().isEmpty())
        t += QStringLiteral("SQLCODE %1, SQLSTATE %2\n").arg(e.sqlCode()).arg(e.sqlState());
    if (!e.context().isEmpty())
        t += QStringLiteral("Onde: ") + e.context() + u'\n';
    t += QStringLiteral("Mensagem: ") + e.message();
    // Joined with + and not through arg(), so a percent sign in the SQL or the message stays as it
    // is.
    if (!e.sql().isEmpty())
        t += QStringLiteral("\nSQL: ") + e.sql();
    return t;
}

// The first matching test wins, so the order is a priority: an error for which both kUnica and
// kEstrangeira are found gets the duplicate-key sentence. A new case placed below a broader one
// would not be reached for errors that match both.
ErroBancoTraduzido TraduzErroBanco(const db::DbError& e)
{
    QString m;
    // Lock conflicts and lost connections are asked of the error itself and come before the single
    // codes; their sentences invite the user to try again.
    if (e.isLockConflict())
        m = QStringLiteral("Outro usuário está com os mesmos registros em uso e não os liberou a tempo. "
                           "O que esta operação alterou foi desfeito; tente novamente quando ele terminar.");
    else if (e.isConnectionLost())
        m = QStringLiteral("A conexão com o servidor da Base de Dados foi perdida (servidor parado ou "
                           "rede fora do ar). O que esta operação alterou foi desfeito; tente novamente.");
    else if (e.hasCode(kLogin))
        m = QStringLiteral("O servidor recusou o usuário ou a senha da Base de Dados.");
    else if (e.hasCode(kBadDbFormat))
        m = QStringLiteral("O arquivo informado não é uma Base de Dados do Firebird ou está danificado.");
    else if (e.hasCode(kIoError))
        m = QStringLiteral("O servidor não conseguiu ler ou gravar o arquivo da Base de Dados (disco ou "
                           "arquivo com problema). Avise o responsável pelo servidor.");
    else if (e.hasCode(kTabela) || e.hasCode(kColuna))
        m = QStringLiteral("A estrutura da Base de Dados está desatualizada: falta uma tabela ou um campo "
                           "que o sistema usa. Atualize a Base de Dados (TABDEF) e tente novamente.");
    else if (e.hasCode(kUnica))
        m = QStringLiteral("O registro já existe na Base de Dados (chave duplicada); nada foi gravado.");
    else if (e.hasCode(kEstrangeira))
        m = QStringLiteral("Existem registros que dependem deste (ou dos quais ele depende); nada foi gravado.");
    else if (e.hasCode(kNaoNulo))
        m = QStringLiteral("Um campo obrigatório ficou sem valor; nada foi gravado.");
    else if (e.hasCode(kSomenteLeitura))
        m = QStringLiteral("A Base de Dados está marcada como somente leitura: nada pode ser gravado nela. Peça ao "
                           "responsável pelo servidor que a libere para gravação e tente novamente.");
    else if (e.hasCode(kSemPrivilegio))
        m = QStringLiteral("O usuário da Base de Dados não tem permissão para esta operação.");
    else
        m = QStringLiteral("Ocorreu um erro na Base de Dados e a operação não foi concluída.");
    return {m, DetalhesTecnicos(e)};
}

QString RegistraDetalhesTecnicos(const QString& pasta, const QString& detalhes)
{
    // Only the path is put together here. Opening for append creates a missing file but not a
    // missing folder, which ends in the empty result below.
    const QString caminho = QDir(pasta).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log"));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return {};
    // One entry is the ISO date and time, a line break, the details and an empty line that
    // separates it from the next entry.
    const QByteArray texto = (QDateTime::currentDateTime().toString(Qt::ISODate) + u'\n' + detalhes
                              + QStringLiteral("\n\n"))
                                 .toUtf8();
    // QFile buffers what is written, so a full disk may show up only at the flush; the path is
    // returned only after both steps succeed. A failure here can still leave part of the entry in
    // the file.
    if (f.write(texto) != texto.size() || !f.flush())
        return {};
    return caminho;
}

QString MensagemFalhaGravacao(const QString& oQue, const std::exception& erro)
{
    // The cast yields null for anything but a DbError, and then the exception's own text, read as
    // UTF-8, is the cause.
    const auto* banco = dynamic_cast<const db::DbError*>(&erro);
    const QString causa = banco ? TraduzErroBanco(*banco).mensagem : QString::fromUtf8(erro.what());
    // Both values go into one arg() call, which replaces them in a single pass, so a "%2" inside
    // oQue is not taken for a placeholder.
    return QStringLiteral("Não foi possível gravar %1. %2").arg(oQue, causa);
}

} // namespace volda::shell

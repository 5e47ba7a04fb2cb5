#pragma once

#include <exception>
#include <optional>

#include <QString>

#include "shell/erros/ErrorBox.h"
#include "shell/erros/ExceptionInfo.h"

// The application-wide exception translation, as pure functions: an
// exception goes in, the boxes to show (and whether to reconnect) come out.
// Showing them is ExceptionHandler's job.
namespace volda::shell {

// The boxes for one exception; the first matching case only.
ErrorReport ClassificaExcecao(const ExceptionInfo& info);

// The Portuguese text of a Firebird client error code, or nothing when the
// code has no text of its own (such errors show nothing).
std::optional<QString> MensagemErroInterBase(long iscCode, const QString& message);

// The rules for messages of the data-access layer, in the order they are
// tried: field, type, key, lock, range and connection messages.
ErrorReport RegrasMensagemBanco(const QString& message);

// Describes a live exception for the classifier: a DbError whose primary code
// has its own text is a client error, any other DbError a database error;
// std::invalid_argument / std::out_of_range are conversion errors.
ExceptionInfo DescreveExcecao(std::exception_ptr e);

} // namespace volda::shell

#pragma once

#include <stdexcept>

#include <QString>

#include "platform/fs/AtomicFileWriter.h"

namespace volda::exportrun {

// A court file could not be created, written or published; the message
// names the file and the reason. keptPrevious(): the folder still holds the
// previous run's set whole (false only when a publish was left half done).
class RunFileError : public std::runtime_error {
public:
    explicit RunFileError(const QString& message, bool keptPrevious = true)
        : std::runtime_error(message.toStdString()), m_message(message), m_keptPrevious(keptPrevious) {}
    const QString& message() const { return m_message; }
    bool keptPrevious() const { return m_keptPrevious; }

private:
    QString m_message;
    bool m_keptPrevious;
};

// A run's file or document whose write failed, named as the user knows it:
// `finalPath` is the name it takes in the folder (the writer knows it; the
// name it was written under is the run's own and means nothing to the user).
// `what` says which it is ("o arquivo", "o documento").
inline RunFileError writeFailure(const QString& what, const QString& finalPath, int errorNumber)
{
    QString text = QStringLiteral("Não foi possível gravar %1 %2").arg(what, finalPath);
    if (errorNumber != 0)
        text += QStringLiteral(" (%1)").arg(fs::fileErrorReason(errorNumber));
    return RunFileError(text + u'.');
}

// A failure the run reports to the user and stops on (for example a missing
// or unreadable file of last year's set); not a cancel.
class RunError : public std::runtime_error {
public:
    explicit RunError(const QString& message, bool refusal = false)
        : std::runtime_error(message.toStdString()), m_message(message), m_refusal(refusal) {}
    const QString& message() const { return m_message; }
    // What the run reads was refused by its check (a file of last year's
    // set that is not whole or of another CNPJ or year): the run ends
    // refused, as by a pre-run check, not failed.
    bool refusal() const { return m_refusal; }

private:
    QString m_message;
    bool m_refusal;
};

// The user cancelled; thrown by the frame after a file, caught by the run.
class RunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace volda::exportrun

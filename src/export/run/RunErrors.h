#pragma once

#include <stdexcept>

#include <QString>

namespace volda::exportrun {

// A court file could not be created or written; the message names the file
// and the reason.
class RunFileError : public std::runtime_error {
public:
    explicit RunFileError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A failure the run reports to the user and stops on (for example a missing
// or unreadable file of last year's set); not a cancel.
class RunError : public std::runtime_error {
public:
    explicit RunError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The user cancelled; thrown by the frame after a file, caught by the run.
class RunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace volda::exportrun

#pragma once

#include <stdexcept>

#include <QString>

namespace volda::report {

// Failure of the report engine (bad data for a sum, unwritable file);
// the message is meant for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace volda::report

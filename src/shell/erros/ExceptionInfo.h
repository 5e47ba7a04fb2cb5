#pragma once

#include <QString>

namespace volda::shell {

// The families the application-wide handler tells apart.
enum class ExceptionKind {
    InterBaseClient,  // a Firebird client error whose primary code has its own text
    FireDac,          // client-library loading failure of the alternative access layer
    Database,         // any other error of the data-access layer
    Conversion,       // a text that is not a valid number or date
    AccessViolation,  // an internal memory fault
    Other,
};

// What the classifier needs to know of an exception; built by
// DescreveExcecao from a live exception, or directly by tests.
struct ExceptionInfo {
    ExceptionKind kind = ExceptionKind::Other;
    QString message;
    long iscCode = 0;               // primary Firebird code (InterBaseClient)
    bool connectionLost = false;    // the error says the connection is gone
    bool debuggerAttached = false;  // AccessViolation is shown only then
    // A database error no rule knows is shown as this Portuguese sentence
    // with the technical text as its details part (empty: the message).
    QString traducao;
    QString detalhes;
};

} // namespace volda::shell

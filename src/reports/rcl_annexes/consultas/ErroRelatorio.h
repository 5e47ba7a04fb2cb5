#pragma once

#include <stdexcept>

#include <QString>

namespace volda::anexos {

// Input a report cannot run with (an entity code that is not a number, a
// date that is not one, a settings value that is not an amount). `what()`
// carries the Portuguese sentence the screen shows as it stands.
class ErroRelatorio : public std::runtime_error {
public:
    explicit ErroRelatorio(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

} // namespace volda::anexos

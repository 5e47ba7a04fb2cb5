#pragma once

#include <stdexcept>

#include <QString>

namespace volda::shell {

// The program must end: a database it cannot work without is missing. The
// user has already been told (the box was shown before this is thrown);
// the application only has to close its windows and exit.
class ProgramTermination : public std::runtime_error {
public:
    explicit ProgramTermination(const QString& motivo, bool bancoEmUso = false)
        : std::runtime_error(motivo.toStdString()), m_motivo(motivo), m_bancoEmUso(bancoEmUso) {}
    const QString& motivo() const { return m_motivo; }
    // Another process holds the database: nothing is wrong with it, and
    // the same entry works once that process lets it go.
    bool bancoEmUso() const { return m_bancoEmUso; }

private:
    QString m_motivo;
    bool m_bancoEmUso;
};

// A value of Kolv.ini that the program cannot use. message() is the
// Portuguese text for the user.
class ErroConfiguracao : public std::runtime_error {
public:
    explicit ErroConfiguracao(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A database the program can work without (last year's) is there but cannot
// be opened now: no permission, in use, damaged, a refused login. message()
// is the Portuguese text for the user, naming the file.
class ErroBancoIndisponivel : public std::runtime_error {
public:
    explicit ErroBancoIndisponivel(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& message() const { return m_mensagem; }

private:
    QString m_mensagem;
};

} // namespace volda::shell

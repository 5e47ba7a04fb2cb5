#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "shell/erros/ErrorBox.h"

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// The two look-ups the translator makes on a connection of its own. Each
// answers nothing when the connection or the query fails; the translator
// then falls back to its general message.
class ConsultasErroBanco {
public:
    struct ParametrosDesconto {
        QString receitaDetalhe;  // CONFIG_KOLV CONTAS/RECEITA_DETALHE, trimmed
        QString ctaPagDesco;     // CONFIG_KOLV CONTAS/CTA_PAG_DESCO, trimmed
    };
    struct BloqueioBanco {
        QString bloqBanco;       // CADCLI BLOQBANCO ("S": locked for maintenance)
        QString bloqNome;
        QString bloqMsg;
    };

    virtual ~ConsultasErroBanco() = default;
    virtual std::optional<ParametrosDesconto> parametrosDesconto() = 0;
    virtual std::optional<BloqueioBanco> bloqueioBanco() = 0;
};

// The boxes for a database error message, in the order they are shown:
// every rule that applies adds its box; the general box comes only when no
// rule handled the message. Pure apart from the look-ups.
std::vector<ErrorBox> ClassificaErroBanco(const QString& message, ConsultasErroBanco& consultas);

// LF and the message from `posicao` up to and including the first double
// quote from there (or to the end): the constraint name of the message.
QString TrechoAteAspas(const QString& message, qsizetype posicao);

// Shows the boxes of ClassificaErroBanco. Always true, as callers expect.
bool TrataErroBanco(const QString& message, ui::MessageDialogs& dialogs, ConsultasErroBanco& consultas);

} // namespace volda::shell

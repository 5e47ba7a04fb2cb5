/*
 * Matches a database error message against a series of text rules and collects a box for each one
 * that applies. The rules are independent and not exclusive, so one message can yield several
 * boxes, in rule order. A shared flag, handled, decides at the end whether the general box is
 * added. Two rules depend on look-ups through ConsultasErroBanco, which run only when the message
 * calls for them.
 */
#include "shell/erros/TrataErroBanco.h"

#include "platform/ui/MessageDialogs.h"
#include "shell/erros/TextoErro.h"

namespace volda::shell {

namespace {

ErrorBox atencao(const QString& text) { return ErrorBox{QStringLiteral("Atenção"), text, ui::BoxIcon::Warning}; }
ErrorBox erro(const QString& text) { return ErrorBox{QStringLiteral("Erro"), text, ui::BoxIcon::Error}; }

} // namespace

// Callers pass the position where a constraint name starts, past its opening quote, so the first
// quote found is the closing one. In KEY "FK_A" ON, posicao is 5 and aspas 9, so 5 characters are
// taken: FK_A and its closing quote.
QString TrechoAteAspas(const QString& message, qsizetype posicao)
{
    const qsizetype aspas = message.indexOf(QLatin1Char('"'), posicao);
    const QString trecho = aspas < 0 ? message.mid(posicao) : message.mid(posicao, aspas - posicao + 1);
    return QStringLiteral("\n") + trecho;
}

std::vector<ErrorBox> ClassificaErroBanco(const QString& m, ConsultasErroBanco& consultas)
{
    std::vector<ErrorBox> boxes;
    // Matching is done on the capitals, while most boxes show the original m.
    const QString upper = upperText(m);
    // The patterns include accented text, so they are decoded as UTF-8; they must be written in
    // capitals to match.
    auto has = [&upper](const char* s) { return upper.contains(QString::fromUtf8(s)); };
    bool handled = false;

    // All three fragments must be present, and _SUBORD too before the parameters are looked up.
    if (has("UNQ1_DESCON_DETALHE") && has("_RECEIT_DESCON_DETALHE") && has("_DESCSUB")) {
        handled = false;
        if (has("_SUBORD")) {
            if (auto p = consultas.parametrosDesconto()) {
                // The box appears only for these exact values. A failed look-up, or missing
                // parameters read as empty texts, leaves the message to the rules below and, if
                // none applies, to the general box.
                if (p->receitaDetalhe == QLatin1String("N") || p->receitaDetalhe == QLatin1String("ME")
                    || p->ctaPagDesco == QLatin1String("N")) {
                    boxes.push_back(atencao(
                        QStringLiteral("Violação de Chave Única de Detalhamento ao inserir descontos de pagamento!\r\r"
                                       "Conforme parametrizado, o sistema está controlando o saldo financeiro do "
                                       "desconto pelo Detalhamento da Ficha de Receita. \r\r"
                                       "Verifique se existe Detalhamento da Conta Corrente igual o Detalhamento da "
                                       "Ficha de Receita. \r\r"
                                       "OBS: Esta verificação ocorre independente do Detalhamento da Conta Corrente "
                                       "possuir data de encerramento. \r\r"
                                       "Descrição do problema: \r")
                        + m));
                    handled = true;
                }
            }
        }
    }
    if (has("DEADLOCK")) {
        boxes.push_back(atencao(QStringLiteral("Ocorreram Problemas com conflito de transação! \r\r"
                                               "Tente novamente! Se persistir o problema entre em contato com seu "
                                               "representante ou suporte técnico, informando o problema abaixo.\r\r"
                                               "Descrição do problema: \r")
                                + m));
        handled = true;
    }
    // p is found in upper but used to cut m; this works because upperText changes no positions.
    if (const qsizetype p = upper.indexOf(QLatin1String("VALOR_MENOR_ANULADO")); p >= 0) {
        boxes.push_back(erro(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá "
                                            "ficar negativo devido já existir uma anulação! \r"
                                            "A Operação será cancelada.\r\r Checagem:")
                             + TrechoAteAspas(m, p)));
        handled = true;
    }
    // The name is cut from the first "FK_" in the message, so later ones appear only if no quote
    // comes between.
    if (const qsizetype p = upper.indexOf(QLatin1String("FK_")); p >= 0) {
        boxes.push_back(erro(QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você "
                                            "está tentando alterar ou excluir...\r"
                                            "A Operação será cancelada.\r\r Erro de chave estrangeira:")
                             + TrechoAteAspas(m, p)));
        handled = true;
    }
    // Either text is enough. This box and the unknown-column box append the message in capitals,
    // not as received.
    if (has("UNIQUE INDEX") || has("PK_")) {
        boxes.push_back(erro(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\r"
                                            "A Operação será cancelada.\r")
                             + upper));
        handled = true;
    }
    // The fixed text stands alone here; the engine's message is not shown.
    if (has("MUST HAVE A VALUE")) {
        boxes.push_back(erro(QStringLiteral("Atenção!!! \r\rCampo de Preenchimento Obrigatório!!!\r\r"
                                            "Favor Informar um Valor")));
        handled = true;
    }
    if (has("COLUMN UNKNOWN")) {
        boxes.push_back(erro(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\r"
                                            "Efetuar Atualização do TABDEF...\r\r"
                                            "Pode ser Necessário Atualizar o Banco do Exercicio Anterior\r\r"
                                            "Erro Campo Não Encontrado:")
                             + upper));
        handled = true;
    }
    if (has("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!") || has("FALHA CATASTRÓFICA")) {
        // The message alone does not prove a maintenance lock, so CADCLI is asked. With "S" the
        // box names the user and the message recorded there; with another value, or no row, the
        // plain message is shown as an error.
        if (auto b = consultas.bloqueioBanco()) {
            if (b->bloqBanco == QLatin1String("S"))
                boxes.push_back(erro(QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado "
                                                    "para manutenção!\r\rA Operação será cancelada.\r\r"
                                                    "Usuário responsável pelo bloqueio: ")
                                     + b->bloqNome + QStringLiteral("\rMensagem do usuário: ") + b->bloqMsg
                                     + QStringLiteral("\r\rErro: ") + m));
            else
                boxes.push_back(erro(m));
            handled = true;
        } else {
            // The look-up failed, so the flag is cleared and the general box follows, even if an
            // earlier rule has already added its own.
            handled = false;
        }
    }
    if (!handled)
        boxes.push_back(erro(QStringLiteral("Ocorreram Problemas...\r") + m));
    return boxes;
}

bool TrataErroBanco(const QString& message, ui::MessageDialogs& dialogs, ConsultasErroBanco& consultas)
{
    // The list is complete before the loop starts, so the look-ups are over when the first box is
    // shown.
    for (const ErrorBox& b : ClassificaErroBanco(message, consultas))
        dialogs.messageBox(b.caption, b.text, b.icon, ui::Button::Ok);
    return true;
}

} // namespace volda::shell

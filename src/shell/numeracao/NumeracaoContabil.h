#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDate>
#include <QString>

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// Entity-type code of an entry line, from its entity's NOME and TIPO: "03"
// for a name holding FUNDEB or FUNDEF (case-sensitive), else the court's
// code of the TIPO; nothing for TIPO 3, 10, unset and the others. Lines of
// an entity without a code consume numbers but never receive one.
std::optional<QString> CodigoTipoEntidade(const QString& nome, std::optional<int> tipo);

// What the numbering dialog hands over on "&Confirmar".
struct ParametrosNumeracao {
    int mes = 0;             // 1 to 12; 0 when no month is chosen
    bool porGrupo = false;   // "GRUPO DE ENTIDADE" chosen
    QString entidade;        // entity code as typed
    QString grupo;           // group code as typed
};

enum class ResultadoNumeracao {
    Concluida,          // the month is numbered and committed
    Recusada,           // a check refused it (the user was told); nothing changed
    FaltaEntidade,      // no entity code, or not one of TABEMPRESA: the entity edit gets the focus
    FaltaGrupo,         // no group code, or not one of TABEMPGRUPO: the group edit gets the focus
    Falhou,             // the database refused; rolled back, the user was told
};

// How far the numbering got, for the dialog's buttons and progress bar.
struct AndamentoNumeracao {
    std::function<void()> inicia;                // the checks passed
    std::function<void(int total)> total;        // number of entries
    std::function<void(int posicao)> avanca;     // after each entry
};

// One entry of the month: the lines that share one SEQ_SAGRES.
struct LancamentoNumeracao {
    std::optional<QString> tipoEntidade;
    QDate data;
    std::optional<int> ie;           // kind, 0 counted as 1
    QString evento;                  // 'NC' when null
    QString chave;                   // 'NC' when null
    std::optional<QString> grupoConta;
};

// Gives the journal lines (CONDIA_TCE) of one month, of one entity or of
// the entities of one group, their accounting sequence number SEQ_SAGRES:
// the lines of one entry share a number, numbers continue from the
// previous month's highest (January starts at 1). Every value is bound;
// the whole month is numbered in one transaction, so a failure leaves the
// previous numbers in place. The suite's SESSION_LOG logging is off while
// numbering and on again afterwards, whatever happens.
class NumeracaoContabil {
public:
    NumeracaoContabil(db::Connection& conexao, ui::MessageDialogs& dialogos);

    // The checks, the messages and the numbering of "&Confirmar".
    ResultadoNumeracao Confirma(const ParametrosNumeracao& p, const AndamentoNumeracao& andamento = {});

    // Entities of a group (TABEMPREL), in code order.
    std::vector<int> EntidadesDoGrupo(int grupo);
    // The lock dates of every entity, in code order: the message that
    // refuses the month, or nothing when it may be numbered. Only months
    // are compared.
    std::optional<QString> VerificaTravas(const std::vector<int>& entidades, int mes);
    // Highest number of the previous month's lines (0 for January or when
    // there is none).
    int NumeroInicial(const std::vector<int>& entidades, int mes);
    // The month's entries in numbering order: entity-type code, kind, date,
    // event, key, account group.
    std::vector<LancamentoNumeracao> LancamentosDoMes(const std::vector<int>& entidades, int mes);
    // Numbers the month; returns the last number given. Throws db::DbError
    // after rolling back.
    int NumeraMes(const std::vector<int>& entidades, int mes, const AndamentoNumeracao& andamento = {});

private:
    void mostra(const QString& texto);

    db::Connection& m_conexao;
    ui::MessageDialogs& m_dialogos;
};

// An entity as the numbering dialog's code edit looks it up; nothing when
// the code is not an entity of TABEMPRESA.
struct EntidadeNumeracao {
    QString nome;
    QString tipo;   // TIPO as text, empty when unset
};
std::optional<EntidadeNumeracao> LocalizaEntidadeNumeracao(db::Connection& conexao, const QString& codigo);
// The DESCRICAO of a group of TABEMPGRUPO; nothing when the code is not one.
std::optional<QString> LocalizaGrupoNumeracao(db::Connection& conexao, const QString& codigo);

} // namespace volda::shell

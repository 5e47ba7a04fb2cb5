#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/db/Decimal.h"

namespace volda::db {
class Connection;
class Statement;
class Transaction;
}

namespace volda::reports::anexo {

// What the annex computations (current net revenue, personnel expenditure)
// share: the entity, last year's database, the typed previous months and
// amounts. The stored rows' columns are in ColunasTabela.h.

// The exercise, state, name, address and CNPJ of the administration
// (CADCLI); empty without a row.
struct EntidadeAnexo {
    int ano = 0;
    QString uf;
    QString nome;
    QString endereco;
    QString cnpj;
};
EntidadeAnexo leEntidadeAnexo(db::Connection& conexao);

// The entity's header data of the annex reports (CADCLI and the logo table).
struct CabecalhoEntidade {
    QString nome;
    QString endereco;
    QString cnpj;
    QByteArray logo;  // printed only when the logo table says MOSTRA = 'S'
};
CabecalhoEntidade lerCabecalhoEntidade(db::Connection& conexao);

// What every annex run assumes when the caller leaves it out: the
// national layout "S" and a divisor of 1.
void completaOpcoes(QString& layoutStn, int& divisor);

// Answers last year's database, or null when it cannot be reached (asked
// only when a run needs it).
using ConexaoAnterior = std::function<db::Connection*()>;
// Last year's database; a DbError "A base de <ano> não está disponível."
// when there is none.
db::Connection& baseAnterior(const ConexaoAnterior& conexaoAnt, int anoAnterior);
// True when last year's database answers ("select * from cadcli"); false
// when there is none. A database that is there and fails throws.
bool respondeAnoAnterior(const ConexaoAnterior& conexaoAnt);
// Last year's database is not there and nothing stands for it: the one
// sentence of every report that needs it, naming the database ("KOLV<ano>.FDB"
// when `caminho` is empty): "Não foi encontrada a Base de Dados do exercício
// de <ano> (<caminho>): sem ela <semEla>, e não é impresso."
QString SemBaseAnterior(int anoAnterior, const QString& caminho, const QString& semEla);
// The same for an annex whose 12-month window lacks last year's months
// (`relatorio`: "o Demonstrativo ..."), when no typed values stand for them.
QString SemMesesAnoAnterior(int anoAnterior, const QString& caminho, const QString& relatorio);
// PARAMSTN.DIG_EX_ANT = "S": the previous months come from typed rows;
// false when the column does not exist.
bool digitaExercicioAnterior(db::Transaction& tr);
// An amount in the annex's unit (1 reais, 1000 thousands), 2 decimals.
Decimal divideAnexo(const Decimal& valor, int divisor);
// The stored window (MES1..MES12) of row `codigo` of exercise `ano` in
// `tabela`, December's window first when several months are stored;
// nullopt without one. `filtro` narrows the rows (its parameters bound
// by `vincula`).
std::optional<std::array<Decimal, 12>> janelaArmazenada(db::Connection& conexao, const char* tabela, int codigo, int ano,
                                                        const QString& layout, const QString& filtro = {},
                                                        const std::function<void(db::Statement&)>& vincula = {});

} // namespace volda::reports::anexo

#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "siapc/run/PreviousYearServices.h"

namespace volda::db {
class Transaction;
}
namespace volda::siapc {
class PadLayout;
class RunContext;
} // namespace volda::siapc

namespace volda::siapc_previous {

class PreviousYearSet;

// CARGA_ARQUIVO: the import of last year's register files, revenue files
// and movement file. Each kind names the file read in the previous-year
// folder, the layout its lines were written with, the table filled, the
// field each column is taken from and the lookup key: a line whose key
// (with the owner) is already in the table is skipped, existing rows are
// never changed. A file is stored all or nothing.
class CargaArquivo {
public:
    enum class Conversao { ComoLido, Aparado, Inteiro, Valor };
    struct Coluna {
        const char* nome;    // table column
        const char* campo;   // field of the layout
        Conversao conversao;
    };
    struct Tipo {
        QString nome;              // "FUNCAO.TXT", ..., "BREC_ANT.TXT", "BVMOVANT_2025.TXT"
        QString arquivo;           // the file read
        const siapc::PadLayout* layout;   // of its detail lines
        const char* tabela;
        const char* colunaTipo;    // owner columns
        const char* colunaDono;
        std::vector<Coluna> colunas;
        std::vector<const char*> chave;   // lookup key without the owner columns
        bool registro = false;     // one of the seven register tables
    };

    // The kind of `nome`; none for a name it does not know. `anoAnterior`
    // names the movement file ("BVMOVANT_" + year + ".TXT").
    static std::optional<Tipo> tipo(const QString& nome, int anoAnterior);

    // Reads `nome` from last year's set for the owner ctx.prep.TipoEntidade /
    // ctx.prep.CodGrpEnt, in a transaction of its own.
    static siapc::StepResult CARGA_ARQUIVO(siapc::RunContext& ctx, const PreviousYearSet& conjunto,
                                           const QString& nome);
    // The same within `tr`, which it never commits: on failure the caller
    // rolls back.
    static siapc::StepResult carrega(siapc::RunContext& ctx, db::Transaction& tr, const PreviousYearSet& conjunto,
                                     const QString& nome);
};

} // namespace volda::siapc_previous

#pragma once

#include <memory>

#include "siapc/frame/PadLayout.h"
#include "siapc/frame/PadWriter.h"

namespace volda::exportrun {
class EntityFilter;
}
namespace volda::siapc {
using exportrun::EntityFilter;
}

namespace volda::siapc_previous {

class BaseAnoAnterior;

// The movement-balance file: per account (and, for analytic accounts, per
// budget unit) the debit and credit movement of each bimester of one
// exercise.
//
//   opcao 2 "BVMOVANT.TXT", the run's previous period: from VOLDA_BVMOVANT
//           of the run's entity or group while ImpArqAntTabela is set,
//           otherwise from last exercise's entries in last exercise's
//           database (`base`);
//   opcao 1 "BVMOVANT_" + year + ".TXT", this exercise's entries in the
//           current database, for next year's import.
//
// A source that is missing or cannot be read throws exportrun::RunError: the
// file is not reported as written, and a run reports the error.
class BVMOVANT : public siapc::PadWriter {
public:
    // `base`: last exercise's database for option 2 from the entries; none
    // stops the run saying the database was not found.
    explicit BVMOVANT(int opcao, BaseAnoAnterior* base = nullptr) : m_opcao(opcao), m_base(base) {}

    QString fileName() const override;
    QString caption() const override;
    int opcao() const { return m_opcao; }
    // Exercise year of the option 1 file name ("BVMOVANT_" + year + ".TXT").
    void setAno(const QString& ano) { m_ano = ano; }

protected:
    void writeDetails(siapc::PadFile& file, siapc::RunContext& ctx) override;

private:
    void GERA_BVMOVANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx);
    void GERA_BVMOVANT_CONEXAO(siapc::PadFile& file, siapc::RunContext& ctx);
    void EXPORTA_BVMOVANT(siapc::PadFile& file, siapc::RunContext& ctx);

    int m_opcao;
    BaseAnoAnterior* m_base;
    QString m_ano;
};

const siapc::PadLayout& BVMOVANT_layout();

// The run's entity filter for the movement sums: a group run of a
// municipality listed in the settings also takes entity 4.
exportrun::EntityFilter filtroMovimentos(const siapc::RunContext& ctx);

// "&Exportar Arquivo" of the generation screen: writes this exercise's
// movement file into the run folder and tells the user where it is. The
// run state must have passed the screen's checks. Throws what the writer
// throws.
void ExportaBVMOVANT(siapc::RunContext& ctx);

std::unique_ptr<siapc::PadWriter> makeBVMOVANT(int opcao, BaseAnoAnterior* base);

} // namespace volda::siapc_previous

#pragma once

#include <array>
#include <map>
#include <set>
#include <utility>

#include <QString>

#include "platform/db/Decimal.h"
#include "siapc/run/PreviousYearServices.h"
#include "siapc_previous/bvmovant/PeriodosBVMOVANT.h"

namespace volda::siapc {
class RunContext;
}

namespace volda::siapc_previous {

// Where a build shows its progress (the builder screen's status label and
// bars); every call is optional.
class ProgressoBVMOVANT {
public:
    virtual ~ProgressoBVMOVANT() = default;
    virtual void status(const QString&) {}
    virtual void parte(qint64 /*posicao*/, qint64 /*maximo*/) {}
    virtual void todos(int /*posicao*/, int /*maximo*/) {}
};

// Rebuilds the owner's rows of VOLDA_BVMOVANT from last exercise's trial
// balances. Each file holds, per account and unit, the movement from
// 1 January to its period's end; the movement of a bimester is the amount of
// its last file less the bimesters before it.
//
// The owner (TipoEntidade, CodGrpEnt), its CNPJ and the exercise year (ANO)
// come from the run state, which the screen's checks fill.
class ConstrutorBVMOVANT {
public:
    // Debit and credit of bimesters 1..6 of one account and unit.
    struct Movimentos {
        std::array<Decimal, 6> debito;
        std::array<Decimal, 6> credito;
    };
    using Chave = std::pair<QString, QString>;   // account, unit
    using Linhas = std::map<Chave, Movimentos>;
    using Caminhos = std::array<QString, 12>;    // text of each period list

    explicit ConstrutorBVMOVANT(siapc::RunContext& ctx);

    PerIncorpBalVer periodo() const { return m_periodo; }
    int anoAnterior() const { return m_anoAnterior; }

    // Every list of the mode names an existing file; the message lists the
    // periods that do not, in period order.
    siapc::StepResult ValidaArquivosBAL_VER(const Caminhos& caminhos) const;
    // The path was not yet accepted for any list; an accepted path is kept
    // (compared without regard to case). An empty path passes.
    siapc::StepResult ValidaArquivosBAL_VER_II(const QString& arquivo);

    // Reads every file of the mode and replaces the owner's rows by the
    // result in one transaction. Any failure (a file that cannot be read,
    // a header of another entity or year, an amount that is no number, the
    // database refusing) stores nothing and leaves the owner's rows as they
    // were.
    siapc::StepResult CriaArquivoBVMOVANT(const Caminhos& caminhos, ProgressoBVMOVANT* progresso = nullptr);

    // One trial balance into bimester `bimestre`. Both readers take the
    // same layout; they differ in the file they are given.
    siapc::StepResult LerArquivo_BalVer(const QString& arquivo, int bimestre, ProgressoBVMOVANT* progresso = nullptr);
    siapc::StepResult LerArquivo_BVerEnc(const QString& arquivo, int bimestre, ProgressoBVMOVANT* progresso = nullptr);
    // One line's year-to-date amounts (13 characters each) into bimester
    // `bimestre` of its account and unit. A line that fails changes nothing.
    siapc::StepResult Inserir_BVMOVANT(const QString& balco, const QString& orgao, const QString& movContaDebito,
                                       const QString& movContaCredito, int bimestre);

    // The rows built so far (not yet stored).
    const Linhas& linhas() const { return m_linhas; }

private:
    siapc::StepResult lerArquivo(const QString& arquivo, int bimestre, ProgressoBVMOVANT* progresso);
    void grava();

    siapc::RunContext& m_ctx;
    PerIncorpBalVer m_periodo;
    int m_anoAnterior;
    std::set<QString> m_aceitos;   // upper-cased paths accepted by the duplicate check
    Linhas m_linhas;
    std::set<Chave> m_vistasNoArquivo;   // accounts and units met in the file being read
};

} // namespace volda::siapc_previous

#pragma once

#include <QString>
#include <QStringList>

#include "licitacon/run/Preparation.h"

namespace volda::licitacon {

class LicitaconFile;
class RunContext;

// What the contract files share: how a contract reaches its procurement and
// the few field rules of their records. The contract number of the run
// (CAMPO_NR_CONTRATO) is contractNumber(prep, alias) of
// frame/CommonSelection.h; the common contract predicates are
// contractPredicates(prep, contratos, entityAlias) there.
//
// A contract points to its procurement through CONTRATOS.NUMLIC =
// CADLICITACAO.NLICITACAO. A procurement of the procurement module also has
// a CADLIC row (procurement branch); a contract of the contracts module
// alone has none (module branch), and its procurement number and year come
// from a PROCLIC "nnnnnn/yy". Every contract query is the union of one
// select per branch.
enum class ContractBranch { Procurement, Module };
inline constexpr ContractBranch kContractBranches[] = {ContractBranch::Procurement, ContractBranch::Module};

// The procurement side of one branch for the CONTRATOS alias `contratos`.
// Aliases: "z" is the procurement row in both branches (CADLIC in the
// procurement branch, CADLICITACAO in the module branch), so "z." is the
// entity alias of the files that filter on the procurement; "x" is
// CADLICITACAO in the procurement branch.
struct ContractProcurement {
    ContractBranch branch;
    QString joins;          // inner joins from the contract to "z"
    QString condition;      // " and ..." (the module branch: no CADLIC row)
    QString nrLicitacao;    // NR_LICITACAO: CADLIC.NUMPRO / characters 1-6 of PROCLIC
    QString anoLicitacao;   // ANO_LICITACAO: CADLIC.ANOMOD / "20" + characters 8-9 of PROCLIC
    QString modalidade;     // CD_TIPO_MODALIDADE: characters 1-3 of z.TIPOOBJETO_TCE
    QString proclic;        // the PROCLIC of the branch's numbers
};

// `moduleProclic` is the PROCLIC the module branch takes its numbers from:
// "z.PROCLIC" (the procurement's) or the contract's own ("a.PROCLIC").
ContractProcurement contractProcurement(ContractBranch branch, const QString& contratos,
                                        const QString& moduleProclic);

// The selects joined by UNION (duplicates removed) as a derived table
// ordered by its column names: "select * from (p1 union p2 ...) u order by
// <orderBy>". Column names and types are those of the first select.
QString unionOrdered(const QStringList& selects, const QString& orderBy);

// Identification of a contract in the error log: "CONTRATO: nr/ano".
QString contractId(const QString& nrContrato, const QString& anoContrato);

// NR_LICITACAO as an integer (asInteger of frame/FieldText.h). A value that is not a number (a module-branch
// PROCLIC such as "AB0012/24", or none at all) cannot be written as one:
// the record keeps an empty field, the error is logged for the contract
// under the file's record kind and the file's status becomes "0".
QString procurementNumberField(RunContext& ctx, LicitaconFile& file, const QString& tipo,
                               const QString& nrLicitacao, const QString& contract);

// Line breaks turned into blanks, then trimmed.
QString flattened(const QString& value);
// A code "is in" a list text ("ORD,SCD,SCC") when, without blanks, it
// occurs in the text; an empty code is in no list.
bool isInList(const QString& code, const QString& list);

} // namespace volda::licitacon

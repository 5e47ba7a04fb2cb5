#pragma once

namespace volda::shell {
struct ContextoRelatorio;
}

// The education, FUNDEB, health and councillors'-pay statements written as
// PDF without a window (`volda --relatorio ensino|fundeb|saude|vereadores`),
// through the same modules as the screens. The period runs from 1 January
// to the end of --mes (the whole exercise without it); --entidade chooses
// the entity (all without it). Input the statement cannot run with (and
// last year's database missing or unreadable, for FUNDEB) is thrown as
// ErroRelatorio, whose sentence the dispatch prints as a refusal.
namespace volda::anexos {

bool relatorioEnsinoHeadless(shell::ContextoRelatorio& ctx);
bool relatorioFundebHeadless(shell::ContextoRelatorio& ctx);
// FUNDEB's figures not of the period: last year's block (receipts, balance,
// yields), which prints in an exercise with no posting yet.
bool fundebTemValores(shell::ContextoRelatorio& ctx);
bool relatorioSaudeHeadless(shell::ContextoRelatorio& ctx);
bool relatorioVereadoresHeadless(shell::ContextoRelatorio& ctx);
// RREO annex 4 (`--relatorio anexo4`), the same frame.
bool relatorioAnexo4Headless(shell::ContextoRelatorio& ctx);

} // namespace volda::anexos

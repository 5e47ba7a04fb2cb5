#pragma once

namespace volda::shell {
struct ContextoRelatorio;
}

// The education, FUNDEB, health and councillors'-pay statements written as
// PDF without a window (`volda --relatorio ensino|fundeb|saude|vereadores`),
// through the same modules as the screens. The period runs from 1 January
// to the end of --mes (the whole exercise without it); --entidade chooses
// the entity (all without it). Input the statement cannot run with is told
// through the dialogs and gives false.
namespace volda::anexos {

bool relatorioEnsinoHeadless(shell::ContextoRelatorio& ctx);
bool relatorioFundebHeadless(shell::ContextoRelatorio& ctx);
bool relatorioSaudeHeadless(shell::ContextoRelatorio& ctx);
bool relatorioVereadoresHeadless(shell::ContextoRelatorio& ctx);
// RREO annex 4 (`--relatorio anexo4`), the same frame.
bool relatorioAnexo4Headless(shell::ContextoRelatorio& ctx);

} // namespace volda::anexos

#pragma once

namespace volda::shell {
struct ContextoRelatorio;
}

// RGF annexes III to VII written as PDF without a window (`volda
// --relatorio rgf3|rgf4|rgf5|rgf6|rgf7`), through the same modules as the
// dialogs, for the power of --escopo (executivo, legislativo or rpps; the
// executive without it). Annex IV, which covers every entity but the
// legislative, takes the quadrimester that holds --mes (the third without
// it).
namespace volda::anexos {

bool relatorioRgf3Headless(shell::ContextoRelatorio& ctx);
bool relatorioRgf4Headless(shell::ContextoRelatorio& ctx);
bool relatorioRgf5Headless(shell::ContextoRelatorio& ctx);
bool relatorioRgf6Headless(shell::ContextoRelatorio& ctx);
bool relatorioRgf7Headless(shell::ContextoRelatorio& ctx);

// Annexes III, V, VI and VII print balances and debts that stand before
// any revenue or commitment of the exercise: true when one of their
// figures for --escopo has a value.
bool rgf3TemValores(shell::ContextoRelatorio& ctx);
bool rgf5TemValores(shell::ContextoRelatorio& ctx);
bool rgf6TemValores(shell::ContextoRelatorio& ctx);
bool rgf7TemValores(shell::ContextoRelatorio& ctx);

} // namespace volda::anexos

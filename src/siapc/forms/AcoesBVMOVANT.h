#pragma once

#include <functional>

class QWidget;

namespace volda::siapc {

class RunContext;

// The two answers of the generation screen's "Arquivo BVMOVANT.TXT" button,
// supplied by the previous-year subsystem. Both get a run state that passed
// the screen's checks. Without them the button stays disabled.
struct AcoesBVMOVANT {
    // "&Exportar Arquivo": this exercise's movement file for next year.
    std::function<void(RunContext&)> exporta;
    // "&Criar Arquivo": the movement-balance builder, shown modally.
    std::function<void(RunContext&, QWidget* parent)> cria;

    explicit operator bool() const { return exporta || cria; }
};

} // namespace volda::siapc

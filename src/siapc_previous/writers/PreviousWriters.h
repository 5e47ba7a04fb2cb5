#pragma once

#include <memory>

#include "siapc/frame/PadWriter.h"

// Factories of the previous-period PAD writers, one per item. Each is
// defined beside its writer; the previous-year services hand them to the run.
namespace volda::siapc_previous {

std::unique_ptr<siapc::PadWriter> makeBREC_ANT();
std::unique_ptr<siapc::PadWriter> makeREC_ANT();
std::unique_ptr<siapc::PadWriter> makeBRUB_ANT();
std::unique_ptr<siapc::PadWriter> makeBVER_ANT();
// opcao 2: the run's previous-period movements; 1: this exercise's file for
// next year's import.
std::unique_ptr<siapc::PadWriter> makeBVMOVANT(int opcao);

} // namespace volda::siapc_previous

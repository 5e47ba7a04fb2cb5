#pragma once

#include <QString>

namespace volda::siapc {
class PadFile;
class PadLayout;
class RunContext;
} // namespace volda::siapc

namespace volda::siapc_previous {

// Writes every row the owner (the run's kind and entity or group) has in an
// imported previous-year table, its columns taken in the layout's order.
// `sql` selects those columns and filters by :TIPO and :CODENTGRP. The file
// counts as written also without rows. Any failure becomes the routine's
// run error (see routineError).
void writeOwnerRows(siapc::PadFile& file, siapc::RunContext& ctx, const QString& sql,
                    const siapc::PadLayout& layout, const char* routine);

// Last year's file `fileName` in the previous-year folder; throws the run
// error "Arquivo: <path>, não encontrado no diretório dos Arquivos
// Auxiliares" when it is missing.
QString requirePreviousYearFile(const siapc::RunContext& ctx, const QString& fileName);

} // namespace volda::siapc_previous

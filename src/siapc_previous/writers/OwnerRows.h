#pragma once

#include <initializer_list>
#include <memory>

#include <QString>

namespace volda::siapc {
class PadFile;
class PadLayout;
class RunContext;
} // namespace volda::siapc

namespace volda::siapc_previous {

class PreviousYearFile;

// Writes every row the owner (the run's kind and entity or group) has in an
// imported previous-year table, its columns taken in the layout's order.
// `sql` selects those columns and filters by :TIPO and :CODENTGRP. The file
// counts as written also without rows. Any failure becomes the routine's
// run error (see routineError).
void writeOwnerRows(siapc::PadFile& file, siapc::RunContext& ctx, const QString& sql,
                    const siapc::PadLayout& layout, const char* routine);

// What a writer does when last year's file is not in the folder: the run
// stops with the error "Arquivo: <path>, não encontrado no diretório dos
// Arquivos Auxiliares", or the user is warned with that text (as "Arquivo :
// ...") and the file is written without lines.
enum class WhenMissing { Stop, Warn };

// Last year's file `fileName` of the run's set, read through the set's one
// header check (the run's CNPJ and last year, PreviousYearSet::open); a
// file that is there but refused throws the set's run error. Null when the
// file is missing and `whenMissing` is Warn. `blankable` as
// PreviousYearFile takes it.
std::unique_ptr<PreviousYearFile> openPreviousYearFile(siapc::RunContext& ctx, const QString& fileName,
                                                       const siapc::PadLayout& layout, WhenMissing whenMissing,
                                                       std::initializer_list<const char*> blankable = {});

} // namespace volda::siapc_previous

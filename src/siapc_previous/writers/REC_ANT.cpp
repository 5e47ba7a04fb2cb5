/*
 * Produces last year's monthly revenue records by one of two routes, chosen by a run setting. One
 * hands a query to writeOwnerRows; the other walks through RECEITA.TXT and writes one record for
 * each line that next() yields. The two layouts agree in widths, so both routes fill a
 * 199-character record, but they differ in encodings, as a database row brings values still to be
 * formatted and a file line brings text already laid out. A change of column or width has to be
 * made in both layouts, in the query and in the slot numbers of the file route.
 */
#include "siapc_previous/writers/REC_ANT.h"

#include <array>
#include <vector>

#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/RECEITA.h"
#include "siapc_previous/writers/OwnerRows.h"
#include "siapc_previous/writers/PreviousWriters.h"
#include "siapc_previous/PreviousYearFile.h"

namespace volda::siapc_previous {

using siapc::PadEncoding;
using siapc::PadLayout;
using siapc::PadValue;

namespace {

using E = PadEncoding;

// The widths add up to the record length: 20 + 4 for the codes, 12 x 13 = 156 for the months and 3
// + 4 x 4 = 19 for the rest, 199 in all.
const PadLayout kTableLayout("REC_ANT", 199, {
    {"CODRECEITA", 20, E::Numeric},
    {"CODORGAO", 4, E::Numeric},
    {"RECREALJANPERANT", 13, E::SignedAmount},
    {"RECREALFEVPERANT", 13, E::SignedAmount},
    {"RECREALMARPERANT", 13, E::SignedAmount},
    {"RECREALABRPERANT", 13, E::SignedAmount},
    {"RECREALMAIPERANT", 13, E::SignedAmount},
    {"RECREALJUNPERANT", 13, E::SignedAmount},
    {"RECREALJULPERANT", 13, E::SignedAmount},
    {"RECREALAGOPERANT", 13, E::SignedAmount},
    {"RECREALSETPERANT", 13, E::SignedAmount},
    {"RECREALOUTPERANT", 13, E::SignedAmount},
    {"RECREALNOVPERANT", 13, E::SignedAmount},
    {"RECREALDEZPERANT", 13, E::SignedAmount},
    {"CARACPEC", 3, E::Text},
    {"CODRECVINC", 4, E::Text},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

// Field for field the widths of kTableLayout. The months are E::Text because the characters read
// from the file are passed on, not a parsed amount.
const PadLayout kFileLayout("REC_ANT_ARQUIVO", 199, {
    {"CODRE", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"REALIZADA_JAN", 13, E::Text},
    {"REALIZADA_FEV", 13, E::Text},
    {"REALIZADA_MAR", 13, E::Text},
    {"REALIZADA_ABR", 13, E::Text},
    {"REALIZADA_MAI", 13, E::Text},
    {"REALIZADA_JUN", 13, E::Text},
    {"REALIZADA_JUL", 13, E::Text},
    {"REALIZADA_AGO", 13, E::Text},
    {"REALIZADA_SET", 13, E::Text},
    {"REALIZADA_OUT", 13, E::Text},
    {"REALIZADA_NOV", 13, E::Text},
    {"REALIZADA_DEZ", 13, E::Text},
    {"CODRE_REF", 3, E::Text},
    {"RECURSO_VINCULADO", 4, E::Numeric},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Text},
    {"FONTE_RECURSO", 4, E::Text},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Text},
});

// Calendar order matters: index i fills values[2 + i], so January (0) lands in slot 2 and December
// (11) in slot 13.
const char* const kMonths[12] = {"REALIZADA_JAN", "REALIZADA_FEV", "REALIZADA_MAR", "REALIZADA_ABR",
                                 "REALIZADA_MAI", "REALIZADA_JUN", "REALIZADA_JUL", "REALIZADA_AGO",
                                 "REALIZADA_SET", "REALIZADA_OUT", "REALIZADA_NOV", "REALIZADA_DEZ"};

} // namespace

void REC_ANT::writeDetails(siapc::PadFile& file, siapc::RunContext& ctx)
{
    if (ctx.prep.ImpArqAntTabela)
        GERA_REC_ANT_TABELA(file, ctx);
    else
        GERA_REC_ANT_ARQUIVO(file, ctx);
}

void REC_ANT::GERA_REC_ANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx)
{
    // The 19 columns carry the names of kTableLayout and stand in its order; keep the two lists in
    // step.
    writeOwnerRows(file, ctx, QStringLiteral(
            "SELECT CODRECEITA, CODORGAO, RECREALJANPERANT, RECREALFEVPERANT, RECREALMARPERANT,"
            " RECREALABRPERANT, RECREALMAIPERANT, RECREALJUNPERANT, RECREALJULPERANT, RECREALAGOPERANT,"
            " RECREALSETPERANT, RECREALOUTPERANT, RECREALNOVPERANT, RECREALDEZPERANT, CARACPEC, CODRECVINC,"
            " COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO"
            " FROM VOLDA_REC_ANT WHERE TIPO = :TIPO AND CODENTGRP = :CODENTGRP"),
                   kTableLayout, "GERA_REC_ANT_TABELA");
}

void REC_ANT::GERA_REC_ANT_ARQUIVO(siapc::PadFile& file, siapc::RunContext& ctx)
{
    const QString name = QStringLiteral("RECEITA.TXT");
    // Older files left these resource columns blank.
    const std::unique_ptr<PreviousYearFile> opened =
        openPreviousYearFile(ctx, name, siapc::RECEITA_layout(), WhenMissing::Stop,
                             {"COMPLEMENTO_RECURSO_VINCULADO", "FONTE_RECURSO", "COMPLEMENTO_FONTE_RECURSO"});
    PreviousYearFile& source = *opened;

    // Spans are found by field name, once before the loop, so a field's place in RECEITA.TXT need
    // not be its place in the new record.
    const LayoutSpan code = source.field("CODRE");
    const LayoutSpan unit = source.field("UNIORCAM");
    std::array<LayoutSpan, 12> months;
    for (int i = 0; i < 12; ++i)
        months[i] = source.field(kMonths[i]);
    const LayoutSpan peculiar = source.field("CODRE_REF");
    const LayoutSpan tied = source.field("RECURSO_VINCULADO");
    const LayoutSpan tiedComplement = source.field("COMPLEMENTO_RECURSO_VINCULADO");
    const LayoutSpan source4 = source.field("FONTE_RECURSO");
    const LayoutSpan sourceComplement = source.field("COMPLEMENTO_FONTE_RECURSO");

    file.beginRows();
    // One vector serves all records. Each turn of the loop overwrites slots 0 to 18, so nothing
    // carries over from the line before; a new field needs both a larger size and its own
    // assignment.
    std::vector<PadValue> values(19);
    while (source.next()) {
        values[0] = source.text(code);
        values[1] = source.text(unit);
        for (int i = 0; i < 12; ++i) {
            source.amount(months[i]);   // copied as read, once known to be an amount
            values[2 + i] = source.text(months[i]);
        }
        values[14] = source.text(peculiar);
        values[15] = source.text(tied);
        // These three are the columns named as possibly blank when the file was opened; the other
        // fields go through text() instead.
        values[16] = source.textOrZeros(tiedComplement);
        values[17] = source.textOrZeros(source4);
        values[18] = source.textOrZeros(sourceComplement);
        file.writeRecord(kFileLayout, values);
    }
}

// Both references point to file-level objects that last until the program ends, so a caller may
// keep them.
const PadLayout& REC_ANT_tableLayout() { return kTableLayout; }
const PadLayout& REC_ANT_fileLayout() { return kFileLayout; }

std::unique_ptr<siapc::PadWriter> makeREC_ANT() { return std::make_unique<REC_ANT>(); }

} // namespace volda::siapc_previous

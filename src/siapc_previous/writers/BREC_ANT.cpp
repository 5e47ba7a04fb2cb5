#include "siapc_previous/writers/BREC_ANT.h"

#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BAL_REC.h"
#include "siapc_previous/writers/OwnerRows.h"
#include "siapc_previous/writers/PreviousWriters.h"
#include "siapc_previous/PreviousYearFile.h"

namespace volda::siapc_previous {

using siapc::PadEncoding;
using siapc::PadLayout;
using siapc::PadValue;

namespace {

using E = PadEncoding;

const PadLayout kTableLayout("BREC_ANT", 242, {
    {"CODRECEITA", 20, E::Numeric},
    {"CODORGAO", 4, E::Numeric},
    {"RECORCPERANT", 13, E::SignedAmount},
    {"RECREALPERANT", 13, E::SignedAmount},
    {"CODRECVINC", 4, E::Numeric},
    {"ESPECNATREC", 170, E::Text},
    {"TPNIVRECORC", 1, E::Text},
    {"NUMNIVRECORC", 2, E::Text},
    {"CARACPEC", 3, E::Text},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

const PadLayout kFileLayout("BREC_ANT_ARQUIVO", 242, {
    {"CODRE", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"ORCADA", 13, E::Text},
    {"REALIZADA", 13, E::Text},
    {"RECURSO_VINCULADO", 4, E::Numeric},
    {"NOMRE", 170, E::Text},
    {"TIPO", 1, E::Text},
    {"NIVEL", 2, E::Text},
    {"CODRE_REF", 3, E::Text},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Text},
    {"FONTE_RECURSO", 4, E::Text},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Text},
});

} // namespace

void BREC_ANT::writeDetails(siapc::PadFile& file, siapc::RunContext& ctx)
{
    if (ctx.prep.ImpArqAntTabela)
        GERA_BREC_ANT_TABELA(file, ctx);
    else
        GERA_BREC_ANT_ARQUIVO(file, ctx);
}

void BREC_ANT::GERA_BREC_ANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx)
{
    writeOwnerRows(file, ctx, QStringLiteral(
            "SELECT CODRECEITA, CODORGAO, RECORCPERANT, RECREALPERANT, CODRECVINC, ESPECNATREC,"
            " TPNIVRECORC, NUMNIVRECORC, CARACPEC, COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO,"
            " COMPLEMENTO_FONTE_RECURSO FROM VOLDA_BREC_ANT WHERE TIPO = :TIPO AND CODENTGRP = :CODENTGRP"),
                   kTableLayout, "GERA_BREC_ANT_TABELA");
}

void BREC_ANT::GERA_BREC_ANT_ARQUIVO(siapc::PadFile& file, siapc::RunContext& ctx)
{
    const QString name = QStringLiteral("BAL_REC.TXT");
    // Older files left these resource columns blank.
    const std::unique_ptr<PreviousYearFile> opened =
        openPreviousYearFile(ctx, name, siapc::BAL_REC_layout(), WhenMissing::Stop,
                             {"COMPLEMENTO_RECURSO_VINCULADO", "FONTE_RECURSO", "COMPLEMENTO_FONTE_RECURSO"});
    PreviousYearFile& source = *opened;

    const LayoutSpan code = source.field("CODRE");
    const LayoutSpan unit = source.field("UNIORCAM");
    const LayoutSpan budgeted = source.field("ORCADA");
    const LayoutSpan realised = source.field("REALIZADA");
    const LayoutSpan tied = source.field("RECURSO_VINCULADO");
    const LayoutSpan name170 = source.field("NOMRE");
    const LayoutSpan level = source.field("TIPO");
    const LayoutSpan levelNumber = source.field("NIVEL");
    const LayoutSpan peculiar = source.field("CODRE_REF");
    const LayoutSpan tiedComplement = source.field("COMPLEMENTO_RECURSO_VINCULADO");
    const LayoutSpan source4 = source.field("FONTE_RECURSO");
    const LayoutSpan sourceComplement = source.field("COMPLEMENTO_FONTE_RECURSO");

    file.beginRows();
    while (source.next()) {
        // The amounts are copied as read, once they are known to be amounts.
        source.amount(budgeted);
        source.amount(realised);
        file.writeRecord(kFileLayout, {
            source.text(code), source.text(unit),
            source.text(budgeted), source.text(realised),
            source.text(tied), source.text(name170),
            source.text(level), source.text(levelNumber), source.text(peculiar),
            source.textOrZeros(tiedComplement), source.textOrZeros(source4),
            source.textOrZeros(sourceComplement)});
    }
}

const PadLayout& BREC_ANT_tableLayout() { return kTableLayout; }
const PadLayout& BREC_ANT_fileLayout() { return kFileLayout; }

std::unique_ptr<siapc::PadWriter> makeBREC_ANT() { return std::make_unique<BREC_ANT>(); }

} // namespace volda::siapc_previous

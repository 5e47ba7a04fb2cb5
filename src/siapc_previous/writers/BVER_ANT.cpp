/*
 * Builds the trial-balance records from one of two sources and sends both through one record
 * writer. writeDetails picks the source from ctx.prep.ImpArqAntTabela. The table path streams rows
 * already ordered by the query. The file path first gathers the whole source in a map, because
 * lines of one key must be added together before a record can be written. Both end in writeRecord,
 * which nets the balances and cleans the title, so the two sources follow the same output rules.
 */
#include "siapc_previous/writers/BVER_ANT.h"

#include <array>
#include <map>
#include <utility>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc_previous/writers/OwnerRows.h"
#include "siapc_previous/writers/PreviousWriters.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/writers/RoutineError.h"

namespace volda::siapc_previous {

using siapc::PadEncoding;
using siapc::PadLayout;
using siapc::PadValue;

namespace {

using E = PadEncoding;

// The widths add up to 257. CODCONTROLE is of kind Blanks and takes no value, so a record is
// written with 14 values for these 15 fields; values are matched by position, and a new field must
// also be added in writeRecord.
const PadLayout kLayout("BVER_ANT", 257, {
    {"CODRECEITA", 20, E::Numeric},
    {"CODORGAO", 4, E::Numeric},
    {"SALANTCDEV", 13, E::Amount},
    {"SALANTCCRED", 13, E::Amount},
    {"MOVCDEB", 13, E::SignedAmount},
    {"MOVCCRED", 13, E::SignedAmount},
    {"SALATUCDEV", 13, E::Amount},
    {"SALATUCCRED", 13, E::Amount},
    {"ESPECCONTABAL", 148, E::Text},
    {"TPNIVCONTA", 1, E::Text},
    {"NUMNIVCONTA", 2, E::Text},
    {"CODCONTROLE", 1, E::Blanks},
    {"ESCRITURACAO", 1, E::Text},
    {"NATINFORMACAO", 1, E::Text},
    {"INDSUPFIN", 1, E::Text},
});

// One account and unit: the six amounts (opening debit, opening credit,
// debit, credit, closing debit, closing credit) and the descriptive fields
// of the first line that created it.
struct Row {
    std::array<Decimal, 6> amounts;
    QString title, level, levelNumber, bookkeeping, nature, surplus;
};

// The balance pair netted onto the side where it lies; equal amounts give
// zero on both sides.
std::pair<Decimal, Decimal> net(const Decimal& debit, const Decimal& credit)
{
    // Debit 100.00 and credit 30.00 give 70.00 and zero; swapped, they give zero and 70.00.
    // Neither result is ever negative.
    if (debit.compare(credit) > 0)
        return {debit - credit, Decimal()};
    return {Decimal(), credit - debit};
}

void writeRecord(siapc::PadFile& file, const QString& account, const QString& unit,
                 const std::array<Decimal, 6>& a, const QString& title, const QString& level,
                 const QString& levelNumber, const QString& bookkeeping, const QString& nature,
                 const QString& surplus)
{
    // Netting comes after the lines of a key are summed: one line with 100.00 on the debit side
    // and another with 30.00 on the credit side leave 70.00 debit. The movements a[2] and a[3] go
    // out without netting.
    const auto [openingDebit, openingCredit] = net(a[0], a[1]);
    const auto [closingDebit, closingCredit] = net(a[4], a[5]);
    file.writeRecord(kLayout, {account, unit, openingDebit, openingCredit, a[2], a[3], closingDebit,
                               closingCredit, shell::TrocaQuebraLinha(title, QStringLiteral(" ")), level,
                               levelNumber, bookkeeping, nature, surplus});
}

} // namespace

void BVER_ANT::writeDetails(siapc::PadFile& file, siapc::RunContext& ctx)
{
    if (ctx.prep.ImpArqAntTabela)
        GERA_BVER_ANT_TABELA(file, ctx);
    else
        GERA_BVER_ANT_ARQUIVO(file, ctx);
}

void BVER_ANT::GERA_BVER_ANT_TABELA(siapc::PadFile& file, siapc::RunContext& ctx)
{
    try {
        db::Transaction& tr = ctx.snapshot();
        // Columns are read by position below: 0 and 1 are the key, 2 to 7 the amounts in the order
        // of Row::amounts, 8 to 13 the descriptive fields. Changing the select list means changing
        // those indexes.
        db::Statement st(tr, QStringLiteral(
            "SELECT CODRECEITA, CODORGAO, SALANTCDEV, SALANTCCRED, MOVCDEB, MOVCCRED, SALATUCDEV,"
            " SALATUCCRED, ESPECCONTABAL, TPNIVCONTA, NUMNIVCONTA, ESCRITURACAO, NATINFORMACAO, INDSUPFIN"
            " FROM VOLDA_BVER_ANT WHERE TIPO = :TIPO AND CODENTGRP = :CODENTGRP"
            " ORDER BY CODRECEITA, CODORGAO"));
        st.bind("TIPO", ctx.prep.TipoEntidade);
        st.bind("CODENTGRP", ctx.prep.CodGrpEnt);
        st.open();
        file.beginRows();
        while (st.next()) {
            std::array<Decimal, 6> a;
            for (int i = 0; i < 6; ++i)
                a[i] = st.decimal(2 + i);
            writeRecord(file, st.text(0), st.text(1), a, st.text(8), st.text(9), st.text(10), st.text(11),
                        st.text(12), st.text(13));
        }
    } catch (const std::exception& e) {
        throw routineError("GERA_BVER_ANT_TABELA", e);
    }
}

void BVER_ANT::GERA_BVER_ANT_ARQUIVO(siapc::PadFile& file, siapc::RunContext& ctx)
{
    const QString name = QStringLiteral("BVER_ENC.TXT");
    // Last year's closing balance may not exist (first year on the system):
    // the file is completed empty and the run goes on.
    const std::unique_ptr<PreviousYearFile> opened =
        openPreviousYearFile(ctx, name, siapc::BAL_VER_layout(), WhenMissing::Warn);
    // The user has already been warned by openPreviousYearFile. Returning before beginRows keeps
    // this case apart from a source that was read but gave no rows, where beginRows gets 0.
    if (!opened)
        return;
    PreviousYearFile& source = *opened;

    // Positions are looked up once, in the layout of the source file, not in kLayout, which
    // describes the output only.
    const LayoutSpan account = source.field("BALCO");
    const LayoutSpan unit = source.field("UNIORCAM");
    const std::array<LayoutSpan, 6> amounts = {
        source.field("SALDO_ANTERIOR_DEVEDOR"), source.field("SALDO_ANTERIOR_CREDOR"),
        source.field("DEBITO"), source.field("CREDITO"),
        source.field("SALDO_ATUAL_DEVEDOR"), source.field("SALDO_ATUAL_CREDOR")};
    const LayoutSpan title = source.field("TITCO");
    const LayoutSpan level = source.field("TIPO");
    const LayoutSpan levelNumber = source.field("NIVEL");
    const LayoutSpan bookkeeping = source.field("ANALITICA");
    const LayoutSpan nature = source.field("GRUPO");
    const LayoutSpan surplus = source.field("ISF");
    static const QString zeroAmount = QStringLiteral("0000000000000");

    // One entry per account and unit, in their order; the source has
    // several lines of a key that differ in resource columns only.
    std::map<std::pair<QString, QString>, Row> rows;
    while (source.next()) {
        std::array<Decimal, 6> a;
        bool allZero = true;
        for (int i = 0; i < 6; ++i) {
            // Each amount is parsed even once allZero is false, so a bad number is noticed in any
            // of the six columns. The zero test compares the raw text and holds only for exactly
            // thirteen zeros.
            a[i] = source.amount(amounts[i]);
            allZero = allZero && source.text(amounts[i]) == zeroAmount;
        }
        const std::pair<QString, QString> key{source.text(account), source.text(unit)};
        auto it = rows.find(key);
        // The lookup comes before the zero test: a known key only adds its amounts and keeps the
        // descriptive fields it already has.
        if (it != rows.end()) {
            for (int i = 0; i < 6; ++i)
                it->second.amounts[i] = it->second.amounts[i] + a[i];
            continue;
        }
        // An all-zero line never creates a row. If the first line of a key is zero and the second
        // carries 150.00, the title and other fields come from the second. A row whose sums later
        // cancel out to zero is still written.
        if (allZero)
            continue;
        rows.emplace(key, Row{a, source.text(title), source.text(level), source.text(levelNumber),
                              source.text(bookkeeping), source.text(nature), source.text(surplus)});
    }

    // Reached only when the whole source has been read, so a bad line stops the run before any
    // record is written, and the number of rows is known up front.
    file.beginRows(qint64(rows.size()));
    for (const auto& [key, r] : rows)
        writeRecord(file, key.first, key.second, r.amounts, r.title, r.level, r.levelNumber,
                    r.bookkeeping, r.nature, r.surplus);
}

const PadLayout& BVER_ANT_layout() { return kLayout; }

std::unique_ptr<siapc::PadWriter> makeBVER_ANT() { return std::make_unique<BVER_ANT>(); }

} // namespace volda::siapc_previous

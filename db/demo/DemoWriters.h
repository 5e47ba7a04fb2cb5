#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>

namespace volda::demo {

class DemoContext;
struct Carryover;
struct CarriedCommitment;
struct DemoModel;

// One function per group of suite tables; the generator calls them in this
// order, since later writers read what earlier ones left in the model.
// Writers of other parts of the demo hook in before writeAccounting and ask
// for their journal entries in ctx.model.postings; the journal carries
// them into the closing balances.
// Each throws db::DbError when the database refuses a row.

// CADCLI, TABEMPRESA, entity groups, persons and suppliers (DESFOR), units
// of measure, VOLDA_PARAM and VOLDA_CADASTRO.
void writeConfig(DemoContext& ctx);
// Organs, units, functions, sub-functions, programs, projects/activities,
// expense headings, resources and link codes; plans the allocations.
void writeBudgetStructure(DemoContext& ctx);
// Plans commitments, liquidations and payments (model only).
void planExpenditure(DemoContext& ctx);
// The chamber staff's pay (model only; call after
// planExpenditure).
void planPessoal(DemoContext& ctx);
// Allocations (DESDIS) sized to what was committed, and the decrees with
// their credits that cover what the initial allocation did not.
void writeAllocations(DemoContext& ctx);
// DESPES, DESSUB, NOTA, RATEIO_PAGAMENTO and the extra-budgetary accounts.
void writeExpenditure(DemoContext& ctx);
// Procurements, contracts, agreements and decrees failing the court's checks.
void writeExpenditureFiles(DemoContext& ctx);
// Procurements and contracts with their committees, items, proposals,
// events and documents (what the LicitaCon export reads).
void writeLicitacon(DemoContext& ctx);
// Contract changes of every kind and contracts of the contracts module
// alone (call after writeLicitacon).
void writeLicitaconAlteracoes(DemoContext& ctx);
// Allocations of the expense contracts that have none (call after
// writeLicitaconAlteracoes).
void writeLicitaconContratos(DemoContext& ctx);
// A small PDF standing for the scanned document of an event or ordinance.
QByteArray eventDocument(const QString& title);
// After writeLicitacon: a procurement judged on quotes alone, a committee
// with every kind of member role, a challenge upheld and event documents of
// several kinds, two of one event with the same file type.
void writeLicitaconDocumentos(DemoContext& ctx);
// A procurement of the executive added after writeLicitacon: an
// electronic auction, concluded, not a price registration; its CADLIC and
// CADLICITACAO rows, its committee link, its released quote survey and its
// one bidding stage. Its keys go above every procurement key of both
// tables; addDemoProcurement fills numlic, nlic, numpro, proclic and
// idCadorc.
struct DemoProcurement {
    QString tipo;          // TIPOOBJETO_TCE, e.g. "PRE-MPR-OCS"
    QString objeto;
    QString julgamento;    // DISCR7
    int comissao = 0;
    QDate datae, dtreal, dthom;
    std::int64_t estimated = 0, awarded = 0;   // cents
    int numlic = 0, nlic = 0, numpro = 0, idCadorc = 0;
    QString proclic;
};
void addDemoProcurement(DemoContext& ctx, DemoProcurement& p);
// After writeLicitaconDocumentos: an auction judged by the lowest rate per
// item, with the bidders' rates and technical scores.
void writeLicitaconPropostas(DemoContext& ctx);
// Revenue chart, revenue accounts, forecasts, receipts and deductions.
void writeRevenue(DemoContext& ctx);
// The year's receipts that the constitutional indices read, in cents, as
// writeRevenue will draw them (the spending is planned before them).
struct ReceiptTotals {
    std::int64_t taxBase = 0;          // taxes and tax transfers of the bases
    std::int64_t fundeb = 0;           // received from the fund
    std::int64_t fundebDeducted = 0;   // withheld from the transfers to form it
    std::int64_t fundebYields = 0;
    std::int64_t mdeYields = 0;
};
ReceiptTotals plannedReceipts(const DemoContext& ctx);
// What the current net revenue statement reads beyond the revenue itself:
// forecasts and treasury codes on the revenue accounts, a deduction netted
// into a revenue row, the report signers, coat of arms and logo.
void writeRcl(DemoContext& ctx);
// Bank accounts (DESCON, DESCON_DETALHE) with their opening balances.
void writeBanks(DemoContext& ctx);
// What the education, FUNDEB, health and councillors'-pay statements read
// (origins of the revenue headings, FUNDEB deductions, sources, natures,
// the health consortium's postings, the [ANEXO_5] settings).
void writeEnsinoSaude(DemoContext& ctx);
// The health consortium's monthly execution at scale 1, in cents (each
// month draws 90 % to 110 % of it).
constexpr std::int64_t kConsorcioMensal = 3800000;
// National categories, sources and complements that the personnel annex
// reads (columns no court file reads; call after writeExpenditure).
void writePessoal(DemoContext& ctx);
// What RREO annex 4 and the RGF annexes read: the cash book, the
// commitments' category, guarantees and credit operations (call after
// writeBanks and writeExpenditure).
void writeAnexosRgf(DemoContext& ctx);
// Chart of accounts and the journal of every movement above, opened with
// last year's closing balances and closed in December.
void writeAccounting(DemoContext& ctx);
// What the exercise leaves to the next: unpaid commitments, bank accounts
// and the closing balances (call after writeAccounting).
Carryover closeExercise(const DemoContext& ctx);
// The commitments left unpaid at the end of `year`, one per number.
std::vector<CarriedCommitment> unpaidCommitments(const DemoModel& m, int year);

} // namespace volda::demo

#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <QDate>
#include <QString>

namespace volda::demo {

// The movements of one generated exercise, kept in memory (compact rows)
// so that the journal can be built from exactly what the other tables hold.
// Amounts are in cents; indexes point into the catalog or into these vectors.

struct Allocation {
    int ficha = 0;
    int entity = 0;           // entity code
    int action = -1;          // index into actions(); -1 for extra-budgetary
    int element = -1;
    int resource = 0;
    std::int64_t dotac = 0;   // initial allocation
    std::int64_t credits = 0; // additional credits minus reductions
    std::int64_t committed = 0;
    QString credito = QStringLiteral("OR");
    QString balco;            // extra-budgetary allocations only
    int extra = 0;            // extra-budgetary account code
};

struct BankAccount {
    QString conta;
    int entity = 0;
    int resource = 0;
    std::int64_t opening = 0;
};

struct ExtraAccount {
    int code = 0;
    int entity = 0;
    QString name;
    QString balco;
    int ficha = 0;
};

struct Supplier {
    int codif = 0;
    bool company = true;
};

struct Commitment {
    int pkemp = 0;
    int nempg = 0;
    int entity = 0;
    int allocation = 0;       // index into allocations
    int breakdown = 0;        // index into the element's breakdowns
    int codif = 0;
    QDate date;
    std::int64_t amount = 0;  // negative: annulment of commitment `annuls`
    int annuls = -1;          // index of the annulled commitment
    int carriedFrom = 0;      // year of a carried-over commitment, 0 otherwise
    int sourceAllocation = -1;   // carried-over: the allocation it had then
    bool processed = false;   // carried-over and already liquidated then
};

struct Liquidation {
    int commitment = 0;       // index into commitments
    int numsub = 0;           // numbered within the commitment, as the suite's view shows it
    QDate date;
    std::int64_t amount = 0;
    bool invoice = false;
    QString invoiceNumber;    // drawn when the invoices are written, unless carried
    QString invoiceSeries;
};

struct Payment {
    int liquidation = 0;      // index into liquidations
    int ordpgseq = 0;
    QDate date;
    std::int64_t amount = 0;
    std::int64_t withheld = 0;   // part kept for the extra-budgetary account
    int bank = 0;             // index into banks
};

struct ExtraMovement {
    int extra = 0;            // index into extraAccounts
    int bank = 0;
    QDate date;
    std::int64_t amount = 0;  // paid out of the account
};

struct RevenueAccount {
    int ficha = 0;
    int entity = 0;
    int revenue = 0;          // index into revenues()
    int resource = 0;         // index into resources()
    int percent = 100;        // share of the heading's receipts
    bool deduction = false;
    int deducts = -1;         // deduction: index of the revenue account
    std::int64_t forecast = 0;
};

struct Receipt {
    int id = 0;
    int account = 0;          // index into revenueAccounts
    QDate date;
    std::int64_t amount = 0;  // negative for deductions
    int bank = 0;
};

struct Decree {
    int decreto = 0;
    int entity = 0;
    QDate date;
    QString tipomov;          // "", "F", "T" or "R"
};

struct CreditMovement {
    int decree = 0;           // index into decrees
    int allocation = 0;
    int ie = 1;
    QString tipoanula;
    std::int64_t amount = 0;
};

// A journal entry that another part of the demo asks for (rows of its own
// that the accounts must show). Accounts are analytic codes of the demo's
// chart given as string constants (the journal keeps the pointers); debits
// equal credits. The journal numbers, carries and closes it with
// the rest.
struct JournalLine {
    const char* balco;
    std::int64_t debit = 0;
    std::int64_t credit = 0;
};

struct JournalPosting {
    int entity = 0;
    QDate date;
    int resource = 0;         // index into resources()
    QString ndoc;
    QString history;
    std::vector<JournalLine> lines;
};

// What an exercise leaves to the next one.
struct CarriedLiquidation {
    int numsub = 0;
    QDate date;
    std::int64_t unpaid = 0;
    QString invoiceNumber;    // empty: no invoice
    QString invoiceSeries;
};

struct CarriedCommitment {
    int nempg = 0;
    int entity = 0;
    int year = 0;             // the exercise it was made in
    int allocation = 0;       // budget allocation (same index in every exercise)
    int breakdown = 0;
    int codif = 0;
    QDate date;
    std::int64_t unliquidated = 0;                // committed, not liquidated, not annulled
    std::vector<CarriedLiquidation> liquidations; // liquidated and not yet paid
    int lastNumsub = 0;
};

// Balance (debit minus credit) per entity, resource and account.
using BalanceKey = std::tuple<int, int, QString>;
using Balances = std::map<BalanceKey, std::int64_t>;

struct Carryover {
    int year = 0;                                 // the exercise that closed
    std::vector<CarriedCommitment> commitments;
    std::vector<BankAccount> banks;               // opening = the closing balance
    Balances closing;                             // after the closing entries
    std::int64_t fundebLeft = 0;                  // DemoModel::fundebLeft of that year
};

struct DemoModel {
    std::vector<Allocation> allocations;
    std::vector<BankAccount> banks;
    std::vector<ExtraAccount> extraAccounts;
    std::vector<Supplier> suppliers;
    std::vector<int> payrollCodif;   // per entity index: the payroll creditor
    std::vector<Commitment> commitments;
    std::vector<Liquidation> liquidations;
    std::vector<Payment> payments;
    std::vector<ExtraMovement> extraMovements;
    std::vector<RevenueAccount> revenueAccounts;
    std::vector<Receipt> receipts;
    std::vector<Decree> decrees;
    std::vector<CreditMovement> creditMovements;
    std::vector<JournalPosting> postings;   // asked for by other writers
    std::vector<int> staffPay;       // pkemp of the chamber staff's pay (not councillors')
    Balances closing;                // filled by the journal at the year's end
    // What the FUNDEB left of the year's receipts (the fund and its yields
    // less what it liquidated on the year's own resources): the most the
    // next year may spend from last year's surplus.
    std::int64_t fundebLeft = 0;

    // The bank account of an entity for a resource (created on first use).
    int bankFor(int entity, int resource);
    // Payment-order numbers (ORDPGSEQ): per entity, in date order.
    void numberPaymentOrders();
};

} // namespace volda::demo

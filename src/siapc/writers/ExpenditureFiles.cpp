/*
 * Builds number strings and SQL fragments for commitment records, and turns incomplete records
 * into log rows. The SQL helpers only return text for a caller's query, while keysOf runs one and
 * returns its keys as a set. That set can serve leftOutAsBroken, which tests one fetched row and
 * calls reportBroken for each lack. Both reportBroken overloads pick their wording from a constant
 * table and end in logRecord, which writes the log row and marks the file. Nothing is kept between
 * calls: the run context and the file carry the results.
 */
#include "siapc/writers/ExpenditureFiles.h"

#include <algorithm>
#include <iterator>

#include <QFileInfo>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/RunContext.h"
#include "siapc/run/RunParams.h"
#include "siapc/writers/DeclaredText.h"

namespace volda::siapc::expenditure {

QString commitmentNumber(const RunSettings& settings, const QString& year,
                         const QString& entity, const QString& number)
{
    const int digits = ownNumberDigits(settings);
    // With a one-digit entity the parts add up to 3+4+1+5 = 13. Entity "12", year "2023" and
    // number 45 give "00020231200045", 14 characters, and the cut drops one leading zero:
    // "0020231200045".
    if (digits == 5)
        return (QStringLiteral("000") + year + entity + shell::NUMERICOTCE(number, digits)).right(13);
    return QStringLiteral("000") + year + shell::NUMERICOTCE(number, digits);
}

// commitmentNumber takes a result of 5 as the sign that the entity code belongs in the number, so
// these widths cannot change without changing its test too.
int ownNumberDigits(const RunSettings& settings)
{
    return settings.municipiosNumeroEntidade.contains(settings.municipio) ? 5 : 6;
}

// The result is a view into the caller's characters and must not outlive them. Skipping zeros
// instead of using a fixed offset finds 2023 in both "0002023000045" and "0020231200045"; an empty
// or all-zero number gives an empty view.
QStringView commitmentYear(QStringView number)
{
    qsizetype first = 0;
    while (first < number.size() && number[first] == u'0')
        ++first;
    return number.mid(first, 4);
}

QString description(const QString& text)
{
    // The cut comes last, so the 400 characters are counted on cleaned text, and characters
    // removed by the cleaning do not use up room.
    const QString clean =
        shell::TIRACARACTERTCE(shell::TrocaQuebraLinha(text, QStringLiteral(" "))).left(400);
    return clean.isEmpty() ? QStringLiteral("NADA INFORMADO") : clean;
}

QString storedText(const DeclaredTexts& declared, const QString& alias, const QString& table,
                   const QString& column)
{
    const QString plain = alias + u'.' + column;
    const std::optional<int> length = declared.cp1252Width(table, column);
    return length ? storedBytesCast(plain, *length) : plain;
}

// The text starts with " AND", so it must follow an existing condition. For alias "B" without 3212
// it gives " AND (B.EXTRA = 'N' OR (B.EXTRA = 'S' AND B.BALCO LIKE '3211%'))". A null EXTRA
// matches neither branch, so that row drops out.
QString allocationCondition(const QString& alias, bool with3212)
{
    const QString a = alias + u'.';
    QString extra = a + QStringLiteral("BALCO LIKE '3211%'");
    // AND binds tighter than OR in SQL; without these parentheses an account under 3212 would pass
    // whatever its EXTRA holds.
    if (with3212)
        extra = u'(' + extra + QStringLiteral(" OR ") + a + QStringLiteral("BALCO LIKE '3212%')");
    return QStringLiteral(" AND (%1EXTRA = 'N' OR (%1EXTRA = 'S' AND %2))").arg(a, extra);
}

std::unordered_set<std::int64_t> keysOf(db::Transaction& tr, const QString& sql)
{
    db::Statement st(tr, sql);
    st.open();
    std::unordered_set<std::int64_t> keys;
    // Nulls are skipped so that they cannot enter the set as a number; repeated keys collapse into
    // one entry.
    while (st.next())
        if (!st.isNull(0))
            keys.insert(st.int64(0));
    return keys;
}

void logRecord(RunContext& ctx, PadFile& file, const char* seq, const char* reference, const QString& id,
               const QString& erro, const char* fix)
{
    // The code and field name are read as Latin-1 and so should stay plain ASCII, while the fix is
    // read as UTF-8 because it carries accents.
    ctx.ADICIONA_ERRO(QString::fromLatin1(seq),
                      QFileInfo(file.path()).fileName() + QStringLiteral(" - ") + QString::fromLatin1(reference), id,
                      erro, QString::fromUtf8(fix));
    file.markIncorrect();
}

namespace {

// The log's words for each broken reference: the code, the field, the
// sentence when the value is missing and, for a key that can point
// nowhere, when it points at nothing; the fix.

struct TextosReferencia {
    BrokenReference what;
    const char* seq;
    const char* reference;
    // Starts with a blank because reportBroken appends it directly to "O empenho … (chave …)".
    const char* missing;
    const char* unknown; // null: only a missing value is possible
    const char* fix;
};

// Each BrokenReference value needs its row here, since reportBroken uses the search result without
// checking for the end of the table.
const TextosReferencia kTextosReferencia[] = {
    {BrokenReference::Allocation, "EMP_FICHA", "FICHA", " não tem ficha de dotação: fica fora do arquivo.",
     " aponta a ficha de dotação %1, que não existe: fica fora do arquivo.",
     "INFORME NO MODULO CONTAS A FICHA DE DOTAÇÃO DO EMPENHO E GERE OS ARQUIVOS DE NOVO."},
    {BrokenReference::Amount, "EMP_VALOR", "VALOR", " não tem valor.", nullptr,
     "INFORME NO MODULO CONTAS O VALOR DO EMPENHO E GERE OS ARQUIVOS DE NOVO."},
    {BrokenReference::Date, "EMP_DATA", "DATA", " não tem data.", nullptr,
     "INFORME NO MODULO CONTAS A DATA DO EMPENHO E GERE OS ARQUIVOS DE NOVO."},
    {BrokenReference::Supplier, "EMP_CREDOR", "CREDOR", " não tem credor.",
     " aponta o credor %1, que não está cadastrado.",
     "INFORME NO MODULO CONTAS UM CREDOR CADASTRADO PARA O EMPENHO E GERE OS ARQUIVOS DE NOVO."},
};

} // namespace

// An empty value selects the "missing" sentence, and so does a reference with no "unknown" text.
// Number 45, key 9 and allocation 123 give "O empenho 45 (chave 9) aponta a ficha de dotação 123,
// que não existe: fica fora do arquivo."
void reportBroken(RunContext& ctx, PadFile& file, BrokenReference what, const QString& number,
                  std::int64_t key, const QString& value)
{
    const QString commitment = QStringLiteral("O empenho %1 (chave %2)")
                                   .arg(number.trimmed().isEmpty() ? QStringLiteral("sem número") : number.trimmed())
                                   .arg(key);
    const TextosReferencia& t =
        *std::find_if(std::begin(kTextosReferencia), std::end(kTextosReferencia),
                      [what](const TextosReferencia& r) { return r.what == what; });
    logRecord(ctx, file, t.seq, t.reference, QStringLiteral("EMPENHO %1, CHAVE %2").arg(number.trimmed()).arg(key),
              commitment
                  + (value.isEmpty() || !t.unknown ? QString::fromUtf8(t.missing)
                                                   : QString::fromUtf8(t.unknown).arg(value)),
              t.fix);
}

// The outer parentheses keep the OR together when a caller joins the condition with AND or negates
// it. The single argument fills both places of %1.
QString brokenLiquidation(const QString& alias)
{
    return QStringLiteral("(%1.DATAE IS NULL OR %1.VADEM IS NULL)").arg(alias);
}

namespace {

// The log's words for each movement that lacks a value: the code, the
// field, the sentence (the movement, the commitment's number and key) and
// the fix.
struct TextosMovimento {
    BrokenMovement what;
    const char* seq;
    const char* reference;
    // Placeholders are fixed for every row: %1 is the movement, %2 the commitment's number, %3 its
    // key.
    const char* sentence;
    const char* fix;
};

// As with the references, a new BrokenMovement value must get a row here before it is reported.
const TextosMovimento kTextosMovimento[] = {
    {BrokenMovement::LiquidationDate, "LIQ_DATA", "DATA",
     "A liquidação %1 do empenho %2 (chave %3) não tem data: fica fora dos arquivos com seus pagamentos.",
     "INFORME NO MODULO CONTAS A DATA DA LIQUIDAÇÃO E GERE OS ARQUIVOS DE NOVO."},
    {BrokenMovement::LiquidationAmount, "LIQ_VALOR", "VALOR",
     "A liquidação %1 do empenho %2 (chave %3) não tem valor: fica fora dos arquivos com seus pagamentos.",
     "INFORME NO MODULO CONTAS O VALOR DA LIQUIDAÇÃO E GERE OS ARQUIVOS DE NOVO."},
    {BrokenMovement::PaymentDate, "PAG_DTLAN", "DATA",
     "O pagamento %1 do empenho %2 (chave %3) não tem data: fica fora dos arquivos.",
     "INFORME NO MODULO CONTAS A DATA DO PAGAMENTO E GERE OS ARQUIVOS DE NOVO."},
    {BrokenMovement::PaymentAmount, "PAG_VALOR", "VALOR",
     "O pagamento %1 do empenho %2 (chave %3) não tem valor: fica fora dos arquivos.",
     "INFORME NO MODULO CONTAS O VALOR DO PAGAMENTO E GERE OS ARQUIVOS DE NOVO."},
};

} // namespace

void reportBroken(RunContext& ctx, PadFile& file, BrokenMovement what, const QString& number,
                  std::int64_t key, const QString& movement)
{
    const TextosMovimento& t =
        *std::find_if(std::begin(kTextosMovimento), std::end(kTextosMovimento),
                      [what](const TextosMovimento& r) { return r.what == what; });
    // Decides only the word in the record's identification; a new liquidation kind must be added
    // here or it would be labelled PAGAMENTO.
    const bool liquidation = what == BrokenMovement::LiquidationDate || what == BrokenMovement::LiquidationAmount;
    const QString shownNumber = number.trimmed().isEmpty() ? QStringLiteral("sem número") : number.trimmed();
    // The identification keeps a blank number blank, while the sentence says "sem número" in its
    // place. Movement and number are filled in one call, so a percent sign in the movement is not
    // taken for a placeholder.
    logRecord(ctx, file, t.seq, t.reference,
              QStringLiteral("EMPENHO %1, CHAVE %2, %3 %4")
                  .arg(number.trimmed())
                  .arg(key)
                  .arg(liquidation ? QStringLiteral("LIQUIDAÇÃO") : QStringLiteral("PAGAMENTO"), movement.trimmed()),
              QString::fromUtf8(t.sentence).arg(movement.trimmed(), shownNumber).arg(key), t.fix);
}

// Needs the statement placed on a fetched row. The checks do not stop at the first lack, so a
// commitment without amount and date gets two log rows. The allocation is not tested here, so a
// false result says nothing about it.
bool leftOutAsBroken(RunContext& ctx, PadFile& file, const db::Statement& st, const CommitmentColumns& c,
                     const std::unordered_set<std::int64_t>& suppliers)
{
    bool broken = false;
    const auto report = [&](BrokenReference what, const QString& value = QString()) {
        reportBroken(ctx, file, what, st.text(c.number), st.int64(c.key), value);
        broken = true;
    };
    if (st.isNull(c.amount))
        report(BrokenReference::Amount);
    if (st.isNull(c.date))
        report(BrokenReference::Date);
    // Null is tested before the lookup so that the two cases get different sentences: no value
    // passed means no supplier, while an unregistered one is named by its code.
    if (st.isNull(c.supplier))
        report(BrokenReference::Supplier);
    else if (!suppliers.contains(st.int64(c.supplier)))
        report(BrokenReference::Supplier, st.text(c.supplier));
    return broken;
}

} // namespace volda::siapc::expenditure

#include "siapc/writers/TCE_4111.h"

#include "siapc/writers/BAL_VER.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/text/Cp1252.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BudgetUnits.h"
#include "siapc/writers/JournalScan.h"
#include "siapc/writers/TrialBalanceSums.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("TCE_4111", 272, {
    {"BALCO", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"zeros", 4, E::Zeros},
    {"SEQ_SAGRES", 12, E::Numeric},
    {"BLOCO", 12, E::Numeric},
    {"NDOC", 13, E::Text},
    {"DATAE", 8, E::Date},
    {"VALOR", 17, E::Amount},
    {"D_C", 1, E::Text},
    {"zeros", 12, E::Zeros},
    {"HISTORICO", 150, E::Text},
    {"TIPO_DOC", 1, E::Text},
    {"GRUPO", 1, E::Text},
    {"ISF", 1, E::Text},
    {"zeros", 4, E::Zeros},
    {"zeros", 4, E::Zeros},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

// Document kind of a line by its event: '1' commitment, '2' payment,
// '3' liquidation, '0' any other.
constexpr std::string_view kCommitmentEvents[] = {
    "2.R.001", "2.R.002", "2.R.005", "2.R.007", "2.R.009", "2.R.055.1", "2.R.055.2"};
constexpr std::string_view kPaymentEvents[] = {
    "3.R.040", "3.R.041", "3.R.044", "3.R.046", "3.R.047", "3.R.048",
    "3.R.049", "3.R.510", "3.R.0511", "3.R.052", "3.R.055", "4.R.27"};
constexpr std::string_view kLiquidationEvents[] = {
    "3.R.004", "3.R.009", "3.R.013", "3.R.014", "3.R.016", "3.R.018", "3.R.020",
    "3.R.020.1", "3.R.021", "3.R.022", "3.R.023", "3.R.025", "3.R.030", "3.R.054"};

template <std::size_t N>
bool isOneOf(std::string_view code, const std::string_view (&codes)[N])
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

char documentKind(std::optional<std::string_view> event)
{
    if (!event)
        return '0';
    const std::string_view e = journal::withoutTrailingBlanks(*event);
    if (isOneOf(e, kCommitmentEvents))
        return '1';
    if (isOneOf(e, kPaymentEvents))
        return '2';
    if (isOneOf(e, kLiquidationEvents))
        return '3';
    return '0';
}

// The journal's texts are read as their stored cp1252 bytes, which is what
// the file takes: no text is decoded but the history, once per entry.
using Text = journal::Bytes;
using journal::toBytes;
using journal::viewOf;

// What the file takes of an account of the chart.
struct Account {
    bool analytic = false;
    std::optional<std::string> grupo, isf;
};

// One line of the file: the sum of the journal lines of one entity, account,
// side, date, unit, document, document kind, group, indicator, source and
// block within a sequence number. Texts as the first of them has them (null
// as empty: the file does not tell them apart).
struct Line {
    std::string key;
    std::int64_t ug = 0;
    bool debit = true;
    QDate datae;
    char tipoDoc = '0';
    std::string balco, uniorcam, ndoc, grupo, isf, bloco, fonte, complemento;
    Decimal sum;
};

template <class T>
void appendBinary(std::string& key, T value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The journal lines of one sequence number, grouped. A sequence number holds
// the lines of one entry of each entity (each entity numbers its own), so
// this stays small whatever the journal's size: a few lines are found by a
// scan, a large entry gets an index.
class Entry {
public:
    void clear()
    {
        m_lines.clear();
        m_index.clear();
        m_histories.clear();
    }

    // The history of the entity's entry: the first of its texts in text
    // order, so that lines that disagree always give the same one. A
    // group's other members keep theirs, as in their own sets.
    void seeHistory(std::int64_t ug, Text text)
    {
        if (!text)
            return;
        const auto it = std::find_if(m_histories.begin(), m_histories.end(),
                                     [ug](const auto& h) { return h.first == ug; });
        if (it == m_histories.end())
            m_histories.emplace_back(ug, std::string(*text));
        // The lines of an entry mostly repeat one text: equal bytes end it early.
        else if (*text != it->second && journal::compareText(*text, it->second) < 0)
            it->second.assign(*text);
    }

    // The line of `key` (without its side) and side; made from `make` when new.
    template <class Make>
    void add(const std::string& key, bool debit, const Decimal& amount, Make make)
    {
        m_probe.assign(key);
        m_probe += debit ? 'D' : 'C';
        if (Line* line = find(m_probe)) {
            line->sum += amount;
            return;
        }
        Line& line = m_lines.emplace_back();
        make(line);
        line.key = m_probe;
        line.debit = debit;
        line.sum = amount;
        if (!m_index.empty() || m_lines.size() > kScanned) {
            if (m_index.empty())
                for (std::size_t i = 0; i < m_lines.size(); ++i)
                    m_index.emplace(m_lines[i].key, i);
            else
                m_index.emplace(line.key, m_lines.size() - 1);
        }
    }

    // By entity, debits before credits, then by account and the rest of
    // what makes a line, so that no line's place depends on the order in
    // which the journal's rows are stored. The lines stay where they are:
    // only pointers to them are sorted.
    const std::vector<const Line*>& sortedLines()
    {
        const auto before = [](const Line* a, const Line* b) {
            if (a->ug != b->ug)
                return a->ug < b->ug;
            if (a->debit != b->debit)
                return a->debit;
            if (const int c = journal::compareText(a->balco, b->balco))
                return c < 0;
            if (a->datae != b->datae)
                return a->datae < b->datae;
            for (const auto field : {&Line::uniorcam, &Line::ndoc, &Line::grupo, &Line::isf, &Line::bloco,
                                     &Line::fonte, &Line::complemento})
                if (const int c = journal::compareText(a->*field, b->*field))
                    return c < 0;
            return a->tipoDoc < b->tipoDoc;
        };
        m_order.clear();
        for (const Line& l : m_lines)
            m_order.push_back(&l);
        // Most entries come in order already: no buffer for them.
        if (!std::is_sorted(m_order.begin(), m_order.end(), before))
            std::stable_sort(m_order.begin(), m_order.end(), before);
        return m_order;
    }

    // The history of the entity's entry as the file takes it; consecutive
    // entries often share it, so the last one cleaned is kept.
    const QString& history(std::int64_t ug)
    {
        const auto it = std::find_if(m_histories.begin(), m_histories.end(),
                                     [ug](const auto& h) { return h.first == ug; });
        if (it == m_histories.end())
            return m_noHistory;
        if (!m_cleanedValid || m_cleanedFrom != it->second) {
            m_cleaned = shell::TIRACARACTERTCE(shell::TrocaQuebraLinha(journal::fromBytes(it->second), QStringLiteral(" ")));
            m_cleanedFrom = it->second;
            m_cleanedValid = true;
        }
        return m_cleaned;
    }

private:
    static constexpr std::size_t kScanned = 16;

    Line* find(const std::string& key)
    {
        if (m_index.empty()) {
            for (Line& l : m_lines)
                if (l.key == key)
                    return &l;
            return nullptr;
        }
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_lines[it->second];
    }

    std::vector<Line> m_lines;
    std::vector<const Line*> m_order;
    journal::BytesMap<std::size_t> m_index;
    std::string m_probe;
    std::vector<std::pair<std::int64_t, std::string>> m_histories;   // per entity, few
    const QString m_noHistory;
    std::string m_cleanedFrom;
    QString m_cleaned;
    bool m_cleanedValid = false;
};

PadValue::Cp1252 bytesOf(const std::string& s)
{
    return {s};
}

} // namespace

const PadLayout& TCE_4111_layout()
{
    return kLayout;
}

QString TCE_4111::documentNumber(const RunSettings& settings, const QString& ndoc,
                                 const QString& tipoDoc, const QString& ug)
{
    if (settings.municipiosNumeroEntidade.contains(settings.municipio) && tipoDoc.trimmed() == u"1") {
        // Entity codes of more than one digit keep the rightmost 13 characters,
        // as the commitment number of EMPENHO.txt does.
        return (shell::NUMERICOTCE(ndoc.left(7), 7) + ug + shell::NUMERICOTCE(ndoc.mid(8, 5), 5)).right(13);
    }
    return shell::NUMERICOTCE(ndoc, 13);
}

void TCE_4111::readJournal(db::Transaction& tr, const RunContext& ctx, const journal::Chart& chart,
                           const journal::EntityUnits& entityUnits, const LineSink& write,
                           std::map<int, balance::Accumulator>* balances)
{
    journal::BytesMap<Account> accounts;
    for (const auto& [code, c] : chart)
        accounts.emplace(toBytes(code), Account{c.analytic(), c.grupo.isNull() ? std::nullopt : std::optional(toBytes(c.grupo)),
                                               toBytes(c.isf)});
    std::unordered_map<std::int64_t, std::optional<std::string>> units;
    for (const auto& [ug, unit] : entityUnits)
        units.emplace(ug, toBytes(unit));
    const bool entityInDocument = ctx.settings.municipiosNumeroEntidade.contains(ctx.settings.municipio);

    // When the trial balances sum the same read, every line of the run's
    // entities comes; those without a sequence number (first in its order)
    // count only for them.
    const bool feeding = balances && !balances->empty();

    // The journal in sequence order, one entry at a time (the index on
    // SEQ_SAGRES gives the order without a sort). Every line of an entry
    // counts for its history; the file takes the numbered entries of kinds
    // 2 to 34 up to the period end.
    const journal::StoredText storedText(tr);
    db::Statement st(tr, QStringLiteral("SELECT A.SEQ_SAGRES, A.UG, ") + storedText("A.BALCO")
                             + QStringLiteral(", A.DATAE, A.IE, ") + storedText("A.EVENTO") + u','
                             + storedText("A.ANO_DOC") + u',' + storedText("A.NDOC") + u','
                             + storedText("A.ISF") + u',' + storedText("A.FONCODIGO") + u','
                             + storedText("A.FONRO") + u',' + storedText("A.BLCONT")
                             + QStringLiteral(", A.DEBIT, A.CREDI, ") + storedText("A.DISCRI") + u','
                             + storedText("A.FONINDUSO")
                             + (feeding ? QStringLiteral(" FROM CONDIA_TCE A WHERE 1 = 1")
                                        : QStringLiteral(" FROM CONDIA_TCE A WHERE A.SEQ_SAGRES >= 0"))
                             + ctx.prep.filter.andSql(QStringLiteral("A"), QStringLiteral("UG"))
                             + QStringLiteral(" ORDER BY A.SEQ_SAGRES"));
    enum { SEQ, UG, BALCO, DATAE, IE, EVENTO, ANO_DOC, NDOC, ISF, FONCODIGO, FONRO, BLCONT, DEBIT, CREDI, DISCRI,
           FONINDUSO };
    ctx.prep.filter.bind(st);
    st.openReadAhead();
    journal::TextReader textOf(storedText, st);

    Entry entry;
    std::int64_t sequence = -1;
    std::string document(13, '0');
    const QString debitSide = QStringLiteral("D"), creditSide = QStringLiteral("C");
    const auto flush = [&] {
        const std::vector<const Line*>& lines = entry.sortedLines();
        QString history;
        std::optional<std::int64_t> historyOf;
        for (const Line* line : lines) {
            const Line& l = *line;
            if (l.sum.sign() <= 0)
                continue;
            if (historyOf != l.ug) {
                history = entry.history(l.ug);
                historyOf = l.ug;
            }
            const char tipoDoc[1] = {l.tipoDoc};
            PadValue ndoc;
            if (entityInDocument && l.tipoDoc == '1') {
                ndoc = documentNumber(ctx.settings, journal::fromBytes(l.ndoc), QStringLiteral("1"),
                                      QString::number(l.ug));
            } else {
                // The document's digits, zero-filled to 13, the rightmost kept.
                document.assign(13, '0');
                std::size_t pos = 13;
                for (auto c = l.ndoc.rbegin(); c != l.ndoc.rend() && pos > 0; ++c)
                    if (*c >= '0' && *c <= '9')
                        document[--pos] = *c;
                ndoc = bytesOf(document);
            }
            const PadValue values[] = {
                bytesOf(l.balco),
                bytesOf(l.uniorcam),
                sequence,
                bytesOf(l.bloco),
                ndoc,
                l.datae,
                l.sum,
                l.debit ? debitSide : creditSide,
                history,
                PadValue::Cp1252{std::string_view(tipoDoc, 1)},
                bytesOf(l.grupo),
                bytesOf(l.isf),
                bytesOf(l.fonte),
                bytesOf(l.complemento),
            };
            write(values);
        }
        entry.clear();
    };

    std::string key, ndoc;
    balance::JournalLine line;
    const balance::LineColumns lineColumns{UG, BALCO, IE, DATAE, DEBIT, CREDI, ISF, FONINDUSO, FONRO, FONCODIGO};
    while (st.next()) {
        if (feeding) {
            const std::optional<std::int64_t> kind = st.isNull(IE) ? std::nullopt : std::optional(st.int64(IE));
            const QDate date = st.date(DATAE);
            bool read = false;
            for (auto& [highest, sums] : *balances) {
                if (!sums.selects(kind, date))
                    continue;
                if (!read) {
                    balance::readLine(line, st, textOf, lineColumns);
                    read = true;
                }
                sums.add(line);
            }
            if (st.isNull(SEQ) || st.int64(SEQ) < 0)
                continue;
        }
        const std::int64_t seq = st.int64(SEQ);
        if (seq != sequence) {
            flush();
            sequence = seq;
        }
        entry.seeHistory(st.int64(UG), textOf(DISCRI));

        if (st.isNull(IE))
            continue;
        const std::int64_t kind = st.int64(IE);
        const QDate date = st.date(DATAE);
        if (kind < 2 || kind > 34 || date > ctx.prep.DtFim)
            continue;
        const std::int64_t ug = st.int64(UG);
        const auto unit = units.find(ug);
        if (unit == units.end())
            continue;
        const std::string_view balco = *textOf(BALCO);
        const auto account = accounts.find(journal::withoutTrailingBlanks(balco));
        if (account == accounts.end())
            continue;
        const Account& c = account->second;
        const bool hasDebit = !st.isNull(DEBIT), hasCredit = !st.isNull(CREDI);
        if (!hasDebit && !hasCredit)
            continue;

        static const std::optional<std::string> kNoUnit("0000");
        const std::optional<std::string>& uniorcam = c.analytic ? unit->second : kNoUnit;
        const char tipoDoc = documentKind(textOf(EVENTO));
        Text ndocText = textOf(NDOC);
        if (tipoDoc == '1') {
            const Text year = textOf(ANO_DOC);
            if (ndocText && year) {
                const std::string_view n = *ndocText;
                ndoc.assign("000");
                ndoc += *year;
                if (n.size() >= 6)
                    ndoc += n.substr(0, 6);
                else
                    ndoc.append(6 - n.size(), '0').append(n);
                ndocText = ndoc;
            } else {
                ndocText.reset();
            }
        }
        const Text lineIsf = textOf(ISF);
        const Text isf = lineIsf ? lineIsf : viewOf(c.isf);
        std::string_view fonte = "0000", complemento = "0";
        if (journal::carriesSource(balco, lineIsf, viewOf(c.isf))) {
            if (const Text f = textOf(FONCODIGO))
                fonte = *f;
            if (const Text f = textOf(FONRO))
                complemento = *f;
        }
        Text bloco;
        if (const Text b = textOf(BLCONT))
            bloco = b->size() > 4 ? b->substr(4, 12) : std::string_view();

        key.clear();
        appendBinary(key, ug);
        appendBinary(key, date.toJulianDay());
        journal::appendKey(key, balco);
        for (const Text& t : {viewOf(uniorcam), ndocText, viewOf(c.grupo), isf, bloco})
            journal::appendKey(key, t);
        key += tipoDoc;
        journal::appendKey(key, fonte);
        journal::appendKey(key, complemento);

        const auto make = [&](Line& l) {
            l.ug = ug;
            l.datae = date;
            l.tipoDoc = tipoDoc;
            l.balco.assign(balco);
            l.uniorcam.assign(uniorcam.value_or(std::string()));
            l.ndoc.assign(ndocText.value_or(std::string_view()));
            l.grupo.assign(c.grupo.value_or(std::string()));
            l.isf.assign(isf.value_or(std::string_view()));
            l.bloco.assign(bloco.value_or(std::string_view()));
            l.fonte.assign(fonte);
            l.complemento.assign(complemento);
        };
        if (hasDebit)
            entry.add(key, true, st.decimal(DEBIT), make);
        if (hasCredit)
            entry.add(key, false, st.decimal(CREDI), make);
    }
    flush();
}

void TCE_4111::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.snapshot();
    const BudgetUnits units(ctx, tr);
    units.reportJournalEntities(file, ctx, tr);
    // The trial balances' read of the journal, earlier in the run, may have
    // written this file's lines already, into its body.
    if (m_carry && !ctx.isMgsPass()) {
        BAL_VER::finishSharedAhead(ctx, *m_carry);
        PadFileBody* carried = m_carry->tceLines();
        const bool taken = carried && file.takeBody(*carried);
        m_carry->releaseTceLines();
        if (taken)
            return;
    }
    readJournal(tr, ctx, journal::readChart(tr), units.runUnits(),
                [&](std::span<const PadValue> values) { file.writeRecord(kLayout, values); });
}

} // namespace volda::siapc

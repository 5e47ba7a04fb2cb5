#include "siapc/writers/TCE_4111.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/CamposTCE.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/JournalScan.h"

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

// Document kind of a line by its event: "1" commitment, "2" payment,
// "3" liquidation, "0" any other.
const std::initializer_list<const char16_t*> kCommitmentEvents = {
    u"2.R.001", u"2.R.002", u"2.R.005", u"2.R.007", u"2.R.009", u"2.R.055.1", u"2.R.055.2"};
const std::initializer_list<const char16_t*> kPaymentEvents = {
    u"3.R.040", u"3.R.041", u"3.R.044", u"3.R.046", u"3.R.047", u"3.R.048",
    u"3.R.049", u"3.R.510", u"3.R.0511", u"3.R.052", u"3.R.055", u"4.R.27"};
const std::initializer_list<const char16_t*> kLiquidationEvents = {
    u"3.R.004", u"3.R.009", u"3.R.013", u"3.R.014", u"3.R.016", u"3.R.018", u"3.R.020",
    u"3.R.020.1", u"3.R.021", u"3.R.022", u"3.R.023", u"3.R.025", u"3.R.030", u"3.R.054"};

QChar documentKind(const std::optional<QString>& event)
{
    if (journal::isOneOf(event, kCommitmentEvents))
        return u'1';
    if (journal::isOneOf(event, kPaymentEvents))
        return u'2';
    if (journal::isOneOf(event, kLiquidationEvents))
        return u'3';
    return u'0';
}

// One line of the file: the sum of the journal lines of one entity, account,
// side, date, unit, document, document kind, group, indicator, source and
// block within a sequence number.
struct Line {
    std::int64_t ug = 0;
    QString balco;
    bool debit = true;
    QDate datae;
    std::optional<QString> uniorcam, ndoc, grupo, isf, bloco;
    QChar tipoDoc;
    QString fonte, complemento;
    Decimal sum;
};

// The journal lines of one sequence number, grouped. A sequence number holds
// the lines of one entry, so this stays small whatever the journal's size.
class Entry {
public:
    void clear()
    {
        m_lines.clear();
        m_index.clear();
        m_history.reset();
    }

    // The entry's history: the first of its texts in text order, so that
    // lines that disagree always give the same one.
    void seeHistory(std::optional<QString>&& text)
    {
        if (text && (!m_history || journal::compareText(*text, *m_history) < 0))
            m_history = std::move(text);
    }

    // What tells one line of the file from another, but for its side.
    static QString keyOf(const Line& line)
    {
        QString key;
        key.reserve(96);
        key += QString::number(line.ug);
        key += u'\x02';
        key += QString::number(line.datae.toJulianDay());
        journal::appendKey(key, line.balco);
        for (const auto* t : {&line.uniorcam, &line.ndoc, &line.grupo, &line.isf, &line.bloco})
            journal::appendKey(key, *t);
        key += line.tipoDoc;
        journal::appendKey(key, line.fonte);
        journal::appendKey(key, line.complemento);
        return key;
    }

    void add(const Line& line, QString key, bool debit, const Decimal& amount)
    {
        key += debit ? u'D' : u'C';
        const auto [it, added] = m_index.try_emplace(std::move(key), m_lines.size());
        if (added) {
            m_lines.push_back(line);
            m_lines.back().debit = debit;
            m_lines.back().sum = amount;
        } else {
            m_lines[it->second].sum += amount;
        }
    }

    // Debits before credits, then by account.
    std::vector<Line>& sortedLines()
    {
        std::stable_sort(m_lines.begin(), m_lines.end(), [](const Line& a, const Line& b) {
            if (a.debit != b.debit)
                return a.debit;
            return journal::compareText(a.balco, b.balco) < 0;
        });
        return m_lines;
    }

    QString history() const
    {
        return m_history ? shell::TIRACARACTERTCE(shell::TrocaQuebraLinha(*m_history, QStringLiteral(" ")))
                         : QString();
    }

private:
    std::vector<Line> m_lines;
    std::unordered_map<QString, std::size_t> m_index;
    std::optional<QString> m_history;
};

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

void TCE_4111::writeDetails(PadFile& file, RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    const journal::Chart chart = journal::readChart(tr);
    const journal::EntityUnits units = journal::readEntityUnits(tr, ctx.filter);

    // The journal in sequence order, one entry at a time (the index on
    // SEQ_SAGRES gives the order without a sort). Every line of an entry
    // counts for its history; the file takes the numbered entries of kinds
    // 2 to 34 up to the period end.
    using journal::storedText;
    db::Statement st(tr, QStringLiteral("SELECT A.SEQ_SAGRES, A.UG, ") + storedText("A.BALCO", 21)
                             + QStringLiteral(", A.DATAE, A.IE, ") + storedText("A.EVENTO", 15) + u','
                             + storedText("A.ANO_DOC", 4) + u',' + storedText("A.NDOC", 13) + u','
                             + storedText("A.ISF", 1) + u',' + storedText("A.FONCODIGO", 4) + u','
                             + storedText("A.FONRO", 4) + u',' + storedText("A.BLCONT", 20)
                             + QStringLiteral(", A.DEBIT, A.CREDI, ") + storedText("A.DISCRI", 1000)
                             + QStringLiteral(" FROM CONDIA_TCE A WHERE A.SEQ_SAGRES >= 0")
                             + ctx.filter.andSql(QStringLiteral("A"), QStringLiteral("UG"))
                             + QStringLiteral(" ORDER BY A.SEQ_SAGRES"));
    enum { SEQ, UG, BALCO, DATAE, IE, EVENTO, ANO_DOC, NDOC, ISF, FONCODIGO, FONRO, BLCONT, DEBIT, CREDI, DISCRI };
    ctx.filter.bind(st);
    st.open();

    Entry entry;
    std::int64_t sequence = -1;
    const auto flush = [&] {
        std::vector<Line>& lines = entry.sortedLines();
        QString history;
        bool historyRead = false;
        for (const Line& l : lines) {
            if (l.sum.sign() <= 0)
                continue;
            if (!historyRead) {
                history = entry.history();
                historyRead = true;
            }
            const QString tipoDoc(l.tipoDoc);
            file.writeRecord(kLayout, {
                l.balco,
                l.uniorcam.value_or(QString()),
                sequence,
                l.bloco.value_or(QString()),
                documentNumber(ctx.settings, l.ndoc.value_or(QString()), tipoDoc, QString::number(l.ug)),
                l.datae,
                l.sum,
                l.debit ? QStringLiteral("D") : QStringLiteral("C"),
                history,
                tipoDoc,
                l.grupo.value_or(QString()),
                l.isf.value_or(QString()),
                l.fonte,
                l.complemento,
            });
        }
        entry.clear();
    };

    while (st.next()) {
        const std::int64_t seq = st.int64(SEQ);
        if (seq != sequence) {
            flush();
            sequence = seq;
        }
        entry.seeHistory(journal::nullableText(st, DISCRI));

        if (st.isNull(IE))
            continue;
        const std::int64_t kind = st.int64(IE);
        const QDate date = st.date(DATAE);
        if (kind < 2 || kind > 34 || date > ctx.DtFim)
            continue;
        const std::int64_t ug = st.int64(UG);
        const auto unit = units.find(ug);
        if (unit == units.end())
            continue;
        const QString balco = st.text(BALCO);
        const auto account = chart.find(journal::withoutTrailingBlanks(balco).toString());
        if (account == chart.end())
            continue;
        const journal::ChartAccount& c = account->second;

        Line line;
        line.ug = ug;
        line.balco = balco;
        line.datae = date;
        line.uniorcam = c.analytic() ? unit->second : std::optional<QString>(QStringLiteral("0000"));
        const std::optional<QString> event = journal::nullableText(st, EVENTO);
        line.tipoDoc = documentKind(event);
        line.ndoc = journal::nullableText(st, NDOC);
        if (line.tipoDoc == u'1') {
            const std::optional<QString> year = journal::nullableText(st, ANO_DOC);
            if (line.ndoc && year) {
                const QString& n = *line.ndoc;
                line.ndoc = QStringLiteral("000") + *year
                            + (n.size() >= 6 ? n.left(6) : QString(6 - n.size(), u'0') + n);
            } else {
                line.ndoc.reset();
            }
        }
        line.grupo = c.grupo.isNull() ? std::nullopt : std::optional<QString>(c.grupo);
        const std::optional<QString> lineIsf = journal::nullableText(st, ISF);
        line.isf = lineIsf ? lineIsf : c.isf;
        if (journal::carriesSource(balco, lineIsf, c.isf)) {
            line.fonte = st.isNull(FONCODIGO) ? QStringLiteral("0000") : st.text(FONCODIGO);
            line.complemento = st.isNull(FONRO) ? QStringLiteral("0") : st.text(FONRO);
        } else {
            line.fonte = QStringLiteral("0000");
            line.complemento = QStringLiteral("0");
        }
        if (!st.isNull(BLCONT))
            line.bloco = st.text(BLCONT).mid(4, 12);

        const bool hasDebit = !st.isNull(DEBIT), hasCredit = !st.isNull(CREDI);
        if (!hasDebit && !hasCredit)
            continue;
        const QString key = Entry::keyOf(line);
        if (hasDebit)
            entry.add(line, key, true, st.decimal(DEBIT));
        if (hasCredit)
            entry.add(line, key, false, st.decimal(CREDI));
    }
    flush();
}

} // namespace volda::siapc

#include "siapc/writers/EMPENHO.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/LineSpool.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/DeclaredText.h"
#include "siapc/writers/JournalScan.h"
#include "siapc/writers/ExpenditureFiles.h"
#include "siapc/writers/RUBRICA.h"

namespace volda::siapc {

namespace {

using E = PadEncoding;

const PadLayout kLayout("EMPENHO", 737, {
    {"ORGAO", 2, E::Numeric},
    {"UNIDADE", 2, E::Numeric},
    {"FUNCAO", 2, E::Numeric},
    {"SUBFUNCAO", 3, E::Numeric},
    {"PROGRAMA", 4, E::Numeric},
    {"zeros", 3, E::Zeros},
    {"PROJATIV", 5, E::Numeric},
    {"RUBRICA_DESPESA", 15, E::Numeric},
    {"FONTE", 4, E::Numeric},
    {"FONTE_CONTRAPARTIDA", 4, E::Numeric},
    {"NUMERO_EMPENHO", 13, E::Digits},
    {"DATAE", 8, E::Date},
    {"VADEM", 13, E::Amount},
    {"sinal", 1, E::Sign},
    {"CODIF", 10, E::Numeric},
    {"brancos", 165, E::Blanks},
    {"CARACTERISTICA_PECULIAR", 3, E::Numeric},
    {"brancos", 2, E::Blanks},
    {"REGISTRO_PRECO", 1, E::Text},
    {"brancos", 20, E::Blanks},
    {"NR_LICITACAO", 20, E::Numeric},
    {"ANO_LICITACAO", 4, E::Numeric},
    {"PRODU", 400, E::Text},
    {"MODALIDADE", 3, E::Text},
    {"LEGISLACAONUM", 2, E::Numeric},
    {"TIPO", 1, E::Text},
    {"LICIT_COMPARTILHADA", 1, E::Text},
    {"CNPJ_COMPARTILHADA", 14, E::Numeric},
    {"COMPLEMENTO_RECURSO_VINCULADO", 4, E::Numeric},
    {"FONTE_RECURSO", 4, E::Numeric},
    {"COMPLEMENTO_FONTE_RECURSO", 4, E::Numeric},
});

// Positions of the linked-resource columns and of the description among the
// record's values.
constexpr int kSource = 7, kCounterpart = 8, kDescription = 18, kLinkedComplement = 24;
constexpr int kValues = 27;

// Every commitment row, those the file leaves out included: the
// description of a line is that of the first row of its number and
// allocation, whichever row that is. The rows come in number order only,
// walked along the index on the number; writeDetails puts the rows of one
// number in their own order. The engine sorts nothing, joins nothing and
// works out no column: the columns come as stored (texts as their stored
// bytes where they are cp1252, see expenditure::storedText), and the
// program joins the run's allocations (read once), leaves out the rows of
// other allocations, and picks and cuts the columns.
QString query(const DeclaredTexts& declared)
{
    const auto a = [&](const char* column) {
        return expenditure::storedText(declared, QStringLiteral("A"), QStringLiteral("DESPES"),
                                       QLatin1String(column));
    };
    const QStringList columns = {
        a("CODLO_ANT"), a("CFPRO_ANT"), a("CATEC_ANT"), a("DESDOBRO"), a("SUBDESDOBRO"), a("FRI"),
        QStringLiteral("A.CONVENIO"), a("FONRO"), a("FRC"), QStringLiteral("A.NEMPG"), QStringLiteral("A.DATAE"),
        QStringLiteral("A.VADEM"), QStringLiteral("A.CODIF"), a("ANO_RESTO"), QStringLiteral("A.NUMLIC"),
        a("PRODU"), a("LICIT"), a("CPECULIAR"), a("LICIT_COMPARTILHADA"),
        QStringLiteral("A.FK_CADLIC_COMPARTILHADA"), QStringLiteral("A.PKEMP"), QStringLiteral("A.FICHA"),
        a("REFORCO"),
    };
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(" FROM DESPES A ORDER BY A.NEMPG");
}

// Columns of the query, by position: read row after row, never by name.
namespace col {
enum : int {
    CODLO_ANT, CFPRO_ANT, CATEC_ANT, DESDOBRO, SUBDESDOBRO, FRI, CONVENIO, FONRO, FRC, NEMPG, DATAE, VADEM,
    CODIF, ANO_RESTO, NUMLIC, PRODU, LICIT, CPECULIAR, LICIT_COMPARTILHADA, FK_CADLIC_COMPARTILHADA, PKEMP,
    FICHA, REFORCO,
};
} // namespace col

// The run's allocations: its entities', ordinary ones and extra-budgetary
// ones of the file's account groups.
QString allocationsQuery(const RunContext& ctx, const DeclaredTexts& declared)
{
    const auto b = [&](const char* column) {
        return expenditure::storedText(declared, QStringLiteral("B"), QStringLiteral("DESDIS"),
                                       QLatin1String(column));
    };
    const QStringList columns = {
        QStringLiteral("B.FICHA"), QStringLiteral("B.EMPRESA"), b("ORGAO"), b("UNIDADE"), b("FUNCAO"),
        b("SUBFUNCAO"), b("PROGRAMA"), b("PROJATIV"), b("CATEGORIA"), b("GRUPO"), b("MODALIDADE"),
        b("ELEMENTO"), b("FONINDUSO"), b("FONRO"), b("FONCODIGO"),
    };
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM DESDIS B WHERE ")
        + ctx.prep.filter.condition(QStringLiteral("B"))
        + expenditure::allocationCondition(QStringLiteral("B"), true);
}

namespace allocationCol {
enum : int {
    FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE,
    ELEMENTO, FONINDUSO, FONRO, FONCODIGO,
};
} // namespace allocationCol

// A text column of the row; nothing for NULL.
std::optional<QString> textOf(const db::Statement& st, int column)
{
    if (st.isNull(column))
        return std::nullopt;
    return st.text(column);
}

// COALESCE(SUBSTRING(carried FROM from FOR len), own): characters
// from..from+len-1 of a carried-over column (empty past its end), else the
// allocation's own column.
std::optional<QString> carried(const std::optional<QString>& column, int from, int len,
                               std::optional<QString> own)
{
    if (!column)
        return own;
    return column->mid(from - 1, len);
}

// COALESCE(first, second).
std::optional<QString> either(std::optional<QString> first, std::optional<QString> second)
{
    return first ? std::move(first) : std::move(second);
}

// The columns of one of the run's allocations (DESDIS).
struct Allocation {
    QString entity;
    std::optional<QString> orgao, unidade, funcao, subfuncao, programa, projativ, categoria, grupo,
        modalidade, elemento, foninduso, fonro, foncodigo;
};

// The run's allocations, read once, by their key.
std::map<std::int64_t, Allocation> allocations(db::Transaction& tr, const RunContext& ctx,
                                                const DeclaredTexts& declared)
{
    using namespace allocationCol;
    db::Statement st(tr, allocationsQuery(ctx, declared));
    ctx.prep.filter.bind(st);
    st.open();
    std::map<std::int64_t, Allocation> byKey;
    while (st.next())
        byKey.emplace(st.int64(FICHA),
                      Allocation{st.text(EMPRESA), textOf(st, ORGAO), textOf(st, UNIDADE), textOf(st, FUNCAO),
                                 textOf(st, SUBFUNCAO), textOf(st, PROGRAMA), textOf(st, PROJATIV),
                                 textOf(st, CATEGORIA), textOf(st, GRUPO), textOf(st, MODALIDADE),
                                 textOf(st, ELEMENTO), textOf(st, FONINDUSO), textOf(st, FONRO),
                                 textOf(st, FONCODIGO)});
    return byKey;
}

// Whether a text column holds 'S', as the database compares it (trailing
// blanks do not count): its bytes are the same in cp1252 and in UTF-8.
bool isYes(const db::Statement& st, int column)
{
    const journal::Bytes b = journal::storedBytes(st, column);
    return b && journal::withoutTrailingBlanks(*b) == "S";
}

// The agreements (CADCONV) and the counterpart resources of every agreement,
// read once: an agreement has a few. Each agreement's resources are kept in
// the order they are stored, the order in which the engine finds them by
// the agreement.
class Counterparts {
public:
    explicit Counterparts(db::Transaction& tr)
    {
        {
            db::Statement st(tr, QStringLiteral("SELECT CONVENIO FROM CADCONV"));
            st.open();
            while (st.next())
                m_agreements.insert(st.int64(0));
        }
        db::Statement st(tr, QStringLiteral("SELECT CD.CONVENIO, CD.FONINDUSO FROM CADCONV_DETALHE CD"
                                            " WHERE CD.CONTRAPARTIDA = 'S' AND CD.FONINDUSO IS NOT NULL"
                                            " ORDER BY CD.RDB$DB_KEY"));
        st.open();
        while (st.next())
            m_byAgreement[st.int64(0)].push_back(st.text(1));
    }

    // The agreement when it is registered (CADCONV); none otherwise.
    std::optional<std::int64_t> registered(const db::Statement& st, int column) const
    {
        if (st.isNull(column))
            return std::nullopt;
        const std::int64_t agreement = st.int64(column);
        if (!m_agreements.contains(agreement))
            return std::nullopt;
        return agreement;
    }

    // The agreement's first counterpart resource other than `source`; none
    // without an agreement or a source.
    std::optional<QString> of(std::optional<std::int64_t> agreement, const std::optional<QString>& source) const
    {
        if (!agreement || !source)
            return std::nullopt;
        const auto it = m_byAgreement.find(*agreement);
        if (it == m_byAgreement.end())
            return std::nullopt;
        for (const QString& resource : it->second)
            if (journal::withoutTrailingBlanks(resource) != journal::withoutTrailingBlanks(*source))
                return resource;
        return std::nullopt;
    }

private:
    std::set<std::int64_t> m_agreements;
    std::map<std::int64_t, std::vector<QString>> m_byAgreement;
};

// What a commitment takes from its procurement (CADLICITACAO by NUMLIC, with
// the procurement module's CADLIC), as the commitment's row had it joined.
struct Procurement {
    QString priceRegister = QStringLiteral("N");   // COALESCE(E.REGISTROPRECO, 'N')
    QString number, year;                          // from CADLIC, else CADLICITACAO
    std::optional<QString> objectKind;             // CADLIC's, its first three characters
    QString especie;                               // CADLICITACAO ESPECIETCE
};

// Every procurement, read once: a commitment without one (or whose
// procurement is missing) gets the default.
class Procurements {
public:
    explicit Procurements(db::Transaction& tr)
    {
        db::Statement st(tr, QStringLiteral(
            "SELECT D.NLICITACAO, COALESCE(E.REGISTROPRECO, 'N'), COALESCE(E.NUMPRO, D.MASCMOD),"
            " COALESCE(E.ANOMOD, D.ANOMOD), SUBSTRING(E.TIPOOBJETO_TCE FROM 1 FOR 3), D.ESPECIETCE"
            " FROM CADLICITACAO D LEFT JOIN CADLIC E ON E.NUMLIC = D.NUMLIC"));
        st.open();
        while (st.next())
            m_byNumber.emplace(st.int64(0),
                               Procurement{st.text(1), st.text(2), st.text(3), textOf(st, 4), st.text(5)});
    }

    const Procurement& of(const db::Statement& st, int column) const
    {
        if (!st.isNull(column))
            if (const auto it = m_byNumber.find(st.int64(column)); it != m_byNumber.end())
                return it->second;
        return m_none;
    }

private:
    std::map<std::int64_t, Procurement> m_byNumber;
    Procurement m_none;
};

// The CNPJ of every shared procurement (CADLIC_COMPARTILHADA), read once.
class SharedProcurements {
public:
    explicit SharedProcurements(db::Transaction& tr)
    {
        db::Statement st(tr, QStringLiteral("SELECT PK_CADLIC_COMPARTILHADA, CNPJ FROM CADLIC_COMPARTILHADA"));
        st.open();
        while (st.next())
            m_cnpj.emplace(st.int64(0), st.text(1));
    }

    QString cnpj(const db::Statement& st, int column) const
    {
        if (!st.isNull(column))
            if (const auto it = m_cnpj.find(st.int64(column)); it != m_cnpj.end())
                return it->second;
        return QString();
    }

private:
    std::map<std::int64_t, QString> m_cnpj;
};

} // namespace

const PadLayout& EMPENHO_layout()
{
    return kLayout;
}

QString EMPENHO::kindFlag(const QString& h)
{
    if (h.startsWith(u"31900415") || h.startsWith(u"319013"))
        return QStringLiteral("O");
    if (h.startsWith(u"319094"))
        return QStringLiteral("I");
    if (h.startsWith(u"3190"))
        return QStringLiteral("F");
    if (h.startsWith(u"33903972") || h.startsWith(u"33903941") || h.startsWith(u"339014"))
        return QStringLiteral("I");
    if (h.startsWith(u"3390"))
        return QStringLiteral("X");
    if (h.mid(4, 2) == u"13")
        return QStringLiteral("O");
    return QStringLiteral("X");
}

bool EMPENHO::zeroAfterHeading(const RunSettings& settings)
{
    return settings.municipiosRubricaZero.contains(settings.municipio);
}

QString EMPENHO::procurementKind(const QString& especie, const QString& licit)
{
    static const char* const kCodes[] = {
        "CHP", "CNC", "CNS", "CNV", "CPC", "LEI", "MAI", "PRE", "PRP", "PRD", "PRI",
        "RDC", "RPO", "RIN", "TMP", "CPP", "LEE", "RDE", "EST", "ESE", "PDE", "DPV",
    };
    const QString e = especie.trimmed();
    bool ok = false;
    const int n = e.toInt(&ok);
    if (ok && n >= 1 && n <= 22)
        return QString::fromLatin1(kCodes[n - 1]);
    if (e.isEmpty() && licit.trimmed() == u"DISPENSA (ART. 24)")
        return QStringLiteral("DPV");
    return QStringLiteral("NSA");
}

namespace {

// A line of the number being read, waiting for the number's last row: its
// description and its place come from the rows of the whole number.
struct PendingLine {
    std::int64_t pkemp = 0;
    std::int64_t allocation = 0;
    std::array<PadValue, kValues> values;
    // The MGS line of a later exercise carries these linked columns.
    bool linked = false;
    QString linkedSource, linkedCounterpart, linkedCode;
};

// The first commitment row of one allocation within the number.
struct FirstRow {
    std::int64_t pkemp = 0;
    QString text;
};

} // namespace

void EMPENHO::writeDetails(PadFile& file, RunContext& ctx)
{
    const expenditure::LeftOutRecords& leftOut = m_leftOut.get(ctx);
    leftOut.report(ctx, file, expenditure::LeftOutRecords::File::Commitments);
    if (ctx.isMgsPass() && m_mgsSpool && m_mgsSpool->isComplete()) {
        m_mgsSpool->forEachBytes([&](QByteArrayView line) { file.writeEncodedLine(line); });
        return;
    }
    LineSpool* spool = !ctx.isMgsPass() && m_mgsSpool && m_mgsSpool->open() ? m_mgsSpool : nullptr;

    db::Transaction& tr = ctx.snapshot();
    const Counterparts counterparts(tr);
    const Procurements procurements(tr);
    const SharedProcurements sharedProcurements(tr);
    const DeclaredTexts declared(tr, {QStringLiteral("DESPES"), QStringLiteral("DESDIS")});
    const std::map<std::int64_t, Allocation> runAllocations = allocations(tr, ctx, declared);
    // Every allocation and supplier there is: a commitment that refers to
    // none is an error of its record, never a line left out in silence.
    const auto allocationKeys = expenditure::keysOf(tr, QStringLiteral("SELECT FICHA FROM DESDIS"));
    const auto supplierKeys = expenditure::keysOf(tr, QStringLiteral("SELECT CODIF FROM DESFOR"));
    const ListedHeadings listed(ctx, tr);
    db::Statement st(tr, query(declared));
    st.openReadAhead();
    const auto broken = [&](expenditure::BrokenReference what, const QString& value = QString()) {
        expenditure::reportBroken(ctx, file, what, st.text(col::NEMPG), st.int64(col::PKEMP), value);
        // The MGS pass reads the rows again and reports them in its file too.
        spool = nullptr;
    };
    const QDate periodEnd = ctx.prep.DtFim;
    const QString zeros4 = QStringLiteral("0000");
    const bool zeroAfter = zeroAfterHeading(ctx.settings);

    // The rows of one number: the lines it shows and the first row of each
    // allocation (a row with no number has no first row: no description).
    std::vector<PendingLine> pending;
    std::map<std::int64_t, FirstRow> firstRows;
    bool numbered = false;
    // Spooled as the file's bytes: the MGS pass writes them as they are.
    QByteArray bytes;
    const auto writeNumber = [&] {
        std::sort(pending.begin(), pending.end(),
                  [](const PendingLine& a, const PendingLine& b) { return a.pkemp < b.pkemp; });
        for (PendingLine& p : pending) {
            const auto first = firstRows.find(p.allocation);
            p.values[kDescription] =
                expenditure::description(numbered && first != firstRows.end() ? first->second.text : QString());
            bytes.resize(0);
            if (const auto overflow = kLayout.appendBytes(bytes, p.values)) {
                file.reportOverflow(*overflow);
                // The spool is left unfinished: the MGS pass then writes its
                // own lines and reports them too.
                spool = nullptr;
            }
            file.writeEncodedLine(bytes);
            if (!spool)
                continue;
            if (!p.linked) {
                p.values[kSource] = p.linkedSource;
                p.values[kCounterpart] = p.linkedCounterpart;
                p.values[kLinkedComplement] = p.linkedCode;
                bytes.resize(0);
                // Only codes differ from the line above: the amount fitted.
                (void)kLayout.appendBytes(bytes, p.values);
            }
            spool->appendBytes(bytes);
        }
        pending.clear();
        firstRows.clear();
    };

    bool any = false;
    std::int64_t number = 0;
    while (st.next()) {
        // A row of another allocation is not the run's. One whose allocation
        // does not exist is nobody's: every run names it.
        const bool allocated = !st.isNull(col::FICHA);
        const auto known = allocated ? runAllocations.find(st.int64(col::FICHA)) : runAllocations.end();
        if (known == runAllocations.end()) {
            if ((!allocated || !allocationKeys.contains(st.int64(col::FICHA))) && !isYes(st, col::REFORCO)
                && (st.isNull(col::VADEM) || !st.decimal(col::VADEM).isZero())
                && (st.isNull(col::DATAE) || st.date(col::DATAE) <= periodEnd))
                broken(expenditure::BrokenReference::Allocation, allocated ? st.text(col::FICHA) : QString());
            continue;
        }
        const Allocation& b = known->second;

        const bool rowNumbered = !st.isNull(col::NEMPG);
        const std::int64_t rowNumber = rowNumbered ? st.int64(col::NEMPG) : 0;
        if (any && (rowNumbered != numbered || rowNumber != number))
            writeNumber();
        any = true;
        numbered = rowNumbered;
        number = rowNumber;

        const std::int64_t pkemp = st.int64(col::PKEMP);
        const std::int64_t allocation = st.int64(col::FICHA);
        if (numbered) {
            const auto [it, added] = firstRows.try_emplace(allocation);
            if (added || pkemp < it->second.pkemp)
                it->second = FirstRow{pkemp, st.text(col::PRODU)};
        }
        // Shown: a non-zero amount (or none), not a reinforcement, dated up
        // to the period end (or not dated).
        const bool reinforcement = isYes(st, col::REFORCO);
        const QDate date = st.date(col::DATAE);
        if ((!st.isNull(col::VADEM) && st.decimal(col::VADEM).isZero()) || reinforcement
            || (!st.isNull(col::DATAE) && date > periodEnd) || leftOut.commitment(pkemp))
            continue;
        // Without an amount, a date or a supplier CREDOR lists, the line
        // cannot be written: the commitment leaves the set with its
        // liquidations and payments.
        if (expenditure::leftOutAsBroken(ctx, file, st, {col::NEMPG, col::PKEMP, col::VADEM, col::DATAE, col::CODIF},
                                         supplierKeys)) {
            // The MGS pass reads the rows again and reports them in its file too.
            spool = nullptr;
            continue;
        }

        PendingLine p;
        p.pkemp = pkemp;
        p.allocation = allocation;
        const QString year = (st.isNull(col::ANO_RESTO) ? QString::number(date.year())
                                                        : st.text(col::ANO_RESTO)).trimmed();
        // Linked-resource columns: earlier exercises always, later ones in
        // the MGS pass only.
        p.linked = year.toInt() <= 2022 || ctx.isMgsPass();
        const std::optional<QString> fonte = either(textOf(st, col::FRI), b.foninduso);
        const QString complement =
            either(either(textOf(st, col::FONRO), b.fonro), zeros4).value();
        QString counterpart = zeros4, linkedComplement = zeros4, source = zeros4;
        if (p.linked || spool) {
            p.linkedSource = fonte.value_or(QString());
            const std::optional<QString> resource = counterparts.of(counterparts.registered(st, col::CONVENIO), fonte);
            p.linkedCounterpart = resource.value_or(zeros4);
            p.linkedCode = complement;
            const QString c = p.linkedCode.trimmed();
            if (c == u"1001" || c == u"1002" || c == u"1070")
                p.linkedCode = zeros4;
        }
        if (p.linked) {
            source = p.linkedSource;
            counterpart = p.linkedCounterpart;
            linkedComplement = p.linkedCode;
        }

        // The heading: category, group, modality, element and breakdown of
        // the carried-over classification or of the allocation (nothing when
        // one of them is missing), then the sub-breakdown without its dots,
        // cut or filled with zeros to six digits: it fills the heading's last
        // six digits, a shorter one ("03") being its first level, so the
        // heading keeps its 14 digits.
        const std::optional<QString> catec = textOf(st, col::CATEC_ANT);
        const std::optional<QString> pieces[] = {
            carried(catec, 1, 1, b.categoria), carried(catec, 3, 1, b.grupo),
            carried(catec, 5, 2, b.modalidade), carried(catec, 8, 2, b.elemento),
            carried(catec, 11, 2, textOf(st, col::DESDOBRO)),
        };
        QString heading;
        heading.reserve(16);
        if (std::all_of(std::begin(pieces), std::end(pieces), [](const auto& piece) { return piece.has_value(); })) {
            for (const auto& piece : pieces)
                heading += *piece;
            QString sub = st.text(col::SUBDESDOBRO);
            sub.remove(u'.');
            heading += sub.left(6);
            heading.append(QString(6 - std::min<qsizetype>(sub.size(), 6), u'0'));
        }
        const QString courtHeading = (zeroAfter ? heading + u'0' : u'0' + heading).left(15);
        const QString commitment = expenditure::commitmentNumber(ctx.settings, year, b.entity, st.text(col::NEMPG));
        // A heading the chart lacks would name in EMPENHO what RUBRICA never lists.
        if (!listed.contains(heading, courtHeading)) {
            ctx.ADICIONA_ERRO(QStringLiteral("RUBRICA"), fileName(), QStringLiteral("Empenho ") + commitment,
                              QStringLiteral("A rubrica %1 do empenho %2 não está em RUBRICA.txt: o plano de contas da"
                                             " despesa não tem essa rubrica como válida.")
                                  .arg(heading.isEmpty() ? QStringLiteral("(vazia)") : heading, commitment),
                              QStringLiteral("Cadastre a rubrica no plano de contas da despesa (TABCATEC) ou corrija a"
                                             " classificação do empenho."));
            file.markIncorrect();
        }

        const Procurement& procurementRow = procurements.of(st, col::NUMLIC);
        const QString kind = procurementRow.objectKind
                                 ? *procurementRow.objectKind
                                 : procurementKind(procurementRow.especie, st.text(col::LICIT));

        QString peculiar = either(textOf(st, col::CPECULIAR), QStringLiteral("000")).value();
        if (peculiar.trimmed() == u"501")
            peculiar = QStringLiteral("000");

        const QString& procurement = procurementRow.number;
        const bool shared = st.text(col::LICIT_COMPARTILHADA).trimmed() == u"S";
        const QString sharedFlag = shared ? QStringLiteral("S")
                                   : !procurement.trimmed().isEmpty() ? QStringLiteral("N")
                                                                       : QStringLiteral("X");

        const std::optional<QString> codlo = textOf(st, col::CODLO_ANT);
        const std::optional<QString> cfpro = textOf(st, col::CFPRO_ANT);
        const auto code = [](const std::optional<QString>& text) { return text.value_or(QString()); };
        const Decimal amount = st.decimal(col::VADEM);
        p.values = {
            code(carried(codlo, 3, 2, b.orgao)), code(carried(codlo, 5, 2, b.unidade)),
            code(carried(cfpro, 1, 2, b.funcao)), code(carried(cfpro, 4, 3, b.subfuncao)),
            code(carried(cfpro, 8, 4, b.programa)), code(carried(cfpro, 13, 4, b.projativ)),
            courtHeading, source, counterpart,
            commitment, date, amount, amount, st.value(col::CODIF), peculiar,
            procurementRow.priceRegister, procurement, procurementRow.year,
            PadValue(), kind, QString(), kindFlag(heading),
            sharedFlag, shared ? sharedProcurements.cnpj(st, col::FK_CADLIC_COMPARTILHADA) : QString(), linkedComplement,
            either(either(textOf(st, col::FRC), b.foncodigo), zeros4).value(), complement,
        };
        pending.push_back(std::move(p));
    }
    if (any)
        writeNumber();
    if (spool)
        spool->close();
}

} // namespace volda::siapc

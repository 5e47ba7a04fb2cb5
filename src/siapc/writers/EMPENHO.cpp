#include "siapc/writers/EMPENHO.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadFile.h"
#include "siapc/run/LineSpool.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/ExpenditureFiles.h"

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
    {"NUMERO_EMPENHO", 13, E::Text},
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

// Characters n..n+len-1 of a carried-over column, else the allocation's own.
QString carried(const char* column, int from, int len, const char* own)
{
    return QStringLiteral("COALESCE(SUBSTRING(A.%1 FROM %2 FOR %3), %4)")
        .arg(QLatin1String(column)).arg(from).arg(len).arg(QLatin1String(own));
}

// Every commitment row of the run's allocations, those the file leaves out
// included (SHOWN 0): the description of a line is that of the first row of
// its number and allocation, whichever row that is. No DISTINCT: the row
// carries PKEMP and every join is on a key, so rows are distinct already.
//
// The rows come in number order only, walked along the index on the number
// (the allocation is joined by value, `+ 0`, so the commitments lead the
// join); writeDetails puts the rows of one number in their own order. The
// engine sorts nothing, so the texts are never carried through a sort.
QString query(RunContext& ctx)
{
    return QStringLiteral("SELECT B.EMPRESA, ")
        + carried("CODLO_ANT", 3, 2, "B.ORGAO") + QStringLiteral(" AS ORGAO, ")
        + carried("CODLO_ANT", 5, 2, "B.UNIDADE") + QStringLiteral(" AS UNIDADE, ")
        + carried("CFPRO_ANT", 1, 2, "B.FUNCAO") + QStringLiteral(" AS FUNCAO, ")
        + carried("CFPRO_ANT", 4, 3, "B.SUBFUNCAO") + QStringLiteral(" AS SUBFUNCAO, ")
        + carried("CFPRO_ANT", 8, 4, "B.PROGRAMA") + QStringLiteral(" AS PROGRAMA, ")
        + carried("CFPRO_ANT", 13, 4, "B.PROJATIV") + QStringLiteral(" AS PROJATIV, ")
        + carried("CATEC_ANT", 1, 1, "B.CATEGORIA") + QStringLiteral(" || ")
        + carried("CATEC_ANT", 3, 1, "B.GRUPO") + QStringLiteral(" || ")
        + carried("CATEC_ANT", 5, 2, "B.MODALIDADE") + QStringLiteral(" || ")
        + carried("CATEC_ANT", 8, 2, "B.ELEMENTO") + QStringLiteral(" || ")
        + carried("CATEC_ANT", 11, 2, "A.DESDOBRO")
        // The sub-breakdown fills the heading's last six digits; a shorter
        // one ("03") is its first level, so the heading keeps its 14 digits.
        + QStringLiteral(" || RPAD(COALESCE(REPLACE(A.SUBDESDOBRO, '.', ''), ''), 6, '0') AS RUBRICA_DESPESA,"
          " COALESCE(A.FRI, B.FONINDUSO) AS FONTE,"
          " CNV.CONVENIO,"
          " COALESCE(A.FONRO, B.FONRO, '0000') AS COMPLEMENTO_FONTE_RECURSO,"
          " COALESCE(A.FRC, B.FONCODIGO, '0000') AS FONTE_RECURSO,"
          " A.NEMPG, A.DATAE, A.VADEM, A.CODIF,"
          " COALESCE(A.ANO_RESTO, CAST(EXTRACT(YEAR FROM A.DATAE) AS VARCHAR(4))) AS ANO,"
          " COALESCE(E.REGISTROPRECO, 'N') AS REGISTRO_PRECO,"
          " COALESCE(E.NUMPRO, D.MASCMOD) AS NR_LICITACAO,"
          " COALESCE(E.ANOMOD, D.ANOMOD) AS ANO_LICITACAO,"
          " A.PRODU,"
          " SUBSTRING(E.TIPOOBJETO_TCE FROM 1 FOR 3) AS TIPOOBJETO, D.ESPECIETCE, A.LICIT,"
          " COALESCE(A.CPECULIAR, '000') AS CARACTERISTICA_PECULIAR,"
          " A.LICIT_COMPARTILHADA, LC.CNPJ AS CNPJ_COMPARTILHADA, A.PKEMP, A.FICHA,"
          " CASE WHEN A.VADEM <> 0 AND (A.REFORCO <> 'S' OR A.REFORCO IS NULL) AND A.DATAE <= :FIM"
          "   THEN 1 ELSE 0 END AS SHOWN"
          " FROM DESPES A"
          " JOIN DESDIS B ON B.FICHA = A.FICHA + 0"
          " LEFT JOIN CADLICITACAO D ON D.NLICITACAO = A.NUMLIC"
          " LEFT JOIN CADLIC E ON E.NUMLIC = D.NUMLIC"
          " LEFT JOIN CADCONV CNV ON CNV.CONVENIO = A.CONVENIO"
          " LEFT JOIN CADLIC_COMPARTILHADA LC"
          "   ON LC.PK_CADLIC_COMPARTILHADA = A.FK_CADLIC_COMPARTILHADA"
          " WHERE ")
        + ctx.prep.filter.condition(QStringLiteral("B"))
        + expenditure::allocationCondition(QStringLiteral("B"), true)
        + QStringLiteral(" ORDER BY A.NEMPG");
}

// Columns of the query, by position: read row after row, never by name.
namespace col {
enum : int {
    EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, RUBRICA_DESPESA, FONTE,
    CONVENIO, COMPLEMENTO_FONTE_RECURSO, FONTE_RECURSO, NEMPG, DATAE, VADEM, CODIF, ANO,
    REGISTRO_PRECO, NR_LICITACAO, ANO_LICITACAO, PRODU, TIPOOBJETO, ESPECIETCE, LICIT,
    CARACTERISTICA_PECULIAR, LICIT_COMPARTILHADA, CNPJ_COMPARTILHADA, PKEMP, FICHA, SHOWN,
};
} // namespace col

// Text as the database compares it: trailing blanks do not count.
QStringView compared(const QString& text)
{
    QStringView v(text);
    while (v.endsWith(u' '))
        v.chop(1);
    return v;
}

// The counterpart resources of every agreement, read once: an agreement has
// a few. Each agreement's resources are kept in the order they are stored,
// the order in which the engine finds them by the agreement.
class Counterparts {
public:
    explicit Counterparts(db::Transaction& tr)
    {
        db::Statement st(tr, QStringLiteral("SELECT CD.CONVENIO, CD.FONINDUSO FROM CADCONV_DETALHE CD"
                                            " WHERE CD.CONTRAPARTIDA = 'S' AND CD.FONINDUSO IS NOT NULL"
                                            " ORDER BY CD.RDB$DB_KEY"));
        st.open();
        while (st.next())
            m_byAgreement[st.int64(0)].push_back(st.text(1));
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
            if (compared(resource) != compared(*source))
                return resource;
        return std::nullopt;
    }

private:
    std::map<std::int64_t, std::vector<QString>> m_byAgreement;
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
    if (ctx.isMgsPass() && m_mgsSpool && m_mgsSpool->isComplete()) {
        m_mgsSpool->forEachBytes([&](QByteArrayView line) { file.writeEncodedLine(line); });
        return;
    }
    LineSpool* spool = !ctx.isMgsPass() && m_mgsSpool && m_mgsSpool->open() ? m_mgsSpool : nullptr;

    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    const Counterparts counterparts(tr);
    db::Statement st(tr, query(ctx));
    ctx.prep.filter.bind(st);
    st.bind("FIM", ctx.prep.DtFim);
    st.open();
    const QString zeros4 = QStringLiteral("0000");
    const bool zeroAfter = ctx.settings.municipiosRubricaZero.contains(ctx.settings.municipio);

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
        if (st.int64(col::SHOWN) != 1)
            continue;

        PendingLine p;
        p.pkemp = pkemp;
        p.allocation = allocation;
        const QString year = st.text(col::ANO).trimmed();
        // Linked-resource columns: earlier exercises always, later ones in
        // the MGS pass only.
        p.linked = year.toInt() <= 2022 || ctx.isMgsPass();
        QString counterpart = zeros4, linkedComplement = zeros4, source = zeros4;
        if (p.linked || spool) {
            p.linkedSource = st.text(col::FONTE);
            const std::optional<QString> resource = counterparts.of(
                st.isNull(col::CONVENIO) ? std::nullopt : std::optional(st.int64(col::CONVENIO)),
                st.isNull(col::FONTE) ? std::nullopt : std::optional(p.linkedSource));
            p.linkedCounterpart = resource.value_or(zeros4);
            p.linkedCode = st.text(col::COMPLEMENTO_FONTE_RECURSO);
            const QString c = p.linkedCode.trimmed();
            if (c == u"1001" || c == u"1002" || c == u"1070")
                p.linkedCode = zeros4;
        }
        if (p.linked) {
            source = p.linkedSource;
            counterpart = p.linkedCounterpart;
            linkedComplement = p.linkedCode;
        }

        const QString heading = st.text(col::RUBRICA_DESPESA);
        const QString courtHeading = (zeroAfter ? heading + u'0' : u'0' + heading).left(15);

        QString kind;
        if (!st.isNull(col::TIPOOBJETO))
            kind = st.text(col::TIPOOBJETO);
        else
            kind = procurementKind(st.text(col::ESPECIETCE), st.text(col::LICIT));

        QString peculiar = st.text(col::CARACTERISTICA_PECULIAR);
        if (peculiar.trimmed() == u"501")
            peculiar = QStringLiteral("000");

        const QString procurement = st.text(col::NR_LICITACAO);
        const bool shared = st.text(col::LICIT_COMPARTILHADA).trimmed() == u"S";
        const QString sharedFlag = shared ? QStringLiteral("S")
                                   : !procurement.trimmed().isEmpty() ? QStringLiteral("N")
                                                                       : QStringLiteral("X");

        const Decimal amount = st.decimal(col::VADEM);
        p.values = {
            st.value(col::ORGAO), st.value(col::UNIDADE), st.value(col::FUNCAO),
            st.value(col::SUBFUNCAO),
            st.value(col::PROGRAMA), st.value(col::PROJATIV), courtHeading, source, counterpart,
            expenditure::commitmentNumber(ctx.settings, year, st.text(col::EMPRESA),
                                          st.text(col::NEMPG)),
            st.value(col::DATAE), amount, amount, st.value(col::CODIF), peculiar,
            st.value(col::REGISTRO_PRECO), procurement, st.value(col::ANO_LICITACAO),
            PadValue(), kind, QString(), kindFlag(heading),
            sharedFlag, shared ? st.text(col::CNPJ_COMPARTILHADA) : QString(), linkedComplement,
            st.value(col::FONTE_RECURSO), st.value(col::COMPLEMENTO_FONTE_RECURSO),
        };
        pending.push_back(std::move(p));
    }
    if (any)
        writeNumber();
    if (spool)
        spool->close();
}

} // namespace volda::siapc

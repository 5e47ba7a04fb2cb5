#include "siapc/run/ConfereSaldos.h"

#include <array>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/db/Decimal.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFileReader.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BAL_DESP.h"
#include "siapc/writers/BAL_REC.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc/writers/DECRETO.h"
#include "siapc/writers/RECEITA.h"
#include "siapc/writers/TCE_4111.h"

namespace volda::siapc {

namespace {

// How often a read asks whether the run was cancelled.
constexpr qint64 kLinesBetweenPolls = 4096;
// Records of one rule logged one by one; the rest are counted in one row.

const QString kNotReplaced = QStringLiteral(" A geração não substituiu os arquivos da pasta.");

// The writers of the set disagree: nothing the user can fix in the books.
QString supportRemedy()
{
    return QStringLiteral("Os arquivos desta geração discordam entre si e o Tribunal recusaria o conjunto: a"
                          " geração não substituiu os arquivos da pasta. Comunique o suporte, com este log de"
                          " erros.");
}

QString money(const Decimal& value)
{
    return shell::FormataValorRelatorio(value);
}

// A balance as the trial balance shows it: its amount and its side.
QString balance(const Decimal& debitMinusCredit)
{
    if (debitMinusCredit.isZero())
        return money(Decimal());
    return money(debitMinusCredit.abs()) + (debitMinusCredit.sign() > 0 ? QStringLiteral(" devedor")
                                                                         : QStringLiteral(" credor"));
}

// A file the reader refused: the rule reading it stops, the refusal stands
// for it.
struct Unreadable {};

// The rules' common ground: the staged files, the reads and the reports.
class Rules {
public:
    Rules(const std::function<std::optional<ArquivoConferido>(PadItem)>& arquivo,
          const std::function<void()>& verificaCancelamento, const std::function<void(IdentidadeQuebrada)>& quebra)
        : m_arquivo(arquivo), m_verifica(verificaCancelamento), m_quebra(quebra)
    {
    }

    std::optional<ArquivoConferido> file(PadItem item) const { return m_arquivo(item); }

    // Streams the file's detail lines through `layout`. A file the system
    // cannot read stops the run; one that is not what its layout says is a
    // broken identity of its own, and ends the rule.
    template <class Each>
    void read(const ArquivoConferido& f, const PadLayout& layout, Each each)
    {
        std::optional<PadFileReader> r;
        try {
            r.emplace(f.path, layout);
            while (r->next()) {
                if (r->lineNumber() % kLinesBetweenPolls == 0)
                    m_verifica();
                each(*r);
            }
        } catch (const PadReadError& e) {
            QString detail = e.detail();
            detail.replace(f.path, f.shown);
            if (e.fileFault() || !r)
                throw RunError(QStringLiteral("Não foi possível ler de volta o arquivo %1 desta geração.\r%2")
                                   .arg(f.shown, detail));
            m_quebra({QStringLiteral("LEIAUTE"), f.tipo, QStringLiteral("Linha %1").arg(r->lineNumber()),
                      QStringLiteral("%1 não segue o seu leiaute. %2").arg(f.shown, detail), supportRemedy()});
            throw Unreadable{};
        }
        m_verifica();
    }

    // One broken record of `regra`; past the first few hundred of a rule
    // they are only counted.
    void report(const QString& regra, IdentidadeQuebrada broken)
    {
        broken.regra = regra;
        m_quebra(std::move(broken));
    }

private:
    const std::function<std::optional<ArquivoConferido>(PadItem)>& m_arquivo;
    const std::function<void()>& m_verifica;
    const std::function<void(IdentidadeQuebrada)>& m_quebra;
};

// ---------------------------------------------------------------------------
// Trial balances (BAL_VER, BVER_ENC).

using Six = std::array<Decimal, 6>;   // the six amounts of a line, in file order
enum { AntDev, AntCred, Debito, Credito, AtualDev, AtualCred };

// How many leading digits of a 13-digit account code a synthetic account of
// each level keeps (the rest are zeros); level 9 is the whole code.
int keptDigits(int level)
{
    static const int kKept[] = {0, 1, 2, 3, 4, 5, 7, 9, 11, 13};
    return level >= 1 && level <= 9 ? kKept[level] : -1;
}

QString prefixKey(int kept, QStringView code)
{
    return QString::number(kept) + u'|' + code.first(kept).toString();
}

// The synthetic accounts are summed from every entry of the accounts whose
// ancestor they are; the analytic lines hold the same entries by account, so
// the accounts under a synthetic code (its leading digits) sum to it: the
// period debits and credits each, and each balance as debit minus credit
// (both files keep a balance on one side, the synthetic line over its whole
// family). A synthetic account of level 9 keeps all thirteen digits: which
// accounts lie under it only the chart says, so it is not checked.
//
// The analytic lines of a budget unit (an entity) are its whole journal, so
// its period debits equal its credits and its balances on the debit side
// equal those on the credit side. Each analytic key keeps its balances on
// one side; the merge's rule of dropping the smaller side only meets keys
// whose lines differ in nothing the file shows, which the read of the
// journal never makes twice, so the sums hold.
void checkTrialBalance(Rules& rules, const ArquivoConferido& f)
{
    const PadLayout& layout = BAL_VER_layout();
    const LayoutSpan code = spanOf(layout, "BALCO");
    const LayoutSpan unit = spanOf(layout, "UNIORCAM");
    const LayoutSpan level = spanOf(layout, "NIVEL");
    const LayoutSpan analytic = spanOf(layout, "ANALITICA");
    const std::array<LayoutSpan, 6> amounts = {
        spanOf(layout, "SALDO_ANTERIOR_DEVEDOR"), spanOf(layout, "SALDO_ANTERIOR_CREDOR"),
        spanOf(layout, "DEBITO"),                 spanOf(layout, "CREDITO"),
        spanOf(layout, "SALDO_ATUAL_DEVEDOR"),    spanOf(layout, "SALDO_ATUAL_CREDOR")};

    struct Synthetic {
        QString code;
        qint64 line;
        Six own;
    };
    std::map<QString, Synthetic> synthetics;      // by kept digits and prefix
    std::unordered_map<QString, Six> below;       // the analytic lines under each prefix
    std::map<QString, std::pair<Six, qint64>> units;   // the analytic lines of each unit, and the first
    static const int kLevels[] = {1, 2, 3, 4, 5, 7, 9, 11};

    rules.read(f, layout, [&](const PadFileReader& r) {
        Six six;
        for (std::size_t i = 0; i < 6; ++i)
            six[i] = r.amount(amounts[i]);
        const QStringView field = r.view(code);
        const bool thirteen = field.first(field.size() - 13).count(u'0') == field.size() - 13;
        const QStringView code13 = field.last(13);
        if (r.view(analytic) != u"S") {
            const int kept = keptDigits(r.view(level).toInt());
            if (thirteen && kept > 0 && kept < 13)
                synthetics.try_emplace(prefixKey(kept, code13), Synthetic{code13.toString(), r.lineNumber(), six});
            return;
        }
        auto& [sums, first] = units.try_emplace(r.text(unit), Six{}, r.lineNumber()).first->second;
        for (std::size_t i = 0; i < 6; ++i)
            sums[i] += six[i];
        if (!thirteen)
            return;
        for (const int kept : kLevels) {
            Six& under = below[prefixKey(kept, code13)];
            for (std::size_t i = 0; i < 6; ++i)
                under[i] += six[i];
        }
    });

    const QString remedyEntries =
        QStringLiteral("Confira os lançamentos contábeis do período (cada lançamento deve ter débitos e créditos"
                       " iguais, em contas analíticas do plano de contas do Tribunal) e gere os arquivos de novo.")
        + kNotReplaced;
    for (const auto& [u, entry] : units) {
        const auto& [s, first] = entry;
        const QString where = QStringLiteral("nas contas analíticas da unidade %1").arg(u);
        const QString id = QStringLiteral("Unidade %1").arg(u);
        if (s[Debito] != s[Credito])
            rules.report(QStringLiteral("BAL_DEB_CR"),
                         {{}, f.tipo, id,
                          QStringLiteral("%1 soma %2 de débitos do período e %3 de créditos %4.")
                              .arg(f.shown, money(s[Debito]), money(s[Credito]), where),
                          remedyEntries});
        for (const auto& [dev, cred, what] : {std::tuple(AntDev, AntCred, "anteriores"),
                                              std::tuple(AtualDev, AtualCred, "atuais")})
            if (s[dev] != s[cred])
                rules.report(QStringLiteral("BAL_DEB_CR"),
                             {{}, f.tipo, id,
                              QStringLiteral("%1 soma %2 de saldos %3 devedores e %4 de credores %5.")
                                  .arg(f.shown, money(s[dev]), QString::fromUtf8(what), money(s[cred]), where),
                              remedyEntries});
    }

    const QString remedyChart =
        QStringLiteral("Confira no plano de contas do Tribunal os níveis das contas sob a conta sintética e se há"
                       " lançamentos em contas sintéticas; se estiverem certos, comunique o suporte, com este log"
                       " de erros.")
        + kNotReplaced;
    static const Six kNone{};
    for (const auto& [key, s] : synthetics) {
        const auto it = below.find(key);
        const Six& a = it == below.end() ? kNone : it->second;
        QString differs;
        if (s.own[Debito] != a[Debito])
            differs = QStringLiteral("%1 de débitos do período, e as contas analíticas sob ela somam %2")
                          .arg(money(s.own[Debito]), money(a[Debito]));
        else if (s.own[Credito] != a[Credito])
            differs = QStringLiteral("%1 de créditos do período, e as contas analíticas sob ela somam %2")
                          .arg(money(s.own[Credito]), money(a[Credito]));
        else if (s.own[AntDev] - s.own[AntCred] != a[AntDev] - a[AntCred])
            differs = QStringLiteral("saldo anterior de %1, e as contas analíticas sob ela somam %2")
                          .arg(balance(s.own[AntDev] - s.own[AntCred]), balance(a[AntDev] - a[AntCred]));
        else if (s.own[AtualDev] - s.own[AtualCred] != a[AtualDev] - a[AtualCred])
            differs = QStringLiteral("saldo atual de %1, e as contas analíticas sob ela somam %2")
                          .arg(balance(s.own[AtualDev] - s.own[AtualCred]), balance(a[AtualDev] - a[AtualCred]));
        if (differs.isEmpty())
            continue;
        rules.report(QStringLiteral("BAL_SINTET"),
                     {{}, f.tipo, QStringLiteral("Linha %1, conta %2").arg(s.line).arg(s.code),
                      QStringLiteral("%1 traz na conta sintética %2 (linha %3) %4.")
                          .arg(f.shown, s.code)
                          .arg(s.line)
                          .arg(differs),
                      remedyChart});
    }
}

// ---------------------------------------------------------------------------
// The journal (TCE_4111): each sequence number's debits = its credits. The
// file leaves out a line whose sum is not above zero; an entry's lines are
// summed per account and side before that, so a balanced entry loses a
// line only with its counterpart of the same sum (a reversal of both sides)
// or a line of zero: the identity holds for what the file keeps.
void checkJournal(Rules& rules, const ArquivoConferido& f)
{
    const PadLayout& layout = TCE_4111_layout();
    const LayoutSpan sequence = spanOf(layout, "SEQ_SAGRES");
    const LayoutSpan value = spanOf(layout, "VALOR");
    const LayoutSpan side = spanOf(layout, "D_C");
    struct Entry {
        Decimal debit, credit;
        qint64 line;
    };
    std::map<qint64, Entry> entries;   // in sequence order, as the file goes
    rules.read(f, layout, [&](const PadFileReader& r) {
        Entry& e = entries.try_emplace(r.text(sequence).toLongLong(), Entry{{}, {}, r.lineNumber()}).first->second;
        (r.view(side) == u"D" ? e.debit : e.credit) += r.amount(value);
    });
    for (const auto& [number, e] : entries)
        if (e.debit != e.credit)
            rules.report(QStringLiteral("DIARIO_DC"),
                         {{}, f.tipo, QStringLiteral("Linha %1, lançamento %2").arg(e.line).arg(number),
                          QStringLiteral("%1 traz o lançamento contábil de número %2 com %3 a débito e %4 a"
                                         " crédito: linha %5.")
                              .arg(f.shown)
                              .arg(number)
                              .arg(money(e.debit), money(e.credit))
                              .arg(e.line),
                          QStringLiteral("Confira o lançamento contábil de número %1 (SEQ_SAGRES): os seus débitos e"
                                         " créditos devem somar o mesmo. Corrija-o e gere os arquivos de novo.")
                                  .arg(number)
                              + kNotReplaced});
}

// ---------------------------------------------------------------------------
// BAL_REC against RECEITA: per revenue code (deductions included), the
// revenue realized up to the period end = the months RECEITA writes (those
// after the end month are zeros). A code may have several lines in either
// file (budget units, resources): its lines are summed.
void checkRevenue(Rules& rules, const ArquivoConferido& balRec, const ArquivoConferido& receita)
{
    struct Code {
        Decimal balance, months;
        qint64 balanceLine = 0, monthsLine = 0;
    };
    std::map<QString, Code> codes;
    {
        const LayoutSpan code = spanOf(BAL_REC_layout(), "CODRE");
        const LayoutSpan realized = spanOf(BAL_REC_layout(), "REALIZADA");
        rules.read(balRec, BAL_REC_layout(), [&](const PadFileReader& r) {
            Code& c = codes[r.text(code)];
            c.balance += r.amount(realized);
            if (c.balanceLine == 0)
                c.balanceLine = r.lineNumber();
        });
    }
    {
        const PadLayout& layout = RECEITA_layout();
        const LayoutSpan code = spanOf(layout, "CODRE");
        static const char* const kMonths[] = {"REALIZADA_JAN", "REALIZADA_FEV", "REALIZADA_MAR", "REALIZADA_ABR",
                                              "REALIZADA_MAI", "REALIZADA_JUN", "REALIZADA_JUL", "REALIZADA_AGO",
                                              "REALIZADA_SET", "REALIZADA_OUT", "REALIZADA_NOV", "REALIZADA_DEZ"};
        std::array<LayoutSpan, 12> months;
        for (std::size_t m = 0; m < 12; ++m)
            months[m] = spanOf(layout, kMonths[m]);
        rules.read(receita, layout, [&](const PadFileReader& r) {
            Code& c = codes[r.text(code)];
            for (const LayoutSpan month : months)
                c.months += r.amount(month);
            if (c.monthsLine == 0)
                c.monthsLine = r.lineNumber();
        });
    }
    for (const auto& [code, c] : codes) {
        if (c.balance == c.months)
            continue;
        const QString sentence =
            c.balanceLine == 0
                ? QStringLiteral("%1 não tem a conta de receita %2, em que %3 soma %4 de receita realizada (linha %5).")
                      .arg(balRec.shown, code, receita.shown, money(c.months))
                      .arg(c.monthsLine)
                : QStringLiteral("%1 traz %2 de receita realizada na conta %3 (linha %4), e %5 soma %6 nessa conta.")
                      .arg(balRec.shown, money(c.balance), code)
                      .arg(c.balanceLine)
                      .arg(receita.shown, money(c.months));
        rules.report(QStringLiteral("RECEITA"),
                     {{}, balRec.tipo,
                      c.balanceLine == 0 ? QStringLiteral("Conta %1").arg(code)
                                         : QStringLiteral("Linha %1, conta %2").arg(c.balanceLine).arg(code),
                      sentence, supportRemedy()});
    }
}

// ---------------------------------------------------------------------------
// DECRETO against BAL_DESP's alterations. DECRETO names no allocation key
// but the allocation's resource source (the supplemented one for a credit,
// the reduced one for a reduction), which is the last field of BAL_DESP's
// key: per source, DECRETO's additional credits (ordinary, special and
// extraordinary together: DECRETO tells them apart by the allocation's
// budget and BAL_DESP by its kind of credit, which differ for an allocation
// with a budget and a special credit) = BAL_DESP's three credits, its
// reductions = BAL_DESP's, and its transfers, transpositions and
// reallocations = BAL_DESP's.
enum Alteration { Credits, Reductions, Transfers, Transpositions, Reallocations, kAlterations };
using Alterations = std::array<Decimal, kAlterations>;

const char* alterationName(int a)
{
    static const char* const kNames[] = {"créditos adicionais", "reduções", "transferências", "transposições",
                                         "remanejamentos"};
    return kNames[a];
}

void checkDecrees(Rules& rules, const ArquivoConferido& decreto, const ArquivoConferido& balDesp)
{
    struct Source {
        Alterations decrees{}, balance{};
        std::array<qint64, kAlterations> decreeLine{};
        qint64 balanceLine = 0;
    };
    std::map<QString, Source> sources;
    {
        const PadLayout& layout = DECRETO_layout();
        const LayoutSpan credit = spanOf(layout, "CREDITO");
        const LayoutSpan debit = spanOf(layout, "DEBITO");
        const LayoutSpan kindOfLine = spanOf(layout, "TIPO");
        const LayoutSpan alteration = spanOf(layout, "ALT_ORCAMENTARIA");
        const LayoutSpan alterationCredit = spanOf(layout, "CREDITO_ALTERACAO");
        const LayoutSpan supplemented = spanOf(layout, "FONTE_RECURSO_SUPL");
        const LayoutSpan reduced = spanOf(layout, "FONTE_RECURSO_RED");
        rules.read(decreto, layout, [&](const PadFileReader& r) {
            const auto add = [&](LayoutSpan source, Alteration what, const Decimal& amount) {
                if (amount.isZero())
                    return;
                Source& s = sources[r.text(source)];
                s.decrees[what] += amount;
                if (s.decreeLine[what] == 0)
                    s.decreeLine[what] = r.lineNumber();
            };
            // The balance counts a movement of kind 9 only as a transfer,
            // transposition or reallocation: the credit DECRETO writes for
            // one under a decree of none of those kinds (its line of kind 0)
            // has no field of BAL_DESP to match, and is left out.
            const bool alterationLine = r.view(kindOfLine) == u"0";
            if (!alterationLine)
                add(supplemented, Credits, r.amount(credit));
            add(reduced, Reductions, r.amount(debit));
            const int kind = r.view(alteration).toInt();
            if (kind >= 1 && kind <= 3)
                add(supplemented, Alteration(Transfers + kind - 1), r.amount(alterationCredit));
        });
    }
    {
        const PadLayout& layout = BAL_DESP_layout();
        const LayoutSpan source = spanOf(layout, "FONTE_RECURSO");
        const std::array<std::pair<LayoutSpan, Alteration>, 7> fields = {{
            {spanOf(layout, "SUPLPOSITIVO"), Credits},
            {spanOf(layout, "SUPLESPECIAL"), Credits},
            {spanOf(layout, "SUPLEXTRA"), Credits},
            {spanOf(layout, "SUPLNEGATIVO"), Reductions},
            {spanOf(layout, "TRANSFERENCIA"), Transfers},
            {spanOf(layout, "TRANSPOSICAO"), Transpositions},
            {spanOf(layout, "REMANEJAMENTO"), Reallocations},
        }};
        rules.read(balDesp, layout, [&](const PadFileReader& r) {
            Source& s = sources[r.text(source)];
            for (const auto& [span, what] : fields)
                s.balance[what] += r.amount(span);
            if (s.balanceLine == 0)
                s.balanceLine = r.lineNumber();
        });
    }
    for (const auto& [source, s] : sources)
        for (int a = 0; a < kAlterations; ++a) {
            if (s.decrees[a] == s.balance[a])
                continue;
            const QString what = QString::fromUtf8(alterationName(a));
            const QString sentence =
                s.decreeLine[a] == 0
                    ? QStringLiteral("%1 não traz %2 da fonte %3, e %4 soma %5 nessa fonte (linha %6).")
                          .arg(decreto.shown, what, source, balDesp.shown, money(s.balance[a]))
                          .arg(s.balanceLine)
                    : QStringLiteral("%1 soma %2 de %3 da fonte %4 (linha %5), e %6 soma %7 nessa fonte.")
                          .arg(decreto.shown, money(s.decrees[a]), what, source)
                          .arg(s.decreeLine[a])
                          .arg(balDesp.shown, money(s.balance[a]));
            rules.report(QStringLiteral("DECRETO"),
                         {{}, decreto.tipo, QStringLiteral("Fonte %1, %2").arg(source, what), sentence,
                          supportRemedy()});
        }
}

} // namespace

ConfereSaldos::ConfereSaldos(const RunContext& ctx, std::function<std::optional<ArquivoConferido>(PadItem)> arquivo,
                             std::function<void()> verificaCancelamento)
    : m_ctx(ctx), m_arquivo(std::move(arquivo)), m_verificaCancelamento(std::move(verificaCancelamento))
{
}

void ConfereSaldos::confere(const std::function<void(IdentidadeQuebrada)>& quebra)
{
    Rules rules(m_arquivo, m_verificaCancelamento, quebra);
    // Each rule stops at a file its reader refuses; the others go on.
    const auto rule = [&](auto check) {
        try {
            check();
        } catch (const Unreadable&) {
        }
    };
    // Files the folder holds from an earlier run are read only against this
    // run's: what they break among themselves is not this run's to refuse.
    for (const PadItem item : {PadItem::BAL_VER, PadItem::BVER_ENC})
        if (const auto f = rules.file(item); f && f->daGeracao)
            rule([&] { checkTrialBalance(rules, *f); });
    if (const auto f = rules.file(PadItem::TCE_4111); f && f->daGeracao)
        rule([&] { checkJournal(rules, *f); });
    const auto balRec = rules.file(PadItem::BAL_REC), receita = rules.file(PadItem::RECEITA);
    if (balRec && receita && (balRec->daGeracao || receita->daGeracao))
        rule([&] { checkRevenue(rules, *balRec, *receita); });
    const auto decreto = rules.file(PadItem::DECRETO), balDesp = rules.file(PadItem::BAL_DESP);
    if (decreto && balDesp && (decreto->daGeracao || balDesp->daGeracao))
        rule([&] { checkDecrees(rules, *decreto, *balDesp); });
    (void)m_ctx;
}

} // namespace volda::siapc

#include "siapc/run/ConfereSaldos.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <tuple>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/Decimal.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFileReader.h"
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

// The rules' reports, in the order the rules are checked.
class Rules {
public:
    explicit Rules(const std::function<void(IdentidadeQuebrada)>& quebra) : m_quebra(quebra) {}

    void report(const QString& regra, IdentidadeQuebrada broken)
    {
        broken.regra = regra;
        m_quebra(std::move(broken));
    }

private:
    const std::function<void(IdentidadeQuebrada)>& m_quebra;
};

} // namespace

// A rule: the files it reads, in its order, fed line by line by whoever
// reads them; then the identities it finds broken.
class ConfereSaldos::Regra {
public:
    struct Arquivo {
        PadItem item;
        ArquivoConferido file;
        const PadLayout* layout;
        bool fed = false;
    };

    virtual ~Regra() = default;
    // A detail line of its file `arquivo` (an index of `arquivos`).
    virtual void line(std::size_t arquivo, const PadFileReader& r) = 0;
    virtual void report(Rules& rules) = 0;

    std::vector<Arquivo> arquivos;
    // The refusal of a file its reader did not take: the rule stops there.
    std::optional<IdentidadeQuebrada> recusa;
};

namespace {

using Regra = ConfereSaldos::Regra;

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
class TrialBalance final : public Regra {
public:
    TrialBalance(PadItem item, ArquivoConferido f)
        : m_code(spanOf(BAL_VER_layout(), "BALCO")), m_unit(spanOf(BAL_VER_layout(), "UNIORCAM")),
          m_level(spanOf(BAL_VER_layout(), "NIVEL")), m_analytic(spanOf(BAL_VER_layout(), "ANALITICA")),
          m_amounts{spanOf(BAL_VER_layout(), "SALDO_ANTERIOR_DEVEDOR"), spanOf(BAL_VER_layout(), "SALDO_ANTERIOR_CREDOR"),
                    spanOf(BAL_VER_layout(), "DEBITO"),                 spanOf(BAL_VER_layout(), "CREDITO"),
                    spanOf(BAL_VER_layout(), "SALDO_ATUAL_DEVEDOR"),    spanOf(BAL_VER_layout(), "SALDO_ATUAL_CREDOR")}
    {
        arquivos.push_back({item, std::move(f), &BAL_VER_layout()});
    }

    void line(std::size_t, const PadFileReader& r) override
    {
        static const int kLevels[] = {1, 2, 3, 4, 5, 7, 9, 11};
        Six six;
        for (std::size_t i = 0; i < 6; ++i)
            six[i] = r.amount(m_amounts[i]);
        const QStringView field = r.view(m_code);
        const bool thirteen = field.first(field.size() - 13).count(u'0') == field.size() - 13;
        const QStringView code13 = field.last(13);
        if (r.view(m_analytic) != u"S") {
            const int kept = keptDigits(r.view(m_level).toInt());
            if (thirteen && kept > 0 && kept < 13)
                m_synthetics.try_emplace(prefixKey(kept, code13), Synthetic{code13.toString(), r.lineNumber(), six});
            return;
        }
        auto& [sums, first] = m_units.try_emplace(r.text(m_unit), Six{}, r.lineNumber()).first->second;
        for (std::size_t i = 0; i < 6; ++i)
            sums[i] += six[i];
        if (!thirteen)
            return;
        for (const int kept : kLevels) {
            Six& under = m_below[prefixKey(kept, code13)];
            for (std::size_t i = 0; i < 6; ++i)
                under[i] += six[i];
        }
    }

    void report(Rules& rules) override
    {
        const ArquivoConferido& f = arquivos.front().file;
        const QString remedyEntries =
            QStringLiteral("Confira os lançamentos contábeis do período (cada lançamento deve ter débitos e créditos"
                           " iguais, em contas analíticas do plano de contas do Tribunal) e gere os arquivos de novo.")
            + kNotReplaced;
        for (const auto& [u, entry] : m_units) {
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
        for (const auto& [key, s] : m_synthetics) {
            const auto it = m_below.find(key);
            const Six& a = it == m_below.end() ? kNone : it->second;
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

private:
    struct Synthetic {
        QString code;
        qint64 line;
        Six own;
    };
    LayoutSpan m_code, m_unit, m_level, m_analytic;
    std::array<LayoutSpan, 6> m_amounts;
    std::map<QString, Synthetic> m_synthetics;          // by kept digits and prefix
    std::unordered_map<QString, Six> m_below;           // the analytic lines under each prefix
    std::map<QString, std::pair<Six, qint64>> m_units;  // the analytic lines of each unit, and the first
};

// ---------------------------------------------------------------------------
// The journal (TCE_4111): each sequence number's debits = its credits. The
// file leaves out a line whose sum is not above zero; an entry's lines are
// summed per account and side before that, so a balanced entry loses a
// line only with its counterpart of the same sum (a reversal of both sides)
// or a line of zero: the identity holds for what the file keeps.
class Journal final : public Regra {
public:
    explicit Journal(ArquivoConferido f)
        : m_sequence(spanOf(TCE_4111_layout(), "SEQ_SAGRES")), m_value(spanOf(TCE_4111_layout(), "VALOR")),
          m_side(spanOf(TCE_4111_layout(), "D_C"))
    {
        arquivos.push_back({PadItem::TCE_4111, std::move(f), &TCE_4111_layout()});
    }

    void line(std::size_t, const PadFileReader& r) override
    {
        // The reader took the field as digits only. An entry's lines come
        // together: a run of lines of one number is one element, and a
        // number met again later is summed with its first run at the end.
        qint64 number = 0;
        for (const QChar c : r.view(m_sequence))
            number = number * 10 + (c.unicode() - u'0');
        if (m_runs.empty() || m_runs.back().number != number)
            m_runs.push_back(Entry{number, {}, {}, r.lineNumber()});
        Entry& e = m_runs.back();
        (r.view(m_side) == u"D" ? e.debit : e.credit) += r.amount(m_value);
    }

    void report(Rules& rules) override
    {
        const ArquivoConferido& f = arquivos.front().file;
        // In sequence order; a number's first line is that of its first run.
        const auto byNumber = [](const Entry& a, const Entry& b) { return a.number < b.number; };
        if (!std::is_sorted(m_runs.begin(), m_runs.end(), byNumber))
            std::stable_sort(m_runs.begin(), m_runs.end(), byNumber);
        for (std::size_t i = 0; i < m_runs.size();) {
            Entry e = m_runs[i];
            for (++i; i < m_runs.size() && m_runs[i].number == e.number; ++i) {
                e.debit += m_runs[i].debit;
                e.credit += m_runs[i].credit;
            }
            if (e.debit != e.credit)
                rules.report(QStringLiteral("DIARIO_DC"),
                             {{}, f.tipo, QStringLiteral("Linha %1, lançamento %2").arg(e.line).arg(e.number),
                              QStringLiteral("%1 traz o lançamento contábil de número %2 com %3 a débito e %4 a"
                                             " crédito: linha %5.")
                                  .arg(f.shown)
                                  .arg(e.number)
                                  .arg(money(e.debit), money(e.credit))
                                  .arg(e.line),
                              QStringLiteral("Confira o lançamento contábil de número %1 (SEQ_SAGRES): os seus débitos"
                                             " e créditos devem somar o mesmo. Corrija-o e gere os arquivos de novo.")
                                      .arg(e.number)
                                  + kNotReplaced});
        }
    }

private:
    struct Entry {
        qint64 number;
        Decimal debit, credit;
        qint64 line;   // its first line
    };
    LayoutSpan m_sequence, m_value, m_side;
    // The runs of lines of one number, as the file goes: in blocks, so that
    // a long journal is never copied to grow.
    std::deque<Entry> m_runs;
};

// ---------------------------------------------------------------------------
// BAL_REC against RECEITA: per revenue code (deductions included), the
// revenue realized up to the period end = the months RECEITA writes (those
// after the end month are zeros). A code may have several lines in either
// file (budget units, resources): its lines are summed.
class Revenue final : public Regra {
public:
    Revenue(ArquivoConferido balRec, ArquivoConferido receita)
        : m_balRecCode(spanOf(BAL_REC_layout(), "CODRE")), m_realized(spanOf(BAL_REC_layout(), "REALIZADA")),
          m_receitaCode(spanOf(RECEITA_layout(), "CODRE"))
    {
        static const char* const kMonths[] = {"REALIZADA_JAN", "REALIZADA_FEV", "REALIZADA_MAR", "REALIZADA_ABR",
                                              "REALIZADA_MAI", "REALIZADA_JUN", "REALIZADA_JUL", "REALIZADA_AGO",
                                              "REALIZADA_SET", "REALIZADA_OUT", "REALIZADA_NOV", "REALIZADA_DEZ"};
        for (std::size_t m = 0; m < 12; ++m)
            m_months[m] = spanOf(RECEITA_layout(), kMonths[m]);
        arquivos.push_back({PadItem::BAL_REC, std::move(balRec), &BAL_REC_layout()});
        arquivos.push_back({PadItem::RECEITA, std::move(receita), &RECEITA_layout()});
    }

    void line(std::size_t arquivo, const PadFileReader& r) override
    {
        if (arquivo == 0) {
            Code& c = m_codes[r.text(m_balRecCode)];
            c.balance += r.amount(m_realized);
            if (c.balanceLine == 0)
                c.balanceLine = r.lineNumber();
            return;
        }
        Code& c = m_codes[r.text(m_receitaCode)];
        for (const LayoutSpan month : m_months)
            c.months += r.amount(month);
        if (c.monthsLine == 0)
            c.monthsLine = r.lineNumber();
    }

    void report(Rules& rules) override
    {
        const ArquivoConferido& balRec = arquivos[0].file;
        const ArquivoConferido& receita = arquivos[1].file;
        for (const auto& [code, c] : m_codes) {
            if (c.balance == c.months)
                continue;
            const QString sentence =
                c.balanceLine == 0
                    ? QStringLiteral("%1 não tem a conta de receita %2, em que %3 soma %4 de receita realizada (linha"
                                     " %5).")
                          .arg(balRec.shown, code, receita.shown, money(c.months))
                          .arg(c.monthsLine)
                    : QStringLiteral("%1 traz %2 de receita realizada na conta %3 (linha %4), e %5 soma %6 nessa"
                                     " conta.")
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

private:
    struct Code {
        Decimal balance, months;
        qint64 balanceLine = 0, monthsLine = 0;
    };
    LayoutSpan m_balRecCode, m_realized, m_receitaCode;
    std::array<LayoutSpan, 12> m_months;
    std::map<QString, Code> m_codes;
};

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

class Decrees final : public Regra {
public:
    Decrees(ArquivoConferido decreto, ArquivoConferido balDesp)
        : m_credit(spanOf(DECRETO_layout(), "CREDITO")), m_debit(spanOf(DECRETO_layout(), "DEBITO")),
          m_kindOfLine(spanOf(DECRETO_layout(), "TIPO")), m_alteration(spanOf(DECRETO_layout(), "ALT_ORCAMENTARIA")),
          m_alterationCredit(spanOf(DECRETO_layout(), "CREDITO_ALTERACAO")),
          m_supplemented(spanOf(DECRETO_layout(), "FONTE_RECURSO_SUPL")),
          m_reduced(spanOf(DECRETO_layout(), "FONTE_RECURSO_RED")),
          m_source(spanOf(BAL_DESP_layout(), "FONTE_RECURSO")),
          m_fields{{
              {spanOf(BAL_DESP_layout(), "SUPLPOSITIVO"), Credits},
              {spanOf(BAL_DESP_layout(), "SUPLESPECIAL"), Credits},
              {spanOf(BAL_DESP_layout(), "SUPLEXTRA"), Credits},
              {spanOf(BAL_DESP_layout(), "SUPLNEGATIVO"), Reductions},
              {spanOf(BAL_DESP_layout(), "TRANSFERENCIA"), Transfers},
              {spanOf(BAL_DESP_layout(), "TRANSPOSICAO"), Transpositions},
              {spanOf(BAL_DESP_layout(), "REMANEJAMENTO"), Reallocations},
          }}
    {
        arquivos.push_back({PadItem::DECRETO, std::move(decreto), &DECRETO_layout()});
        arquivos.push_back({PadItem::BAL_DESP, std::move(balDesp), &BAL_DESP_layout()});
    }

    void line(std::size_t arquivo, const PadFileReader& r) override
    {
        if (arquivo == 0) {
            const auto add = [&](LayoutSpan source, Alteration what, const Decimal& amount) {
                if (amount.isZero())
                    return;
                Source& s = m_sources[r.text(source)];
                s.decrees[what] += amount;
                if (s.decreeLine[what] == 0)
                    s.decreeLine[what] = r.lineNumber();
            };
            // The balance counts a movement of kind 9 only as a transfer,
            // transposition or reallocation: the credit DECRETO writes for
            // one under a decree of none of those kinds (its line of kind 0)
            // has no field of BAL_DESP to match, and is left out.
            const bool alterationLine = r.view(m_kindOfLine) == u"0";
            if (!alterationLine)
                add(m_supplemented, Credits, r.amount(m_credit));
            add(m_reduced, Reductions, r.amount(m_debit));
            const int kind = r.view(m_alteration).toInt();
            if (kind >= 1 && kind <= 3)
                add(m_supplemented, Alteration(Transfers + kind - 1), r.amount(m_alterationCredit));
            return;
        }
        Source& s = m_sources[r.text(m_source)];
        for (const auto& [span, what] : m_fields)
            s.balance[what] += r.amount(span);
        if (s.balanceLine == 0)
            s.balanceLine = r.lineNumber();
    }

    void report(Rules& rules) override
    {
        const ArquivoConferido& decreto = arquivos[0].file;
        const ArquivoConferido& balDesp = arquivos[1].file;
        for (const auto& [source, s] : m_sources)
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

private:
    struct Source {
        Alterations decrees{}, balance{};
        std::array<qint64, kAlterations> decreeLine{};
        qint64 balanceLine = 0;
    };
    LayoutSpan m_credit, m_debit, m_kindOfLine, m_alteration, m_alterationCredit, m_supplemented, m_reduced;
    LayoutSpan m_source;
    std::array<std::pair<LayoutSpan, Alteration>, 7> m_fields;
    std::map<QString, Source> m_sources;
};

} // namespace

ConfereSaldos::ConfereSaldos(std::function<std::optional<ArquivoConferido>(PadItem)> arquivo)
    : m_arquivo(std::move(arquivo))
{
    // Files the folder holds from an earlier run are read only against this
    // run's: what they break among themselves is not this run's to refuse.
    for (const PadItem item : {PadItem::BAL_VER, PadItem::BVER_ENC})
        if (auto f = m_arquivo(item); f && f->daGeracao)
            m_regras.push_back(std::make_unique<TrialBalance>(item, std::move(*f)));
    if (auto f = m_arquivo(PadItem::TCE_4111); f && f->daGeracao)
        m_regras.push_back(std::make_unique<Journal>(std::move(*f)));
    auto balRec = m_arquivo(PadItem::BAL_REC), receita = m_arquivo(PadItem::RECEITA);
    if (balRec && receita && (balRec->daGeracao || receita->daGeracao))
        m_regras.push_back(std::make_unique<Revenue>(std::move(*balRec), std::move(*receita)));
    auto decreto = m_arquivo(PadItem::DECRETO), balDesp = m_arquivo(PadItem::BAL_DESP);
    if (decreto && balDesp && (decreto->daGeracao || balDesp->daGeracao))
        m_regras.push_back(std::make_unique<Decrees>(std::move(*decreto), std::move(*balDesp)));
}

ConfereSaldos::~ConfereSaldos() = default;

bool ConfereSaldos::le(PadItem item) const
{
    for (const auto& regra : m_regras)
        if (!regra->recusa)
            for (const Regra::Arquivo& a : regra->arquivos)
                if (a.item == item && !a.fed)
                    return true;
    return false;
}

void ConfereSaldos::linha(PadItem item, const PadFileReader& r)
{
    for (const auto& regra : m_regras)
        for (std::size_t i = 0; i < regra->arquivos.size(); ++i)
            if (regra->arquivos[i].item == item && !regra->recusa)
                regra->line(i, r);
}

void ConfereSaldos::lido(PadItem item)
{
    for (const auto& regra : m_regras)
        for (Regra::Arquivo& a : regra->arquivos)
            if (a.item == item)
                a.fed = true;
}

std::function<void(const PadFileReader&)> ConfereSaldos::alimentador(PadItem item)
{
    std::vector<std::pair<Regra*, std::size_t>> alvos;
    for (const auto& regra : m_regras)
        for (std::size_t i = 0; i < regra->arquivos.size(); ++i)
            if (regra->arquivos[i].item == item && !regra->recusa) {
                // A rule of two files would be fed from two threads.
                Q_ASSERT(regra->arquivos.size() == 1);
                alvos.emplace_back(regra.get(), i);
            }
    return [alvos = std::move(alvos)](const PadFileReader& r) {
        for (const auto& [regra, i] : alvos)
            regra->line(i, r);
    };
}

void ConfereSaldos::confere(const std::function<void()>& verificaCancelamento,
                            const std::function<void(IdentidadeQuebrada)>& quebra)
{
    // The files nobody fed, in the order the rules read them; a rule stops
    // at a file its reader refuses, the others go on.
    for (const auto& regra : m_regras)
        for (const Regra::Arquivo& a : regra->arquivos) {
            if (regra->recusa)
                break;
            if (a.fed)
                continue;
            const ArquivoConferido f = a.file;
            const PadItem item = a.item;
            std::optional<PadFileReader> r;
            try {
                r.emplace(f.path, *a.layout);
                while (r->next()) {
                    if (r->lineNumber() % kLinesBetweenPolls == 0)
                        verificaCancelamento();
                    linha(item, *r);
                }
            } catch (const PadReadError& e) {
                QString detail = e.detail();
                detail.replace(f.path, f.shown);
                if (e.fileFault() || !r)
                    throw RunError(QStringLiteral("Não foi possível ler de volta o arquivo %1 desta geração.\r%2")
                                       .arg(f.shown, detail));
                for (const auto& other : m_regras)
                    for (const Regra::Arquivo& b : other->arquivos)
                        if (b.item == item && !other->recusa)
                            other->recusa = IdentidadeQuebrada{
                                QStringLiteral("LEIAUTE"), f.tipo, QStringLiteral("Linha %1").arg(r->lineNumber()),
                                QStringLiteral("%1 não segue o seu leiaute. %2").arg(f.shown, detail),
                                supportRemedy()};
                continue;
            }
            verificaCancelamento();
            lido(item);
        }
    Rules rules(quebra);
    for (const auto& regra : m_regras) {
        if (regra->recusa)
            quebra(*regra->recusa);
        else
            regra->report(rules);
    }
}

} // namespace volda::siapc

#include "siapc/run/ConfereConjunto.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QDate>

#include "platform/db/Decimal.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFileReader.h"
#include "siapc/frame/PadWriterRegistry.h"
#include "siapc/run/ConfereSaldos.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BAL_DESP.h"
#include "siapc/writers/BAL_REC.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc/writers/CREDOR.h"
#include "siapc/writers/CTA_DISP.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/ExpenditureFiles.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/ORGAO.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc/writers/RD_EXTRA.h"
#include "siapc/writers/RECEITA.h"
#include "siapc/writers/TCE_4111.h"
#include "siapc/writers/UNIORCAM.h"

namespace volda::siapc {

namespace {

// The identities, in the order the message lists them.
enum class Identity { Layout, BlankKey, Commitment, Liquidation, Organ, Unit, Creditor, Committed, Liquidated, Paid, Sums };
constexpr std::size_t kIdentities = 11;

// What a row of the log tells the user to do.
QString remedy(Identity what)
{
    switch (what) {
    case Identity::Organ:
        return QStringLiteral("Confira o cadastro do órgão (Órgãos, ou o cadastro próprio de ORGAO) e gere os arquivos"
                              " de novo: a geração não substituiu os arquivos da pasta.");
    case Identity::Unit:
        return QStringLiteral("Confira o cadastro da unidade orçamentária (Unidades, ou o cadastro próprio de UNIORCAM)"
                              " e gere os arquivos de novo: a geração não substituiu os arquivos da pasta.");
    default:
        return QStringLiteral("Os arquivos desta geração discordam entre si e o Tribunal recusaria o conjunto: a"
                              " geração não substituiu os arquivos da pasta. Comunique o suporte, com este log de"
                              " erros.");
    }
}

// One broken record: where the log puts it and the sentence that says it.
struct Broken {
    Identity what;
    QString tipo;
    QString id;
    QString sentence;
    QString solucao = {};   // the remedy, when not the identity's own
};

// A staged file the reader refused: nothing read after it can be trusted,
// so the check ends with it alone.
struct Unreadable {
    Broken broken;
};

// A field of only zeros (or blanks): a key that names nothing.
bool onlyZeros(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'0' || c == u' '; });
}

// A code as the user knows it: without the zeros on its left.
QString withoutLeadingZeros(QStringView code)
{
    qsizetype i = 0;
    while (i + 1 < code.size() && code[i] == u'0')
        ++i;
    return code.mid(i).toString();
}

// Committed, liquidated and paid.
enum Amount { Committed, Liquidated, Paid, kAmounts };
using Amounts = std::array<Decimal, kAmounts>;

// The allocation keys met in a folder. A commitment number under two keys
// (a number under two allocations, or two entities of a group with the same
// number) joins them: its liquidations and payments count for them
// together, since the files do not say which of them they belong to.
class Keys {
public:
    struct Node {
        QString key;
        int parent = 0;
        Amounts files;     // the execution files' lines, signed
        Amounts balance;   // BAL_DESP's, as its fields hold them
        qint64 balanceLine = 0;   // BAL_DESP's line of the key; 0 for none
    };

    int node(const QString& key)
    {
        const auto [it, added] = m_byKey.try_emplace(key, int(m_nodes.size()));
        if (added)
            m_nodes.push_back(Node{key, it->second, {}, {}, 0});
        return it->second;
    }
    int root(int n)
    {
        while (m_nodes[std::size_t(n)].parent != n) {
            Node& node = m_nodes[std::size_t(n)];
            node.parent = m_nodes[std::size_t(node.parent)].parent;
            n = node.parent;
        }
        return n;
    }
    void join(int a, int b)
    {
        a = root(a);
        b = root(b);
        if (a != b)
            m_nodes[std::size_t(std::max(a, b))].parent = std::min(a, b);
    }
    Node& operator[](int n) { return m_nodes[std::size_t(n)]; }
    int size() const { return int(m_nodes.size()); }

private:
    std::vector<Node> m_nodes;
    std::unordered_map<QString, int> m_byKey;
};

// The allocation key of a line: organ, unit, function, subfunction,
// program, action, element and resource, as BAL_DESP writes them.
struct KeyFields {
    LayoutSpan organ, unit, function, subfunction, program, action, element, resource;

    KeyFields(const PadLayout& layout, LayoutSpan element)
        : organ(spanOf(layout, "ORGAO")), unit(spanOf(layout, "UNIDADE")), function(spanOf(layout, "FUNCAO")),
          subfunction(spanOf(layout, "SUBFUNCAO")), program(spanOf(layout, "PROGRAMA")),
          action(spanOf(layout, "PROJATIV")), element(element), resource(spanOf(layout, "FONTE_RECURSO"))
    {
    }

    QString of(const PadFileReader& r) const
    {
        QString key;
        key.reserve(40);
        for (LayoutSpan s : {organ, unit, function, subfunction, program, action, element, resource}) {
            if (!key.isEmpty())
                key += u'.';
            key += r.view(s);
        }
        return key;
    }
};

// The checks of one folder of the run.
class FolderCheck {
public:
    FolderCheck(RunContext& ctx, const QString& folder, bool mgs, std::vector<Broken>& broken)
        : m_ctx(ctx), m_folder(folder), m_mgs(mgs), m_broken(broken),
          m_exercise(ctx.prep.ANO.trimmed()), m_start(m_exercise.toInt(), 1, 1), m_end(ctx.prep.DtFim),
          m_ownDigits(expenditure::ownNumberDigits(ctx.settings)),
          m_headingAt(EMPENHO::zeroAfterHeading(ctx.settings) ? 0 : 1)
    {
    }

    void run()
    {
        m_orgao = file(PadItem::ORGAO);
        m_uniorcam = file(PadItem::UNIORCAM);
        m_credor = file(PadItem::CREDOR);
        m_empenho = file(PadItem::EMPENHO);
        m_liquidac = file(PadItem::LIQUIDAC);
        m_pagament = file(PadItem::PAGAMENT);
        m_balDesp = file(PadItem::BAL_DESP);
        readRegisters();
        readEmpenho();
        readLiquidac();
        readPagament();
        readBalDesp();
        readUnitFiles();
        if (m_balDesp && m_empenho)
            compareSums();
        // The balance files' sums (ConfereSaldos).
        ConfereSaldos(m_ctx, [this](PadItem item) -> std::optional<ArquivoConferido> {
            const File f = file(item);
            return f ? std::optional(ArquivoConferido{f.name, f.tipo, f.shown, f.staged}) : std::nullopt;
        }, [this] {
            m_ctx.view().processEvents();
            if (m_ctx.view().cancelRequested())
                throw RunCancelled();
        }).confere([this](IdentidadeQuebrada q) {
            m_broken.push_back({Identity::Sums, q.tipo, q.id, q.frase, q.solucao});
        });
    }

private:
    // A file of the folder: empty `staged` when this run did not write it.
    struct File {
        QString name;     // in the folder
        QString tipo;     // in the log
        QString shown;    // in a sentence
        QString staged;   // where it waits for the publish
        explicit operator bool() const { return !staged.isEmpty(); }
    };

    File file(PadItem item) const
    {
        const auto writers = writersFor(item, m_ctx);
        File f;
        if (writers.empty())
            return f;
        f.name = writers.front()->fileName();
        f.tipo = m_mgs ? f.name + QStringLiteral(" (MGS)") : f.name;
        f.shown = m_mgs ? f.name + QStringLiteral(" da pasta MGS") : f.name;
        const QString path = m_folder + u'/' + f.name;
        if (!m_folder.isEmpty() && m_ctx.runFiles.holds(path))
            f.staged = m_ctx.runFiles.stagedPath(path);
        return f;
    }

    // Streams the file's detail lines through `layout`. A file the system
    // cannot read stops the run; one that is not what its layout says ends
    // the check with that alone.
    template <class Each>
    void read(const File& f, const PadLayout& layout, Each each)
    {
        std::optional<PadFileReader> r;
        try {
            r.emplace(f.staged, layout);
            while (r->next())
                each(*r);
        } catch (const PadReadError& e) {
            QString detail = e.detail();
            detail.replace(f.staged, f.shown);
            if (e.fileFault() || !r)
                throw RunError(QStringLiteral("Não foi possível ler de volta o arquivo %1 desta geração.\r%2")
                                   .arg(f.shown, detail));
            throw Unreadable{{Identity::Layout, f.tipo, QStringLiteral("Linha %1").arg(r->lineNumber()),
                              QStringLiteral("%1 não segue o seu leiaute. %2").arg(f.shown, detail)}};
        }
    }

    // The line and the record it names: "12, empenho 0002024000123".
    static QString lineOf(const PadFileReader& r)
    {
        const QString record = r.layout().recordOf(r.line());
        return QString::number(r.lineNumber()) + (record.isEmpty() ? QString() : QStringLiteral(", ") + record);
    }
    static QString lineText(const PadFileReader& r) { return QStringLiteral("linha ") + lineOf(r); }

    // The line's record broke `what`, as `sentence` says.
    void add(Identity what, const File& f, const PadFileReader& r, const QString& sentence)
    {
        m_broken.push_back({what, f.tipo, QStringLiteral("Linha ") + lineOf(r), sentence});
    }

    // A key field of only zeros is an error of its line.
    void blank(const File& f, const PadFileReader& r, LayoutSpan span, const char* what)
    {
        if (onlyZeros(r.view(span)))
            add(Identity::BlankKey, f, r,
                QStringLiteral("%1 traz %2 só com zeros: %3.").arg(f.shown, QString::fromUtf8(what), lineText(r)));
    }

    // A commitment number whose own number (its last digits) is zeros.
    void blankCommitment(const File& f, const PadFileReader& r, LayoutSpan number)
    {
        blank(f, r, number.part(number.width - m_ownDigits, m_ownDigits), "o número do empenho");
    }

    // The organ and unit a line uses: the organ in ORGAO, both in UNIORCAM.
    void unitUsed(const File& f, const PadFileReader& r, QStringView organ, QStringView unit)
    {
        if (m_organs && !m_organs->contains(organ.toString()))
            add(Identity::Organ, f, r,
                QStringLiteral("%1 usa o órgão %2, que %3 não tem: %4.")
                    .arg(f.shown, organ.toString(), m_orgao.shown, lineText(r)));
        if (m_units && !m_units->contains(organ.toString() + unit.toString()))
            add(Identity::Unit, f, r,
                QStringLiteral("%1 usa a unidade orçamentária %2.%3, que %4 não tem: %5.")
                    .arg(f.shown, organ.toString(), unit.toString(), m_uniorcam.shown, lineText(r)));
    }
    // An organ and unit that are a key of the line: neither zeros, and used.
    void keyUnit(const File& f, const PadFileReader& r, LayoutSpan organ, LayoutSpan unit)
    {
        blank(f, r, organ, "o órgão");
        blank(f, r, unit, "a unidade");
        unitUsed(f, r, r.view(organ), r.view(unit));
    }

    void readRegisters()
    {
        if (m_credor) {
            m_creditors.emplace();
            const LayoutSpan code = spanOf(CREDOR_layout(), "CODIF");
            read(m_credor, CREDOR_layout(), [&](const PadFileReader& r) { m_creditors->insert(r.text(code)); });
        }
        if (m_orgao) {
            m_organs.emplace();
            const LayoutSpan organ = spanOf(ORGAO_layout(), "ORGAO");
            read(m_orgao, ORGAO_layout(), [&](const PadFileReader& r) {
                blank(m_orgao, r, organ, "o órgão");
                m_organs->insert(r.text(organ));
            });
        }
        if (m_uniorcam) {
            // Its own lines are checked against ORGAO alone: the set is
            // kept once it is read.
            std::unordered_set<QString> units;
            const LayoutSpan organ = spanOf(UNIORCAM_layout(), "ORGAO");
            const LayoutSpan unit = spanOf(UNIORCAM_layout(), "UNIDADE");
            read(m_uniorcam, UNIORCAM_layout(), [&](const PadFileReader& r) {
                keyUnit(m_uniorcam, r, organ, unit);
                units.insert(r.text(organ) + r.text(unit));
            });
            m_units = std::move(units);
        }
    }

    // A date field of the execution files: whether it falls in the
    // exercise up to the period end (a date of zeros is none).
    bool inPeriod(const PadFileReader& r, LayoutSpan date) const
    {
        if (onlyZeros(r.view(date)))
            return false;
        const QDate d = r.date(date);
        return d >= m_start && d <= m_end;
    }

    // The line's amount with its sign.
    static Decimal signedAmount(const PadFileReader& r, LayoutSpan amount, LayoutSpan sign)
    {
        const Decimal a = r.amount(amount);
        return r.view(sign) == u"-" ? -a : a;
    }

    // The exercise's own commitments count in BAL_DESP; the commitments
    // carried over from earlier exercises are under extra-budgetary
    // allocations, which the balance leaves out. The number says whose
    // exercise a commitment is.
    bool ofExercise(QStringView number) const { return expenditure::commitmentYear(number) == m_exercise; }

    void readEmpenho()
    {
        if (!m_empenho)
            return;
        const PadLayout& layout = EMPENHO_layout();
        const LayoutSpan heading = spanOf(layout, "RUBRICA_DESPESA");
        const KeyFields key(layout, heading.part(m_headingAt, 6));
        const LayoutSpan number = spanOf(layout, "NUMERO_EMPENHO");
        const LayoutSpan date = spanOf(layout, "DATAE");
        const LayoutSpan amount = spanOf(layout, "VADEM");
        const LayoutSpan sign = spanOf(layout, "sinal");
        const LayoutSpan creditor = spanOf(layout, "CODIF");
        read(m_empenho, layout, [&](const PadFileReader& r) {
            keyUnit(m_empenho, r, key.organ, key.unit);
            blankCommitment(m_empenho, r, number);
            if (m_creditors && !m_creditors->contains(r.text(creditor)))
                add(Identity::Creditor, m_empenho, r,
                    QStringLiteral("%1 cita o credor %2, que %3 não tem: %4.")
                        .arg(m_empenho.shown, withoutLeadingZeros(r.view(creditor)), m_credor.shown,
                             lineText(r)));
            const int node = m_keys.node(key.of(r));
            const auto [it, added] = m_commitments.try_emplace(r.text(number), node);
            if (!added)
                m_keys.join(it->second, node);
            if (ofExercise(r.view(number)) && inPeriod(r, date))
                m_keys[node].files[Committed] += signedAmount(r, amount, sign);
        });
    }

    // A commitment cited by LIQUIDAC or PAGAMENT: its EMPENHO line; the
    // node of its key when the line counts for the balance.
    std::optional<int> cited(const File& f, const PadFileReader& r, LayoutSpan number)
    {
        blankCommitment(f, r, number);
        if (!m_empenho)
            return std::nullopt;
        const auto it = m_commitments.find(r.text(number));
        if (it == m_commitments.end()) {
            add(Identity::Commitment, f, r,
                QStringLiteral("%1 cita o empenho %2, que %3 não tem: linha %4.")
                    .arg(f.shown, r.text(number), m_empenho.shown)
                    .arg(r.lineNumber()));
            return std::nullopt;
        }
        if (!ofExercise(r.view(number)))
            return std::nullopt;
        return it->second;
    }

    // A line of LIQUIDAC or PAGAMENT: its commitment and liquidation, and the
    // date and signed amount it counts for the balance with.
    struct Movement {
        LayoutSpan number, liquidation, date, amount, sign;

        Movement(const PadLayout& layout, const char* liquidation, const char* date, const char* amount)
            : number(spanOf(layout, "NUMERO_EMPENHO")), liquidation(spanOf(layout, liquidation)),
              date(spanOf(layout, date)), amount(spanOf(layout, amount)), sign(spanOf(layout, "sinal"))
        {
        }
        QString liquidationOf(const PadFileReader& r) const { return r.text(number) + r.text(liquidation); }
    };

    // The movement's commitment cited, and its amount counted under the
    // commitment's key when it counts for the balance.
    void counted(const File& f, const PadFileReader& r, const Movement& m, Amount what)
    {
        if (const auto node = cited(f, r, m.number); node && inPeriod(r, m.date))
            m_keys[*node].files[what] += signedAmount(r, m.amount, m.sign);
    }

    void readLiquidac()
    {
        if (!m_liquidac)
            return;
        const Movement m(LIQUIDAC_layout(), "NUMSUB", "DATAE", "VAPAG");
        read(m_liquidac, LIQUIDAC_layout(), [&](const PadFileReader& r) {
            m_liquidations.insert(m.liquidationOf(r));
            counted(m_liquidac, r, m, Liquidated);
        });
    }

    void readPagament()
    {
        if (!m_pagament)
            return;
        const PadLayout& layout = PAGAMENT_layout();
        const Movement m(layout, "NUMLIQ", "DTLAN", "VALOR");
        const LayoutSpan debit = spanOf(layout, "DEBITO");
        const LayoutSpan credit = spanOf(layout, "CREDITO");
        const LayoutSpan debitUnit = spanOf(layout, "CODLO_DEBITO");
        const LayoutSpan creditUnit = spanOf(layout, "CODLO_CREDITO");
        read(m_pagament, layout, [&](const PadFileReader& r) {
            blank(m_pagament, r, debit, "a conta DEBITO");
            blank(m_pagament, r, credit, "a conta CREDITO");
            for (const LayoutSpan codlo : {debitUnit, creditUnit})
                keyUnit(m_pagament, r, codlo.part(0, 2), codlo.part(2, 2));
            counted(m_pagament, r, m, Paid);
            if (m_liquidac && !m_liquidations.contains(m.liquidationOf(r)))
                add(Identity::Liquidation, m_pagament, r,
                    QStringLiteral("%1 paga a liquidação %2 do empenho %3, que %4 não tem: linha %5.")
                        .arg(m_pagament.shown, withoutLeadingZeros(r.view(m.liquidation)), r.text(m.number),
                             m_liquidac.shown)
                        .arg(r.lineNumber()));
        });
    }

    void readBalDesp()
    {
        if (!m_balDesp)
            return;
        const PadLayout& layout = BAL_DESP_layout();
        const KeyFields key(layout, spanOf(layout, "CATEC"));
        const std::array<LayoutSpan, kAmounts> amounts = {spanOf(layout, "EMPENHADO"), spanOf(layout, "LIQUIDADO"),
                                                          spanOf(layout, "PAGO")};
        read(m_balDesp, layout, [&](const PadFileReader& r) {
            keyUnit(m_balDesp, r, key.organ, key.unit);
            Keys::Node& node = m_keys[m_keys.node(key.of(r))];
            if (node.balanceLine == 0)
                node.balanceLine = r.lineNumber();
            for (int a = 0; a < kAmounts; ++a)
                node.balance[std::size_t(a)] += r.amount(amounts[std::size_t(a)]);
        });
    }

    // The files whose lines name a budget unit (organ and unit in one
    // field); "0000" names none (the synthetic lines of the balances).
    void readUnitFiles()
    {
        if (!m_organs && !m_units)
            return;
        const struct {
            PadItem item;
            const PadLayout& layout;
        } files[] = {
            {PadItem::BAL_REC, BAL_REC_layout()}, {PadItem::RECEITA, RECEITA_layout()},
            {PadItem::BAL_VER, BAL_VER_layout()}, {PadItem::BVER_ENC, BAL_VER_layout()},
            {PadItem::RD_EXTRA, RD_EXTRA_layout()}, {PadItem::CTA_DISP, CTA_DISP_layout()},
            {PadItem::TCE_4111, TCE_4111_layout()},
        };
        for (const auto& [item, layout] : files) {
            const File f = file(item);
            if (!f)
                continue;
            const LayoutSpan unit = spanOf(layout, "UNIORCAM");
            read(f, layout, [&](const PadFileReader& r) {
                const QStringView code = r.view(unit);
                if (!onlyZeros(code))
                    unitUsed(f, r, code.first(2), code.sliced(2));
            });
        }
    }

    // BAL_DESP's amounts against the execution files' lines: committed per
    // key, liquidated and paid per set of keys their commitment numbers
    // join. BAL_DESP writes a key's sum without its sign: a set of keys is
    // held to the sum of its lines, as no key of it sums below zero.
    void compareSums()
    {
        const std::pair<Amount, const File*> amounts[] = {
            {Committed, &m_empenho}, {Liquidated, &m_liquidac}, {Paid, &m_pagament}};
        for (const auto& [amount, source] : amounts) {
            if (!*source)
                continue;
            // Roots in the order of their first key.
            std::map<int, Group> groups;
            for (int n = 0; n < m_keys.size(); ++n) {
                Group& g = groups[amount == Committed ? n : m_keys.root(n)];
                const Keys::Node& node = m_keys[n];
                g.files += node.files[std::size_t(amount)];
                g.balance += node.balance[std::size_t(amount)];
                ++g.keys;
                if (g.first < 0)
                    g.first = n;
                if (node.balanceLine != 0 && (g.line == 0 || node.balanceLine < g.line)) {
                    g.line = node.balanceLine;
                    g.lineKey = n;
                }
            }
            for (const auto& [root, g] : groups)
                if (g.files.abs() != g.balance)
                    reportSum(amount, *source, g);
        }
    }

    struct Group {
        Decimal files, balance;
        int keys = 0;
        int first = -1;     // its first key
        qint64 line = 0;    // its first BAL_DESP line
        int lineKey = -1;   // the key of that line
    };

    void reportSum(Amount amount, const File& source, const Group& g)
    {
        static const char* const kDone[] = {"empenhados", "liquidados", "pagos"};
        const QString done = QString::fromLatin1(kDone[amount]);
        const QString key = m_keys[g.line != 0 ? g.lineKey : g.first].key;
        const QString others = QString::number(g.keys - 1);
        const QString files = shell::FormataValorRelatorio(g.files.abs());
        QString sentence;
        if (g.line == 0)
            sentence = g.keys == 1
                           ? QStringLiteral("%1 não tem a chave %2, em que %3 soma %4 %5.")
                                 .arg(m_balDesp.shown, key, source.shown, files, done)
                           : QStringLiteral("%1 não tem as chaves %2 e mais %3, que dividem números de empenho, em"
                                            " que %4 soma %5 %6.")
                                 .arg(m_balDesp.shown, key, others, source.shown, files, done);
        else
            sentence = g.keys == 1
                           ? QStringLiteral("%1 traz %2 %3 na chave %4 (linha %5), e %6 soma %7 nessa chave.")
                                 .arg(m_balDesp.shown, shell::FormataValorRelatorio(g.balance), done, key)
                                 .arg(g.line)
                                 .arg(source.shown, files)
                           : QStringLiteral("%1 traz %2 %3 nas chaves %4 (linha %5) e mais %6, que dividem números"
                                            " de empenho, e %7 soma %8 nelas.")
                                 .arg(m_balDesp.shown, shell::FormataValorRelatorio(g.balance), done, key)
                                 .arg(g.line)
                                 .arg(others, source.shown, files);
        const QString id = g.line == 0 ? QStringLiteral("Chave ") + key
                                       : QStringLiteral("Linha %1, chave %2").arg(g.line).arg(key);
        m_broken.push_back({Identity(int(Identity::Committed) + amount), m_balDesp.tipo, id, sentence});
    }

    RunContext& m_ctx;
    QString m_folder;
    bool m_mgs;
    std::vector<Broken>& m_broken;
    QString m_exercise;
    QDate m_start, m_end;
    int m_ownDigits;
    int m_headingAt;

    File m_orgao, m_uniorcam, m_credor, m_empenho, m_liquidac, m_pagament, m_balDesp;
    // The registers this run wrote; none when it did not write their file.
    std::optional<std::unordered_set<QString>> m_organs, m_units, m_creditors;
    std::unordered_map<QString, int> m_commitments;   // EMPENHO's numbers, by the node of their key
    std::unordered_set<QString> m_liquidations;       // LIQUIDAC's numbers and liquidations
    Keys m_keys;
};

} // namespace

QString ConfereConjunto::confere()
{
    std::vector<Broken> broken;
    try {
        FolderCheck(m_ctx, m_ctx.prep.CaminhoTXT, false, broken).run();
        FolderCheck(m_ctx, m_ctx.prep.CaminhoTXTMGS, true, broken).run();
    } catch (const Unreadable& u) {
        broken = {u.broken};
    }
    if (broken.empty())
        return QString();

    constexpr std::size_t kShown = 5;
    std::array<std::vector<const Broken*>, kIdentities> byIdentity;
    for (const Broken& b : broken) {
        byIdentity[std::size_t(b.what)].push_back(&b);
        m_ctx.ADICIONA_ERRO(QStringLiteral("CONJUNTO"), b.tipo, b.id, b.sentence,
                            b.solucao.isEmpty() ? remedy(b.what) : b.solucao);
    }
    QString text = QStringLiteral("O conjunto de arquivos não confere:");
    for (const auto& records : byIdentity) {
        for (std::size_t i = 0; i < records.size() && i < kShown; ++i)
            text += u'\r' + records[i]->sentence;
        if (records.size() > kShown)
            text += QStringLiteral("\r... e mais %1 como esse.").arg(records.size() - kShown);
    }
    return text;
}

} // namespace volda::siapc

#include "siapc/run/ConfereConjunto.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include "export/run/RunErrors.h"
#include "platform/db/Decimal.h"
#include "platform/process/SinaisTermino.h"
#include "shell/funcoes/FuncoesNumero.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadFile.h"
#include "siapc/frame/PadFileReader.h"
#include "siapc/frame/Worker.h"
#include "siapc/frame/PadItem.h"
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
#include "siapc/writers/FUNCAO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/ORGAO.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc/writers/PROGRAMA.h"
#include "siapc/writers/PROJATIV.h"
#include "siapc/writers/RD_EXTRA.h"
#include "siapc/writers/RECEITA.h"
#include "siapc/writers/RECURSO.h"
#include "siapc/writers/RUBRICA.h"
#include "siapc/writers/SUBFUNC.h"
#include "siapc/writers/TCE_4111.h"
#include "siapc/writers/UNIORCAM.h"

namespace volda::siapc {

namespace {

// The identities, in the order the message lists them; each name is the
// check column of its log rows.
enum class Regra {
    Leiaute, ChaveNula, ChaveDupl, EmpNumero, Exercicio, EmpCitado, LiqPaga, Orgao, Uniorcam, Credor, Funcao,
    Subfunc, Programa, Projativ, Rubrica, Recurso, ExecEmp, ExecDot, Empenhado, Liquidado, Pago,
};
constexpr int kRegras = 21;
const char* const kNomes[kRegras] = {
    "LEIAUTE", "CHAVE_NULA", "CHAVE_DUPL", "EMP_NUMERO", "EXERCICIO", "EMP_CITADO", "LIQ_PAGA",
    "ORGAO",   "UNIORCAM",   "CREDOR",     "FUNCAO",     "SUBFUNC",   "PROGRAMA",   "PROJATIV",
    "RUBRICA", "RECURSO",    "EXEC_EMP",   "EXEC_DOT",   "EMPENHADO", "LIQUIDADO",  "PAGO",
};
// A run that replaces some files of a folder holding others, and could not
// hold them to a file the folder lacks: a row of the log, not a refusal.
const QString kPasta = QStringLiteral("PASTA");

QString nome(Regra r)
{
    return QString::fromLatin1(kNomes[int(r)]);
}

const QString kKept = QStringLiteral(" a geração não substituiu os arquivos da pasta.");

// What to do when the set's own writer is wrong.
QString suporte()
{
    return QStringLiteral("Os arquivos desta geração discordam entre si e o Tribunal recusaria o conjunto: a"
                          " geração não substituiu os arquivos da pasta. Comunique o suporte, com este log de"
                          " erros.");
}

// What a row of the log tells the user to do.
QString solucao(Regra what)
{
    const auto cadastro = [](const char* what) {
        return QStringLiteral("Confira o cadastro %1 e gere os arquivos de novo:").arg(QString::fromUtf8(what)) + kKept;
    };
    switch (what) {
    case Regra::Orgao:
        return cadastro("do órgão (Órgãos, ou o cadastro próprio de ORGAO)");
    case Regra::Uniorcam:
        return cadastro("da unidade orçamentária (Unidades, ou o cadastro próprio de UNIORCAM)");
    case Regra::Funcao:
        return cadastro("da função (Funções, ou o cadastro próprio de FUNCAO)");
    case Regra::Subfunc:
        return cadastro("da subfunção (Subfunções, ou o cadastro próprio de SUBFUNC)");
    case Regra::Programa:
        return cadastro("do programa (Programas, ou o cadastro próprio de PROGRAMA)");
    case Regra::Projativ:
        return cadastro("do projeto ou atividade (Projetos e atividades, ou o cadastro próprio de PROJATIV)");
    case Regra::Rubrica:
        return QStringLiteral("Cadastre a rubrica no plano de contas da despesa (TABCATEC) ou no cadastro próprio de"
                              " RUBRICA, ou corrija a classificação da dotação ou do empenho, e gere os arquivos de"
                              " novo:")
               + kKept;
    case Regra::Recurso:
        return QStringLiteral("Cadastre a fonte de recurso (Fontes de recurso em uso) ou corrija a do empenho ou da"
                              " dotação, e gere os arquivos de novo:")
               + kKept;
    case Regra::EmpNumero:
        return QStringLiteral("Dê a cada empenho da entidade o seu próprio número (uma anulação leva o número do"
                              " empenho que anula, com o valor negativo) e gere os arquivos de novo:")
               + kKept;
    case Regra::Exercicio:
        return QStringLiteral("Corrija a data do registro: os empenhos do exercício e as suas liquidações e"
                              " pagamentos são datados de 1º de janeiro até o fim do período. Gere os arquivos de"
                              " novo:")
               + kKept;
    case Regra::ExecEmp:
        return QStringLiteral("Confira os valores do empenho, das suas anulações, liquidações e pagamentos (o pago"
                              " não passa do liquidado, nem o liquidado do empenhado) e gere os arquivos de novo:")
               + kKept;
    default:
        return suporte();
    }
}

// One broken record: where the log puts it, the sentence that says it and
// what to do.
struct Broken {
    QString tipo;
    QString id;
    QString frase;
    QString solucao;
};

// The broken records of a run, by rule: the first kGuardadas of each are
// kept for the log, the rest counted.
class Quebras {
public:
    static constexpr std::size_t kGuardadas = 200;

    Quebras()
    {
        for (int r = 0; r < kRegras; ++r)
            m_kinds.push_back({nome(Regra(r)), {}, 0});
    }

    // Whether a record of `regra` would be kept: the sentence is only made then.
    bool guarda(const QString& regra) { return kind(regra).kept.size() < kGuardadas; }
    void add(const QString& regra, Broken b)
    {
        Kind& k = kind(regra);
        if (k.kept.size() < kGuardadas)
            k.kept.push_back(std::move(b));
        else
            ++k.more;
    }
    // One more of `regra`, beyond what is kept.
    void conta(const QString& regra) { ++kind(regra).more; }
    // The records of `other`, as if found after these: what `other` kept
    // is kept while there is room, the rest counted.
    void junta(const Quebras& other)
    {
        for (const Kind& k : other.m_kinds) {
            if (k.kept.empty())
                continue;
            for (const Broken& b : k.kept)
                add(k.regra, b);
            kind(k.regra).more += k.more;
        }
    }

    bool vazio() const
    {
        return std::all_of(m_kinds.begin(), m_kinds.end(), [](const Kind& k) { return k.kept.empty(); });
    }

    void registra(RunContext& ctx) const
    {
        for (const Kind& k : m_kinds) {
            for (const Broken& b : k.kept)
                ctx.ADICIONA_ERRO(k.regra, b.tipo, b.id, b.frase, b.solucao);
            if (k.more > 0)
                ctx.ADICIONA_ERRO(k.regra, k.kept.back().tipo, QStringLiteral("... e mais %1").arg(k.more),
                                  QStringLiteral("... e mais %1 registros quebram a regra %2 como esses.")
                                      .arg(k.more)
                                      .arg(k.regra),
                                  k.kept.back().solucao);
        }
    }

    QString mensagem() const
    {
        constexpr std::size_t kShown = 5;
        QString text = QStringLiteral("O conjunto de arquivos não confere:");
        for (const Kind& k : m_kinds) {
            for (std::size_t i = 0; i < k.kept.size() && i < kShown; ++i)
                text += u'\r' + k.kept[i].frase;
            const qint64 rest = qint64(k.kept.size()) + k.more - qint64(kShown);
            if (rest > 0)
                text += QStringLiteral("\r... e mais %1 como esse.").arg(rest);
        }
        return text;
    }

private:
    struct Kind {
        QString regra;
        std::vector<Broken> kept;
        qint64 more = 0;
    };
    Kind& kind(const QString& regra)
    {
        const auto it =
            std::find_if(m_kinds.begin(), m_kinds.end(), [&](const Kind& k) { return k.regra == regra; });
        if (it != m_kinds.end())
            return *it;
        m_kinds.push_back({regra, {}, 0});
        return m_kinds.back();
    }

    std::vector<Kind> m_kinds;
};

// A file the reader refused: nothing read after it can be trusted, so the
// check ends with it alone.
struct Unreadable {
    Broken broken;
};

// A worker's cancel: the owner's word, or a termination signal. The run's
// view is read on the owner's thread alone.
void stopWhenAsked(const std::atomic<bool>& stop)
{
    if (stop.load(std::memory_order_relaxed) || platform::SinalTerminoRecebido() != 0)
        throw exportrun::RunCancelled();
}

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

QString money(const Decimal& value)
{
    return shell::FormataValorRelatorio(value);
}

// Committed, liquidated and paid.
enum Amount { Committed, Liquidated, Paid, kAmounts };
using Amounts = std::array<Decimal, kAmounts>;
const char* const kDone[] = {"empenhados", "liquidados", "pagos"};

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

// The registers of codes a line of EMPENHO or BAL_DESP names: the rule,
// the file, its layout, its code field and what the code is called.
struct CodeRegister {
    Regra regra;
    PadItem item;
    const PadLayout& (*layout)();
    const char* field;
    const char* what;
};
const CodeRegister kCodeRegisters[] = {
    {Regra::Funcao, PadItem::FUNCAO, &FUNCAO_layout, "FUNCAO", "a função"},
    {Regra::Subfunc, PadItem::SUBFUNC, &SUBFUNC_layout, "SUBFUNCAO", "a subfunção"},
    {Regra::Programa, PadItem::PROGRAMA, &PROGRAMA_layout, "PROGRAMA", "o programa"},
    {Regra::Projativ, PadItem::PROJATIV, &PROJATIV_layout, "PROJATIV", "o projeto ou atividade"},
    {Regra::Recurso, PadItem::RECURSO, &RECURSO_layout, "FONINDUSO", "a fonte de recurso"},
};

// A file of the folder the check reads: this run's, waiting for the publish,
// or the one the folder holds, of the run's entity and period.
struct File {
    QString name;     // in the folder
    QString tipo;     // in the log
    QString shown;    // in a sentence
    QString path;     // what is read; empty for none
    bool staged = false;
    explicit operator bool() const { return !path.isEmpty(); }
};

// The checks of one folder of the run.
class FolderCheck {
public:
    FolderCheck(RunContext& ctx, const QString& folder, bool mgs, Quebras& quebras, std::vector<Broken>& notas)
        : m_ctx(ctx), m_folder(folder), m_mgs(mgs), m_quebras(quebras), m_notas(notas),
          m_exercise(ctx.prep.ANO.trimmed()), m_start(m_exercise.toInt(), 1, 1), m_end(ctx.prep.DtFim),
          m_ownDigits(expenditure::ownNumberDigits(ctx.settings)),
          m_headingAt(EMPENHO::zeroAfterHeading(ctx.settings) ? 0 : 1),
          // The file names no entity: a number is its entity's only in
          // the run of one entity, or when it carries the entity's code.
          m_numberPerEntity(ctx.prep.TipoEntidade == u"E" || m_ownDigits < 6),
          m_header(PadFile::headerLine(ctx, PadFile::Header::Standard).left(38))
    {
    }

    // What the check reads, looked up on the run's thread (the writers and
    // the run's files are not for another): false when the run writes
    // nothing into the folder.
    bool prepare()
    {
        if (m_folder.isEmpty())
            return false;
        for (int i = 0; i < kPadItemCount; ++i) {
            const auto writers = writersFor(PadItem(i), m_ctx);
            if (!writers.empty() && holdsItem(PadItem(i)))
                m_names[std::size_t(i)] = writers.front()->fileName();
        }
        if (!writesHere())
            return false;
        m_orgao = file(PadItem::ORGAO);
        m_uniorcam = file(PadItem::UNIORCAM);
        m_credor = file(PadItem::CREDOR);
        m_rubrica = file(PadItem::RUBRICA);
        for (const CodeRegister& c : kCodeRegisters)
            m_registerFiles[std::size_t(c.regra)] = file(c.item);
        m_empenho = file(PadItem::EMPENHO);
        m_liquidac = file(PadItem::LIQUIDAC);
        m_pagament = file(PadItem::PAGAMENT);
        m_balDesp = file(PadItem::BAL_DESP);
        // The balance files' sums, through the same files, log and cancel:
        // the lines a check here reads are fed to them as they go by.
        m_saldos.emplace([this](PadItem item) -> std::optional<ArquivoConferido> {
            const std::optional<File> f = arquivo(item);
            if (!f)
                return std::nullopt;
            return ArquivoConferido{f->name, f->tipo, f->shown, f->path, f->staged};
        });
        if (m_orgao || m_uniorcam)
            for (const UnitFile& u : unitFiles())
                file(u.item);
        return true;
    }

    // The check itself, on any thread: `stop`, when given, is the owner's
    // word to end it (a worker reads no more of the run).
    void check(const std::atomic<bool>* stop)
    {
        m_stop = stop;
        readRegisters();
        // The journal is by far the largest file and only the registers bear
        // on it: it is read meanwhile, on a thread of its own.
        std::optional<Apart> journal;
        if (!m_stop)
            startApart(journal, PadItem::TCE_4111);
        readEmpenho();
        readLiquidac();
        readPagament();
        readBalDesp();
        readUnitFiles(journal ? std::optional(journal->item) : std::nullopt);
        if (journal)
            finishApart(*journal);
        compareCommitments();
        if (m_balDesp && m_empenho)
            compareSums();
        m_saldos->confere([this] { verificaCancelamento(); },
                          [this](const IdentidadeQuebrada& q) { quebra(q.regra, q.tipo, q.id, q.frase, q.solucao); });
        notUnchecked();
    }

    // For the checks of other families over the same folder: the file of
    // `item` this check reads (none when neither the run nor the folder has
    // it), a broken record under a rule of theirs, and the run's cancel.
    std::optional<File> arquivo(PadItem item) const
    {
        File f = file(item);
        return f ? std::optional<File>(std::move(f)) : std::nullopt;
    }
    void quebra(const QString& regra, const QString& tipo, const QString& id, const QString& frase,
                const QString& solucao)
    {
        m_quebras.add(regra, {tipo, id, frase, solucao});
    }
    void verificaCancelamento() const
    {
        if (m_stop) {
            stopWhenAsked(*m_stop);
            return;
        }
        m_ctx.view().processEvents();
        if (m_ctx.view().cancelRequested() || platform::SinalTerminoRecebido() != 0)
            throw exportrun::RunCancelled();
    }

private:
    // The items a folder holds: the MGS folder only those of its list.
    bool holdsItem(PadItem item) const
    {
        if (!m_mgs)
            return true;
        for (int i = 0; i < kMgsItemCount; ++i)
            if (padItemOf(MgsItem(i)) == item)
                return true;
        return false;
    }

    QString pathOf(PadItem item, QString* name = nullptr) const
    {
        const QString& n = m_names[std::size_t(item)];
        if (n.isEmpty())
            return QString();
        if (name)
            *name = n;
        return m_folder + u'/' + n;
    }

    // Whether this run writes a file into the folder.
    bool writesHere() const
    {
        for (int i = 0; i < kPadItemCount; ++i) {
            const QString path = pathOf(PadItem(i));
            if (!path.isEmpty() && m_ctx.runFiles.holds(path))
                return true;
        }
        return false;
    }

    // The file of `item`: this run's, else the folder's when it is of the
    // run's entity and period (its header says so), else none. Looked up
    // once, by prepare(), for a check that may run on another thread.
    File file(PadItem item) const
    {
        std::optional<File>& known = m_files[std::size_t(item)];
        if (!known)
            known = lookUp(item);
        return *known;
    }
    File lookUp(PadItem item) const
    {
        File f;
        const QString path = pathOf(item, &f.name);
        if (path.isEmpty())
            return f;
        f.tipo = m_mgs ? f.name + QStringLiteral(" (MGS)") : f.name;
        if (m_ctx.runFiles.holds(path)) {
            f.shown = m_mgs ? f.name + QStringLiteral(" da pasta MGS") : f.name;
            f.path = m_ctx.runFiles.stagedPath(path);
            f.staged = true;
            return f;
        }
        // Only a regular file is opened: a FIFO would never answer.
        if (!QFileInfo(path).isFile())
            return f;
        QFile published(path);
        if (!published.open(QIODevice::ReadOnly) || published.read(m_header.size()) != m_header.toLatin1()) {
            m_otherRun.push_back(f.name);
            return f;
        }
        f.shown = f.name + (m_mgs ? QStringLiteral(" já publicado na pasta MGS") : QStringLiteral(" já publicado na pasta"));
        f.path = path;
        m_published = true;
        return f;
    }

    // Streams the file's detail lines through `layout`. A file the system
    // cannot read stops the run; one that is not what its layout says ends
    // the check with that alone. The run's cancel is read as it goes.
    template <class Each>
    void read(const File& f, const PadLayout& layout, Each each, std::optional<PadItem> item = std::nullopt)
    {
        if (!f)
            return;
        // The balance rules that read the same file take its lines here.
        const bool feeds = item && m_saldos && m_saldos->le(*item);
        readLines(
            f, layout,
            [&](const PadFileReader& r) {
                each(r);
                if (feeds)
                    m_saldos->linha(*item, r);
            },
            [this] { verificaCancelamento(); });
        if (feeds)
            m_saldos->lido(*item);
    }

    // The same on any thread, `poll` the cancel.
    template <class Each, class Poll>
    static void readLines(const File& f, const PadLayout& layout, Each each, Poll poll)
    {
        poll();
        std::optional<PadFileReader> r;
        try {
            r.emplace(f.path, layout);
            while (r->next()) {
                if ((r->lineNumber() & 0xFFF) == 0)
                    poll();
                each(*r);
            }
        } catch (const PadReadError& e) {
            QString detail = e.detail();
            detail.replace(f.path, f.shown);
            if (e.fileFault() || !r)
                throw RunError((f.staged ? QStringLiteral("Não foi possível ler de volta o arquivo %1 desta geração.")
                                         : QStringLiteral("Não foi possível ler o arquivo %1."))
                                   .arg(f.shown)
                               + u'\r' + detail);
            throw Unreadable{{f.tipo, QStringLiteral("Linha %1").arg(r->lineNumber()),
                              QStringLiteral("%1 não segue o seu leiaute. %2").arg(f.shown, detail),
                              f.staged ? suporte()
                                       : QStringLiteral("Gere o conjunto inteiro de arquivos desta pasta:") + kKept}};
        }
    }

    // The line and the record it names: "12, empenho 0002024000123".
    static QString lineOf(const PadFileReader& r)
    {
        const QString record = r.layout().recordOf(r.line());
        return QString::number(r.lineNumber()) + (record.isEmpty() ? QString() : QStringLiteral(", ") + record);
    }
    static QString lineText(const PadFileReader& r) { return QStringLiteral("linha ") + lineOf(r); }

    // The line's record of `f` broke `what`, as the sentence `make` gives
    // says, when a file of the identity is this run's.
    template <class Make>
    void add(Regra what, const File& f, const File& other, const PadFileReader& r, Make make,
             const QString& remedy = QString())
    {
        addTo(m_quebras, what, f, other, r, make, remedy);
    }
    template <class Make>
    static void addTo(Quebras& quebras, Regra what, const File& f, const File& other, const PadFileReader& r,
                      Make make, const QString& remedy = QString())
    {
        if (!f.staged && !other.staged)
            return;
        const QString regra = nome(what);
        if (!quebras.guarda(regra)) {
            quebras.conta(regra);
            return;
        }
        quebras.add(regra, {f.tipo, QStringLiteral("Linha ") + lineOf(r), make(),
                            remedy.isEmpty() ? solucao(what) : remedy});
    }

    // A key field of only zeros is an error of its line.
    void blank(const File& f, const PadFileReader& r, LayoutSpan span, const char* what)
    {
        if (onlyZeros(r.view(span)))
            add(Regra::ChaveNula, f, f, r, [&] {
                return QStringLiteral("%1 traz %2 só com zeros: %3.").arg(f.shown, QString::fromUtf8(what), lineText(r));
            });
    }

    // A commitment number whose own number (its last digits) is zeros.
    void blankCommitment(const File& f, const PadFileReader& r, LayoutSpan number)
    {
        blank(f, r, number.part(number.width - m_ownDigits, m_ownDigits), "o número do empenho");
    }

    // A key of a register met again: one line per key. The writers list a
    // code of the own register and of the system's twice.
    void once(std::unordered_map<QString, qint64>& seen, const File& f, const PadFileReader& r, const QString& key,
              const QString& what)
    {
        const auto [it, added] = seen.try_emplace(key, r.lineNumber());
        if (added)
            return;
        const qint64 first = it->second;
        // CREDOR and RECURSO come from the system's register alone.
        const QString register_ = f.name.section(u'.', 0, 0);
        const bool ownRegister = register_ != u"CREDOR" && register_ != u"RECURSO";
        const QString remedy =
            ownRegister ? QStringLiteral("Deixe o código uma só vez, no ano do exercício, entre o cadastro próprio de"
                                         " %1 e o cadastro do sistema, e gere os arquivos de novo:")
                                  .arg(register_)
                              + kKept
                        : suporte();
        add(
            Regra::ChaveDupl, f, f, r,
            [&] {
                return QStringLiteral("%1 traz %2 em mais de uma linha: linhas %3 e %4.")
                    .arg(f.shown, what)
                    .arg(first)
                    .arg(r.lineNumber());
            },
            remedy);
    }

    // The organ and unit a line uses: the organ in ORGAO, both in UNIORCAM.
    void unitUsed(const File& f, const PadFileReader& r, QStringView organ, QStringView unit)
    {
        unitUsed(m_quebras, m_knownUnit, f, r, organ, unit);
    }
    // The same into `quebras`: the registers are not changed once read, so a
    // file read apart holds its lines to them, with its own `known`.
    void unitUsed(Quebras& quebras, std::pair<QString, QString>& known, const File& f, const PadFileReader& r,
                  QStringView organ, QStringView unit) const
    {
        // A file's lines come unit by unit: the unit of the line before,
        // found in both registers, is not looked up again.
        if (organ == known.first && unit == known.second)
            return;
        const QString both = organ.toString() + unit.toString();
        const bool organKnown = !m_organs || m_organs->contains(organ.toString());
        const bool unitKnown = !m_units || m_units->contains(both);
        if (organKnown && unitKnown) {
            known = {organ.toString(), unit.toString()};
            return;
        }
        if (!organKnown)
            addTo(quebras, Regra::Orgao, f, m_orgao, r, [&] {
                return QStringLiteral("%1 usa o órgão %2, que %3 não tem: %4.")
                    .arg(f.shown, organ.toString(), m_orgao.shown, lineText(r));
            });
        if (!unitKnown)
            addTo(quebras, Regra::Uniorcam, f, m_uniorcam, r, [&] {
                return QStringLiteral("%1 usa a unidade orçamentária %2.%3, que %4 não tem: %5.")
                    .arg(f.shown, organ.toString(), unit.toString(), m_uniorcam.shown, lineText(r));
            });
    }
    // An organ and unit that are a key of the line: neither zeros, and used.
    void keyUnit(const File& f, const PadFileReader& r, LayoutSpan organ, LayoutSpan unit)
    {
        blank(f, r, organ, "o órgão");
        blank(f, r, unit, "a unidade");
        unitUsed(f, r, r.view(organ), r.view(unit));
    }

    // A code of the line in its register (when the folder has it).
    void codeIn(Regra regra, const File& f, const PadFileReader& r, LayoutSpan span)
    {
        const auto& codes = m_codes[std::size_t(regra)];
        if (!codes || codes->contains(r.text(span)))
            return;
        const CodeRegister& c = *std::find_if(std::begin(kCodeRegisters), std::end(kCodeRegisters),
                                              [&](const CodeRegister& c) { return c.regra == regra; });
        const File& reg = m_registerFiles[std::size_t(regra)];
        add(regra, f, reg, r, [&] {
            return QStringLiteral("%1 usa %2 %3, que %4 não tem: %5.")
                .arg(f.shown, QString::fromUtf8(c.what), r.text(span), reg.shown, lineText(r));
        });
    }

    // The function, subfunction, program and action of an allocation key.
    void classificationIn(const File& f, const PadFileReader& r, const KeyFields& key)
    {
        codeIn(Regra::Funcao, f, r, key.function);
        codeIn(Regra::Subfunc, f, r, key.subfunction);
        codeIn(Regra::Programa, f, r, key.program);
        codeIn(Regra::Projativ, f, r, key.action);
    }

    void readRegisters()
    {
        if (m_credor) {
            m_creditors.emplace();
            std::unordered_map<QString, qint64> seen;
            const LayoutSpan code = spanOf(CREDOR_layout(), "CODIF");
            read(m_credor, CREDOR_layout(), [&](const PadFileReader& r) {
                const QString c = r.text(code);
                once(seen, m_credor, r, c, QStringLiteral("o credor ") + withoutLeadingZeros(c));
                m_creditors->insert(c);
            });
        }
        if (m_orgao) {
            m_organs.emplace();
            std::unordered_map<QString, qint64> seen;
            const LayoutSpan year = spanOf(ORGAO_layout(), "ANO");
            const LayoutSpan organ = spanOf(ORGAO_layout(), "ORGAO");
            read(m_orgao, ORGAO_layout(), [&](const PadFileReader& r) {
                blank(m_orgao, r, organ, "o órgão");
                once(seen, m_orgao, r, r.text(year) + r.text(organ),
                     QStringLiteral("o órgão %1 de %2").arg(r.text(organ), r.text(year)));
                m_organs->insert(r.text(organ));
            });
        }
        if (m_uniorcam) {
            // Its own lines are checked against ORGAO alone: the set is
            // kept once it is read.
            std::unordered_set<QString> units;
            std::unordered_map<QString, qint64> seen;
            const LayoutSpan year = spanOf(UNIORCAM_layout(), "ANO");
            const LayoutSpan organ = spanOf(UNIORCAM_layout(), "ORGAO");
            const LayoutSpan unit = spanOf(UNIORCAM_layout(), "UNIDADE");
            read(m_uniorcam, UNIORCAM_layout(), [&](const PadFileReader& r) {
                keyUnit(m_uniorcam, r, organ, unit);
                once(seen, m_uniorcam, r, r.text(year) + r.text(organ) + r.text(unit),
                     QStringLiteral("a unidade orçamentária %1.%2 de %3").arg(r.text(organ), r.text(unit), r.text(year)));
                units.insert(r.text(organ) + r.text(unit));
            });
            m_units = std::move(units);
            m_knownUnit = {};
        }
        for (const CodeRegister& c : kCodeRegisters) {
            const File& f = m_registerFiles[std::size_t(c.regra)];
            if (!f)
                continue;
            const PadLayout& layout = c.layout();
            const bool byYear = c.regra != Regra::Recurso;
            const LayoutSpan year = byYear ? spanOf(layout, "ANO") : LayoutSpan{0, 0};
            const LayoutSpan code = spanOf(layout, c.field);
            auto& codes = m_codes[std::size_t(c.regra)].emplace();
            std::unordered_map<QString, qint64> seen;
            read(f, layout, [&](const PadFileReader& r) {
                const QString text = r.text(code);
                once(seen, f, r, r.text(year) + text,
                     byYear ? QStringLiteral("%1 %2 de %3").arg(QString::fromUtf8(c.what), text, r.text(year))
                            : QStringLiteral("%1 %2").arg(QString::fromUtf8(c.what), text));
                codes.insert(text);
            });
        }
        if (m_rubrica) {
            m_headings.emplace();
            std::unordered_map<QString, qint64> seen;
            const LayoutSpan year = spanOf(RUBRICA_layout(), "ANO");
            const LayoutSpan code = spanOf(RUBRICA_layout(), "RUBRICA");
            read(m_rubrica, RUBRICA_layout(), [&](const PadFileReader& r) {
                const QString text = r.text(code);
                once(seen, m_rubrica, r, r.text(year) + text,
                     QStringLiteral("a rubrica %1 de %2").arg(text, r.text(year)));
                m_headings->insert(text);
                // The element of BAL_DESP: the heading's first six digits,
                // wherever the added zero stands.
                m_elements.insert(text.left(6));
                m_elements.insert(text.mid(1, 6));
            });
        }
    }

    // A date field of the execution files as the user reads it.
    static QString dateText(const PadFileReader& r, LayoutSpan date)
    {
        if (onlyZeros(r.view(date)))
            return QStringLiteral("sem data");
        return QStringLiteral("com a data ") + r.date(date).toString(QStringLiteral("dd/MM/yyyy"));
    }

    // A line of the exercise's own commitments is dated from 1 January to
    // the period end; the balance would leave out any other.
    void inExercise(const File& f, const PadFileReader& r, LayoutSpan number, LayoutSpan date, const QString& record)
    {
        if (!ofExercise(r.view(number)))
            return;
        if (!onlyZeros(r.view(date))) {
            const QDate d = r.date(date);
            if (d >= m_start && d <= m_end)
                return;
        }
        add(Regra::Exercicio, f, f, r, [&] {
            return QStringLiteral("%1 traz %2 %3, fora do exercício (de %4 a %5): linha %6.")
                .arg(f.shown, record, dateText(r, date), m_start.toString(QStringLiteral("dd/MM/yyyy")),
                     m_end.toString(QStringLiteral("dd/MM/yyyy")))
                .arg(r.lineNumber());
        });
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

    // A commitment of EMPENHO: the node of its key, its lines' amounts and
    // the lines of it that are not annulments.
    struct Commitment {
        int node = 0;
        qint64 line = 0;   // its first line in EMPENHO
        Amounts sums;
        int commitments = 0;
        qint64 commitmentLine = 0;   // its first line that is not an annulment
    };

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
        const LayoutSpan resources[] = {spanOf(layout, "FONTE"), spanOf(layout, "FONTE_CONTRAPARTIDA")};
        read(m_empenho, layout, [&](const PadFileReader& r) {
            keyUnit(m_empenho, r, key.organ, key.unit);
            blankCommitment(m_empenho, r, number);
            if (m_creditors && !m_creditors->contains(r.text(creditor)))
                add(Regra::Credor, m_empenho, m_credor, r, [&] {
                    return QStringLiteral("%1 cita o credor %2, que %3 não tem: %4.")
                        .arg(m_empenho.shown, withoutLeadingZeros(r.view(creditor)), m_credor.shown, lineText(r));
                });
            classificationIn(m_empenho, r, key);
            headingIn(r, heading);
            for (const LayoutSpan resource : resources)
                if (!onlyZeros(r.view(resource)))
                    codeIn(Regra::Recurso, m_empenho, r, resource);
            inExercise(m_empenho, r, number, date, QStringLiteral("o empenho ") + r.text(number));

            const int node = m_keys.node(key.of(r));
            const auto found = m_commitments.try_emplace(r.text(number), Commitment{node, r.lineNumber()});
            Commitment& c = found.first->second;
            if (!found.second)
                m_keys.join(c.node, node);
            const Decimal value = signedAmount(r, amount, sign);
            c.sums[Committed] += value;
            if (ofExercise(r.view(number)))
                m_keys[node].files[Committed] += value;
            // An annulment bears the number of the commitment it annuls, and a
            // carried commitment may come as two lines of one number, its
            // processed and unprocessed parts.
            if (r.view(sign) == u"-" || !ofExercise(r.view(number)))
                return;
            if (++c.commitments == 1)
                c.commitmentLine = r.lineNumber();
            else if (c.commitments == 2 && m_numberPerEntity)
                add(Regra::EmpNumero, m_empenho, m_empenho, r, [&] {
                    return QStringLiteral("%1 traz dois empenhos de número %2, que o Tribunal não distingue:"
                                          " linhas %3 e %4.")
                        .arg(m_empenho.shown, r.text(number))
                        .arg(c.commitmentLine)
                        .arg(r.lineNumber());
                });
        });
    }

    // EMPENHO's heading in RUBRICA: as written, or its fourteen digits with
    // the added zero on either side (the two files each put it in its place).
    void headingIn(const PadFileReader& r, LayoutSpan heading)
    {
        if (!m_headings)
            return;
        const QString written = r.text(heading);
        const QString digits = m_headingAt == 0 ? written.left(14) : written.mid(1);
        if (m_headings->contains(written) || m_headings->contains(digits + u'0')
            || m_headings->contains(u'0' + digits))
            return;
        add(Regra::Rubrica, m_empenho, m_rubrica, r, [&] {
            return QStringLiteral("%1 usa a rubrica %2, que %3 não tem: %4.")
                .arg(m_empenho.shown, digits, m_rubrica.shown, lineText(r));
        });
    }

    // A commitment cited by LIQUIDAC or PAGAMENT: its EMPENHO entry.
    Commitment* cited(const File& f, const PadFileReader& r, LayoutSpan number)
    {
        blankCommitment(f, r, number);
        if (!m_empenho)
            return nullptr;
        const auto it = m_commitments.find(r.text(number));
        if (it == m_commitments.end()) {
            add(Regra::EmpCitado, f, m_empenho, r, [&] {
                return QStringLiteral("%1 cita o empenho %2, que %3 não tem: linha %4.")
                    .arg(f.shown, r.text(number), m_empenho.shown)
                    .arg(r.lineNumber());
            });
            return nullptr;
        }
        return &it->second;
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

    // The movement dated in the exercise, its commitment cited, and its
    // amount counted for the commitment and under its key, whatever its date.
    void counted(const File& f, const PadFileReader& r, const Movement& m, Amount what, const QString& record)
    {
        inExercise(f, r, m.number, m.date, record);
        if (Commitment* c = cited(f, r, m.number)) {
            const Decimal value = signedAmount(r, m.amount, m.sign);
            c->sums[std::size_t(what)] += value;
            if (ofExercise(r.view(m.number)))
                m_keys[c->node].files[std::size_t(what)] += value;
        }
    }

    void readLiquidac()
    {
        if (!m_liquidac)
            return;
        const Movement m(LIQUIDAC_layout(), "NUMSUB", "DATAE", "VAPAG");
        read(m_liquidac, LIQUIDAC_layout(), [&](const PadFileReader& r) {
            m_liquidations.insert(m.liquidationOf(r));
            counted(m_liquidac, r, m, Liquidated,
                    QStringLiteral("a liquidação %1 do empenho %2")
                        .arg(withoutLeadingZeros(r.view(m.liquidation)), r.text(m.number)));
        });
    }

    void readPagament()
    {
        if (!m_pagament)
            return;
        const PadLayout& layout = PAGAMENT_layout();
        const Movement m(layout, "NUMLIQ", "DTLAN", "VALOR");
        const LayoutSpan order = spanOf(layout, "ORDPGSEQ");
        const LayoutSpan debit = spanOf(layout, "DEBITO");
        const LayoutSpan credit = spanOf(layout, "CREDITO");
        const LayoutSpan debitUnit = spanOf(layout, "CODLO_DEBITO");
        const LayoutSpan creditUnit = spanOf(layout, "CODLO_CREDITO");
        read(m_pagament, layout, [&](const PadFileReader& r) {
            blank(m_pagament, r, debit, "a conta DEBITO");
            blank(m_pagament, r, credit, "a conta CREDITO");
            for (const LayoutSpan codlo : {debitUnit, creditUnit})
                keyUnit(m_pagament, r, codlo.part(0, 2), codlo.part(2, 2));
            counted(m_pagament, r, m, Paid,
                    QStringLiteral("o pagamento %1 do empenho %2")
                        .arg(withoutLeadingZeros(r.view(order)), r.text(m.number)));
            if (m_liquidac && !m_liquidations.contains(m.liquidationOf(r)))
                add(Regra::LiqPaga, m_pagament, m_liquidac, r, [&] {
                    return QStringLiteral("%1 paga a liquidação %2 do empenho %3, que %4 não tem: linha %5.")
                        .arg(m_pagament.shown, withoutLeadingZeros(r.view(m.liquidation)), r.text(m.number),
                             m_liquidac.shown)
                        .arg(r.lineNumber());
                });
        });
    }

    void readBalDesp()
    {
        if (!m_balDesp)
            return;
        const PadLayout& layout = BAL_DESP_layout();
        const LayoutSpan element = spanOf(layout, "CATEC");
        const KeyFields key(layout, element);
        const std::array<LayoutSpan, kAmounts> amounts = {spanOf(layout, "EMPENHADO"), spanOf(layout, "LIQUIDADO"),
                                                          spanOf(layout, "PAGO")};
        read(
            m_balDesp, layout,
            [&](const PadFileReader& r) {
                keyUnit(m_balDesp, r, key.organ, key.unit);
                classificationIn(m_balDesp, r, key);
                if (m_headings && !m_elements.contains(r.text(element)))
                    add(Regra::Rubrica, m_balDesp, m_rubrica, r, [&] {
                        return QStringLiteral("%1 usa o elemento %2, que nenhuma rubrica de %3 tem: %4.")
                            .arg(m_balDesp.shown, r.text(element), m_rubrica.shown, lineText(r));
                    });
                const QString k = key.of(r);
                Keys::Node& node = m_keys[m_keys.node(k)];
                if (node.balanceLine == 0) {
                    node.balanceLine = r.lineNumber();
                } else {
                    add(Regra::ChaveDupl, m_balDesp, m_balDesp, r, [&] {
                        return QStringLiteral("%1 traz a dotação de chave %2 em mais de uma linha: linhas %3 e %4.")
                            .arg(m_balDesp.shown, k)
                            .arg(node.balanceLine)
                            .arg(r.lineNumber());
                    });
                }
                Amounts line;
                for (int a = 0; a < kAmounts; ++a) {
                    line[std::size_t(a)] = r.amount(amounts[std::size_t(a)]);
                    node.balance[std::size_t(a)] += line[std::size_t(a)];
                }
                for (const Amount a : {Liquidated, Paid})
                    if (line[std::size_t(a)] > line[std::size_t(a - 1)])
                        add(Regra::ExecDot, m_balDesp, m_balDesp, r, [&] {
                            return QStringLiteral("%1 traz %2 %3 e só %4 %5 na dotação de chave %6: linha %7.")
                                .arg(m_balDesp.shown, money(line[std::size_t(a)]), QString::fromLatin1(kDone[a]),
                                     money(line[std::size_t(a - 1)]), QString::fromLatin1(kDone[a - 1]), k)
                                .arg(r.lineNumber());
                        });
            },
            PadItem::BAL_DESP);
    }

    // The files whose lines name a budget unit (organ and unit in one
    // field); "0000" names none (the synthetic lines of the balances).
    struct UnitFile {
        PadItem item;
        const PadLayout& layout;
    };
    static std::array<UnitFile, 7> unitFiles()
    {
        return {{
            {PadItem::BAL_REC, BAL_REC_layout()}, {PadItem::RECEITA, RECEITA_layout()},
            {PadItem::BAL_VER, BAL_VER_layout()}, {PadItem::BVER_ENC, BAL_VER_layout()},
            {PadItem::RD_EXTRA, RD_EXTRA_layout()}, {PadItem::CTA_DISP, CTA_DISP_layout()},
            {PadItem::TCE_4111, TCE_4111_layout()},
        }};
    }
    // Neither side of this run: nothing to hold it to.
    bool heldToUnits(const File& f) const { return f && (f.staged || m_orgao.staged || m_uniorcam.staged); }

    // All but the one read apart.
    void readUnitFiles(std::optional<PadItem> apart)
    {
        if (!m_organs && !m_units)
            return;
        for (const auto& [item, layout] : unitFiles()) {
            const File f = file(item);
            if (item == apart || !heldToUnits(f))
                continue;
            const LayoutSpan unit = spanOf(layout, "UNIORCAM");
            read(f, layout, [&](const PadFileReader& r) { unitLine(m_quebras, m_knownUnit, f, r, unit); }, item);
        }
    }
    void unitLine(Quebras& quebras, std::pair<QString, QString>& known, const File& f, const PadFileReader& r,
                  LayoutSpan unit) const
    {
        const QStringView code = r.view(unit);
        if (!onlyZeros(code))
            unitUsed(quebras, known, f, r, code.first(2), code.sliced(2));
    }

    // A unit file read on a thread of its own: what it finds broken, and
    // whether it feeds the balance rules, kept until it is done.
    struct Apart {
        PadItem item;
        bool feeds = false;
        Quebras quebras;
        std::optional<Worker> worker;   // last: joined before the rest goes
    };

    // Starts reading the unit file `item` apart, when it is read at all.
    void startApart(std::optional<Apart>& apart, PadItem item)
    {
        if (!m_organs && !m_units)
            return;
        const File f = file(item);
        if (!heldToUnits(f))
            return;
        const auto files = unitFiles();
        const PadLayout* layout =
            &std::find_if(files.begin(), files.end(), [&](const UnitFile& u) { return u.item == item; })->layout;
        Apart& a = apart.emplace();
        a.item = item;
        a.feeds = m_saldos && m_saldos->le(item);
        std::function<void(const PadFileReader&)> feed;
        if (a.feeds)
            feed = m_saldos->alimentador(item);
        a.worker.emplace([this, &a, f, layout, feed](const std::atomic<bool>& stop) {
            std::pair<QString, QString> known;
            const LayoutSpan unit = spanOf(*layout, "UNIORCAM");
            readLines(
                f, *layout,
                [&](const PadFileReader& r) {
                    unitLine(a.quebras, known, f, r, unit);
                    if (feed)
                        feed(r);
                },
                [&] { stopWhenAsked(stop); });
        });
    }

    // Its records, as if read last of the unit files, where it was read.
    void finishApart(Apart& a)
    {
        a.worker->wait([this] { verificaCancelamento(); });
        m_quebras.junta(a.quebras);
        if (a.feeds)
            m_saldos->lido(a.item);
    }

    // Paid <= liquidated <= committed per commitment, over all its lines;
    // listed in EMPENHO's order.
    void compareCommitments()
    {
        if (!m_empenho || !m_liquidac || !(m_empenho.staged || m_liquidac.staged || m_pagament.staged))
            return;
        std::vector<std::pair<qint64, const QString*>> over;
        for (const auto& [number, c] : m_commitments)
            if (c.sums[Liquidated] > c.sums[Committed] || (m_pagament && c.sums[Paid] > c.sums[Liquidated]))
                over.emplace_back(c.line, &number);
        std::sort(over.begin(), over.end());
        const QString regra = nome(Regra::ExecEmp);
        for (const auto& [line, number] : over) {
            const Commitment& c = m_commitments.at(*number);
            const bool liquidation = c.sums[Liquidated] > c.sums[Committed];
            const Amount a = liquidation ? Liquidated : Paid;
            const File& f = liquidation ? m_liquidac : m_pagament;
            const File& of = liquidation ? m_empenho : m_liquidac;
            if (!m_quebras.guarda(regra)) {
                m_quebras.conta(regra);
                continue;
            }
            m_quebras.add(regra, {f.tipo, QStringLiteral("Empenho ") + *number,
                                  QStringLiteral("O empenho %1 tem %2 %3 em %4 e só %5 %6 em %7.")
                                      .arg(*number, money(c.sums[std::size_t(a)]), QString::fromLatin1(kDone[a]),
                                           f.shown, money(c.sums[std::size_t(a - 1)]),
                                           QString::fromLatin1(kDone[a - 1]), of.shown),
                                  solucao(Regra::ExecEmp)});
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
            if (!*source || (!source->staged && !m_balDesp.staged))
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
        const Regra regra = Regra(int(Regra::Empenhado) + amount);
        if (!m_quebras.guarda(nome(regra))) {
            m_quebras.conta(nome(regra));
            return;
        }
        const QString done = QString::fromLatin1(kDone[amount]);
        const QString key = m_keys[g.line != 0 ? g.lineKey : g.first].key;
        const QString others = QString::number(g.keys - 1);
        const QString files = money(g.files.abs());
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
                                 .arg(m_balDesp.shown, money(g.balance), done, key)
                                 .arg(g.line)
                                 .arg(source.shown, files)
                           : QStringLiteral("%1 traz %2 %3 nas chaves %4 (linha %5) e mais %6, que dividem números"
                                            " de empenho, e %7 soma %8 nelas.")
                                 .arg(m_balDesp.shown, money(g.balance), done, key)
                                 .arg(g.line)
                                 .arg(others, source.shown, files);
        const QString id = g.line == 0 ? QStringLiteral("Chave ") + key
                                       : QStringLiteral("Linha %1, chave %2").arg(g.line).arg(key);
        m_quebras.add(nome(regra), {m_balDesp.tipo, id, sentence, solucao(regra)});
    }

    // A run that replaces some files of a folder holding others says which
    // execution files it could not hold its own to: the folder lacks them,
    // or holds them of another entity or period.
    void notUnchecked()
    {
        if (!m_published && m_otherRun.empty())
            return;
        struct Pair {
            const File* file;
            const File* other;
            PadItem otherItem;
        };
        const Pair pairs[] = {
            {&m_liquidac, &m_empenho, PadItem::EMPENHO},   {&m_pagament, &m_empenho, PadItem::EMPENHO},
            {&m_pagament, &m_liquidac, PadItem::LIQUIDAC}, {&m_empenho, &m_balDesp, PadItem::BAL_DESP},
            {&m_liquidac, &m_balDesp, PadItem::BAL_DESP},  {&m_pagament, &m_balDesp, PadItem::BAL_DESP},
            {&m_balDesp, &m_empenho, PadItem::EMPENHO},    {&m_balDesp, &m_liquidac, PadItem::LIQUIDAC},
            {&m_balDesp, &m_pagament, PadItem::PAGAMENT},
        };
        for (const Pair& p : pairs) {
            if (!p.file->staged || *p.other)
                continue;
            QString otherName;
            if (pathOf(p.otherItem, &otherName).isEmpty())
                continue;   // not a file of this folder
            const bool other = std::find(m_otherRun.begin(), m_otherRun.end(), otherName) != m_otherRun.end();
            m_notas.push_back(
                {p.file->tipo, QStringLiteral("Conferência com ") + otherName,
                 QStringLiteral("%1 não foi conferido com %2: a pasta%3 %4.")
                     .arg(p.file->shown, otherName, m_mgs ? QStringLiteral(" MGS") : QString(),
                          other ? QStringLiteral("tem um %1 de outra entidade ou período").arg(otherName)
                                : QStringLiteral("não tem %1").arg(otherName)),
                 QStringLiteral("Gere também %1, ou o conjunto inteiro de arquivos, para que a pasta seja conferida"
                                " inteira antes de ir ao Tribunal.")
                     .arg(otherName)});
        }
    }

    RunContext& m_ctx;
    QString m_folder;
    bool m_mgs;
    Quebras& m_quebras;
    std::vector<Broken>& m_notas;
    QString m_exercise;
    QDate m_start, m_end;
    int m_ownDigits;
    int m_headingAt;
    bool m_numberPerEntity;
    QString m_header;   // what a file of the run's entity and period begins with
    mutable bool m_published = false;        // a file of the folder not this run's is read
    mutable std::vector<QString> m_otherRun; // files of the folder of another entity or period
    std::array<QString, kPadItemCount> m_names;   // each item's file in the folder; empty for none
    mutable std::array<std::optional<File>, kPadItemCount> m_files;   // as file() found them
    const std::atomic<bool>* m_stop = nullptr;    // on a worker: its owner's word to stop

    File m_orgao, m_uniorcam, m_credor, m_rubrica, m_empenho, m_liquidac, m_pagament, m_balDesp;
    std::array<File, kRegras> m_registerFiles;
    // The registers the folder has; none when it lacks their file.
    std::optional<std::unordered_set<QString>> m_organs, m_units, m_creditors, m_headings;
    std::array<std::optional<std::unordered_set<QString>>, kRegras> m_codes;
    std::unordered_set<QString> m_elements;             // RUBRICA's elements
    std::unordered_map<QString, Commitment> m_commitments;   // EMPENHO's numbers
    std::unordered_set<QString> m_liquidations;       // LIQUIDAC's numbers and liquidations
    Keys m_keys;
    std::optional<ConfereSaldos> m_saldos;
    std::pair<QString, QString> m_knownUnit;   // organ and unit of the last line found in both registers
};

} // namespace

QString ConfereConjunto::confere()
{
    m_ctx.view().setStatusLabel(QStringLiteral("Conferindo o conjunto de arquivos"));
    Quebras quebras;
    std::vector<Broken> notas;
    try {
        // The MGS folder's check shares nothing with the PAD folder's: it
        // runs on a thread of its own meanwhile, and what it finds comes after
        // what the PAD folder's does, as if it ran after; when both fail, the
        // PAD folder's failure is the one told.
        FolderCheck pad(m_ctx, m_ctx.prep.CaminhoTXT, false, quebras, notas);
        Quebras quebrasMgs;
        std::vector<Broken> notasMgs;
        FolderCheck mgs(m_ctx, m_ctx.prep.CaminhoTXTMGS, true, quebrasMgs, notasMgs);
        const bool padHere = pad.prepare();
        std::optional<Worker> mgsWorker;
        if (mgs.prepare())
            mgsWorker.emplace([&mgs](const std::atomic<bool>& stop) { mgs.check(&stop); });
        if (padHere)
            pad.check(nullptr);
        if (mgsWorker) {
            mgsWorker->wait([&pad] { pad.verificaCancelamento(); });
            quebras.junta(quebrasMgs);
            notas.insert(notas.end(), notasMgs.begin(), notasMgs.end());
        }
    } catch (const Unreadable& u) {
        quebras = Quebras();
        quebras.add(nome(Regra::Leiaute), u.broken);
    }
    for (const Broken& n : notas)
        m_ctx.ADICIONA_ERRO(kPasta, n.tipo, n.id, n.frase, n.solucao);
    if (quebras.vazio())
        return QString();
    quebras.registra(m_ctx);
    return quebras.mensagem();
}

} // namespace volda::siapc

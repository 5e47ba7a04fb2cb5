#include "siapc/run/TdmPAD.h"

#include <algorithm>
#include <optional>
#include <cerrno>

#include <QDir>
#include <QFile>

#include "export/run/RunOutcome.h"
#include "export/run/RunSequence.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/frame/PadWriterRegistry.h"
#include "siapc/run/ConfereConjunto.h"
#include "siapc/run/PassCarry.h"
#include "siapc/writers/BAL_VER.h"

namespace volda::siapc {

namespace {

using ui::DialogType;

void applyGeneralRow(db::Statement& st, RunSettings& s)
{
    s.hasGeneralRow = true;
    s.ctaDisp = st.text("CTA_DISP").trimmed() == u"R" ? QStringLiteral("a.CONTA, ")
                                                       : QStringLiteral("a.CONTAC as CONTA, ");
    s.cadRelacFicha = st.text("CAD_RELAC_FICHA").trimmed() == u"S" ? QStringLiteral("S")
                                                                    : QStringLiteral("N");
    s.rubZeros = st.text("RUBZEROS");
    s.municipio = st.text("MUNICIPIO");
    s.formaImportaArqAux = st.text("FORMA_IMPORTA_ARQAUX");
    s.pathExecUg = st.text("PATH_ARQUIVO_EXEC_UG");
    s.pathMgsUg = st.text("PATH_ARQUIVO_MGS_UG");
}

QString contractColumn(const QString& parameter)
{
    return parameter.trimmed() == u"C" ? QStringLiteral("SUBSTRING(CTR.CODIGO FROM 1 FOR 4)")
                                       : QStringLiteral("CTR.CONTRATONUM");
}

// Writer items of each pass with the condition besides the tick.
bool itemRuns(const RunContext& ctx, PadItem item)
{
    const bool legislative = ctx.TIPO_ENTIDADE == 2;
    switch (item) {
    case PadItem::BAL_REC:
    case PadItem::RECEITA:
    case PadItem::CTA_OPER:
    case PadItem::BREC_ANT:
    case PadItem::REC_ANT: return !legislative;
    case PadItem::BVER_ENC: return ctx.params.month == 12;
    default: return true;
    }
}

// Rows "Não gerado" for the files of `item` from its writer `from` on.
void listNotWritten(RunContext& ctx, PadItem item, std::size_t from = 0)
{
    RunView& view = ctx.view();
    const auto writers = writersFor(item, ctx);
    for (std::size_t j = from; j < writers.size(); ++j)
        view.setStatusRowState(view.addStatusRow(writers[j]->fileName()),
                               FileStatus::NotWritten);
}

void runItem(RunContext& ctx, PadItem item, PassCarry& carry)
{
    auto writers = writersFor(item, ctx, &carry);
    if (writers.empty()) {
        // Listed, but no file: this version has no writer for the item.
        RunView& view = ctx.view();
        const int row = view.addStatusRow(padItemName(item));
        view.setStatusRowState(row, FileStatus::NotAvailable);
        return;
    }
    for (std::size_t j = 0; j < writers.size(); ++j) {
        try {
            writers[j]->run(ctx);
        } catch (const RunCancelled&) {
            throw;
        } catch (...) {
            listNotWritten(ctx, item, j + 1);
            throw;
        }
    }
}

// The ticked items of both passes in run order, with their pass.
struct PlannedItem {
    RunPass pass;
    PadItem item;
};

std::vector<PlannedItem> plannedItems(const RunContext& ctx)
{
    std::vector<PlannedItem> items;
    for (int i = 0; i < kPadItemCount; ++i)
        if (ctx.params.pad[i] && itemRuns(ctx, PadItem(i)))
            items.push_back({RunPass::Normal, PadItem(i)});
    for (int i = 0; i < kMgsItemCount; ++i) {
        const PadItem item = padItemOf(MgsItem(i));
        if (ctx.params.mgs[i] && itemRuns(ctx, item))
            items.push_back({RunPass::Mgs, item});
    }
    return items;
}

// What a file keeps for a later one of this plan: EMPENHO and PAGAMENT of
// both passes read their query once, their MGS lines spooled in the
// temporary folder; the trial balances and TCE_4111 read the journal once,
// TCE_4111's lines written into that file's body.
void prepareCarry(const std::vector<PlannedItem>& planned, PassCarry& carry)
{
    const auto plannedFor = [&](RunPass pass, PadItem item) {
        return std::any_of(planned.begin(), planned.end(), [&](const PlannedItem& p) {
            return p.pass == pass && p.item == item;
        });
    };
    if (plannedFor(RunPass::Normal, PadItem::EMPENHO) && plannedFor(RunPass::Mgs, PadItem::EMPENHO))
        carry.empenhoMgs = std::make_unique<LineSpool>(QDir::tempPath());
    if (plannedFor(RunPass::Normal, PadItem::PAGAMENT) && plannedFor(RunPass::Mgs, PadItem::PAGAMENT))
        carry.pagamentMgs = std::make_unique<LineSpool>(QDir::tempPath());

    // The trial balances come before TCE_4111 in the run's order: the first
    // of them reads the journal for all.
    std::vector<int> balances;
    if (plannedFor(RunPass::Normal, PadItem::BAL_VER))
        balances.push_back(BAL_VER::highestKind(BAL_VER::Variant::Period));
    if (plannedFor(RunPass::Normal, PadItem::BVER_ENC))
        balances.push_back(BAL_VER::highestKind(BAL_VER::Variant::Closing));
    if (!balances.empty())
        carry.trialBalances = std::make_unique<balance::Carry>(
            std::move(balances), plannedFor(RunPass::Normal, PadItem::TCE_4111));
}

// The log's rows on the "Erros" page, shown.
void listLoggedErrors(RunContext& ctx)
{
    RunView& view = ctx.view();
    for (const ErrorLog::Row& r : ctx.errorLog.rows()) {
        view.appendErrorMemo(QStringLiteral("TIPO: ") + r.tipo);
        view.appendErrorMemo(QStringLiteral("ID: ") + r.id);
        view.appendErrorMemo(QStringLiteral("ERRO: ") + r.erro);
        view.appendErrorMemo(QStringLiteral("SOLUCAO: ") + r.solucao);
        view.appendErrorMemo(QStringLiteral(" "));
    }
    view.showPage(RunPage::Errors);
}

// The message of a run whose files would carry values cut or blank: each
// file, record and value (the first ones; the error log has them all).
QString cutAmountsText(const std::vector<CutAmount>& cuts, const QString& whereErrorsAreShown)
{
    constexpr std::size_t kShown = 10;
    const bool anyCut = std::any_of(cuts.begin(), cuts.end(), [](const CutAmount& c) { return !c.notDigits; });
    const bool anyBlank = std::any_of(cuts.begin(), cuts.end(), [](const CutAmount& c) { return c.notDigits; });
    QString text;
    if (anyCut)
        text += QStringLiteral("Valores que não cabem nos seus campos: os arquivos sairiam com os valores"
                               " cortados.\r");
    if (anyBlank)
        text += QStringLiteral("Campos numéricos sem os seus dígitos: os arquivos sairiam com espaços onde o"
                               " Tribunal lê números.\r");
    for (std::size_t i = 0; i < cuts.size() && i < kShown; ++i) {
        const CutAmount& c = cuts[i];
        text += QStringLiteral("\r%1 (pasta %2), linha %3%4: %5 no campo %6.")
                    .arg(c.file, c.mgs ? QStringLiteral("MGS") : QStringLiteral("PAD"))
                    .arg(c.line)
                    .arg(c.record.isEmpty() ? QString() : QStringLiteral(", ") + c.record, c.value, c.field);
    }
    if (cuts.size() > kShown)
        text += QStringLiteral("\r... e mais %1.").arg(cuts.size() - kShown);
    return text + QStringLiteral("\r\rConfira os erros %1.").arg(whereErrorsAreShown);
}

// The run's folders, made when the run starts (the checks make nothing).
bool makeRunFolders(RunContext& ctx)
{
    for (const QString& folder : {ctx.prep.CaminhoTXT, ctx.prep.CaminhoTXTMGS}) {
        if (folder.isEmpty() || QDir(folder).exists())
            continue;
        errno = 0;
        if (!QDir().mkpath(folder)) {
            const int e = errno;
            QString text = QStringLiteral("Não foi possível criar o diretório %1").arg(folder);
            if (e != 0)
                text += QStringLiteral(" (%1)").arg(fs::fileErrorReason(e));
            shell::Mensagem(ctx.dialogs(), text + u'!', DialogType::Error);
            ctx.view().appendErrorMemo(text + u'!');
            return false;
        }
    }
    return true;
}

// The log's own file: when the run ends, however it ends, its rows go to
// "LOG_ERROS_VOLDA.XML", written when rows were logged or the file is missing.
// A log with rows that cannot be saved is reported, never passed over.
void saveErrorLogFile(RunContext& ctx)
{
    const QString path = QDir(ctx.params.errorLogFolder).filePath(QStringLiteral("LOG_ERROS_VOLDA.XML"));
    if (ctx.errorLog.isEmpty() && QFile::exists(path))
        return;
    QString error;
    if (ctx.errorLog.save(path, &error) || ctx.errorLog.isEmpty())
        return;
    const QString text = QStringLiteral("O log de erros não pôde ser gravado: ") + error
                         + QStringLiteral("\rOs erros encontrados estão listados na aba Erros.");
    ctx.view().appendErrorMemo(text);
    shell::Mensagem(ctx.dialogs(), text, DialogType::Warning);
}

} // namespace

RunSettings TdmPAD::loadSettings(db::Connection& connection)
{
    RunSettings s;
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select * from VOLDA_PARAM where TIPO = 'C'"));
    st.open();
    if (st.next()) {
        applyGeneralRow(st, s);
        s.contratoPad = contractColumn(st.text("CONTRATO_PAD"));
    }
    return s;
}

void TdmPAD::applyOwnContract(db::Connection& connection, const RunParams& params,
                              RunSettings& settings)
{
    bool ok = false;
    const int code = (params.byGroup ? params.groupCode : params.entityCode).trimmed().toInt(&ok);
    if (!ok)
        return;
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select CONTRATO_PAD from VOLDA_PARAM"
                                        " where TIPO = :TIPO and EMPRESA = :EMPRESA"));
    st.bind("TIPO", params.byGroup ? QStringLiteral("G") : QStringLiteral("E"));
    st.bind("EMPRESA", code);
    st.open();
    if (st.next())
        settings.contratoPad = contractColumn(st.text(0));
}

void TdmPAD::fixDeductionCodes(RunContext& ctx)
{
    db::Transaction tr(ctx.connection());
    db::Statement st(tr, QStringLiteral("update RECORC_DEDUCOES set COD_TCE = '9'||CODRE"
                                        "  where COD_TCE IS NULL"));
    st.execute();
    tr.commit();
}

void TdmPAD::fixEntityCodes(RunContext& ctx)
{
    // The lock dates are cleared, the codes filled and the dates put back in
    // one transaction: a failed fill rolls everything back, so the locks can
    // never stay cleared, and no other user sees them cleared.
    db::Transaction tr(ctx.connection());
    {
        db::Statement missing(tr, QStringLiteral("select first 1 EMPRESA from TABEMPRESA"
                                                 " where CODAUDESP IS NULL"));
        missing.open();
        if (!missing.next())
            return;
    }
    struct Lock {
        int empresa;
        db::Value trava;
        db::Value travaDiario;
    };
    std::vector<Lock> snapshot;
    {
        db::Statement st(tr, QStringLiteral("SELECT EMPRESA, TRAVA, TRAVADIARIO FROM TABEMPRESA"
                                            " WHERE  COALESCE(INCORPORADO,'N')<>'S'"));
        st.open();
        while (st.next())
            snapshot.push_back({int(st.int64(0)), st.value(1), st.value(2)});
    }
    db::Statement clear(tr, QStringLiteral("update TABEMPRESA set TRAVA = null, TRAVADIARIO = null"
                                           " where EMPRESA = :EMPRESA"));
    for (const Lock& l : snapshot) {
        clear.bind("EMPRESA", l.empresa);
        clear.execute();
    }
    try {
        db::Statement fill(tr, QStringLiteral("update TABEMPRESA set CODAUDESP = EMPRESA"
                                              " where CODAUDESP IS NULL"));
        fill.execute();
    } catch (const db::DbError& e) {
        // The fill is optional for the run: drop it with the cleared locks.
        // Rows another user holds stop the run instead (after the rollback).
        tr.rollback();
        if (e.isLockConflict() || e.isConnectionLost())
            throw;
        return;
    }
    db::Statement restore(tr, QStringLiteral("update TABEMPRESA set TRAVA = :TRAVA,"
                                             " TRAVADIARIO = :TRAVADIARIO where EMPRESA = :EMPRESA"));
    for (const Lock& l : snapshot) {
        restore.bind("TRAVA", l.trava);
        restore.bind("TRAVADIARIO", l.travaDiario);
        restore.bind("EMPRESA", l.empresa);
        restore.execute();
    }
    tr.commit();
}

int TdmPAD::tipoEntidade(RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    if (ctx.prep.TipoEntidade == u"G") {
        db::Statement st(tr, QStringLiteral("select TIPO from TABEMPRESA where tipo = 1 ")
                                 + ctx.prep.filter.andSql(QStringLiteral("TABEMPRESA")));
        ctx.prep.filter.bind(st);
        st.open();
        return st.next() ? int(st.int64(0)) : 0;
    }
    db::Statement st(tr, QStringLiteral("select TIPO, EMPRESA from TABEMPRESA where EMPRESA = :EMPRESA"));
    st.bind("EMPRESA", ctx.prep.CodGrpEnt);
    st.open();
    return st.next() ? int(st.int64(0)) : 0;
}

namespace {

// The SIAPC run in the shared sequence: PAD and MGS files from one
// snapshot, in one switch; nothing marked.
class PadRun final : public exportrun::RunPolicy {
public:
    explicit PadRun(RunContext& ctx) : m_ctx(ctx) {}

    void started() override
    {
        m_ctx.errorLog.clear();
        QString logError;
        const QString logPath = QDir(m_ctx.params.errorLogFolder).filePath(TdmPAD::errorLogFileName());
        if (!m_ctx.errorLog.save(logPath, &logError))
            shell::Mensagem(m_ctx.dialogs(), logError, DialogType::Warning);
    }

    void beforeSnapshot() override
    {
        // Both fixes run in one transaction each: a lock held by another
        // user past the time-out rolls back what they changed.
        TdmPAD::fixDeductionCodes(m_ctx);
        TdmPAD::fixEntityCodes(m_ctx);
        m_ctx.TIPO_ENTIDADE = TdmPAD::tipoEntidade(m_ctx);
        m_planned = plannedItems(m_ctx);
        prepareCarry(m_planned, m_carry);
        for (const PlannedItem& p : m_planned)
            for (const auto& writer : writersFor(p.item, m_ctx, &m_carry))
                writer->writeBeforeSnapshot(m_ctx);
    }

    // Every file of both passes reads it, read only, to the run's end; the
    // budget units the files name are checked again in it.
    void openSnapshot() override
    {
        openWithTwin();
        if (!m_snapshot)
            m_snapshot.emplace(m_ctx.beginSnapshot());
        TdmPAD::checkUnitsInSnapshot(m_ctx);
        if (m_twinSnapshot)
            BAL_VER::readSharedAhead(m_ctx, *m_carry.trialBalances, *m_twinSnapshot);
    }

    // The trial balances' read of the journal runs on a second attachment
    // while the other files are written. Its snapshot sees CONDIA_TCE as the
    // run's does: both start while a read reservation of the table, taken
    // without waiting, keeps every transaction from writing it, and none
    // that wrote it is active. Anything that fails here leaves the read to
    // the trial balance, in the run's snapshot.
    void openWithTwin()
    {
        if (!m_carry.trialBalances)
            return;
        try {
            auto twin = db::Connection::open(m_ctx.connection().params());
            const auto held = db::Transaction::holdingAgainstWriters(m_ctx.connection(), QStringLiteral("CONDIA_TCE"));
            m_snapshot.emplace(m_ctx.beginSnapshot());
            auto twinSnapshot = std::make_unique<db::Transaction>(*twin, db::Transaction::Mode::ReadOnlySnapshot);
            held->commit();
            m_twin = std::move(twin);
            m_twinSnapshot = std::move(twinSnapshot);
        } catch (const db::DbError&) {
            // (A writer of the journal active now, a server that takes no
            // second attachment.)
        }
    }

    bool writeFiles() override
    {
        for (; m_next < m_planned.size(); ++m_next) {
            m_ctx.pass = m_planned[m_next].pass;
            const std::size_t current = m_next;
            m_next = current + 1;   // a failing item lists its own remaining files
            runItem(m_ctx, m_planned[current].item, m_carry);
            m_next = current;
        }
        m_ctx.pass = RunPass::Mgs;
        // The period's files stand without rows: a run that wrote any is published.
        return !m_ctx.runFiles.isEmpty();
    }

    // A file with an amount cut or a number blank is never published, nor
    // the rest of its set; nor is a set whose files, read back, do not
    // agree with each other: the folders keep the previous run's files.
    std::optional<RunOutcome> guard() override
    {
        if (!m_ctx.cutAmounts.empty()) {
            // The sentence points at the list: it comes first, as at a run's end.
            refuse(cutAmountsText(m_ctx.cutAmounts, m_ctx.view().whereErrorsAreShown()));
            return RunOutcome::Failed;
        }
        const QString disagreement = ConfereConjunto(m_ctx).confere();
        if (disagreement.isEmpty())
            return std::nullopt;
        refuse(disagreement + QStringLiteral("\r\rConfira os erros %1.").arg(m_ctx.view().whereErrorsAreShown()));
        return RunOutcome::Refused;
    }

    void endSnapshot() noexcept override
    {
        if (m_carry.trialBalances)
            m_carry.trialBalances->dropAhead();
        m_twinSnapshot.reset();
        m_twin.reset();
        m_snapshot.reset();
    }

    // Items not started when the run stops are listed as not written.
    void stopped() override
    {
        if (m_planned.empty() && m_next == 0)
            m_planned = plannedItems(m_ctx);
        for (std::size_t k = m_next; k < m_planned.size(); ++k)
            listNotWritten(m_ctx, m_planned[k].item);
        m_next = m_planned.size();
    }

    QString stopText() const override { return exportrun::stoppedRunText(); }
    QString errorLogFolder() const override { return m_ctx.params.errorLogFolder; }
    bool errorsLogged() const override { return m_ctx.errorsLogged(); }
    void listErrors() override { listLoggedErrors(m_ctx); }
    bool exported() const override { return m_ctx.ARQUIVOEXPORTAR; }
    void saveErrorLog() override { saveErrorLogFile(m_ctx); }

private:
    // Why the set is not published, then the log's rows on the screen.
    void refuse(const QString& why)
    {
        shell::Mensagem(m_ctx.dialogs(), why + QStringLiteral("\r\r") + stopText(), DialogType::Error);
        listLoggedErrors(m_ctx);
    }

    RunContext& m_ctx;
    std::vector<PlannedItem> m_planned;
    std::size_t m_next = 0;
    // The second attachment of the journal's read (openWithTwin); before the
    // carry, whose read uses it, so that it goes after.
    std::unique_ptr<db::Connection> m_twin;
    std::unique_ptr<db::Transaction> m_twinSnapshot;
    // What one pass keeps for the next goes when the run ends, whichever way.
    PassCarry m_carry;
    std::optional<RunContext::Snapshot> m_snapshot;
};

} // namespace

RunOutcome TdmPAD::GERA_PAD(RunContext& ctx, const Preparation& prep)
{
    RunView& view = ctx.view();
    ctx.prep = prep;
    ctx.ARQUIVOEXPORTAR = false;
    ctx.pass = RunPass::Normal;

    if (!makeRunFolders(ctx))
        return RunOutcome::Failed;
    view.clearStatusRows();
    view.setFileProgress(0, 0);
    view.setStatusLabel(QString());
    ctx.clearErrorsLogged();
    ctx.cutAmounts.clear();
    view.resetCancel();
    ctx.filesDone = 0;
    ctx.filesTotal = 29;
    view.setOverallProgress(0, ctx.filesTotal);

    PadRun run(ctx);
    return exportrun::runCourtFiles({ctx.connection(), view, ctx.dialogs(), ctx.runFiles,
                                     {ctx.prep.CaminhoTXT, ctx.prep.CaminhoTXTMGS}, ctx.params.who},
                                    run);
}

} // namespace volda::siapc

#include "licitacon/run/TdmLicitacon.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/WriterRegistry.h"
#include "licitacon/run/PublishedSet.h"
#include "licitacon/writers/Contratos.h"
#include "export/run/Owner.h"
#include "export/run/RunLock.h"
#include "export/run/RunSequence.h"
#include "export/run/RunRecord.h"
#include "export/run/SuiteFolders.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/text/FileText.h"
#include "platform/fs/AtomicFileWriter.h"
#include "platform/fs/NativeName.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "export/run/RunErrors.h"
#include "shell/funcoes/Recusas.h"

namespace volda::licitacon {

using ui::DialogType;

namespace {

// The folder as the user gave it, byte for byte: "LIC " is not "LIC".
QString withSeparator(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder;
}

// "a/b/" as "a/b": a file with a separator after its name is not seen at all.
QString withoutSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

// Procurements whose committee has no ordinance, each once, in PROCLIC order.
QStringList withoutOrdinance(db::Connection& connection, const Preparation& prep)
{
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral(
        "select distinct a.PROCLIC from CADLIC a"
        " join CADLICITACAO z on z.NUMLIC = a.NUMLIC"
        " join LICITCOMISS b on b.NUMLIC = a.NUMLIC"
        " join COMISSAO c on c.CODCOMISS = b.CODCOMISS"
        " join MEMBROS m on m.CODCOMISS = c.CODCOMISS"
        " where c.DATA <= :FIM and (c.PORTARIA is null or c.PORTARIA = '')")
        + procurementDocumentedNotSent(QStringLiteral("z")) + prep.filter.andSql(QStringLiteral("a"))
        + QStringLiteral(" order by 1"));
    bindRun(st, prep);
    st.open();
    QStringList procs;
    while (st.next())
        procs << st.text(0);
    return procs;
}

QString contractColumn(const QString& contratoPad)
{
    return contratoPad.trimmed() == u"C" ? QStringLiteral("SUBSTRING(a.CODIGO FROM 1 FOR 4)")
                                         : QStringLiteral("a.CONTRATONUM");
}

// The rows of the error log in the screen's error list.
void showErrorRows(RunContext& ctx)
{
    if (!ctx.HOUVE_ERRO)
        return;
    ctx.view().setPrintErrorsVisible(true);
    for (const exportrun::ErrorLog::Row& r : ctx.errorLog.rows()) {
        ctx.view().appendErrorMemo(QString());
        ctx.view().appendErrorMemo(QStringLiteral("Erro: ") + r.erro);
        ctx.view().appendErrorMemo(QStringLiteral("Tipo: ") + r.tipo);
        ctx.view().appendErrorMemo(QStringLiteral("Identificação: ") + r.id);
        ctx.view().appendErrorMemo(QStringLiteral("Solução: ") + r.solucao);
    }
}

// The run's error log in its file, rows and all.
void saveLogFile(RunContext& ctx)
{
    if (ctx.prep.errorLogFolder.isEmpty())
        return;
    QString error;
    // An empty log that cannot be saved loses nothing; rows are never lost silently.
    if (!ctx.errorLog.save(QDir(ctx.prep.errorLogFolder).filePath(TdmLicitacon::errorLogFileName()), &error)
        && !ctx.errorLog.isEmpty()) {
        const QString text = QStringLiteral("O log de erros não pôde ser gravado: ") + error;
        ctx.view().appendErrorMemo(text);
        shell::Mensagem(ctx.dialogs(), text, DialogType::Warning);
    }
}

// Procurements and contracts that some file of the folder's set names and
// this run's set does not hold: replacing the set takes them out of the
// folder, and a record already marked as sent is never written again.
struct SentLeftOut {
    QStringList procurements;
    QStringList contracts;
    qsizetype total() const { return procurements.size() + contracts.size(); }
};

SentLeftOut recordsLeftOut(RunContext& ctx, const Preparation& prep, const PublishedSet& before)
{
    if (!before.namesRecords())
        return {};
    const PublishedSet now = readPublishedSet([&](const QString& name) {
        return ctx.files().holds(prep.folder + name) ? ctx.files().stagedPath(prep.folder + name) : QString();
    });
    return {before.procurements.missingFrom(now.procurements), before.contracts.missingFrom(now.contracts)};
}

// The procurements and contracts of the run's owner that this database has
// marked as sent, by their keys as the set's files give them (the fields of
// LICITACAO and CONTRATO, trimmed). A set written from a copy of the
// database holds records this one never marked.
struct MarkedHere {
    QSet<QString> procurements;
    QSet<QString> contracts;
};

QString keyPart(const QString& value)
{
    return cleanField(value).trimmed();
}

MarkedHere markedHere(db::Transaction& tr, const Preparation& prep)
{
    MarkedHere marked;
    {
        db::Statement st(tr, QStringLiteral("select a.NUMPRO, a.ANOMOD, substring(a.TIPOOBJETO_TCE from 1 for 3)"
                                            " from CADLIC a join CADLICITACAO z on z.NUMLIC = a.NUMLIC"
                                            " where z.ENVIOU_TCE = 'S'")
                                 + prep.filter.andSql(QStringLiteral("a")));
        bindRun(st, prep);
        st.open();
        while (st.next())
            marked.procurements.insert(QStringList{keyPart(asRead(st.value(0))), keyPart(asRead(st.value(1))),
                                                   keyPart(asRead(st.value(2)))}
                                           .join(u'|'));
    }
    for (const ContractBranch branch : {ContractBranch::Procurement, ContractBranch::Module}) {
        const ContractProcurement p = contractProcurement(branch, QStringLiteral("a"), QStringLiteral("z.PROCLIC"));
        db::Statement st(tr, QStringLiteral("select ") + p.nrLicitacao + QStringLiteral(", ") + p.anoLicitacao
                                 + QStringLiteral(", ") + p.modalidade + QStringLiteral(", ")
                                 + contractNumber(prep, QStringLiteral("a"))
                                 + QStringLiteral(", a.ANO, a.INSTRUMENTO from CONTRATOS a") + p.joins
                                 + QStringLiteral(" where a.ENVIOU_TCE = 'S'") + p.condition
                                 + prep.filter.andSql(QStringLiteral("a")));
        bindRun(st, prep);
        st.open();
        while (st.next())
            marked.contracts.insert(
                QStringList{keyPart(asInteger(asRead(st.value(0))).value_or(QString())), keyPart(asRead(st.value(1))),
                            keyPart(asRead(st.value(2))), keyPart(asRead(st.value(3))), keyPart(asRead(st.value(4))),
                            keyPart(oneCharacter(asRead(st.value(5))))}
                    .join(u'|'));
    }
    return marked;
}

// The first keys as the court shows them, number/year/kind from the key's
// fields `first` to `first + 2`, each with the file that names it.
QString someKeys(const QStringList& keys, const NamedRecords& named, int first)
{
    constexpr qsizetype kShown = 5;
    QStringList shown;
    for (qsizetype i = 0; i < keys.size() && i < kShown; ++i)
        shown << keys.at(i).section(u'|', first, first + 2).replace(u'|', u'/') + QStringLiteral(" em ")
                     + named.named.value(keys.at(i));
    return shown.join(QStringLiteral(", ")) + (keys.size() > kShown ? QStringLiteral("...") : QString());
}

// "licitações ...; contratos ..." of the keys of each kind, those in
// `marked` alone when `only` says so; empty when there is none.
QString keysNamed(const SentLeftOut& left, const PublishedSet& before, const std::optional<MarkedHere>& only = {})
{
    const auto pick = [&only](const QStringList& keys, bool ofContracts) {
        if (!only)
            return keys;
        QStringList picked;
        for (const QString& key : keys)
            if ((ofContracts ? only->contracts : only->procurements).contains(key))
                picked << key;
        return picked;
    };
    const QStringList procurements = pick(left.procurements, false);
    const QStringList contracts = pick(left.contracts, true);
    QStringList named;
    if (!procurements.isEmpty())
        named << QStringLiteral("licitações ") + someKeys(procurements, before.procurements, 0);
    if (!contracts.isEmpty())
        named << QStringLiteral("contratos ") + someKeys(contracts, before.contracts, 3);
    return named.join(QStringLiteral("; "));
}

// Whether the run may replace a set whose records it leaves out. The
// sentence says what the folder holds, then which of those records this
// database has marked as sent: a set written from a copy of the database
// holds records this one never marked.
bool mayLeaveOut(RunContext& ctx, const Preparation& prep, const PublishedSet& before, const SentLeftOut& left)
{
    const MarkedHere marked = markedHere(ctx.transaction(), prep);
    qsizetype markedCount = 0;
    for (const QString& key : left.procurements)
        markedCount += marked.procurements.contains(key);
    for (const QString& key : left.contracts)
        markedCount += marked.contracts.contains(key);
    QString text = QStringLiteral("A pasta %1 contém os arquivos de uma geração anterior com %2 licitação(ões) "
                                  "e %3 contrato(s) que esta geração, com data final %4, não contém (%5): ")
                       .arg(fs::shownName(prep.folderText), QString::number(left.procurements.size()),
                            QString::number(left.contracts.size()), dateText(prep.fim), keysNamed(left, before));
    if (markedCount == left.total())
        text += QStringLiteral("esta base de dados os marcou como enviados, e eles não são gerados de novo");
    else if (markedCount == 0)
        text += QStringLiteral("nenhum deles está marcado como enviado nesta base de dados, mas estão nos arquivos "
                               "da pasta");
    else
        text += QStringLiteral("desses, esta base de dados marcou como enviados, e não gera de novo, %1; os outros "
                               "estão nos arquivos da pasta sem estar marcados como enviados nesta base de dados")
                    .arg(keysNamed(left, before, marked));
    text += QStringLiteral(". Substituir os arquivos os tiraria da pasta.");
    if (prep.ifSentRecordsLost == SentRecordsLost::Replace) {
        ctx.replacedAsAsked = text + QStringLiteral(" Os arquivos foram substituídos, como pedido.");
        return true;
    }
    if (prep.ifSentRecordsLost == SentRecordsLost::Ask
        && ctx.dialogs().messageDlg(text + QStringLiteral("\r\rSubstituir os arquivos mesmo assim?"),
                                    DialogType::Confirmation, ui::Button::Yes | ui::Button::No,
                                    ui::defaultNo())
               == ui::Button::Yes)
        return true;
    const QString refusal = text + QStringLiteral(" Gere os arquivos em outra pasta ou confirme a substituição.");
    ctx.view().appendErrorMemo(refusal);
    shell::Mensagem(ctx.dialogs(), refusal + exportrun::previousSetKeptText(), DialogType::Warning);
    return false;
}

} // namespace

// What the checks of a run share: its context and request, the
// preparation they build and the texts of their refusals.
struct TdmLicitacon::PreCheckState {
    RunContext& ctx;
    const RunRequest& req;
    Preparation prep;
    bool ownerFound = false;

    // A refusal: on the error memo, followed by an empty line.
    bool fail(const QString& text)
    {
        ctx.view().appendErrorMemo(text);
        ctx.view().appendErrorMemo(QString());
        return true;
    }
};

const std::vector<TdmLicitacon::PreCheck>& TdmLicitacon::preChecks()
{
    using State = PreCheckState;
    static const std::vector<PreCheck> kChecks = {
        // Records are sent for a period that has happened: a later end
        // date would mark as sent what the court has not yet been told of.
        {"data-final", "the end date typed and today's date",
         "an end date that is not a real dd/mm/yyyy date, or one after today",
         {QStringLiteral("Data final inválida: \"%1\". Informe a data no formato dd/mm/aaaa."),
          QStringLiteral("Data final %1 posterior à data de hoje (%2): não é possível enviar ao "
                         "Tribunal um período que ainda não terminou.")},
         [](State& s, const PreCheck& c) {
             bool refused = false;
             if (!s.prep.fim.isValid())
                 refused = s.fail(c.messages[0].arg(s.req.endDateText.trimmed()));
             else if (s.prep.fim > s.prep.today)
                 refused = s.fail(c.messages[1].arg(dateText(s.prep.fim), dateText(s.prep.today)));
             // The generation page shows the run's progress and errors.
             s.ctx.view().showPage(exportrun::RunPage::Generation);
             return refused;
         }},
        {"exercicio", "CADCLI.MEXER", "an exercise that is not a four-digit year",
         {QStringLiteral("O Exercício (%1) não é Válido.")},
         [](State& s, const PreCheck& c) {
             const QString mexer = exportrun::exerciseOf(s.ctx.connection());
             return mexer.size() != 4 && s.fail(c.messages[0].arg(mexer));
         }},
        // An unknown entity or a group without members is a failure:
        // nothing of another entity may be written or marked.
        {"entidade", "the entity or group typed, TABEMPRESA, TABEMPGRUPO",
         "no code, a code that is not a number, an unknown entity or group, an empty group, an owner "
         "without CNPJ or name",
         {shell::RecusaCampoVazio(QStringLiteral("a Entidade Contábil")),
          shell::RecusaCampoVazio(QStringLiteral("o Grupo de Entidade Contábil")),
          shell::RecusaEntidadeNaoEncontrada(QStringLiteral("%1")), shell::RecusaGrupoNaoEncontrado(QStringLiteral("%1"))},
         [](State& s, const PreCheck& c) {
             const bool group = s.req.byGroup;
             const QString code = (group ? s.req.groupCode : s.req.entityCode).trimmed();
             if (code.isEmpty())
                 return s.fail(c.messages[group ? 1 : 0]);
             const auto number = exportrun::parseCode(code);
             if (!number)
                 return s.fail(c.messages[group ? 3 : 2].arg(code));
             exportrun::OwnerLookup found = exportrun::findOwner(s.ctx.connection(), group, *number);
             if (!found.owner) {
                 // The owner look-up's own sentences.
                 if (found.emptyGroup)
                     shell::Mensagem(s.ctx.dialogs(), found.refusal, DialogType::Information);
                 return s.fail(found.refusal);
             }
             s.prep.filter = found.owner->filter;
             s.prep.CNPJ = found.owner->CNPJ;
             s.prep.NOMEENTIDADE = found.owner->NOMEENTIDADE;
             s.ownerFound = true;
             return false;
         }},
        {"pasta", "the folder typed",
         "no folder, a file in its place, a folder that is not there",
         {QStringLiteral("Informe a pasta em que serão salvos os arquivos do LicitaCon."),
          QStringLiteral("%1 é um arquivo, não uma pasta: informe a pasta em que serão salvos os "
                         "arquivos do LicitaCon."),
          shell::RecusaPastaInacessivel(QStringLiteral("%1"))},
         [](State& s, const PreCheck& c) {
             const QString& folder = s.prep.folder;
             // Blanks alone name no folder; around a name they are part of it.
             if (s.req.folder.trimmed().isEmpty())
                 return s.fail(c.messages[0]);
             const QString shown = fs::shownName(s.req.folder);
             // Never the folder whose name has U+FFFD where this one has the byte.
             if (const QString where = withoutSeparator(folder); fs::existsFollowed(where) && !fs::isDirectoryAt(where))
                 return s.fail(c.messages[1].arg(shown));
             if (!fs::isDirectoryAt(folder))
                 return s.fail(c.messages[2].arg(shown));
             return false;
         }},
        // The run swaps the folder's sub-folders aside while it publishes:
        // a stop then would leave the program without its database.
        {"pasta-do-sistema",
         "the folder typed, the exercise's database file (when this machine opens it), the Kolv.ini files the "
         "program reads",
         "the folder of the database or of a Kolv.ini, or a folder above them",
         exportrun::suiteFolderTexts(),
         [](State& s, const PreCheck&) {
             const QString refusal = exportrun::suiteFolderRefusal(
                 s.prep.folder, exportrun::SuiteFiles::of(s.ctx.connection().params(), s.req.kolvIni));
             return !refusal.isEmpty() && s.fail(refusal);
         }},
        // The set in the folder is read before it is replaced; a file of
        // it that cannot be read would hide what the run takes out.
        {"conjunto",
         "the LicitaCon set in the folder (every file naming procurements, contracts or documents, in any case)",
         "a file of it that is there but cannot be read, a name of it that holds no file, a record of it that "
         "does not name its procurement or contract",
         UnreadableSetFile::texts(),
         [](State& s, const PreCheck& c) {
             if (!fs::isDirectoryAt(s.prep.folder))
                 return false;
             try {
                 readPublishedSet(s.prep.folder);
             } catch (const UnreadableSetFile& e) {
                 return s.fail(c.messages[int(e.problem())].arg(fs::shownName(QDir::toNativeSeparators(e.path())), e.reason()));
             }
             return false;
         }},
        {"portaria", "the committees of the owner's documented, unsent procurements up to the end date",
         "a procurement whose committee has no ordinance",
         {QStringLiteral("A licitação: %1 está sem portária informada.")},
         [](State& s, const PreCheck& c) {
             if (!s.ownerFound || !s.prep.fim.isValid())
                 return false;
             bool refused = false;
             for (const QString& proc : withoutOrdinance(s.ctx.connection(), s.prep))
                 refused = s.fail(c.messages[0].arg(proc));
             return refused;
         }},
    };
    return kChecks;
}

std::optional<Preparation> TdmLicitacon::TEM_ERRO(RunContext& ctx, const RunRequest& req)
{
    LicitaconView& view = ctx.view();
    view.clearErrorMemo();

    PreCheckState s{ctx, req, {}};
    Preparation& prep = s.prep;
    prep.settings = req.settings;
    // A folder remembered in the shared settings file is named there by its cp1252 bytes.
    prep.folder = withSeparator(fs::folderOfCp1252Name(req.folder));
    prep.today = req.today.isValid() ? req.today : QDate::currentDate();

    // The checks change nothing: the shared settings file and the error
    // log are written by the run, once the checks have passed.
    prep.folderText = fs::folderOfCp1252Name(req.folder);
    prep.sharedIniPath = req.sharedIniPath;
    prep.errorLogFolder = req.errorLogFolder;
    prep.who = req.who;
    prep.ifSentRecordsLost = req.ifSentRecordsLost;
    view.setOverallProgress(0, RunContext::kFilesTotal);
    view.processEvents();
    prep.fim = QDate::fromString(req.endDateText.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (prep.fim.isValid()) {
        prep.ANO = QString::number(prep.fim.year()).rightJustified(4, u'0');
        // The month's last day in the end date's own year (29/02 in a leap year).
        prep.ultimoDia = QDate(prep.fim.year(), prep.fim.month(), prep.fim.daysInMonth());
        // The end date chooses the layout version of every file.
        prep.layout = layoutFor(prep.fim);
    }

    if (exportrun::runPreChecks(preChecks(), s))
        return std::nullopt;
    // The header of every file, without its record count.
    prep.CABECALHO = joinRecord({shell::PreencheZerosEsq(prep.CNPJ, 14), QStringLiteral("01/01/") + prep.ANO,
                                 dateText(prep.ultimoDia), dateText(prep.today), prep.NOMEENTIDADE})
                     + u'|';
    return prep;
}

namespace {

// The names in `folder` that belong to no set of the runs': neither a file
// of the set (those the writers own) nor a document the folder's set names.
QStringList namesOfOthers(const QString& folder)
{
    QStringList documents;
    try {
        documents = readPublishedSet(folder).documents;
    } catch (const UnreadableSetFile&) {
        // Every name of the folder is then taken to be the user's.
    }
    QStringList others;
    for (const QString& name :
         fs::namesOnDisk(folder))
        if (!documents.contains(name, Qt::CaseInsensitive) && !exportrun::RunFileSet::isRunTemporary(name)
            && name != exportrun::RunLock::lockFileName())
            others << name;
    return others;
}

QString licitaconStopText()
{
    return QStringLiteral("A geração foi interrompida: nenhum arquivo foi substituído, a pasta mantém os arquivos da "
                          "geração anterior, e nenhum registro foi marcado como enviado.");
}

// The LicitaCon run in the shared sequence: the 22 files from the snapshot
// the marking commits in; the set never drops sent records unasked.
class LicitaconRun final : public exportrun::RunPolicy {
public:
    explicit LicitaconRun(RunContext& ctx) : m_ctx(ctx) {}

    // The folder is remembered for every user of the exercise.
    void started() override
    {
        const Preparation& prep = m_ctx.prep;
        if (!prep.sharedIniPath.isEmpty())
            // Each byte of a name that is not UTF-8 as its cp1252 character: the file holds the very bytes.
            ini::IniFile::writeValue(prep.sharedIniPath, QStringLiteral("VOLDA"), QStringLiteral("CAMINHOLC"),
                                     fs::shownName(prep.folderText));
    }

    // A document never takes the name of a file of the user's.
    void resolved() override
    {
        for (const QString& name : namesOfOthers(m_ctx.prep.folder))
            m_ctx.documentNames().insert(name.toLower());
    }

    // Every file reads it, and the marking commits in it.
    void openSnapshot() override { m_ctx.transaction(); }

    bool writeFiles() override
    {
        // Something to send is a record of a procurement or contract of the
        // period; persons and committees go with them, never alone.
        bool somethingToSend = false;
        for (const WriterEntry& entry : writerTable()) {
            m_ctx.ARQUIVOEXPORTAR = false;
            makeWriter(entry)->run(m_ctx);
            somethingToSend = somethingToSend || (entry.ofProcurementOrContract && m_ctx.ARQUIVOEXPORTAR);
        }
        m_ctx.ARQUIVOEXPORTAR = somethingToSend;
        return somethingToSend;
    }

    // Records of the folder's set are never dropped from it unasked; the
    // documents of that set go with it, as do its files under another case
    // (a note of the user's under such a name is none of them).
    std::optional<RunOutcome> guard() override
    {
        const Preparation& prep = m_ctx.prep;
        const PublishedSet before = readPublishedSet(prep.folder);
        if (const SentLeftOut left = recordsLeftOut(m_ctx, prep, before);
            left.total() > 0 && !mayLeaveOut(m_ctx, prep, before, left)) {
            // The refusal's line waits on the "Erros" page.
            m_ctx.view().showPage(exportrun::RunPage::Errors);
            return RunOutcome::Refused;
        }
        for (const QString& name : before.leaving())
            m_ctx.files().replaces(prep.folder + name);
        return std::nullopt;
    }

    db::Transaction* marking() override { return &m_ctx.transaction(); }
    void mark(exportrun::RunRecord& record) override
    {
        TdmLicitacon::MARCA_ENVIADOS(m_ctx.transaction(), m_ctx.prep, m_ctx.written, m_ctx.held, &record);
    }
    void endSnapshot() noexcept override { m_ctx.rollbackTransaction(); }

    QString stopText() const override { return licitaconStopText(); }
    QString errorLogFolder() const override { return m_ctx.prep.errorLogFolder; }
    bool errorsLogged() const override { return m_ctx.HOUVE_ERRO; }
    void listErrors() override { showErrorRows(m_ctx); }
    bool exported() const override { return m_ctx.ARQUIVOEXPORTAR; }
    void ending() override
    {
        if (!m_ctx.replacedAsAsked.isEmpty())
            m_ctx.view().appendErrorMemo(m_ctx.replacedAsAsked);
        if (!m_ctx.HOUVE_ERRO)
            m_ctx.view().setPrintErrorsVisible(false);
    }
    void saveErrorLog() override { saveLogFile(m_ctx); }

private:
    RunContext& m_ctx;
};

} // namespace

RunOutcome TdmLicitacon::GERA_LICITACON(RunContext& ctx, const Preparation& prep)
{
    LicitaconView& view = ctx.view();
    ctx.prep = prep;
    ctx.ARQUIVOEXPORTAR = false;
    ctx.HOUVE_ERRO = false;
    ctx.filesDone = 0;
    ctx.errorLog.clear();
    ctx.held = {};
    ctx.written = {};
    ctx.startRun();
    // A document never takes the name of one of the run's files.
    for (const WriterEntry& entry : writerTable())
        ctx.documentNames().insert(entry.fileName.toLower());
    view.clearStatusRows();
    view.setFileProgress(0, 0);
    view.setOverallProgress(0, RunContext::kFilesTotal);
    view.setStatusLabel(QString());
    view.resetCancel();

    LicitaconRun run(ctx);
    return exportrun::runCourtFiles({ctx.connection(), view, ctx.dialogs(), ctx.files(), {prep.folder}, prep.who},
                                    run);
}

namespace {

// The sent state the marking changes, per table, with the column that
// names a row and the one the run's keys select it by.
struct SentColumns {
    exportrun::MarkedColumns columns;
    bool ofProcurements;
};
const SentColumns kSentColumns[] = {
    {{QStringLiteral("CADLICITACAO"), QStringLiteral("NLICITACAO"), QStringLiteral("NUMLIC"),
      {QStringLiteral("CADLIC"), QStringLiteral("ENVIOU_TCE"), QStringLiteral("DTENVIO_TCE")},
      QStringLiteral("licitação(ões)")},
     true},
    {{QStringLiteral("CADLIC"), QStringLiteral("NUMLIC"), QStringLiteral("NUMLIC"),
      {QStringLiteral("ENVIOTCE"), QStringLiteral("DTENVIO_TCE")}, QStringLiteral("licitação(ões)")},
     true},
    {{QStringLiteral("CONTRATOS"), QStringLiteral("CODIGO"), QStringLiteral("CODIGO"),
      {QStringLiteral("ENVIOU_TCE"), QStringLiteral("DTENVIO_TCE")}, QStringLiteral("contrato(s)")},
     false},
};

} // namespace

void TdmLicitacon::MARCA_ENVIADOS(db::Connection& connection, const Preparation& prep,
                                  const WrittenRecords& written, const HeldRecords& held)
{
    db::Transaction tr(connection);
    MARCA_ENVIADOS(tr, prep, written, held);
    tr.commit();
}

void TdmLicitacon::MARCA_ENVIADOS(db::Transaction& tr, const Preparation& prep, const WrittenRecords& written,
                                  const HeldRecords& held, exportrun::RunRecord* record)
{
    // Only what the files hold: the records this run wrote, less those an
    // error holds back; in ascending order, so that runs lock alike.
    std::vector<qint64> procs;
    for (qint64 n : written.procurements)
        if (!held.procurements.contains(n))
            procs.push_back(n);
    std::sort(procs.begin(), procs.end());
    QStringList cons;
    for (const QString& c : written.contracts)
        if (!held.contracts.contains(c))
            cons << c;
    cons.sort();

    const QString filter = prep.filter.andSql(QStringLiteral("a"));
    const QString concludedLic = procurementConcludingEvent();
    // The keys as bound parameters, in lists the database accepts.
    const qsizetype procList = std::min<qsizetype>(qsizetype(procs.size()), kKeysPerList);
    const qsizetype conList = std::min<qsizetype>(cons.size(), kKeysPerList);
    const QString inProcs = keyList(QStringLiteral("a.NUMLIC"), QStringLiteral("VOLDA_K"), procList, true);
    const QString inCons = keyList(QStringLiteral("a.CODIGO"), QStringLiteral("VOLDA_K"), conList, true);
    struct Step {
        QString sql;
        bool ofProcurements;
    };
    const Step steps[] = {
        // A procurement unlocked since an earlier send (CADLIC without
        // send date) loses the old mark of its CADLICITACAO row ...
        {QStringLiteral("update CADLICITACAO a set a.CADLIC = 'S', a.ENVIOU_TCE = null, a.DTENVIO_TCE = null"
                        " where a.DTENVIO_TCE is not null"
                        " and exists (select x.NUMLIC from VOLDA_EVENTO x where x.NUMLIC = a.NLICITACAO and ")
             + concludedLic
             + QStringLiteral(") and exists (select x.NUMLIC from CADLIC x where x.NUMLIC = a.NUMLIC"
                              " and x.DTENVIO_TCE is null)")
             + filter + inProcs,
         true},
        // Procurements concluded by the end date are marked sent in CADLIC ...
        {QStringLiteral("update CADLIC a set a.ENVIOTCE = 'S', a.DTENVIO_TCE = :FIM"
                        " where a.DTENVIO_TCE is null"
                        " and exists (select x.NUMLIC from VOLDA_EVENTO x join CADLICITACAO y"
                        " on y.NLICITACAO = x.NUMLIC where y.NUMLIC = a.NUMLIC and ")
             + concludedLic + u')' + filter + inProcs,
         true},
        // ... and in CADLICITACAO, the unlocked ones again, with this run's
        // end date.
        {QStringLiteral("update CADLICITACAO a set a.CADLIC = 'S', a.ENVIOU_TCE = 'S', a.DTENVIO_TCE = :FIM"
                        " where a.DTENVIO_TCE is null"
                        " and exists (select x.NUMLIC from VOLDA_EVENTO x where x.NUMLIC = a.NLICITACAO and ")
             + concludedLic + u')' + filter + inProcs,
         true},
        // Contracts with a CON, RES, AOC or ADC event by the end date are
        // marked sent.
        {QStringLiteral("update CONTRATOS a set a.ENVIOU_TCE = 'S', a.DTENVIO_TCE = :FIM"
                        " where a.DTENVIO_TCE is null"
                        " and exists (select x.CONTRATO from VOLDA_EVENTO x where x.TIPO = 'C'"
                        " and x.CONTRATO = a.CODIGO and x.TIPO_EVENTO in ('CON','RES','AOC','ADC')"
                        " and x.DT_EVENTO <= :FIM)")
             + filter + inCons,
         false},
    };
    // The run's record keeps what the marking changes, so that a run whose
    // switch cannot be made takes back exactly these marks.
    if (record) {
        std::vector<db::Value> procKeys(procs.begin(), procs.end());
        std::vector<db::Value> conKeys(cons.begin(), cons.end());
        for (const SentColumns& sent : kSentColumns)
            record->saveBefore(sent.columns, sent.ofProcurements ? procKeys : conKeys);
    }
    // All four or none (the caller commits): a failure leaves no
    // procurement half marked. Each step runs over every list of keys
    // before the next starts; a short last list is filled with nulls,
    // which match nothing.
    for (const Step& step : steps) {
        const qsizetype count = step.ofProcurements ? qsizetype(procs.size()) : cons.size();
        if (count == 0)
            continue;
        db::Statement st(tr, step.sql);
        bindRun(st, prep);
        const qsizetype perList = step.ofProcurements ? procList : conList;
        for (qsizetype first = 0; first < count; first += perList) {
            for (qsizetype i = 0; i < perList; ++i) {
                const QString name = QStringLiteral("VOLDA_K") + QString::number(i);
                if (first + i >= count)
                    st.bindNull(name);
                else if (step.ofProcurements)
                    st.bind(name, db::Value(procs[std::size_t(first + i)]));
                else
                    st.bind(name, db::Value(cons[first + i]));
            }
            st.execute();
        }
    }
    if (record)
        record->saveAfter();
}

RunSettings TdmLicitacon::loadGeneralSettings(db::Connection& connection)
{
    RunSettings s;
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select LICANO, CONTRATO_PAD from VOLDA_PARAM where TIPO = 'C'"));
    st.open();
    if (st.next()) {
        bool ok = false;
        const int year = st.text(0).trimmed().toInt(&ok);
        if (ok)
            s.licAno = year;
        s.campoNrContrato = contractColumn(st.text(1));
    }
    return s;
}

void TdmLicitacon::applyOwnContract(db::Connection& connection, bool byGroup, int code,
                                    RunSettings& settings)
{
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select CONTRATO_PAD from VOLDA_PARAM where TIPO = :T and EMPRESA = :E"));
    st.bind(QStringLiteral("T"), byGroup ? QStringLiteral("G") : QStringLiteral("E"));
    st.bind(QStringLiteral("E"), code);
    st.open();
    if (st.next())
        settings.campoNrContrato = contractColumn(st.text(0));
}

int TdmLicitacon::currentEntity(db::Connection& connection)
{
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral(
        "select EMPRESA from TABEMPRESA where EMPRESA = (select first 1 EMPRESA from CADCLI)"));
    st.open();
    return st.next() ? int(st.int64(0)) : 0;
}

QString TdmLicitacon::Retorna_Entidade(db::Connection& connection, const QString& campo, int entity)
{
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement own(tr, QStringLiteral("select NOME, ENDERECO, CGC, MNOME from TABEMPRESA where EMPRESA = :E"));
    own.bind(QStringLiteral("E"), entity);
    own.open();
    QString nome, endereco, cnpj;
    if (own.next() && own.text(3).trimmed() == u"T") {
        nome = own.text(0);
        endereco = own.text(1);
        cnpj = own.text(2);
    } else {
        db::Statement cli(tr, QStringLiteral("select first 1 CLNT1, ENDERE, CGC from CADCLI"));
        cli.open();
        if (cli.next()) {
            nome = cli.text(0);
            endereco = cli.text(1);
            cnpj = cli.text(2);
        }
    }
    if (campo == u"NOME")
        return nome;
    if (campo == u"ENDERECO")
        return endereco;
    if (campo == u"CNPJ")
        return cnpj;
    return {};
}

} // namespace volda::licitacon

// Resolution of the entity or group and the pre-run checks of a run.
#include "siapc/run/TdmPAD.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QDir>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/FuncoesSistema.h"
#include "export/run/Owner.h"
#include "export/run/PreChecks.h"
#include "export/run/RunErrors.h"
#include "export/run/SuiteFolders.h"
#include "siapc/run/PastaAnoAnterior.h"
#include "siapc/run/PreviousYearServices.h"
#include "platform/fs/NativeName.h"
#include "shell/funcoes/Recusas.h"
#include "shell/relacoes/RelacionaEntUniOrcam.h"
#include "shell/relacoes/RelacionaUniOrcam.h"

namespace volda::siapc {

namespace {

using ui::DialogType;

// A refusal shown as an error and the same line on the "Erros" memo.
void fail(RunContext& ctx, const QString& message, const QString& memoLine = QString())
{
    shell::Mensagem(ctx.dialogs(), message, DialogType::Error);
    ctx.view().appendErrorMemo(memoLine.isEmpty() ? message : memoLine);
}

// Folder text without a final separator; Windows separators become '/'.
// Its blanks are the name's own ("PAD " is not "PAD"); blanks alone are none.
QString plainFolder(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return {};
    QString f = folder;
    f.replace(u'\\', u'/');
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

QString ownerFolder(const RunParams& p)
{
    return p.byGroup ? QStringLiteral("GRUPO_") + p.groupCode.trimmed()
                     : QStringLiteral("UG_") + p.entityCode.trimmed();
}

QString periodFolder(const Preparation& prep)
{
    return QString::number(prep.DtIni.year()) + QStringLiteral("_MES_")
           + QStringLiteral("%1").arg(prep.DtIni.month(), 2, 10, QLatin1Char('0'));
}

// The kind and code of the entity or group typed; none when the code is
// blank or not a number.
std::optional<Preparation> ownerTyped(const RunParams& p)
{
    const QString code = (p.byGroup ? p.groupCode : p.entityCode).trimmed();
    bool ok = false;
    const int value = code.toInt(&ok);
    if (code.isEmpty() || !ok)
        return std::nullopt;
    Preparation owner;
    owner.TipoEntidade = p.byGroup ? QStringLiteral("G") : QStringLiteral("E");
    owner.CodGrpEnt = value;
    return owner;
}

// Some liquidation of any entity or date has two invoices or more. Every
// other table of the invoice check joins on its primary key, so without such
// a liquidation that check finds nothing; this one walks the invoices' index
// instead of sorting every liquidation.
bool anyLiquidationWithSeveralInvoices(RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT FIRST 1 PKEMP FROM NOTA"
                                        " GROUP BY PKEMP, NUMSUB HAVING COUNT(*) > 1"));
    st.open();
    return st.next();
}

// The first liquidation of the owner, up to the period end, with more than
// one invoice: its commitment number and sub-number.
std::optional<std::pair<QString, QString>> liquidationWithSeveralInvoices(RunContext& ctx, const Preparation& prep)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(
        tr, QStringLiteral(
                "SELECT   p.NEMPG, a.PKEMP, a.NUMSUB, COUNT(*) as QTD FROM VIEWLIQ A"
                "   INNER JOIN DESPES P    ON P.PKEMP = A.PKEMP"
                "   INNER JOIN DESDIS B    ON B.FICHA = P.FICHA"
                "   INNER JOIN DESFOR C    ON C.CODIF = P.CODIF"
                "   INNER JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO"
                "   LEFT JOIN NOTA N       ON N.PKEMP = A.PKEMP AND N.NUMSUB = A.NUMSUB"
                " WHERE  (A.DATAE <= :FIM)"
                "AND ((B.EXTRA = 'N') "
                "OR ((B.EXTRA = 'S') AND (B.BALCO LIKE '3211%' OR B.BALCO LIKE '3212%')))"
                " AND (P.REFORCO <> 'S' OR P.REFORCO IS NULL) "
                " AND (A.VADEM <> 0.00) ")
                + prep.filter.andSql(QStringLiteral("B"))
                + QStringLiteral(" GROUP BY 1,2,3 HAVING COUNT(*) > 1"));
    st.bind("FIM", prep.DtFim);
    prep.filter.bind(st);
    st.open();
    if (!st.next())
        return std::nullopt;
    return std::make_pair(st.text("NEMPG").trimmed(), st.text("NUMSUB").trimmed());
}

// What the checks read of the run before they start: the exercise, the
// period and the run's folders (the run makes them when it starts, so a
// refused run leaves none), shown in the folder edit.
void derivePeriodAndFolders(RunContext& ctx, Preparation& prep)
{
    const RunParams& p = ctx.params;
    prep.ANO = exportrun::exerciseOf(ctx.connection());
    prep.CaminhoTXTAnt = plainFolder(p.previousYearFolder);
    prep.DtIni = p.periodStart;
    prep.DtFim = p.periodEnd;

    // Both folders always start again from the configured ones; without a
    // configured folder there is nothing to build on (a check refuses it).
    const bool month = p.month >= 1 && p.month <= 12;
    const QString base = plainFolder(p.outputFolder);
    const QString mgsBase = plainFolder(p.mgsFolder);
    prep.CaminhoTXT = base;
    prep.CaminhoTXTMGS = mgsBase;
    if (month && prep.DtIni.isValid()) {
        prep.CaminhoTXT = base + u'/' + periodFolder(prep) + u'/' + ownerFolder(p);
        prep.CaminhoTXTMGS = mgsBase + u'/' + periodFolder(prep) + u'/' + ownerFolder(p);
    }
    if (base.isEmpty())
        prep.CaminhoTXT.clear();
    if (mgsBase.isEmpty())
        prep.CaminhoTXTMGS.clear();
    ctx.view().setOutputFolderText(prep.CaminhoTXT + u'/');

    if (month) {
        prep.sDtFim = prep.DtFim.toString(QStringLiteral("dd.MM.yyyy"));
        prep.Mes_Fim = prep.DtFim.month();
    }
}

// Whether a ticked file carries the entities' budget unit on their lines.
bool ticksEntityUnit(const RunParams& p)
{
    for (PadItem item : {PadItem::BAL_VER, PadItem::BVER_ENC, PadItem::RD_EXTRA, PadItem::CTA_DISP,
                         PadItem::UNIORCAM, PadItem::TCE_4111})
        if (p.pad[int(item)])
            return true;
    return false;
}

// The run's entities with journal lines whose budget unit ("Unid. Orçam.
// p/ Entidades", TIPO_TCE4) is blank or not a code of the register, as
// `tr` reads them: one sentence each, from `blank` and `unknown`.
QStringList entitiesWithoutUnit(db::Transaction& tr, const Preparation& prep, const QString& blank,
                                const QString& unknown)
{
    const QSet<QString> codes = shell::CodigosUnidadesOrcamentarias(tr);
    db::Statement st(tr, QStringLiteral("SELECT T.EMPRESA, T.TIPO_TCE4 FROM TABEMPRESA T WHERE ")
                             + prep.filter.condition(QStringLiteral("T"))
                             + QStringLiteral(" AND EXISTS (SELECT 1 FROM CONDIA_TCE A WHERE A.UG = T.EMPRESA)"
                                              " ORDER BY T.EMPRESA"));
    prep.filter.bind(st);
    st.open();
    QStringList sentences;
    while (st.next()) {
        const QString unit = st.isNull(1) ? QString() : st.text(1).trimmed();
        if (unit.isEmpty())
            sentences << blank.arg(st.int64(0));
        else if (!codes.contains(unit))
            sentences << unknown.arg(unit).arg(st.int64(0));
    }
    return sentences;
}

// The budget units of the register (TABUNIDADE, powers below 90, the
// ones UNIORCAM lists) that the run's entities use, through an allocation
// or as their own unit, and whose court identifier (CODTCE) is not one of
// 01 to 12, as `tr` reads them: one sentence each, from `blank` and
// `other`. UNIORCAM leaves such a unit out, while the other files would
// name it.
QStringList unitsWithoutIdentifier(db::Transaction& tr, const Preparation& prep, const QString& blank,
                                   const QString& other)
{
    db::Statement st(tr, QStringLiteral("SELECT DISTINCT U.ORGAO, U.UNIDADE, U.CODTCE FROM TABUNIDADE U"
                                        " WHERE U.PODER < 90 AND (EXISTS (SELECT 1 FROM DESDIS B"
                                        " WHERE B.PODER = U.PODER AND B.ORGAO = U.ORGAO AND B.UNIDADE = U.UNIDADE")
                             + prep.filter.andSql(QStringLiteral("B"))
                             + QStringLiteral(") OR EXISTS (SELECT 1 FROM TABEMPRESA T"
                                              " WHERE TRIM(T.TIPO_TCE4) = TRIM(U.ORGAO) || TRIM(U.UNIDADE)")
                             + prep.filter.andSql(QStringLiteral("T"))
                             + QStringLiteral(")) ORDER BY U.ORGAO, U.UNIDADE, U.CODTCE"));
    prep.filter.bind(st);
    st.open();
    QStringList sentences;
    while (st.next()) {
        const QString identifier = st.isNull(2) ? QString() : st.text(2).trimmed();
        if (shell::RelacionaUniOrcam::EhIdentificador(identifier))
            continue;
        const QString unit = st.text(0).trimmed() + u'.' + st.text(1).trimmed();
        sentences << (identifier.isEmpty() ? blank.arg(unit) : other.arg(unit, identifier));
    }
    return sentences;
}

// The budget-unit checks, asked before the run and again in its snapshot
// (another user may change a unit in between): the refusal `tr` gives
// rise to, from the check's messages; empty when the units pass.
using UnitRefusal = QString (*)(db::Transaction& tr, const RunParams& p, const Preparation& prep,
                                const QStringList& messages);

QString entityUnitRefusal(db::Transaction& tr, const RunParams& p, const Preparation& prep,
                          const QStringList& messages)
{
    if (!ticksEntityUnit(p))
        return {};
    const QStringList unplaced = entitiesWithoutUnit(tr, prep, messages[1], messages[2]);
    return unplaced.isEmpty() ? QString() : messages[0].arg(unplaced.join(u'\r'));
}

QString unitIdentifierRefusal(db::Transaction& tr, const RunParams&, const Preparation& prep,
                              const QStringList& messages)
{
    const QStringList units = unitsWithoutIdentifier(tr, prep, messages[1], messages[2]);
    return units.isEmpty() ? QString() : messages[0].arg(units.join(u'\r'));
}

constexpr const char* kEntityUnitCheck = "unidade-orcamentaria";
constexpr const char* kUnitIdentifierCheck = "identificador-unidade";

bool anyTicked(const RunParams& p)
{
    for (bool t : p.pad)
        if (t)
            return true;
    for (bool t : p.mgs)
        if (t)
            return true;
    return false;
}

} // namespace

std::optional<Preparation> TdmPAD::ValidaGerarPADPor(RunContext& ctx)
{
    const bool group = ctx.params.byGroup;
    const QString code = (group ? ctx.params.groupCode : ctx.params.entityCode).trimmed();
    if (code.isEmpty()) {
        fail(ctx, shell::RecusaCampoVazio(group ? QStringLiteral("o Grupo de Entidade Contábil")
                                                : QStringLiteral("a Entidade Contábil")));
        return std::nullopt;
    }
    bool ok = false;
    const int value = code.toInt(&ok);
    if (!ok) {
        fail(ctx, group ? shell::RecusaGrupoNaoEncontrado(code) : shell::RecusaEntidadeNaoEncontrada(code));
        return std::nullopt;
    }
    Preparation owner = ctx.prep;
    owner.TipoEntidade = group ? QStringLiteral("G") : QStringLiteral("E");
    owner.CodGrpEnt = value;
    return owner;
}

Preparation TdmPAD::CarregarCNPJ(RunContext& ctx, Preparation owner)
{
    lookUpOwner(ctx, owner);
    return owner;
}

exportrun::OwnerLookup TdmPAD::lookUpOwner(RunContext& ctx, Preparation& prep)
{
    prep.filter = EntityFilter();
    prep.CNPJ.clear();
    prep.NOMEENTIDADE.clear();
    exportrun::OwnerLookup found = exportrun::findOwner(ctx.connection(), ctx.params.byGroup, prep.CodGrpEnt);
    if (!found.owner) {
        if (found.emptyGroup)
            shell::Mensagem(ctx.dialogs(), found.refusal, DialogType::Warning);
        return found;
    }
    prep.filter = found.owner->filter;
    prep.CNPJ = found.owner->CNPJ;
    prep.NOMEENTIDADE = found.owner->NOMEENTIDADE;
    return found;
}

bool TdmPAD::CHECA_SEQ_SAGRES(RunContext& ctx, const Preparation& prep)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral(
                             "SELECT coalesce(count(1),0) AS qtde_registros from CONDIA_TCE a"
                             " inner join TABEMPRESA b on b.EMPRESA = a.UG"
                             " inner join CONPLA_TCE c on c.BALCO = a.BALCO"
                             " where a.SEQ_SAGRES is null and (a.ie >= 2 and a.ie <= 34)"
                             " and (a.DATAE <= :FIM)")
                             + prep.filter.andSql(QStringLiteral("b")));
    st.bind("FIM", prep.DtFim);
    prep.filter.bind(st);
    st.open();
    return st.next() && st.int64(0) > 0;
}

// What the checks of a run share: its context, the preparation they build
// and what earlier checks found.
struct TdmPAD::PreCheckState {
    RunContext& ctx;
    Preparation prep;
    std::optional<Preparation> owner;   // the kind and code typed
    bool ticked = false;
    bool month = false;
    std::optional<RunSettings> general;
    bool previousTicked = false;
    bool previousFiles = false;         // last year's files are read from the folder
    bool identityLoaded = false;

    // A context of its own for the previous-year services, which read the
    // owner from one: the checks leave the caller's as it was.
    std::unique_ptr<RunContext> probe() const
    {
        auto c = std::make_unique<RunContext>(ctx.connection(), ctx.dialogs(), ctx.view(), ctx.previousYear());
        c->params = ctx.params;
        c->settings = ctx.settings;
        c->prep = prep;
        return c;
    }
    const RunSettings& settings()
    {
        if (!general)
            general = loadSettings(ctx.connection());
        return *general;
    }
    // A budget-unit check before the run, in a transaction of its own.
    bool refusesUnits(UnitRefusal refusal, const PreCheck& c)
    {
        if (!identityLoaded)
            return false;
        db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
        const QString text = refusal(tr, ctx.params, prep, c.messages);
        if (text.isEmpty())
            return false;
        fail(ctx, text);
        return true;
    }
};

const std::vector<TdmPAD::PreCheck>& TdmPAD::preChecks()
{
    using State = PreCheckState;
    static const std::vector<PreCheck> kChecks = {
        {"arquivos", "the PAD and MGS items ticked", "a run with no file ticked",
         {QStringLiteral("Marque pelo menos um Arquivo para Gerar !"),
          QStringLiteral("Marque pelo menos um Arquivo para Gerar")},
         [](State& s, const PreCheck& c) {
             if (s.ticked)
                 return false;
             fail(s.ctx, c.messages[0], c.messages[1]);
             s.ctx.view().showPage(RunPage::Files);
             return true;
         }},
        {"pasta", "VOLDA_PARAM: the general row's PAD folder", "a run with files ticked and no PAD folder set",
         {QStringLiteral("Caminho padrão para geração dos arquivos, não foi definido. \n"
                         "Acesse Menu Principal\\Configuração\\Parâmetros"),
          QStringLiteral("Caminho padrão para geração dos arquivos, não foi definido, "
                         "Acesse Menu Principal\\Configuração\\Parâmetros.")},
         [](State& s, const PreCheck& c) {
             if (!s.ticked || !s.settings().pathExecUg.trimmed().isEmpty())
                 return false;
             fail(s.ctx, c.messages[0], c.messages[1]);
             return true;
         }},
        {"pasta-mgs", "VOLDA_PARAM: the general row's MGS folder", "a run with files ticked and no MGS folder set",
         {QStringLiteral("Caminho padrão para geração dos arquivos MGS, não foi definido. \n"
                         "Acesse Menu Principal\\Configuração\\Parâmetros"),
          QStringLiteral("Caminho padrão para geração dos arquivos MGS, não foi definido, "
                         "Acesse Menu Principal\\Configuração\\Parâmetros.")},
         [](State& s, const PreCheck& c) {
             const bool refused = s.ticked && s.settings().pathMgsUg.trimmed().isEmpty();
             if (refused)
                 fail(s.ctx, c.messages[0], c.messages[1]);
             // The generation page shows the checks from here on.
             s.ctx.view().showPage(RunPage::Generation);
             return refused;
         }},
        {"mes", "the reference month chosen", "a run without a month",
         {QStringLiteral("Informe o Mês de Referência !"), QStringLiteral("Informe o Mês de Referência")},
         [](State& s, const PreCheck& c) {
             if (s.month)
                 return false;
             fail(s.ctx, c.messages[0], c.messages[1]);
             return true;
         }},
        {"exercicio", "CADCLI.MEXER", "an exercise that is not a four-digit year",
         {QStringLiteral("O Exercício (%1) não é Válido!")},
         [](State& s, const PreCheck& c) {
             if (s.prep.ANO.size() == 4)
                 return false;
             fail(s.ctx, c.messages[0].arg(s.prep.ANO));
             return true;
         }},
        // A period that ends before it starts, or outside the month, would
        // replace the month's files with another period's.
        {"periodo", "the period's dates (De, Até) and the month",
         "a period that ends before it starts, leaves the month, or lacks a date",
         {shell::RecusaPeriodoInvertido(QStringLiteral("%1"), QStringLiteral("%2")),
          QStringLiteral("O período %1 a %2 sai do mês de referência (%3/%4)."),
          QStringLiteral("Informe o período (De e Até) dentro do mês de referência.")},
         [](State& s, const PreCheck& c) {
             const Preparation& prep = s.prep;
             const int month = s.ctx.params.month;
             if (!s.month)
                 return false;
             if (!prep.DtIni.isValid() || !prep.DtFim.isValid()) {
                 fail(s.ctx, c.messages[2]);
                 return true;
             }
             const QString ini = prep.DtIni.toString(QStringLiteral("dd/MM/yyyy"));
             const QString fim = prep.DtFim.toString(QStringLiteral("dd/MM/yyyy"));
             if (prep.DtFim < prep.DtIni) {
                 fail(s.ctx, c.messages[0].arg(ini, fim));
                 return true;
             }
             if (prep.DtIni.month() != month || prep.DtFim.month() != month
                 || prep.DtIni.year() != prep.DtFim.year()) {
                 fail(s.ctx, c.messages[1].arg(ini, fim).arg(month, 2, 10, QLatin1Char('0')).arg(prep.DtIni.year()));
                 return true;
             }
             return false;
         }},
        // The run swaps each folder's sub-folders aside while it publishes:
        // a stop then would leave the program without its database.
        {"pasta-do-sistema",
         "the run's PAD and MGS folders, the exercise's database file (when this machine opens it), the Kolv.ini "
         "files the program reads",
         "a folder of the database or of a Kolv.ini, or a folder above them",
         exportrun::suiteFolderTexts(),
         [](State& s, const PreCheck&) {
             const exportrun::SuiteFiles suite =
                 exportrun::SuiteFiles::of(s.ctx.connection().params(), s.ctx.params.kolvIni);
             QStringList refusals;
             for (const QString& folder : {s.prep.CaminhoTXT, s.prep.CaminhoTXTMGS})
                 if (const QString refusal = exportrun::suiteFolderRefusal(folder, suite);
                     !refusal.isEmpty() && !refusals.contains(refusal))
                     refusals << refusal;
             if (refusals.isEmpty())
                 return false;
             fail(s.ctx, refusals.join(u'\r'));
             return true;
         }},
        // Last year's files are checked once the owner is known (below).
        {"pasta-ano-anterior", "the previous-year items ticked, last year's tables, the folder of its files",
         "a folder of last year's files that is not there",
         {shell::RecusaPastaInacessivel(QStringLiteral("%1"))},
         [](State& s, const PreCheck& c) {
             if (!s.previousTicked || !s.ctx.previousYear())
                 return false;
             const auto probe = s.probe();
             const bool fromFiles = s.ctx.previousYear()->HabilitaArqAuxMovAnt(*probe);
             s.prep.ImpArqAntTabela = probe->prep.ImpArqAntTabela;
             if (fromFiles && !s.prep.CaminhoTXTAnt.isEmpty() && !fs::isDirectoryAt(s.prep.CaminhoTXTAnt)) {
                 fail(s.ctx, c.messages[0].arg(fs::shownName(s.prep.CaminhoTXTAnt)));
                 return true;
             }
             s.previousFiles = fromFiles;
             return false;
         }},
        // A run without entities, or whose headers would carry no CNPJ or
        // name, would write files nobody can send.
        {"entidade", "the entity or group typed, TABEMPRESA, TABEMPGRUPO",
         "no code, an unknown entity or group, an empty group, an owner without CNPJ or name",
         {shell::RecusaCampoVazio(QStringLiteral("a Entidade Contábil")),
          shell::RecusaCampoVazio(QStringLiteral("o Grupo de Entidade Contábil"))},
         [](State& s, const PreCheck& c) {
             const bool group = s.ctx.params.byGroup;
             if (!s.owner) {
                 s.ctx.view().appendErrorMemo(group ? c.messages[1] : c.messages[0]);
                 return true;
             }
             const exportrun::OwnerLookup found = lookUpOwner(s.ctx, s.prep);
             s.identityLoaded = found.owner.has_value();
             if (s.identityLoaded)
                 return false;
             // The owner look-up's own sentences.
             if (group && found.refusal.startsWith(QStringLiteral("Nenhuma Empresa")))
                 s.ctx.view().appendErrorMemo(found.refusal);
             else
                 fail(s.ctx, found.refusal);
             return true;
         }},
        // A run that reads last year's files needs all of them before it
        // reads or writes anything: a missing one would stop it halfway, and
        // a FIFO in a file's place would hold it waiting for a writer.
        {"arquivos-ano-anterior", "last year's files the ticked items read, in their folder",
         "a missing file of last year, or no folder for them, or a name that holds no file",
         {QStringLiteral("Diretório dos arquivos auxiliares não informado! Informe o diretório com "
                         "os arquivos do ano anterior: %1."),
          QStringLiteral("Arquivos do ano anterior não encontrados no diretório %1: %2. "
                         "Verifique o diretório dos arquivos auxiliares."),
          RecusaNaoArquivos({{QStringLiteral("%1"), QStringLiteral("%2")}})},
         [](State& s, const PreCheck& c) {
             if (!s.previousFiles || !s.identityLoaded)
                 return false;
             const ArquivosAnoAnterior conferidos = s.ctx.previousYear()->ConfereArquivosAnoAnterior(*s.probe());
             if (conferidos.legiveis())
                 return false;
             QStringList textos;
             const QString names = conferidos.ausentes.join(QStringLiteral(", "));
             if (!conferidos.ausentes.isEmpty())
                 textos << (s.prep.CaminhoTXTAnt.isEmpty() ? c.messages[0].arg(names)
                                                           : c.messages[1].arg(s.prep.CaminhoTXTAnt, names));
             if (!conferidos.naoArquivos.empty())
                 textos << RecusaNaoArquivos(conferidos.naoArquivos);
             fail(s.ctx, textos.join(u'\r'));
             return true;
         }},
        // Last year's files of another entity or group would be read as
        // this owner's: ask before going on with them.
        {"dono-ano-anterior", "the owner last year's folder is named for",
         "last year's files of another entity or group, unless the user goes on",
         {QStringLiteral("Informe o diretório dos arquivos do ano anterior de %1."),
          QStringLiteral("\rInforme o diretório dos arquivos do ano anterior de %1, ou dê a opção "
                         "--usar-pasta-ant-de-outro para usar este mesmo assim.")},
         // The screen asks; without a window nobody answers, so only an
         // explicit option lets them in.
         [](State& s, const PreCheck& c) {
             const RunParams& p = s.ctx.params;
             if (!s.previousFiles || !s.identityLoaded)
                 return false;
             const QString codigo = p.byGroup ? p.groupCode : p.entityCode;
             const QString deOutro = PastaDeOutroDono(s.prep.CaminhoTXTAnt, p.byGroup, codigo);
             if (deOutro.isEmpty() || p.otherOwnerFolder == OtherOwnerFolder::Use)
                 return false;
             if (p.otherOwnerFolder == OtherOwnerFolder::Refuse) {
                 fail(s.ctx, deOutro + c.messages[1].arg(ownerFolder(p)));
                 return true;
             }
             if (AceitaPastaDeOutroDono(s.ctx.dialogs(), s.prep.CaminhoTXTAnt, p.byGroup, codigo))
                 return false;
             fail(s.ctx, c.messages[0].arg(ownerFolder(p)));
             return true;
         },
         true},
        {"notas", "NOTA, VIEWLIQ and the owner's commitments up to the period end",
         "a liquidation with more than one invoice",
         {QStringLiteral("ERRO: Empenho/Liquidação: %1/%2 com mais de uma nota informada.")},
         [](State& s, const PreCheck& c) {
             if (s.prep.sDtFim.isEmpty() || !s.identityLoaded || !anyLiquidationWithSeveralInvoices(s.ctx))
                 return false;
             const auto found = liquidationWithSeveralInvoices(s.ctx, s.prep);
             if (!found)
                 return false;
             s.ctx.view().appendErrorMemo(c.messages[0].arg(found->first, found->second));
             s.ctx.view().appendErrorMemo(QString());
             return true;
         }},
        {"sequencia-contabil", "CONDIA_TCE, when TCE_4111 is ticked",
         "accounting entries up to the period end without their sequence",
         {QStringLiteral("O registro TCE_4111, esta marcado para geração, porém existem "
                         "lançamentos sem Sequêncial Contábil gerado, acesse Menu Principal "
                         "-> Configuração -> Sequência Contábil!")},
         [](State& s, const PreCheck& c) {
             if (!s.ctx.params.pad[int(PadItem::TCE_4111)] || !s.identityLoaded
                 || !CHECA_SEQ_SAGRES(s.ctx, s.prep))
                 return false;
             fail(s.ctx, c.messages[0]);
             return true;
         }},
        // The files carry an entity's journal under its budget unit: an
        // entity without one that is a code cannot be placed, and a file
        // without its lines would go as if it had none.
        {kEntityUnitCheck,
         "TABEMPRESA TIPO_TCE4 and TABUNIDADE, for the run's entities with journal lines, when BAL_VER, BVER_ENC,"
         " RD_EXTRA, CTA_DISP, UNIORCAM or TCE_4111 is ticked",
         "an entity with journal lines whose budget unit is blank or not a code of the register",
         {QStringLiteral("%1\rOs arquivos não foram gerados: as linhas da entidade não teriam unidade. Informe em"
                         " \"Unid. Orçam. p/ Entidades\" um dos códigos da lista de Unidades Orçamentárias."),
          QStringLiteral("A entidade %1 não tem Unidade Orçamentária."),
          QStringLiteral("A Unidade Orçamentária \"%1\" da entidade %2 não é um código do cadastro de Unidades"
                         " Orçamentárias.")},
         [](State& s, const PreCheck& c) { return s.refusesUnits(entityUnitRefusal, c); }},
        // A unit UNIORCAM cannot list would still be named by the files
        // that carry the entities' units: the set would name a unit its
        // own register lacks.
        {kUnitIdentifierCheck,
         "TABUNIDADE CODTCE of the budget units of the run's allocations and of its entities' own units",
         "a budget unit of the run whose court identifier is blank or not one of 01 to 12",
         {QStringLiteral("%1\rOs arquivos não foram gerados: o cadastro de Unidades Orçamentárias (UNIORCAM) não"
                         " listaria a unidade que os outros arquivos levam. Informe em \"Orgãos\" um Identificador"
                         " de 01 a 12 para a unidade."),
          QStringLiteral("A Unidade Orçamentária %1 não tem Identificador."),
          QStringLiteral("O Identificador \"%2\" da Unidade Orçamentária %1 não é um dos identificadores do"
                         " Tribunal (01 a 12).")},
         [](State& s, const PreCheck& c) { return s.refusesUnits(unitIdentifierRefusal, c); }},
    };
    return kChecks;
}

void TdmPAD::checkUnitsInSnapshot(RunContext& ctx)
{
    struct UnitCheck {
        const char* name;
        UnitRefusal refusal;
    };
    const std::vector<PreCheck>& checks = preChecks();
    QStringList refusals;
    for (const UnitCheck& u : {UnitCheck{kEntityUnitCheck, entityUnitRefusal},
                               UnitCheck{kUnitIdentifierCheck, unitIdentifierRefusal}}) {
        // The check's own row: the run says what the check says.
        const auto row = std::find_if(checks.begin(), checks.end(),
                                      [&](const PreCheck& c) { return qstrcmp(c.name, u.name) == 0; });
        const QString text = u.refusal(ctx.snapshot(), ctx.params, ctx.prep, row->messages);
        if (text.isEmpty())
            continue;
        ctx.view().appendErrorMemo(text);
        refusals << text;
    }
    // Refused as by the checks: the run's stop shows it, and nothing is replaced.
    if (!refusals.isEmpty())
        throw exportrun::RunError(refusals.join(QStringLiteral("\r\r")), true);
}

TdmPAD::Checked TdmPAD::runChecks(RunContext& ctx)
{
    Checked c;
    c.owner = ValidaGerarPADPor(ctx).has_value();
    if (c.owner)
        c.prep = TEM_ERRO(ctx);
    return c;
}

std::optional<Preparation> TdmPAD::TEM_ERRO(RunContext& ctx)
{
    RunView& view = ctx.view();
    const RunParams& p = ctx.params;
    view.clearErrorMemo();

    PreCheckState s{ctx, {}};
    // What the screen found when it opened; the previous-year check
    // decides it again when last year's files are ticked.
    s.prep.ImpArqAntTabela = ctx.prep.ImpArqAntTabela;
    s.owner = ownerTyped(p);
    if (s.owner) {
        s.prep.TipoEntidade = s.owner->TipoEntidade;
        s.prep.CodGrpEnt = s.owner->CodGrpEnt;
    }
    s.ticked = anyTicked(p);
    s.month = p.month >= 1 && p.month <= 12;
    s.previousTicked = p.pad[int(PadItem::BREC_ANT)] || p.pad[int(PadItem::REC_ANT)]
                       || p.pad[int(PadItem::BRUB_ANT)] || p.pad[int(PadItem::BVER_ANT)];
    derivePeriodAndFolders(ctx, s.prep);

    if (exportrun::runPreChecks(preChecks(), s))
        return std::nullopt;
    return s.prep;
}

} // namespace volda::siapc

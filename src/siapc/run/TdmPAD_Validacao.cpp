// Resolution of the entity or group and the pre-run checks of a run.
#include "siapc/run/TdmPAD.h"

#include <memory>

#include <QDir>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/FuncoesSistema.h"
#include "export/run/Owner.h"
#include "siapc/run/PastaAnoAnterior.h"
#include "siapc/run/PreviousYearServices.h"
#include "shell/funcoes/Recusas.h"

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
QString plainFolder(const QString& folder)
{
    QString f = folder.trimmed();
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

std::optional<Preparation> TdmPAD::TEM_ERRO(RunContext& ctx)
{
    bool result = false;
    Preparation prep;
    // What the screen found when it opened; the previous-year check below
    // decides it again when last year's files are ticked.
    prep.ImpArqAntTabela = ctx.prep.ImpArqAntTabela;
    RunView& view = ctx.view();
    const RunParams& p = ctx.params;
    view.clearErrorMemo();
    const std::optional<Preparation> owner = ownerTyped(p);
    if (owner) {
        prep.TipoEntidade = owner->TipoEntidade;
        prep.CodGrpEnt = owner->CodGrpEnt;
    }
    // The previous-year services read the owner from a run context: they
    // get one of their own, so the checks leave the caller's as it was.
    const auto probe = [&] {
        auto c = std::make_unique<RunContext>(ctx.connection(), ctx.dialogs(), ctx.view(), ctx.previousYear());
        c->params = ctx.params;
        c->settings = ctx.settings;
        c->prep = prep;
        return c;
    };

    const bool ticked = anyTicked(p);
    if (!ticked) {
        fail(ctx, QStringLiteral("Marque pelo menos um Arquivo para Gerar !"),
             QStringLiteral("Marque pelo menos um Arquivo para Gerar"));
        view.showPage(RunPage::Files);
        result = true;
    } else {
        const RunSettings general = loadSettings(ctx.connection());
        if (general.pathExecUg.trimmed().isEmpty()) {
            fail(ctx,
                 QStringLiteral("Caminho padrão para geração dos arquivos, não foi definido. \n"
                                "Acesse Menu Principal\\Configuração\\Parâmetros"),
                 QStringLiteral("Caminho padrão para geração dos arquivos, não foi definido, "
                                "Acesse Menu Principal\\Configuração\\Parâmetros."));
            result = true;
        }
        if (general.pathMgsUg.trimmed().isEmpty()) {
            fail(ctx,
                 QStringLiteral("Caminho padrão para geração dos arquivos MGS, não foi definido. \n"
                                "Acesse Menu Principal\\Configuração\\Parâmetros"),
                 QStringLiteral("Caminho padrão para geração dos arquivos MGS, não foi definido, "
                                "Acesse Menu Principal\\Configuração\\Parâmetros."));
            result = true;
        }
    }
    view.showPage(RunPage::Generation);

    {
        db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("SELECT MEXER FROM CADCLI"));
        st.open();
        prep.ANO = st.next() ? st.text(0).trimmed() : QString();
    }

    const bool month = p.month >= 1 && p.month <= 12;
    if (!month) {
        fail(ctx, QStringLiteral("Informe o Mês de Referência !"),
             QStringLiteral("Informe o Mês de Referência"));
        result = true;
    }
    if (prep.ANO.size() != 4) {
        fail(ctx, QStringLiteral("O Exercício (%1) não é Válido!").arg(prep.ANO));
        result = true;
    }

    prep.CaminhoTXTAnt = plainFolder(p.previousYearFolder);
    prep.DtIni = p.periodStart;
    prep.DtFim = p.periodEnd;

    // Both folders always start again from the configured ones.
    const QString base = plainFolder(p.outputFolder);
    const QString mgsBase = plainFolder(p.mgsFolder);
    const bool period = month && prep.DtIni.isValid();
    prep.CaminhoTXT = base;
    prep.CaminhoTXTMGS = mgsBase;
    if (period) {
        prep.CaminhoTXT = base + u'/' + periodFolder(prep) + u'/' + ownerFolder(p);
        prep.CaminhoTXTMGS = mgsBase + u'/' + periodFolder(prep) + u'/' + ownerFolder(p);
    }
    // The run makes its folders when it starts: a refused run leaves none.
    // Without a configured folder there is nothing to build on (already a
    // failed check above).
    if (base.isEmpty())
        prep.CaminhoTXT.clear();
    if (mgsBase.isEmpty())
        prep.CaminhoTXTMGS.clear();

    // A period that ends before it starts, or outside the month, would
    // replace the month's files with another period's.
    if (month && prep.DtIni.isValid() && prep.DtFim.isValid()) {
        if (prep.DtFim < prep.DtIni) {
            fail(ctx, shell::RecusaPeriodoInvertido(prep.DtIni.toString(QStringLiteral("dd/MM/yyyy")),
                               prep.DtFim.toString(QStringLiteral("dd/MM/yyyy"))));
            result = true;
        } else if (prep.DtIni.month() != p.month || prep.DtFim.month() != p.month
                   || prep.DtIni.year() != prep.DtFim.year()) {
            fail(ctx, QStringLiteral("O período %1 a %2 sai do mês de referência (%3/%4).")
                          .arg(prep.DtIni.toString(QStringLiteral("dd/MM/yyyy")),
                               prep.DtFim.toString(QStringLiteral("dd/MM/yyyy")))
                          .arg(p.month, 2, 10, QLatin1Char('0'))
                          .arg(prep.DtIni.year()));
            result = true;
        }
    } else if (month && (!prep.DtIni.isValid() || !prep.DtFim.isValid())) {
        fail(ctx, QStringLiteral("Informe o período (De e Até) dentro do mês de referência."));
        result = true;
    }

    const bool previousTicked = p.pad[int(PadItem::BREC_ANT)] || p.pad[int(PadItem::REC_ANT)]
                                || p.pad[int(PadItem::BRUB_ANT)] || p.pad[int(PadItem::BVER_ANT)];
    // Last year's files are checked once the owner is known (below).
    bool previousFiles = false;
    if (previousTicked && ctx.previousYear()) {
        const auto c = probe();
        const bool fromFiles = ctx.previousYear()->HabilitaArqAuxMovAnt(*c);
        prep.ImpArqAntTabela = c->prep.ImpArqAntTabela;
        if (fromFiles && !prep.CaminhoTXTAnt.isEmpty() && !QDir(prep.CaminhoTXTAnt).exists()) {
            fail(ctx, QStringLiteral("Diretório ") + prep.CaminhoTXTAnt
                          + QStringLiteral(" não encontrado ou inacessível!"));
            result = true;
        } else {
            previousFiles = fromFiles;
        }
    }

    view.setOutputFolderText(prep.CaminhoTXT + u'/');

    if (month) {
        prep.sDtFim = prep.DtFim.toString(QStringLiteral("dd.MM.yyyy"));
        prep.Mes_Fim = prep.DtFim.month();
    }

    bool identityLoaded = false;
    if (owner) {
        const exportrun::OwnerLookup found = lookUpOwner(ctx, prep);
        identityLoaded = found.owner.has_value();
        if (!identityLoaded) {
            // A run without entities, or whose headers would carry no CNPJ
            // or name, would write files nobody can send.
            if (p.byGroup && found.refusal.startsWith(QStringLiteral("Nenhuma Empresa")))
                view.appendErrorMemo(found.refusal);
            else
                fail(ctx, found.refusal);
        }
    } else {
        view.appendErrorMemo(shell::RecusaCampoVazio(p.byGroup ? QStringLiteral("o Grupo de Entidade Contábil")
                                                               : QStringLiteral("a Entidade Contábil")));
    }
    if (!identityLoaded)
        result = true;

    // A run that reads last year's files needs all of them before it writes
    // anything: a missing one would stop it halfway.
    if (previousFiles && identityLoaded) {
        const QStringList missing = ctx.previousYear()->ArquivosAusentes(*probe());
        if (!missing.isEmpty() && prep.CaminhoTXTAnt.isEmpty()) {
            fail(ctx, QStringLiteral("Diretório dos arquivos auxiliares não informado! Informe o diretório com "
                                     "os arquivos do ano anterior: ")
                          + missing.join(QStringLiteral(", ")) + u'.');
            result = true;
        } else if (!missing.isEmpty()) {
            fail(ctx, QStringLiteral("Arquivos do ano anterior não encontrados no diretório ") + prep.CaminhoTXTAnt
                          + QStringLiteral(": ") + missing.join(QStringLiteral(", "))
                          + QStringLiteral(". Verifique o diretório dos arquivos auxiliares."));
            result = true;
        }
    }

    // Last year's files of another entity or group would be read as this
    // owner's: the screen asks before going on with them; without a window
    // nobody answers, so only an explicit option lets them in.
    if (previousFiles && identityLoaded && !result) {
        const QString codigo = p.byGroup ? p.groupCode : p.entityCode;
        const QString deOutro = PastaDeOutroDono(prep.CaminhoTXTAnt, p.byGroup, codigo);
        if (!deOutro.isEmpty() && p.otherOwnerFolder == OtherOwnerFolder::Refuse) {
            fail(ctx, deOutro
                          + QStringLiteral("\rInforme o diretório dos arquivos do ano anterior de %1, ou dê a opção "
                                           "--usar-pasta-ant-de-outro para usar este mesmo assim.")
                                .arg(ownerFolder(p)));
            result = true;
        } else if (!deOutro.isEmpty() && p.otherOwnerFolder == OtherOwnerFolder::Ask
                   && ctx.dialogs().messageBox(QStringLiteral("Atenção"),
                                            PerguntaPastaDeOutroDono(prep.CaminhoTXTAnt, p.byGroup, codigo),
                                            ui::BoxIcon::Question, ui::Button::Yes | ui::Button::No,
                                            ui::defaultNo())
                   != ui::Button::Yes) {
            fail(ctx, QStringLiteral("Informe o diretório dos arquivos do ano anterior de %1.")
                          .arg(ownerFolder(p)));
            result = true;
        }
    }

    if (!prep.sDtFim.isEmpty() && identityLoaded && anyLiquidationWithSeveralInvoices(ctx)) {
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
        if (st.next()) {
            view.appendErrorMemo(QStringLiteral("ERRO: Empenho/Liquidação: ") + st.text("NEMPG").trimmed()
                                 + u'/' + st.text("NUMSUB").trimmed()
                                 + QStringLiteral(" com mais de uma nota informada."));
            view.appendErrorMemo(QString());
            result = true;
        }
    }

    if (p.pad[int(PadItem::TCE_4111)] && identityLoaded && CHECA_SEQ_SAGRES(ctx, prep)) {
        fail(ctx, QStringLiteral("O registro TCE_4111, esta marcado para geração, porém existem "
                                 "lançamentos sem Sequêncial Contábil gerado, acesse Menu Principal "
                                 "-> Configuração -> Sequência Contábil!"));
        result = true;
    }
    if (result)
        return std::nullopt;
    return prep;
}

} // namespace volda::siapc

// Resolution of the entity or group and the pre-run checks of a run.
#include "siapc/run/TdmPAD.h"

#include <QDir>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/FuncoesSistema.h"
#include "export/run/Owner.h"
#include "siapc/run/PastaAnoAnterior.h"
#include "siapc/run/PreviousYearServices.h"

namespace volda::siapc {

namespace {

using ui::DialogType;

// A message shown and the same line on the "Erros" memo.
void fail(RunContext& ctx, const QString& message, const QString& memoLine = QString())
{
    shell::Mensagem(ctx.dialogs(), message, DialogType::Information);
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

QString ownerFolder(const RunContext& ctx)
{
    return ctx.params.byGroup ? QStringLiteral("GRUPO_") + ctx.params.groupCode.trimmed()
                              : QStringLiteral("UG_") + ctx.params.entityCode.trimmed();
}

QString periodFolder(const RunContext& ctx)
{
    return QString::number(ctx.DtIni.year()) + QStringLiteral("_MES_")
           + QStringLiteral("%1").arg(ctx.DtIni.month(), 2, 10, QLatin1Char('0'));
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

bool TdmPAD::ValidaGerarPADPor(RunContext& ctx)
{
    const bool group = ctx.params.byGroup;
    const QString code = (group ? ctx.params.groupCode : ctx.params.entityCode).trimmed();
    if (code.isEmpty()) {
        fail(ctx, group ? QStringLiteral("Informe o Grupo de Entidade Contábil!")
                        : QStringLiteral("Informe a Entidade Contábil!"));
        return false;
    }
    bool ok = false;
    const int value = code.toInt(&ok);
    if (!ok) {
        fail(ctx, group ? QStringLiteral("Código do Grupo de Entidade inválido: %1").arg(code)
                        : QStringLiteral("Código da Entidade Contábil inválido: %1").arg(code));
        return false;
    }
    ctx.TipoEntidade = group ? QStringLiteral("G") : QStringLiteral("E");
    ctx.CodGrpEnt = value;
    return true;
}

std::vector<int> TdmPAD::ACHA_GRUPO(RunContext& ctx, int group)
{
    return exportrun::ACHA_GRUPO(ctx.connection(), group);
}

void TdmPAD::CarregarCNPJ(RunContext& ctx)
{
    ctx.filter = EntityFilter();
    ctx.CNPJ.clear();
    ctx.NOMEENTIDADE.clear();
    ctx.identityLoaded = false;
    ctx.identityRefusal.clear();

    exportrun::OwnerLookup found = exportrun::findOwner(ctx.connection(), ctx.params.byGroup, ctx.CodGrpEnt);
    if (!found.owner) {
        ctx.identityRefusal = found.refusal;
        if (found.emptyGroup)
            shell::Mensagem(ctx.dialogs(), found.refusal, DialogType::Information);
        return;
    }
    ctx.filter = found.owner->filter;
    ctx.CNPJ = found.owner->CNPJ;
    ctx.NOMEENTIDADE = found.owner->NOMEENTIDADE;
    ctx.identityLoaded = true;
}

bool TdmPAD::CHECA_SEQ_SAGRES(RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral(
                             "SELECT coalesce(count(1),0) AS qtde_registros from CONDIA_TCE a"
                             " inner join TABEMPRESA b on b.EMPRESA = a.UG"
                             " inner join CONPLA_TCE c on c.BALCO = a.BALCO"
                             " where a.SEQ_SAGRES is null and (a.ie >= 2 and a.ie <= 34)"
                             " and (a.DATAE <= :FIM)")
                             + ctx.filter.andSql(QStringLiteral("b")));
    st.bind("FIM", ctx.DtFim);
    ctx.filter.bind(st);
    st.open();
    return st.next() && st.int64(0) > 0;
}

bool TdmPAD::TEM_ERRO(RunContext& ctx)
{
    bool result = false;
    RunView& view = ctx.view();
    RunParams& p = ctx.params;
    view.clearErrorMemo();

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
        ctx.ANO = st.next() ? st.text(0).trimmed() : QString();
    }

    const bool month = p.month >= 1 && p.month <= 12;
    if (!month) {
        fail(ctx, QStringLiteral("Informe o Mês de Referência !"),
             QStringLiteral("Informe o Mês de Referência"));
        result = true;
    }
    if (ctx.ANO.size() != 4) {
        fail(ctx, QStringLiteral("O Exercício (%1) não é Válido!").arg(ctx.ANO));
        result = true;
    }

    ctx.CaminhoTXTAnt = plainFolder(p.previousYearFolder);
    ctx.DtIni = p.periodStart;
    ctx.DtFim = p.periodEnd;

    // Both folders always start again from the configured ones.
    const QString base = plainFolder(p.outputFolder);
    const QString mgsBase = plainFolder(p.mgsFolder);
    const bool period = month && ctx.DtIni.isValid();
    ctx.CaminhoTXT = base;
    ctx.CaminhoTXTMGS = mgsBase;
    if (period) {
        ctx.CaminhoTXT = base + u'/' + periodFolder(ctx) + u'/' + ownerFolder(ctx);
        ctx.CaminhoTXTMGS = mgsBase + u'/' + periodFolder(ctx) + u'/' + ownerFolder(ctx);
    }
    // The run makes its folders when it starts: a refused run leaves none.
    // Without a configured folder there is nothing to build on (already a
    // failed check above).
    if (base.isEmpty())
        ctx.CaminhoTXT.clear();
    if (mgsBase.isEmpty())
        ctx.CaminhoTXTMGS.clear();

    // A period that ends before it starts, or outside the month, would
    // replace the month's files with another period's.
    if (month && ctx.DtIni.isValid() && ctx.DtFim.isValid()) {
        if (ctx.DtFim < ctx.DtIni) {
            fail(ctx, QStringLiteral("O período começa depois de terminar: %1 a %2.")
                          .arg(ctx.DtIni.toString(QStringLiteral("dd/MM/yyyy")),
                               ctx.DtFim.toString(QStringLiteral("dd/MM/yyyy"))));
            result = true;
        } else if (ctx.DtIni.month() != p.month || ctx.DtFim.month() != p.month
                   || ctx.DtIni.year() != ctx.DtFim.year()) {
            fail(ctx, QStringLiteral("O período %1 a %2 sai do mês de referência (%3/%4).")
                          .arg(ctx.DtIni.toString(QStringLiteral("dd/MM/yyyy")),
                               ctx.DtFim.toString(QStringLiteral("dd/MM/yyyy")))
                          .arg(p.month, 2, 10, QLatin1Char('0'))
                          .arg(ctx.DtIni.year()));
            result = true;
        }
    } else if (month && (!ctx.DtIni.isValid() || !ctx.DtFim.isValid())) {
        fail(ctx, QStringLiteral("Informe o período (De e Até) dentro do mês de referência."));
        result = true;
    }

    const bool previousTicked = p.pad[int(PadItem::BREC_ANT)] || p.pad[int(PadItem::REC_ANT)]
                                || p.pad[int(PadItem::BRUB_ANT)] || p.pad[int(PadItem::BVER_ANT)];
    // Last year's files are checked once the owner is known (below).
    bool previousFiles = false;
    if (previousTicked && ctx.previousYear()) {
        const bool fromFiles = ctx.previousYear()->HabilitaArqAuxMovAnt(ctx);
        if (fromFiles && !ctx.CaminhoTXTAnt.isEmpty() && !QDir(ctx.CaminhoTXTAnt).exists()) {
            fail(ctx, QStringLiteral("Diretório ") + ctx.CaminhoTXTAnt
                          + QStringLiteral(" não encontrado ou inacessível!"));
            result = true;
        } else {
            previousFiles = fromFiles;
        }
    }

    view.setOutputFolderText(ctx.CaminhoTXT + u'/');

    if (month) {
        ctx.sDtIni = ctx.DtIni.toString(QStringLiteral("dd.MM.yyyy"));
        ctx.sDtFim = ctx.DtFim.toString(QStringLiteral("dd.MM.yyyy"));
        ctx.Mes_Inicio = ctx.DtIni.month();
        ctx.Mes_Fim = ctx.DtFim.month();
    }

    CarregarCNPJ(ctx);
    if (!ctx.identityLoaded) {
        // A run without entities, or whose headers would carry no CNPJ or
        // name, would write files nobody can send.
        if (p.byGroup && ctx.identityRefusal.startsWith(QStringLiteral("Nenhuma Empresa")))
            view.appendErrorMemo(ctx.identityRefusal);
        else
            fail(ctx, ctx.identityRefusal);
        result = true;
    }

    // A run that reads last year's files needs all of them before it writes
    // anything: a missing one would stop it halfway.
    if (previousFiles && ctx.identityLoaded) {
        const QStringList missing = ctx.previousYear()->ArquivosAusentes(ctx);
        if (!missing.isEmpty() && ctx.CaminhoTXTAnt.isEmpty()) {
            fail(ctx, QStringLiteral("Diretório dos arquivos auxiliares não informado! Informe o diretório com "
                                     "os arquivos do ano anterior: ")
                          + missing.join(QStringLiteral(", ")) + u'.');
            result = true;
        } else if (!missing.isEmpty()) {
            fail(ctx, QStringLiteral("Arquivos do ano anterior não encontrados no diretório ") + ctx.CaminhoTXTAnt
                          + QStringLiteral(": ") + missing.join(QStringLiteral(", "))
                          + QStringLiteral(". Verifique o diretório dos arquivos auxiliares."));
            result = true;
        }
    }

    // Last year's files of another entity or group would be read as this
    // owner's: ask before going on with them.
    if (previousFiles && ctx.identityLoaded && !result) {
        const QString pergunta = PerguntaPastaDeOutroDono(ctx.CaminhoTXTAnt, p.byGroup,
                                                          p.byGroup ? p.groupCode : p.entityCode);
        if (!pergunta.isEmpty()
            && ctx.dialogs().messageBox(QStringLiteral("Atenção"), pergunta, ui::BoxIcon::Question,
                                        ui::Button::Yes | ui::Button::No, ui::defaultNo())
                   != ui::Button::Yes) {
            fail(ctx, QStringLiteral("Informe o diretório dos arquivos do ano anterior de %1.")
                          .arg(ownerFolder(ctx)));
            result = true;
        }
    }

    if (!ctx.sDtFim.isEmpty() && ctx.identityLoaded && anyLiquidationWithSeveralInvoices(ctx)) {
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
                    + ctx.filter.andSql(QStringLiteral("B"))
                    + QStringLiteral(" GROUP BY 1,2,3 HAVING COUNT(*) > 1"));
        st.bind("FIM", ctx.DtFim);
        ctx.filter.bind(st);
        st.open();
        if (st.next()) {
            view.appendErrorMemo(QStringLiteral("ERRO: Empenho/Liquidação: ") + st.text("NEMPG").trimmed()
                                 + u'/' + st.text("NUMSUB").trimmed()
                                 + QStringLiteral(" com mais de uma nota informada."));
            view.appendErrorMemo(QString());
            result = true;
        }
    }

    if (p.pad[int(PadItem::TCE_4111)] && ctx.identityLoaded && CHECA_SEQ_SAGRES(ctx)) {
        fail(ctx, QStringLiteral("O registro TCE_4111, esta marcado para geração, porém existem "
                                 "lançamentos sem Sequêncial Contábil gerado, acesse Menu Principal "
                                 "-> Configuração -> Sequência Contábil!"));
        result = true;
    }
    return result;
}

} // namespace volda::siapc

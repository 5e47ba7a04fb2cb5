/*
 * Brings last year's files from a folder into the owner's tables, and counts or empties those
 * tables. An import stops at the first refusal: the folder is checked and kept in ctx.prep, the
 * entries in it are looked at, the user confirms, and only then is the database written. The owner
 * is the pair TipoEntidade and CodGrpEnt of ctx.prep, which must be set first because the counts
 * and deletes filter by it. The previous-year tables change in one transaction, while the register
 * files are loaded one by one and a failed file does not stop the next.
 */
#include "siapc_previous/PreviousYearData.h"

#include <optional>

#include <QDir>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/erros/MensagemErroBanco.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/Recusas.h"
#include "siapc/frame/PadHelpers.h"
#include "siapc/run/PastaAnoAnterior.h"
#include "siapc/run/RunContext.h"
#include "siapc/run/TdmPAD.h"
#include "siapc_previous/CargaArquivo.h"
#include "siapc_previous/CargaBalanceteAnt.h"
#include "siapc_previous/CargaEmpenhosAnt.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/PreviousYearSet.h"
#include "siapc_previous/ValidaArquivoAnt.h"
#include "siapc_previous/writers/BVMOVANT.h"
#include "siapc_previous/writers/PreviousWriters.h"

namespace volda::siapc_previous {

namespace {

using siapc::PadItem;
using siapc::RunContext;
using siapc::StepResult;

// One row per counted table, since the names of the type and owner columns differ between tables.
// The position in the array is the index in the counts: 0 to 4 are the previous-period tables, 5
// to 11 the registers, and the two Habilita methods rely on those numbers.
struct Contagem {
    const char* tabela;
    const char* colunaTipo;
    const char* colunaDono;
};

// In the order of the counts.
const Contagem kContagens[12] = {
    {"VOLDA_BREC_ANT", "TIPO", "CODENTGRP"},
    {"VOLDA_REC_ANT", "TIPO", "CODENTGRP"},
    {"VOLDA_BRUB_ANT", "TIPO", "CODENTGRP"},
    {"VOLDA_BVER_ANT", "TIPO", "CODENTGRP"},
    {"VOLDA_BVMOVANT", "TIPO", "CODENTGRP"},
    {"VOLDA_FUNCAO", "FUNCTIPO", "FUNCCODENTGRP"},
    {"VOLDA_ORGAO", "ORGTIPO", "ORGCODENTGRP"},
    {"VOLDA_PROGRAMA", "PROGTIPO", "PROGCODENTGRP"},
    {"VOLDA_PROJATIV", "PROJTIPO", "PROJCODENTGRP"},
    {"VOLDA_RUBRICA", "RUBRTIPO", "RUBRCODENTGRP"},
    {"VOLDA_SUBFUNCAO", "SUBFUNCTIPO", "SUBFUNCENTGRP"},
    {"VOLDA_UNIORCAM", "UNITIPO", "UNICODENTGRP"},
};

// A "no" from the user comes back as a step that is not ok, so only this text tells it from an
// error.
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário");

// With "G" CodGrpEnt is the code of a group, otherwise the code of a single entity; the queries
// choose their table by this.
bool porGrupo(const RunContext& ctx)
{
    return ctx.prep.TipoEntidade == u"G";
}

// Checks the previous-year folder of the screen and keeps it, without final
// separator, in ctx.prep.CaminhoTXTAnt; the failure to report otherwise.
std::optional<StepResult> pastaAnterior(RunContext& ctx)
{
    const QString texto = ctx.params.previousYearFolder;
    if (texto.trimmed().isEmpty())
        return StepResult{false, QStringLiteral("Diretório dos arquivos auxiliares não informado \r"
                                                "** Informe o diretório dos arquivos auxiliares para prosseguir **")};
    // Blanks around the name are part of it: "ANT " is not "ANT".
    QString pasta = texto;
    pasta.replace(u'\\', u'/');
    // "C:\PAD\ANT\" has become "C:/PAD/ANT/" and ends as "C:/PAD/ANT". The size test keeps a lone
    // "/" from being cut to nothing.
    while (pasta.size() > 1 && pasta.endsWith(u'/'))
        pasta.chop(1);
    // QDir::exists is true only for a directory, so a path that names a plain file is refused here
    // too.
    if (!QDir(pasta).exists())
        return StepResult{false, shell::RecusaPastaInacessivel(pasta)
                                     + QStringLiteral(" \r** Verifique o diretório dos arquivos auxiliares para "
                                                      "prosseguir **")};
    // Another entity's or group's files would import its figures as this
    // owner's: asked as the generation asks.
    if (!siapc::AceitaPastaDeOutroDono(ctx.dialogs(), pasta, porGrupo(ctx), QString::number(ctx.prep.CodGrpEnt)))
        return StepResult{false, kCancelado};
    // Stored only after the checks and the question have passed, so a refusal leaves the earlier
    // value as it was.
    ctx.prep.CaminhoTXTAnt = pasta;
    return std::nullopt;
}

// TABEMPRESA TIPO of the owner: of the entity (0 when there is none); for a
// group 1 when one of its entities has type 1, else 0.
int tipoEntidade(RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    if (porGrupo(ctx)) {
        // The existence of a row is the whole answer, hence "first 1". A group therefore yields 1
        // or 0 and never 2, so the callers that test for 2 always treat a group as having revenue
        // files.
        db::Statement st(tr, QStringLiteral("select first 1 a.TIPO from TABEMPRESA a"
                                            " join TABEMPREL r on r.EMPRESA = a.EMPRESA"
                                            " where r.GRUPO = :GRUPO and a.TIPO = 1"));
        st.bind("GRUPO", ctx.prep.CodGrpEnt);
        st.open();
        return st.next() ? 1 : 0;
    }
    db::Statement st(tr, QStringLiteral("select TIPO from TABEMPRESA where EMPRESA = :EMPRESA"));
    st.bind("EMPRESA", ctx.prep.CodGrpEnt);
    st.open();
    return st.next() ? int(st.int64(0)) : 0;
}

// "a entidade = 1 - NOME ? " or "o grupo de entidade = 3 - DESCRIÇÃO ? ".
QString textoDono(RunContext& ctx)
{
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    const bool grupo = porGrupo(ctx);
    // Both queries return one text column and take :COD, so the code below serves either owner
    // kind.
    db::Statement st(tr, grupo ? QStringLiteral("select DESCRICAO from TABEMPGRUPO where GRUPO = :COD")
                               : QStringLiteral("select NOME from TABEMPRESA where EMPRESA = :COD"));
    st.bind("COD", ctx.prep.CodGrpEnt);
    st.open();
    // An owner without a row still gets its sentence, with the code and an empty name.
    const QString nome = st.next() ? st.text(0).trimmed() : QString();
    return (grupo ? QStringLiteral("o grupo de entidade = ") : QStringLiteral("a entidade = "))
           + QString::number(ctx.prep.CodGrpEnt) + QStringLiteral(" - ") + nome + QStringLiteral(" ? ");
}

bool confirma(RunContext& ctx, const QString& texto)
{
    // "No" is the default button, and an answer other than Yes counts as a refusal.
    return ctx.dialogs().messageBox(QStringLiteral("Atenção"), texto, ui::BoxIcon::Question,
                                    ui::Button::Yes | ui::Button::No, ui::defaultNo())
           == ui::Button::Yes;
}

// Text for the question only. The import passes the movement file's name with the year, the
// deletion passes it without one; the ticked items play no part.
QString linhasAnteriores(bool legislativo, const QString& movimento)
{
    QString t;
    if (!legislativo)
        t += QStringLiteral("BREC_ANT.TXT \rREC_ANT.TXT  \r");
    return t + QStringLiteral("BRUB_ANT.TXT \rBVER_ANT.TXT \r") + movimento + QStringLiteral(" \r");
}

// The owner's rows of the five previous-year tables, within `tr`; the
// first refused delete is the failure (the caller rolls back).
StepResult excluiDono(RunContext& ctx, db::Transaction& tr, bool legislativo)
{
    struct Exclusao {
        const char* tabela;
        bool donoZero;   // the kind's rows of owner code 0
    };
    // A legislative owner's revenue tables are left out, just as its revenue files are not
    // imported.
    std::vector<Exclusao> lista;
    if (!legislativo)
        lista.insert(lista.end(), {{"VOLDA_BREC_ANT", false}, {"VOLDA_REC_ANT", false}});
    // VOLDA_BRUB_ANT comes twice because each delete binds a single owner code: for owner 7 the
    // first binds 7 and the second binds 0.
    lista.insert(lista.end(), {{"VOLDA_BRUB_ANT", false}, {"VOLDA_BRUB_ANT", true},
                               {"VOLDA_BVER_ANT", false}, {"VOLDA_BVMOVANT", false}});
    for (const Exclusao& e : lista) {
        // Caught inside the loop so that the message can name the table. The error becomes a
        // result that is not ok, which makes numaTransacao skip the commit.
        try {
            db::Statement st(tr, QStringLiteral("delete from ") + QLatin1String(e.tabela)
                                     + QStringLiteral(" where TIPO = :TIPO and CODENTGRP = :COD"));
            st.bind("TIPO", ctx.prep.TipoEntidade);
            st.bind("COD", e.donoZero ? 0 : ctx.prep.CodGrpEnt);
            st.execute();
        } catch (const db::DbError& err) {
            return {false, QStringLiteral("Ocorreu erro na exclusão dos registros da tabela ")
                               + QLatin1String(e.tabela) + u'\r' + err.message()};
        }
    }
    return {true, QString()};
}

// Last year's files the ticked previous-period items read from the folder,
// in the order of the items; the revenue files only when `legislativo()`
// is false; `movimento` (the import's movement file) when BVMOVANT is ticked
// and it is given.
template <typename Legislativo>
QStringList arquivosLidos(const RunContext& ctx, Legislativo&& legislativo, const QString& movimento)
{
    struct Lido {
        PadItem item;
        bool legislativoTambem;
        const char* arquivo;
    };
    // BRUB_ANT has three rows because importaEmpenhos reads three files. A file missing from this
    // table is not looked at before the question is asked.
    static const Lido kLidos[] = {
        {PadItem::BREC_ANT, false, "BAL_REC.TXT"},  {PadItem::REC_ANT, false, "RECEITA.TXT"},
        {PadItem::BRUB_ANT, true, "EMPENHO.TXT"},   {PadItem::BRUB_ANT, true, "LIQUIDAC.TXT"},
        {PadItem::BRUB_ANT, true, "PAGAMENT.TXT"},  {PadItem::BVER_ANT, true, "BVER_ENC.TXT"},
    };
    QStringList nomes;
    // The tick is tested first and `legislativo()` last, so a callable that queries the database
    // runs only for a ticked revenue file. With BREC_ANT and BRUB_ANT ticked, a non-legislative
    // owner gets BAL_REC, EMPENHO, LIQUIDAC and PAGAMENT; a legislative one gets only the last
    // three.
    for (const Lido& l : kLidos)
        if (ctx.params.pad[int(l.item)] && (l.legislativoTambem || !legislativo()))
            nomes << QLatin1String(l.arquivo);
    if (!movimento.isEmpty() && ctx.params.pad[int(PadItem::BVMOVANT)])
        nomes << movimento;
    return nomes;
}

// Runs `passos` in one transaction, committed only when it succeeds: the
// owner's tables change as a whole or not at all.
template <typename Passos>
StepResult numaTransacao(RunContext& ctx, Passos&& passos)
{
    // The transaction is created and committed inside the try, so a DbError from the start, the
    // steps or the commit becomes a result. Other exceptions pass on to the caller.
    try {
        db::Transaction tr(ctx.connection());
        const StepResult r = passos(tr);
        if (r.ok)
            tr.commit();
        return r;
    } catch (const db::DbError& e) {
        return {false, QStringLiteral("Ocorreu erro na gravação dos registros do ano anterior\r") + e.message()};
    }
}

} // namespace

PreviousYearData::PreviousYearData(std::unique_ptr<BaseAnoAnterior> baseAnterior)
    : m_baseAnterior(std::move(baseAnterior))
{
}

// The caller owns the new writer; an item outside the five previous-period ones gives null.
std::unique_ptr<siapc::PadWriter> PreviousYearData::writerFor(PadItem item)
{
    switch (item) {
    case PadItem::BREC_ANT: return makeBREC_ANT();
    case PadItem::REC_ANT: return makeREC_ANT();
    case PadItem::BRUB_ANT: return makeBRUB_ANT();
    case PadItem::BVER_ANT: return makeBVER_ANT();
    // The writer gets a bare pointer while this object keeps ownership of the database, so this
    // object must stay alive while the writer uses it. The pointer is null when no database was
    // given.
    case PadItem::BVMOVANT: return makeBVMOVANT(2, m_baseAnterior.get());
    default: return nullptr;
    }
}

siapc::PreviousYearCounts PreviousYearData::GetQtdeRegistrosAnt(RunContext& ctx)
{
    siapc::PreviousYearCounts counts{};
    db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
    for (int i = 0; i < 12; ++i) {
        const Contagem& c = kContagens[i];
        // Table and column names cannot be bound as SQL parameters, so they are put into the text
        // from the constants of kContagens; the owner's values are bound.
        db::Statement st(tr, QStringLiteral("SELECT COALESCE(COUNT(1),0) AS QTDEREG FROM %1 WHERE %2 = :TIPO AND %3 = :COD")
                                 .arg(QLatin1String(c.tabela), QLatin1String(c.colunaTipo),
                                      QLatin1String(c.colunaDono)));
        st.bind("TIPO", ctx.prep.TipoEntidade);
        st.bind("COD", ctx.prep.CodGrpEnt);
        st.open();
        const qint64 n = st.next() ? st.int64(0) : 0;
        counts[i] = n > 0 ? n : 0;
    }
    return counts;
}

// True only while the seven register tables hold no row of the owner. Three rows in VOLDA_ORGAO
// make c[6] equal 3, and the answer is false.
bool PreviousYearData::HabilitaArqAuxCadAnt(RunContext& ctx)
{
    const siapc::PreviousYearCounts c = GetQtdeRegistrosAnt(ctx);
    for (int i = 5; i < 12; ++i)
        if (c[i] > 0)
            return false;
    return true;
}

// More than a query: it also records in ctx.prep.ImpArqAntTabela whether imported rows were found,
// the opposite of what it returns.
bool PreviousYearData::HabilitaArqAuxMovAnt(RunContext& ctx)
{
    const siapc::PreviousYearCounts c = GetQtdeRegistrosAnt(ctx);
    // VOLDA_BRUB_ANT is also the file source's working area: not counted.
    const bool importado = c[0] > 0 || c[1] > 0 || c[3] > 0 || c[4] > 0;
    ctx.prep.ImpArqAntTabela = importado;
    return !importado;
}

siapc::ArquivosAnoAnterior PreviousYearData::ConfereArquivosAnoAnterior(RunContext& ctx)
{
    // Holds the answer after the first use, so the type is looked up at most once, and not at all
    // when no revenue item is ticked.
    std::optional<bool> legislativo;
    const auto ehLegislativo = [&] {
        if (!legislativo)
            legislativo = siapc::TdmPAD::tipoEntidade(ctx) == 2;
        return *legislativo;
    };
    const PreviousYearSet conjunto(ctx);
    siapc::ArquivosAnoAnterior conferidos;
    // BVMOVANT reads last exercise's database, not the folder.
    for (const QString& nome : arquivosLidos(ctx, ehLegislativo, QString())) {
        // Only two kinds are reported; an entry that is there but could not be opened goes into
        // neither list.
        const PreviousYearSet::Entry e = conjunto.look(nome);
        if (e.found.kind == PreviousYearEntry::Kind::Missing)
            conferidos.ausentes << nome;
        else if (e.found.kind == PreviousYearEntry::Kind::NotAFile)
            conferidos.naoArquivos.push_back({e.path, e.found.what});
    }
    return conferidos;
}

// The order matters: the folder check fills CaminhoTXTAnt for the question's text, and the entity
// type decides which files are looked at, named, deleted and loaded.
StepResult PreviousYearData::CarregaArquivosANT(RunContext& ctx)
{
    if (auto falha = pastaAnterior(ctx))
        return *falha;
    const int anoAnterior = AnoAnterior(ctx);
    ctx.TIPO_ENTIDADE = tipoEntidade(ctx);
    const bool legislativo = ctx.TIPO_ENTIDADE == 2;
    // For the previous year 2023 this is "BVMOVANT_2023.TXT".
    const QString movimento = QStringLiteral("BVMOVANT_%1.TXT").arg(anoAnterior);
    // A folder or a FIFO in a file's place is refused before anything is
    // asked or imported.
    const PreviousYearSet conjunto(ctx, anoAnterior);
    const std::vector<siapc::EntradaNaoArquivo> naoArquivos =
        conjunto.notFiles(arquivosLidos(ctx, [legislativo] { return legislativo; }, movimento));
    if (!naoArquivos.empty())
        return {false, siapc::RecusaNaoArquivos(naoArquivos)};

    const QString texto = QStringLiteral("Confirma importar os arquivos do ano anterior \r\r")
                          + linhasAnteriores(legislativo, movimento)
                          + QStringLiteral("\rdo diretório : ") + ctx.prep.CaminhoTXTAnt
                          + QStringLiteral("\r\rpara ") + textoDono(ctx) + u'\r';
    if (!confirma(ctx, texto))
        return {false, kCancelado};

    // The whole set in one transaction: a file that fails leaves every
    // table of the owner as it was.
    exportrun::RunView& view = ctx.view();
    // The lambda has its own `r`, which hides the outer one; numaTransacao reads its `ok` to
    // decide on the commit.
    const StepResult r = numaTransacao(ctx, [&](db::Transaction& tr) {
        // The deletes do not depend on the ticks: a previous-year table whose item is not ticked
        // is emptied and not filled again.
        StepResult r = excluiDono(ctx, tr, legislativo);
        int feitos = 0;
        view.setOverallProgress(0, 5);
        const auto marcado = [&ctx](PadItem item) { return ctx.params.pad[int(item)]; };
        // After the first failure the remaining steps do nothing, so `r` keeps that failure's
        // message. Only steps that run are counted: with BRUB_ANT and BVER_ANT ticked the bar goes
        // from 0 to 1 to 2 of 5.
        const auto passo = [&](bool executa, auto&& acao) {
            if (!r.ok || !executa)
                return;
            r = acao();
            view.setOverallProgress(++feitos, 5);
        };
        // The name passed is that of the load; the file looked at beforehand for this item is
        // BAL_REC.TXT.
        passo(marcado(PadItem::BREC_ANT) && !legislativo,
              [&] { return CargaArquivo::carrega(ctx, tr, conjunto, QStringLiteral("BREC_ANT.TXT")); });
        passo(marcado(PadItem::REC_ANT) && !legislativo,
              [&] { return CargaArquivo::carrega(ctx, tr, conjunto, QStringLiteral("REC_ANT.TXT")); });
        passo(marcado(PadItem::BRUB_ANT), [&] { return importaEmpenhos(ctx, tr, conjunto); });
        passo(marcado(PadItem::BVER_ANT), [&] { return CargaBalanceteAnt::importa(ctx, tr, conjunto); });
        passo(marcado(PadItem::BVMOVANT), [&] { return CargaArquivo::carrega(ctx, tr, conjunto, movimento); });
        return r;
    });
    // A step that fails can return with its label still showing, so it is cleared here for both
    // results.
    view.setStatusLabel(QString());
    // Nothing was imported: the bars do not stay as if a file were done.
    if (!r.ok) {
        view.setFileProgress(0, 0);
        view.setOverallProgress(0, 0);
    }
    return r;
}

// There is no shared transaction: each file is a separate call, and files loaded before a failure
// are not undone here.
StepResult PreviousYearData::CarregaArquivosAuxiliares(RunContext& ctx)
{
    if (auto falha = pastaAnterior(ctx))
        return *falha;
    // This is the order of import; the question lists the same seven names alphabetically, ticked
    // or not.
    const std::pair<PadItem, const char*> arquivos[] = {
        {PadItem::ORGAO, "ORGAO.TXT"},       {PadItem::UNIORCAM, "UNIORCAM.TXT"},
        {PadItem::FUNCAO, "FUNCAO.TXT"},     {PadItem::SUBFUNC, "SUBFUNC.TXT"},
        {PadItem::PROGRAMA, "PROGRAMA.TXT"}, {PadItem::PROJATIV, "PROJATIV.TXT"},
        {PadItem::RUBRICA, "RUBRICA.TXT"},
    };
    const PreviousYearSet conjunto(ctx, AnoAnterior(ctx));
    QStringList marcados;
    for (const auto& [item, nome] : arquivos)
        if (ctx.params.pad[int(item)])
            marcados << QLatin1String(nome);
    // Refused before anything is asked or imported, as the set's import does.
    const std::vector<siapc::EntradaNaoArquivo> naoArquivos = conjunto.notFiles(marcados);
    if (!naoArquivos.empty())
        return {false, siapc::RecusaNaoArquivos(naoArquivos)};

    QString texto = QStringLiteral("Confirma importar os arquivos auxiliares \r\r");
    for (const char* nome : {"FUNCAO.TXT", "ORGAO.TXT", "PROGRAMA.TXT", "PROJATIV.TXT", "RUBRICA.TXT",
                             "SUBFUNC.TXT", "UNIORCAM.TXT"})
        texto += shell::PreencheEspacosDir(13, QLatin1String(nome)) + u'\r';
    texto += QStringLiteral("\rdo diretório : ") + ctx.prep.CaminhoTXTAnt + QStringLiteral("\r\rpara ")
             + textoDono(ctx) + u'\r';
    if (!confirma(ctx, texto))
        return {false, kCancelado};

    // Stays ok when nothing is ticked. A later success does not reset it: if ORGAO.TXT fails and
    // FUNCAO.TXT loads, the result is still the ORGAO.TXT failure. With several failures the last
    // one is returned, the earlier ones having been shown already.
    StepResult r{true, QString()};
    for (const QString& nome : marcados) {
        const StepResult passo = CargaArquivo::CARGA_ARQUIVO(ctx, conjunto, nome);
        if (!passo.ok) {
            // Shown now; the other files are still imported.
            shell::Mensagem(ctx.dialogs(), passo.message, ui::DialogType::Warning);
            r = passo;
        }
    }
    return r;
}

// Needs no folder, and ignores the ticks. The type is read before the question, so the names shown
// match the tables that excluiDono will empty.
StepResult PreviousYearData::ExcluiArquivosANT(RunContext& ctx)
{
    ctx.TIPO_ENTIDADE = tipoEntidade(ctx);
    const bool legislativo = ctx.TIPO_ENTIDADE == 2;
    const QString texto = QStringLiteral("Confirma excluir os arquivos do ano anterior \r\r")
                          + linhasAnteriores(legislativo, QStringLiteral("BVMOVANT.TXT"))
                          + QStringLiteral("para ") + textoDono(ctx) + u'\r';
    if (!confirma(ctx, texto))
        return {false, kCancelado};
    return numaTransacao(ctx, [&](db::Transaction& tr) { return excluiDono(ctx, tr, legislativo); });
}

// Asks nothing and does not check the folder, unlike CarregaArquivosANT; it only supplies the file
// set and the transaction.
StepResult PreviousYearData::BRUB_ANT_IMPORTAR(RunContext& ctx)
{
    const PreviousYearSet conjunto(ctx, AnoAnterior(ctx));
    return numaTransacao(ctx, [&](db::Transaction& tr) { return importaEmpenhos(ctx, tr, conjunto); });
}

// Works in two phases: the files are first read into `carga`, and only then are the owner's rows
// deleted and the new ones stored. A refused file or a bad line thus returns before this method
// has touched the table.
StepResult PreviousYearData::importaEmpenhos(RunContext& ctx, db::Transaction& tr, const PreviousYearSet& conjunto)
{
    exportrun::RunView& view = ctx.view();
    const QString rotulo = QStringLiteral("Importando : 4.3. BALANCETE POR RÚBRICA - PERÍODO ANTERIOR ");
    view.setStatusLabel(rotulo);

    CargaEmpenhosAnt::Opcoes opcoes;
    opcoes.anoAnterior = conjunto.previousYear();
    // The variant is chosen by the year after the files' year: files of 2022 pass "2023".
    opcoes.variante = CargaEmpenhosAnt::variante(ctx.settings, QString::number(opcoes.anoAnterior + 1));
    opcoes.grupo = porGrupo(ctx);
    CargaEmpenhosAnt carga(opcoes);

    struct Arquivo {
        CargaEmpenhosAnt::Arquivo tipo;
        const char* nome;
        const char* sufixo;
        bool obrigatorio;
    };
    const Arquivo arquivos[] = {
        {CargaEmpenhosAnt::Arquivo::EMPENHO, "EMPENHO.TXT", "- EMPENHO", true},
        {CargaEmpenhosAnt::Arquivo::LIQUIDAC, "LIQUIDAC.TXT", "- LIQUIDAÇÃO", false},
        {CargaEmpenhosAnt::Arquivo::PAGAMENT, "PAGAMENT.TXT", "- PAGAMENTO", false},
    };
    for (const Arquivo& a : arquivos) {
        PreviousYearSet::Opened aberto = conjunto.open(QLatin1String(a.nome), CargaEmpenhosAnt::layout(a.tipo));
        // Only absence is forgiven, and only for LIQUIDAC and PAGAMENT. An optional file that is
        // present but refused stops the import like a required one.
        if (aberto.refusal == PreviousYearSet::Refusal::Missing && !a.obrigatorio)
            continue;
        if (!aberto) {
            // A refused header has a detail of its own, shown at once; the returned message
            // follows as the step's failure.
            if (aberto.refusal == PreviousYearSet::Refusal::HeaderRefused)
                shell::Mensagem(ctx.dialogs(), aberto.detail, ui::DialogType::Warning);
            return PreviousYearSet::importRefusal(aberto, aberto.shown, PreviousYearSet::Missing::NoCaminho);
        }
        view.setStatusLabel(rotulo + QString::fromUtf8(a.sufixo));
        // Counted in a separate pass by path before the reading, so that the bar has its total
        // from the start.
        const qint64 total = siapc::CONTA_LINHAS_ARQUIVO(aberto.path);
        view.setFileProgress(0, total);
        const CargaEmpenhosAnt::Resultado lido =
            carga.le(a.tipo, *aberto.file, [&view, total](qint64 n) { view.setFileProgress(n, total); });
        if (lido.situacao == CargaEmpenhosAnt::Situacao::ErroLinha)
            return {false, PreviousYearSet::importError(aberto.shown, lido.mensagem)};
    }

    // Needed even though CarregaArquivosANT has already emptied the table, because
    // BRUB_ANT_IMPORTAR comes here without that step. The error is caught here rather than in
    // numaTransacao so that the message can name the table.
    try {
        // Read whole: the owner's earlier rows give way to the new set.
        db::Statement st(tr, QStringLiteral("delete from VOLDA_BRUB_ANT where TIPO = :TIPO and CODENTGRP = :COD"));
        st.bind("TIPO", ctx.prep.TipoEntidade);
        st.bind("COD", ctx.prep.CodGrpEnt);
        st.execute();
        carga.store(tr, ctx.prep.TipoEntidade, ctx.prep.CodGrpEnt);
    } catch (const db::DbError& e) {
        // A row another user holds is told as every held row is; the codes
        // and SQL go to the log.
        const shell::ErroBancoTraduzido t = shell::TraduzErroBanco(e);
        // Without a log folder nothing is recorded, and the message then leaves out the line about
        // technical details.
        const QString log = ctx.params.errorLogFolder.isEmpty()
                                ? QString()
                                : shell::RegistraDetalhesTecnicos(ctx.params.errorLogFolder, t.detalhes);
        return {false, QStringLiteral("Ocorreu erro na gravação dos registros da tabela VOLDA_BRUB_ANT\r")
                           + t.mensagem
                           + (log.isEmpty() ? QString() : QStringLiteral("\rDetalhes técnicos em ") + log + u'.')};
    }
    // Reached only on success; after a failure the label is left for the caller to clear.
    view.setStatusLabel(QString());
    return {true, QString()};
}

} // namespace volda::siapc_previous

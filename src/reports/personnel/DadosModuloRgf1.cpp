/*
 * Gathers into one DadosModuloRgf1 what the printed annex needs, mostly by reading back rows
 * stored in ANEXO_RGF_01. leDadosModuloRgf1 drives the helpers in a fixed order: tables, heading,
 * notes and reduction path share one read-only transaction, which ends before the trajectory, the
 * detailed revenue and the signatures are worked out on the connection. The trajectory and the
 * detailed revenue take the limit rows from the result being built, so the tables have to be read
 * first. The entity scope travels in PreparacaoRgf1 as a filter text and a bound value that must
 * be used together.
 */
#include "reports/personnel/ModuloRelatorioRgf1.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/rcl_annexes/TDM_RREO_ANEXO3.h"
#include "reports/annex/MesesAnexo.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "shell/funcoes/FuncoesNumero.h"

// What the module's own report prints, read from the rows stored for the
// month, scope and layout: one function per section of the report.

namespace volda::reports::pessoal {

namespace {

// linhasArmazenadas reads these columns by position: MES1 to MES12 are 6 to 17, RNPROC is 18 and
// PERC1 is 21. A column added anywhere but at the end shifts every index after it.
const QString kColunasLinha = QStringLiteral(
    "NIVEL_1, NIVEL_2, NIVEL_3, CODIGO, DESCRICAO, FILTRO, MES1, MES2, MES3, MES4, MES5, MES6, MES7, MES8, MES9, "
    "MES10, MES11, MES12, RNPROC, TOTAL, VALOR, PERC1");

// Stored rows of the month, scope and layout; `condicao` picks the kind.
std::vector<LinhaAnexo> linhasArmazenadas(db::Transaction& tr, const PreparacaoRgf1& p, const QString& condicao)
{
    std::vector<LinhaAnexo> out;
    // `condicao` goes into the SQL as text and is followed by AND terms, so a condition with an OR
    // needs its own parentheses. Callers pass fixed text; values that vary are bound below.
    db::Statement st(tr, QStringLiteral("SELECT ") + kColunasLinha + QStringLiteral(" FROM ANEXO_RGF_01 WHERE ")
                             + condicao + QStringLiteral(" AND MES = :MES") + p.filtroTipoEntidade()
                             + QStringLiteral(" AND LAYOUT_STN = :L AND ANO = :ANO ORDER BY NIVEL_1, NIVEL_2, NIVEL_3"));
    st.bind(QStringLiteral("MES"), p.estado.mes);
    // The :ESCOPO marker does not appear in the text above: it comes in with filtroTipoEntidade().
    st.bind(QStringLiteral("ESCOPO"), p.valorEscopo());
    st.bind(QStringLiteral("L"), p.estado.layoutStn);
    st.bind(QStringLiteral("ANO"), QString::number(p.ano));
    st.open();
    while (st.next()) {
        LinhaAnexo l;
        l.nivel1 = int(st.int64(0));
        l.nivel2 = int(st.int64(1));
        l.nivel3 = int(st.int64(2));
        l.codigo = int(st.int64(3));
        l.descricao = st.text(4);
        l.filtro = st.text(5).trimmed();
        for (int k = 0; k < 12; ++k)
            l.meses[k] = st.decimal(6 + k);
        l.rnproc = st.decimal(18);
        l.total = st.decimal(19);
        l.valor = st.decimal(20);
        // A null percentage leaves perc1 unset, so a row without one can be told from a row at
        // zero.
        if (!st.isNull(21))
            l.perc1 = st.decimal(21);
        out.push_back(l);
    }
    return out;
}

// Takes the first row's blob as UTF-8. No row and a blank text both give an empty string, which
// leNotas treats as not registered.
QString textoBlob(db::Transaction& tr, const QString& sql, const std::vector<std::pair<QString, db::Value>>& par)
{
    db::Statement st(tr, sql);
    for (const auto& [n, v] : par)
        st.bind(n, v);
    st.open();
    return st.next() ? QString::fromUtf8(st.blob(0)).trimmed() : QString();
}

// `condicao` must contain the marker :V, the only one bound here. No match gives an empty name.
QString nomeEmpresa(db::Transaction& tr, const QString& condicao, const db::Value& valor)
{
    db::Statement st(tr, QStringLiteral("select nome from tabempresa where ") + condicao);
    st.bind(QStringLiteral("V"), valor);
    st.open();
    return st.next() ? st.text(0).trimmed() : QString();
}

// The limit rows' codes in the layout's order.
std::vector<int> ordemDoLayout(const PreparacaoRgf1& p)
{
    std::vector<int> ordem;
    // The layout is built into a local row set, so the module's own rows stay untouched. The codes
    // then order the stored limit rows, whose query sorts by level alone.
    LinhasAnexo layoutRgf1;
    TDmMontaAnexoRgf1::SetLinhasRelatorio(p.estado, layoutRgf1);
    for (const LinhaAnexo& l : layoutRgf1.linhas())
        if (l.tipoRelatorio == QStringLiteral("RCL"))
            ordem.push_back(l.codigo);
    return ordem;
}

// The expense, exclusion and limit tables and the month captions.
void leTabelas(db::Transaction& tr, const PreparacaoRgf1& p, const std::vector<int>& ordemLayout, DadosModuloRgf1& d)
{
    // The caption row is stored beside the expense rows and is kept out by its FILTRO. Under SQL
    // rules a row whose FILTRO is null fails this test too.
    d.despesas = linhasArmazenadas(tr, p, QStringLiteral("FILTRO <> 'MES' AND TIPO_RELATORIO = 'DESPESA'"));
    d.exclusoes = linhasArmazenadas(tr, p, QStringLiteral("FILTRO <> 'MES' AND TIPO_RELATORIO = 'EXCLUSÕES'"));
    d.limites = linhasArmazenadas(tr, p, QStringLiteral("TIPO_RELATORIO = 'RCL'"));
    ordenaPorNivelELayout(d.limites, ordemLayout);
    // Month captions from the stored month row.
    const auto meses = linhasArmazenadas(tr, p, QStringLiteral("FILTRO = 'MES'"));
    // Twelve captions are appended even when no month row is stored, so first() and last() below
    // are valid on an otherwise empty report. The month row keeps its month numbers in the amount
    // columns, hence the truncation to int.
    for (int k = 0; k < 12; ++k)
        d.legendas << (meses.empty() ? QString() : anexo::legendaMes(int(meses.front().meses[k].truncated())));
    d.periodo = d.legendas.first() + QStringLiteral(" A ") + d.legendas.last();
}

// Title and entity line by scope; MG's own layout from 2023 adds the
// exclusion table and a scope prefix. Unit, layout edition, coat of arms.
void leCabecalho(db::Transaction& tr, TDM_RGF_ANEXO1& modulo, const PreparacaoRgf1& p, DadosModuloRgf1& d)
{
    const QString tipo = p.estado.tipoEntidade;
    // Stays empty for the consolidated scope, whose title takes no suffix.
    QString sufixo;
    if (tipo == QStringLiteral("L")) {
        d.entidade = nomeEmpresa(tr, QStringLiteral("tipo = :V"), 2);
        sufixo = QStringLiteral(" - PODER LEGISLATIVO");
    } else if (tipo == QStringLiteral("UG")) {
        d.entidade = nomeEmpresa(tr, QStringLiteral("empresa = :V"), p.estado.entidade.toLongLong());
        sufixo = QStringLiteral(" - ") + d.entidade;
    } else {
        d.entidade = modulo.NomeCliente();
        if (tipo == QStringLiteral("E"))
            sufixo = QStringLiteral(" - PODER EXECUTIVO");
    }
    // The + binds tighter than the ?:, so the suffix belongs to the second title only.
    d.titulo = tipo == QStringLiteral("C") ? QStringLiteral("DEMONSTRATIVO CONSOLIDADO DA DESPESA COM PESSOAL")
                                           : QStringLiteral("DEMONSTRATIVO DA DESPESA COM PESSOAL") + sufixo;
    // The prefix is added after the title is complete, so it reaches the entity line alone. For
    // scope UG the title ends in the plain name while the entity line starts with [POR ENTIDADE].
    if (modulo.UF() == QStringLiteral("MG") && p.estado.layoutStn == QStringLiteral("N") && p.ano >= 2023) {
        d.mostraExclusao = true;
        if (tipo == QStringLiteral("C"))
            d.entidade = QStringLiteral("[CONSOLIDADO] ") + d.entidade;
        else if (tipo == QStringLiteral("E"))
            d.entidade = QStringLiteral("[PODER EXECUTIVO] ") + d.entidade;
        else if (tipo == QStringLiteral("L"))
            d.entidade = QStringLiteral("[PODER LEGISLATIVO] ") + d.entidade;
        else
            d.entidade = QStringLiteral("[POR ENTIDADE] ") + d.entidade;
    }
    d.unidade = modulo.opcoes().divisor == 1 ? QStringLiteral("R$ 1") : QStringLiteral("R$ Milhares");
    d.conformeLayout = p.conformeLayout;
    // Without a PARAMSTN row both coat of arms fields keep the values they had in `d`.
    db::Statement st(tr, QStringLiteral("SELECT COALESCE(BRASAO_STN, 'N') AS BRASAO_STN, BRASAO FROM PARAMSTN"));
    st.open();
    if (st.next()) {
        d.mostraBrasao = st.text(0).trimmed() == QStringLiteral("S");
        d.brasao = st.blob(1);
    }
}

// Explanatory note and errata of the period, when asked for; a missing one
// is told.
void leNotas(db::Transaction& tr, const OpcoesRgf1& o, const PreparacaoRgf1& p, ui::MessageDialogs& dialogs,
             DadosModuloRgf1& d)
{
    // The note is searched by the month of the run as its period. A missing note only raises a
    // warning: the reading goes on and the text stays empty.
    if (o.notaExp) {
        d.nota = textoBlob(tr, QStringLiteral("SELECT NOTAEXPLICATIVA FROM LC101_NOTA WHERE TIPO = 'RGF' AND ANEXO like "
                                              "'ANEXO I -%' AND PERIODO = :P"),
                           {{QStringLiteral("P"), QString::number(p.mes)}});
        if (d.nota.isEmpty())
            dialogs.messageDlg(QStringLiteral("Nota Explicativa não cadastrada no menu Relatórios -> Nota "
                                              "Explicativa"),
                               ui::DialogType::Warning, ui::Button::Ok);
    }
    if (o.errata) {
        // Unlike the note, the errata is looked up by annex alone, with no period condition.
        d.errata = textoBlob(tr, QStringLiteral("SELECT NOTAEXPLICATIVA FROM PPA_LDO_NOTA WHERE TIPO = 'RGF' AND ANEXO "
                                                "like 'ANEXO I - Despesas com Pessoal'"),
                             {});
        if (d.errata.isEmpty())
            dialogs.messageDlg(QStringLiteral("Errata não cadastrada no menu Relatórios -> Cadastro de Errata"),
                               ui::DialogType::Warning, ui::Button::Ok);
    }
}

// Rows RO's switches leave out of its own layout.
std::set<int> linhasOcultasRo(db::Transaction& tr)
{
    std::set<int> ocultas;
    // The system catalogue is asked first which columns exist, because selecting a column that a
    // database lacks would make the whole statement fail. Firebird pads these names with blanks,
    // hence the TRIM.
    db::Statement st(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                        "WHERE RDB$RELATION_NAME = 'PARAMSTN'"));
    st.open();
    QStringList colunas;
    while (st.next())
        colunas << st.text(0).trimmed();
    // Each switch column is paired with the code of the row it controls.
    const std::pair<const char*, int> chaves[] = {{"IRRF", 16}, {"PACS", 17}, {"VERBAS", 18}};
    for (const auto& [coluna, linha] : chaves) {
        if (!colunas.contains(QString::fromLatin1(coluna)))
            continue;
        // A column name cannot be a bound parameter, so it is put into the text; it comes only
        // from the fixed list above.
        db::Statement v(tr, QStringLiteral("SELECT %1 FROM PARAMSTN").arg(QString::fromLatin1(coluna)));
        v.open();
        // Only an explicit N hides the row. A missing column or an empty table leaves it in print.
        if (v.next() && v.text(0).trimmed() == QStringLiteral("N"))
            ocultas.insert(linha);
    }
    return ocultas;
}

// The return trajectory: kept for the period, then chosen for the print.
void leTrajetoria(db::Connection& conn, db::Connection* anterior, const PreparacaoRgf1& p, ui::MessageDialogs& dialogs,
                  DadosModuloRgf1& d)
{
    ContextoTrajetoria ct;
    ct.ano = p.ano;
    ct.mes = p.mes;
    ct.tipoEntidade = p.estado.tipoEntidade;
    ct.layoutStn = p.estado.layoutStn;
    ct.lmtMax = p.lmtMax;
    ct.dtpPerc = p.dtpPerc;
    ct.pib = p.pibTrajetoria;
    ct.semestral = p.semestral;
    ct.temAnoAnterior = p.temAnoAnterior;
    // p.dtpPerc is a row code, not a percentage: the figure is taken from the limit row with that
    // code. It stays zero if the row is absent or has no percentage.
    Decimal dtp;
    for (const LinhaAnexo& l : d.limites)
        if (l.codigo == p.dtpPerc)
            dtp = l.perc1.value_or(Decimal());
    // A non-empty return is a refusal to show to the user, not a stop. The trajectory row is read
    // afterwards in either case, and must be read after this call to see what it kept.
    const QString recusa = MONTA_TRAJETORIA(conn, anterior, ct, dtp);
    if (!recusa.isEmpty())
        dialogs.messageDlg(recusa, ui::DialogType::Information, ui::Button::Ok);
    d.trajetoria = linhaTrajetoriaDoRelatorio(conn, ct);
    d.tabelaTrajetoria = tabelaTrajetoria(d.trajetoria, p.mes, p.ano, p.mesTrajetoria, p.semestral);
    d.limiteMaximo = percentualImpresso(p.lmtMax);
    d.nomeQuad = p.nomeQuad;
}

// The limit section month by month, from the stored current net revenue;
// a month whose revenue is not stored is computed and stored first.
void leRclDetalhada(TDM_RGF_ANEXO1& modulo, db::Connection* anterior, const PreparacaoRgf1& p,
                    const std::vector<int>& ordemLayout, DadosModuloRgf1& d)
{
    const DependenciasRgf1& dep = modulo.dependencias();
    const OpcoesRgf1& o = modulo.opcoes();
    const QString layout = p.estado.layoutStn;
    ContextoRclDetalhada cr;
    cr.ano = p.ano;
    cr.mes = p.mes;
    cr.layoutStn = layout;
    cr.uf = modulo.UF();
    cr.codigoLinha = p.codigoLinha;
    cr.codigoLinhaFim = p.codigoLinhaFim;
    cr.codigoLinhaDtp = p.codigoLinhaDtp;
    cr.divisor = o.divisor;
    cr.lmtMax = p.lmtMax;
    cr.lmtPru = p.lmtPru;
    cr.lmtAlert = p.lmtAlert;
    cr.temAnoAnterior = p.temAnoAnterior;
    cr.anterior = anterior;
    cr.filtroTipoEntidade = p.filtroTipoEntidade();
    cr.valorEscopo = p.valorEscopo();
    cr.ordemLayout = ordemLayout;
    // Handed over as a callback so that the revenue is computed only when needed. It captures
    // locals by reference and must not outlive this call.
    auto calcula = [&]() {
        rcl::OpcoesAnexo3 oa;
        oa.mes = p.estado.mes;
        // The revenue annex is run with layout N when this report uses X, while the context above
        // keeps X.
        oa.layoutStn = layout == QStringLiteral("X") ? QStringLiteral("N") : layout;
        oa.divisor = o.divisor;
        rcl::TDM_RREO_ANEXO3 rreo(dep.banco, oa);
        // The month's revenue not stored: the section would read stale
        // or missing rows.
        if (!rreo.CALCULA_ANEXO3(false, QString(), false))
            throw anexos::ErroRelatorio(
                QStringLiteral("O relatório não foi impresso: a RCL do mês %1 não foi gravada.").arg(p.estado.mes));
    };
    d.detalhada = MONTA_RCL_DETALHADA(dep.banco.conexao, cr, d.limites, d.despesas, d.exclusoes, calcula);
}

// Signatures of the scope, else the first set.
void leAssinaturas(db::Connection& conn, const PreparacaoRgf1& p, DadosModuloRgf1& d)
{
    const QString tipo = p.estado.tipoEntidade;
    // Zero remains for the consolidated scope, for a UG with a blank code and when no company of
    // the wanted type is found.
    QString id = QStringLiteral("0");
    {
        // The inner block closes this transaction before TdmSTN uses the same connection.
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        if (tipo == QStringLiteral("UG") && !p.estado.entidade.trimmed().isEmpty()) {
            id = p.estado.entidade.trimmed();
        } else if (tipo == QStringLiteral("E") || tipo == QStringLiteral("L")) {
            db::Statement st(tr, QStringLiteral("SELECT COALESCE(EMPRESA,0) ENTIDADE FROM TABEMPRESA WHERE TIPO = :TIPO"));
            // Company type 1 is the executive and 2 the legislature, the same 2 that leCabecalho
            // uses to find its name.
            st.bind(QStringLiteral("TIPO"), tipo == QStringLiteral("E") ? 1 : 2);
            st.open();
            if (st.next())
                id = st.text(0).trimmed();
        }
    }
    d.assinaturas = anexo::TdmSTN(conn).AssinaturasDe(id.toLongLong());
    if (d.assinaturas)
        d.regiaoAssinaturas = regiaoAssinaturasRgf1(*d.assinaturas);
}

} // namespace

// An absent limit prints as empty text without a percent sign, whereas a limit of zero still
// prints as a figure.
QString percentualImpresso(const std::optional<Decimal>& v)
{
    return v ? shell::FormataValorRelatorio(v->rounded(2)) + u'%' : QString();
}

// Chooses the signature region from the slots in use, testing the highest slot first, so the order
// of the tests matters: slot 6 gives 6 whatever the others hold. Slots 1 and 2 alone give 2.
int regiaoAssinaturasRgf1(const anexo::ConjuntoAssinaturas& a)
{
    if (a.assina[5])
        return 6;
    if (a.assina[4])
        return 5;
    if (a.assina[0] && a.assina[1] && a.assina[2] && a.assina[3])
        return 4;
    if (a.assina[0] && a.assina[1] && a.assina[2] && !a.assina[3])
        return 3;
    if (a.assina[0] && a.assina[1] && !a.assina[2] && !a.assina[3])
        return 2;
    // Gaps and an empty set end here: slots 1 and 3 without 2 fit no pattern above and give 4.
    return 4;
}

DadosModuloRgf1 leDadosModuloRgf1(TDM_RGF_ANEXO1& modulo, const PreparacaoRgf1& p)
{
    DadosModuloRgf1 d;
    const DependenciasRgf1& dep = modulo.dependencias();
    db::Connection& conn = dep.banco.conexao;
    // Null when there is no previous year or no way to connect to it. The pointer is passed on as
    // it is, so the steps that receive it must accept null.
    db::Connection* anterior = p.temAnoAnterior && dep.banco.conexaoAnt ? dep.banco.conexaoAnt() : nullptr;
    const std::vector<int> ordemLayout = ordemDoLayout(p);
    {
        db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
        leTabelas(tr, p, ordemLayout, d);
        leCabecalho(tr, modulo, p, d);
        leNotas(tr, modulo.opcoes(), p, dep.banco.dialogs, d);
        // Limited to RO's layout N; elsewhere the set stays empty and no row is hidden.
        if (modulo.UF() == QStringLiteral("RO") && p.estado.layoutStn == QStringLiteral("N"))
            d.linhasOcultas = linhasOcultasRo(tr);
        CaminhoReducao reducao = leCaminhoReducao(tr, p);
        d.excedente = std::move(reducao.excedente);
        d.retorno = std::move(reducao.retorno);
    }
    leTrajetoria(conn, anterior, p, dep.banco.dialogs, d);
    // Optional and placed after the tables, since it works on the limit, expense and exclusion
    // rows already in `d`. If the revenue cannot be stored, its callback throws instead of letting
    // the report continue.
    if (modulo.opcoes().rclDetalhada)
        leRclDetalhada(modulo, anterior, p, ordemLayout, d);
    leAssinaturas(conn, p, d);
    return d;
}

} // namespace volda::reports::pessoal

#include "licitacon/writers/LICITACAO.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LeftOutRecords.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/LegalBasis.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// Modality lists. A code is "in" a list text when, without blanks, it
// occurs in the text; the 15 micro-enterprise modalities are compared one
// by one.
const QString kNR = QStringLiteral("CNC,PRD,PRI,PDE,PRE,PRP,RDC,RDE,ESE,EST,CCP,CCE,PCE,PCP,CNS,CNV,LEE,LEI,TMP");
const QString kO = QStringLiteral("CPC,CHP,CPP,MAI,RIN");
const QString kSub = QStringLiteral("CHP,CNC,CNV,CPC,CPP,ESE,EST,CCP,CCE,PCE,PCP,PDE,PRE,PRP,RDC,RDE,RIN,TMP,PDE");
const QString kFund = QStringLiteral("PRD,PRI,CHP,PDE");
const QString kCred = QStringLiteral("CPC,CNS");
const QString kDoc = QStringLiteral("PRD,PRI,RPO");
const QString kHom = QStringLiteral("PRD,PRI,RPO,CPC,MAI");
const QStringList kMicro = {"CCE", "CCP", "PCE", "PCP", "RIN", "CNC", "CNV", "PRE",
                            "PRP", "RDC", "CHP", "RDE", "EST", "ESE", "TMP"};

const QStringList kGarantia = {"RDC", "RDE", "EST", "ESE"};
const QStringList kRegimeGeral = {"CPP", "CHP", "CPC", "CNC", "CNV", "ESE", "EST", "LEE", "LEI", "PRE",
                                  "PRP", "PRD", "PDE", "PRI", "RDE", "RDC", "RPO", "RIN", "TMP"};
const QStringList kRegimeC = {"ESE", "EST", "RDE", "RDC"};
const QStringList kRegimeS = {"ESE", "EST"};
const QStringList kRegimeLetras = {"C", "G", "I", "T", "U", "S"};

bool in(const QString& value, const QString& list)
{
    const QString v = shell::RemoveEspacos(value);
    return !v.isEmpty() && list.contains(v);
}

bool is(const QString& value, const char* text)
{
    return shell::trimText(value) == QLatin1String(text);
}

QString mod3(const LICITACAO::Row& row)
{
    return shell::upperAscii(shell::trimText(row.get("CD_TIPO_MODALIDADE"))).left(3);
}

// The row's amount column (read as stored, a dot as decimal point); an
// amount the database does not have is written empty, as in every file.
QString amountOf(const QString& stored)
{
    const auto value = Decimal::parse(shell::trimText(stored));
    return value ? amount(*value) : QString();
}

const char* const kColumns[] = {
    "NR_LICITACAO", "ANO_LICITACAO", "PROCLIC", "NR_PROCESSO", "ANO_PROCESSO", "DESCRICAO",
    "CD_TIPO_MODALIDADE", "OBRA", "SITUACAO", "FASE", "VALOR", "DTADJ", "DTHOM", "DT_ABERTURA",
    "CODCOMISS", "ANO_COMISSAO", "TIPO", "TP_DOCUMENTO_FORNECEDOR", "NR_DOCUMENTO_FORNECEDOR",
    "TP_NIVEL_JULGAMENTO", "EVENTO", "VL_HOMOLOGADO", "DT_INICIO_INSCR_CRED",
    "TP_BENEFICIO_MICRO_EPP", "DT_ATA_REGISTRO_PRECO", "ANO_LICITACAO_ORIGINAL",
    "NR_LICITACAO_ORIGINAL", "NR_ATA_REGISTRO_PRECO", "DT_AUTORIZACAO_ADESAO",
    "CNPJ_ORGAO_GERENCIADOR", "NM_ORGAO_GERENCIADOR", "ORCAMENTO_SIGILOSO", "MULT_ENTIDADE",
    "ARTIGO_INCISO", "EXECUCAO_OBRA", "GARANTIA_PERC_VALOR_TCE", "BL_PERMITE_SUBCONTRATACAO",
    "TP_LICITACAO", "TP_OBJETO", "TP_DISPUTA", "TP_PREQUALIFICACAO"};


QString query(const Preparation& prep)
{
    const QString latest = QStringLiteral(
        "(select first 1 e.%1 from VOLDA_EVENTO e where e.TIPO = 'L' and e.NUMLIC = z.NLICITACAO"
        " and e.DT_EVENTO <= :FIM order by e.DT_EVENTO desc, e.SQ_EVENTO desc)");
    const QString winner = QStringLiteral(
        "(select first 1 %1 from CADPRO_FINAL f join DESFOR d on d.CODIF = f.CODIF"
        " where f.NUMLIC = a.NUMLIC and f.SUBEM = 1 order by f.CODIF)");
    const QString global = QStringLiteral("position('GLOBAL' in coalesce(a.DISCR7, '')) > 0");
    return QStringLiteral(
        "select distinct a.NUMPRO as NR_LICITACAO, a.ANOMOD as ANO_LICITACAO, a.PROCLIC,"
        " substring(a.PROCLIC from 1 for 6) as NR_PROCESSO, substring(a.PROCLIC from 8 for 2) as ANO_PROCESSO,"
        " substring(a.DISCR from 1 for 500) as DESCRICAO,"
        " substring(a.TIPOOBJETO_TCE from 1 for 3) as CD_TIPO_MODALIDADE,"
        " case when a.OBRA = 'S' then 'S' else 'N' end as OBRA,"
        " case a.COMP when '0' then 'A' when '1' then 'A' when '2' then 'L' when '3' then 'E'"
        " when '4' then 'S' when '5' then 'S' when '7' then 'S' when '6' then 'F' else '' end as SITUACAO,"
        " coalesce(") + latest.arg(QStringLiteral("TIPO_FASE")) + QStringLiteral(", 'INT') as FASE,"
        " a.VALOR, a.DTADJ, a.DTHOM, a.DTREAL as DT_ABERTURA,"
        " c.CODCOMISS, extract(year from c.DATA) as ANO_COMISSAO, c.TIPO,"
        " coalesce(") + winner.arg(documentKindSql(QStringLiteral("d"))) + QStringLiteral(", 'P') as TP_DOCUMENTO_FORNECEDOR,")
        + winner.arg(documentNumberSql(QStringLiteral("d"))) + QStringLiteral(" as NR_DOCUMENTO_FORNECEDOR,"
        " case when ") + global + QStringLiteral(" and not exists (select 1 from CADPROLIC i"
        " where i.NUMLIC = a.NUMLIC and i.LOTELIC is null) then 'L' when ") + global
        + QStringLiteral(" then 'G' else 'I' end as TP_NIVEL_JULGAMENTO,"
        " coalesce(") + latest.arg(QStringLiteral("TIPO_EVENTO")) + QStringLiteral(", 'XXX') as EVENTO,"
        " a.VALOR1 as VL_HOMOLOGADO, a.DTENV as DT_INICIO_INSCR_CRED,"
        " case a.MICROEMPRESA when '0' then 'N' when '1' then 'L' else 'T' end as TP_BENEFICIO_MICRO_EPP,"
        " a.DT_ATA_ORGAO_CARONA as DT_ATA_REGISTRO_PRECO, a.ANO_ORGAO_CARONA as ANO_LICITACAO_ORIGINAL,"
        " a.PROCLIC_ORGAO_CARONA as NR_LICITACAO_ORIGINAL,"
        " a.CONTROLE_ATA_ORGAO_CARONA as NR_ATA_REGISTRO_PRECO,"
        " a.DTAUTORIZA_CARONA_RP as DT_AUTORIZACAO_ADESAO,"
        " og.AUDESP_NUMERO as CNPJ_ORGAO_GERENCIADOR, og.NOMEFOR as NM_ORGAO_GERENCIADOR,"
        " a.ORCAMENTO_SIGILOSO, coalesce(a.MULT_ENTIDADE, 'N') as MULT_ENTIDADE,"
        " a.ARTIGO_INCISO, a.EXECUCAO_OBRA, a.GARANTIA_PERC_VALOR_TCE,"
        " coalesce(a.PERMITE_SUBCONTRATACAOTCE, 'N') as BL_PERMITE_SUBCONTRATACAO,"
        " substring(a.TIPOOBJETO_TCE from 5 for 3) as TP_LICITACAO,"
        " substring(a.TIPOOBJETO_TCE from 9 for 3) as TP_OBJETO,"
        " a.MODO_DISPUTA_TCE as TP_DISPUTA, a.PRE_QUALIFICACAO_TCE as TP_PREQUALIFICACAO,"
        " a.NUMLIC as NUMLIC_CADLIC"
        " from CADLIC a"
        " left join LICITCOMISS b on b.NUMLIC = a.NUMLIC"
        " left join COMISSAO c on c.CODCOMISS = b.CODCOMISS"
        " left join DESFOR og on og.CODIF = a.CODIF_ORGAO_CARONA"
        " join CADLICITACAO z on z.NUMLIC = a.NUMLIC"
        " where 1 = 1")
        + procurementPredicates(prep, QStringLiteral("a"), QStringLiteral("z"))
        + QStringLiteral(" order by 7, 2, 1");
}

} // namespace

QString LICITACAO::Row::get(const char* name) const
{
    const qsizetype i = names.indexOf(QLatin1String(name));
    return i < 0 ? QString() : values.at(i);
}

int LICITACAO::INDICE_CODIGO(const QStringList& list, const QString& code)
{
    const QString c = shell::upperAscii(shell::trimText(code));
    for (qsizetype i = 0; i < list.size(); ++i)
        if (shell::upperAscii(shell::trimText(list[i])) == c)
            return int(i);
    return -1;
}

QString LICITACAO::RETORNA_REGIME_EXECUCAO(const Row& row, const QString& tpObjeto)
{
    QString result;
    const QString mod = row.get("CD_TIPO_MODALIDADE");
    if (mod != u"CNS" && mod != u"MAI" && (tpObjeto == u"OSE" || tpObjeto == u"OUS")) {
        const QString m3 = mod3(row);
        const QString letter = shell::upperAscii(shell::trimText(row.get("EXECUCAO_OBRA"))).left(1);
        bool allowed = false;
        switch (INDICE_CODIGO(kRegimeLetras, letter)) {
        case 0: allowed = INDICE_CODIGO(kRegimeC, m3) >= 0; break;
        case 1: case 2: case 3: case 4: allowed = INDICE_CODIGO(kRegimeGeral, m3) >= 0; break;
        case 5: allowed = INDICE_CODIGO(kRegimeS, m3) >= 0; break;
        default: break;
        }
        if (allowed && !letter.isEmpty())
            result = letter;
    }
    return result + u'|';
}

QString LICITACAO::RETORNA_PERC_GARANTIA(const Row& row, const QString& tpObjeto)
{
    QString result;
    if (tpObjeto == u"OSE" && RETORNA_REGIME_EXECUCAO(row, tpObjeto) == u"C|"
        && INDICE_CODIGO(kGarantia, mod3(row)) >= 0) {
        // A number written with the decimal comma; anything else is 0.
        QString text = shell::trimText(row.get("GARANTIA_PERC_VALOR_TCE"));
        bool ok = !text.contains(u'.');
        text.replace(u',', u'.');
        double value = ok ? text.toDouble(&ok) : 0;
        if (!ok)
            value = 0;
        result = QString::number(value, 'g', 15).replace(u'.', u',').left(6);
    }
    return result + u'|';
}

LicitaconRecord LICITACAO::record(const Row& r, Layout layout)
{
    const QString mod = r.get("CD_TIPO_MODALIDADE");
    const bool rpo = in(mod, QStringLiteral("RPO"));
    const QString nivel = r.get("TP_NIVEL_JULGAMENTO");
    const QString fase = r.get("FASE");
    const QString tpObjeto = r.get("TP_OBJETO");
    const QString tpLicitacao = r.get("TP_LICITACAO");
    auto when = [](bool c, const QString& v) { return c ? v : QString(); };
    auto chop = [](QString s) { s.chop(1); return s; };

    QString natureza;
    if (in(mod, kNR))
        natureza = QStringLiteral("N");
    else if (rpo)
        natureza = QStringLiteral("R");
    else if (in(mod, kO))
        natureza = QStringLiteral("O");

    QString resultado;
    if (is(nivel, "G")) {
        const QString ev = shell::trimText(r.get("EVENTO"));
        if (ev == u"REO")
            resultado = QStringLiteral("R");
        else if (ev == u"EFC" || ev == u"EFH")
            resultado = QStringLiteral("F");
        else if (ev == u"EFI")
            resultado = QStringLiteral("D");
        else if (ev == u"AND" || ev == u"ANO" || ev == u"ENC")
            resultado = QStringLiteral("A");
    }

    // Article, item and law of the legal basis.
    const QString fund = shell::RemoveEspacos(r.get("CD_TIPO_FUNDAMENTACAO"));
    QStringList base = {QString(), QString(), QString()};
    if (fund == u"OUT")
        base = {QStringLiteral("195"), QStringLiteral("LEI 195/22"), QStringLiteral("LEI 195/22")};
    else if (in(fund, QStringLiteral("OUTC")))
        base = {QStringLiteral("14"), QStringLiteral("1"), QStringLiteral("11947/09")};
    else if (in(fund, QStringLiteral("OUTD"))) {
        if (in(r.get("ARTIGO_INCISO").left(5), QStringLiteral("A17II")))
            base = {QStringLiteral("17"), QStringLiteral("2"), QStringLiteral("Lei8.666")};
        else
            base = {QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("Lei13.979")};
    }

    const QString credito = shell::trimText(r.get("DT_INICIO_INSCR_CRED"));
    const bool cred = in(mod, kCred) && !credito.isEmpty();

    QString sigiloso;
    if (r.get("ORCAMENTO_SIGILOSO") == u"S")
        sigiloso = QStringLiteral("S");
    else if ((in(mod, QStringLiteral("RDC,RDE,EST,ESE")) && in(tpLicitacao, QStringLiteral("MPR,TPR,MOP")))
             || (in(mod, QStringLiteral("CCP,CCE")) && in(tpLicitacao, QStringLiteral("MPR,TPR")))
             || (in(mod, QStringLiteral("PRP,PRE,PDE,PCP,PCE")) && in(tpLicitacao, QStringLiteral("MPR"))))
        sigiloso = QStringLiteral("N");

    const bool doc = in(mod, kDoc);
    const bool adh = is(fase, "ADH");
    const QString tpFornecedor = r.get("TP_DOCUMENTO_FORNECEDOR");
    const QString fornecedor = documentNumberText(tpFornecedor, r.get("NR_DOCUMENTO_FORNECEDOR"));
    const QString no = QStringLiteral("N");
    LicitaconRecord f(recordLayout(), layout);
    f.set("NR_LICITACAO", r.get("NR_LICITACAO"))
        .set("ANO_LICITACAO", r.get("ANO_LICITACAO"))
        .set("CD_TIPO_MODALIDADE", mod)
        .set("CODCOMISS", r.get("CODCOMISS"))
        .set("ANO_COMISSAO", r.get("ANO_COMISSAO"))
        .set("TIPO", r.get("TIPO"))
        .set("NR_PROCESSO", r.get("NR_PROCESSO"))
        .set("ANO_PROCESSO", r.get("ANO_PROCESSO"))
        .set("TP_OBJETO", tpObjeto)
        .set("FASE", fase)
        .set("TP_LICITACAO", tpLicitacao)
        .set("TP_NIVEL_JULGAMENTO", nivel)
        .set("DT_AUTORIZACAO_ADESAO", when(rpo, r.get("DT_AUTORIZACAO_ADESAO")))
        .set("TP_CARACTERISTICA_OBJETO", r.get("TP_CARACTERISTICA_OBJETO"))
        .set("TP_NATUREZA", natureza)
        .set("TP_REGIME_EXECUCAO", chop(RETORNA_REGIME_EXECUCAO(r, tpObjeto)))
        .set("BL_PERMITE_SUBCONTRATACAO", when(in(mod, kSub), r.get("BL_PERMITE_SUBCONTRATACAO")))
        .set("TP_BENEFICIO_MICRO_EPP",
             when(is(nivel, "G") && kMicro.contains(shell::trimText(mod)), r.get("TP_BENEFICIO_MICRO_EPP")))
        .set("TP_ATUACAO_REGISTRO", when(rpo, QStringLiteral("A")))
        .set("NR_LICITACAO_ORIGINAL", when(rpo, r.get("NR_LICITACAO_ORIGINAL")))
        .set("ANO_LICITACAO_ORIGINAL", when(rpo, r.get("ANO_LICITACAO_ORIGINAL")))
        .set("NR_ATA_REGISTRO_PRECO", when(rpo, r.get("NR_ATA_REGISTRO_PRECO")))
        .set("DT_ATA_REGISTRO_PRECO", when(rpo, r.get("DT_ATA_REGISTRO_PRECO")))
        .set("PC_GARANTIA", chop(RETORNA_PERC_GARANTIA(r, tpObjeto)))
        .set("TP_DISPUTA", r.get("TP_DISPUTA"))
        .set("TP_PREQUALIFICACAO", r.get("TP_PREQUALIFICACAO"))
        .set("BL_INVERSAO_FASES", no)
        .set("TP_RESULTADO_GLOBAL", resultado)
        .set("CNPJ_ORGAO_GERENCIADOR", when(rpo, r.get("CNPJ_ORGAO_GERENCIADOR")))
        .set("NM_ORGAO_GERENCIADOR", when(rpo, r.get("NM_ORGAO_GERENCIADOR")))
        .set("DESCRICAO", r.get("DESCRICAO"))
        .set("CD_TIPO_FUNDAMENTACAO", when(in(mod, kFund), shell::trimText(r.get("CD_TIPO_FUNDAMENTACAO"))))
        .set("NR_ARTIGO", base[0])
        .set("DS_INCISO", base[1])
        .set("DS_LEI", base[2])
        .set("DT_INICIO_INSCR_CRED", when(cred, r.get("DT_INICIO_INSCR_CRED")))
        .set("DT_FIM_INSCR_CRED", when(cred, r.get("DT_INICIO_INSCR_CRED")))
        .set("VALOR", amountOf(r.get("VALOR")))
        .set("BL_ORCAMENTO_SIGILOSO", sigiloso)
        .set("BL_PERMITE_CONSORCIO", no)
        .set("DT_ABERTURA", r.get("DT_ABERTURA"))
        .set("DTHOM", r.get("DTHOM"))
        .set("DTADJ", r.get("DTADJ"))
        .set("BL_LICIT_PROPRIA_ORGAO", QStringLiteral("S"))
        .set("TP_DOCUMENTO_FORNECEDOR", when(doc, tpFornecedor))
        .set("NR_DOCUMENTO_FORNECEDOR", when(doc, fornecedor))
        .set("TP_DOCUMENTO_VENCEDOR", when(adh, tpFornecedor))
        .set("NR_DOCUMENTO_VENCEDOR", when(adh, fornecedor))
        .set("VL_HOMOLOGADO",
             when(nivel == u"G" && fase == u"ADH" && !in(mod, kHom), amountOf(r.get("VL_HOMOLOGADO"))))
        .set("BL_GERA_DESPESA", no)
        .set("BL_COMPARTILHADA", (rpo && r.get("MULT_ENTIDADE") == u"S") ? QStringLiteral("S") : no);
    return f;
}

const RecordLayout& LICITACAO::recordLayout()
{
    using enum Layout;
    constexpr RecordField::Use blank = RecordField::Blank;
    static const RecordLayout kLayout("LICITACAO", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"CODCOMISS"}, {"ANO_COMISSAO"},
        {"TIPO"}, {"NR_PROCESSO"}, {"ANO_PROCESSO"}, {"TP_OBJETO"}, {"FASE"}, {"TP_LICITACAO"},
        {"TP_NIVEL_JULGAMENTO"}, {"DT_AUTORIZACAO_ADESAO"}, {"TP_CARACTERISTICA_OBJETO"}, {"TP_NATUREZA"},
        {"TP_REGIME_EXECUCAO"}, {"BL_PERMITE_SUBCONTRATACAO"}, {"TP_BENEFICIO_MICRO_EPP"},
        {"TP_FORNECIMENTO", V1_3, blank}, {"TP_ATUACAO_REGISTRO"}, {"NR_LICITACAO_ORIGINAL"},
        {"ANO_LICITACAO_ORIGINAL"}, {"NR_ATA_REGISTRO_PRECO"}, {"DT_ATA_REGISTRO_PRECO"}, {"PC_GARANTIA"},
        {"TP_EXECUCAO", V1_3, blank}, {"TP_DISPUTA"}, {"TP_PREQUALIFICACAO"}, {"BL_INVERSAO_FASES"},
        {"TP_RESULTADO_GLOBAL"}, {"CNPJ_ORGAO_GERENCIADOR"}, {"NM_ORGAO_GERENCIADOR"}, {"DESCRICAO"},
        {"CD_TIPO_FUNDAMENTACAO"}, {"NR_ARTIGO"}, {"DS_INCISO"}, {"DS_LEI"}, {"DT_INICIO_INSCR_CRED"},
        {"DT_FIM_INSCR_CRED"}, {"DT_INICIO_VIGEN_CRED", V1_3, blank}, {"DT_FIM_VIGEN_CRED", V1_3, blank},
        {"VALOR"}, {"BL_ORCAMENTO_SIGILOSO"}, {"BL_RECEBE_INSCRICAO_PER_VIG", V1_3, blank},
        {"BL_PERMITE_CONSORCIO"}, {"DT_ABERTURA"}, {"DTHOM"}, {"DTADJ"}, {"BL_LICIT_PROPRIA_ORGAO"},
        {"TP_DOCUMENTO_FORNECEDOR"}, {"NR_DOCUMENTO_FORNECEDOR"}, {"TP_DOCUMENTO_VENCEDOR"},
        {"NR_DOCUMENTO_VENCEDOR"}, {"VL_HOMOLOGADO"}, {"BL_GERA_DESPESA"}, {"DS_OBSERVACAO", V1_3, blank},
        {"PC_TX_ESTIMADA", V1_4, blank}, {"PC_TX_HOMOLOGADA", V1_4, blank},
        {"BL_COMPARTILHADA", V1_4A},
    });
    return kLayout;
}

void LICITACAO::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    Row row;
    for (const char* c : kColumns)
        row.names << QLatin1String(c);
    row.names << QStringLiteral("TP_CARACTERISTICA_OBJETO") << QStringLiteral("CD_TIPO_FUNDAMENTACAO");
    const QString tipo = QStringLiteral("LICITACAO");
    logLeftOut(ctx, file, ctx.prep.leftOut.procurements, tipo, true);
    while (st.next()) {
        const qint64 numlic = st.int64(QStringLiteral("NUMLIC_CADLIC"));
        ctx.recordOfProcurement(numlic);
        row.values.clear();
        for (const char* c : kColumns) {
            const db::Value v = st.value(QLatin1String(c));
            // Amounts keep their stored form; the record formats them.
            row.values << (v.kind() == db::Value::Kind::Decimal ? v.toString() : asRead(v));
        }
        const QString nivel = row.get("TP_NIVEL_JULGAMENTO");
        row.values << (nivel == u"G" ? QStringLiteral("LU") : QStringLiteral("LT"))
                   << codigoFundamentacao(row.get("ARTIGO_INCISO"));

        if (shell::trimText(row.get("NR_LICITACAO")).isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("LIC01"), tipo, QStringLiteral("LICITAÇÃO: [vazio]"),
                              QStringLiteral("Número da Licitação não informado."),
                              QStringLiteral("ENTRE EM CONTATO COM O SUPORTE DO SISTEMA POIS O NÚMERO DA "
                                             "LICITAÇÃO NÃO PODE ESTAR VAZIO."));
            file.markIncorrect();
        }
        if (shell::trimText(row.get("ANO_LICITACAO")).isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("LIC02"), tipo, QStringLiteral("LICITAÇÃO: ") + row.get("PROCLIC"),
                              QStringLiteral("Ano da Licitação não informado."),
                              QStringLiteral("ENTRE EM CONTATO COM O SUPORTE DO SISTEMA POIS O ANO DA "
                                             "LICITAÇÃO NÃO PODE ESTAR VAZIO."));
            file.markIncorrect();
        }
        // Values the court refuses: the record goes, logged, and the
        // procurement stays unsent until they are fixed.
        const QString id = QStringLiteral("LICITAÇÃO: ") + row.get("PROCLIC");
        if (shell::trimText(row.get("CD_TIPO_MODALIDADE")).isEmpty()) {
            ctx.ADICIONA_ERRO(QStringLiteral("LIC03"), tipo, id, QStringLiteral("Modalidade da Licitação não informada."),
                              QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES O TIPO DE OBJETO DO TCE "
                                             "(MODALIDADE) DA LICITAÇÃO."));
            file.markIncorrect();
        }
        const auto valor = Decimal::parse(shell::trimText(row.get("VALOR")));
        if (valor && valor->sign() < 0) {
            ctx.ADICIONA_ERRO(QStringLiteral("LIC04"), tipo, id,
                              QStringLiteral("Valor da Licitação negativo: %1.").arg(amount(*valor)),
                              QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES O VALOR ESTIMADO DA "
                                             "LICITAÇÃO, MAIOR OU IGUAL A ZERO."));
            file.markIncorrect();
        }
        // An adjudicated procurement names its winner and, judged globally,
        // its homologated value: without them the record is not whole.
        if (is(row.get("FASE"), "ADH")) {
            const QString semFinal = QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.04.FASES DA "
                                                    "LICITAÇÃO O VALOR FINAL DO VENCEDOR DE CADA ITEM OU LOTE.");
            if (shell::trimText(row.get("NR_DOCUMENTO_FORNECEDOR")).isEmpty()) {
                ctx.ADICIONA_ERRO(QStringLiteral("LIC05"), tipo, id,
                                  QStringLiteral("Vencedor da Licitação não informado: a licitação está na fase de "
                                                 "adjudicação e homologação e não tem o valor final do vencedor (ou o "
                                                 "vencedor não tem o número do documento)."),
                                  semFinal);
                file.markIncorrect();
            }
            if (row.get("TP_NIVEL_JULGAMENTO") == u"G" && !in(row.get("CD_TIPO_MODALIDADE"), kHom)
                && !Decimal::parse(shell::trimText(row.get("VL_HOMOLOGADO")))) {
                ctx.ADICIONA_ERRO(QStringLiteral("LIC06"), tipo, id,
                                  QStringLiteral("Valor homologado da Licitação não informado."), semFinal);
                file.markIncorrect();
            }
        }
        file.writeRecord(record(row, ctx.prep.layout));
        ctx.written.procurements.insert(numlic);
    }
}

} // namespace volda::licitacon

#include "licitacon/writers/ALTERACAO.h"

#include <map>
#include <stdexcept>

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/Contratos.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// Kind of change of the purchasing module -> the court's operation code.
const struct {
    const char* kind;
    const char* code;
} kTiposOperacao[] = {
    {"1", "ACA"},  {"2", "ACC"},  {"3", "ADO"},  {"4", "AGF"},  {"5", "ANR"},  {"6", "AVI"},  {"7", "MFP"},
    {"8", "MMF"},  {"9", "MPE"},  {"10", "MRE"}, {"11", "PPC"}, {"12", "REF"}, {"13", "REN"}, {"14", "RJP"},
    {"15", "RVP"}, {"16", "RVS"}, {"17", "SGE"}, {"18", "REP"}, {"99", "OUT"},
};

// The two tables of changes: amendments and apostilles.
struct ChangeTable {
    const char* table;
    const char* kind;         // column of the kind of change
    const char* opening;      // DATAABERTURA of the record
    const char* description;  // DS_OUTRA_OPERACAO
};
const ChangeTable kAditamento = {"CONTRATOSADITAMENTO", "TIPO_TCE", "DATAABERTURA", "TIPOHIST"};
const ChangeTable kApostila = {"CONTRATOSAPOSTILAMENTO", "TIPO_APOSTILA", "DTLAN", "DESCRICAO"};

// One part of the selection: a branch and a table of changes. Every part
// takes the changes published by their own events (APO or TAD) up to the
// period end, like the contract events file.
struct Part {
    ContractBranch branch;
    const ChangeTable* change;
};
const Part kParts[] = {
    {ContractBranch::Procurement, &kAditamento},
    {ContractBranch::Module, &kAditamento},
    {ContractBranch::Procurement, &kApostila},
    {ContractBranch::Module, &kApostila},
};

QString select(const Preparation& prep, const Part& part)
{
    const ContractProcurement p = contractProcurement(part.branch, QStringLiteral("e"), QStringLiteral("e.PROCLIC"));
    const ChangeTable& t = *part.change;
    const QString kind = QStringLiteral("t.") + QLatin1String(t.kind);
    const QString evento = eventCode(QStringLiteral("a.TIPO_EVENTO"));
    QString sql =
        QStringLiteral("select ") + p.nrLicitacao + QStringLiteral(" as NR_LICITACAO, ") + p.anoLicitacao
        + QStringLiteral(" as ANO_LICITACAO, ") + evento + QStringLiteral(" as CD_TIPO_EVENTO, ")
        + contractNumber(prep, QStringLiteral("e"))
        + QStringLiteral(" as NR_CONTRATO, e.ANO as ANO_CONTRATO, a.SQ_EVENTO,"
                         // One row per event, whatever documents it has.
                         " (select min(d.VEICPUB) from VOLDA_DOCUMENTO d where d.CODEVENTO = a.CODEVENTO)"
                         " as TP_VEICULO_PUBLICACAO, ")
        + p.modalidade + QStringLiteral(" as CD_TIPO_MODALIDADE, t.%1 as DATAABERTURA, t.DATAENCERRAMENTO,"
                                        " cast(%2 as varchar(2)) as TIPO_ALTERACAO,"
                                        " cast(substring(t.%3 from 1 for 60) as varchar(60)) as DS_OUTRA_OPERACAO,"
                                        " t.VALOR,"
                                        " case when %2 = '13' then coalesce((select first 1 r.VALOR from %4 r"
                                        " where r.CONTRATO = t.CONTRATO and r.%5 = '13' and r.DTLAN < t.DTLAN"
                                        " order by r.DTLAN desc, r.TERMO desc), e.VALCON) else 0 end"
                                        " as VL_CONTRATO_ATUALIZADO,"
                                        " e.INSTRUMENTO as TP_INSTRUMENTO, e.CODIGO, t.TERMO"
                                        " from VOLDA_EVENTO a"
                                        " join CONTRATOS e on e.CODIGO = a.CONTRATO")
                                 .arg(QLatin1String(t.opening), kind, QLatin1String(t.description),
                                      QLatin1String(t.table), QLatin1String(t.kind))
        + p.joins
        + QStringLiteral(" join %1 t on t.CONTRATO = a.CONTRATO and t.TERMO = a.TERMO and t.DTLAN = a.DTLAN"
                         " where a.TIPO = 'C' and a.DT_EVENTO <= :FIM")
              .arg(QLatin1String(t.table))
        + p.condition + QStringLiteral(" and ") + evento + QStringLiteral(" in ('APO', 'TAD')");
    if (part.change == &kApostila)
        sql += QStringLiteral(" and coalesce(%1, '') <> '18'").arg(kind);
    return sql + contractPredicates(prep, QStringLiteral("e"), QStringLiteral("z"));
}

QString query(const Preparation& prep)
{
    QStringList selects;
    for (const Part& part : kParts)
        selects << select(prep, part);
    return unionOrdered(selects, QStringLiteral("TP_VEICULO_PUBLICACAO, ANO_LICITACAO, NR_LICITACAO, NR_CONTRATO,"
                                                " CD_TIPO_EVENTO, SQ_EVENTO, TERMO"));
}

// Sum of VALOR of the contract's changes other than value updates and
// rebalances, in both tables, dated from `desde` (when valid) up to :FIM.
Decimal otherChanges(db::Transaction& tr, const QString& codigo, const QDate& desde, const QDate& fim)
{
    QStringList parts;
    for (const ChangeTable* t : {&kAditamento, &kApostila})
        parts << QStringLiteral("select r.VALOR from %1 r where r.CONTRATO = :C"
                                " and coalesce(r.%2, '') not in ('13', '14') and r.DTLAN <= :FIM%3")
                     .arg(QLatin1String(t->table), QLatin1String(t->kind),
                          desde.isValid() ? QStringLiteral(" and r.DTLAN >= :DESDE") : QString());
    db::Statement st(tr, QStringLiteral("select sum(VALOR) from (") + parts.join(QStringLiteral(" union all "))
                             + QStringLiteral(") s"));
    st.bind(QStringLiteral("C"), codigo);
    st.bind(QStringLiteral("FIM"), fim);
    if (desde.isValid())
        st.bind(QStringLiteral("DESDE"), desde);
    st.execute();
    return st.decimal(0);
}

// The percentage fields hold three whole digits and two decimals; no
// reduction takes away more than the whole value, and no change gives a
// negative percentage.
const Decimal kMaxAcrescimo = Decimal::fromScaled(99999, 2);
const Decimal kMaxReducao = Decimal::fromScaled(10000, 2);

bool percentualCabe(const Decimal& pc, bool reducao)
{
    return pc.sign() >= 0 && pc <= (reducao ? kMaxReducao : kMaxAcrescimo);
}

const QString kMenuContratos = QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES > 04.11.CADASTRO DE CONTRATOS");

} // namespace

QString ALTERACAO::tipoOperacao(const QString& kind)
{
    const QString k = shell::trimText(kind);
    for (const auto& t : kTiposOperacao)
        if (k == QLatin1String(t.kind))
            return QLatin1String(t.code);
    return QStringLiteral("OUT");
}

Decimal ALTERACAO::PERCENTUAL(const Decimal& part, const Decimal& whole)
{
    if (part.isZero() || whole.isZero())
        return Decimal::fromScaled(0, 2);
    // The ratio to four places is the percentage to two: no product by 100
    // that a large amount would not fit.
    return Decimal::fromScaled(part.divided(whole, 4).units(), 2);
}

std::optional<Decimal> ALTERACAO::VALOR_CONTRATO_NA_DATA(db::Transaction& tr, const QString& codigo,
                                                         const QDate& fim)
{
    // The latest value update by its date, not the largest value.
    QStringList updates;
    for (const ChangeTable* t : {&kAditamento, &kApostila})
        updates << QStringLiteral("select r.VALOR, r.DTLAN from %1 r where r.CONTRATO = :C and r.%2 = '13'"
                                  " and r.DTLAN <= :FIM")
                       .arg(QLatin1String(t->table), QLatin1String(t->kind));
    db::Statement last(tr, QStringLiteral("select first 1 VALOR, DTLAN from (")
                               + updates.join(QStringLiteral(" union all "))
                               + QStringLiteral(") u order by DTLAN desc, VALOR desc"));
    last.bind(QStringLiteral("C"), codigo);
    last.bind(QStringLiteral("FIM"), fim);
    last.open();
    if (last.next()) {
        if (last.isNull(0))
            return std::nullopt;
        const Decimal base = last.decimal(0);
        const QDate desde = last.date(1);
        last.close();
        return base + otherChanges(tr, codigo, desde, fim);
    }
    db::Statement contrato(tr, QStringLiteral("select VALCON from CONTRATOS where CODIGO = :C"));
    contrato.bind(QStringLiteral("C"), codigo);
    contrato.open();
    if (!contrato.next() || contrato.isNull(0))
        return std::nullopt;
    const Decimal base = contrato.decimal(0);
    contrato.close();
    return base + otherChanges(tr, codigo, QDate(), fim);
}

const RecordLayout& ALTERACAO::recordLayout()
{
    using enum Layout;
    constexpr RecordField::Use blank = RecordField::Blank;
    static const RecordLayout kLayout("ALTERACAO", {
        {"NR_LICITACAO"}, {"ANO_LICITACAO"}, {"CD_TIPO_MODALIDADE"}, {"NR_CONTRATO"}, {"ANO_CONTRATO"},
        {"TP_INSTRUMENTO"}, {"SQ_EVENTO"}, {"CD_TIPO_OPERACAO"}, {"DS_OUTRA_OPERACAO"}, {"NR_DIAS_NOVO_PRAZO"},
        {"VL_ACRESCIMO"}, {"VL_REDUCAO"}, {"PC_ACRESCIMO"}, {"PC_REDUCAO"},
        {"TP_REGIME_EXECUCAO_NOVO", V1_3, blank}, {"TP_FORNECIMENTO_NOVO", V1_3, blank}, {"DS_REEQUILIBRIO"},
        {"vazio", V1_4, blank}, {"vazio", V1_4, blank}, {"vazio", V1_4, blank}, {"vazio", V1_4, blank},
    });
    return kLayout;
}

void ALTERACAO::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    const Preparation& prep = ctx.prep;
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(prep));
    bindRun(st, prep);
    st.open();
    const QString tipo = QStringLiteral("ALTERACAO");
    // The value at the period end, once per contract.
    std::map<QString, std::optional<Decimal>> valorNaData;
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    auto in = [](const QString& kind, const char* list) { return isInList(kind, QLatin1String(list)); };
    while (st.next()) {
        const QString nrContrato = col("NR_CONTRATO");
        const QString anoContrato = col("ANO_CONTRATO");
        const QString codigo = st.text("CODIGO");
        ctx.recordOfContract(codigo);
        // An amendment and an apostille may share a term: the event tells
        // them apart.
        const QString termoId = contractId(nrContrato, anoContrato) + QStringLiteral(", EVENTO: ") + col("SQ_EVENTO")
                                + QStringLiteral(", TERMO: ") + col("TERMO");
        auto logError = [&](const char* seq, const QString& erro, const QString& solucao) {
            ctx.ADICIONA_ERRO(QLatin1String(seq), tipo, termoId, erro, solucao);
            file.markIncorrect();
        };

        const QString operacao = tipoOperacao(st.text("TIPO_ALTERACAO"));
        const QString kind = shell::RemoveEspacos(operacao);
        const Decimal valor = st.decimal("VALOR");
        const Decimal A = valor.sign() >= 0 ? valor : Decimal();
        const Decimal R = valor.sign() < 0 ? -valor : Decimal();
        const QString descricao = shell::TrocaQuebraLinha(col("DS_OUTRA_OPERACAO"), QStringLiteral(" "));
        const bool reequilibrio = in(kind, "REF,RJP,REP");

        QString prazo;
        if (in(kind, "PPC,REN")) {
            const QDate abertura = st.date("DATAABERTURA");
            const QDate encerramento = st.date("DATAENCERRAMENTO");
            if (abertura.isValid() && encerramento.isValid())
                prazo = QString::number(std::abs(abertura.daysTo(encerramento)));
            else
                logError("ALT10", QStringLiteral("Data de abertura ou de encerramento da alteração não informada."),
                         kMenuContratos + QStringLiteral(" > ABA: ADITAMENTOS / APOSTILAMENTOS, INFORME AS DATAS "
                                                         "DE INÍCIO E DE ENCERRAMENTO DA ALTERAÇÃO."));
        }

        // An addition, reduction or update carries its value: without one
        // the field goes empty, never 0,00.
        const bool semValor = st.isNull("VALOR") && in(kind, "ACA,AVI,REN,RVP,RVS");
        if (semValor)
            logError("ALT11", QStringLiteral("Valor da alteração não informado."),
                     kMenuContratos + QStringLiteral(" > ABA: ADITAMENTOS / APOSTILAMENTOS, INFORME O VALOR DA "
                                                     "ALTERAÇÃO."));
        QString acrescimo, reducao;
        if (!semValor && (in(kind, "ACA,AVI,REN") || (reequilibrio && A.sign() > 0)))
            acrescimo = amount(A);
        if (!semValor && (in(kind, "RVP,RVS") || (reequilibrio && R.sign() > 0)))
            reducao = amount(R);

        // Percentages against the value before the update (REN) or the
        // contract's value at the period end (rebalances).
        QString pcAcrescimo, pcReducao;
        std::optional<Decimal> base;
        bool needsBase = false;
        bool emReducao = R.sign() > 0;
        std::optional<Decimal> pc;
        bool calculado = true;
        try {
            if (kind == u"REN") {
                needsBase = true;
                if (!st.isNull("VL_CONTRATO_ATUALIZADO"))
                    base = st.decimal("VL_CONTRATO_ATUALIZADO");
            } else if (in(kind, "RJP,REP") && (A.sign() > 0 || R.sign() > 0)) {
                needsBase = true;
                auto it = valorNaData.find(codigo);
                if (it == valorNaData.end())
                    it = valorNaData.emplace(codigo, VALOR_CONTRATO_NA_DATA(tr, codigo, prep.fim)).first;
                base = it->second;
            }
            if (semValor || !needsBase) {
                // No value, or a kind without percentage.
            } else if (!base) {
                logError("ALT13", QStringLiteral("Valor do contrato não informado: o percentual da alteração não pode ser "
                                                 "calculado."),
                         kMenuContratos + QStringLiteral(", INFORME O CAMPO: VALOR DO CONTRATO."));
            } else if (kind == u"REN") {
                emReducao = A < *base;
                pc = emReducao ? PERCENTUAL(*base - A, *base) : PERCENTUAL(A - *base, *base);
            } else {
                pc = PERCENTUAL(emReducao ? R : A, *base);
            }
        } catch (const std::overflow_error&) {
            calculado = false;
        }
        if (!calculado || (pc && !percentualCabe(*pc, emReducao))) {
            // Amounts out of proportion: the record goes without the
            // percentage and the contract waits until they are fixed.
            logError("ALT14",
                     QStringLiteral("O percentual de %1 da alteração (termo %2) do contrato %3 (%4) está fora do que "
                                    "uma alteração alcança e o arquivo admite (de 0,00% a %5%): confira o valor da "
                                    "alteração (%6) e o valor do contrato (%7).")
                         .arg(emReducao ? QStringLiteral("redução") : QStringLiteral("acréscimo"),
                              shell::trimText(col("TERMO")),
                              shell::trimText(nrContrato) + u'/' + shell::trimText(anoContrato),
                              pc ? amount(*pc) + u'%' : QStringLiteral("grande demais para ser calculado"),
                              amount(emReducao ? kMaxReducao : kMaxAcrescimo), amount(valor),
                              base ? amount(*base) : QStringLiteral("não calculado")),
                     kMenuContratos + QStringLiteral(" > ABA: ADITAMENTOS / APOSTILAMENTOS, CONFIRA O VALOR DA "
                                                     "ALTERAÇÃO E O VALOR DO CONTRATO."));
        } else if (pc) {
            (emReducao ? pcReducao : pcAcrescimo) = amount(*pc);
        }

        LicitaconRecord record(recordLayout(), prep.layout);
        record.set("NR_LICITACAO", procurementNumberField(ctx, file, tipo, col("NR_LICITACAO"),
                                                          contractId(nrContrato, anoContrato)))
            .set("ANO_LICITACAO", col("ANO_LICITACAO"))
            .set("CD_TIPO_MODALIDADE", col("CD_TIPO_MODALIDADE"))
            .set("NR_CONTRATO", shell::trimText(nrContrato))
            .set("ANO_CONTRATO", shell::trimText(anoContrato))
            .set("TP_INSTRUMENTO", oneCharacter(col("TP_INSTRUMENTO")))
            .set("SQ_EVENTO", col("SQ_EVENTO"))
            .set("CD_TIPO_OPERACAO", operacao)
            .set("DS_OUTRA_OPERACAO", operacao == u"OUT" ? descricao : QString())
            .set("NR_DIAS_NOVO_PRAZO", prazo)
            .set("VL_ACRESCIMO", acrescimo)
            .set("VL_REDUCAO", reducao)
            .set("PC_ACRESCIMO", pcAcrescimo)
            .set("PC_REDUCAO", pcReducao)
            .set("DS_REEQUILIBRIO", reequilibrio ? descricao : QString());
        file.writeRecord(record);
    }
}

} // namespace volda::licitacon

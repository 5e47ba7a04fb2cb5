/*
 * Finds the records a run must hold back and words the error for each. findLeftOut() reads the
 * documented, unsent procurements once, settles the ones with bad or contradictory dates on the
 * spot, and groups the rest by file key to find duplicates. Each procurement held back leaves a
 * short reason, and the contracts query that follows uses those reasons, so the procurement steps
 * must be complete before it starts. The resulting keys feed the "not in" lists of the common
 * selection, and logLeftOut() reports the records in the run's log.
 */
#include "licitacon/frame/LeftOutRecords.h"

#include <map>

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/frame/LicitaconFile.h"
#include "licitacon/run/RunContext.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// Dates before or after these are typing errors or "no date" markers
// (01/01/0001, 31/12/9999), never a procurement's.
const QDate kFirstDate(1900, 1, 1);
// Exclusive limit: a timestamp at any hour of 31/12/2099 is still accepted, which a "<=" against
// that date at midnight would refuse.
const QDate kAfterLastDate(2100, 1, 1);

const QString kMenuLicitacoes = QStringLiteral("INFORME NO MODULO COMPRAS MENU 04.LICITAÇÕES ");

// Rows are kept in memory because a duplicate is known only when the whole selection has been
// read, and its message must name the other procurements.
struct Candidate {
    qint64 numlic = 0;
    QString proclic;
    qint64 entity = 0;
    QString numero, ano, modalidade;
};

QString procurementId(const QString& proclic)
{
    return QStringLiteral("LICITAÇÃO: ") + shell::trimText(proclic);
}

QString describe(const Candidate& c)
{
    return QStringLiteral("%1 (entidade %2)").arg(shell::trimText(c.proclic)).arg(c.entity);
}

} // namespace

LeftOut findLeftOut(db::Transaction& tr, const Preparation& prep)
{
    // Works on a copy whose left-out lists are empty, so the fragments built from it exclude
    // nothing and bindRun() has no such keys to bind. The caller's Preparation is not changed.
    Preparation base = prep;
    base.leftOut = {};
    LeftOut out;
    // Set even when no record is left out.
    out.found = true;
    // Why each procurement left out is, in a few words for its contracts.
    QHash<qint64, QString> reasons;

    // The date tests come back as 0 or 1 flags instead of filtering the rows, because a
    // procurement failing one of them may still have to be reported. ENCERRADA_EM is the latest
    // concluding event up to the period end, null when there is none.
    db::Statement st(tr, QStringLiteral(
        "select a.NUMLIC, a.PROCLIC, a.EMPRESA, a.NUMPRO, a.ANOMOD,"
        " substring(a.TIPOOBJETO_TCE from 1 for 3) as MODALIDADE, a.DATAE, a.DTREAL,"
        " case when a.DATAE is null or a.DATAE < :VOLDA_DATA_MIN or a.DATAE >= :VOLDA_DATA_LIMITE"
        " then 1 else 0 end as FORA,"
        " case when a.DATAE <= :FIM then 1 else 0 end as NO_PERIODO,"
        " case when extract(year from a.DATAE) >= :LICANO then 1 else 0 end as DESDE_LICANO,"
        " case when a.DTREAL <= :FIM then 1 else 0 end as SESSAO_NO_PERIODO,"
        " (select max(x.DT_EVENTO) from VOLDA_EVENTO x where x.NUMLIC = z.NLICITACAO and ")
        + procurementConcludingEvent()
        + QStringLiteral(") as ENCERRADA_EM"
                         " from CADLIC a join CADLICITACAO z on z.NUMLIC = a.NUMLIC where 1 = 1")
        + procurementDocumentedNotSent(QStringLiteral("z")) + base.filter.andSql(QStringLiteral("a"))
        + QStringLiteral(" order by a.NUMLIC"));
    bindRun(st, base);
    // These two parameters belong to this statement alone, so bindRun() does not know them.
    st.bind(QStringLiteral("VOLDA_DATA_MIN"), QDateTime(kFirstDate, QTime(0, 0)));
    st.bind(QStringLiteral("VOLDA_DATA_LIMITE"), QDateTime(kAfterLastDate, QTime(0, 0)));
    st.open();
    // Groups by the key the files would use, not by the stored text: numbers "007" and "7" of the
    // same year and modality fall together, while "12A", not being an integer, is compared as it
    // stands.
    std::map<QStringList, std::vector<Candidate>> byKey;
    while (st.next()) {
        Candidate c;
        c.numlic = st.int64(QStringLiteral("NUMLIC"));
        c.proclic = st.text(QStringLiteral("PROCLIC"));
        c.entity = st.int64(QStringLiteral("EMPRESA"));
        c.numero = shell::trimText(st.text(QStringLiteral("NUMPRO")));
        c.ano = shell::trimText(st.text(QStringLiteral("ANOMOD")));
        // Case and outer blanks are removed so that they cannot hide two equal modalities.
        c.modalidade = shell::upperAscii(shell::trimText(st.text(QStringLiteral("MODALIDADE"))));
        // The key travels as text; bindKeys() and logLeftOut() turn it back into a number for
        // procurements.
        const QString key = QString::number(c.numlic);
        // With its hour when it has one: an edital at 10:00 of the end date
        // is after it.
        QString datae;
        if (!st.isNull(QStringLiteral("DATAE"))) {
            const QDateTime t = st.timestamp(QStringLiteral("DATAE"));
            datae = dateText(t.date());
            if (t.time() != QTime(0, 0))
                datae += t.time().toString(QStringLiteral(" HH:mm"));
        }
        const QString solucao = kMenuLicitacoes + QStringLiteral("A DATA DO EDITAL OU DA RATIFICAÇÃO DA LICITAÇÃO.");
        // Must come before the period test: a missing DATAE makes "DATAE <= :FIM" unknown, so
        // NO_PERIODO is 0 and the row would otherwise be taken for one opened after the period.
        // The first year is not consulted here, so a date in year 1 is reported and not passed
        // over as too old.
        if (st.int64(QStringLiteral("FORA")) == 1) {
            out.procurements.push_back(
                {key, procurementId(c.proclic), QStringLiteral("LIC40"),
                 (datae.isEmpty() ? QStringLiteral("Data do edital ou da ratificação da licitação não informada")
                                  : QStringLiteral("Data do edital ou da ratificação da licitação inválida (%1)")
                                        .arg(datae))
                     + QStringLiteral(": a licitação não vai nos arquivos e não é marcada como enviada."),
                 solucao});
            reasons.insert(c.numlic, QStringLiteral("data do edital ou da ratificação inválida"));
            continue;
        }
        if (st.int64(QStringLiteral("NO_PERIODO")) == 0) {
            // Opened after the period: a later run sends it, unless the
            // period already holds its end or its session.
            QString within;
            // A concluding event takes precedence over the session date, so the message gives one
            // fact even when both fall in the period.
            if (!st.isNull(QStringLiteral("ENCERRADA_EM")))
                within = QStringLiteral("foi encerrada em ") + dateText(st.date(QStringLiteral("ENCERRADA_EM")));
            else if (st.int64(QStringLiteral("SESSAO_NO_PERIODO")) == 1)
                within = QStringLiteral("teve sua sessão em ")
                         + dateText(st.timestamp(QStringLiteral("DTREAL")).date());
            // Nothing is reported and no reason is stored for a procurement that simply opens
            // later. Its contracts are caught further down by the DEPOIS flag.
            if (within.isEmpty())
                continue;
            out.procurements.push_back(
                {key, procurementId(c.proclic), QStringLiteral("LIC41"),
                 QStringLiteral("A data do edital ou da ratificação da licitação (%1) é posterior à data final %2, "
                                "mas a licitação %3: a licitação não vai nos arquivos e não é marcada como enviada.")
                     .arg(datae, dateText(prep.fim), within),
                 kMenuLicitacoes + QStringLiteral("A DATA DO EDITAL OU DA RATIFICAÇÃO, A DATA DA SESSÃO E AS DATAS "
                                                  "DOS EVENTOS DA LICITAÇÃO.")});
            reasons.insert(c.numlic, QStringLiteral("datas da licitação incoerentes"));
            continue;
        }
        // Procurements before the first year are outside the common selection, so they cannot
        // clash with one that goes into the files. They are passed over without an error.
        if (st.int64(QStringLiteral("DESDE_LICANO")) == 0)
            continue;
        // Every procurement file keys its records by number, year and
        // modality; the contracts file reads the number as an integer.
        byKey[{asInteger(c.numero).value_or(c.numero), c.ano, c.modalidade}].push_back(c);
    }
    st.close();

    // Runs after the read, when each group is complete; the map's order also makes the messages
    // come out sorted by key.
    for (const auto& [key, same] : byKey) {
        if (same.size() < 2)
            continue;
        // Each member of a group is reported and names the others: with A, B and C sharing a key,
        // the record of A lists B and C. None is preferred, since nothing here tells which number
        // is right.
        for (const Candidate& c : same) {
            QStringList others;
            for (const Candidate& o : same)
                if (o.numlic != c.numlic)
                    others << describe(o);
            out.procurements.push_back(
                {QString::number(c.numlic),
                 procurementId(c.proclic) + QStringLiteral(", ENTIDADE: ") + QString::number(c.entity),
                 QStringLiteral("LIC42"),
                 QStringLiteral("A licitação nº %1/%2 da modalidade %3 tem o mesmo número, ano e modalidade que a "
                                "licitação %4: os registros teriam a mesma chave nos arquivos, por isso nenhuma delas "
                                "vai nos arquivos nem é marcada como enviada.")
                     .arg(c.numero, c.ano, c.modalidade, others.join(QStringLiteral(", "))),
                 kMenuLicitacoes + QStringLiteral("NÚMEROS DIFERENTES PARA AS LICITAÇÕES DE MESMO ANO E MODALIDADE, "
                                                  "OU GERE OS ARQUIVOS DE CADA ENTIDADE SEPARADAMENTE.")});
            // From here the contracts of this procurement are held back too, with these words in
            // their message.
            reasons.insert(c.numlic, QStringLiteral("número, ano e modalidade repetidos em outra licitação"));
        }
    }

    // Contracts go with their procurement: one whose procurement this run
    // leaves out or has not reached yet stays for the run that sends it.
    db::Statement ct(tr, QStringLiteral("select a.CODIGO, ") + contractNumber(base, QStringLiteral("a"))
                             + QStringLiteral(" as NR_CONTRATO, a.ANO, z.NUMLIC, z.PROCLIC, z.DATAE,"
                                              " case when z.DATAE > :FIM then 1 else 0 end as DEPOIS"
                                              " from CONTRATOS a join CADLICITACAO zl on zl.NLICITACAO = a.NUMLIC"
                                              " join CADLIC z on z.NUMLIC = zl.NUMLIC"
                                              " where (zl.ENVIOU_TCE is null or zl.ENVIOU_TCE <> 'S')")
                             + contractPredicates(base, QStringLiteral("a"), QStringLiteral("a"))
                             + QStringLiteral(" order by a.CODIGO"));
    // Binds from the same copy that built the SQL, so the placeholders and the values agree.
    bindRun(ct, base);
    ct.open();
    // The joins can return a contract more than once; its code enters the list and the log a
    // single time.
    QSet<QString> seen;
    while (ct.next()) {
        const QString codigo = ct.text(QStringLiteral("CODIGO"));
        // This is the key of CADLIC, reached through CADLICITACAO, because the contract's own
        // NUMLIC holds NLICITACAO. The reasons are stored under the CADLIC key, so looking up the
        // contract's column would miss them.
        const qint64 numlic = ct.int64(QStringLiteral("NUMLIC"));
        const QString proclic = shell::trimText(ct.text(QStringLiteral("PROCLIC")));
        QString error;
        // A stored reason wins over the date flag: a LIC41 procurement also has DEPOIS at 1, and
        // its reason says more than "opens later".
        if (const auto reason = reasons.constFind(numlic); reason != reasons.cend())
            error = QStringLiteral("O contrato é da licitação %1, que não vai nestes arquivos (%2)").arg(proclic, *reason);
        else if (ct.int64(QStringLiteral("DEPOIS")) == 1)
            error = QStringLiteral("O contrato é da licitação %1, cuja data do edital ou da ratificação (%2) é "
                                   "posterior à data final %3: a licitação não vai nestes arquivos")
                        .arg(proclic, dateText(ct.timestamp(QStringLiteral("DATAE")).date()), dateText(prep.fim));
        // No error means the procurement does not hold the contract back, so the contract stays in
        // the run.
        if (error.isEmpty() || seen.contains(codigo))
            continue;
        seen.insert(codigo);
        out.contracts.push_back(
            {codigo,
             QStringLiteral("CONTRATO: ") + ct.text(QStringLiteral("NR_CONTRATO")) + u'/'
                 + ct.text(QStringLiteral("ANO")),
             QStringLiteral("CON40"),
             error + QStringLiteral(", e o contrato também não vai nem é marcado como enviado."),
             kMenuLicitacoes + QStringLiteral("OS DADOS DA LICITAÇÃO E A DATA DE ASSINATURA DO CONTRATO: O CONTRATO "
                                              "VAI COM A SUA LICITAÇÃO.")});
    }
    return out;
}

// The flag must match the list passed: procurement keys are parsed as numbers, contract keys are
// handed over as text.
void logLeftOut(RunContext& ctx, LicitaconFile& file, const std::vector<LeftOut::Record>& records,
                const QString& tipo, bool ofProcurements)
{
    for (const LeftOut::Record& r : records) {
        // The owner is set before the error is logged, so that the entry can be tied to this
        // record.
        if (ofProcurements)
            ctx.recordOfProcurement(r.key.toLongLong());
        else
            ctx.recordOfContract(r.key);
        ctx.ADICIONA_ERRO(r.code, tipo, r.id, r.error, r.remedy);
        file.markIncorrect();
    }
    // Clears the owner after the last record, so later errors are not tied to it; this also
    // happens when the list is empty.
    ctx.noRecordOwner();
}

} // namespace volda::licitacon

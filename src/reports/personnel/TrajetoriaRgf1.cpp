/*
 * Keeps the trajectory by which personnel expenditure returns to its limit, in
 * ANEXO_RGF_01_TRAJETORIA, and picks what the report prints of it. MONTA_TRAJETORIA comes first:
 * it clears the scope's rows at the start of the year, copies last year's rows, then starts,
 * rewrites, ends or advances the trajectory. Each change commits in its own transaction, so an
 * earlier step stays when a later one fails. linhaTrajetoriaDoRelatorio then only reads, joining
 * last year's and this year's rows into one line, and tabelaTrajetoria tells which table, 1 to 3,
 * that line belongs to. Percentages travel as texts, and an empty one means the step was not
 * recorded.
 */
#include "reports/personnel/TrajetoriaRgf1.h"

#include "platform/report/ReportError.h"
#include "reports/annex/ColunasTabela.h"
#include "reports/annex/FalhaRelatorio.h"

#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::reports::pessoal {

namespace {

using T = LinhaTrajetoria;

// The columns after QUAD, ANO, ENTIDADE and PRAZO, in the table's order:
// texts, the percentages kept as "54.35%".
const std::pair<const char*, QString T::*> kTextos[] = {
    {"DTP_E", &T::dtpE}, {"DTP_L", &T::dtpL}, {"DTP_M", &T::dtpM}, {"DTP_2", &T::dtp2},
    {"DTP_3", &T::dtp3}, {"RM", &T::rm},      {"RR", &T::rr},      {"EXED", &T::exed},
    {"PIB", &T::pib},    {"LAYOUT_STN", &T::layoutStn},            {"SEMESTRAL", &T::semestral}};

// The columns of ANEXO_RGF_01_TRAJETORIA, from which the select, the insert,
// the update and the binds are written. An empty text is stored as null,
// except the layout, which is part of the key.
const std::vector<anexo::Coluna<T>>& colunas()
{
    // Built once, on the first call. The order matters: le reads the same columns by position, the
    // four fixed ones first and then kTextos, so a column added here has to be added there too.
    static const std::vector<anexo::Coluna<T>> c = [] {
        std::vector<anexo::Coluna<T>> v = {anexo::coluna<T>("QUAD", &T::quad), anexo::coluna<T>("ANO", &T::ano),
                                           anexo::coluna<T>("ENTIDADE", &T::entidade),
                                           anexo::coluna<T>("PRAZO", &T::prazo)};
        for (const auto& [nome, membro] : kTextos) {
            // A null layout would never match the LAYOUT_STN = :L0 of the update and delete, since
            // SQL equality with null is not true.
            if (QLatin1String(nome) == QLatin1String("LAYOUT_STN")) {
                v.push_back(anexo::coluna<T>(nome, membro));
                continue;
            }
            // The member pointer is copied into the lambda because the lambda outlives the loop
            // variable it comes from.
            v.push_back({QString::fromLatin1(nome), [m = membro](const T& l) {
                             return (l.*m).isEmpty() ? db::Value() : db::Value(l.*m);
                         }});
        }
        return v;
    }();
    return c;
}

const QString kTabela = QStringLiteral("ANEXO_RGF_01_TRAJETORIA");

// Stops before FROM; each caller appends its own FROM and WHERE, starting with a space.
QString selecao()
{
    return QStringLiteral("SELECT ") + anexo::nomesColunas(colunas()).join(QStringLiteral(", "));
}

QString insercao()
{
    return anexo::comandoInsercao(kTabela, anexo::nomesColunas(colunas()));
}

// Rewrites the row kept under the old key (:Q0, :A0, :E0, :L0): the period
// of the row may change with it.
QString atualizacao()
{
    return anexo::comandoAtualizacao(kTabela, anexo::nomesColunas(colunas()))
         + QStringLiteral("WHERE QUAD = :Q0 AND ANO = :A0 AND ENTIDADE = :E0 AND LAYOUT_STN = :L0");
}

LinhaTrajetoria le(const db::Statement& st)
{
    LinhaTrajetoria l;
    l.quad = int(st.int64(0));
    l.ano = int(st.int64(1));
    l.entidade = st.text(2).trimmed();
    l.prazo = st.text(3).trimmed();
    // Positions 0 to 3 are the key and deadline columns; the texts continue from 4 in the order of
    // kTextos.
    int i = 4;
    for (const auto& texto : kTextos)
        l.*texto.second = st.text(i++).trimmed();
    return l;
}

std::vector<LinhaTrajetoria> leTodas(db::Connection& conexao, const QString& sql,
                                     const std::vector<std::pair<QString, db::Value>>& parametros)
{
    // The rows are collected in full and the read-only transaction ends on return, so callers can
    // open a writing transaction afterwards without this one still being active.
    std::vector<LinhaTrajetoria> out;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    for (const auto& [nome, valor] : parametros)
        st.bind(nome, valor);
    st.open();
    while (st.next())
        out.push_back(le(st));
    return out;
}

void vinculaValores(db::Statement& st, const LinhaTrajetoria& l)
{
    anexo::vinculaColunas(st, colunas(), l);
}

void vinculaChaveAntiga(db::Statement& st, const LinhaTrajetoria& antiga)
{
    // The old key has parameter names of its own because an update also binds the new QUAD, ANO,
    // ENTIDADE and LAYOUT_STN, which may differ from it.
    st.bind(QStringLiteral("Q0"), antiga.quad);
    st.bind(QStringLiteral("A0"), antiga.ano);
    st.bind(QStringLiteral("E0"), antiga.entidade);
    st.bind(QStringLiteral("L0"), antiga.layoutStn);
}

// Runs one change in its own transaction. A failure is rolled back (the
// transaction's destructor) and stops the report: printing the trajectory
// that was there before would show a stale excess.
template <typename F>
void salva(db::Connection& conexao, F&& muda)
{
    try {
        db::Transaction tr(conexao);
        muda(tr);
        tr.commit();
    } catch (const std::exception& e) {
        // The rollback has already happened here: unwinding destroys `tr` before the handler runs.
        // The database's exception becomes a ReportError with a message for the user, so callers
        // see one kind of failure for any change.
        const report::Failure falha =
            anexo::falhaGravacao(QStringLiteral("a trajetória de retorno ao limite da despesa com pessoal"), e);
        throw report::ReportError(falha.message, falha.details);
    }
}

QString periodoAno(int quad, int ano)
{
    // Period 2 of 2023 gives "22023", the five-character form of each half of PRAZO.
    return QString::number(quad) + QString::number(ano);
}

} // namespace

std::vector<LinhaTrajetoria> leTrajetoria(db::Connection& conexao, int ano, const QString& entidade,
                                          const QString& layoutStn)
{
    return leTodas(conexao,
                   selecao()
                       + QStringLiteral(" FROM ANEXO_RGF_01_TRAJETORIA WHERE ANO = :ANO AND ENTIDADE = :E "
                                        "AND LAYOUT_STN = :L ORDER BY QUAD"),
                   {{QStringLiteral("ANO"), ano}, {QStringLiteral("E"), entidade}, {QStringLiteral("L"), layoutStn}});
}

QString MONTA_PRAZO(int quad, int ano, const QString& pib)
{
    // The result has eleven characters: period digit, year, slash, period digit, year. Other
    // functions cut it at positions 0, 1, 6 and 7, so the form must not change. With "N" or empty
    // it names the two periods after `quad`, with "S" it starts one period later: period 1 of 2023
    // gives "22023/32023" or "32023/12024". Another `pib` or `quad` gives an empty text.
    const QString s = pib.trimmed();
    const QString y = QString::number(ano);
    const QString y1 = QString::number(ano + 1);
    if (s == QStringLiteral("S")) {
        switch (quad) {
        case 1: return QStringLiteral("3") + y + QStringLiteral("/1") + y1;
        case 2: return QStringLiteral("1") + y1 + QStringLiteral("/2") + y1;
        case 3: return QStringLiteral("2") + y1 + QStringLiteral("/3") + y1;
        default: return {};
        }
    }
    if (s.isEmpty() || s == QStringLiteral("N")) {
        switch (quad) {
        case 1: return QStringLiteral("2") + y + QStringLiteral("/3") + y;
        case 2: return QStringLiteral("3") + y + QStringLiteral("/1") + y1;
        case 3: return QStringLiteral("1") + y1 + QStringLiteral("/2") + y1;
        default: return {};
        }
    }
    return {};
}

QString textoPercentual(const Decimal& valor)
{
    // Rescaling after rounding keeps two decimals even when they are zeros, so 54.3 becomes
    // "54.30%".
    return valor.rounded(2).rescaled(2).toString() + u'%';
}

std::optional<Decimal> lePercentual(const QString& texto)
{
    QString t = texto;
    t.remove(u'%');
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A comma marks Brazilian notation: the dots are thousands separators and go first, then the
    // comma becomes the decimal point, so "1.234,56%" is parsed as 1234.56. In the other order the
    // new decimal point would be removed too. Without a comma the dot is already the decimal
    // point, as in the stored "54.35%".
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    return Decimal::parse(t);
}

QString escopoTrajetoriaRecusado(const QString& tipoEntidade)
{
    // Empty means the scope is accepted, so callers use the text both as the test and as the
    // message.
    const QString t = tipoEntidade.trimmed();
    if (t == QStringLiteral("C") || t == QStringLiteral("E") || t == QStringLiteral("L"))
        return {};
    return QStringLiteral("A trajetória de retorno ao limite é mantida só para o consolidado e os poderes Executivo e "
                          "Legislativo, não para o escopo \"%1\": o demonstrativo sai sem ela.")
        .arg(t);
}

void COPIA_TRAJETORIA_ANO_ANTERIOR(db::Connection& atual, db::Connection* anterior, int ano)
{
    // A null `anterior` means there is no database of last year, and nothing is copied.
    if (!anterior)
        return;
    // Takes last year's rows of every scope and layout, not only those of the run in progress.
    const auto linhas = leTodas(*anterior,
                                selecao()
                                    + QStringLiteral(" FROM ANEXO_RGF_01_TRAJETORIA WHERE ANO = :ANO"),
                                {{QStringLiteral("ANO"), ano - 1}});
    if (linhas.empty())
        return;
    salva(atual, [&](db::Transaction& tr) {
        db::Statement existe(tr, QStringLiteral("SELECT COUNT(*) FROM ANEXO_RGF_01_TRAJETORIA WHERE QUAD = :Q0 "
                                                "AND ANO = :A0 AND ENTIDADE = :E0 AND LAYOUT_STN = :L0"));
        db::Statement ins(tr, insercao());
        db::Statement upd(tr, atualizacao());
        // Each row is updated when its key already exists here and inserted otherwise, so
        // repeating the copy makes no duplicates. Old and new key are the same in this update.
        for (const LinhaTrajetoria& l : linhas) {
            vinculaChaveAntiga(existe, l);
            existe.open();
            const bool achou = existe.next() && existe.int64(0) > 0;
            // Closed before the next row binds and opens the same statement again.
            existe.close();
            db::Statement& st = achou ? upd : ins;
            vinculaValores(st, l);
            if (achou)
                vinculaChaveAntiga(st, l);
            st.execute();
        }
    });
}

QString MONTA_TRAJETORIA(db::Connection& atual, db::Connection* anterior, const ContextoTrajetoria& c,
                         const Decimal& dtp)
{
    // A refused scope returns its message before anything is written. An empty result means there
    // is nothing to tell the user; a failed write leaves as an exception from salva.
    if (QString recusa = escopoTrajetoriaRecusado(c.tipoEntidade); !recusa.isEmpty())
        return recusa;
    const int m = c.mes;
    const int y = c.ano;
    const bool inicioDoAno = m == 4 || (m == 6 && c.semestral);
    // The first period of the year starts the trajectory again.
    if (inicioDoAno) {
        // Last year's rows of the scope are deleted as well. This has to come before the copy
        // below, which brings them back from last year's database; after it, the fresh copy would
        // be lost.
        salva(atual, [&](db::Transaction& tr) {
            db::Statement del(tr, QStringLiteral("DELETE FROM ANEXO_RGF_01_TRAJETORIA WHERE (ANO = :ANO OR ANO = :ANT) "
                                                 "AND ENTIDADE = :E AND LAYOUT_STN = :L"));
            del.bind(QStringLiteral("ANO"), y);
            del.bind(QStringLiteral("ANT"), y - 1);
            del.bind(QStringLiteral("E"), c.tipoEntidade);
            del.bind(QStringLiteral("L"), c.layoutStn);
            del.execute();
        });
    }
    // Last year's rows, when the window reaches into last year.
    if (c.temAnoAnterior)
        COPIA_TRAJETORIA_ANO_ANTERIOR(atual, anterior, y);
    // Only the end of a period is recorded.
    if (!(m == 4 || m == 8 || m == 12 || (m == 6 && c.semestral)))
        return {};
    // Only months 4, 6, 8 and 12 get this far. June, accepted in half-year mode, shares period 1
    // with April.
    const int q = m == 12 ? 3 : (m == 8 ? 2 : 1);
    const Decimal& P = dtp;
    const Decimal& L = c.lmtMax;
    const QString modo = c.semestral ? QStringLiteral("S") : QStringLiteral("N");

    // The row this period would record: its excess and the reduction path
    // of a third of it per period.
    LinhaTrajetoria nova;
    // DTP_2, DTP_3 and RR stay empty here: they belong to later steps, and an empty text is how
    // the code recognises a step not yet recorded.
    nova.quad = q;
    nova.ano = y;
    nova.entidade = c.tipoEntidade;
    nova.prazo = MONTA_PRAZO(q, y, c.pib);
    nova.dtpE = textoPercentual(P);
    nova.dtpM = textoPercentual(L);
    nova.exed = textoPercentual(P - L);
    // With an expenditure of 57 and a limit of 54 the excess is "3.00%", the reduction "1.00%" and
    // the target DTP_L "56.00%".
    const Decimal reducao = (P - L).divided(Decimal::fromInt(3), 2);
    nova.rm = textoPercentual(reducao);
    nova.dtpL = textoPercentual(P - reducao);
    nova.pib = c.pib;
    nova.layoutStn = c.layoutStn;
    nova.semestral = modo;

    // Reads this year's rows only, ordered by QUAD, so the first one is the earliest period
    // recorded. Rows copied from last year do not count here.
    const auto linhas = leTrajetoria(atual, y, c.tipoEntidade, c.layoutStn);
    // No row yet: an excess starts one.
    if (linhas.empty()) {
        // An expenditure equal to the limit is not an excess and starts nothing.
        if (P > L) {
            salva(atual, [&](db::Transaction& tr) {
                db::Statement ins(tr, insercao());
                vinculaValores(ins, nova);
                ins.execute();
            });
        }
        return {};
    }
    // A trajectory under way: its first row decides whether this period
    // rewrites it, ends it or records the next step.
    const LinhaTrajetoria& r = linhas.front();
    // Writes `l` over the row stored under the key of `r`. The key may change with it, as `nova`
    // carries the current period.
    auto regrava = [&](const LinhaTrajetoria& l) {
        salva(atual, [&](db::Transaction& tr) {
            db::Statement upd(tr, atualizacao());
            vinculaValores(upd, l);
            vinculaChaveAntiga(upd, r);
            upd.execute();
        });
    };
    // A first row from this period or a later one means the period is being computed again, and a
    // row of the other mode cannot be continued. It is deleted when it belongs to this very period
    // and the expenditure is now below the limit; otherwise `nova` replaces it, also when both are
    // equal.
    if ((r.quad >= q && r.ano == y) || r.semestral != modo) {
        if (P < L && r.quad == q) {
            salva(atual, [&](db::Transaction& tr) {
                db::Statement del(tr, QStringLiteral("DELETE FROM ANEXO_RGF_01_TRAJETORIA WHERE QUAD = :Q0 AND ANO = :A0 "
                                                     "AND ENTIDADE = :E0 AND LAYOUT_STN = :L0"));
                vinculaChaveAntiga(del, r);
                del.execute();
            });
        } else {
            regrava(nova);
        }
        return {};
    }
    // The halves of PRAZO are the two steps of the path. A row started in period 1 of 2023 with
    // "22023/32023" gets DTP_2 and RR in August, when the period is "22023", and DTP_3 in
    // December, when it is "32023". A period matching neither half writes nothing.
    const QString periodo = periodoAno(q, y);
    if (r.prazo.mid(0, 5) == periodo) {
        LinhaTrajetoria l = r;
        l.dtp2 = textoPercentual(P);
        l.rr = textoPercentual(P - L);
        regrava(l);
    } else if (r.prazo.mid(6, 5) == periodo) {
        LinhaTrajetoria l = r;
        if (l.dtp2.isEmpty()) {
            // The first step was not recorded: take it from the stored
            // limit row of the first four-month period.
            db::Transaction tr(atual, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, QStringLiteral("SELECT PERC1 FROM ANEXO_RGF_01 WHERE TIPO_RELATORIO = 'RCL' AND MES = '04' "
                                                "AND TIPO_ENTIDADE = :E AND LAYOUT_STN = :L AND ANO = :ANO "
                                                "AND CODIGO = :C"));
            st.bind(QStringLiteral("E"), c.tipoEntidade);
            st.bind(QStringLiteral("L"), c.layoutStn);
            // The year is bound as text for ANEXO_RGF_01, while the trajectory table takes it as a
            // number.
            st.bind(QStringLiteral("ANO"), QString::number(y));
            st.bind(QStringLiteral("C"), c.dtpPerc);
            st.open();
            // Without a positive stored percentage DTP_2 and RR stay empty, and the second step is
            // still recorded below.
            if (st.next() && !st.isNull(0) && st.decimal(0) > Decimal()) {
                const Decimal quad1 = st.decimal(0);
                l.dtp2 = textoPercentual(quad1);
                l.rr = textoPercentual(quad1 - L);
            }
        }
        // The read-only transaction ended with the block above, before regrava opens its own.
        l.dtp3 = textoPercentual(P);
        regrava(l);
    }
    return {};
}

} // namespace volda::reports::pessoal

namespace volda::reports::pessoal {

std::optional<LinhaTrajetoria> linhaTrajetoriaDoRelatorio(db::Connection& conexao, const ContextoTrajetoria& c)
{
    if (!escopoTrajetoriaRecusado(c.tipoEntidade).isEmpty())
        return std::nullopt;
    const int y = c.ano;
    const auto deste = leTrajetoria(conexao, y, c.tipoEntidade, c.layoutStn);
    // December prints this year's first row as stored, without joining it to last year's.
    if (c.mes == 12)
        return deste.empty() ? std::nullopt : std::optional<LinhaTrajetoria>(deste.front());
    const auto doAnterior = leTrajetoria(conexao, y - 1, c.tipoEntidade, c.layoutStn);
    auto doQuad = [](const std::vector<LinhaTrajetoria>& ls, int q) -> const LinhaTrajetoria* {
        for (const LinhaTrajetoria& l : ls)
            if (l.quad == q)
                return &l;
        return nullptr;
    };
    const QString ys = QString::number(y);
    std::optional<LinhaTrajetoria> escolhida;
    // Last year's row of a period joined to this year's row.
    auto junta = [&](int quadAnterior, auto&& preenche) -> std::optional<LinhaTrajetoria> {
        // Needs last year's row of that period and at least one row of this year. The line starts
        // as a copy of last year's row, so what `preenche` does not set keeps last year's value,
        // QUAD and ANO included; tabelaTrajetoria later compares that ANO with the exercise.
        const LinhaTrajetoria* ant = doQuad(doAnterior, quadAnterior);
        if (!ant || deste.empty())
            return std::nullopt;
        LinhaTrajetoria l = *ant;
        preenche(l, *ant, deste.front());
        return l;
    };
    auto soDeste = [&](const QString& prazo) -> std::optional<LinhaTrajetoria> {
        // Shows a trajectory that began in period 1 of this year without its later steps. RM takes
        // the stored RR and RR the stored excess, both read from `r`, so the order of the
        // assignments does not matter.
        const LinhaTrajetoria* r = doQuad(deste, 1);
        if (!r)
            return std::nullopt;
        LinhaTrajetoria l = *r;
        l.prazo = prazo;
        l.dtp2.clear();
        l.dtp3.clear();
        l.rm = r->rr;
        l.rr = r->exed;
        return l;
    };
    if (c.mes == 4) {
        // A path begun in last year's period 2 moves one step to the left: its DTP_2 becomes the
        // start, its DTP_3 the first step and this year's opening value the second. For 2024 the
        // deadline reads "32023/12024".
        const auto a = junta(2, [&](LinhaTrajetoria& l, const LinhaTrajetoria& ant, const LinhaTrajetoria& at) {
            l.prazo = QStringLiteral("3") + QString::number(y - 1) + QStringLiteral("/1") + ys;
            l.dtpE = l.dtpL = ant.dtp2;
            l.dtp2 = ant.dtp3;
            l.rm = ant.rr;
            l.rr = at.exed;
            l.dtp3 = at.dtpE;
        });
        // A path begun in last year's period 3 keeps its start, and this year's opening value is
        // its first step; there is no second step yet.
        const auto b = junta(3, [&](LinhaTrajetoria& l, const LinhaTrajetoria& ant, const LinhaTrajetoria& at) {
            l.prazo = QStringLiteral("1") + ys + QStringLiteral("/1") + ys;
            l.dtpE = ant.dtpE;
            l.dtp2 = at.dtpE;
            l.dtp3.clear();
        });
        // The older path is preferred, but only when its first step was recorded, that is, when
        // last year's DTP_3 is filled.
        if (a && !a->dtp2.isEmpty())
            escolhida = a;
        else if (b && !b->dtp2.isEmpty())
            escolhida = b;
        else
            escolhida = soDeste(QStringLiteral("1") + ys + QStringLiteral("/1") + ys);
    } else if (c.mes == 8) {
        // Both August candidates come from last year's period 3 and differ in the starting value:
        // DTP_3 here, DTP_E in the second. The first is therefore accepted on DTP_E, which is
        // empty when last year's DTP_3 was not recorded.
        const auto a = junta(3, [&](LinhaTrajetoria& l, const LinhaTrajetoria& ant, const LinhaTrajetoria& at) {
            l.prazo = QStringLiteral("1") + ys + QStringLiteral("/2") + ys;
            l.dtpE = ant.dtp3;
            l.dtp2 = at.dtpE;
            l.dtp3 = at.dtp2;
        });
        const auto b = junta(3, [&](LinhaTrajetoria& l, const LinhaTrajetoria& ant, const LinhaTrajetoria& at) {
            l.prazo = QStringLiteral("1") + ys + QStringLiteral("/2") + ys;
            l.dtpE = ant.dtpE;
            l.dtpL = at.dtpE;
            l.dtp2 = at.dtpE;
            l.dtp3 = at.dtp2;
        });
        if (a && !a->dtpE.isEmpty())
            escolhida = a;
        else if (b && !b->dtp2.isEmpty())
            escolhida = b;
        else
            escolhida = soDeste(QStringLiteral("2") + ys + QStringLiteral("/2") + ys);
    }
    // Months other than 4, 8 and 12 choose nothing above and land here, as does a line without a
    // starting percentage. Last year's first row comes before this year's; with neither there is
    // no line.
    if (!escolhida || escolhida->dtpE.isEmpty()) {
        if (!doAnterior.empty())
            escolhida = doAnterior.front();
        else
            escolhida = deste.empty() ? std::nullopt : std::optional<LinhaTrajetoria>(deste.front());
    }
    return escolhida;
}

int tabelaTrajetoria(const std::optional<LinhaTrajetoria>& linha, int m, int y, int mesTrajetoria, bool semestral)
{
    // Months 1, 4, 6, 8 and 12 remain; the others, like a missing line, give 0, meaning no table.
    if (!linha || m == 2 || m == 3 || m == 5 || m == 7 || m == 9 || m == 10 || m == 11)
        return 0;
    const int q = linha->quad;
    const int a = linha->ano;
    const QString p = linha->prazo;
    // "22023/32023" splits into 2, 2023, 3 and 2023. An empty PRAZO gives 0 for all four, as toInt
    // does for text that is not a number.
    const int p1 = p.mid(0, 1).toInt();
    const int inicio = p.mid(1, 4).toInt();
    const int p7 = p.mid(6, 1).toInt();
    const int fim = p.mid(7, 4).toInt();
    // r = m / period length, kept exact as a fraction m/len.
    const int len = mesTrajetoria > 0 ? mesTrajetoria : 4;
    // Multiplying instead of dividing avoids truncation: month 6 with length 4 is 1.5 periods, so
    // period 1 passes (4 <= 6) and period 2 does not (8 <= 6).
    auto qMenorIgualR = [&](int x) { return x * len <= m; };
    auto qIgualR = [&](int x) { return x * len == m; };
    // Month 8 with length 6 is such a case: 8 * 3 equals 6 * 4.
    const bool r133 = semestral && m * 3 == len * 4;  // r rounded to 2 is 1.33
    bool noPeriodo = false;
    // Table 1 is for the period in which the excess arose or whose deadline has not begun. In
    // half-year mode period 3 stands for the second half, so (3 - 1) * 6 matches month 12, while
    // period 2 is left out.
    if (a == y && ((qIgualR(q) && !semestral) || (semestral && (q - 1) * len == m && q != 2)))
        noPeriodo = true;
    else if (qMenorIgualR(q) && y < inicio)
        noPeriodo = true;
    else if (qMenorIgualR(q) && p1 * len > m && a == y && !r133)
        noPeriodo = true;
    if (noPeriodo || (p1 * len > m && inicio == y && y < a))
        return 1;
    // From here the deadline is counted in four-month periods whatever `len` is. A row of period 1
    // of 2023 with "22023/32023" and length 4 gives table 1 in April, table 2 in August (2 * 4 =
    // 8) and table 3 in December (3 * 4 = 12). The order of the tests matters, as table 1 is
    // decided first.
    if ((p1 * 4 == m && inicio == y) || (p1 * 4 <= m && m < p7 * 4 && fim == y && inicio == y)
        || (m < p7 * 4 && fim == y && y < a))
        return 2;
    if (p7 * 4 == m && fim == y)
        return 3;
    return 0;
}

} // namespace volda::reports::pessoal

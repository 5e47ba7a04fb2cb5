/*
 * Lists the procurements and contracts marked as sent and builds the searches run over those
 * lists. The two readers turn database rows into plain structs, adding display texts worked out
 * from the raw columns. The two filter builders turn the typed fields into predicates that test
 * those structs in memory, so a search needs no new query; the comparisons therefore imitate SQL
 * by hand, with padded CHAR values, LIKE patterns and missing dates. completaNumero brings a typed
 * number to the zero-filled form that the text comparisons expect.
 */
#include "licitacon/selecao/Enviados.h"

#include <algorithm>

#include <QRegularExpression>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesData.h"

namespace volda::licitacon {

namespace {

// Keeps a NULL apart from a real 0, which int64 alone would leave to the caller to tell. A
// procurement whose EMPRESA is NULL thus matches no entity in filtroLicitacao.
std::optional<int> inteiro(const db::Statement& st, int coluna)
{
    if (st.isNull(coluna))
        return std::nullopt;
    return int(st.int64(coluna));
}

// Only "S", padded or not, gives "Sim"; an empty flag or any other letter reads as "Não".
QString simNao(const QString& flag)
{
    return flag.trimmed() == u"S" ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// Stored text as compared: CHAR columns come padded.
QString valor(const QString& campo)
{
    // Only trailing spaces go: leading ones are part of the value and still count in a comparison.
    QString s = campo;
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// NUMPRO is a number in the suite: "007" finds 7.
bool mesmoNumero(const QString& campo, const QString& procurado)
{
    // Both sides must parse for the numeric comparison. An empty field does not parse, so it falls
    // to the text comparison and is not found by a search for 0. That comparison strips only the
    // field, so `procurado` has to come in already trimmed.
    bool ok1 = false, ok2 = false;
    const qlonglong a = campo.trimmed().toLongLong(&ok1);
    const qlonglong b = procurado.trimmed().toLongLong(&ok2);
    if (ok1 && ok2)
        return a == b;
    return valor(campo) == procurado;
}

// LOWER(campo) LIKE '%texto%': "%" and "_" typed keep their meaning.
std::function<bool(const QString&)> contem(const QString& texto)
{
    // Translates the LIKE pattern to a regular expression one character at a time, escaping what
    // is not a wildcard. Typing "a_b%c" gives "%a_b%c%", which becomes ".*a.b.*c.*"; a typed "("
    // or "." is matched as itself.
    QString rx;
    for (const QChar c : QStringLiteral("%") + texto.toLower() + QStringLiteral("%")) {
        if (c == u'%')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // LIKE tests the whole value, hence the anchored pattern, and its "%" also crosses line
    // breaks, which "." does only with this option.
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::DotMatchesEverythingOption);
    return [re](const QString& campo) { return re.match(campo.toLower()).hasMatch(); };
}

bool vazio(const QString& s)
{
    return s.trimmed().isEmpty();
}

// A masked procurement number with nothing typed is "      /  ".
bool numeroVazio(const QString& s)
{
    // The mask's "_" placeholders count as blanks, so "______/__" is empty too.
    const QString t = QString(s).replace(u'_', u' ').trimmed();
    return t.isEmpty() || t == u"/";
}

// The send-date bounds of a search; false with the reason when a date
// cannot be read.
bool limitesEnvio(const QString& de, const QString& ate, std::optional<QDate>& inicio,
                  std::optional<QDate>& fim, QString* erro)
{
    // Each text is paired with the bound it fills. A blank date leaves its bound unset, which
    // means no limit on that side; the first unreadable date ends the check.
    for (auto [texto, destino] : {std::pair{&de, &inicio}, std::pair{&ate, &fim}}) {
        if (shell::DataVazia(*texto))
            continue;
        const QDate d = QDate::fromString(texto->trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            if (erro)
                *erro = QStringLiteral("Data de envio inválida: \"%1\". Informe a data no formato dd/mm/aaaa.")
                            .arg(texto->trimmed());
            return false;
        }
        *destino = d;
    }
    // Compared only when both bounds are set. Equal dates pass and search a single day.
    if (inicio && fim && *inicio > *fim) {
        if (erro)
            *erro = QStringLiteral("O período começa depois de terminar: %1 a %2.")
                        .arg(inicio->toString(QStringLiteral("dd/MM/yyyy")), fim->toString(QStringLiteral("dd/MM/yyyy")));
        return false;
    }
    return true;
}

// Both bounds are inclusive. The dates are captured by value, because the optionals belong to the
// function that builds the filter and are gone when the terms run.
template <class Linha>
void termosDeEnvio(Filtro<Linha>& f, const std::optional<QDate>& inicio, const std::optional<QDate>& fim)
{
    // A row without a send date meets no bound, as in SQL.
    if (inicio)
        f.termos.push_back([d = *inicio](const Linha& l) { return l.DTENVIO_TCE.isValid() && l.DTENVIO_TCE >= d; });
    if (fim)
        f.termos.push_back([d = *fim](const Linha& l) { return l.DTENVIO_TCE.isValid() && l.DTENVIO_TCE <= d; });
}

// One entry of the "Modalidade" list: the text shown and the code compared with MODLIC.
struct Modalidade {
    const char16_t* texto;
    const char* codigo;
};
// The single source for both modalidades() and codigoModalidade(), so the list cannot offer a text
// that has no code. The order here is the order of the list.
const Modalidade kModalidades[] = {
    {u"DISPENSA", "DIS1"},
    {u"MAT / SERV - CONVITE", "CCO2"},
    {u"MAT / SERV - TOMADA", "TOM3"},
    {u"MAT / SERV - CONCORRENCIA", "CON4"},
    {u"OBRA DISPENSA", "DIS8"},
    {u"OBRA CONVITE", "CCO5"},
    {u"OBRA TOMADA", "TOM6"},
    {u"OBRA CONCORRENCIA", "CON7"},
    {u"INEXIGIBILIDADE", "INE9"},
    {u"LEILÃO", "LEIL"},
    {u"CONCURSO", "CS01"},
    {u"PREGÃO PRESENCIAL", "PP01"},
    {u"PREGÃO ELETRÔNICO", "PE01"},
};

// Situation searched -> the COMP values it covers.
struct Situacao {
    // Compared with the typed situation in full, accents and case included.
    const char16_t* texto;
    std::vector<QString> comps;
};
// ABERTA covers two values, so a search for it also returns rows with COMP "0", which
// situacaoDoComp shows as INICIADA.
const std::vector<Situacao>& tabelaSituacoes()
{
    static const std::vector<Situacao> t = {
        {u"ABERTA", {QStringLiteral("0"), QStringLiteral("1")}},
        {u"CLASSIFICADA", {QStringLiteral("2")}},
        {u"ENCERRADA", {QStringLiteral("3")}},
        {u"ANULADA", {QStringLiteral("4")}},
        {u"DESERTA", {QStringLiteral("5")}},
        {u"FRACASSADA", {QStringLiteral("6")}},
        {u"REVOGADA", {QStringLiteral("7")}},
    };
    return t;
}

} // namespace

// The position in this list is the COMP digit: situacaoDoComp indexes it directly, so inserting or
// reordering a name would change the text of the others.
const QStringList& situacoesDoComp()
{
    static const QStringList nomes = {QStringLiteral("INICIADA"),  QStringLiteral("ABERTA"),
                                      QStringLiteral("CLASSIFICADA"), QStringLiteral("ENCERRADA"),
                                      QStringLiteral("ANULADA"),   QStringLiteral("DESERTA"),
                                      QStringLiteral("FRACASSADA"), QStringLiteral("REVOGADA")};
    return nomes;
}

QString situacaoDoComp(const QString& comp)
{
    // Only a single digit from 0 to 7 is accepted, which keeps the index inside the eight names:
    // "3" gives ENCERRADA, while "8", "12" or an empty COMP gives an empty text.
    const QString c = comp.trimmed();
    if (c.size() == 1 && c[0] >= u'0' && c[0] <= u'7')
        return situacoesDoComp()[c[0].unicode() - u'0'];
    return QString();
}

QString tipoLicitacao(const QString& discr7, bool todosItensComLote)
{
    // The word may stand anywhere in DISCR7 and in any case; an empty DISCR7 gives "ITEM" whatever
    // the lots are.
    if (!discr7.toUpper().contains(QLatin1String("GLOBAL")))
        return QStringLiteral("ITEM");
    return todosItensComLote ? QStringLiteral("LOTE") : QStringLiteral("GLOBAL");
}

std::vector<LicitacaoEnviada> leLicitacoesEnviadas(db::Connection& connection, const exportrun::EntityFilter& filtro)
{
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    // The columns are read by position below, and "order by 5 desc, 6 desc" also counts positions
    // (ANO, NUMERO), so a new column belongs at the end or all of these must move. For PROCLIC
    // "000012/24" the substrings give ANO "24" and NUMERO "000012". The inner join drops a marked
    // row that has no CADLIC row.
    db::Statement st(tr, QStringLiteral(
        "select A.NLICITACAO, A.ENVIOU_TCE, A.DTENVIO_TCE, A.CADLIC,"
        " substring(L.PROCLIC from 8 for 2) as ANO, substring(L.PROCLIC from 1 for 6) as NUMERO,"
        " L.NUMLIC, L.PROCESSO, L.PROCESSO_ANO, L.EMPRESA, L.PROCLIC, L.LICIT, L.NUMPRO, L.DISCR,"
        " L.DTREAL, L.HORREAL, L.DATAE, L.HORABE, L.DTENC, L.HORENC, L.COMP, L.CONTROLE_ATA_RP,"
        " L.ARTIGO_INCISO, L.NOME_ORGAO_CARONA_RP, L.DTAUTORIZA_CARONA_RP, L.LIBERACOMPRA,"
        " L.REGISTROPRECO, L.CHAMADAPUB, L.CARONA, L.MODLIC,"
        " (select first 1 R.DTPRAZO from REGPRECO R where R.NUMLIC = L.NUMLIC and R.ULTIMA = 'S'"
        "  order by R.SEQ) as DTPRAZO,"
        " L.DISCR7,"
        " case when exists (select 1 from CADPROLIC P where P.NUMLIC = L.NUMLIC and P.LOTELIC is null)"
        "  then 'N' else 'S' end as COM_LOTE,"
        " coalesce(L.VALOR, 0), coalesce(L.VALOR1, 0)"
        " from CADLICITACAO A join CADLIC L on L.NUMLIC = A.NUMLIC"
        " where (A.ENVIOU_TCE = 'S')")
        + filtro.andSql(QStringLiteral("A")) + QStringLiteral(" order by 5 desc, 6 desc"));
    // andSql only put the filter's condition in the text; its values have to be bound before the
    // statement is opened.
    filtro.bind(st);
    st.open();
    std::vector<LicitacaoEnviada> linhas;
    while (st.next()) {
        LicitacaoEnviada l;
        l.NLICITACAO = int(st.int64(0));
        l.ENVIOU_TCE = st.text(1);
        l.DTENVIO_TCE = st.date(2);
        l.CADLIC = st.text(3);
        l.ANO = st.text(4);
        l.NUMERO = st.text(5);
        l.NUMLIC = inteiro(st, 6);
        l.PROCESSO = st.text(7);
        l.PROCESSO_ANO = st.text(8);
        l.EMPRESA = inteiro(st, 9);
        l.PROCLIC = st.text(10);
        l.LICIT = st.text(11);
        l.NUMPRO = st.text(12);
        l.DISCR = st.text(13);
        l.DTREAL = st.timestamp(14);
        l.HORREAL = st.text(15);
        l.DATAE = st.timestamp(16);
        l.HORABE = st.text(17);
        l.DTENC = st.timestamp(18);
        l.HORENC = st.text(19);
        l.COMP = st.text(20);
        l.CONTROLE_ATA_RP = st.text(21);
        l.ARTIGO_INCISO = st.text(22);
        l.NOME_ORGAO_CARONA_RP = st.text(23);
        l.DTAUTORIZA_CARONA_RP = st.timestamp(24);
        l.LIBERACOMPRA = st.text(25);
        l.REGISTROPRECO = st.text(26);
        l.CHAMADAPUB = st.text(27);
        l.CARONA = st.text(28);
        l.MODLIC = st.text(29);
        l.DTPRAZO = st.timestamp(30);
        // COM_LOTE is "N" as soon as one item lacks a lot. A procurement with no items has none
        // lacking, so it comes as "S" and, when its judgement is global, shows as "LOTE".
        l.TIPOLIC = tipoLicitacao(st.text(31), st.text(32) == u"S");
        l.VALORCOT = st.decimal(33);
        l.VALORLIC = st.decimal(34);
        // The derived fields come last because they are worked out from the raw ones filled above.
        // CODTCE is a copy of NUMPRO, which is also what the CodTCE search tests.
        l.CODTCE = l.NUMPRO;
        l.SITUACAO = situacaoDoComp(l.COMP);
        l.REGPRECO = simNao(l.REGISTROPRECO);
        l.DESC_CHAMADAPUB = simNao(l.CHAMADAPUB);
        l.DESC_CARONA = simNao(l.CARONA);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

std::vector<ContratoEnviado> leContratosEnviados(db::Connection& connection, const exportrun::EntityFilter& filtro)
{
    // A single table this time, so the filter qualifies its condition with the table name itself.
    // As above, the reads follow the column order of the select, and "order by 1" is CODIGO.
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral(
        "select CODIGO, CONTRATONUM, DTENVIO_TCE, ENVIOU_TCE, PROCLIC, VALCON, EMPENHADO, EMPENHADOANT,"
        " LIQUIDADO, LIQUIDADOANT, ADITADO, SALDOEMPENHAR, SALDOLIQUIDAR, OBJETO"
        " from CONTRATOS where (ENVIOU_TCE = 'S')")
        + filtro.andSql(QStringLiteral("CONTRATOS")) + QStringLiteral(" order by 1"));
    filtro.bind(st);
    st.open();
    std::vector<ContratoEnviado> linhas;
    while (st.next()) {
        ContratoEnviado c;
        c.CODIGO = st.text(0);
        c.CONTRATONUM = st.text(1);
        c.DTENVIO_TCE = st.date(2);
        c.ENVIOU_TCE = st.text(3);
        c.PROCLIC = st.text(4);
        c.VALCON = st.decimal(5);
        c.EMPENHADO = st.decimal(6);
        c.EMPENHADOANT = st.decimal(7);
        c.LIQUIDADO = st.decimal(8);
        c.LIQUIDADOANT = st.decimal(9);
        c.ADITADO = st.decimal(10);
        c.SALDOEMPENHAR = st.decimal(11);
        c.SALDOLIQUIDAR = st.decimal(12);
        c.OBJETO = st.text(13);
        linhas.push_back(std::move(c));
    }
    return linhas;
}

const QStringList& modalidades()
{
    // Built once, on first use, from kModalidades; the empty entry added at the end is the choice
    // that filters nothing.
    static const QStringList lista = [] {
        QStringList l;
        for (const Modalidade& m : kModalidades)
            l << QString::fromUtf16(m.texto);
        l << QString();
        return l;
    }();
    return lista;
}

QString codigoModalidade(const QString& modalidade)
{
    // The comparison is exact after trimming, so "leilão" in lower case gives an empty code.
    const QString t = modalidade.trimmed();
    for (const Modalidade& m : kModalidades)
        if (t == QString::fromUtf16(m.texto))
            return QString::fromLatin1(m.codigo);
    return QString();
}

const QStringList& situacoes()
{
    static const QStringList lista = {QStringLiteral("ENCERRADA"), QStringLiteral("ANULADA"),
                                      QStringLiteral("DESERTA"),   QStringLiteral("FRACASSADA"),
                                      QStringLiteral("REVOGADA"),  QString()};
    return lista;
}

std::optional<Filtro<LicitacaoEnviada>> filtroLicitacao(const exportrun::EntityFilter& entidades,
                                                        const PesquisaLicitacao& p, QString* erro)
{
    using L = LicitacaoEnviada;
    // The dates are the only fields that can refuse a search, so they are checked before a term is
    // built.
    std::optional<QDate> inicio, fim;
    if (!limitesEnvio(p.DtEnvioDe, p.DtEnvioAte, inicio, fim, erro))
        return std::nullopt;

    Filtro<L> f;
    // The entities of the scope as it is now, not as it was when the
    // search was made: the lists are read again for a new scope.
    f.termos.push_back([&entidades](const L& l) {
        // Runs for each row tested, so a later change of scope is seen without building the filter
        // again. A row with no EMPRESA fails.
        const std::vector<int>& codigos = entidades.codes();
        return l.EMPRESA && std::find(codigos.begin(), codigos.end(), *l.EMPRESA) != codigos.end();
    });
    // The court's code of the procurement is its NUMPRO.
    if (!vazio(p.CodTCE))
        f.termos.push_back([v = p.CodTCE.trimmed()](const L& l) { return mesmoNumero(l.NUMPRO, v); });
    // From here on the order of the terms does not change the result, since a row must meet them
    // all; with both CodTCE and NroModalidade typed, NUMPRO has to equal both.
    termosDeEnvio(f, inicio, fim);
    if (!numeroVazio(p.Licitacao))
        f.termos.push_back([v = p.Licitacao](const L& l) { return valor(l.PROCLIC) == v; });
    // Two digits of the year; a year typed with two stays in its century.
    if (!vazio(p.Ano)) {
        // "4" becomes "04" and "2024" becomes "24", the two-digit form ANO has in the rows.
        const QString ano = p.Ano.trimmed();
        const QString v = ano.size() <= 2 ? ano.rightJustified(2, u'0') : ano.mid(2, 2).trimmed();
        f.termos.push_back([v](const L& l) { return valor(l.ANO) == v; });
    }
    if (!vazio(p.Modalidade))
        f.termos.push_back([v = codigoModalidade(p.Modalidade)](const L& l) { return valor(l.MODLIC) == v; });
    if (!vazio(p.NroModalidade))
        f.termos.push_back([v = p.NroModalidade.trimmed()](const L& l) { return mesmoNumero(l.NUMPRO, v); });
    if (!vazio(p.ProcAdm))
        f.termos.push_back([v = p.ProcAdm](const L& l) { return valor(l.PROCESSO) == v; });
    if (!vazio(p.ProcAno))
        f.termos.push_back([v = p.ProcAno.trimmed()](const L& l) { return valor(l.PROCESSO_ANO) == v; });
    if (!vazio(p.Desc))
        f.termos.push_back([m = contem(p.Desc.trimmed())](const L& l) { return m(l.DISCR); });
    // A situation that is empty or not in the table adds no term, so rows of every situation pass.
    // The COMP values are copied into the term.
    for (const Situacao& s : tabelaSituacoes()) {
        if (p.Situacao.trimmed() == QString::fromUtf16(s.texto)) {
            f.termos.push_back([comps = s.comps](const L& l) {
                return std::find(comps.begin(), comps.end(), l.COMP.trimmed()) != comps.end();
            });
        }
    }
    return f;
}

std::optional<Filtro<ContratoEnviado>> filtroContrato(const PesquisaContrato& p, QString* erro)
{
    using C = ContratoEnviado;
    // The same date rules as for procurements. There is no entity term here: the rows are limited
    // only by the scope leContratosEnviados read them with.
    std::optional<QDate> inicio, fim;
    if (!limitesEnvio(p.DtEnvioDe, p.DtEnvioAte, inicio, fim, erro))
        return std::nullopt;
    Filtro<C> f;
    // Contract codes are compared as text, unlike NUMPRO: "7" does not find "007".
    if (!vazio(p.Contrato))
        f.termos.push_back([v = p.Contrato.trimmed()](const C& c) { return valor(c.CODIGO) == v; });
    if (!vazio(p.ContratoDet))
        f.termos.push_back([v = p.ContratoDet.trimmed()](const C& c) { return valor(c.CONTRATONUM) == v; });
    termosDeEnvio(f, inicio, fim);
    if (!numeroVazio(p.Licitacao))
        f.termos.push_back([v = p.Licitacao](const C& c) { return valor(c.PROCLIC) == v; });
    if (!vazio(p.Desc))
        f.termos.push_back([m = contem(p.Desc.trimmed())](const C& c) { return m(c.OBJETO); });
    return f;
}

std::optional<QString> completaNumero(const QString& texto, int digitos, const QString& mexer)
{
    // An untouched mask is a valid empty answer, distinct from the nullopt given for a text that
    // cannot be completed.
    if (numeroVazio(texto))
        return QString();
    const QString t = QString(texto).replace(u'_', u' ');
    // Without a "/" the whole text is the number and the year comes from the exercise: "12" with
    // `digitos` 6 and `mexer` "2024" gives "000012/24".
    const qsizetype barra = t.indexOf(u'/');
    const QString numero = (barra < 0 ? t : t.left(barra)).trimmed();
    const QString ano = barra < 0 ? QString() : t.mid(barra + 1).trimmed();
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]+$"));
    // Refuses an empty number, as in "/24", and one with a gap, as in "1_2", whose placeholder is
    // now a space. A year with anything but digits is refused below in the same way.
    if (!soDigitos.match(numero).hasMatch())
        return std::nullopt;
    QString anoFinal;
    if (ano.isEmpty())
        anoFinal = mexer.mid(2, 2);
    else if (!soDigitos.match(ano).hasMatch())
        return std::nullopt;
    else
        anoFinal = ano.size() <= 2 ? ano.rightJustified(2, u'0') : ano;
    // The number as a number: leading zeros typed do not widen it.
    QString n = numero;
    // The last digit stays, so "000" becomes "0" and not an empty text. With `digitos` 4,
    // "000012/4" ends as "0012/04"; a number longer than `digitos` is not cut.
    while (n.size() > 1 && n.startsWith(u'0'))
        n.remove(0, 1);
    return n.rightJustified(digitos, u'0') + u'/' + anoFinal;
}

} // namespace volda::licitacon

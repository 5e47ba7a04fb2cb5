/*
 * Finds records outside the current scope that are still marked as sent while a recorded run holds
 * a mark on them, and words the warning about them. Procurements and contracts are counted by
 * separate queries that fill one map keyed by entity, so an entity with both gets a single entry.
 * The entity names are added afterwards, and avisoMarcasEmEspera turns the list into one sentence,
 * or into nothing when the list is empty.
 */
#include "licitacon/selecao/MarcasEmEspera.h"

#include <map>

#include <QStringList>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::licitacon {

namespace {

// Looks in Firebird's own catalogue, where unquoted names are kept in upper case, so `nome` must
// be given that way.
bool tabelaExiste(db::Transaction& tr, const QString& nome)
{
    db::Statement st(tr, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :N"));
    st.bind("N", nome);
    st.open();
    return st.next();
}

// A mark of a run still recorded on the row whose key (as the record keeps
// it, text) is `chave`, in table :T<sufixo>.
QString marcada(const QString& sufixo, const QString& chave)
{
    // The join leaves out a mark whose run has no row in VOLDA_GERACAO. The suffix gives each use
    // its own parameter name, so one statement can test two tables; the caller must bind :T plus
    // that suffix. `chave` is put into the SQL as it stands and has to be a column expression, not
    // a value.
    return QStringLiteral("exists (select 1 from VOLDA_GERACAO_MARCA M join VOLDA_GERACAO G on G.ID = M.ID"
                          " where M.TABELA = :T%1 and trim(M.CHAVE) = trim(cast(%2 as varchar(60))))")
        .arg(sufixo, chave);
}

} // namespace

std::vector<MarcasEmEspera> marcasEmEsperaFora(db::Connection& connection, const exportrun::EntityFilter& escopo)
{
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    // Both tables are checked first because a statement that names a missing table fails; without
    // them there are no recorded marks to report.
    if (!tabelaExiste(tr, QStringLiteral("VOLDA_GERACAO")) || !tabelaExiste(tr, QStringLiteral("VOLDA_GERACAO_MARCA")))
        return {};
    // Ordered by entity code, which is also the order of the entities in the warning.
    std::map<int, MarcasEmEspera> porEmpresa;
    {
        // A procurement is its CADLICITACAO row with its CADLIC row, as the
        // screen lists it; either marked keeps it in the run.
        db::Statement st(tr, QStringLiteral("select A.EMPRESA, count(distinct A.NLICITACAO)"
                                            " from CADLICITACAO A join CADLIC L on L.NUMLIC = A.NUMLIC"
                                            " where A.ENVIOU_TCE = 'S' and not ")
                                 + escopo.condition(QStringLiteral("A")) + QStringLiteral(" and (")
                                 + marcada(QStringLiteral("LIC"), QStringLiteral("A.NLICITACAO"))
                                 + QStringLiteral(" or ")
                                 + marcada(QStringLiteral("CADLIC"), QStringLiteral("A.NUMLIC"))
                                 + QStringLiteral(") group by A.EMPRESA"));
        // The scope's values and the two table names are bound separately. `not` binds tighter
        // than `and`, so the query relies on condition() giving one single predicate.
        escopo.bind(st);
        st.bind("TLIC", QStringLiteral("CADLICITACAO"));
        st.bind("TCADLIC", QStringLiteral("CADLIC"));
        st.open();
        while (st.next()) {
            const int empresa = int(st.int64(0));
            // The first use of a code creates its entry. The distinct count keeps a procurement at
            // one even when both of its rows are marked.
            porEmpresa[empresa].empresa = empresa;
            porEmpresa[empresa].licitacoes = int(st.int64(1));
        }
    }
    {
        // A contract is a single row, so a plain count is enough. Its entity may already have an
        // entry from the procurements, which this completes.
        db::Statement st(tr, QStringLiteral("select C.EMPRESA, count(*) from CONTRATOS C"
                                            " where C.ENVIOU_TCE = 'S' and not ")
                                 + escopo.condition(QStringLiteral("C")) + QStringLiteral(" and ")
                                 + marcada(QStringLiteral("CON"), QStringLiteral("C.CODIGO"))
                                 + QStringLiteral(" group by C.EMPRESA"));
        escopo.bind(st);
        st.bind("TCON", QStringLiteral("CONTRATOS"));
        st.open();
        while (st.next()) {
            const int empresa = int(st.int64(0));
            porEmpresa[empresa].empresa = empresa;
            porEmpresa[empresa].contratos = int(st.int64(1));
        }
    }
    std::vector<MarcasEmEspera> fora;
    // An entity with no TABEMPRESA row keeps an empty name and is still reported, by its code
    // alone.
    for (auto& [empresa, marcas] : porEmpresa) {
        db::Statement st(tr, QStringLiteral("select NOME from TABEMPRESA where EMPRESA = :E"));
        st.bind("E", empresa);
        st.open();
        if (st.next())
            marcas.nome = st.text(0).trimmed();
        fora.push_back(marcas);
    }
    return fora;
}

QString avisoMarcasEmEspera(const std::vector<MarcasEmEspera>& fora)
{
    int total = 0;
    QStringList porEntidade;
    for (const MarcasEmEspera& m : fora) {
        QStringList oQue;
        if (m.licitacoes > 0)
            oQue << QStringLiteral("%1 licitação(ões)").arg(m.licitacoes);
        if (m.contratos > 0)
            oQue << QStringLiteral("%1 contrato(s)").arg(m.contratos);
        // An entity with nothing to count is left out of both the text and the total.
        if (oQue.isEmpty())
            continue;
        total += m.licitacoes + m.contratos;
        const QString entidade = m.nome.isEmpty() ? QStringLiteral("entidade %1").arg(m.empresa)
                                                  : QStringLiteral("entidade %1 - %2").arg(m.empresa).arg(m.nome);
        // The two-argument form fills both places in one pass, so a "%2" inside an entity name is
        // not taken for a place to fill. Two procurements and one contract of entity 3, with no
        // name, give "entidade 3: 2 licitação(ões) e 1 contrato(s)" and add 3 to the total.
        porEntidade << QStringLiteral("%1: %2").arg(entidade, oQue.join(QStringLiteral(" e ")));
    }
    if (total == 0)
        return {};
    // The total goes in first and the entity texts last, so nothing in a name is replaced
    // afterwards.
    return QStringLiteral("Atenção: geração(ões) interrompida(s), que ainda esperam ser resolvidas, mantêm "
                          "marcados como enviados %1 registro(s) de outras entidades, que esta tela não lista (%2). "
                          "Eles só podem ser liberados abrindo esta tela em cada uma dessas entidades.")
        .arg(total)
        .arg(porEntidade.join(QStringLiteral("; ")));
}

} // namespace volda::licitacon

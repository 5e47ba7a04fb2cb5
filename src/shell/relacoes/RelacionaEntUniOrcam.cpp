/*
 * Lists the entities with their budget-unit code and lets that one column be edited against the
 * units of TABUNIDADE. Opening the list reads both the rows and the set of valid codes; a typed
 * code is then checked against that set in memory, and Grava sends the accepted ones. The set
 * starts empty, so the list must be opened before a non-blank code can be taken. Reading the units
 * and refusing a code are free functions, because the revenue list uses them too.
 */
#include "shell/relacoes/RelacionaEntUniOrcam.h"

#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/Recusas.h"

namespace volda::shell {

namespace {

// The budget units of the list; the codes checked against it are read by
// the same query, so the two never disagree.
const QString kSqlUnidades = QStringLiteral(
    "select distinct orgao||unidade as codigo, nome from tabunidade where poder < 90 order by 1");

} // namespace

QStringList CarregaUnidadesOrcamentarias(db::Connection& conexao)
{
    QStringList linhas;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, kSqlUnidades);
    st.open();
    while (st.next())
        linhas << st.text("CODIGO") + QStringLiteral(" - ") + st.text("NOME");
    return linhas;
}

QSet<QString> CodigosUnidadesOrcamentarias(db::Transaction& tr)
{
    QSet<QString> codigos;
    db::Statement st(tr, kSqlUnidades);
    st.open();
    // Trimmed because RecusaUnidadeOrcamentaria looks up a trimmed code; padding kept in the set
    // would make valid codes miss.
    while (st.next())
        codigos.insert(st.text("CODIGO").trimmed());
    return codigos;
}

QSet<QString> CodigosUnidadesOrcamentarias(db::Connection& conexao)
{
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    return CodigosUnidadesOrcamentarias(tr);
}

QString RecusaUnidadeOrcamentaria(const QString& codigo, const QSet<QString>& unidades)
{
    // Tested before the lookup, so "0200" gets the organ-level message whether or not the list
    // holds it, while "0201" goes on to the list.
    if (codigo.mid(2, 2) == u"00")
        return QStringLiteral("A Unidade Orçamentária deve ser analítica!");
    const QString c = codigo.trimmed();
    if (!c.isEmpty() && !unidades.contains(c))
        return RecusaForaDaLista(QStringLiteral("A Unidade Orçamentária"), c, QStringLiteral("Unidades Orçamentárias"));
    return {};
}

RelacionaEntUniOrcam::RelacionaEntUniOrcam(db::Connection& conexao, ui::MessageDialogs& dialogos,
                                           TrataErroLinha trataErro)
    : m_conexao(conexao)
    , m_dialogos(dialogos)
    , m_trataErro(std::move(trataErro))
{
}

void RelacionaEntUniOrcam::AbreTabela_RelacionaEntUniOrcam(bool soVazios)
{
    const QString filtro = soVazios ? QStringLiteral(" where (a.tipo_tce4 = '' or a.tipo_tce4 is null) ")
                                    : QStringLiteral(" ");
    m_cdsAux.loadQuery(m_conexao, QStringLiteral("select a.empresa, a.nome, a.tipo_tce4 from tabempresa a ")
                                      + filtro + QStringLiteral(" order by a.empresa"));
    // Refreshed together with the rows: a unit added to TABUNIDADE afterwards is refused until the
    // list is opened again.
    m_unidades = CodigosUnidadesOrcamentarias(m_conexao);
}

bool RelacionaEntUniOrcam::AlteraTIPO_TCE4(int pos, const QString& valor)
{
    const QString recusa = RecusaUnidadeOrcamentaria(valor, m_unidades);
    if (!recusa.isEmpty()) {
        MostraRecusa(m_dialogos, recusa);
        return false;
    }
    const QString codigo = valor.trimmed();
    // A cleared code is stored as a default Value instead of an empty text; the filter for
    // unfilled rows accepts both forms.
    m_cdsAux.setValue(pos, QStringLiteral("TIPO_TCE4"), codigo.isEmpty() ? db::Value() : db::Value(codigo));
    return true;
}

bool RelacionaEntUniOrcam::Grava()
{
    return GravaRelacao(m_conexao, m_cdsAux, QStringLiteral("TABEMPRESA"), m_dialogos, m_trataErro);
}

} // namespace volda::shell

/*
 * Maps the power an RGF annex covers to its code, SQL entity set, header label and cash-account
 * pattern, all held in one table with a row per scope. The SQL pieces are plain text for callers
 * to splice into their statements. ModuloRgf adds what needs the environment: the label, the page
 * header, the exercise year and the opening of queries.
 */
#include "reports/rcl_annexes/rgf/EscopoRgf.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"

namespace volda::anexos {

namespace {

struct DefinicaoEscopo {
    const char* codigo;
    const char* conjunto;
    int tipo;            // TABEMPRESA.TIPO of the label; 0: the entity row
    const char* caixa;
};

// The three powers: entity set, label and cash accounts.
const DefinicaoEscopo kEscopos[] = {
    {"E", " not in (select Z.EMPRESA from TABEMPRESA Z where Z.TIPO IN (2,8)) ", 0,
     "((Z.BALCO_TCE LIKE '111%' and Z.BALCO_TCE NOT LIKE '1111106%') or (Z.BALCO_TCE LIKE '114%' and "
     "P.IDENTIFICADOR_SUP_FINAN = 'F'))"},
    {"L", " in (select Z.EMPRESA from TABEMPRESA Z where Z.TIPO = 2) ", 2,
     "((Z.BALCO_TCE LIKE '111%') or (Z.BALCO_TCE LIKE '114%' and P.IDENTIFICADOR_SUP_FINAN = 'F'))"},
    {"R", " in (select Z.EMPRESA from TABEMPRESA Z where Z.TIPO = 8) ", 8,
     "((Z.BALCO_TCE LIKE '1111106%') or (Z.BALCO_TCE LIKE '114%' and P.IDENTIFICADOR_SUP_FINAN = 'F'))"},
};

// The enum value is the index, so the rows of kEscopos must keep the order of EscopoEntidade: Rpps
// is 2 and takes the third row.
const DefinicaoEscopo& definicao(EscopoEntidade e)
{
    return kEscopos[static_cast<int>(e)];
}

} // namespace

EscopoEntidade EscopoDoIndice(int indice)
{
    if (indice == 0)
        return EscopoEntidade::Executivo;
    return indice == 1 ? EscopoEntidade::Legislativo : EscopoEntidade::Rpps;
}

EscopoEntidade EscopoDoCodigo(const QString& codigo)
{
    if (codigo == QLatin1String("E"))
        return EscopoEntidade::Executivo;
    return codigo == QLatin1String("R") ? EscopoEntidade::Rpps : EscopoEntidade::Legislativo;
}

QString CodigoEscopo(EscopoEntidade escopo)
{
    return QString::fromLatin1(definicao(escopo).codigo);
}

QString ConjuntoEntidades(EscopoEntidade escopo)
{
    return QString::fromLatin1(definicao(escopo).conjunto);
}

QString PadraoContasCaixa(EscopoEntidade escopo)
{
    return QString::fromLatin1(definicao(escopo).caixa);
}

QString ModuloRgf::RotuloEntidade(EscopoEntidade escopo) const
{
    // The executive has no TIPO of its own, being the entities outside 2 and 8, so its label comes
    // from the environment without a query.
    const int tipo = definicao(escopo).tipo;
    if (tipo == 0)
        return m_amb.clnt1;
    db::Transaction tr(*m_amb.conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE TIPO = :TIPO ORDER BY EMPRESA"));
    st.bind(QStringLiteral("TIPO"), tipo);
    st.open();
    // ORDER BY EMPRESA keeps the choice stable when several entities share the type: the lowest
    // EMPRESA gives the name.
    return st.next() ? st.text(0).trimmed() : QString();
}

CabecalhoRelatorio ModuloRgf::Cabecalho(const QString& titulo, const QString& rotulo, const QString& linha) const
{
    CabecalhoRelatorio c;
    c.titulo = titulo;
    c.nome = rotulo;
    c.periodo = linha;
    // The RGF statements print the logo whenever there is one.
    c.logo = m_amb.logo;
    c.mostraLogo = !m_amb.logo.isEmpty();
    return c;
}

int ModuloRgf::AnoExercicio() const
{
    bool ok = false;
    // Spaces around the year are accepted, so " 2024 " gives 2024, while an empty text fails the
    // conversion and throws.
    const int ano = m_amb.mexer.trimmed().toInt(&ok);
    if (!ok)
        throw ErroRelatorio(QStringLiteral("O exercício da entidade (%1) não é um ano.").arg(m_amb.mexer));
    return ano;
}

TabelaConsulta ModuloRgf::Abre(const ConsultaRelatorio& consulta) const
{
    return TabelaConsulta::abre(*m_amb.conexao, consulta);
}

} // namespace volda::anexos

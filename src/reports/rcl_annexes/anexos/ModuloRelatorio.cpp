/*
 * Holds the entity and period of a statement and turns them into queries' context, header texts
 * and the "nothing to print" error. Dates are kept with dots in the fields and shown with slashes
 * in the header and messages. DefinePeriodo and LocalizaEntidade fill the fields separately, so
 * both should have run before Cabecalho is asked for a typed entity's header.
 */
#include "reports/rcl_annexes/anexos/ModuloRelatorio.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "reports/rcl_annexes/consultas/ArgumentosRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "shell/funcoes/FuncoesData.h"
#include "shell/relatorios/RelatorioLinhaComando.h"

namespace volda::anexos {

ModuloRelatorio::ModuloRelatorio(AmbienteRelatorio ambiente) : m_amb(std::move(ambiente))
{
    // Read from the member, since the parameter has already been moved from.
    ano = m_amb.mexer;
}

void ModuloRelatorio::DefinePeriodo(const QString& entidadeDigitada, const QString& de, const QString& ate)
{
    // An empty date edit gives its mask ("  /  /    ") or a null-date text.
    const auto vazia = [](const QString& t) {
        QString s = t;
        s.remove(u' ');
        // The blank mask arrives here with dots and trimmed, as ".  ."; without its spaces it is
        // "..", which counts as empty.
        return shell::DataVazia(t) || s.isEmpty() || s == QLatin1String("..");
    };
    entidade = entidadeDigitada;
    dtIni = QString(de).replace(u'/', u'.').trimmed();
    dtFim = QString(ate).replace(u'/', u'.').trimmed();
    if (vazia(dtIni))
        dtIni = QStringLiteral("01.01.") + ano;
    if (vazia(dtFim))
        dtFim = QStringLiteral("31.12.") + ano;
}

bool ModuloRelatorio::LocalizaEntidade(const QString& codigo)
{
    // Cleared before the code is examined, so a code that is empty, unknown or throws does not
    // leave the previous entity in the header.
    nomeEnt.clear();
    cgcEnt.clear();
    enderecoEnt.clear();
    const std::optional<int> empresa = EntidadeInformada(codigo);
    if (!empresa)
        return false;
    db::Transaction tr(*m_amb.conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT NOME, CGC, ENDERECO FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"));
    st.bind(QStringLiteral("EMPRESA"), *empresa);
    st.open();
    if (!st.next())
        return false;
    nomeEnt = st.text(0).trimmed();
    cgcEnt = st.text(1).trimmed();
    enderecoEnt = st.text(2).trimmed();
    return true;
}

CabecalhoRelatorio ModuloRelatorio::Cabecalho(const QString& titulo) const
{
    CabecalhoRelatorio c;
    c.titulo = titulo;
    // The name decides for all three texts: a found entity with a blank address prints a blank
    // one, never mixed with the CADCLI row's.
    const bool daEntidade = !nomeEnt.isEmpty();
    c.nome = daEntidade ? nomeEnt : m_amb.clnt1;
    c.endereco = daEntidade ? enderecoEnt : m_amb.endere;
    c.cnpj = daEntidade ? cgcEnt : m_amb.cgc;
    c.periodo = QStringLiteral("Período de ") + QString(dtIni).replace(u'.', u'/') + QStringLiteral(" a ")
                + QString(dtFim).replace(u'.', u'/');
    c.logo = m_amb.logo;
    c.mostraLogo = m_amb.mostraLogo;
    return c;
}

TabelaConsulta ModuloRelatorio::Abre(const ConsultaRelatorio& consulta) const
{
    return TabelaConsulta::abre(*m_amb.conexao, consulta);
}

Decimal ModuloRelatorio::Valor(const TabelaConsulta& tabela)
{
    return tabela.primeiro(QStringLiteral("VALOR")).toDecimal().rescaled(2);
}

Decimal Percentual(const Decimal& valor, const Decimal& base)
{
    // Guards the division. Otherwise 50.00 over 200.00 becomes 5000 ÷ 200 = 25.00; multiplying
    // first keeps the rounding to the final step.
    if (base.isZero())
        return Decimal::fromScaled(0, 2);
    return (valor * Decimal::fromInt(100)).divided(base, 2);
}

void ModuloRelatorio::SemValores(const QString& nomeAnexo) const
{
    const QString periodo = QStringLiteral("%1 a %2").arg(QString(dtIni).replace(u'.', u'/'),
                                                          QString(dtFim).replace(u'.', u'/'));
    const QString codigo = entidade.trimmed();
    // The texts go into one arg() call, which fills the places in a single pass, so a "%" sequence
    // in the typed code is not taken for a place.
    throw shell::SemDadosRelatorio(
        codigo.isEmpty()
            ? QStringLiteral("Não há valores do %1 de %2: nada a imprimir.").arg(nomeAnexo, periodo)
            : QStringLiteral("A entidade %1 não tem valores do %2 de %3: nada a imprimir.").arg(codigo, nomeAnexo, periodo));
}

} // namespace volda::anexos

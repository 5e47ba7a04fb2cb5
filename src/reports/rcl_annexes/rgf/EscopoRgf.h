#pragma once

#include <QString>

#include "reports/rcl_annexes/anexos/AmbienteRelatorio.h"
#include "reports/rcl_annexes/anexos/ModuloRelatorio.h"

namespace volda::anexos {

class TabelaConsulta;
struct ConsultaRelatorio;

// The power an RGF annex covers (the radio group "Filtro Entidade"): the
// executive (every entity but the legislative and the pension fund), the
// legislative (entity type 2) or the municipal pension fund (type 8).
enum class EscopoEntidade { Executivo, Legislativo, Rpps };

// Item 0 is the executive, 1 the legislative, anything else the pension fund.
EscopoEntidade EscopoDoIndice(int indice);
// "E" and "R"; any other code is the legislative.
EscopoEntidade EscopoDoCodigo(const QString& codigo);
QString CodigoEscopo(EscopoEntidade escopo);

// The entity set appended after an entity column (" in (select ...) ").
QString ConjuntoEntidades(EscopoEntidade escopo);
// The cash accounts of the scope over the account detail Z and the chart P.
QString PadraoContasCaixa(EscopoEntidade escopo);

// What the RGF annexes share: the scope's header label, read from the
// entity row (executive) or from the first entity of the type, and their
// queries on the current exercise.
class ModuloRgf {
public:
    explicit ModuloRgf(AmbienteRelatorio ambiente) : m_amb(std::move(ambiente)) {}
    virtual ~ModuloRgf() = default;

    // `lblEntidade` of the scope; empty when no entity has the type.
    QString RotuloEntidade(EscopoEntidade escopo) const;
    // The header: the logo (whatever the entity's "show" switch), the label
    // in place of the name, the title and, when given, a line under it.
    CabecalhoRelatorio Cabecalho(const QString& titulo, const QString& rotulo, const QString& linha = {}) const;

    const AmbienteRelatorio& ambiente() const { return m_amb; }

protected:
    // The exercise year (CADCLI MEXER); ErroRelatorio when it is not one.
    int AnoExercicio() const;
    TabelaConsulta Abre(const ConsultaRelatorio& consulta) const;

    AmbienteRelatorio m_amb;
};

} // namespace volda::anexos

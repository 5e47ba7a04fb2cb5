#pragma once

#include <initializer_list>

#include <QString>
#include <QStringList>

#include "reports/personnel/TDmMontaAnexoRgf1.h"

namespace volda::reports::pessoal::estados {

// Category patterns in brace form: "3.1.{71,90}.11%" stands for 3.1.71.11%
// and 3.1.90.11%; "M7" for the modalities {71,72,73,74,90,95,96}. Only
// constant patterns of the layouts pass here, never user text.
QStringList expandePadroes(std::initializer_list<const char*> padroes);
QStringList expandePadroes(const std::vector<const char*>& padroes);

// "(col LIKE 'p1') OR (col LIKE 'p2') ...", the patterns expanded.
QString likes(const QString& coluna, const QStringList& padroes);

// Every occurrence of each `de` replaced by its `para`, in order.
QString troca(QString texto, std::initializer_list<std::pair<const char*, const char*>> pares);

// The run's comparison ("<=" or ">=").
QString comparacao(const QString& filtroAno);

// The run's entity condition, ending with a blank.
QString filtroEmpresa(const EstadoAnexoRgf1& e);

// Month (int from `mesReferencia`), EXTRA, ANO_RESTOS and EMPRESA, bound
// when the text names them.
std::vector<std::pair<QString, db::Value>> parametros(const EstadoAnexoRgf1& e, const QString& mesReferencia);

// Monthly liquidations of the budget allocations under the condition `k`
// (" AND (...) ", on commitment B and allocation C), then the "RE" row:
// the commitments of the year of the restos on allocations with EXTRA
// `extra` (a quoted literal or :EXTRA) less their liquidations of that
// year. `comUnidade` joins the commitment's unit as TU (its former unit,
// else the allocation's).
QString consultaLiquidacao(const QString& k, const QString& extra, bool comUnidade, const QString& filtroEmpresa,
                           const QString& c);
// Its two parts, for layouts that put them into a union of their own.
QString liquidacaoMensal(const QString& k, bool comUnidade, const QString& filtroEmpresa, const QString& c);
// The monthly part with its own month condition (" AND EXTRACT(MONTH FROM
// A.DATAE) ... ") and value ("CAST(SUM(A.VADEM) AS NUMERIC(14,2))" ...).
QString liquidacaoMensal(const QString& k, const QString& condicaoMes, const QString& filtroEmpresa);
QString linhaRestos(const QString& k, const QString& extra, bool comUnidade, const QString& filtroEmpresa);

} // namespace volda::reports::pessoal::estados

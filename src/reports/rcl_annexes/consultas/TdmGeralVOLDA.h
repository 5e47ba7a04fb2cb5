#pragma once

#include <QString>

#include "reports/rcl_annexes/consultas/ConsultaRelatorio.h"
#include "reports/rcl_annexes/consultas/ListasAnexos.h"

namespace volda::anexos {

// The report SQL builders of the general court-file module: each returns
// one complete SELECT for an entity code as typed (empty: every entity), a
// period as 'dd.mm.yyyy' texts and the calling report's mode. The period
// and the entity are bound (:INI, :FIM, :EMPRESA), never pasted; the code
// lists come from ListasAnexos. They keep no state and touch no dataset:
// the caller opens the text on its own connection.
//
// A code that is not a number, a date that is not one or a period that
// ends before it starts throws ErroRelatorio before any SQL is built.
class TdmGeralVOLDA {
public:
    // " FROM RECEIT A ... RECTAB Z": revenue postings of the headings C of
    // the items B, Z the national heading C derives from.
    static const QString& FormaReceita();
    // " FROM RECEIT A ... RECTAB Z": postings on deduction headings B; Z is
    // the origin of the revenue W the deduction is taken from.
    static const QString& FormaDeducao();

    // "  AND <alias>.EMPRESA = :EMPRESA " when an entity was typed, else
    // empty; the code itself goes into `consulta`'s parameters.
    static QString getFiltroEntidade(const QString& alias, const QString& entidade, ConsultaRelatorio& consulta);
    // " AND ((Z.CODRENUMERO LIKE '...') OR ...)" for the mode's heading list
    // of the year of dtFim.
    static QString getFiltroReceita_Anexos(const QString& dtIni, const QString& dtFim, ModoAnexo anexo);
    static QString getFiltroGastosComAposentadorias(const QString& dtIni, const QString& dtFim);
    static QString getFiltroRemuneracaoVereadores(const QString& dtIni, const QString& dtFim);

    // Revenue base by heading: GRUPO, TIPO (1 revenue, 2 deduction), CODRE,
    // NOMRE, N2, NOME2, FONCODIGO, TOTALREC, PERC; ordered by CODRE.
    static ConsultaRelatorio getSQLReceita_Anexos(const QString& entidade, const QString& dtIni,
                                                  const QString& dtFim, ModoAnexo anexo);
    // Revenue base by second-level heading and source: GRUPO, TIPO, N2,
    // NOME2, FONCODIGO, TOTALREC.
    static ConsultaRelatorio getSQLReceitaFonte_Anexos(const QString& entidade, const QString& dtIni,
                                                       const QString& dtFim, ModoAnexo anexo);
    // Liquidated expenditure: GRUPO, FONCODIGO ("source / complement"),
    // SUBFUNCAO ("code - name"), VALORLIQ.
    static ConsultaRelatorio getSQLDespesa_Anexos(const QString& entidade, const QString& dtIni,
                                                  const QString& dtFim, ModoAnexo anexo);
    // Non-computable (pension and similar) expenditure, same columns.
    static ConsultaRelatorio getSQLDespesaDedu_Anexos(const QString& entidade, const QString& dtIni,
                                                      const QString& dtFim, ModoAnexo anexo);
    // Public-consortium execution of the whole database: BALCO, TITCO,
    // VALOR.
    static ConsultaRelatorio getSQLConsorcio_Anexos(const QString& entidade, const QString& dtIni,
                                                    const QString& dtFim, ModoAnexo anexo);
    // One row, VALOR: FUNDEB receipts plus the (negative) deductions that
    // formed the fund; null when there is neither.
    static ConsultaRelatorio getSQLRetornoFUNDEB(const QString& entidade, const QString& dtIni,
                                                 const QString& dtFim);
    // One row, VALOR: what the fund paid in (its receipts alone, without
    // the deductions that formed it); null when there is none.
    static ConsultaRelatorio getSQLRecebidoFUNDEB(const QString& entidade, const QString& dtIni,
                                                  const QString& dtFim);
    // Revenue of every entity with its deductions: GRUPO, TIPO,
    // TIPO_TITULO, CODRE, NOMRE, TOTALREC.
    static ConsultaRelatorio getSQLReceitaTotalMunicipio(const QString& dtIni, const QString& dtFim,
                                                         ModoAnexo anexo);
    // Councillors' pay by expense nature: GRUPO, CATECSUB, NOME, TOTALLIQ;
    // `tipo` "R" the unpaid unprocessed commitments, anything else the
    // budgetary liquidations.
    static ConsultaRelatorio getSQLRemuneracaoVereadoes(const QString& entidade, const QString& dtIni,
                                                        const QString& dtFim, const QString& tipo);
    // One row, VALOR: yields of financial investments of the mode's
    // sources collected in the period (the yield lines of the education
    // and FUNDEB statements).
    static ConsultaRelatorio getSQLRendimentos_Anexos(const QString& entidade, const QString& dtIni,
                                                      const QString& dtFim, ModoAnexo anexo);
};

} // namespace volda::anexos

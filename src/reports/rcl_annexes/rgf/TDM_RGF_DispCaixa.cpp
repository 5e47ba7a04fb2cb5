#include "reports/rcl_annexes/rgf/TDM_RGF_DispCaixa.h"

#include "platform/report/ReportViewer.h"
#include "reports/rcl_annexes/consultas/ConsultaRelatorio.h"
#include "reports/rcl_annexes/consultas/TabelaConsulta.h"
#include "reports/rcl_annexes/rgf/SecaoAgrupada.h"

namespace volda::anexos {

ConsultaRelatorio ConsultaDisponibilidade(EscopoEntidade escopo, bool porFonte)
{
    ConsultaRelatorio c;
    c.sql = QStringLiteral("SELECT Z.FONCODIGO, ")
            + (porFonte ? QString() : QStringLiteral("Z.BALCO_TCE, P.TITCO, "))
            + QStringLiteral("COALESCE(SUM(OD.CREDI - OD.DEBIT), 0) AS TOTAL"
                             " FROM ORDCAI OD"
                             " INNER JOIN DESCON_DETALHE Z ON Z.CONTA = OD.CONTA AND Z.CONTAD = OD.CONTAD"
                             " INNER JOIN DESCON Y ON Y.CONTA = Z.CONTA"
                             " INNER JOIN CONPLA_TCE P ON P.BALCO = Z.BALCO_TCE "
                             " WHERE ")
            + PadraoContasCaixa(escopo) + QStringLiteral(" AND Y.EMPRESA") + ConjuntoEntidades(escopo)
            + (porFonte ? QStringLiteral(" GROUP BY 1") : QStringLiteral(" GROUP BY 1, 2, 3"))
            + QStringLiteral(" HAVING CAST(COALESCE(SUM(OD.CREDI - OD.DEBIT), 0) AS NUMERIC(18,3)) <> 0 ORDER BY Z.FONCODIGO")
            + (porFonte ? QString() : QStringLiteral(", Z.BALCO_TCE"));
    return c;
}

DadosDispCaixa TDM_RGF_DispCaixa::Calcula()
{
    const EscopoEntidade escopo = EscopoDoCodigo(TipoEntidade);
    DadosDispCaixa d;
    d.disp = std::make_shared<TabelaConsulta>(Abre(ConsultaDisponibilidade(escopo)));
    d.total = d.disp->soma(QStringLiteral("TOTAL")).rescaled(2);
    d.rotulo = RotuloEntidade(escopo);
    return d;
}

bool TDM_RGF_DispCaixa::TemValores()
{
    return Calcula().disp->temValor(QStringLiteral("TOTAL"));
}

report::Report TDM_RGF_DispCaixa::Relatorio()
{
    const DadosDispCaixa d = Calcula();
    report::Report r =
        NovoRelatorio(Cabecalho(QStringLiteral("ANEXO III - DEMONSTRATIVO DA DISPONIBILIDADE DE CAIXA"), d.rotulo));
    SecaoAgrupada s;
    s.titulo = QStringLiteral("DISPONIBILIDADE DE CAIXA");
    s.colunas = {{QStringLiteral("FONTE"), QStringLiteral("FONCODIGO"), 18.0, false},
                 {QStringLiteral("CONTA CONTÁBIL"), QStringLiteral("BALCO_TCE"), 32.0, false},
                 {QStringLiteral("DESCRIÇÃO"), QStringLiteral("TITCO"), 110.0, false},
                 {QStringLiteral("VALOR CONTÁBIL"), QStringLiteral("TOTAL"), kLarguraRelatorio - 160.0, true}};
    s.dados = d.disp;
    s.rotuloSomaFinal = QStringLiteral("TOTAL");
    s.nomeSomaFinal = QStringLiteral("total");
    AdicionaSecaoAgrupada(r, s);
    return r;
}

void TDM_RGF_DispCaixa::IMPRIMIR(report::ReportViewer& viewer)
{
    Relatorio().print(viewer);
}

} // namespace volda::anexos

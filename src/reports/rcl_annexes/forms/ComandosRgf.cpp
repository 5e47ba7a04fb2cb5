#include "reports/rcl_annexes/forms/ComandosRgf.h"

#include "reports/rcl_annexes/forms/ComandosRelatorios.h"
#include "reports/rcl_annexes/forms/DialogosRgf.h"
#include "reports/rcl_annexes/rgf/TDM_RGF_DispCaixa.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Garantia.h"
#include "reports/rcl_annexes/rgf/TdmRGF_OperCredito.h"
#include "reports/rcl_annexes/rgf/TdmRGF_Restos.h"

namespace volda::anexos {

namespace {

using Fabrica = std::function<QDialog*(QWidget*)>;

Fabrica escopo(const DependenciasRelatorio& d, const char* nome, const char* caption, const char* titulo,
               TFrmRGFEscopo::Monta monta, TFrmRGFEscopo::TemValores temValores)
{
    return [d, nome, caption, titulo, monta, temValores](QWidget* parent) -> QDialog* {
        auto* dlg = new TFrmRGFEscopo(d, QString::fromLatin1(nome), QString::fromUtf8(caption),
                                      QString::fromUtf8(titulo), monta, parent);
        dlg->defineTemValores(temValores);
        return dlg;
    };
}

} // namespace

TFrmRGFEscopo* NovoDialogoCaixaRgf(const DependenciasRelatorio& d, QWidget* parent)
{
    auto* dlg = new TFrmRGFEscopo(d, QStringLiteral("TFrmRGFDispCaixa"), QStringLiteral("Anexo III"),
                                  QStringLiteral("Demonstrativo da Disponibilidade de Caixa"),
                                  [](const AmbienteRelatorio& a, int e) {
                                      TDM_RGF_DispCaixa m(a);
                                      m.TipoEntidade = CodigoEscopo(EscopoDoIndice(e));
                                      return m.Relatorio();
                                  },
                                  parent);
    dlg->defineTemValores([](const AmbienteRelatorio& a, int e) {
        TDM_RGF_DispCaixa m(a);
        m.TipoEntidade = CodigoEscopo(EscopoDoIndice(e));
        return m.TemValores();
    });
    return dlg;
}

void PreencheDialogosRgf(reports::rcl::DialogosLC101& dialogos, const shell::ServicosPrincipal& s)
{
    const DependenciasRelatorio d = DependenciasDosRelatorios(s);
    dialogos.rreoAnexoIV = [d](QWidget* parent) -> QDialog* { return new TFrmAnexo4(d, parent); };
    dialogos.rgfAnexoIII = [d](QWidget* parent) -> QDialog* { return NovoDialogoCaixaRgf(d, parent); };
    dialogos.rgfAnexoIV = [d](QWidget* parent) -> QDialog* { return new TFrmRGF_DividaConsolidada(d, parent); };
    dialogos.rgfAnexoV = escopo(d, "TFrmRGF_Garantia", "Anexo V", "Demonstrativo da Garantia e Contragarantia de Valores",
                                [](const AmbienteRelatorio& a, int e) { return TdmRGF_Garantia(a).Relatorio(e); },
                                [](const AmbienteRelatorio& a, int e) { return TdmRGF_Garantia(a).TemValores(e); });
    dialogos.rgfAnexoVI = escopo(d, "TFrmRGF_OperCredito", "Anexo VI", "Demonstrativo das Operações de Crédito",
                                 [](const AmbienteRelatorio& a, int e) { return TdmRGF_OperCredito(a).Relatorio(e); },
                                [](const AmbienteRelatorio& a, int e) { return TdmRGF_OperCredito(a).TemValores(e); });
    dialogos.rgfAnexoVII = escopo(d, "TFrmRGF_Restos", "Anexo VII", "Demonstrativo dos Restos a Pagar",
                                  [](const AmbienteRelatorio& a, int e) { return TdmRGF_Restos(a).Relatorio(e); },
                                [](const AmbienteRelatorio& a, int e) { return TdmRGF_Restos(a).TemValores(e); });
}

} // namespace volda::anexos

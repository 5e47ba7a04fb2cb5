#include "reports/rcl_annexes/forms/PecasDialogo.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/report/forms/PreviewDialogViewer.h"

namespace volda::anexos {

FabricaViewer viewerOuPreview(FabricaViewer fabrica)
{
    if (fabrica)
        return fabrica;
    return [](QWidget* p) { return std::make_unique<report::PreviewDialogViewer>(p); };
}

QLabel* faixaTituloAnexo(const QString& texto, QWidget* pai, const QString& estilo)
{
    auto* titulo = new QLabel(texto, pai);
    titulo->setObjectName(QStringLiteral("PnTitulo"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setMinimumHeight(36);
    titulo->setStyleSheet(!estilo.isEmpty()
                              ? estilo
                              : QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 12pt; "
                                               "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                               "stop:0 #1f4e79, stop:1 #5b9bd5); }"));
    return titulo;
}

QHBoxLayout* botoesImprimirFechar(QDialog* dlg, QPushButton** imprimir)
{
    *imprimir = new QPushButton(QStringLiteral("&Imprimir"), dlg);
    (*imprimir)->setObjectName(QStringLiteral("BtnImprimir"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), dlg);
    fechar->setObjectName(QStringLiteral("btncancel"));
    QObject::connect(fechar, &QPushButton::clicked, dlg, &QDialog::reject);
    auto* l = new QHBoxLayout;
    l->addStretch(1);
    l->addWidget(*imprimir);
    l->addWidget(fechar);
    return l;
}

DesabilitaDurante::DesabilitaDurante(QWidget* janela) : m_janela(janela)
{
    m_janela->setEnabled(false);
}

DesabilitaDurante::~DesabilitaDurante()
{
    m_janela->setEnabled(true);
}

} // namespace volda::anexos

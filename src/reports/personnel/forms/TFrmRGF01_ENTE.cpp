#include "reports/personnel/forms/TFrmRGF01_ENTE.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/report/ReportViewer.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/annex/MesesAnexo.h"
#include "reports/rcl_annexes/forms/PecasDialogo.h"
#include "shell/forms/TfrmAguardeVista.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "shell/funcoes/Recusas.h"

namespace volda::reports::pessoal {

TFrmRGF01_ENTE::TFrmRGF01_ENTE(DependenciasRgf1 dependencias, QWidget* parent, FabricaViewer viewer)
    : QDialog(parent), m_dep(std::move(dependencias)), m_viewer(anexos::viewerOuPreview(std::move(viewer)))
{
    setObjectName(QStringLiteral("TFrmRGF01_ENTE"));
    setWindowTitle(QStringLiteral("RGF - Anexo II"));
    auto* titulo = anexos::faixaTituloAnexo(QStringLiteral("Despesa com Pessoal"), this);

    auto* filtro = new QGroupBox(QStringLiteral("Filtro Entidade"), this);
    filtro->setObjectName(QStringLiteral("rbEntidade"));
    auto* gradeFiltro = new QGridLayout(filtro);
    const char* escopos[] = {"Consolidado", "Poder Executivo", "Poder Legislativo", "Unidade Gestora"};
    for (int i = 0; i < 4; ++i) {
        m_escopos[i] = new QRadioButton(QString::fromUtf8(escopos[i]), filtro);
        gradeFiltro->addWidget(m_escopos[i], 0, i);
        connect(m_escopos[i], &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                rbEntidadeClick();
        });
    }
    m_unidade = new QComboBox(filtro);
    m_unidade->setObjectName(QStringLiteral("EdtEntidade"));
    m_unidade->setEditable(false);
    m_unidade->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_unidade->setVisible(false);
    gradeFiltro->addWidget(m_unidade, 1, 0, 1, 4);

    m_grupoMes = new QGroupBox(QStringLiteral("Mês de Referência"), this);
    m_grupoMes->setObjectName(QStringLiteral("GroupBox3"));
    m_cbref = new QComboBox(m_grupoMes);
    m_cbref->setObjectName(QStringLiteral("cbref"));
    const QStringList meses = anexo::itensMeses();
    for (int m = 1; m <= 12; ++m)
        m_cbref->addItem(meses.value(m - 1), QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    m_cbref->setCurrentIndex(-1);
    (new QHBoxLayout(m_grupoMes))->addWidget(m_cbref);

    m_consorcio = new QCheckBox(QStringLiteral(" Prefeitura faz parte de Consórcio Público"), this);
    m_consorcio->setObjectName(QStringLiteral("cbPrefConsorcioPublico"));
    connect(m_consorcio, &QCheckBox::toggled, this, &TFrmRGF01_ENTE::cbPrefConsorcioPublicoClick);

    m_op = new QGroupBox(this);
    m_op->setObjectName(QStringLiteral("OP"));
    m_quadrimestre = new QRadioButton(QStringLiteral("Quadrimestre"), m_op);
    m_semestre = new QRadioButton(QStringLiteral("Semestre"), m_op);
    m_quadrimestre->setChecked(true);
    auto* linhaOp = new QHBoxLayout(m_op);
    linhaOp->addWidget(m_quadrimestre);
    linhaOp->addWidget(m_semestre);
    connect(m_semestre, &QRadioButton::toggled, this, &TFrmRGF01_ENTE::OPClick);
    m_op->setVisible(false);

    m_grupoPeriodo = new QGroupBox(this);
    m_grupoPeriodo->setObjectName(QStringLiteral("GroupBox4"));
    m_panel4 = new QLabel(m_grupoPeriodo);
    m_panel4->setObjectName(QStringLiteral("Panel4"));
    m_combomes = new QComboBox(m_grupoPeriodo);
    m_combomes->setObjectName(QStringLiteral("combomes"));
    auto* colunaPeriodo = new QVBoxLayout(m_grupoPeriodo);
    colunaPeriodo->addWidget(m_panel4);
    colunaPeriodo->addWidget(m_combomes);
    m_grupoPeriodo->setVisible(false);

    // The unit of the amounts stays hidden: the annex prints in reais.
    m_grunid = new QGroupBox(QStringLiteral("Unidade"), this);
    m_grunid->setObjectName(QStringLiteral("grunid"));
    auto* real = new QRadioButton(QStringLiteral("R$1"), m_grunid);
    m_mil = new QRadioButton(QStringLiteral("R$1000"), m_grunid);
    real->setChecked(true);
    auto* linhaUnid = new QHBoxLayout(m_grunid);
    linhaUnid->addWidget(real);
    linhaUnid->addWidget(m_mil);
    m_grunid->setVisible(false);

    auto* botoes = anexos::botoesImprimirFechar(this, &m_imprimir);
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmRGF01_ENTE::BtnImprimirClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(filtro);
    layout->addWidget(m_grupoMes);
    layout->addWidget(m_consorcio);
    layout->addWidget(m_op);
    layout->addWidget(m_grupoPeriodo);
    layout->addWidget(m_grunid);
    layout->addStretch(1);
    layout->addLayout(botoes);
    m_escopos[0]->setChecked(true);
    OPClick();
    resize(560, 300);
}

void TFrmRGF01_ENTE::rbEntidadeClick()
{
    m_unidade->clear();
    if (!m_escopos[3]->isChecked()) {
        m_unidade->setVisible(false);
        return;
    }
    // The item keeps the unit's own code, whatever its number of digits.
    for (const UnidadeGestora& u : unidadesGestoras(m_dep.banco.conexao))
        m_unidade->addItem(u.texto, QStringList{u.codigo, u.tipo});
    m_unidade->setCurrentIndex(-1);
    m_unidade->setVisible(true);
}

void TFrmRGF01_ENTE::cbPrefConsorcioPublicoClick()
{
    const bool consorcio = m_consorcio->isChecked();
    m_op->setVisible(consorcio);
    m_grupoPeriodo->setVisible(consorcio);
    m_grupoMes->setVisible(!consorcio);
    OPClick();
}

void TFrmRGF01_ENTE::OPClick()
{
    m_combomes->clear();
    if (m_semestre->isChecked()) {
        m_panel4->setText(QStringLiteral("Semestre de Referência"));
        m_combomes->addItems({QStringLiteral("1 - Janeiro a Junho"), QStringLiteral("2 - Julho a Dezembro")});
    } else {
        m_panel4->setText(QStringLiteral("Quadrimestre de Referência"));
        m_combomes->addItems({QStringLiteral("1 - Janeiro a Abril"), QStringLiteral("2 - Maio a Agosto"),
                              QStringLiteral("3 - Setembro a Dezembro")});
    }
    m_combomes->setCurrentIndex(-1);
}

void TFrmRGF01_ENTE::BtnImprimirClick()
{
    ui::MessageDialogs& dialogs = m_dep.banco.dialogs;
    if (m_consorcio->isChecked()) {
        if (m_combomes->currentIndex() < 0) {
            shell::MostraRecusa(dialogs, m_semestre->isChecked() ? QStringLiteral("Especifique o Semestre!")
                                                                 : QStringLiteral("Especifique o Quadrimestre!"));
            m_combomes->setFocus();
            return;
        }
        // The period's last month is the reference month.
        const int periodo = m_combomes->currentIndex() + 1;
        const int ultimo = m_semestre->isChecked() ? periodo * 6 : periodo * 4;
        m_cbref->setCurrentIndex(ultimo - 1);
    } else if (m_cbref->currentIndex() < 0) {
        shell::MostraRecusa(dialogs, QStringLiteral("Especifique o Mês!"));
        m_cbref->setFocus();
        return;
    }
    PedidoRgf1 pedido;
    pedido.mes = m_cbref->currentData().toString();
    pedido.divisor = m_mil->isChecked() ? 1000 : 1;
    const char* codigos[] = {"C", "E", "L", "UG"};
    for (int i = 0; i < 4; ++i) {
        if (m_escopos[i]->isChecked())
            pedido.escopo = QString::fromLatin1(codigos[i]);
    }
    if (pedido.escopo == QStringLiteral("UG")) {
        if (m_unidade->currentIndex() < 0) {
            dialogs.messageDlg(QStringLiteral("Especifique uma Unidade Gestora!"), ui::DialogType::Information,
                               ui::Button::Ok);
            m_unidade->setFocus();
            return;
        }
        pedido.entidade = m_unidade->currentData().toStringList().value(0);
    }
    {
        const QString escopo = pedido.escopo == QStringLiteral("L") ? QStringLiteral("legislativo") : QString();
        if (const auto motivo = shell::semDadosAteOMes(m_dep.banco.conexao, std::nullopt, escopo,
                                                       anexo::leEntidadeAnexo(m_dep.banco.conexao).ano,
                                                       pedido.mes.toInt())) {
            dialogs.messageDlg(*motivo, ui::DialogType::Information, ui::Button::Ok);
            return;
        }
    }
    auto viewer = m_viewer(this);
    anexos::DesabilitaDurante desabilitado(this);
    std::optional<report::Result<AnexoRgf1>> anexo;
    {
        auto aguarde = std::make_unique<shell::TfrmAguardeVista>(window());
        aguarde->DefineTexto(QStringLiteral("Aguarde...\rCalculando Relatório"));
        aguarde->Exibe();
        anexo = CalculaAnexoRgf1(m_dep, pedido);
    }
    if (*anexo)
        ImprimeAnexoRgf1(**anexo, *viewer);
    else
        mostraFalhaRgf1(m_dep, anexo->failure());
}

} // namespace volda::reports::pessoal

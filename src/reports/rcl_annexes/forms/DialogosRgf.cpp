#include "reports/rcl_annexes/forms/DialogosRgf.h"

#include <optional>

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/report/Report.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/rcl_annexes/anexos/AmbienteRelatorio.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "reports/rcl_annexes/forms/PecasDialogo.h"
#include "reports/rcl_annexes/rgf/TDMRGF_DividaConsolidada.h"
#include "reports/rcl_annexes/rgf/TdmAnexo4.h"
#include "shell/basedados/Tdm.h"
#include "shell/forms/TfrmAguardeVista.h"
#include "shell/relatorios/RelatorioLinhaComando.h"
#include "shell/funcoes/Recusas.h"

namespace volda::anexos {

namespace {

const QString kCalculando = QStringLiteral("Aguarde...\rCalculando Relatório");

QLabel* faixaTitulo(const QString& texto, QWidget* pai)
{
    return faixaTituloAnexo(texto, pai,
                            QStringLiteral("QLabel { background: #006666; color: white; font-weight: bold; "
                                           "font-size: 12pt; padding: 6px; }"));
}

// Inside a handler: the fault goes to the screen's reporter (false), or on
// to the caller when the screen has none.
bool relataFalha(DependenciasRelatorio& deps)
{
    if (!deps.relataErro)
        throw;
    deps.relataErro(std::current_exception());
    return false;
}

AmbienteRelatorio ambiente(DependenciasRelatorio& deps)
{
    return AmbienteDoTdm(deps.dm);
}

// Tells the user when the exercise, up to `ultimoMes`, has nothing to print
// in the scope; true when it has. `temValores`: the statement's own figures,
// asked when the period has neither revenue nor commitments.
bool temDados(DependenciasRelatorio& deps, const QString& escopo, int ultimoMes,
              const std::function<bool()>& temValores = {})
{
    try {
        if (const auto motivo = shell::semDadosAteOMes(deps.dm.Conexao(), std::nullopt, escopo,
                                                       deps.dm.Mexer().trimmed().toInt(), ultimoMes)) {
            if (temValores && !shell::semDadosAteOMes(deps.dm.Conexao(), std::nullopt, escopo, 0, 12) && temValores())
                return true;
            deps.dialogs.messageDlg(*motivo, ui::DialogType::Information, ui::Button::Ok);
            return false;
        }
    } catch (...) {
        return relataFalha(deps);
    }
    return true;
}

} // namespace

bool ImprimeComEspera(DependenciasRelatorio& deps, QWidget* janela, const QString& texto,
                      const std::function<report::Report()>& monta)
{
    std::optional<report::Report> relatorio;
    try {
        auto aguarde = std::make_unique<shell::TfrmAguardeVista>(janela);
        aguarde->DefineTexto(texto);
        aguarde->Exibe();
        relatorio = monta();
    } catch (const shell::SemDadosRelatorio& e) {
        deps.dialogs.messageDlg(e.mensagem(), ui::DialogType::Information, ui::Button::Ok);
        return false;
    } catch (const ErroRelatorio& e) {
        shell::MostraRecusa(deps.dialogs, e.mensagem());
        return false;
    } catch (...) {
        return relataFalha(deps);
    }
    if (deps.imprime)
        deps.imprime(*relatorio, janela);
    return true;
}

TFrmAnexo4::TFrmAnexo4(DependenciasRelatorio deps, QWidget* parent)
    : QDialog(parent), m_deps(std::move(deps)), _dmAnexo4(std::make_unique<TdmAnexo4>(ambiente(m_deps)))
{
    setObjectName(QStringLiteral("TFrmAnexo4"));
    setWindowTitle(QStringLiteral("Anexo IV"));
    TdmAnexo4* modulo = _dmAnexo4.get();
    m_frame = new FrameRelatorio(m_deps, *modulo,
                                 QStringLiteral("Anexo IV - RECEITAS DE OPERAÇÕES DE CRÉDITO E DESPESAS DE CAPITAL"),
                                 {QStringLiteral("ANEXO IV")},
                                 [modulo](int) { return modulo->RelatorioAnexo4(); }, this);
    m_frame->ListView1()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(botoesImprimirFechar(this, &m_imprimir));
    connect(m_imprimir, &QPushButton::clicked, this, [this] { m_frame->ImprimeItem(0); });
    resize(820, 200);
}

TFrmAnexo4::~TFrmAnexo4() = default;

TFrmRGFEscopo::TFrmRGFEscopo(DependenciasRelatorio deps, const QString& nome, const QString& caption,
                             const QString& titulo, Monta monta, QWidget* parent)
    : QDialog(parent), m_deps(std::move(deps)), m_monta(std::move(monta))
{
    setObjectName(nome);
    setWindowTitle(caption);
    auto* grupo = new QGroupBox(QStringLiteral("Filtro Entidade"), this);
    grupo->setObjectName(QStringLiteral("rbEntidade"));
    auto* linha = new QHBoxLayout(grupo);
    m_escopo = new QButtonGroup(this);
    const QStringList itens = {QStringLiteral("Poder Executivo"), QStringLiteral("Poder Legislativo"),
                               QStringLiteral("RPPS")};
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], grupo);
        m_escopo->addButton(r, i);
        linha->addWidget(r);
    }
    m_escopo->button(0)->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(faixaTitulo(titulo, this));
    layout->addWidget(grupo);
    layout->addStretch(1);
    layout->addLayout(botoesImprimirFechar(this, &m_imprimir));
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmRGFEscopo::BtnImprimirClick);
    resize(520, 190);
}

void TFrmRGFEscopo::BtnImprimirClick()
{
    const int escopo = m_escopo->checkedId();
    static const QString kEscopos[] = {QStringLiteral("executivo"), QStringLiteral("legislativo"),
                                       QStringLiteral("rpps")};
    const auto temValores = [this, escopo] { return m_temValores && m_temValores(ambiente(m_deps), escopo); };
    if (!temDados(m_deps, kEscopos[escopo < 0 || escopo > 2 ? 0 : escopo], 12, temValores))
        return;
    ImprimeComEspera(m_deps, this, kCalculando, [this, escopo] { return m_monta(ambiente(m_deps), escopo); });
}

TFrmRGF_DividaConsolidada::TFrmRGF_DividaConsolidada(DependenciasRelatorio deps, QWidget* parent)
    : QDialog(parent), m_deps(std::move(deps))
{
    setObjectName(QStringLiteral("TFrmRGF_DividaConsolidada"));
    setWindowTitle(QStringLiteral("Anexo IV"));
    auto* referencia = new QGroupBox(QStringLiteral("Referência"), this);
    auto* op = new QHBoxLayout;
    m_quadrimestre = new QRadioButton(QStringLiteral("Quadrimestre"), referencia);
    m_quadrimestre->setObjectName(QStringLiteral("OP"));
    m_semestre = new QRadioButton(QStringLiteral("Semestre"), referencia);
    op->addWidget(m_quadrimestre);
    op->addWidget(m_semestre);
    m_rotulo = new QLabel(referencia);
    m_rotulo->setObjectName(QStringLiteral("Panel1"));
    m_combomes = new QComboBox(referencia);
    m_combomes->setObjectName(QStringLiteral("combomes"));
    m_combomes->setMinimumWidth(220);
    auto* lr = new QVBoxLayout(referencia);
    lr->addLayout(op);
    lr->addWidget(m_rotulo);
    lr->addWidget(m_combomes);
    m_quadrimestre->setChecked(true);
    preencheLista(false);
    connect(m_semestre, &QRadioButton::toggled, this, [this](bool marcado) { preencheLista(marcado); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(faixaTitulo(QStringLiteral("Demonstrativo da Dívida Consolidada"), this));
    layout->addWidget(referencia);
    layout->addStretch(1);
    layout->addLayout(botoesImprimirFechar(this, &m_imprimir));
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmRGF_DividaConsolidada::BtnImprimirClick);
    resize(460, 250);
}

void TFrmRGF_DividaConsolidada::preencheLista(bool semestral)
{
    m_combomes->clear();
    if (semestral) {
        m_rotulo->setText(QStringLiteral("Semestre de Referência"));
        m_combomes->addItems({QStringLiteral("1 - Janeiro  a  Junho"), QStringLiteral("2 - Julho a  Dezembro")});
    } else {
        m_rotulo->setText(QStringLiteral("Quadrimestre de Referência"));
        m_combomes->addItems({QStringLiteral("1 - Janeiro  a  Abril"), QStringLiteral("2 - Maio  a  Agosto"),
                              QStringLiteral("3 - Setembro  a  Dezembro")});
    }
    m_combomes->setCurrentIndex(-1);
}

void TFrmRGF_DividaConsolidada::BtnImprimirClick()
{
    const bool semestral = m_semestre->isChecked();
    if (m_combomes->currentText().trimmed().isEmpty()) {
        shell::MostraRecusa(m_deps.dialogs, semestral ? QStringLiteral("Especifique o Semestre!")
                                                      : QStringLiteral("Especifique o Quadrimestre!"));
        m_combomes->setFocus();
        m_combomes->showPopup();
        return;
    }
    const QString combo = m_combomes->currentText().left(1);
    const int periodo = combo.toInt();
    if (!temDados(m_deps, QString(), semestral ? 6 * periodo : 4 * periodo))
        return;
    ImprimeComEspera(m_deps, this, kCalculando, [this, semestral, combo] {
        TDMRGF_DividaConsolidada m(ambiente(m_deps));
        m.Semestre = semestral ? QStringLiteral("S") : QStringLiteral("N");
        m.Combo = combo;
        return m.Relatorio();
    });
}

} // namespace volda::anexos

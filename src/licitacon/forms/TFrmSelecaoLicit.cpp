#include "licitacon/forms/TFrmSelecaoLicit.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/forms/TEvDateEdit.h"
#include "licitacon/selecao/TdmGeralVOLDA.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/forms/CentraNaTela.h"
#include "shell/forms/GradePesquisa.h"
#include "shell/forms/MostraModalFundo.h"
#include "export/forms/Nomeado.h"
#include "shell/forms/RecusaDatas.h"
#include "shell/funcoes/Recusas.h"

namespace volda::licitacon {

namespace {

const char* const kEstiloTitulo =
    "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #000080, stop:1 #6080c0);"
    " color: white; font: bold 12pt 'Tahoma'; padding: 8px; }";
const char* const kEstiloGrade =
    "QHeaderView::section { color: white; font-weight: bold; padding: 3px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6080c0, stop:1 #000080);"
    " border: 1px solid #30406a; }";
const char* const kEstiloAviso =
    "QLabel { background: #fff4c2; color: #8a1c00; font-weight: bold; padding: 6px;"
    " border-bottom: 1px solid #d8b84a; }";
// Digits optional, "/" kept: "12    /  " until the field is left.
const QString kMascaraProcesso = QStringLiteral("000000/00;_");

using exportrun::nomeado;

// The sent mark drawn in the "Status" column.
const QPixmap& marcaEnviado()
{
    static const QPixmap p = [] {
        QPixmap m(14, 14);
        m.fill(Qt::transparent);
        QPainter pt(&m);
        pt.setRenderHint(QPainter::Antialiasing);
        pt.setBrush(QColor(0, 140, 60));
        pt.setPen(Qt::NoPen);
        pt.drawEllipse(0, 0, 14, 14);
        pt.setPen(QPen(Qt::white, 2));
        pt.drawPolyline(QPolygon({QPoint(3, 7), QPoint(6, 10), QPoint(11, 4)}));
        return m;
    }();
    return p;
}

// Zebra rows by record number, the selected cell in amber, the model's text
// colour, and the sent mark instead of the "Status" text.
class DelegadoEnviados : public QStyledItemDelegate {
public:
    DelegadoEnviados(int colunaStatus, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_colunaStatus(colunaStatus)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect, shell::GradePesquisa::CorFundo(index.row(), option.state));
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        opt.backgroundBrush = Qt::NoBrush;
        const QColor cor = index.data(Qt::ForegroundRole).value<QColor>();
        opt.palette.setColor(QPalette::Text, cor);
        opt.palette.setColor(QPalette::HighlightedText, cor);
        if (index.column() == m_colunaStatus) {
            if (index.data(Qt::UserRole).toString().trimmed() == u"S")
                painter->drawPixmap(option.rect.left() + 5, option.rect.top() + 1, marcaEnviado());
            return;
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    int m_colunaStatus;
};

// A search term back into its field; a fresh field (a masked one shows its
// literals) is left alone when the term is empty, so that typing starts at
// its first position.
void poeTexto(QLineEdit* campo, const QString& texto)
{
    if (!texto.isEmpty() && texto != campo->text())
        campo->setText(texto);
}

// The item of `lista` with `texto`; the last one (blank: any) otherwise.
void escolhe(QComboBox* lista, const QString& texto)
{
    const int i = lista->findText(texto);
    lista->setCurrentIndex(i >= 0 ? i : lista->count() - 1);
}

QLabel* rotulo(const QString& texto)
{
    return new QLabel(texto);
}

} // namespace

TFrmSelecaoLicit::TFrmSelecaoLicit(Dependencias deps, EscopoSelecao escopo, QWidget* parent)
    : VoldaForm<QDialog>(deps.telemetria, parent)
    , m_deps(std::move(deps))
    , m_escopo(std::move(escopo))
{
    setObjectName(QStringLiteral("FrmSelecaoLicit"));
    setWindowTitle(QStringLiteral("Licitações/Contratos Enviados ao TCE"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(1241, 852);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 6);
    auto* titulo = new QLabel(QStringLiteral("Lista de Licitações/Contratos Encerrados e já Enviados ao TCE"));
    titulo->setStyleSheet(QLatin1String(kEstiloTitulo));
    v->addWidget(titulo);
    lblOutrasEntidades = nomeado(new QLabel, "lblOutrasEntidades");
    lblOutrasEntidades->setWordWrap(true);
    // Entity names are the database's text, never markup.
    lblOutrasEntidades->setTextFormat(Qt::PlainText);
    lblOutrasEntidades->setStyleSheet(QLatin1String(kEstiloAviso));
    lblOutrasEntidades->hide();
    v->addWidget(lblOutrasEntidades);

    PgSeleciona = nomeado(new QTabWidget, "PgSeleciona");
    TabLicit = nomeado(montaLicitacoes(), "TabLicit");
    TabContrato = nomeado(montaContratos(), "TabContrato");
    PgSeleciona->addTab(TabLicit, QStringLiteral("Licitação"));
    PgSeleciona->addTab(TabContrato, QStringLiteral("Contrato"));
    v->addWidget(PgSeleciona, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BitBtn2 = nomeado(new QPushButton(QStringLiteral("Fechar")), "BitBtn2");
    BitBtn2->setAutoDefault(false);
    BitBtn2->setMinimumWidth(110);
    rodape->addWidget(BitBtn2);
    rodape->addSpacing(8);
    v->addLayout(rodape);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TFrmSelecaoLicit::montaLicitacoes()
{
    auto* pagina = new QWidget;
    auto* v = new QVBoxLayout(pagina);
    auto* filtros = new QGridLayout;
    edCodTCE = nomeado(new QLineEdit, "edCodTCE");
    DtEnvioDe = nomeado(new controls::TEvDateEdit, "DtEnvioDe");
    DtEnvioAte = nomeado(new controls::TEvDateEdit, "DtEnvioAte");
    edtlicitacao = nomeado(new QLineEdit, "edtlicitacao");
    edtlicitacao->setInputMask(kMascaraProcesso);
    edAno = nomeado(new QLineEdit, "edAno");
    edAno->setMaxLength(4);
    cboModalidade = nomeado(new QComboBox, "cboModalidade");
    cboModalidade->addItems(modalidades());
    cboModalidade->setCurrentIndex(cboModalidade->count() - 1);
    edModalidade = nomeado(new QLineEdit, "edModalidade");
    edProcAdm = nomeado(new QLineEdit, "edProcAdm");
    MaskEdit1 = nomeado(new QLineEdit, "MaskEdit1");
    MaskEdit1->setMaxLength(4);
    edDesc = nomeado(new QLineEdit, "edDesc");
    cboSituacao = nomeado(new QComboBox, "cboSituacao");
    cboSituacao->addItems(situacoes());
    cboSituacao->setCurrentIndex(cboSituacao->count() - 1);
    for (QLineEdit* e : {edAno, MaskEdit1})
        e->setMaximumWidth(60);
    for (QLineEdit* e : {edCodTCE, edModalidade, edProcAdm})
        e->setMaximumWidth(110);
    edDesc->setMinimumWidth(160);
    shell::RecusaDatasComAviso(m_deps.dialogs, {{DtEnvioDe, QStringLiteral("Data de Envio de")},
                                                {DtEnvioAte, QStringLiteral("Data de Envio até")}});
    for (controls::TEvDateEdit* d : {DtEnvioDe, DtEnvioAte})
    {
        d->setMinimumWidth(110);
        d->setShowButton(true);
    }
    cboModalidade->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboModalidade->setMinimumContentsLength(16);
    btnPesquisa = nomeado(new QPushButton(QStringLiteral("&Pesquisar")), "btnPesquisa");

    btnPesquisa->setAutoDefault(false);

    int c = 0;
    auto campo = [&](const QString& texto, QWidget* w, int largura = 1) {
        filtros->addWidget(rotulo(texto), 0, c, 1, largura);
        filtros->addWidget(w, 1, c, 1, largura);
        c += largura;
    };
    campo(QStringLiteral("Cód. Licitação (TCE)"), edCodTCE);
    filtros->addWidget(rotulo(QStringLiteral("Período por Data de Envio")), 0, c, 1, 2);
    auto* de = new QHBoxLayout;
    de->addWidget(rotulo(QStringLiteral("de")));
    de->addWidget(DtEnvioDe);
    auto* ate = new QHBoxLayout;
    ate->addWidget(rotulo(QStringLiteral("até")));
    ate->addWidget(DtEnvioAte);
    filtros->addLayout(de, 1, c++);
    filtros->addLayout(ate, 1, c++);
    campo(QStringLiteral("Proc. Licitatório"), edtlicitacao);
    campo(QStringLiteral("Ano L."), edAno);
    campo(QStringLiteral("Modalidade"), cboModalidade);
    campo(QStringLiteral("Nº Modalidade"), edModalidade);
    campo(QStringLiteral("Proc. Admin."), edProcAdm);
    campo(QStringLiteral("Ano A."), MaskEdit1);
    filtros->setColumnStretch(c, 1);
    campo(QStringLiteral("Objeto"), edDesc, 2);
    campo(QStringLiteral("Situação"), cboSituacao);
    filtros->addWidget(btnPesquisa, 1, c);
    v->addLayout(filtros);

    DBGrid3 = nomeado(montaGrade(m_deps.dados.cdsLic(), true), "DBGrid3");
    v->addWidget(DBGrid3, 1);
    PLicitacao = nomeado(new QMenu(this), "PLicitacao");
    connect(PLicitacao->addAction(QStringLiteral("Desbloquear")), &QAction::triggered, this,
            [this] { MenuItem3Click(); });
    connect(DBGrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PLicitacao->exec(DBGrid3->viewport()->mapToGlobal(p)); });

    for (QWidget* w : std::initializer_list<QWidget*>{edCodTCE, DtEnvioDe, DtEnvioAte, edtlicitacao, edAno,
                                                      cboModalidade, edModalidade, edProcAdm, MaskEdit1, edDesc,
                                                      cboSituacao})
        w->installEventFilter(this);
    connect(btnPesquisa, &QPushButton::clicked, this, [this] { btnPesquisaClick(); });
    return pagina;
}

QWidget* TFrmSelecaoLicit::montaContratos()
{
    auto* pagina = new QWidget;
    auto* v = new QVBoxLayout(pagina);
    auto* filtros = new QGridLayout;
    edContrato = nomeado(new QLineEdit, "edContrato");
    edContratoDet = nomeado(new QLineEdit, "edContratoDet");
    DtEnvioDe1 = nomeado(new controls::TEvDateEdit, "DtEnvioDe1");
    DtEnvioAte1 = nomeado(new controls::TEvDateEdit, "DtEnvioAte1");
    MaskEdit4 = nomeado(new QLineEdit, "MaskEdit4");
    MaskEdit4->setInputMask(kMascaraProcesso);
    MaskEdit9 = nomeado(new QLineEdit, "MaskEdit9");
    shell::RecusaDatasComAviso(m_deps.dialogs, {{DtEnvioDe1, QStringLiteral("Data de Envio de")},
                                                {DtEnvioAte1, QStringLiteral("Data de Envio até")}});
    for (controls::TEvDateEdit* d : {DtEnvioDe1, DtEnvioAte1})
    {
        d->setMinimumWidth(110);
        d->setShowButton(true);
    }
    btnPesquisaC = nomeado(new QPushButton(QStringLiteral("&Pesquisar")), "btnPesquisaC");
    btnPesquisaC->setAutoDefault(false);

    filtros->addWidget(rotulo(QStringLiteral("Contrato")), 0, 0);
    filtros->addWidget(edContrato, 1, 0);
    filtros->addWidget(rotulo(QStringLiteral("Contrato Detalhado")), 0, 1);
    filtros->addWidget(edContratoDet, 1, 1);
    filtros->addWidget(rotulo(QStringLiteral("Período por Data de Envio")), 0, 2, 1, 2);
    auto* de = new QHBoxLayout;
    de->addWidget(rotulo(QStringLiteral("de")));
    de->addWidget(DtEnvioDe1);
    auto* ate = new QHBoxLayout;
    ate->addWidget(rotulo(QStringLiteral("até")));
    ate->addWidget(DtEnvioAte1);
    filtros->addLayout(de, 1, 2);
    filtros->addLayout(ate, 1, 3);
    filtros->addWidget(rotulo(QStringLiteral("Proc. Licitatório")), 0, 4);
    filtros->addWidget(MaskEdit4, 1, 4);
    filtros->addWidget(rotulo(QStringLiteral("Objeto")), 0, 5);
    filtros->addWidget(MaskEdit9, 1, 5);
    filtros->setColumnStretch(5, 1);
    filtros->addWidget(btnPesquisaC, 1, 6);
    v->addLayout(filtros);

    DBGrid1 = nomeado(montaGrade(m_deps.dados.cdsContratos(), false), "DBGrid1");
    v->addWidget(DBGrid1, 1);
    PContrato = nomeado(new QMenu(this), "PContrato");
    connect(PContrato->addAction(QStringLiteral("Desbloquear")), &QAction::triggered, this,
            [this] { MenuItem1Click(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PContrato->exec(DBGrid1->viewport()->mapToGlobal(p)); });

    for (QWidget* w : std::initializer_list<QWidget*>{edContrato, edContratoDet, DtEnvioDe1, DtEnvioAte1, MaskEdit4,
                                                      MaskEdit9})
        w->installEventFilter(this);
    connect(btnPesquisaC, &QPushButton::clicked, this, [this] { btnPesquisaCClick(); });
    return pagina;
}

QTableView* TFrmSelecaoLicit::montaGrade(QAbstractItemModel& modelo, bool licitacoes)
{
    auto* grade = new QTableView;
    grade->setModel(&modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    grade->setWordWrap(false);
    grade->verticalHeader()->setDefaultSectionSize(20);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grade->horizontalHeader()->setStyleSheet(QLatin1String(kEstiloGrade));
    const int status =
        licitacoes ? m_deps.dados.licitacoes().colunaDoCampo("ENVIOU_TCE") : m_deps.dados.contratos().colunaDoCampo("ENVIOU_TCE");
    grade->setItemDelegate(new DelegadoEnviados(status, grade));
    return grade;
}

namespace {

template <class Linha>
QList<QStringList> valoresDasColunas(const ModeloEnviados<Linha>& modelo)
{
    QList<QStringList> valores;
    for (const ColunaEnviados<Linha>& c : modelo.colunas())
        valores << c.valores;
    return valores;
}

} // namespace

bool TFrmSelecaoLicit::FormShow()
{
    if (!m_deps.dados.defineEscopo(m_escopo.porGrupo, m_escopo.entidade, m_escopo.grupo)) {
        mostraErro();
        return false;
    }
    m_deps.dados.AbreTabela_SelecaoLicit();
    mostraAviso();
    mostraPesquisas();
    const std::pair<QTableView*, QList<QStringList>> grades[] = {
        {DBGrid3, valoresDasColunas(m_deps.dados.licitacoes())}, {DBGrid1, valoresDasColunas(m_deps.dados.contratos())}};
    for (const auto& [g, valores] : grades) {
        // Titles and values whole; a long object is cut, not the grid. A
        // column of few values fits the longest of them, so that a later
        // search does not cut what the first one did not list.
        g->resizeColumnsToContents();
        const int margem = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            int largura = g->columnWidth(c);
            for (const QString& v : valores.value(c))
                largura = std::max(largura, g->fontMetrics().horizontalAdvance(v) + margem);
            g->setColumnWidth(c, std::clamp(largura + 8, 48, 360));
        }
        if (g->model()->rowCount() > 0)
            g->setCurrentIndex(g->model()->index(0, 0));
    }
    return true;
}

void TFrmSelecaoLicit::mostraPesquisas()
{
    // The lists keep the last search between openings: the fields show it,
    // so that what is listed is what the fields say.
    const PesquisaLicitacao& l = m_deps.dados.pesquisaLicitacaoAtual();
    poeTexto(edCodTCE, l.CodTCE);
    DtEnvioDe->setDateText(l.DtEnvioDe);
    DtEnvioAte->setDateText(l.DtEnvioAte);
    poeTexto(edtlicitacao, l.Licitacao);
    poeTexto(edAno, l.Ano);
    escolhe(cboModalidade, l.Modalidade);
    poeTexto(edModalidade, l.NroModalidade);
    poeTexto(edProcAdm, l.ProcAdm);
    poeTexto(MaskEdit1, l.ProcAno);
    poeTexto(edDesc, l.Desc);
    escolhe(cboSituacao, l.Situacao);
    const PesquisaContrato& c = m_deps.dados.pesquisaContratoAtual();
    poeTexto(edContrato, c.Contrato);
    poeTexto(edContratoDet, c.ContratoDet);
    DtEnvioDe1->setDateText(c.DtEnvioDe);
    DtEnvioAte1->setDateText(c.DtEnvioAte);
    poeTexto(MaskEdit4, c.Licitacao);
    poeTexto(MaskEdit9, c.Desc);
}

void TFrmSelecaoLicit::mostraAviso()
{
    lblOutrasEntidades->setText(m_deps.dados.AvisoOutrasEntidades);
    lblOutrasEntidades->setVisible(!m_deps.dados.AvisoOutrasEntidades.isEmpty());
}

void TFrmSelecaoLicit::mostraErro()
{
    if (m_deps.dados.MsgErroFalha)
        m_deps.dialogs.messageDlg(m_deps.dados.MsgErro, ui::DialogType::Error, ui::Button::Ok);
    else
        shell::MostraRecusa(m_deps.dialogs, m_deps.dados.MsgErro);
}

void TFrmSelecaoLicit::btnPesquisaClick()
{
    PesquisaLicitacao p;
    p.CodTCE = edCodTCE->text();
    p.DtEnvioDe = DtEnvioDe->DateText();
    p.DtEnvioAte = DtEnvioAte->DateText();
    p.Licitacao = edtlicitacao->text();
    p.Ano = edAno->text();
    p.Modalidade = cboModalidade->currentText();
    p.NroModalidade = edModalidade->text();
    p.ProcAdm = edProcAdm->text();
    p.ProcAno = MaskEdit1->text();
    p.Desc = edDesc->text();
    p.Situacao = cboSituacao->currentText();
    if (!m_deps.dados.pesquisa_licitacao(p))
        mostraErro();
}

void TFrmSelecaoLicit::btnPesquisaCClick()
{
    PesquisaContrato p;
    p.Contrato = edContrato->text();
    p.ContratoDet = edContratoDet->text();
    p.DtEnvioDe = DtEnvioDe1->DateText();
    p.DtEnvioAte = DtEnvioAte1->DateText();
    p.Licitacao = MaskEdit4->text();
    p.Desc = MaskEdit9->text();
    if (!m_deps.dados.pesquisa_contrato(p))
        mostraErro();
}

void TFrmSelecaoLicit::MenuItem3Click()
{
    const QModelIndex atual = DBGrid3->currentIndex();
    const bool ok = m_deps.dados.desbloqueiaLicitacao(atual.isValid() ? atual.row() : -1);
    mostraAviso();
    if (!ok)
        mostraErro();
}

void TFrmSelecaoLicit::MenuItem1Click()
{
    const QModelIndex atual = DBGrid1->currentIndex();
    const bool ok = m_deps.dados.desbloqueiaContrato(atual.isValid() ? atual.row() : -1);
    mostraAviso();
    if (!ok)
        mostraErro();
}

void TFrmSelecaoLicit::edtlicitacaoExit(QLineEdit* campo)
{
    completaCampo(campo, 6, QStringLiteral("Informe o número do processo licitatório antes da barra."));
}

void TFrmSelecaoLicit::edContratoExit()
{
    completaCampo(edContrato, 4, QStringLiteral("Informe o número do contrato antes da barra."));
}

void TFrmSelecaoLicit::completaCampo(QLineEdit* campo, int digitos, const QString& recusa)
{
    const QString mexer = m_deps.mexer ? m_deps.mexer() : QString();
    if (const auto numero = completaNumero(campo->text(), digitos, mexer))
        campo->setText(*numero);
    else
        shell::MostraRecusa(m_deps.dialogs, recusa);
    update();
}

bool TFrmSelecaoLicit::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a number field completes what was typed (a masked field that
    // is not complete gives no editingFinished).
    if (event->type() == QEvent::FocusOut) {
        if (watched == edtlicitacao || watched == MaskEdit4)
            edtlicitacaoExit(static_cast<QLineEdit*>(watched));
        else if (watched == edContrato)
            edContratoExit();
    }
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        const bool lista = qobject_cast<QComboBox*>(watched) != nullptr;
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        // Enter (and Down in the edits) goes to the next field, Up in the
        // edits to the previous one.
        if (enter || (!lista && tecla == Qt::Key_Down)) {
            focusNextChild();
            return true;
        }
        if (!lista && tecla == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return VoldaForm<QDialog>::eventFilter(watched, event);
}

void TFrmSelecaoLicit::Abre(Dependencias deps, const EscopoSelecao& escopo, QWidget* parent,
                            const std::function<void()>& antesDeMostrar)
{
    TFrmSelecaoLicit tela(std::move(deps), escopo, parent);
    if (!tela.FormShow())
        return;
    if (antesDeMostrar)
        antesDeMostrar();
    shell::CentraNaTela(tela);
    shell::MostraModalFundo(tela);
}

} // namespace volda::licitacon

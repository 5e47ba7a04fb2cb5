#include "shell/forms/TFrmCadastro.h"

#include <algorithm>
#include <exception>

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/text/FileText.h"
#include "shell/basedados/Tdm.h"

namespace volda::shell {

namespace {

struct LinhaPessoa {
    const char* rotulo;
    const char* rotuloExtra;   // null: no second field
};

const LinhaPessoa kLinhas[kPessoasCadastro] = {
    {"Nome do atual Titular Responsável pelo ente jurisdicionado", "Cargo"},
    {"Nome do Titular Responsável pelo ente jurisdicionado na época das Informações", "Cargo"},
    {"Nome da Empresa Prestadora do Serviço de Informática", "Telefone"},
    {"Responsável pela Empresa Prestadora do Serviço de Informática", nullptr},
    {"Nome do Responsável pela geração dos Dados e Informações", "Cargo"},
    {"Nome do Contabilista responsável pelos Dados e Informações ", "CRC"},
    {"Nome do Responsável pelo Controle Interno", "Cargo"},
};

constexpr int kTamanhoObs = 1024;

QString texto(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QString();
}

std::optional<int> inteiro(const QString& t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString textoDaExcecao(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const db::DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TFrmCadastro::TFrmCadastro(Tdm& dm, ui::MessageDialogs& dialogos, Pesquisa pesquisaEmpresa,
                           Pesquisa pesquisaPessoa, QWidget* parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_dialogos(dialogos)
    , m_dados(dm, dialogos)
    , m_pesquisaEmpresa(std::move(pesquisaEmpresa))
    , m_pesquisaPessoa(std::move(pesquisaPessoa))
{
    setObjectName(QStringLiteral("FrmCadastro"));
    setWindowTitle(QStringLiteral("   Cadastro de Arquivos Suplementares"));
    montaTela();
}

void TFrmCadastro::montaTela()
{
    auto* abas = new QTabWidget(this);
    auto* aba = new QWidget;
    abas->addTab(aba, QStringLiteral("CADASTRO.TXT"));
    auto* g = new QGridLayout(aba);

    auto novoEdit = [aba](const char* nome, bool somenteLeitura) {
        auto* e = new QLineEdit(aba);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(somenteLeitura);
        return e;
    };
    auto novoBotao = [aba](const QString& nome) {
        auto* b = new QPushButton(QStringLiteral("..."), aba);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };

    int l = 0;
    m_edEmpresa = novoEdit("edEmpresa", false);
    m_edEmpresa->setValidator(new QIntValidator(0, 999999999, m_edEmpresa));
    m_btnEntidade = novoBotao(QStringLiteral("btnEntidade"));
    m_edNomeEmpresa = novoEdit("edNomeEmpresa", true);
    g->addWidget(new QLabel(QStringLiteral("Entidade"), aba), l, 0);
    auto* entidade = new QHBoxLayout;
    entidade->addWidget(m_edEmpresa);
    entidade->addWidget(m_btnEntidade);
    entidade->addWidget(m_edNomeEmpresa, 1);
    g->addLayout(entidade, l++, 1, 1, 3);

    m_edSequencia = novoEdit("edSequencia", false);
    m_edSequencia->setValidator(new QIntValidator(0, 999999999, m_edSequencia));
    g->addWidget(new QLabel(QStringLiteral("Sequência"), aba), l, 0);
    g->addWidget(m_edSequencia, l++, 1);

    // One row per person: its caption (wrapped), the search, the name and
    // the second field, so that the dialog fits a 768-pixel screen with
    // room left for the grid.
    for (int i = 0; i < kPessoasCadastro; ++i) {
        const auto indice = std::size_t(i);
        m_nomes[indice] = novoEdit(QStringLiteral("edNomePessoa%1").arg(i + 1).toLatin1().constData(), true);
        m_btnPesq[indice] = novoBotao(QStringLiteral("btnPesq%1").arg(i + 1));
        auto* rotulo = new QLabel(QString::fromUtf8(kLinhas[i].rotulo), aba);
        rotulo->setWordWrap(true);
        rotulo->setMinimumWidth(300);
        g->addWidget(rotulo, l, 0);
        auto* nome = new QHBoxLayout;
        nome->addWidget(m_btnPesq[indice]);
        nome->addWidget(m_nomes[indice], 1);
        g->addLayout(nome, l, 1);
        if (kLinhas[i].rotuloExtra) {
            const bool crc = PessoaCadastro(i) == PessoaCadastro::Contabilista;
            m_extras[indice] = crc ? novoEdit("edCrc", false)
                                   : novoEdit(QStringLiteral("edExtra%1").arg(i + 1).toLatin1().constData(), true);
            if (crc) {
                m_edCrc = m_extras[indice];
                m_edCrc->setMaxLength(15);
            }
            m_extras[indice]->setMinimumWidth(
                m_extras[indice]->fontMetrics().horizontalAdvance(QStringLiteral("CONTROLADOR INTERNO")) + 16);
            g->addWidget(new QLabel(QString::fromUtf8(kLinhas[i].rotuloExtra), aba), l, 2);
            g->addWidget(m_extras[indice], l, 3);
        }
        ++l;
    }

    m_edObs30 = novoEdit("edObs30", false);
    m_edObs30->setMaxLength(30);
    auto* rotuloObs30 = new QLabel(QStringLiteral("Observação(Tamanho limitado  a 30 caracteres). Se a Obs tiver mais "
                                                  "de 30 caracteres, utilizar o campo OBSERVAÇÃO, logo abaixo."),
                                   aba);
    rotuloObs30->setWordWrap(true);
    g->addWidget(rotuloObs30, l, 0);
    g->addWidget(m_edObs30, l++, 1, 1, 3);
    m_mmObs = new QPlainTextEdit(aba);
    m_mmObs->setObjectName(QStringLiteral("mmObs"));
    m_mmObs->setFixedHeight(48);
    g->addWidget(new QLabel(QStringLiteral("Observação:"), aba), l, 0, Qt::AlignTop);
    g->addWidget(m_mmObs, l++, 1, 1, 3);
    g->setVerticalSpacing(3);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 1);

    auto botao = [this](const char* nome, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        return b;
    };
    m_btnInserir = botao("btnInserir", QStringLiteral("&Inserir"));
    m_btnAlterar = botao("btnAlterar", QStringLiteral("&Alterar"));
    m_btnExcluir = botao("btnExcluir", QStringLiteral("&Excluir"));
    m_btnOk = botao("BtnOk", QStringLiteral("&Confirmar"));
    m_btnCancel = botao("BtnCancel", QStringLiteral("Cancela&r"));
    m_btnSair = botao("btnSair", QStringLiteral("Sair (Esc)"));

    m_grade = new QTableWidget(this);
    m_grade->setObjectName(QStringLiteral("grdCadastro"));
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->hide();
    m_grade->setColumnCount(16);
    m_grade->setHorizontalHeaderLabels(
        {QStringLiteral("Sequência"), QStringLiteral("Entidade"), QStringLiteral("Nome"),
         QStringLiteral("Titular Atual"), QStringLiteral("Cargo"), QStringLiteral("Titular na Época"),
         QStringLiteral("Cargo"), QStringLiteral("Empresa Prestadora"), QStringLiteral("Telefone"),
         QStringLiteral("Resp. Empresa Prestadora"), QStringLiteral("Resp. Geração dos Dados"),
         QStringLiteral("Cargo"), QStringLiteral("Contabilista"), QStringLiteral("CRC"),
         QStringLiteral("Controle Interno"), QStringLiteral("Cargo")});

    auto* acima = new QHBoxLayout;
    acima->addWidget(m_btnInserir);
    acima->addWidget(m_btnAlterar);
    acima->addWidget(m_btnExcluir);
    acima->addStretch();
    auto* abaixo = new QHBoxLayout;
    abaixo->addStretch();
    abaixo->addWidget(m_btnOk);
    abaixo->addWidget(m_btnCancel);
    abaixo->addWidget(m_btnSair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(abas);
    layout->addLayout(acima);
    layout->addWidget(m_grade, 1);
    layout->addLayout(abaixo);
    // Room for the grid's rows, within the screen.
    QSize tamanho(1000, 700);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size() - QSize(16, 40));
    resize(tamanho);

    connect(m_btnInserir, &QPushButton::clicked, this, &TFrmCadastro::Inserir);
    connect(m_btnAlterar, &QPushButton::clicked, this, &TFrmCadastro::Alterar);
    connect(m_btnExcluir, &QPushButton::clicked, this, &TFrmCadastro::Excluir);
    connect(m_btnOk, &QPushButton::clicked, this, &TFrmCadastro::Confirmar);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFrmCadastro::Cancelar);
    connect(m_btnSair, &QPushButton::clicked, this, &TFrmCadastro::reject);
    connect(m_btnEntidade, &QPushButton::clicked, this, &TFrmCadastro::PesquisaEntidade);
    connect(m_edEmpresa, &QLineEdit::editingFinished, this, &TFrmCadastro::SaiEntidade);
    for (int i = 0; i < kPessoasCadastro; ++i)
        connect(m_btnPesq[std::size_t(i)], &QPushButton::clicked, this, [this, i] { PesquisaPessoa(i); });
    connect(m_grade, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_dados.EmEdicao())
            mostraRegistro();
    });
}

void TFrmCadastro::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    HabilitaConsulta();
    if (!m_dados.Aberto()) {
        protegido([this] { m_dados.Abre(); });
        mostraGrade();
    }
}

bool TFrmCadastro::protegido(const std::function<void()>& acao)
{
    try {
        acao();
        return true;
    } catch (const std::exception& e) {
        m_dm.TrataErroBanco(textoDaExcecao(e));
        return false;
    }
}

void TFrmCadastro::HabilitaConsulta()
{
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
    // Light grey while browsing, the text dark enough to be read there.
    for (QLineEdit* e : edits) {
        e->setEnabled(false);
        e->setStyleSheet(QStringLiteral("background-color: rgb(232,232,232); color: rgb(32,32,32);"));
    }
    m_mmObs->setEnabled(false);
    m_mmObs->setStyleSheet(QStringLiteral("background-color: rgb(232,232,232); color: rgb(32,32,32);"));
    for (QPushButton* b : {m_btnInserir, m_btnAlterar, m_btnExcluir, m_btnOk, m_btnCancel, m_btnSair})
        b->setEnabled(true);
    // A search has no row to write into while browsing.
    m_btnEntidade->setEnabled(false);
    for (QPushButton* b : m_btnPesq)
        b->setEnabled(false);
}

void TFrmCadastro::HabilitaEdicao()
{
    const QList<QLineEdit*> edits = findChildren<QLineEdit*>();
    for (QLineEdit* e : edits) {
        e->setEnabled(true);
        e->setStyleSheet(QString());
    }
    m_mmObs->setEnabled(true);
    m_mmObs->setStyleSheet(QString());
    for (QPushButton* b : {m_btnOk, m_btnCancel, m_btnEntidade})
        b->setEnabled(true);
    for (QPushButton* b : m_btnPesq)
        b->setEnabled(true);
    for (QPushButton* b : {m_btnInserir, m_btnAlterar, m_btnExcluir, m_btnSair})
        b->setEnabled(false);
}

int TFrmCadastro::linhaAtual() const
{
    const int r = m_grade->currentRow();
    return r >= 0 && r < m_dados.Linhas() ? r : (m_dados.Linhas() > 0 ? 0 : -1);
}

void TFrmCadastro::mostraGrade()
{
    const int antes = m_grade->currentRow();
    const QSignalBlocker bloqueio(m_grade);
    m_grade->setRowCount(0);
    protegido([this] {
        const int n = m_dados.Linhas();
        m_grade->setRowCount(n);
        for (int r = 0; r < n; ++r) {
            const RegistroCadastro c = m_dados.Linha(r);
            auto p = [&](PessoaCadastro q) { return m_dados.Pessoa(c.pessoa(q)).value_or(PessoaDesfor{}); };
            const PessoaDesfor ente = p(PessoaCadastro::RespEnte), epoca = p(PessoaCadastro::RespEnteEpoca),
                               prest = p(PessoaCadastro::EmpresaPrest), respPrest = p(PessoaCadastro::RespEmpPrest),
                               gera = p(PessoaCadastro::RespGeraDados), cont = p(PessoaCadastro::Contabilista),
                               ctrl = p(PessoaCadastro::ContrInt);
            const QStringList celulas = {texto(c.SEQUENCIA), texto(c.EMPRESA), m_dados.NomeEmpresa(c.EMPRESA),
                                         ente.nome, ente.cargo, epoca.nome, epoca.cargo, prest.nome, prest.telef,
                                         respPrest.nome, gera.nome, gera.cargo, cont.nome, c.CRC_CONTABILISTA,
                                         ctrl.nome, ctrl.cargo};
            for (int col = 0; col < celulas.size(); ++col)
                m_grade->setItem(r, col, new QTableWidgetItem(celulas[col]));
        }
    });
    // Every title whole; long names up to a width that keeps the others
    // in sight.
    m_grade->resizeColumnsToContents();
    for (int c = 0; c < m_grade->columnCount(); ++c)
        if (m_grade->columnWidth(c) > 220)
            m_grade->setColumnWidth(c, std::max(220, m_grade->horizontalHeader()->sectionSizeHint(c)));
    if (m_grade->rowCount() > 0)
        m_grade->setCurrentCell(qBound(0, antes, m_grade->rowCount() - 1), 0);
    mostraRegistro();
}

void TFrmCadastro::mostraRegistro()
{
    protegido([this] {
        RegistroCadastro r;
        if (m_dados.EmEdicao())
            r = m_dados.Registro();
        else if (linhaAtual() >= 0)
            r = m_dados.Linha(linhaAtual());
        m_edEmpresa->setText(texto(r.EMPRESA));
        m_edNomeEmpresa->setText(m_dados.NomeEmpresa(r.EMPRESA));
        m_edSequencia->setText(texto(r.SEQUENCIA));
        for (int i = 0; i < kPessoasCadastro; ++i) {
            const auto indice = std::size_t(i);
            const PessoaCadastro q = PessoaCadastro(i);
            const PessoaDesfor p = m_dados.Pessoa(r.pessoa(q)).value_or(PessoaDesfor{});
            m_nomes[indice]->setText(p.nome);
            if (q == PessoaCadastro::Contabilista) {
                if (m_dados.EmEdicao())
                    m_nomes[indice]->setText(m_dados.NomeContabilista());
            } else if (m_extras[indice]) {
                m_extras[indice]->setText(q == PessoaCadastro::EmpresaPrest ? p.telef : p.cargo);
            }
        }
        m_edCrc->setText(r.CRC_CONTABILISTA);
        m_edObs30->setText(r.OBS30);
        m_mmObs->setPlainText(r.OBS);
        // A value wider than its field shows its beginning, not its end.
        for (QLineEdit* e : findChildren<QLineEdit*>())
            e->setCursorPosition(0);
    });
}

void TFrmCadastro::sincroniza()
{
    if (!m_dados.EmEdicao())
        return;
    RegistroCadastro r = m_dados.Registro();
    r.SEQUENCIA = inteiro(m_edSequencia->text());
    r.EMPRESA = inteiro(m_edEmpresa->text());
    r.CRC_CONTABILISTA = m_edCrc->text();
    r.OBS30 = m_edObs30->text();
    // The memo cleans what it is given; cleaned here again, before the cut,
    // so that nothing the database's code page refuses reaches the save.
    r.OBS = text::blankUnwritableLines(m_mmObs->toPlainText()).left(kTamanhoObs);
    m_dados.Altera(r);
}

void TFrmCadastro::Inserir()
{
    m_dados.Inserir();
    HabilitaEdicao();
    mostraRegistro();
    m_edEmpresa->setFocus();
}

void TFrmCadastro::Alterar()
{
    if (!m_dados.Alterar(linhaAtual()))
        return;
    HabilitaEdicao();
    mostraRegistro();
}

void TFrmCadastro::Excluir()
{
    if (m_dados.Linhas() == 0)
        return;
    HabilitaConsulta();
    protegido([this] { m_dados.Excluir(linhaAtual()); });
    mostraGrade();
}

void TFrmCadastro::Confirmar()
{
    sincroniza();
    bool gravou = false;
    protegido([&] { gravou = m_dados.Confirmar(); });
    if (!gravou)
        return;
    HabilitaConsulta();
    mostraGrade();
}

void TFrmCadastro::Cancelar()
{
    protegido([this] { m_dados.Cancelar(); });
    HabilitaConsulta();
    mostraGrade();
}

void TFrmCadastro::SaiEntidade()
{
    if (!m_dados.EmEdicao())
        return;
    sincroniza();
    DadosCadastro::ResultadoEntidade resultado = DadosCadastro::ResultadoEntidade::Vazio;
    if (!protegido([&] { resultado = m_dados.SaiEntidade(m_edEmpresa->text()); }))
        return;
    switch (resultado) {
    case DadosCadastro::ResultadoEntidade::Vazio:
        return;
    case DadosCadastro::ResultadoEntidade::NaoEncontrada:
        mostraRegistro();
        PesquisaEntidade();
        return;
    case DadosCadastro::ResultadoEntidade::SemTipo:
        HabilitaConsulta();
        mostraGrade();
        return;
    case DadosCadastro::ResultadoEntidade::Encontrada:
        mostraRegistro();
        return;
    }
}

void TFrmCadastro::PesquisaEntidade()
{
    if (!m_dados.EmEdicao() || !m_pesquisaEmpresa)
        return;
    sincroniza();
    std::optional<int> empresa;
    if (!protegido([&] { empresa = m_pesquisaEmpresa(this); }) || !empresa)
        return;
    RegistroCadastro r = m_dados.Registro();
    r.EMPRESA = *empresa;
    m_dados.Altera(r);
    mostraRegistro();
    m_btnPesq[0]->setFocus();
}

void TFrmCadastro::PesquisaPessoa(int botao)
{
    if (!m_dados.EmEdicao() || !m_pesquisaPessoa || botao < 0 || botao >= kPessoasCadastro)
        return;
    sincroniza();
    std::optional<int> codif;
    if (!protegido([&] { codif = m_pesquisaPessoa(this); }) || !codif)
        return;
    m_dados.DefinePessoa(PessoaCadastro(botao), *codif);
    mostraRegistro();
    if (botao + 1 < kPessoasCadastro)
        m_btnPesq[std::size_t(botao + 1)]->setFocus();
    else
        m_edObs30->setFocus();
}

void TFrmCadastro::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Sair (Esc)", which is off while a row is edited.
    if (event->key() == Qt::Key_Escape && m_dados.EmEdicao()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmCadastro::reject()
{
    // Leaving mid-edit drops the edit and rolls back a transaction a failed
    // "&Confirmar" left open, so that no later commit can store it.
    if (m_dados.EmEdicao())
        protegido([this] { m_dados.Cancelar(); });
    QDialog::reject();
}

} // namespace volda::shell

/*
 * Builds the widgets that the relation dialogs have in common and controls how they are shown. The
 * constructor only lays them out and connects them; exec then has the derived class read its data,
 * places the window and enters the modal loop. Clicks on OK and on the check box reach the derived
 * class through protege, which catches what they throw.
 */
#include "shell/forms/DialogoRelacao.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/forms/CentraNaTela.h"
#include "shell/forms/GradeRelacao.h"

namespace volda::shell {

DialogoRelacao::DialogoRelacao(DependenciasRelacao deps, const QString& caption, const QString& titulo,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
    , m_deps(std::move(deps))
    , m_titulo(new QLabel(titulo, this))
    , m_grade(new GradeRelacao(this))
    , m_memo(new QPlainTextEdit(this))
    , m_checkVazios(new QCheckBox(QStringLiteral("Mostrar Somente os NÃO preenchidos"), this))
    , m_btnOK(new QPushButton(QStringLiteral("&OK"), this))
    , m_btnVoltar(new QPushButton(QStringLiteral("&Voltar"), this))
{
    setWindowTitle(caption);
    resize(1000, 560);
    m_titulo->setObjectName(QStringLiteral("lblTitulo"));
    m_titulo->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; padding: 6px;"
                                           " background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                           " stop:0 #008080, stop:1 black); }"));
    m_grade->setObjectName(QStringLiteral("DBGrid1"));
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setMaximumWidth(300);
    m_checkVazios->setObjectName(QStringLiteral("CheckVazios"));
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    // Push buttons in a QDialog are auto-default, so Enter would press one of them; with this off,
    // Enter typed in the grid does not trigger a save or leave the dialog.
    m_btnOK->setAutoDefault(false);
    m_btnVoltar->setAutoDefault(false);

    auto* meio = new QHBoxLayout;
    meio->addWidget(m_grade, 1);
    meio->addWidget(m_memo);
    auto* barra = new QHBoxLayout;
    barra->addWidget(m_checkVazios);
    barra->addStretch();
    barra->addWidget(m_btnOK);
    barra->addWidget(m_btnVoltar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(m_titulo);
    v->addLayout(meio, 1);
    v->addLayout(barra);

    connect(m_btnOK, &QPushButton::clicked, this, [this] { protege([this] { btnOKClick(); }); });
    connect(m_btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_checkVazios, &QCheckBox::clicked, this, [this] { protege([this] { checkVaziosClick(); }); });
}

int DialogoRelacao::exec()
{
    // The reading is done here because a virtual call in the constructor would not reach the
    // derived class. It is outside protege, so its error goes to the caller of exec.
    abre();
    CentraNaTela(*this);
    return QDialog::exec();
}

void DialogoRelacao::protege(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        // An exception must not pass through Qt's event loop, so it is handed over as an
        // exception_ptr when there is a handler.
        if (!m_deps.relataErro)
            throw;
        m_deps.relataErro(std::current_exception());
    }
}

} // namespace volda::shell

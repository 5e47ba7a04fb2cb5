/*
 * Loads one row of VOLDA_PARAM for editing, checks it and writes it back. InterpretaEscolha splits
 * a line of the CARREGA_COMBO_EMPRESA list into the type and code that CARREGA_DADOS looks up. The
 * edited values live in m_registro until SALVAR_PARAM has posta copy them into the in-memory table
 * m_cdsParam and sends its changes to the database. m_estado tells whether a row is being edited,
 * inserted, only shown or absent, and m_pos is its position, or -1 while no row exists.
 */
#include "shell/parametros/DadosParametros.h"

#include <algorithm>

#include <exception>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "shell/parametros/EdicaoParametros.h"

namespace volda::shell {

namespace {

const QString kErroGravar = QStringLiteral(
    "Erro ao Gravar o Regitro. Entre em contato com seu representante ou suporte técnico.");

QString textoDaExcecao(const std::exception& e)
{
    // DbError keeps its text as a QString in message(); other exceptions offer only what(), read
    // here as UTF-8.
    if (const auto* db = dynamic_cast<const db::DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

// Cleared fields are stored as null, not as empty text.
db::Value valorOuNulo(const QString& texto)
{
    return texto.isEmpty() ? db::Value() : db::Value(texto);
}

// Column name and member of every edited column, in one place for load and post.
struct CampoEditado {
    const char* coluna;
    QString RegistroParametro::*membro;
};

// A column missing here is neither shown nor saved, because registroDaLinha and posta both walk
// this table.
constexpr CampoEditado kCampos[] = {
    {"CTA_DISP", &RegistroParametro::CTA_DISP},
    {"CAD_RELAC_FICHA", &RegistroParametro::CAD_RELAC_FICHA},
    {"RUBZEROS", &RegistroParametro::RUBZEROS},
    {"LICANO", &RegistroParametro::LICANO},
    {"MUNICIPIO", &RegistroParametro::MUNICIPIO},
    {"CONTRATO_PAD", &RegistroParametro::CONTRATO_PAD},
    {"FORMA_IMPORTA_ARQAUX", &RegistroParametro::FORMA_IMPORTA_ARQAUX},
    {"PATH_ARQUIVO_EXEC_UG", &RegistroParametro::PATH_ARQUIVO_EXEC_UG},
    {"PATH_ARQUIVO_MGS_UG", &RegistroParametro::PATH_ARQUIVO_MGS_UG},
};

} // namespace

EscolhaParametro InterpretaEscolha(const QString& texto)
{
    const QString t = texto.trimmed();
    EscolhaParametro e;
    e.Tipo = t.left(1);
    // "EMPRESA:     12 - ABC - SUL" gives type "E" and code "12": only the first dash after the
    // colon counts, so dashes in the name do no harm. "CONSOLIDADO: 0" has no dash and leaves the
    // code empty, which CARREGA_DADOS reads as 0.
    const int doisPontos = t.indexOf(QLatin1Char(':'));
    const int traco = doisPontos < 0 ? -1 : t.indexOf(QLatin1Char('-'), doisPontos + 1);
    if (doisPontos >= 0 && traco > doisPontos)
        e.Empresa = t.mid(doisPontos + 1, traco - doisPontos - 1).trimmed();
    return e;
}

DadosParametros::DadosParametros(Tdm& dm, ui::MessageDialogs& dialogos)
    : m_dm(dm)
    , m_dialogos(dialogos)
{
}

QStringList DadosParametros::CARREGA_COMBO_EMPRESA()
{
    QStringList lista;
    db::Transaction tr(m_dm.Conexao(), db::Transaction::Mode::ReadOnly);
    // InterpretaEscolha depends on this layout: the first letter becomes the type, and the code
    // stands between the colon and the dash.
    db::Statement st(tr, QStringLiteral(
                             "select 'CONSOLIDADO: 0' AS NOME from CADCLI"
                             " union all select 'EMPRESA:     '||EMPRESA||' - '||NOME AS NOME from TABEMPRESA"
                             " union all select 'GRUPO:       '||GRUPO||' - '||DESCRICAO AS NOME from TABEMPGRUPO"
                             " order by 1"));
    st.open();
    while (st.next())
        lista << st.text(0);
    return lista;
}

bool DadosParametros::CARREGA_DADOS(const QString& Tipo, const QString& Empresa)
{
    // A row still in edit is saved before another replaces it; if that fails, the row and its
    // changes stay where they are.
    if (EmEdicao() && !SALVAR_PARAM()) {
        Mensagem(m_dialogos, m_msg, ui::DialogType::Error);
        return false;
    }

    const QString empresa = Empresa.trimmed();
    // Read into a local table first, so a failed query leaves the current row and state untouched.
    db::MemTable carregada;
    try {
        db::Transaction tr(m_dm.Conexao(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select * from VOLDA_PARAM where TIPO = :TIPO"
                                            " and coalesce(EMPRESA, 0) = :EMPRESA"));
        st.bind("TIPO", Tipo);
        st.bind("EMPRESA", empresa.isEmpty() ? QStringLiteral("0") : empresa);
        carregada.load(st);
    } catch (const std::exception& e) {
        Mensagem(m_dialogos, QStringLiteral("Erro: ") + textoDaExcecao(e), ui::DialogType::Error);
        return false;
    }

    m_cdsParam = std::move(carregada);
    m_tipo = Tipo;
    m_empresa = empresa;
    if (m_cdsParam.rowCount() > 0) {
        m_pos = 0;
        m_registro = registroDaLinha();
        m_estado = Estado::Editando;
    } else {
        // With no stored row, -1 makes posta append one at the next save.
        m_pos = -1;
        m_registro = {};
        m_estado = Estado::Inserindo;
    }
    return true;
}

bool DadosParametros::SALVAR_PARAM()
{
    m_msg.clear();
    if (!EmEdicao()) {
        m_msg = kErroGravar;
        return false;
    }
    m_campoRecusado.clear();
    const QString licano = m_registro.LICANO.trimmed();
    // An empty year is allowed; "24" is refused and "2024" passes.
    if (!licano.isEmpty() && licano.size() < 4) {
        m_msg = QStringLiteral("Informe o ano com 4 dígitos.");
        m_campoRecusado = QStringLiteral("LICANO");
        return false;
    }
    // The mask is a number of zeros ("000"); anything else is no mask.
    const QString mascara = m_registro.RUBZEROS.trimmed();
    // all_of is true for an empty text, so a blank mask passes.
    if (!std::all_of(mascara.begin(), mascara.end(), [](QChar c) { return c == u'0'; })) {
        m_msg = QStringLiteral("A máscara da rubrica da despesa deve ter somente zeros, por exemplo 000.");
        m_campoRecusado = QStringLiteral("RUBZEROS");
        return false;
    }

    try {
        // Written back to the record, so the screen's data and the row agree: " São José " becomes
        // "Sao Jose".
        m_registro.MUNICIPIO = RemoveAcentos(m_registro.MUNICIPIO.trimmed());
        // Works in memory only, so it can come before the transaction. After a failed save it may
        // run again: m_pos then points at the row already appended, which is updated, not added
        // twice.
        posta();
        // Named until the row is stored or let go: a run refused meanwhile
        // says the parameters are being saved, and by whom.
        const QString quem = m_dm.Login().NomeUsuario.trimmed().isEmpty() ? m_dm.Login().LoginUsuario
                                                                           : m_dm.Login().NomeUsuario;
        const EdicaoParametrosNomeada nomeada(m_dm.Conexao(), quem);
        if (!m_dm.TransacaoDBAtiva())
            m_dm.IniciaTransacaoDB();
        db::MemTable::ApplyOptions opcoes;
        opcoes.tableName = QStringLiteral("VOLDA_PARAM");
        // The table has no key: a row is found by all its old values.
        opcoes.mode = db::MemTable::UpdateMode::WhereAll;
        opcoes.maxErrors = -1;
        const int erros = m_cdsParam.applyUpdates(*m_dm.TransacaoDB(), opcoes);
        m_dm.ErrosAtualizacao = erros;
        if (erros > 0) {
            // The change stays pending and the row in edit mode: a retry
            // sends it again.
            m_dm.RollbackTransacaoDB();
            m_msg = kErroGravar;
            return false;
        }
        m_dm.CommitTransacaoDB();
        // Only after the commit are the changes taken as stored; if the commit throws, they stay
        // pending for a retry.
        m_cdsParam.mergeApplied();
        m_estado = Estado::Navegando;
        m_msg = QStringLiteral("Configuração salva com sucesso.");
        return true;
    } catch (const std::exception& e) {
        // Nothing of a failed save may stay half-written in an open
        // transaction that a later, unrelated commit would store.
        if (m_dm.TransacaoDBAtiva()) {
            try {
                m_dm.RollbackTransacaoDB();
            } catch (const std::exception&) {
                // The connection is gone; the engine drops the transaction.
            }
        }
        m_msg = QStringLiteral("Erro: ") + textoDaExcecao(e);
        return false;
    }
}

void DadosParametros::Altera(const RegistroParametro& registro)
{
    if (m_estado == Estado::Fechado)
        return;
    // A row being inserted keeps its state; only a shown row turns to editing.
    if (m_estado == Estado::Navegando)
        m_estado = Estado::Editando;
    m_registro = registro;
}

void DadosParametros::Cancela()
{
    // Dropping the changes also removes a row that was only appended. With nothing left the state
    // becomes closed, and Altera ignores input until the next load.
    m_cdsParam.cancelUpdates();
    if (m_cdsParam.rowCount() > 0) {
        m_pos = 0;
        m_registro = registroDaLinha();
        m_estado = Estado::Navegando;
    } else {
        m_pos = -1;
        m_registro = {};
        m_estado = Estado::Fechado;
    }
}

void DadosParametros::posta()
{
    if (m_pos < 0) {
        db::MemTable::Row linha(std::size_t(m_cdsParam.columnCount()));
        linha[std::size_t(m_cdsParam.requireColumn(QStringLiteral("TIPO")))] = m_tipo;
        // The general row is kept with a null code.
        if (m_tipo != QLatin1String("C") && !m_empresa.isEmpty())
            linha[std::size_t(m_cdsParam.requireColumn(QStringLiteral("EMPRESA")))] = m_empresa;
        for (const CampoEditado& c : kCampos)
            linha[std::size_t(m_cdsParam.requireColumn(QLatin1String(c.coluna)))] = valorOuNulo(m_registro.*c.membro);
        m_pos = m_cdsParam.append(std::move(linha));
        return;
    }
    for (const CampoEditado& c : kCampos) {
        const int col = m_cdsParam.requireColumn(QLatin1String(c.coluna));
        const db::Value novo = valorOuNulo(m_registro.*c.membro);
        // Columns that did not change are not set, so saving an unedited row sets nothing.
        if (m_cdsParam.value(m_pos, col) != novo)
            m_cdsParam.setValue(m_pos, col, novo);
    }
}

RegistroParametro DadosParametros::registroDaLinha() const
{
    RegistroParametro r;
    for (const CampoEditado& c : kCampos)
        r.*c.membro = m_cdsParam.value(m_pos, QLatin1String(c.coluna)).toString();
    return r;
}

} // namespace volda::shell

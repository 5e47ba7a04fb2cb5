/*
 * Keeps one table in memory and edits a single row at a time in a separate buffer, so typing does
 * not touch the table. Confirming checks the buffer, writes it into the in-memory table, applies
 * the pending changes inside the explicit transaction of m_dm, then commits and merges. Cancelling
 * and deleting end by reading the table again, which also empties the name caches. m_estado says
 * whether the buffer is being edited, and m_pos ties it to its table row, with -1 for none yet.
 * Look-ups use their own short read-only transactions on the same connection.
 */
#include "shell/cadastro/DadosCadastro.h"

#include <exception>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/basedados/Tdm.h"
#include "shell/funcoes/Recusas.h"

namespace volda::shell {

namespace {

// The checks of "&Confirmar", in order: the column tested here, its
// message in kMsgPessoa.
constexpr const char* kColunasPessoa[kPessoasCadastro] = {
    "CODIF_RESPENTE",      "CODIF_RESPENTE_EPOCA", "CODIF_EMPRESA_PREST", "CODIF_RESPEMP_PREST",
    "CODIF_RESPGERADADOS", "CODIF_CONTABILISTA",   "CODIF_CONTRINT",
};

// The persons as the dialog names them.
const QString kNomesPessoa[kPessoasCadastro] = {
    QStringLiteral("atual Titular Responsável pelo ente jurisdicionado"),
    QStringLiteral("Titular Responsável pelo ente jurisdicionado na época das Informações"),
    QStringLiteral("Empresa Prestadora do Serviço de Informática"),
    QStringLiteral("Responsável pela Empresa Prestadora do Serviço de Informática"),
    QStringLiteral("Responsável pela geração dos Dados e Informações"),
    QStringLiteral("Contabilista responsável pelos Dados e Informações"),
    QStringLiteral("Responsável pelo Controle Interno"),
};

// The message of each check of "&Confirmar" above.
const QString kMsgPessoa[kPessoasCadastro] = {
    QStringLiteral("Informações do atual Titular Responsável pelo ente jurisdicionado deve ser informado!"),
    QStringLiteral("Informações do Titular Responsável pelo ente jurisdicionado na época das Informações "
                   "deve ser informado!"),
    QStringLiteral("Informações da Empresa Prestadora do Serviço de Informática deve ser informado!"),
    QStringLiteral("Responsável pela Empresa Prestadora do Serviço de Informática  deve ser informado!"),
    QStringLiteral("Informações  do Responsável pela geração dos Dados e Informações deve ser informado!"),
    QStringLiteral("Informações  do Contabilista responsável pelos Dados e Informações deve ser informado!"),
    QStringLiteral("Informações do Responsável pelo Controle Interno deve ser informado!"),
};

std::optional<int> inteiro(const db::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return int(v.toInt64());
}

db::Value valor(const std::optional<int>& v)
{
    return v ? db::Value(*v) : db::Value();
}

// An empty text becomes null, so clearing a field in the edit buffer stores null rather than an
// empty string.
db::Value valor(const QString& texto)
{
    return texto.isEmpty() ? db::Value() : db::Value(texto);
}

// Database errors give their own message; for the rest what() is read as UTF-8, the encoding
// toStdString() writes.
QString textoDaExcecao(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const db::DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

} // namespace

DadosCadastro::DadosCadastro(Tdm& dm, ui::MessageDialogs& dialogos)
    : m_dm(dm)
    , m_dialogos(dialogos)
{
}

QString DadosCadastro::ColunaPessoa(PessoaCadastro p)
{
    return QLatin1String(kColunasPessoa[int(p)]);
}

void DadosCadastro::Abre()
{
    if (!m_aberto)
        Reabre();
}

void DadosCadastro::Reabre()
{
    // Marked closed before the query: if loading throws, the old rows stay in m_cds but the next
    // Abre() tries again. Loading into a local table first keeps a failed read from leaving a
    // half-filled one.
    m_aberto = false;
    m_pessoas.clear();
    m_empresas.clear();
    db::MemTable lida;
    lida.loadQuery(m_dm.Conexao(), QStringLiteral("select * from volda_cadastro"));
    m_cds = std::move(lida);
    m_aberto = true;
}

RegistroCadastro DadosCadastro::Linha(int pos) const
{
    RegistroCadastro r;
    r.SEQUENCIA = inteiro(m_cds.value(pos, QStringLiteral("SEQUENCIA")));
    r.EMPRESA = inteiro(m_cds.value(pos, QStringLiteral("EMPRESA")));
    // The array shares the order of PessoaCadastro with kColunasPessoa, so a new person needs its
    // entry at the same index in the enum, the columns, the names and the messages.
    for (int i = 0; i < kPessoasCadastro; ++i)
        r.pessoas[std::size_t(i)] = inteiro(m_cds.value(pos, QLatin1String(kColunasPessoa[i])));
    r.CRC_CONTABILISTA = m_cds.value(pos, QStringLiteral("CRC_CONTABILISTA")).toString();
    r.OBS = m_cds.value(pos, QStringLiteral("OBS")).toString();
    r.OBS30 = m_cds.value(pos, QStringLiteral("OBS30")).toString();
    return r;
}

std::optional<PessoaDesfor> DadosCadastro::Pessoa(std::optional<int> codif)
{
    if (!codif)
        return std::nullopt;
    auto it = m_pessoas.find(*codif);
    if (it != m_pessoas.end())
        return it->second;
    std::optional<PessoaDesfor> p;
    db::Transaction tr(m_dm.Conexao(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select codif, nome, cargo, telef, crcinsc from desfor"
                                        " where codif = :CODIF"));
    st.bind("CODIF", *codif);
    st.open();
    if (st.next())
        p = PessoaDesfor{st.text("NOME"), st.text("CARGO"), st.text("TELEF")};
    // Unknown codes are cached too, as nullopt, so a missing person costs one query until Reabre()
    // clears the map.
    m_pessoas.emplace(*codif, p);
    return p;
}

QString DadosCadastro::NomeEmpresa(std::optional<int> empresa)
{
    if (!empresa)
        return {};
    auto it = m_empresas.find(*empresa);
    if (it != m_empresas.end())
        return it->second;
    QString nome;
    db::Transaction tr(m_dm.Conexao(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select empresa, nome from tabempresa where empresa = :EMPRESA"));
    st.bind("EMPRESA", *empresa);
    st.open();
    if (st.next())
        nome = st.text("NOME");
    m_empresas.emplace(*empresa, nome);
    return nome;
}

QString DadosCadastro::NomeContabilista()
{
    // Tests presence, not content: an entity with a blank accountant name still overrides the
    // DESFOR name.
    if (m_nomeContabilistaEntidade)
        return *m_nomeContabilistaEntidade;
    const auto p = Pessoa(m_registro.pessoa(PessoaCadastro::Contabilista));
    return p ? p->nome : QString();
}

void DadosCadastro::Altera(const RegistroCadastro& registro)
{
    if (!EmEdicao())
        return;
    // The name taken from the entity belongs to the code that was there; once another accountant
    // is chosen it must go, or NomeContabilista() would keep showing the old one.
    if (registro.pessoa(PessoaCadastro::Contabilista) != m_registro.pessoa(PessoaCadastro::Contabilista))
        m_nomeContabilistaEntidade.reset();
    m_registro = registro;
}

void DadosCadastro::DefinePessoa(PessoaCadastro p, int codif)
{
    if (!EmEdicao())
        return;
    if (p == PessoaCadastro::Contabilista)
        m_nomeContabilistaEntidade.reset();
    m_registro.pessoa(p) = codif;
}

void DadosCadastro::Inserir()
{
    m_estado = Estado::Inserindo;
    // Without a position, posta() appends a row instead of overwriting one.
    m_pos = -1;
    m_registro = {};
    m_nomeContabilistaEntidade.reset();
}

bool DadosCadastro::Alterar(int pos)
{
    if (m_cds.rowCount() == 0 || pos < 0 || pos >= m_cds.rowCount())
        return false;
    m_estado = Estado::Editando;
    m_pos = pos;
    m_registro = Linha(pos);
    m_nomeContabilistaEntidade.reset();
    return true;
}

bool DadosCadastro::Excluir(int pos)
{
    if (m_cds.rowCount() == 0 || pos < 0 || pos >= m_cds.rowCount())
        return false;
    // An edit in progress is abandoned even when the answer is No, since the Reabre() below
    // replaces the rows that m_pos refers to.
    m_estado = Estado::Navegando;
    m_pos = -1;
    bool excluiu = false;
    if (m_dialogos.messageBox(QStringLiteral("Aviso"), QStringLiteral("Deseja excluir Registro ?"),
                              ui::BoxIcon::Question, ui::Button::Yes | ui::Button::No, ui::defaultNo())
        == ui::Button::Yes) {
        m_cds.deleteRow(pos);
        // So far the row is gone only from the in-memory table; this sends the deletion to the
        // database. When it fails, the rollback and the reload bring the row back.
        excluiu = aplica();
        if (excluiu) {
            m_dm.CommitTransacaoDB();
        } else if (m_dm.TransacaoDBAtiva()) {
            m_dm.RollbackTransacaoDB();
        }
    }
    Reabre();
    return excluiu;
}

// Looks only for missing values and stops at the first: with SEQUENCIA 1, EMPRESA 2 and no
// persons, the message is the one for RespEnte. Whether the codes exist is left to
// VerificaCadastrados().
QString DadosCadastro::Verifica() const
{
    if (!m_registro.SEQUENCIA)
        return QStringLiteral("Sequência deve ser informado!");
    if (!m_registro.EMPRESA)
        return QStringLiteral("Entidade deve ser informada!");
    for (int i = 0; i < kPessoasCadastro; ++i) {
        if (!m_registro.pessoas[std::size_t(i)])
            return kMsgPessoa[i];
    }
    return {};
}

// Codes left empty are skipped here, because Confirmar() runs Verifica() first and that already
// refuses them.
QString DadosCadastro::VerificaCadastrados()
{
    db::Transaction tr(m_dm.Conexao(), db::Transaction::Mode::ReadOnly);
    if (m_registro.EMPRESA) {
        db::Statement st(tr, QStringLiteral("select 1 from TABEMPRESA where EMPRESA = :EMPRESA"));
        st.bind("EMPRESA", *m_registro.EMPRESA);
        st.open();
        if (!st.next())
            return RecusaEntidadeNaoEncontrada(QString::number(*m_registro.EMPRESA));
    }
    db::Statement st(tr, QStringLiteral("select 1 from DESFOR where CODIF = :CODIF"));
    for (int i = 0; i < kPessoasCadastro; ++i) {
        const std::optional<int>& codif = m_registro.pessoas[std::size_t(i)];
        if (!codif)
            continue;
        st.bind("CODIF", *codif);
        st.open();
        const bool existe = st.next();
        // Closed on each round so that the same statement can be bound to the next code.
        st.close();
        if (!existe)
            return QStringLiteral("Pessoa %1 não encontrada (%2): escolha-a pela pesquisa.")
                .arg(*codif)
                .arg(kNomesPessoa[i]);
    }
    return {};
}

bool DadosCadastro::Confirmar()
{
    if (!EmEdicao())
        return false;
    const QString falha = Verifica();
    if (!falha.isEmpty()) {
        m_dialogos.messageBox(QStringLiteral("Atenção"), falha, ui::BoxIcon::Warning, ui::Button::Ok);
        return false;
    }
    // Runs on a complete buffer and before posta(), so a refused code leaves the in-memory table
    // untouched.
    const QString ausente = VerificaCadastrados();
    if (!ausente.isEmpty()) {
        MostraRecusa(m_dialogos, ausente);
        return false;
    }
    posta();
    // A failed apply keeps the row pending with the transaction open:
    // the next "&Confirmar" finishes it, "Cancela&r" rolls it back.
    if (!aplica())
        return false;
    m_dm.CommitTransacaoDB();
    // Comes after the commit, so an exception from the commit leaves the changes unmerged and the
    // edit still open.
    m_cds.mergeApplied();
    m_estado = Estado::Navegando;
    m_pos = -1;
    m_nomeContabilistaEntidade.reset();
    return true;
}

void DadosCadastro::Cancelar()
{
    m_estado = Estado::Navegando;
    m_pos = -1;
    m_registro = {};
    m_nomeContabilistaEntidade.reset();
    // Drops a row that a failed Confirmar() had already posted; the rollback then undoes whatever
    // part of it reached the database, before the reload reads the stored state.
    m_cds.cancelUpdates();
    if (m_dm.TransacaoDBAtiva())
        m_dm.RollbackTransacaoDB();
    Reabre();
}

DadosCadastro::ResultadoEntidade DadosCadastro::SaiEntidade(const QString& codigo)
{
    const QString texto = codigo.trimmed();
    if (texto.isEmpty())
        return ResultadoEntidade::Vazio;
    bool ok = false;
    const int empresa = texto.toInt(&ok);
    // Text such as "12a" is not a number and counts as an unknown entity without a query.
    if (!ok) {
        m_registro.EMPRESA.reset();
        return ResultadoEntidade::NaoEncontrada;
    }

    db::Value tipo;
    QString crc, nomeCont;
    bool achou = false;
    {
        // The inner block ends this read transaction before the warning waits for the user and
        // before Cancelar() reads the table again on the same connection.
        db::Transaction tr(m_dm.Conexao(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select empresa, nome, codaudesp, tipo, crc_cont, nome_cont"
                                            " from TABEMPRESA where empresa = :EMPRESA"));
        st.bind("EMPRESA", empresa);
        st.open();
        if (st.next()) {
            achou = true;
            tipo = st.value("TIPO");
            crc = st.text("CRC_CONT").trimmed();
            nomeCont = st.text("NOME_CONT").trimmed();
        }
    }
    if (!achou) {
        m_registro.EMPRESA.reset();
        return ResultadoEntidade::NaoEncontrada;
    }
    if (tipo.isNull() || tipo.toString().trimmed().isEmpty()) {
        m_dialogos.messageBox(
            QStringLiteral("Atenção!"),
            QStringLiteral("Tipo da Entidade Não Definido!\rEntre no módulo contas, no menu "
                           "\"Cadastro Auxiliares\" - \"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\""),
            ui::BoxIcon::Warning, ui::Button::Ok);
        // The whole edit is discarded, not just the entity, so a caller that gets SemTipo must
        // reload what it shows from this object.
        Cancelar();
        return ResultadoEntidade::SemTipo;
    }
    if (EmEdicao()) {
        m_registro.EMPRESA = empresa;
        m_registro.CRC_CONTABILISTA = crc;
        m_nomeContabilistaEntidade = nomeCont;
    }
    return ResultadoEntidade::Encontrada;
}

void DadosCadastro::posta()
{
    db::MemTable::Row linha(std::size_t(m_cds.columnCount()));
    // An altered row starts as a copy, so table columns that the buffer does not carry keep their
    // values.
    if (m_pos >= 0)
        linha = m_cds.row(m_pos);
    auto define = [&](const char* coluna, const db::Value& v) {
        linha[std::size_t(m_cds.requireColumn(QLatin1String(coluna)))] = v;
    };
    define("SEQUENCIA", valor(m_registro.SEQUENCIA));
    define("EMPRESA", valor(m_registro.EMPRESA));
    for (int i = 0; i < kPessoasCadastro; ++i)
        define(kColunasPessoa[i], valor(m_registro.pessoas[std::size_t(i)]));
    define("CRC_CONTABILISTA", valor(m_registro.CRC_CONTABILISTA));
    define("OBS", valor(m_registro.OBS));
    define("OBS30", valor(m_registro.OBS30));
    if (m_pos >= 0) {
        // An unchanged row is left alone, so confirming without edits does not mark it as
        // modified.
        if (linha != m_cds.row(m_pos))
            m_cds.setRow(m_pos, std::move(linha));
    } else {
        // Keeping the new position makes a second Confirmar() after a failed apply rewrite this
        // row; with -1 it would append a duplicate.
        m_pos = m_cds.append(std::move(linha));
    }
}

bool DadosCadastro::aplica()
{
    try {
        // A transaction left open by an earlier failed apply is used again, so the first attempt
        // and the retry are committed or rolled back together.
        if (!m_dm.TransacaoDBAtiva())
            m_dm.IniciaTransacaoDB();
        db::MemTable::ApplyOptions opcoes;
        opcoes.tableName = QStringLiteral("VOLDA_CADASTRO");
        // The table has no key: a row is found by all its old values.
        opcoes.mode = db::MemTable::UpdateMode::WhereAll;
        opcoes.maxErrors = 0;
        const int erros = m_cds.applyUpdates(*m_dm.TransacaoDB(), opcoes,
                                             [this](const db::MemTable::ApplyError& e) {
                                                 m_dm.TrataErroBanco(e.error.message());
                                                 return db::MemTable::ReconcileAction::Skip;
                                             });
        m_dm.ErrosAtualizacao = erros;
        return erros == 0;
    } catch (const std::exception& e) {
        // Exceptions are shown here and become false, so callers treat them like rejected rows.
        m_dm.TrataErroBanco(textoDaExcecao(e));
        return false;
    }
}

} // namespace volda::shell

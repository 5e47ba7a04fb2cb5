/*
 * Opens and keeps the program's three database connections and the data read from them. Each
 * connection has a hook that runs just before it connects, checks the configuration and returns
 * the parameters; the hooks share m_ctx and m_credenciais. For the exercise and chart databases a
 * failure is shown in a box and ends in ProgramTermination, while the previous year's problems are
 * thrown as errors the caller can survive. Construction already opens the exercise database
 * through AtualizaMexer, so it can throw. The explicit transaction belongs to the exercise
 * connection and is dropped before that connection is closed or reopened.
 */
#include "shell/basedados/Tdm.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/basedados/FalhaConexao.h"
#include "shell/basedados/ProgramTermination.h"
#include "shell/basedados/TestaConexao.h"
#include "shell/basedados/TextoValor.h"
#include "shell/config/CaminhoPorCodigo.h"
#include "shell/config/KolvIni.h"
#include "shell/erros/ConsultasErroBancoConexao.h"
#include "shell/erros/TrataErroBanco.h"

namespace volda::shell {

namespace {

const QString kErroBase = QStringLiteral("Erro na Base de Dados");

} // namespace

// The hooks capture this but run only when a connection is first asked for, which is in the last
// line of the body. An empty clienteCarregavel is replaced by the real client library test.
Tdm::Tdm(const ConfigContext& ctx, ui::MessageDialogs& dialogs, CredenciaisBanco credenciais,
         std::function<bool()> clienteCarregavel)
    : m_ctx(ctx),
      m_dialogs(dialogs),
      m_credenciais(std::move(credenciais)),
      m_clienteCarregavel(clienteCarregavel ? std::move(clienteCarregavel) : std::function<bool()>(ClienteFirebirdCarregavel)),
      m_conexao([this] { return ConexaoBeforeConnect(); },
                [this](const db::DbError& e, const db::ConnectionParams& p) { ConexaoFalhou(e, p); }),
      m_conexaoAnt([this] { return ConexaoAntBeforeConnect(); }),
      m_conexaoPCASP([this] { return ConexaoPCASPBeforeConnect(); })
{
    ErrosAtualizacao = 0;
    // Must come before AtualizaMexer. With the connection still closed and the number -1, TCadCli
    // runs no query; on an open connection its constructor would go on to the context call and the
    // column upgrade.
    m_cadcli = std::make_unique<TCadCli>(m_conexao, -1);
    AtualizaMexer();
}

Tdm::~Tdm()
{
    // The transaction must go before its connection.
    m_transacaoDB.reset();
}

QString Tdm::leKolvPrograma(const QString& chave) const
{
    return ini::IniFile::readValue(ArquivoKolvPrograma(m_ctx), QStringLiteral("KOLV"), chave);
}

// Checks from the cause to the effect: the file exists, its entries are usable, and only then the
// path is built. A failing attach goes to ConexaoFalhou.
db::ConnectionParams Tdm::ConexaoBeforeConnect()
{
    // Without Kolv.ini there is no year and no database path: say which
    // file is missing and where, not that a database was not found.
    const QString kolv = ArquivoKolvPrograma(m_ctx);
    if (!QFileInfo(kolv).isFile()) {
        m_dialogs.messageBox(
            QStringLiteral("Arquivo de configuração não encontrado"),
            QStringLiteral("O arquivo de configuração Kolv.ini não foi encontrado na pasta %1 (procurado em %2).\r"
                           "Ele informa o ano do exercício e onde estão as Bases de Dados. Execute o programa na "
                           "pasta do Kolv.ini ou informe essa pasta com a opção --pasta-kolv PASTA.\r"
                           "O Sistema será finalizado.")
                .arg(QDir::toNativeSeparators(QDir::cleanPath(m_ctx.pastaPrograma)), QDir::toNativeSeparators(kolv)),
            ui::BoxIcon::Error, ui::Button::Ok);
        throw ProgramTermination(QStringLiteral("Kolv.ini não encontrado: ") + kolv);
    }
    // A file that names no usable year or database folder would only give
    // "database not found" for a path nobody wrote: name the entry.
    if (const QString falha = FalhaKolvIni(m_ctx); !falha.isEmpty()) {
        m_dialogs.messageBox(QStringLiteral("Arquivo de configuração inválido"),
                             falha + QStringLiteral("\rO Sistema será finalizado."), ui::BoxIcon::Error,
                             ui::Button::Ok);
        throw ProgramTermination(falha);
    }
    // No trial connection first: the attach itself is the trial, and a
    // second attach would cost the engine a database open and close.
    const QString ano = leKolvPrograma(QStringLiteral("ano"));
    // With ano=2024 this is KOLV2024.FDB. It is joined to the folder without a separator, so the
    // folder text has to end in one.
    const QString arquivo = QStringLiteral("KOLV") + ano + QStringLiteral(".FDB");
    return ParametrosConexaoPadrao(m_credenciais, CaminhoPorCodigo(m_ctx, QStringLiteral("B")) + arquivo);
}

// Runs when the attach itself fails. It must not return, since Conexao() has no connection to hand
// out.
void Tdm::ConexaoFalhou(const db::DbError& falha, const db::ConnectionParams& params)
{
    // Each cause its own text: a user can act on a wrong password or a
    // server that is down, not on "not found".
    const QString& caminho = params.database;
    const CausaFalhaConexao causa = ClassificaFalhaConexao(falha, caminho);
    m_dialogs.messageBox(kErroBase, MensagemFalhaConexao(causa, caminho), ui::BoxIcon::Error, ui::Button::Ok);
    // The last argument is true only when another process holds the database, so whoever catches
    // this can tell a case worth retrying from the rest.
    throw ProgramTermination(QStringLiteral("Base de dados do exercício não pôde ser aberta: ") + caminho
                             + QStringLiteral(" (") + falha.message() + u')',
                             causa == CausaFalhaConexao::EmUso);
}

// Unlike the current year's hook, this one makes a trial connection first, because the cause
// decides what happens: a missing file at most warns, any other cause throws. After a missing file
// the parameters are still returned and the attach is attempted as usual.
db::ConnectionParams Tdm::ConexaoAntBeforeConnect()
{
    const QString ano = leKolvPrograma(QStringLiteral("ano"));
    static const QRegularExpression ehAno(QStringLiteral("^[0-9]{1,4}$"));
    // The pattern admits one to four digits and the second test excludes zero, so the subtraction
    // below cannot give a negative year. For 2024 the file is KOLV2023.FDB.
    if (!ehAno.match(ano).hasMatch() || ano.toInt() < 1)
        throw ErroConfiguracao(
            QStringLiteral("O ano do exercício informado no arquivo Kolv.ini (chave \"ano\" da seção KOLV) não é "
                           "válido: \"%1\".\rInforme o ano com quatro algarismos, por exemplo ano=2024.")
                .arg(ano));
    const QString arquivo = QStringLiteral("KOLV%1.FDB").arg(ano.toInt() - 1);
    QString caminho;
    if (const auto falha = TestaConexaoFalha(m_ctx, m_credenciais, arquivo, QStringLiteral("DA"), &caminho)) {
        const CausaFalhaConexao causa = ClassificaFalhaConexao(*falha, caminho);
        // Only a missing file lets the run go on with December's text files;
        // a file that is there but cannot be read now is told, not taken for
        // an absent one.
        if (causa != CausaFalhaConexao::ArquivoAusente)
            throw ErroBancoIndisponivel(MensagemFalhaBancoAnterior(causa, caminho));
        if (m_avisaArquivosTexto)
            m_dialogs.messageBox(QStringLiteral("Atenção"), MensagemFalhaBancoAnterior(causa, caminho),
                                 ui::BoxIcon::Warning, ui::Button::Ok);
    }
    return ParametrosConexaoPadrao(m_credenciais, CaminhoPorCodigo(m_ctx, QStringLiteral("BA")) + arquivo);
}

// The flag matters only if get() has to connect, since the hook reads it then. The guard restores
// it even when the hook throws, so a later ConexaoAnt() warns again.
db::Connection& Tdm::ConexaoAntSemArquivosTexto()
{
    m_avisaArquivosTexto = false;
    const auto restaura = qScopeGuard([this] { m_avisaArquivosTexto = true; });
    db::Connection& anterior = m_conexaoAnt.get();
    // The ownership check runs once per attachment. The pointer is stored only after the check
    // passes, so a database of another system is refused at each call, not just the first. It is
    // compared and never dereferenced.
    if (&anterior != m_anteriorDoSistema) {
        const QString alheia = MensagemBancoDeOutroSistema(anterior, anterior.params().database);
        if (!alheia.isEmpty())
            throw ErroBancoIndisponivel(alheia);
        m_anteriorDoSistema = &anterior;
    }
    return anterior;
}

// The client library is tested before the database, because without it the trial connection would
// fail too and be reported as a missing file.
db::ConnectionParams Tdm::ConexaoPCASPBeforeConnect()
{
    if (!m_clienteCarregavel()) {
        m_dialogs.messageBox(
            kErroBase,
            QStringLiteral("Um arquivo DLL necessário para o correto funcionamento do sistema não foi encontrado "
                           "(dbxfb.dlll) !!! \r\rSOLUÇÃO:\rFaça atualização do sistema utilizando o atualizador "
                           "automático e marque a opção \"Biblioteca para Conexão Nova\" .\r\r"
                           "O Sistema será finalizado."),
            ui::BoxIcon::Error, ui::Button::Ok);
        throw ProgramTermination(QStringLiteral("Biblioteca cliente do Firebird não encontrada."));
    }
    const QString arquivo = QStringLiteral("TCE_PCASP.FDB");
    if (!TestaConexao(m_ctx, m_credenciais, arquivo, QStringLiteral("TD"))) {
        m_dialogs.messageBox(kErroBase,
                             QStringLiteral("Base de Dados do sistema não encontrada ") + arquivo
                                 + QStringLiteral("!!! O Sistema será finalizado."),
                             ui::BoxIcon::Error, ui::Button::Ok);
        throw ProgramTermination(QStringLiteral("Base de dados do plano de contas não encontrada: ") + arquivo);
    }
    db::ConnectionParams p =
        ParametrosConexaoPadrao(m_credenciais, CaminhoPorCodigo(m_ctx, QStringLiteral("TB")) + arquivo);
    // Replaces the charset for this database only; the other two hooks keep what
    // ParametrosConexaoPadrao returns.
    p.charset = QStringLiteral("WIN1252");
    return p;
}

// The transaction goes first because it works on this connection. The next Conexao() opens the
// database again through the hook, while the tables and the year already read stay as they are.
void Tdm::FechaConexao()
{
    m_transacaoDB.reset();
    m_conexao.close();
}

// A reference obtained from IniciaTransacaoDB is invalid after this call, and the work of that
// transaction has to be started again.
void Tdm::ReconectaConexao()
{
    m_transacaoDB.reset();
    m_conexao.reconnect();
}

bool Tdm::AbreConexaoAnoAnterior(const QString& anoAnt, const QString& pathAnoAnt, bool /*mostraMsg*/)
{
    const QString arquivo = QStringLiteral("KOLV") + anoAnt + QStringLiteral(".FDB");
    const QString caminho = CaminhoPorCodigo(m_ctx, QStringLiteral("DA"));
    // Takes the later of the two separators, as a path may mix them: "D:\Kolv/x" gives the folder
    // "D:\Kolv/". Without a separator both searches give -1, the folder is empty and the file is
    // looked for in the current folder.
    const qsizetype barra = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    const QString pasta = caminho.left(barra + 1);
    // On a server the database is where the server sees it: this machine
    // sees the data folder only through Diretorio_Servidor (blank, the path
    // above is relative to the current folder), so only the server decides.
    if (!QFileInfo::exists(pasta + arquivo) && LeConfiguracaoKolv(m_ctx).servidor.trimmed().isEmpty())
        return false;
    // The offset is appended to the path code, so "1" gives "DA1".
    return TestaConexao(m_ctx, m_credenciais, arquivo, QStringLiteral("DA") + pathAnoAnt);
}

// Replaces the whole table behind qrCliente(), so row data taken from it earlier may be out of
// date. The year comes from the first row, and an empty CADCLI gives an empty year.
QString Tdm::AtualizaMexer()
{
    m_cliente.loadQuery(Conexao(), QStringLiteral("SELECT *  FROM CADCLI"));
    m_mexer = m_cliente.rowCount() > 0 ? TextoValor(m_cliente.value(0, QStringLiteral("MEXER"))) : QString();
    return m_mexer;
}

// A separate copy from qrCliente(): AtualizaMexer does not renew it, so it keeps the values of its
// first use. Loading into a local first means a failed query is tried again at the next call.
const db::MemTable& Tdm::cdsCliente()
{
    if (!m_cdsCliente) {
        db::MemTable t;
        t.loadQuery(Conexao(), QStringLiteral("SELECT *  FROM CADCLI"));
        m_cdsCliente = std::move(t);
    }
    return *m_cdsCliente;
}

const db::MemTable& Tdm::cdsLogo()
{
    if (!m_cdsLogo) {
        db::MemTable t;
        t.loadQuery(Conexao(), QStringLiteral("select * from LOGO"));
        m_cdsLogo = std::move(t);
    }
    return *m_cdsLogo;
}

// Opens the exercise database if it is closed. The returned reference holds until the commit, the
// rollback, or a close or reconnect of the connection.
db::Transaction& Tdm::IniciaTransacaoDB()
{
    if (TransacaoDBAtiva())
        throw db::DbError(QStringLiteral("Já existe uma transação ativa na conexão do exercício."));
    m_transacaoDB = std::make_unique<db::Transaction>(Conexao());
    return *m_transacaoDB;
}

// If commit() throws, the reset is not reached: the transaction object stays, and the caller can
// still end it with RollbackTransacaoDB.
void Tdm::CommitTransacaoDB()
{
    if (!m_transacaoDB)
        throw db::DbError(QStringLiteral("Nenhuma transação ativa para confirmar."));
    m_transacaoDB->commit();
    m_transacaoDB.reset();
}

void Tdm::RollbackTransacaoDB()
{
    if (!m_transacaoDB)
        throw db::DbError(QStringLiteral("Nenhuma transação ativa para desfazer."));
    m_transacaoDB->rollback();
    m_transacaoDB.reset();
}

// Stricter than a non-null TransacaoDB(): an object whose transaction has already ended counts as
// inactive, and IniciaTransacaoDB may replace it.
bool Tdm::TransacaoDBAtiva() const { return m_transacaoDB && m_transacaoDB->isActive(); }

bool Tdm::TrataErroBanco(const QString& mensagem)
{
    ConsultasErroBancoConexao consultas(m_ctx, m_credenciais, m_cadcli.get());
    // The shell:: qualifier is needed because this method hides the free function of the same
    // name.
    return shell::TrataErroBanco(mensagem, m_dialogs, consultas);
}

} // namespace volda::shell

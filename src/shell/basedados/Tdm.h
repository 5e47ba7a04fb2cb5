#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDate>
#include <QString>

#include "platform/db/MemTable.h"
#include "shell/basedados/LazyConnection.h"
#include "shell/basedados/LoginContext.h"
#include "shell/basedados/ParametrosConexao.h"
#include "shell/basedados/TCadCli.h"
#include "shell/config/ConfigContext.h"

namespace volda::db {
class Transaction;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

// The shared database module: the three connections (current exercise
// `Conexao`, previous exercise `ConexaoAnt`, chart of accounts
// `ConexaoPCASP`), each prepared from Kolv.ini just before it connects, the
// entity's CADCLI row, the entities' lock dates, the logo, the login
// context and the entity configuration. One instance lives for the whole
// program; it receives where the program runs and how to reach the user.
//
// Creating it opens `Conexao` and reads the exercise year. A database the
// program cannot work without (the current one, the chart of accounts) is
// reported in a box and then ProgramTermination is thrown: the application
// exits.
class Tdm {
public:
    Tdm(const ConfigContext& ctx, ui::MessageDialogs& dialogs, CredenciaisBanco credenciais = {},
        std::function<bool()> clienteCarregavel = {});
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    // Connections, opened on first use (through their before-connect checks)
    // and kept open.
    db::Connection& Conexao() { return m_conexao.get(); }
    db::Connection& ConexaoAnt() { return m_conexaoAnt.get(); }
    db::Connection& ConexaoPCASP() { return m_conexaoPCASP.get(); }
    // `ConexaoAnt` for a reader with no December text files to fall back on
    // (the reports): a missing file is not announced as "text files will be
    // used"; the reader says what it lacks. A database there that is not
    // this system's (MensagemBancoDeOutroSistema) throws ErroBancoIndisponivel
    // with that sentence.
    db::Connection& ConexaoAntSemArquivosTexto();
    bool ConexaoConectada() const { return m_conexao.connected(); }
    bool ConexaoAntConectada() const { return m_conexaoAnt.connected(); }
    bool ConexaoPCASPConectada() const { return m_conexaoPCASP.connected(); }
    // Closes `Conexao` (an explicit transaction still open is rolled back).
    void FechaConexao();
    // After a lost connection: closes `Conexao` and opens it again, through
    // its before-connect check. Failures are thrown.
    void ReconectaConexao();

    // True when the database of year `anoAnt` exists in the previous-year
    // data folder and opens (on a server install, when the server opens it,
    // whatever this machine sees); `pathAnoAnt` is the year offset of the
    // path code ("1" = one year back). Shows nothing.
    bool AbreConexaoAnoAnterior(const QString& anoAnt, const QString& pathAnoAnt, bool mostraMsg = true);

    // The entity's CADCLI row ("SELECT * FROM CADCLI"), read at creation.
    const db::MemTable& qrCliente() const { return m_cliente; }
    // Reads the CADCLI row again and answers its MEXER.
    QString AtualizaMexer();
    // The exercise year as text (CADCLI MEXER), as last read.
    const QString& Mexer() const { return m_mexer; }
    // CADCLI for report headers and the logo (LOGO, MOSTRA), read on first
    // use.
    const db::MemTable& cdsCliente();
    const db::MemTable& cdsLogo();

    TCadCli& Cadcli() { return *m_cadcli; }

    LoginContext& Login() { return m_login; }
    const LoginContext& Login() const { return m_login; }
    QString KOLV_Codigo;
    QString KOLV_Usuario_Lido;

    // The explicit transaction of the parameter dialog and the own-register
    // editor on `Conexao`. Starting one while another is active throws
    // db::DbError.
    db::Transaction& IniciaTransacaoDB();
    void CommitTransacaoDB();
    void RollbackTransacaoDB();
    bool TransacaoDBAtiva() const;
    db::Transaction* TransacaoDB() { return m_transacaoDB.get(); }
    // Error count of the last apply of updates.
    int ErrosAtualizacao = 0;

    // Shows the translated boxes for a database error message (the
    // translator's look-ups use a connection of their own). Always true.
    bool TrataErroBanco(const QString& mensagem);

    const ConfigContext& contexto() const { return m_ctx; }
    const CredenciaisBanco& credenciais() const { return m_credenciais; }

private:
    db::ConnectionParams ConexaoBeforeConnect();
    // The exercise database did not open: its message, then the program ends.
    [[noreturn]] void ConexaoFalhou(const db::DbError& falha, const db::ConnectionParams& params);
    db::ConnectionParams ConexaoAntBeforeConnect();
    db::ConnectionParams ConexaoPCASPBeforeConnect();
    QString leKolvPrograma(const QString& chave) const;

    ConfigContext m_ctx;
    ui::MessageDialogs& m_dialogs;
    CredenciaisBanco m_credenciais;
    std::function<bool()> m_clienteCarregavel;
    LazyConnection m_conexao;
    LazyConnection m_conexaoAnt;
    bool m_avisaArquivosTexto = true;
    // The previous exercise's attachment last found to be this system's.
    const db::Connection* m_anteriorDoSistema = nullptr;
    LazyConnection m_conexaoPCASP;
    std::unique_ptr<TCadCli> m_cadcli;
    std::unique_ptr<db::Transaction> m_transacaoDB;
    db::MemTable m_cliente;
    std::optional<db::MemTable> m_cdsCliente;
    std::optional<db::MemTable> m_cdsLogo;
    QString m_mexer;
    LoginContext m_login;
};

} // namespace volda::shell

#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "platform/db/MemTable.h"

namespace volda::shell {

class LazyConnection;

// Entity configuration over CADCLI and CONFIG_KOLV of the connection given
// at creation (not owned). Every database operation is skipped while that
// connection is not open: getters then answer empty, false or what they
// cached. The load step (column upgrade and the CADCLI row) runs only from
// refreshConnection with a database number of 0 or more; Tdm creates the
// object with -1 and never refreshes it, so there only the query-backed
// properties (Empresa, EmpresaTipo, Implantado, EstruturaDB, DB, TRAVA,
// TRAVADIARIO) return data.
//
// Errors of the getters' queries, of GetCampo/SetCampo and of the load's
// select reach the caller (db::DbError); those of setContextoDB and of the
// column upgrade are swallowed.
class TCadCli {
public:
    TCadCli(LazyConnection& conexao, int db);
    ~TCadCli();
    TCadCli(const TCadCli&) = delete;
    TCadCli& operator=(const TCadCli&) = delete;

    // Rebinds to a database number; with 0 or more connects, sets the
    // database context and runs the load step once per number.
    void refreshConnection(int db);
    // EXECUTE PROCEDURE SET_CONTEXTO('_DB', '<db>') when connected.
    void setContextoDB();

    // Loaded by the load step.
    QString Exercicio() const { return m_exercicio; }
    QString Estado() const { return m_estado; }
    QString CNPJ() const { return m_cnpj; }
    bool SEMXML() const { return m_semXml; }
    bool CARREGAXML() const { return m_carregaXml; }
    QString CLNT1() const { return m_clnt1; }
    int CICLO_PPA() const { return m_cicloPpa; }
    bool CONTROLE_RESERVA() const { return m_controleReserva; }
    QString CIDADE() const { return m_cidade; }
    QString ENDERECO() const { return m_endereco; }
    bool PCASP() const { return m_pcasp; }
    QString Cidade_IBGE() const { return m_cidadeIbge; }
    bool GeraOrdemCreditoAutomatico() const { return m_ordcre; }
    int NROSCRIPT() const { return m_nroScript; }

    // Answered by a query when read.
    QString Empresa();
    QString EmpresaTipo();
    bool Implantado();
    // Multi-database structure: schema level above 15343 (read once).
    bool EstruturaDB();
    // The database number when EstruturaDB holds, else -1.
    int DB();

    // Lock dates of CADCLI as "dd/mm/yyyy" (empty when null). A read is
    // cached until it answers something; a write does not touch the cache.
    QString TRAVA();
    void setTRAVA(const QString& valor);
    QString TRAVADIARIO();
    void setTRAVADIARIO(const QString& valor);

    // A CADCLI column of the first row as text (dates "dd/mm/yyyy"); throws
    // std::runtime_error naming the column when CADCLI has none of that name.
    QString GetCampo(const QString& campo);
    // Writes a CADCLI column (an empty value writes NULL). The column must
    // be a plain identifier (std::invalid_argument otherwise).
    void SetCampo(const QString& campo, const QString& valor);

    // " WHERE A.DB = 3 "-style filter of the database number, empty when
    // there is none.
    QString FiltraDB(const QString& alias, const QString& tipoFiltro);

    // VALOR (trimmed) of CONFIG_KOLV for the module and parameter, from a
    // cache filled on first use; empty when missing or not connected.
    QString RETORNA_PARAMETRO(const QString& modulo, const QString& parametro);
    void FECHA_CDS_PARAMETRO();

private:
    bool conectado() const;
    void carrega();
    void atualizaColunas();
    QString leTrava(const QString& coluna, QString& cache);
    void gravaTrava(const QString& coluna, const QString& valor);

    LazyConnection& m_conexao;
    std::optional<db::MemTable> m_configKolv;
    bool m_atualizado = false;
    int m_nroScript = -1;
    QString m_exercicio, m_estado, m_cnpj, m_clnt1, m_cidade, m_endereco, m_cidadeIbge;
    bool m_semXml = false;
    int m_cicloPpa = 0;
    bool m_controleReserva = false;
    bool m_pcasp = false;
    bool m_estruturaDB = false;
    int m_db = -1;
    QString m_trava, m_travaDiario;
    bool m_carregaXml = false;
    bool m_ordcre = false;
};

// FiltraDB of the entity configuration, or the empty text when there is
// none.
QString FiltraDBCadCli(TCadCli* cadcli, const QString& alias, const QString& tipoFiltro);

} // namespace volda::shell

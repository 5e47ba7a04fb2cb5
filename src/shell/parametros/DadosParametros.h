#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "platform/db/MemTable.h"

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class Tdm;

// The columns of a VOLDA_PARAM row the parameters dialog edits. An empty
// text is stored as null.
struct RegistroParametro {
    QString CTA_DISP;
    QString CAD_RELAC_FICHA;
    QString RUBZEROS;
    QString LICANO;
    QString MUNICIPIO;
    QString CONTRATO_PAD;
    QString FORMA_IMPORTA_ARQAUX;
    QString PATH_ARQUIVO_EXEC_UG;
    QString PATH_ARQUIVO_MGS_UG;

    bool operator==(const RegistroParametro&) const = default;
};

// The row an entry of the choice list names: kind "C", "E" or "G" and the
// entity or group code (empty for the general row).
struct EscolhaParametro {
    QString Tipo;
    QString Empresa;
};

// "EMPRESA:     12 - NOME" gives ("E", "12"); "CONSOLIDADO: 0" gives
// ("C", ""): the code is what stands between the first ":" and the first
// "-" after it, trimmed.
EscolhaParametro InterpretaEscolha(const QString& texto);

// Shows the help on the previous-year source choice; supplied by the
// subsystem that owns the previous-year data.
using AjudaImportaArqAuxiliar = std::function<void()>;

// The rows of VOLDA_PARAM as the parameters dialog edits them: one row at a
// time is loaded, edited and saved. Saving applies inside the explicit
// transaction of `dm` on its current-year connection, committed when the
// apply reports no error and rolled back otherwise. Failures are reported
// by FMsg() and a false result, never by exception.
class DadosParametros {
public:
    enum class Estado { Fechado, Navegando, Editando, Inserindo };

    DadosParametros(Tdm& dm, ui::MessageDialogs& dialogos);

    // The entries of the choice list, in text order: one "CONSOLIDADO: 0"
    // per CADCLI row, then "EMPRESA:" and "GRUPO:" entries. Throws
    // db::DbError when the tables cannot be read.
    QStringList CARREGA_COMBO_EMPRESA();

    // Loads the row of that kind and code for editing (a new row when there
    // is none). A row being edited is saved first; when that fails its
    // message is shown as an error, the pending row stays loaded and the
    // result is false. A load that fails shows "Erro: " + the reason.
    bool CARREGA_DADOS(const QString& Tipo, const QString& Empresa);

    // Validates and stores the row being edited; FMsg() says how it went.
    // On failure the row stays in edit mode with its values, so that a
    // corrected or repeated save sends it again.
    bool SALVAR_PARAM();
    const QString& FMsg() const { return m_msg; }
    // The column a refused save names (LICANO, RUBZEROS), or empty.
    const QString& CampoRecusado() const { return m_campoRecusado; }

    Estado estado() const { return m_estado; }
    bool EmEdicao() const { return m_estado == Estado::Editando || m_estado == Estado::Inserindo; }
    const QString& Tipo() const { return m_tipo; }
    const QString& Empresa() const { return m_empresa; }
    const RegistroParametro& Registro() const { return m_registro; }

    // Replaces the values of the loaded row, putting it into edit mode
    // when it is browsing (as typing into a control does). Does nothing
    // before a row is loaded.
    void Altera(const RegistroParametro& registro);
    // Discards the pending edit and every change not yet stored.
    void Cancela();

private:
    void posta();
    RegistroParametro registroDaLinha() const;

    Tdm& m_dm;
    ui::MessageDialogs& m_dialogos;
    db::MemTable m_cdsParam;
    Estado m_estado = Estado::Fechado;
    int m_pos = -1;                 // the row in m_cdsParam; -1 before an insert is posted
    QString m_tipo;
    QString m_empresa;
    RegistroParametro m_registro;
    QString m_msg;
    QString m_campoRecusado;
};

} // namespace volda::shell

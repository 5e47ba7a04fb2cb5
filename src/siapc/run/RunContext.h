#pragma once

#include <QDate>
#include <QString>

#include "export/run/RunFileSet.h"
#include "siapc/run/RunFrameNames.h"
#include "siapc/run/RunParams.h"

namespace volda::db {
class Connection;
}
namespace volda::ui {
class MessageDialogs;
}

namespace volda::siapc {

class PreviousYearServices;

// Which pass of a run is writing: the normal pass into the run folder, or
// the MGS pass (linked-resource columns added) into the MGS folder.
enum class RunPass { None, Normal, Mgs };

// The state of one SIAPC run, made per run. Validation fills the identity,
// period and folders; the driver and the writers read them. Writers reach the
// database, the screen and the error log only through this object.
class RunContext {
public:
    RunContext(db::Connection& connection, ui::MessageDialogs& dialogs, RunView& view,
               PreviousYearServices* previousYear = nullptr);

    db::Connection& connection() const { return m_connection; }
    ui::MessageDialogs& dialogs() const { return m_dialogs; }
    RunView& view() const { return m_view; }
    PreviousYearServices* previousYear() const { return m_previousYear; }

    // Inputs and parameter values.
    RunParams params;
    RunSettings settings;

    // Identity (ValidaGerarPADPor, CarregarCNPJ).
    QString TipoEntidade;          // "E" entity, "G" group
    int CodGrpEnt = 0;
    EntityFilter filter;           // the run's entities
    QString CNPJ;                  // digits only
    QString NOMEENTIDADE;
    bool identityLoaded = false;   // CarregarCNPJ found the entity or group
    QString identityRefusal;       // why it did not

    // Period (TEM_ERRO).
    QString ANO;                   // exercise year, CADCLI MEXER
    QDate DtIni, DtFim;
    QString sDtIni, sDtFim;        // dd.mm.yyyy
    int Mes_Inicio = 0, Mes_Fim = 0;

    // Folders (TEM_ERRO); the run and MGS folders without final separator.
    QString CaminhoTXT;
    QString CaminhoTXTMGS;
    QString CaminhoTXTAnt;

    QString zeros = QStringLiteral("000000");

    int TIPO_ENTIDADE = 0;         // TABEMPRESA TIPO of the run's entity
    bool ARQUIVOEXPORTAR = false;  // some writer found rows
    bool ImpArqAntTabela = false;  // previous-year data from the imported tables
    RunPass pass = RunPass::None;
    int filesDone = 0;             // overall progress: files finished
    int filesTotal = 29;           // overall progress maximum

    ErrorLog errorLog;
    // The files of this run, published together when it completes.
    exportrun::RunFileSet runFiles;
    bool errorsLogged() const { return m_errorsLogged; }
    void clearErrorsLogged() { m_errorsLogged = false; }

    // ADICIONA_ERRO into the run's log; raises the errors-logged flag when a
    // row is added.
    void ADICIONA_ERRO(const QString& seq, const QString& tipo, const QString& id,
                       const QString& erro, const QString& solucao);

    // Folder the current pass writes into, with a final "/".
    QString passFolder() const;
    bool isMgsPass() const { return pass == RunPass::Mgs; }

private:
    db::Connection& m_connection;
    ui::MessageDialogs& m_dialogs;
    RunView& m_view;
    PreviousYearServices* m_previousYear;
    bool m_errorsLogged = false;
};

} // namespace volda::siapc

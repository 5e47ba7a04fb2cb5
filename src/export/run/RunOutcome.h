#pragma once

namespace volda::exportrun {

// How a court-file run ended (the outcome message it showed).
enum class RunOutcome {
    Success,          // "Arquivos Gerados Com Sucesso!"
    ErrorsLogged,     // "Arquivos Gerados Com Erro, ..." + the "Erros" tab
    NothingToExport,  // "Nenhum Arquivo para Ser Exportado!"
    Cancelled,        // "Operação Cancelada!" / "Operação Cancelada pelo Usuário!"
    Failed,           // a database, file or run error: shown as an error, nothing published
    Refused,          // another run holds the database or the folder, or the set would lose sent records: nothing written
};

} // namespace volda::exportrun

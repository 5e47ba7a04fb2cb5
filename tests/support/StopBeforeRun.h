#pragma once

#include <memory>

#include <QDir>
#include <QString>

#include "support/FixtureDatabase.h"

namespace volda::test {

// A database without tables: whatever a run reads first fails.
inline std::unique_ptr<FixtureDatabase> databaseWithoutTables()
{
    FixtureDatabase::Options options;
    options.runSchema = false;
    return std::make_unique<FixtureDatabase>(options);
}

// What every court-file run shows when a database without its tables
// stops it before its sequence: the sentence, that nothing was replaced,
// and where the technical text went (the details log of `logFolder`).
inline QString outdatedDatabaseStopBeforeRun(const QString& logFolder)
{
    return QStringLiteral("A estrutura da Base de Dados está desatualizada: falta uma tabela ou um campo que o "
                          "sistema usa. Atualize a Base de Dados (TABDEF) e tente novamente.\r\r"
                          "A geração foi interrompida: nenhum arquivo foi substituído, a pasta mantém os arquivos "
                          "da geração anterior.\r\rDetalhes técnicos em ")
        + QDir(logFolder).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log")) + u'.';
}

} // namespace volda::test

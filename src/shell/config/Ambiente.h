#pragma once

#include <QString>

#include "shell/config/ConfigContext.h"

// Environment, executable name and program start.
namespace volda::shell {

// The value of an environment variable; empty when it is not set.
QString LeVariavelAmbiente(const ConfigContext& ctx, const QString& nome);
QString LeVariavelAmbiente(const QString& nome);

// The executable's file name lower-cased, without its extension, trimmed:
// "Programa.EXE" -> "programa".
QString NomeExecutavel(const QString& caminhoExecutavel);
QString NomeExecutavel(const ConfigContext& ctx);

// Starts the command line (program and arguments, double quotes grouping a
// path with blanks) without waiting; true when the process started.
bool ExecutaPrograma(const QString& linhaComando);

// The per-user application-data folder, ending with "/": $APPDATA when set,
// else $XDG_CONFIG_HOME, else ~/.config. Empty when none can be told.
QString PastaDadosUsuario(const ConfigContext& ctx);

} // namespace volda::shell

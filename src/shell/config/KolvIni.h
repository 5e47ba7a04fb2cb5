#pragma once

#include <QString>

#include "shell/config/ConfigContext.h"

// The suite's configuration file Kolv.ini. It lives in the program's folder;
// on a terminal server each user may have a copy of their own. Nothing is
// cached: every call reads the file again.
namespace volda::shell {

// The folder that holds the configuration copy of `arquivo`, ending with
// "/": the program's folder, or, when TERMINAL_SERVICES of the program's
// Kolv.ini is "S", the per-user folder
//   <app data>/Quellvar/<folder above the program's folder>/KOLV_8/
// into which the program's file is copied once (never overwritten). Any
// failure to create or copy falls back to the program's folder.
QString PastaConfiguracao(const ConfigContext& ctx, const QString& arquivo = QStringLiteral("KOLV.INI"),
                          bool forcaCopia = false);

// Kolv.ini of the program's folder (section KOLV `ano` and `DLL`, section
// VOLDA `BLOCO_NOTAS`, `TERMINAL_SERVICES`).
QString ArquivoKolvPrograma(const ConfigContext& ctx);
// Kolv.ini of the configuration folder (every other key).
QString ArquivoKolvConfiguracao(const ConfigContext& ctx);

// Section KOLV of the configuration copy with the defaults applied.
struct ConfiguracaoKolv {
    QString ano;                      // Ano
    QString dll;                      // DLL, raw
    QString servidor;                 // empty: a local installation
    QString servidorFotos;
    QString servidorTabdef;           // empty, then servidor
    QString soServidor;               // "WINDOWS" by default
    QString caminhoBaseDados;         // data root as the server sees it
    QString caminhoBaseFotos;
    QString diretorioServidor;        // data root as this machine sees it
    QString caminhoBaseDadosTabdef;   // empty, then the suite root of caminhoBaseDados
    QString diretorioServidorTabdef;  // blank, then diretorioServidor
    QString diretorioServidorFotos;   // blank, then diretorioServidor
};

ConfiguracaoKolv LeConfiguracaoKolv(const ConfigContext& ctx);

// What in the Kolv.ini files keeps the program from finding its database,
// naming the file and the entry at fault: an empty file (or one without
// section [KOLV]), a missing or non-numeric year ("Ano"), an empty
// Caminho_Base_Dados. Empty when they are usable; the files themselves
// must exist.
QString FalhaKolvIni(const ConfigContext& ctx);
// The same from a given file (tests, tools).
ConfiguracaoKolv LeConfiguracaoKolv(const QString& arquivoKolv);

// The suite root of a path: the path up to and including its first
// "KOLV_8" (matched without regard to case, kept as spelt); a path without
// that word is returned whole.
QString RaizSuite(const QString& caminho);

// Writes `pasta`/Kolv.ini for a local installation (no server) whose data
// root is `raizDados` and exercise year `ano`, so that the path codes find
// ARQ<ano>/KOLV<ano>.FDB below that root. Used by the demo and the test
// fixtures; throws std::runtime_error when the file cannot be written.
// Returns the file's path.
QString GravaKolvIniLocal(const QString& pasta, int ano, const QString& raizDados);

} // namespace volda::shell

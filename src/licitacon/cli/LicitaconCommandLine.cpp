#include "licitacon/cli/LicitaconCommandLine.h"

#include "licitacon/cli/ConsoleLicitaconView.h"
#include "export/cli/ConsoleMessageDialogs.h"
#include "export/run/Owner.h"
#include "export/run/RunSequence.h"
#include "export/run/SuiteFolders.h"
#include "licitacon/run/TdmLicitacon.h"
#include "platform/fs/NativeName.h"

namespace volda::licitacon {

bool pedeLicitacon(const QStringList& args)
{
    return args.contains(QStringLiteral("--licitacon"));
}

QString licitaconUsage()
{
    return QStringLiteral(
        "Uso: volda --licitacon --fim dd/mm/aaaa (--entidade N | --grupo N) --pasta PASTA\n"
        "           [--pasta-kolv PASTA] [--login L] [--usuario U] [--nivel N] [--codigo C]\n"
        "           [--substituir-enviados]\n");
}

std::optional<LicitaconOptions> parseLicitaconOptions(const QStringList& args, QString* error)
{
    LicitaconOptions o;
    auto value = [&](int& i, QString& out) {
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("Falta o valor de %1").arg(args[i]);
            return false;
        }
        out = args[++i];
        return true;
    };
    const std::pair<const char*, QString*> valued[] = {
        {"--fim", &o.fim},          {"--entidade", &o.entity}, {"--grupo", &o.group},
        {"--pasta", &o.folder},     {"--pasta-kolv", &o.kolvFolder}, {"--login", &o.login},
        {"--usuario", &o.userName}, {"--nivel", &o.accessLevel},     {"--codigo", &o.code},
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == u"--licitacon")
            continue;
        if (a == u"--substituir-enviados") {
            o.replaceSent = true;
            continue;
        }
        bool known = false;
        for (const auto& [name, target] : valued)
            if (a == QLatin1String(name)) {
                if (!value(i, *target))
                    return std::nullopt;
                known = true;
            }
        if (!known) {
            *error = QStringLiteral("Opção desconhecida: %1").arg(a);
            return std::nullopt;
        }
    }
    if (!o.entity.isEmpty() && !o.group.isEmpty()) {
        *error = QStringLiteral("Informe --entidade ou --grupo, não ambos.");
        return std::nullopt;
    }
    if (o.entity.isEmpty() && o.group.isEmpty()) {
        *error = QStringLiteral("Informe --entidade ou --grupo.");
        return std::nullopt;
    }
    if (o.fim.isEmpty() || o.folder.isEmpty()) {
        *error = QStringLiteral("Informe --fim e --pasta.");
        return std::nullopt;
    }
    o.accessLevel = o.accessLevel.left(3);
    return o;
}

namespace {

exportrun::ExitStatus runOnConsole(const LicitaconOptions& options, db::Connection& connection,
                                   ui::MessageDialogs& dialogs, exportrun::ConsoleMessageDialogs* boxesOnOut,
                                   QTextStream& out, const QString& errorLogFolder, const QString& sharedIniPath)
{
    ConsoleLicitaconView view(out, boxesOnOut);
    RunContext ctx(connection, dialogs, view);
    RunRequest req;
    req.endDateText = options.fim;
    req.byGroup = !options.group.isEmpty();
    req.entityCode = options.entity;
    req.groupCode = options.group;
    // Remembered as CAMINHOLC for the screen, which starts elsewhere: from
    // where the command was given, whatever its bytes.
    req.folder = fs::absoluteName(options.folder);
    req.errorLogFolder = errorLogFolder;
    req.sharedIniPath = sharedIniPath;
    req.kolvIni = exportrun::kolvIniFiles(shell::ConfigContext::forKolvFolder(options.kolvFolder));
    req.who = options.userName.isEmpty() ? options.login : options.userName;
    req.ifSentRecordsLost = options.replaceSent ? SentRecordsLost::Replace : SentRecordsLost::Refuse;
    // A database or file error before the run, as in it: a sentence on the
    // terminal, the technical text in the details log.
    try {
        req.settings = TdmLicitacon::loadGeneralSettings(connection);
        if (const auto code = exportrun::parseCode(req.byGroup ? req.groupCode : req.entityCode))
            TdmLicitacon::applyOwnContract(connection, req.byGroup, *code, req.settings);

        const auto prep = TdmLicitacon::TEM_ERRO(ctx, req);
        if (!prep)
            return exportrun::ExitStatus::Refused;
        return exportrun::exitStatusFor(TdmLicitacon::GERA_LICITACON(ctx, *prep));
    } catch (...) {
        if (const auto stopped = exportrun::reportStopBeforeRun(ctx.dialogs(), errorLogFolder, std::current_exception()))
            return exportrun::exitStatusFor(*stopped);
        throw;
    }
}

} // namespace

exportrun::ExitStatus runLicitaconFromCommandLine(const LicitaconOptions& options, db::Connection& connection,
                                              ui::MessageDialogs& dialogs, QTextStream& out,
                                              const QString& errorLogFolder, const QString& sharedIniPath)
{
    return runOnConsole(options, connection, dialogs, nullptr, out, errorLogFolder, sharedIniPath);
}

exportrun::ExitStatus runLicitaconFromCommandLine(const LicitaconOptions& options, db::Connection& connection,
                                              exportrun::ConsoleMessageDialogs& dialogs, QTextStream& out,
                                              const QString& errorLogFolder, const QString& sharedIniPath)
{
    return runOnConsole(options, connection, dialogs, &dialogs, out, errorLogFolder, sharedIniPath);
}

} // namespace volda::licitacon

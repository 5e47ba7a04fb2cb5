#include "siapc/cli/SiapcCommandLine.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "export/cli/ConsoleMessageDialogs.h"
#include "export/cli/ConsoleRunView.h"
#include "export/run/RunSequence.h"
#include "export/run/SuiteFolders.h"
#include "platform/fs/NativeName.h"
#include "siapc/run/PreviousYearTables.h"
#include "siapc/run/TdmPAD.h"
#include "siapc/writers/MunicipalityLists.h"

namespace volda::siapc {

namespace {

// "EMPENHO,CTA_OPER" or "todos" into ticks; false for an unknown name.
template <typename Ticks, typename Item>
bool parseItems(const QString& text, Ticks& ticks, int count, QString (*name)(Item), QString* error)
{
    ticks.fill(false);
    for (const QString& raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString n = raw.trimmed().toUpper();
        if (n == u"TODOS") {
            ticks.fill(true);
            continue;
        }
        bool found = false;
        for (int i = 0; i < count; ++i)
            if (name(Item(i)) == n) {
                ticks[i] = true;
                found = true;
            }
        if (!found) {
            *error = QStringLiteral("Arquivo desconhecido: %1").arg(raw.trimmed());
            return false;
        }
    }
    return true;
}

} // namespace

QString siapcUsage()
{
    return QStringLiteral(
        "Uso: volda [--version] [--login L] [--usuario U] [--nivel N] [--codigo C]\n"
        "           --siapc --mes 1..12 (--entidade E | --grupo G)\n"
        "           [--pasta-kolv PASTA] [--pasta-ant PASTA [--usar-pasta-ant-de-outro]]\n"
        "           [--arquivos EMPENHO,LIQUIDAC,...|todos] [--mgs BAL_REC,...|todos]\n");
}

std::optional<SiapcOptions> parseSiapcOptions(const QStringList& args, QString* error)
{
    SiapcOptions o;
    o.pad.fill(true);
    auto value = [&](int& i, QString& out) {
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("Falta o valor de %1").arg(args[i]);
            return false;
        }
        out = args[++i];
        return true;
    };
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        QString v;
        if (a == u"--version") {
            o.version = true;
        } else if (a == u"--siapc") {
            o.siapc = true;
        } else if (a == u"--mes") {
            if (!value(i, v))
                return std::nullopt;
            bool ok = false;
            o.month = v.toInt(&ok);
            if (!ok || o.month < 1 || o.month > 12) {
                *error = QStringLiteral("Mês inválido: %1").arg(v);
                return std::nullopt;
            }
        } else if (a == u"--entidade") {
            if (!value(i, o.entity))
                return std::nullopt;
        } else if (a == u"--grupo") {
            if (!value(i, o.group))
                return std::nullopt;
        } else if (a == u"--pasta-kolv") {
            if (!value(i, o.kolvFolder))
                return std::nullopt;
        } else if (a == u"--pasta-ant") {
            if (!value(i, o.previousFolder))
                return std::nullopt;
        } else if (a == u"--usar-pasta-ant-de-outro") {
            o.useOtherOwnerFolder = true;
        } else if (a == u"--arquivos") {
            if (!value(i, v) || !parseItems(v, o.pad, kPadItemCount, &padItemName, error))
                return std::nullopt;
        } else if (a == u"--mgs") {
            if (!value(i, v) || !parseItems(v, o.mgs, kMgsItemCount, &mgsItemName, error))
                return std::nullopt;
        } else if (a == u"--login") {
            if (!value(i, o.login))
                return std::nullopt;
        } else if (a == u"--usuario") {
            if (!value(i, o.userName))
                return std::nullopt;
        } else if (a == u"--nivel") {
            if (!value(i, o.accessLevel))
                return std::nullopt;
            o.accessLevel = o.accessLevel.left(3);
        } else if (a == u"--codigo") {
            if (!value(i, o.code))
                return std::nullopt;
        } else {
            *error = QStringLiteral("Opção desconhecida: %1").arg(a);
            return std::nullopt;
        }
    }
    if (o.siapc && !o.entity.isEmpty() && !o.group.isEmpty()) {
        *error = QStringLiteral("Informe --entidade ou --grupo, não ambos.");
        return std::nullopt;
    }
    return o;
}

namespace {

ExitStatus runOnConsole(const SiapcOptions& options, db::Connection& connection, ui::MessageDialogs& dialogs,
                        exportrun::ConsoleMessageDialogs* boxesOnOut, QTextStream& out,
                        const QString& errorLogFolder, PreviousYearServices* previous)
{
    exportrun::ConsoleRunView view(out, boxesOnOut);
    PreviousYearTables tables;
    RunContext ctx(connection, dialogs, view, previous ? previous : &tables);

    RunParams& p = ctx.params;
    p.byGroup = !options.group.isEmpty();
    p.entityCode = options.entity;
    p.groupCode = options.group;
    p.month = options.month;
    // From where the command was given, whatever its bytes.
    p.previousYearFolder = fs::absoluteName(options.previousFolder);
    // Nobody answers a question here: another owner's folder only when asked for.
    p.otherOwnerFolder = options.useOtherOwnerFolder ? OtherOwnerFolder::Use : OtherOwnerFolder::Refuse;
    p.pad = options.pad;
    p.mgs = options.mgs;
    p.errorLogFolder = errorLogFolder;
    p.who = options.userName.isEmpty() ? options.login : options.userName;

    // A database or file error before the run, as in it: a sentence on the
    // terminal, the technical text in the details log.
    try {
        ctx.settings = TdmPAD::loadSettings(connection);
        const shell::ConfigContext config = shell::ConfigContext::forKolvFolder(options.kolvFolder);
        // The installation's municipality lists sit beside Kolv.ini.
        MunicipalityLists::load(config.pastaPrograma, ctx.settings);
        p.outputFolder = ctx.settings.pathExecUg;
        p.mgsFolder = ctx.settings.pathMgsUg;
        p.kolvIni = exportrun::kolvIniFiles(config);

        // The period of the month in the exercise year, as the screen fills it.
        int year = 0;
        {
            db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, QStringLiteral("SELECT MEXER FROM CADCLI"));
            st.open();
            if (st.next())
                year = st.text(0).trimmed().toInt();
        }
        if (p.month >= 1 && p.month <= 12 && year > 0) {
            p.periodStart = QDate(year, p.month, 1);
            p.periodEnd = p.periodStart.addMonths(1).addDays(-1);
        }

        const TdmPAD::Checked checked = TdmPAD::runChecks(ctx);
        if (!checked.prep)
            return ExitStatus::Refused;
        TdmPAD::applyOwnContract(connection, p, ctx.settings);

        return exportrun::exitStatusFor(TdmPAD::GERA_PAD(ctx, *checked.prep));
    } catch (...) {
        if (const auto stopped = exportrun::reportStopBeforeRun(dialogs, errorLogFolder, std::current_exception()))
            return exportrun::exitStatusFor(*stopped);
        throw;
    }
}

} // namespace

ExitStatus runSiapcFromCommandLine(const SiapcOptions& options, db::Connection& connection,
                                   ui::MessageDialogs& dialogs, QTextStream& out,
                                   const QString& errorLogFolder, PreviousYearServices* previous)
{
    return runOnConsole(options, connection, dialogs, nullptr, out, errorLogFolder, previous);
}

ExitStatus runSiapcFromCommandLine(const SiapcOptions& options, db::Connection& connection,
                                   exportrun::ConsoleMessageDialogs& dialogs, QTextStream& out,
                                   const QString& errorLogFolder, PreviousYearServices* previous)
{
    return runOnConsole(options, connection, dialogs, &dialogs, out, errorLogFolder, previous);
}

} // namespace volda::siapc

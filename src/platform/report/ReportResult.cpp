#include "platform/report/ReportResult.h"

#include "platform/report/ProgramDetailsLog.h"

#include "platform/ui/MessageDialogs.h"

namespace volda::report {

namespace {

DetailsLog& programLog()
{
    static DetailsLog log;
    return log;
}

} // namespace

void setProgramDetailsLog(DetailsLog log)
{
    programLog() = std::move(log);
}

const DetailsLog& programDetailsLog()
{
    return programLog();
}

QString userText(const Failure& failure, const DetailsLog& log)
{
    if (failure.details.isEmpty())
        return failure.message;
    const QString file = log ? log(failure.details) : QString();
    if (file.isEmpty())
        return failure.message;
    return failure.message + QStringLiteral("\r\rDetalhes técnicos em ") + file + u'.';
}

void show(const Failure& failure, ui::MessageDialogs& dialogs, const DetailsLog& log)
{
    const ui::DialogType type =
        failure.kind == Failure::Kind::Error ? ui::DialogType::Error : ui::DialogType::Warning;
    dialogs.messageDlg(userText(failure, log), type, ui::Button::Ok);
}

} // namespace volda::report

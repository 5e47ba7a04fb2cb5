#include "export/cli/ConsoleRunView.h"

#include "export/cli/ConsoleMessageDialogs.h"

namespace volda::exportrun {

QString ConsoleRunView::stateText(FileStatus status)
{
    switch (status) {
    case FileStatus::Incorrect: return QStringLiteral("Dados incorretos no arquivo");
    case FileStatus::Written: return QStringLiteral("Gerado com Sucesso");
    case FileStatus::Writing: return QStringLiteral("Sendo Preenchido");
    case FileStatus::NothingFound: return QStringLiteral("Nenhuma Informação Encontrada");
    case FileStatus::NotAvailable: return QStringLiteral("Não disponível nesta versão");
    case FileStatus::NotWritten: return QStringLiteral("Não gerado");
    }
    return QString();
}

int ConsoleRunView::addStatusRow(const QString& fileName)
{
    m_rows.push_back({fileName, {}});
    return int(m_rows.size()) - 1;
}

void ConsoleRunView::setStatusRowColumns(int row, const StatusRowColumns& columns)
{
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[row].columns = columns;
}

void ConsoleRunView::setStatusRowState(int row, FileStatus status)
{
    if (status == FileStatus::Writing || row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[row].status = status;
}

void ConsoleRunView::setRunning(bool running)
{
    if (!running)
        printList();
}

void ConsoleRunView::printList()
{
    for (Row& r : m_rows) {
        if (!r.status)
            continue;
        m_out << r.name.leftJustified(14) << u' ' << stateText(*r.status);
        if (!r.columns.path.isEmpty() && *r.status != FileStatus::NotWritten)
            m_out << QStringLiteral(" | Linhas: %1 | Data: %2 | Tamanho: %3 | %4")
                         .arg(r.columns.lines)
                         .arg(r.columns.date, r.columns.size, r.columns.path);
        m_out << Qt::endl;
        r.status.reset();
    }
    m_out.flush();
}

void ConsoleRunView::setOutputFolderText(const QString& text)
{
    m_out << QStringLiteral("Salvar Arquivos em: ") << text << Qt::endl;
}

void ConsoleRunView::appendErrorMemo(const QString& line)
{
    if (m_boxes && m_boxes->takeJustShown(line))
        return;
    m_out << ConsoleMessageDialogs::terminalText(line) << Qt::endl;
}

} // namespace volda::exportrun

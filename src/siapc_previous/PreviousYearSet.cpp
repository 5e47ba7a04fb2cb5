#include "siapc_previous/PreviousYearSet.h"

#include "platform/fs/FindFile.h"
#include "siapc/run/RunContext.h"
#include "siapc_previous/ValidaArquivoAnt.h"

namespace volda::siapc_previous {

PreviousYearSet::PreviousYearSet(QString folder, QString cnpj, int previousYear)
    : m_folder(std::move(folder)), m_cnpj(std::move(cnpj)), m_year(previousYear)
{
}

PreviousYearSet::PreviousYearSet(const siapc::RunContext& ctx, int previousYear)
    : PreviousYearSet(ctx.prep.CaminhoTXTAnt, ctx.prep.CNPJ, previousYear)
{
}

QString PreviousYearSet::find(const QString& fileName) const
{
    if (m_folder.trimmed().isEmpty())
        return {};
    return fs::findFileIgnoringCase(m_folder, fileName);
}

QString PreviousYearSet::shown(const QString& fileName) const
{
    if (m_folder.isEmpty() || m_folder.endsWith(u'/') || m_folder.endsWith(u'\\'))
        return m_folder + fileName;
    return m_folder + u'/' + fileName;
}

PreviousYearSet::Entry PreviousYearSet::look(const QString& fileName) const
{
    Entry e;
    e.path = find(fileName);
    if (!e.path.isEmpty())
        e.found = lookAtPreviousYearFile(e.path);
    return e;
}

std::vector<siapc::EntradaNaoArquivo> PreviousYearSet::notFiles(const QStringList& fileNames) const
{
    std::vector<siapc::EntradaNaoArquivo> found;
    for (const QString& name : fileNames) {
        const Entry e = look(name);
        if (e.found.kind == PreviousYearEntry::Kind::NotAFile)
            found.push_back({e.path, e.found.what});
    }
    return found;
}

PreviousYearSet::Opened PreviousYearSet::open(const QString& fileName, const siapc::PadLayout& layout,
                                              const QString& headerName,
                                              std::initializer_list<const char*> blankable) const
{
    Opened o;
    o.name = fileName;
    o.shown = shown(fileName);
    Entry looked = look(fileName);
    o.path = looked.path;
    PreviousYearEntry& entry = looked.found;
    switch (entry.kind) {
    case PreviousYearEntry::Kind::File: break;
    case PreviousYearEntry::Kind::Missing: o.refusal = Refusal::Missing; return o;
    case PreviousYearEntry::Kind::NotAFile:
        o.refusal = Refusal::NotAFile;
        o.detail = entry.what;
        return o;
    case PreviousYearEntry::Kind::Unreadable:
        o.refusal = Refusal::NotOpened;
        o.detail = QStringLiteral("Arquivo %1: %2").arg(o.path, entry.what);
        return o;
    }
    o.file = std::make_unique<PreviousYearFile>(std::move(entry.file), o.path, layout, blankable);
    QString header;
    try {
        o.file->readHeader(header);   // an empty file is refused: not the whole file
    } catch (const ReadError& e) {
        o.refusal = e.fileFault() ? Refusal::NotOpened : Refusal::Unreadable;
        o.detail = e.detail();
        o.file.reset();
        return o;
    }
    const siapc::StepResult checked =
        ValidaArquivoAnt(header, headerName.isEmpty() ? o.path : headerName, m_cnpj, m_year);
    if (!checked.ok) {
        o.refusal = Refusal::HeaderRefused;
        o.detail = checked.message;
        o.file.reset();
    }
    return o;
}

siapc::StepResult PreviousYearSet::importRefusal(const Opened& o, const QString& name, Missing missing)
{
    switch (o.refusal) {
    case Refusal::None: return {true, QString()};
    case Refusal::Missing:
        return {false, QStringLiteral("Arquivo ") + o.shown
                           + (missing == Missing::NoCaminho
                                  ? QStringLiteral(", não encontrado no caminho informado")
                                  : QStringLiteral(" não encontrado no diretório informado"))};
    case Refusal::NotOpened: return {false, QStringLiteral("Erro na abertura do arquivo !!! ") + o.shown};
    case Refusal::NotAFile: return {false, siapc::RecusaNaoArquivos({{o.path, o.detail}})};
    case Refusal::HeaderRefused: return {false, o.detail};
    case Refusal::Unreadable: return {false, importError(name, o.detail)};
    }
    return {false, importError(name, o.detail)};
}

QString PreviousYearSet::importError(const QString& name, const QString& detail)
{
    return QStringLiteral("Ocorreu erro na carga do arquivo : ") + name + u'\r' + detail;
}

void PreviousYearSet::throwRunRefusal(const Opened& o)
{
    switch (o.refusal) {
    case Refusal::Missing: throw exportrun::RunError(runMissing(o.name), true);
    // The reader's detail names the file and why the system could not read it.
    case Refusal::NotOpened: throw exportrun::RunError(QStringLiteral("Erro ao importar arquivo.\r") + o.detail);
    // The run's checks refuse it before the run starts; a writer finds it
    // only when the name changed since, or when it runs alone.
    case Refusal::NotAFile:
        throw exportrun::RunError(QStringLiteral("Erro ao importar arquivo.\r")
                                  + siapc::ArquivoNaoArquivo({o.path, o.detail}));
    case Refusal::HeaderRefused:
        throw exportrun::RunError(o.detail
                                      + QStringLiteral("\r\rCorrija a inconsistência e refaça o processo novamente"
                                                       "\r\rA operação será abortada"),
                                  true);
    case Refusal::None:
    case Refusal::Unreadable: break;
    }
    // The reader's detail names the file and the line refused.
    throw ReadError(o.detail);
}

exportrun::RunError PreviousYearSet::runReadError(const QString& path, const QString& detail)
{
    return exportrun::RunError(QStringLiteral("Erro ao importar arquivo.\r") + path + u'\r' + detail, true);
}

QString PreviousYearSet::runMissing(const QString& shownName)
{
    return QStringLiteral("Arquivo ") + shownName
           + QStringLiteral(" não encontrado no diretório dos Arquivos Auxiliares");
}

} // namespace volda::siapc_previous

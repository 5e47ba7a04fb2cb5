/*
 * Turns a path into an open file, a description of what stands there, or a ReadError. The look
 * itself reports by kind, and openOrThrow turns the kinds other than File into exceptions for the
 * constructor that takes a path.
 */
#include "siapc_previous/PreviousYearFile.h"

#include "platform/fs/RegularFile.h"
#include "siapc/run/PastaAnoAnterior.h"

namespace volda::siapc_previous {

namespace {

// The file open at `path`, or the ReadError naming what stands there.
std::unique_ptr<QFile> openOrThrow(const QString& path)
{
    PreviousYearEntry entry = lookAtPreviousYearFile(path);
    switch (entry.kind) {
    case PreviousYearEntry::Kind::File: return std::move(entry.file);
    case PreviousYearEntry::Kind::Missing: entry.what = QStringLiteral("arquivo não encontrado"); break;
    case PreviousYearEntry::Kind::NotAFile:
        throw ReadError(siapc::ArquivoNaoArquivo({path, entry.what}), true);
    case PreviousYearEntry::Kind::Unreadable: break;
    }
    // Missing and unreadable entries end here. The `true` marks a file fault, which fails the run
    // instead of counting as a refusal.
    throw ReadError(QStringLiteral("Arquivo %1: %2").arg(path, entry.what), true);
}

} // namespace

PreviousYearEntry lookAtPreviousYearFile(const QString& path)
{
    fs::RegularFileOpen opened = fs::openRegularFile(path);
    using Outcome = fs::RegularFileRead::Outcome;
    using Kind = PreviousYearEntry::Kind;
    switch (opened.outcome) {
    case Outcome::Read: return {Kind::File, std::move(opened.file), {}};
    case Outcome::Missing:
    case Outcome::DanglingLink: return {Kind::Missing, nullptr, opened.what};
    case Outcome::NotAFile: return {Kind::NotAFile, nullptr, opened.what};
    case Outcome::Failed: break;
    }
    return {Kind::Unreadable, nullptr, opened.what};
}

// The file is opened while the arguments of the other constructor are evaluated, so a ReadError
// leaves before the base reader is built.
PreviousYearFile::PreviousYearFile(const QString& path, const siapc::PadLayout& layout,
                                   std::initializer_list<const char*> blankable)
    : PreviousYearFile(openOrThrow(path), path, layout, blankable)
{
}

} // namespace volda::siapc_previous

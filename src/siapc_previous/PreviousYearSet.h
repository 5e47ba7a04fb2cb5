#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "siapc/run/PastaAnoAnterior.h"
#include "siapc/run/PreviousYearServices.h"
#include "siapc_previous/PreviousYearFile.h"

namespace volda::siapc {
class PadLayout;
class RunContext;
} // namespace volda::siapc

namespace volda::siapc_previous {

// Last year's PAD set in its folder, for the run's CNPJ and last year: the
// one place where a file of the set is found (its name compared without
// regard to case), opened and its header checked, and where the refusals
// of a file are worded. Each loader takes a reader whose header passed.
//
//   const PreviousYearSet set(ctx, anoAnterior);
//   PreviousYearSet::Opened o = set.open(QStringLiteral("BVER_ENC.TXT"), siapc::BAL_VER_layout());
//   if (!o) return set.importRefusal(o, o.shown, PreviousYearSet::Missing::NoCaminho);
//   while (o.file->next()) ...
class PreviousYearSet {
public:
    // `folder` without final separator; `previousYear` is the year a header
    // must carry (0: the set is only searched, no file opened).
    PreviousYearSet(QString folder, QString cnpj, int previousYear);
    // ctx.prep.CaminhoTXTAnt and ctx.prep.CNPJ.
    explicit PreviousYearSet(const siapc::RunContext& ctx, int previousYear = 0);

    const QString& folder() const { return m_folder; }
    int previousYear() const { return m_year; }
    // Path of `fileName` in the folder; empty when there is no such file
    // (or no folder).
    QString find(const QString& fileName) const;
    // The path a message names: the folder as given + name.
    QString shown(const QString& fileName) const;

    // What the set holds under `fileName`, looked at as every reader looks
    // (lookAtPreviousYearFile): missing when the folder has no such name.
    struct Entry {
        QString path;   // where it was found
        PreviousYearEntry found;
    };
    Entry look(const QString& fileName) const;
    // Of `fileNames`, those the set holds as something other than a file,
    // in their order.
    std::vector<siapc::EntradaNaoArquivo> notFiles(const QStringList& fileNames) const;

    // NotAFile: a folder, a FIFO, a device... holds the name.
    enum class Refusal { None, Missing, NotOpened, NotAFile, HeaderRefused, Unreadable };
    // A file of the set, its header read and checked.
    struct Opened {
        Refusal refusal = Refusal::None;
        QString name;    // as asked for
        QString shown;   // as a message names it
        QString path;    // where it was found
        QString detail;  // the header check's text, the reader's, or what holds the name
        std::unique_ptr<PreviousYearFile> file;
        explicit operator bool() const { return refusal == Refusal::None; }
    };
    // `headerName`: the name the header check's text gives the file (the
    // path found when empty). `blankable` as PreviousYearFile takes it.
    Opened open(const QString& fileName, const siapc::PadLayout& layout, const QString& headerName = {},
                std::initializer_list<const char*> blankable = {}) const;

    // The screen's import tells a refusal as a step's failure naming the
    // file as `name`; a missing file of the trial-balance and commitment
    // imports "no caminho", of the others "no diretório".
    enum class Missing { NoDiretorio, NoCaminho };
    static siapc::StepResult importRefusal(const Opened& o, const QString& name, Missing missing);
    // A line of the file not taken in, or a database refusal of its rows,
    // as the import tells it.
    static QString importError(const QString& name, const QString& detail);
    // The run tells it as its error: a refusal of the run, or its failure
    // when the file could not be opened.
    [[noreturn]] static void throwRunRefusal(const Opened& o);
    // The run's words for a file of the set it needs that is not there.
    static QString runMissing(const QString& shownName);
    // A line of the file the run could not take in: a refusal of the run.
    static exportrun::RunError runReadError(const QString& path, const QString& detail);

private:
    QString m_folder;
    QString m_cnpj;
    int m_year;
};

} // namespace volda::siapc_previous

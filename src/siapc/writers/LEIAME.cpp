/*
 * Writes one detail line from the OBS column of CADASTRO's query, passed through remarkLine.
 */
#include "siapc/writers/LEIAME.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/CADASTRO.h"

namespace volda::siapc {

QString LEIAME::remarkLine(const QString& obs)
{
    if (shell::trimText(obs).isEmpty())
        return shell::PreencheEspacosDir(100, QStringLiteral("Sem Informações"));
    QString line = obs;
    // Characters are replaced one for one, so a CR LF pair becomes two blanks and the length stays
    // the same.
    for (QChar& c : line)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return shell::PreencheEspacosDir(1024, line);
}

void LEIAME::writeDetails(PadFile& file, RunContext& ctx)
{
    QString obs;
    {
        db::Transaction& tr = ctx.snapshot();
        db::Statement st(tr, CADASTRO::query(ctx));
        ctx.prep.filter.bind(st);
        st.open();
        // Each row overwrites the last; with no rows obs stays empty and remarkLine gives its
        // fallback text.
        while (st.next())
            obs = st.text("OBS");
    }
    file.writeLine(remarkLine(obs));
}

} // namespace volda::siapc

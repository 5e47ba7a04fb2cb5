#include "export/run/StatusColumns.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "platform/db/Decimal.h"
#include "platform/fs/NativeName.h"
#include "platform/fs/RegularFile.h"

namespace volda::exportrun {

int CONTA_LINHAS_ARQUIVO(const QString& path)
{
    // A FIFO at the name would hold the count waiting for a writer.
    const fs::RegularFileOpen opened = fs::openRegularFile(path);
    if (!opened.file)
        return -1;
    QFile& f = *opened.file;
    int lines = 0;
    bool pending = false;   // characters after the last line end
    char buf[65536];
    qint64 n;
    char prev = 0;
    while ((n = f.read(buf, sizeof buf)) > 0) {
        for (qint64 i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n') {
                if (prev != '\r')
                    ++lines;
                pending = false;
            } else if (c == '\r') {
                ++lines;
                pending = false;
            } else {
                pending = true;
            }
            prev = c;
        }
    }
    return lines + (pending ? 1 : 0);
}

QString tamanhoTexto(qint64 bytes)
{
    // Two decimals, then the general number form: no trailing zeros, decimal
    // comma, no thousands separator.
    QString text = Decimal::fromInt(bytes).divided(Decimal::fromInt(1024), 2).toString();
    while (text.endsWith(u'0') && text.contains(u'.'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    text.replace(u'.', u',');
    return text + QStringLiteral(" Kb");
}

QString tamanhoArquivo(const QString& path)
{
    struct stat st {};
    if (::stat(fs::nativeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QStringLiteral("1 Kb");
    return tamanhoTexto(qint64(st.st_size));
}

} // namespace volda::exportrun

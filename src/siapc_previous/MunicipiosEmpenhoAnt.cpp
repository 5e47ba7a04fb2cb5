/*
 * Builds the three name lists from one ini file in the given folder; `nomes` reads one section per
 * call, in the order the reader returns its keys.
 */
#include "siapc_previous/MunicipiosEmpenhoAnt.h"

#include <QDir>

#include "platform/ini/IniFile.h"
#include "siapc/writers/MunicipalityLists.h"

namespace volda::siapc_previous {

namespace {

QStringList nomes(const ini::IniFile& file, const QString& section)
{
    QStringList lista;
    for (const QString& key : file.keys(section)) {
        const QString nome = file.readString(section, key);
        // A key without a value adds nothing, so no list holds an empty name.
        if (!nome.isEmpty())
            lista << nome;
    }
    return lista;
}

} // namespace

MunicipiosEmpenhoAnt MunicipiosEmpenhoAnt::load(const QString& folder)
{
    const ini::IniFile file(QDir(folder).filePath(siapc::MunicipalityLists::fileName()));
    return {nomes(file, QStringLiteral("EMPENHO_ANT_MUNICIPIO_1")),
            nomes(file, QStringLiteral("EMPENHO_ANT_MUNICIPIO_2")),
            nomes(file, QStringLiteral("EMPENHO_ANT_MUNICIPIO_3"))};
}

} // namespace volda::siapc_previous

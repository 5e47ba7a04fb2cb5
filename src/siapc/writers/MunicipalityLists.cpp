/*
 * Fills six string lists of the run settings from six sections of one ini file. A section becomes
 * a list through its values alone; its key names only serve to fetch them.
 */
#include "siapc/writers/MunicipalityLists.h"

#include <QDir>

#include "platform/ini/IniFile.h"
#include "siapc/run/RunParams.h"

namespace volda::siapc {

namespace {

QStringList namesOf(const ini::IniFile& file, const QString& section)
{
    QStringList names;
    for (const QString& key : file.keys(section)) {
        const QString name = file.readString(section, key);
        // An entry left blank, such as "2=", adds no name, so the list holds no empty string.
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace

void MunicipalityLists::load(const QString& folder, RunSettings& settings)
{
    const ini::IniFile file(QDir(folder).filePath(fileName()));
    // Each list is assigned whole, so a second load replaces the earlier names instead of adding
    // to them.
    settings.municipiosNumeroEntidade = namesOf(file, QStringLiteral("NUMERO_EMPENHO_ENTIDADE"));
    settings.municipiosRubricaZero = namesOf(file, QStringLiteral("RUBRICA_ZERO_FINAL"));
    settings.municipiosGrupoEntidade4 = namesOf(file, QStringLiteral("GRUPO_INCLUI_ENTIDADE_4"));
    settings.municipiosEmpenhoAnt1 = namesOf(file, QStringLiteral("EMPENHO_ANT_MUNICIPIO_1"));
    settings.municipiosEmpenhoAnt2 = namesOf(file, QStringLiteral("EMPENHO_ANT_MUNICIPIO_2"));
    settings.municipiosEmpenhoAnt3 = namesOf(file, QStringLiteral("EMPENHO_ANT_MUNICIPIO_3"));
}

} // namespace volda::siapc

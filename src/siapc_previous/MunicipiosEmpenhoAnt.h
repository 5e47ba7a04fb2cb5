#pragma once

#include <QString>
#include <QStringList>

namespace volda::siapc_previous {

// Municipality names of the installation whose last-year commitment files
// differ from the standard, compared exactly with the MUNICIPIO parameter.
// Read from "VOLDAMUNICIPIOS.ini" beside Kolv.ini, one section per variant
// whose values (any key names) are the names:
//
//   [EMPENHO_ANT_MUNICIPIO_1]   15-character heading; 13-character key in 2019 only
//   [EMPENHO_ANT_MUNICIPIO_2]   15-character heading; 13-character key in 2022
//   [EMPENHO_ANT_MUNICIPIO_3]   15-character heading
//
// A missing file or section is an empty list (the standard layout).
struct MunicipiosEmpenhoAnt {
    QStringList municipio1;
    QStringList municipio2;
    QStringList municipio3;

    static MunicipiosEmpenhoAnt load(const QString& folder);
};

} // namespace volda::siapc_previous

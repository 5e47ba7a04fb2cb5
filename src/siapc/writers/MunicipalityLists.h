#pragma once

#include <QString>

namespace volda::siapc {

struct RunSettings;

// The installation's municipality lists, read from "VOLDAMUNICIPIOS.ini" in
// the folder of Kolv.ini. Each list is a section whose values (any key
// names) are municipality names, compared exactly with the MUNICIPIO
// parameter:
//
//   [NUMERO_EMPENHO_ENTIDADE]   commitment number "000" + year + entity + number
//   1=NOME DO MUNICIPIO
//   [RUBRICA_ZERO_FINAL]        expense heading + "0" instead of "0" + heading
//   1=NOME DO MUNICIPIO
//   [GRUPO_INCLUI_ENTIDADE_4]   a group run's movement balances also sum entity 4
//   1=NOME DO MUNICIPIO
//   [EMPENHO_ANT_MUNICIPIO_1]   last year's commitments: 15-character heading;
//                               13-character key in 2019 only
//   [EMPENHO_ANT_MUNICIPIO_2]   15-character heading; 13-character key in 2022
//   [EMPENHO_ANT_MUNICIPIO_3]   15-character heading, written whole into BRUB_ANT
//
// A missing file or section is an empty list.
class MunicipalityLists {
public:
    static QString fileName() { return QStringLiteral("VOLDAMUNICIPIOS.ini"); }

    // Fills the lists of `settings` from the file in `folder`.
    static void load(const QString& folder, RunSettings& settings);
};

} // namespace volda::siapc

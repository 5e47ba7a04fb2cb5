/*
 * Gathers the addresses of the record layouts that the writers expose through their functions, so
 * that one check can walk them; a new layout must be added here by hand to be covered.
 */
#include "siapc_previous/PadLayouts.h"

#include "siapc/writers/BAL_DESP.h"
#include "siapc/writers/BAL_REC.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc/writers/CADASTRO.h"
#include "siapc/writers/CREDOR.h"
#include "siapc/writers/CTA_DISP.h"
#include "siapc/writers/DECRETO.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/FUNCAO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/ORGAO.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc/writers/PROGRAMA.h"
#include "siapc/writers/PROJATIV.h"
#include "siapc/writers/RD_EXTRA.h"
#include "siapc/writers/RECEITA.h"
#include "siapc/writers/RECURSO.h"
#include "siapc/writers/RUBRICA.h"
#include "siapc/writers/SUBFUNC.h"
#include "siapc/writers/TCE_4111.h"
#include "siapc/writers/UNIORCAM.h"
#include "siapc_previous/writers/BREC_ANT.h"
#include "siapc_previous/writers/BRUB_ANT.h"
#include "siapc_previous/writers/BVER_ANT.h"
#include "siapc_previous/writers/BVMOVANT.h"
#include "siapc_previous/writers/REC_ANT.h"

namespace volda::siapc_previous {

const std::vector<const siapc::PadLayout*>& padLayouts()
{
    using namespace siapc;
    // Built on the first call and kept until the program ends; later calls return the same vector.
    // It owns nothing: each function must return a reference to an object that outlives the list.
    // BREC_ANT and REC_ANT give two entries each, a table layout and a file layout.
    static const std::vector<const PadLayout*> kLayouts = {
        &EMPENHO_layout(),   &LIQUIDAC_layout(),     &PAGAMENT_layout(),   &BAL_REC_layout(),
        &RECEITA_layout(),   &BAL_DESP_layout(),     &BAL_VER_layout(),    &RD_EXTRA_layout(),
        &DECRETO_layout(),   &ORGAO_layout(),        &UNIORCAM_layout(),   &FUNCAO_layout(),
        &SUBFUNC_layout(),   &PROGRAMA_layout(),     &PROJATIV_layout(),   &RUBRICA_layout(),
        &RECURSO_layout(),   &CREDOR_layout(),       &CTA_DISP_layout(),   &TCE_4111_layout(),
        &CADASTRO_layout(),  &BREC_ANT_tableLayout(), &BREC_ANT_fileLayout(), &REC_ANT_tableLayout(),
        &REC_ANT_fileLayout(), &BRUB_ANT_layout(),  &BVER_ANT_layout(),   &BVMOVANT_layout(),
    };
    return kLayouts;
}

} // namespace volda::siapc_previous

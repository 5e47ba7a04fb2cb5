// Last year's file written by this year's writer and imported back: the
// import reads the positions the writers produce.
#include "ImportacaoFixture.h"

#include "siapc/writers/FUNCAO.h"

namespace volda::siapc_previous::test {

using IdaEVoltaTest = ImportacaoFixture;

TEST_F(IdaEVoltaTest, RegisterFileWrittenLastYearImportsBack)
{
    exec("delete from TABFUNCAO");
    exec("insert into TABFUNCAO (FUNCAO, NOME) values ('04', 'ADMINISTRAÇÃO')");
    exec("insert into TABFUNCAO (FUNCAO, NOME) values ('10', 'SAÚDE')");
    // Last December's run.
    ctx->ANO = "2025";
    ctx->sDtIni = "01.12.2025";
    ctx->sDtFim = "31.12.2025";
    ctx->NOMEENTIDADE = "PREFEITURA";
    ctx->CaminhoTXT = pasta.path();
    ctx->CaminhoTXTMGS = pasta.path();
    ctx->pass = siapc::RunPass::Normal;
    ctx->filter = exportrun::EntityFilter({1});
    siapc::FUNCAO writer;
    writer.run(*ctx);
    ctx->runFiles.publish();

    // This year's import of it.
    ctx->ANO.clear();
    marca({siapc::PadItem::FUNCAO});
    const siapc::StepResult r = services.CarregaArquivosAuxiliares(*ctx);

    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(valor("select list(FUNCANO || ':' || FUNCCOD || ':' || FUNCNOME || ':' || FUNCTIPO || FUNCCODENTGRP, '|')"
                    " from (select * from VOLDA_FUNCAO order by FUNCCOD)"),
              QStringLiteral("2025:04:ADMINISTRAÇÃO:E1|2025:10:SAÚDE:E1"))
        << valor("select list(FUNCNOME) from VOLDA_FUNCAO").toStdString();
}

} // namespace volda::siapc_previous::test

#include "licitacon/writers/PESSOAS.h"

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/NamedRecords.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

// The person columns of DESFOR des with its municipality tbm; NM_PESSOA
// first, the order of the file.
QString personColumns()
{
    return QStringLiteral("cast(substring(des.NOMEFOR from 1 for 60) as varchar(60)) as NM_PESSOA, ")
           + documentKindSql(QStringLiteral("des"))
           + QStringLiteral(" as TP_DOCUMENTO,"
                            " case when coalesce(des.ESTRANGEIRO, 'N') <> 'S' and des.CODTIP = '01' then 'J'"
                            " when coalesce(des.ESTRANGEIRO, 'N') <> 'S' and des.CODTIP = '02' then 'F'"
                            " when des.ESTRANGEIRO = 'S' then 'F' else '' end as TP_PESSOA,"
                            " ")
           + documentNumberSql(QStringLiteral("des"))
           + QStringLiteral(" as NR_DOCUMENTO, tbm.CODIGO as CD_MUNICIPIO_IBGE, des.ENDER as LOGRADOURO, des.UF as SG_UF,"
                            " des.INEST as NR_INSCRICAO_ESTADUAL, des.INSCIM as NR_INSCRICAO_MUNICIPAL,"
                            " des.EMAIL as DS_EMAIL, des.SITE as DS_PAGINA_INTERNET, des.ENDER as NR_ENDERECO,"
                            " des.COMPL as COMPLEMENTO, des.BAIRRO, des.CEP, des.TELEF as TELEFONE, des.CODIF,"
                            " upper(des.CEPCI) as MUNICIPIO");
}

// One selection: `from` ends with the join that names des.
QString selection(const QString& from, const QString& where)
{
    return QStringLiteral("select ") + personColumns() + QStringLiteral(" from ") + from
           + QStringLiteral(" left join TABMUNICIPIO tbm on tbm.UF = des.UF"
                            " and upper(tbm.NOMECIDADE) = upper(des.CEPCI) and tbm.COCEP is not null"
                            " where 1 = 1")
           + where;
}

QString query(const Preparation& prep)
{
    const QString procurement = QStringLiteral("CADLIC a join CADLICITACAO z on z.NUMLIC = a.NUMLIC ");
    const QString selected = procurementPredicates(prep, QStringLiteral("a"), QStringLiteral("z"));
    // Contracts of the run's entities only, like every other selection.
    const QString contract = contractDocumentedNotSent(QStringLiteral("ct")) + prep.filter.andSql(QStringLiteral("ct"));
    const QStringList selections = {
        selection(QStringLiteral("MEMBROS m join COMISSAO k on k.CODCOMISS = m.CODCOMISS"
                                 " join LICITCOMISS lc on lc.CODCOMISS = k.CODCOMISS"
                                 " join CADLIC y on y.NUMLIC = lc.NUMLIC join DESFOR des on des.INSMF = m.CPF"),
                  QStringLiteral(" and k.DATA <= :FIM") + prep.filter.andSql(QStringLiteral("y"))),
        selection(procurement + QStringLiteral("join PROLICS p on p.NUMLIC = a.NUMLIC and p.SESSAO ="
                                               " (select max(s.SESSAO) from CADLIC_SESSAO s where s.NUMLIC = a.NUMLIC)"
                                               " join DESFOR des on des.CODIF = p.CODIF"),
                  selected),
        selection(procurement + QStringLiteral("join CADORC o on o.NUMLIC = a.NUMLIC"
                                               " join FCADORC f on f.ID_CADORC = o.ID_CADORC"
                                               " join DESFOR des on des.CODIF = f.CODIF"),
                  selected),
        selection(procurement + QStringLiteral("join VOLDA_EVENTO e on e.TIPO = 'L' and e.NUMLIC = z.NLICITACAO"
                                               " and e.TIPO_DOCUMENTO is not null and e.TIPO_DOCUMENTO <> ''"
                                               " join VOLDA_DOCUMENTO doc on doc.CODEVENTO = e.CODEVENTO"
                                               " join RECURSO_INTERPOSICAO_LIC r on r.NUMLIC = doc.NUMLIC"
                                               " and r.SESSAO = doc.SESSAO and r.COD_RECURSO = doc.COD_RECURSO"
                                               " and r.NUMLIC = a.NUMLIC"
                                               " join DESFOR des on des.CODIF = r.CODIF"),
                  selected),
        selection(QStringLiteral("CONTRATOS ct join DESFOR des on des.CODIF = ct.CODIF"), contract),
        selection(QStringLiteral("CONTRATOS ct join CONTRATOS_RESPONSAVEL cr on cr.NUMERO = ct.CODIGO"
                                 " join DESFOR des on des.CODIF = cr.CODIF"),
                  contract),
    };
    return selections.join(QStringLiteral(" union ")) + QStringLiteral(" order by 1");
}

} // namespace

const RecordLayout& PESSOAS::recordLayout()
{
    constexpr RecordField::Use blank = RecordField::Blank;
    static const RecordLayout kLayout("PESSOAS", {
        {"TP_DOCUMENTO"}, {"NR_DOCUMENTO"}, {"TP_PESSOA"}, {"NM_PESSOA"}, {"vazio", Layout::V1_3, blank},
        {"NR_INSCRICAO_ESTADUAL"}, {"NR_INSCRICAO_MUNICIPAL"}, {"vazio", Layout::V1_3, blank},
        {"vazio", Layout::V1_3, blank}, {"vazio", Layout::V1_3, blank}, {"DS_EMAIL"}, {"DS_PAGINA_INTERNET"},
        {"SG_UF"}, {"CD_MUNICIPIO_IBGE"}, {"LOGRADOURO"}, {"NR_ENDERECO"}, {"COMPLEMENTO"}, {"BAIRRO"}, {"CEP"},
        {"TELEFONE"},
    });
    return kLayout;
}

void PESSOAS::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    const QString tipo = QStringLiteral("PESSOAS");
    const QString r2 = kMenuFornecedores
                       + QStringLiteral(" OBS: ALTERE O FORNECEDOR E INFORME UMA CIDADE VÁLIDA, OU VERIFIQUE SE O "
                                        "CAMPO UF ESTÁ SEM PREENCHER.");
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    while (st.next()) {
        const QString tpDoc = col("TP_DOCUMENTO");
        const QString nrDoc = col("NR_DOCUMENTO");
        const QString tpPessoa = col("TP_PESSOA");
        const QString nome = col("NM_PESSOA");
        const QString uf = col("SG_UF");
        const QString ibge = col("CD_MUNICIPIO_IBGE");
        const QString logradouro = col("LOGRADOURO");
        const QString numero = col("NR_ENDERECO");
        const QString complemento = col("COMPLEMENTO");
        const QString codif = col("CODIF");
        ctx.recordNamedBy([&tr, codif] { return recordsNamingPerson(tr, codif); });
        const QString fornecedor = QStringLiteral("FORNECEDOR: ") + codif;
        const QString id = fornecedor + QStringLiteral(", NOME: ") + nome;
        auto vazio = [](const QString& s) { return shell::trimText(s).isEmpty(); };
        const bool endereco = shell::trimText(tpPessoa) == u"F" || shell::trimText(tpDoc) == u"J";

        const struct {
            const char* code;
            bool fails;
            const QString& id;
            QString erro;
            const QString& remedio;
        } checks[] = {
            {"PES01", vazio(tpDoc), id,
             QStringLiteral("Tipo de Documento não Informado. [Valores Válidos: E(Estrangeiro), F(CPF), J(CNPJ), "
                            "P(Identificador Provisório)]."),
             kMenuFornecedores},
            {"PES02", vazio(nrDoc), id, QStringLiteral("Número do Documento não Informado."), kMenuFornecedores},
            {"PES03", vazio(tpPessoa), id,
             QStringLiteral("Tipo de Pessoa não Informado. [Valores Válidos: C(Consórcio), F(Física), J(Jurídica), "
                            "S(Sociedade de Propósito Específico)]."),
             kMenuFornecedores},
            {"PES04", vazio(nome), fornecedor, QStringLiteral("Nome da Pessoa não Informado."), kMenuFornecedores},
            {"PES13", endereco && vazio(uf), id, QStringLiteral("Sigla da UF do Endereço da Pessoa não Informado."),
             kMenuFornecedores},
            {"PES14", endereco && vazio(ibge), id,
             QStringLiteral("Código do IBGE do Município não informado ou não encontrado."), r2},
            {"PES15", endereco && vazio(logradouro), id, QStringLiteral("Nome do Logradouro não Informado."),
             kMenuFornecedores},
            {"PES16", endereco && vazio(numero), id,
             QStringLiteral("Número do endereço do Logradouro não Informado."), kMenuFornecedores},
            {"PES17", endereco && vazio(complemento) && vazio(numero), id,
             QStringLiteral("Complemento do Endereço não Informado."), kMenuFornecedores},
        };
        for (const auto& c : checks) {
            if (c.fails) {
                ctx.ADICIONA_ERRO(QLatin1String(c.code), tipo, c.id, c.erro, c.remedio);
                file.markIncorrect();
            }
        }
        file.writeRecord(LicitaconRecord(recordLayout(), ctx.prep.layout)
                             .set("TP_DOCUMENTO", tpDoc)
                             .set("NR_DOCUMENTO", documentNumberText(tpDoc, nrDoc))
                             .set("TP_PESSOA", tpPessoa)
                             .set("NM_PESSOA", nome)
                             .set("NR_INSCRICAO_ESTADUAL", shell::FormataNumeroLicitacon(col("NR_INSCRICAO_ESTADUAL"), 30))
                             .set("NR_INSCRICAO_MUNICIPAL", col("NR_INSCRICAO_MUNICIPAL"))
                             .set("DS_EMAIL", col("DS_EMAIL"))
                             .set("DS_PAGINA_INTERNET", col("DS_PAGINA_INTERNET"))
                             .set("SG_UF", uf)
                             .set("CD_MUNICIPIO_IBGE", ibge)
                             .set("LOGRADOURO", logradouro)
                             .set("NR_ENDERECO", shell::FormataNumeroLicitacon(numero, 5))
                             .set("COMPLEMENTO", complemento.left(150))
                             .set("BAIRRO", col("BAIRRO"))
                             .set("CEP", shell::FormataNumeroLicitacon(col("CEP"), 8))
                             .set("TELEFONE", col("TELEFONE")));
    }
}

} // namespace volda::licitacon

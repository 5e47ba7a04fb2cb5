#include "licitacon/writers/MEMCOMISSAO.h"

#include <utility>

#include "licitacon/frame/CommonSelection.h"
#include "licitacon/frame/FieldText.h"
#include "licitacon/run/RunContext.h"
#include "licitacon/writers/NamedRecords.h"
#include "licitacon/writers/PersonColumns.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

namespace {

const std::pair<const char*, const char*> kCargos[] = {
    {"Agente Político", "A"}, {"Cargo Comissão", "C"}, {"Emprego Temporário", "T"},
    {"Servidor Efetivo", "E"}, {"Outra", "O"},
};

const std::pair<const char*, const char*> kAtribuicoes[] = {
    {"Leiloeiro", "L"}, {"Membro", "M"}, {"Suplente", "M"}, {"Presidente", "P"},
    {"Secretario", "S"}, {"Servidor Designado", "D"}, {"Pregoeiro", "G"},
    {"Equipe de Apoio", "A"}, {"Agente de Contratação", "C"},
};

template <std::size_t N>
QString lookup(const std::pair<const char*, const char*> (&table)[N], const QString& text)
{
    for (const auto& [from, to] : table)
        if (text == QString::fromUtf8(from))
            return QLatin1String(to);
    return {};
}

// One branch of the union: the members of committees linked to a selected
// procurement, `link` saying which members a link names.
QString branch(const Preparation& prep, const QString& link)
{
    return QStringLiteral("select distinct ") + documentKindSql(QStringLiteral("c"))
           + QStringLiteral(" as TP_DOCUMENTO_MEMBRO, b.CODCOMISS as NR_COMISSAO,"
                            " extract(year from b.DATA) as ANO_COMISSAO, b.DATA as DT_DESIGNACAO,"
                            " b.TIPO as TP_COMISSAO,"
                            // The member's number in PESSOAS when the register has one.
                            " coalesce(nullif(trim(")
           + documentNumberSql(QStringLiteral("c"))
           + QStringLiteral("), ''), a.CPF) as NR_DOCUMENTO_MEMBRO, a.CARGO as DS_CARGO,"
                            " b.PORTARIA, c.CODIF, c.NOME, a.CARGO_ENTIDADE, a.CARGOTP"
                            " from MEMBROS a join COMISSAO b on b.CODCOMISS = a.CODCOMISS"
                            " join LICITCOMISS d on ")
           + link
           + QStringLiteral(" join CADLIC y on y.NUMLIC = d.NUMLIC join CADLICITACAO z on z.NUMLIC = y.NUMLIC"
                            " left join DESFOR c on c.INSMF = a.CPF"
                            " where b.DATA <= :FIM")
           + procurementDocumentedNotSent(QStringLiteral("z")) + prep.filter.andSql(QStringLiteral("y"));
}

QString query(const Preparation& prep)
{
    return branch(prep, QStringLiteral("d.CODCOMISS = a.CODCOMISS and d.CODIGO is null")) + QStringLiteral(" union ")
           + branch(prep, QStringLiteral("d.CODCOMISS = a.CODCOMISS and d.CODIGO = a.CODIGO"))
           + QStringLiteral(" order by 1");
}

QString obrigatorio(const char* oQue)
{
    return QStringLiteral("INFORME %1 DO MEMBRO DA COMISSÃO QUE ESTÁ SENDO GERADA.").arg(QString::fromUtf8(oQue))
           + kMenuComissoes;
}

} // namespace

QString MEMCOMISSAO::tipoCargo(const QString& cargoTp)
{
    return lookup(kCargos, cargoTp);
}

QString MEMCOMISSAO::tipoAtribuicao(const QString& cargo)
{
    return lookup(kAtribuicoes, cargo);
}

MEMCOMISSAO::Ato MEMCOMISSAO::atoDesignacao(const QString& portaria)
{
    if (portaria.size() < 5)
        return {};
    return {portaria.left(portaria.size() - 5), portaria.right(4)};
}

const RecordLayout& MEMCOMISSAO::recordLayout()
{
    constexpr RecordField::Use blank = RecordField::Blank;
    static const RecordLayout kLayout("MEMCOMISSAO", {
        {"NR_COMISSAO"}, {"ANO_COMISSAO"}, {"TP_COMISSAO"}, {"TP_DOCUMENTO_MEMBRO"}, {"NR_DOCUMENTO_MEMBRO"},
        {"DS_CARGO"}, {"TP_CARGO"}, {"TP_ATRIBUICAO"}, {"DT_DESIGNACAO"}, {"NR_ATO_DESIGNACAO"},
        {"ANO_ATO_DESIGNACAO"}, {"vazio", Layout::V1_3, blank}, {"vazio", Layout::V1_3, blank},
        {"vazio", Layout::V1_3, blank}, {"vazio", Layout::V1_3, blank},
    });
    return kLayout;
}

void MEMCOMISSAO::writeRecords(LicitaconFile& file, RunContext& ctx)
{
    db::Transaction& tr = ctx.transaction();
    db::Statement st(tr, query(ctx.prep));
    bindRun(st, ctx.prep);
    st.open();
    const QString tipo = QStringLiteral("MEMCOMISSAO");
    auto col = [&](const char* name) { return asRead(st.value(QLatin1String(name))); };
    while (st.next()) {
        const QString nr = col("NR_COMISSAO");
        // A member's record is part of its committee's.
        ctx.recordNamedBy([&tr, nr] { return procurementsOfCommittee(tr, nr); });
        const QString tpDoc = col("TP_DOCUMENTO_MEMBRO");
        const QString doc = col("NR_DOCUMENTO_MEMBRO");
        const QString cargo = col("DS_CARGO");
        const QString designacao = col("DT_DESIGNACAO");
        const QString tpCargo = tipoCargo(col("CARGOTP"));
        const QString atribuicao = tipoAtribuicao(cargo);
        const QString portaria = col("PORTARIA");
        const Ato ato = atoDesignacao(portaria);
        const QString pessoa = QStringLiteral("FORNECEDOR: ") + col("CODIF") + QStringLiteral(", NOME: ") + col("NOME");
        const QString membro = QStringLiteral("COMISSÃO: ") + nr + QStringLiteral(", FUNÇÃO: ") + cargo
                               + QStringLiteral(", CARGO:") + col("CARGO_ENTIDADE") + QStringLiteral(", NOME:")
                               + col("NOME");
        auto vazio = [](const QString& s) { return shell::trimText(s).isEmpty(); };

        const struct {
            const char* code;
            bool fails;
            const QString& id;
            QString erro, remedio;
        } checks[] = {
            {"MCS04", vazio(tpDoc), pessoa,
             QStringLiteral("Tipo de Documento do Membro da comissão não Informado. [Valores Válidos: "
                            "E(Estrangeiro), F(CPF), J(CNPJ), P(Identificador Provisório)]."),
             kMenuFornecedores},
            {"MCS05", vazio(doc), pessoa,
             QStringLiteral("Número de Documento do Membro da comissão não Informado."), kMenuFornecedores},
            {"MCS06", vazio(cargo), membro, QStringLiteral("Cargo do membro da comissão nâo informado."),
             obrigatorio("O CARGO")},
            {"MCS07", vazio(tpCargo), membro,
             QStringLiteral("Tipo de cargo do membro da comissão nâo informado. [Valores Válidos: "
                            "A(Agente Político), C(Comissionado), E(Efetivo), O(Outros), "
                            "P(Empregado Público), T(Empregado Temporário)]"),
             obrigatorio("O TIPO DE CARGO")},
            {"MCS08", vazio(atribuicao), membro,
             QStringLiteral("Tipo de Atribuição do membro da comissão nâo informado. [Valores Válidos:  "
                            "A(Equipe de Apoio), D(Servidor Designado), G(Pregoeiro), L(Leiloeiro), "
                            "M(Membro/Suplente), P(Presidente), S(Secretário), C(Agente de Contratação)]"),
             obrigatorio("O TIPO DE ATRIBUIÇÃO")},
            {"MCS09", vazio(designacao), membro,
             QStringLiteral("Data de Designação do membro da comissão nâo informado."),
             obrigatorio("A DATA DE DESIGNAÇÃO")},
            {"MCS10", vazio(ato.numero), membro,
             QStringLiteral("Nr. do Ato de Designação do membro da comissão nâo informado."),
             obrigatorio("O NÚMERO DO ATO DE DESIGNAÇÃO")},
            {"MCS11", vazio(ato.ano), membro,
             QStringLiteral("Ano do Ato de Designação do membro da comissão nâo informado."),
             obrigatorio("O ANO DO ATO DE DESIGNAÇÃO")},
        };
        for (const auto& c : checks) {
            if (c.fails) {
                ctx.ADICIONA_ERRO(QLatin1String(c.code), tipo, c.id, c.erro, c.remedio);
                file.markIncorrect();
            }
        }
        file.writeRecord(LicitaconRecord(recordLayout(), ctx.prep.layout)
                             .set("NR_COMISSAO", nr)
                             .set("ANO_COMISSAO", col("ANO_COMISSAO"))
                             .set("TP_COMISSAO", col("TP_COMISSAO"))
                             .set("TP_DOCUMENTO_MEMBRO", tpDoc)
                             .set("NR_DOCUMENTO_MEMBRO", shell::trimText(tpDoc) == u"E" ? documentNumberText(tpDoc, doc)
                                                                                      : shell::SomenteNumeros(doc))
                             .set("DS_CARGO", shell::TrocaQuebraLinha(cargo, QStringLiteral(" ")))
                             .set("TP_CARGO", tpCargo)
                             .set("TP_ATRIBUICAO", atribuicao)
                             .set("DT_DESIGNACAO", designacao)
                             .set("NR_ATO_DESIGNACAO", ato.numero)
                             .set("ANO_ATO_DESIGNACAO", ato.ano));
    }
}

} // namespace volda::licitacon

#include "siapc_previous/CargaArquivo.h"

#include <cstring>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadHelpers.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BAL_REC.h"
#include "siapc/writers/FUNCAO.h"
#include "siapc/writers/ORGAO.h"
#include "siapc/writers/PROGRAMA.h"
#include "siapc/writers/PROJATIV.h"
#include "siapc/writers/RECEITA.h"
#include "siapc/writers/RUBRICA.h"
#include "siapc/writers/SUBFUNC.h"
#include "siapc/writers/UNIORCAM.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/PreviousYearSet.h"
#include "siapc_previous/writers/BVMOVANT.h"

namespace volda::siapc_previous {

namespace {

using C = CargaArquivo::Conversao;
using Coluna = CargaArquivo::Coluna;
using Tipo = CargaArquivo::Tipo;

Coluna de(const char* campo, const char* coluna, C conversao)
{
    return {coluna, campo, conversao};
}

Tipo registro(const char* nome, const siapc::PadLayout& layout, const char* tabela, const char* colTipo,
              const char* colDono, std::vector<Coluna> colunas, std::vector<const char*> chave)
{
    const QString arquivo = QString::fromLatin1(nome);
    return {arquivo, arquivo, &layout, tabela, colTipo, colDono, std::move(colunas), std::move(chave), true};
}

const std::vector<Tipo>& tipos()
{
    static const std::vector<Tipo> kTipos = [] {
        using namespace siapc;
        static const char* const colunasMeses[] = {
            "RECREALJANPERANT", "RECREALFEVPERANT", "RECREALMARPERANT", "RECREALABRPERANT",
            "RECREALMAIPERANT", "RECREALJUNPERANT", "RECREALJULPERANT", "RECREALAGOPERANT",
            "RECREALSETPERANT", "RECREALOUTPERANT", "RECREALNOVPERANT", "RECREALDEZPERANT"};
        static const char* const camposMeses[] = {
            "REALIZADA_JAN", "REALIZADA_FEV", "REALIZADA_MAR", "REALIZADA_ABR", "REALIZADA_MAI", "REALIZADA_JUN",
            "REALIZADA_JUL", "REALIZADA_AGO", "REALIZADA_SET", "REALIZADA_OUT", "REALIZADA_NOV", "REALIZADA_DEZ"};
        std::vector<Coluna> receita{de("CODRE", "CODRECEITA", C::ComoLido),
                                    de("UNIORCAM", "CODORGAO", C::ComoLido)};
        for (int i = 0; i < 12; ++i)
            receita.push_back(de(camposMeses[i], colunasMeses[i], C::Valor));
        for (const Coluna& c : {de("CODRE_REF", "CARACPEC", C::ComoLido),
                                de("RECURSO_VINCULADO", "CODRECVINC", C::ComoLido),
                                de("COMPLEMENTO_RECURSO_VINCULADO",
                                   "COMPLEMENTO_RECURSO_VINCULADO", C::ComoLido),
                                de("FONTE_RECURSO", "FONTE_RECURSO", C::ComoLido),
                                de("COMPLEMENTO_FONTE_RECURSO",
                                   "COMPLEMENTO_FONTE_RECURSO", C::ComoLido)})
            receita.push_back(c);

        const PadLayout& br = BAL_REC_layout();
        return std::vector<Tipo>{
            registro("FUNCAO.TXT", FUNCAO_layout(), "VOLDA_FUNCAO", "FUNCTIPO", "FUNCCODENTGRP",
                     {de("ANO", "FUNCANO", C::Inteiro),
                      de("FUNCAO", "FUNCCOD", C::ComoLido),
                      de("NOME", "FUNCNOME", C::Aparado)},
                     {"FUNCANO", "FUNCCOD"}),
            registro("ORGAO.TXT", ORGAO_layout(), "VOLDA_ORGAO", "ORGTIPO", "ORGCODENTGRP",
                     {de("ANO", "ORGANO", C::Inteiro),
                      de("ORGAO", "ORGCOD", C::ComoLido),
                      de("NOME", "ORGNOME", C::Aparado)},
                     {"ORGANO", "ORGCOD"}),
            registro("PROGRAMA.TXT", PROGRAMA_layout(), "VOLDA_PROGRAMA", "PROGTIPO", "PROGCODENTGRP",
                     {de("ANO", "PROGANO", C::Inteiro),
                      de("PROGRAMA", "PROGCOD", C::ComoLido),
                      de("NOME", "PROGNOME", C::Aparado)},
                     {"PROGANO", "PROGCOD"}),
            registro("PROJATIV.TXT", PROJATIV_layout(), "VOLDA_PROJATIV", "PROJTIPO", "PROJCODENTGRP",
                     {de("ANO", "PROJANO", C::Inteiro),
                      de("PROJATIV", "PROJCOD", C::ComoLido),
                      de("NOME", "PROJNOME", C::Aparado),
                      de("IDENTIFICADOR", "PROJINDENT", C::Aparado)},
                     {"PROJANO", "PROJCOD"}),
            registro("RUBRICA.TXT", RUBRICA_layout(), "VOLDA_RUBRICA", "RUBRTIPO", "RUBRCODENTGRP",
                     {de("ANO", "RUBRANO", C::Inteiro),
                      de("RUBRICA", "RUBRCOD", C::ComoLido),
                      de("NOME", "RUBRNOME", C::Aparado),
                      de("TIPO_NIVEL", "RUBRTPNIVEL", C::Aparado),
                      de("NUMERO_NIVEL", "RUBRNUMNIVEL", C::Aparado)},
                     {"RUBRANO", "RUBRCOD"}),
            registro("SUBFUNC.TXT", SUBFUNC_layout(), "VOLDA_SUBFUNCAO", "SUBFUNCTIPO", "SUBFUNCENTGRP",
                     {de("ANO", "SUBFUNCANO", C::Inteiro),
                      de("SUBFUNCAO", "SUBFUNCCOD", C::ComoLido),
                      de("NOME", "SUBFUNCNOME", C::Aparado)},
                     {"SUBFUNCANO", "SUBFUNCCOD"}),
            registro("UNIORCAM.TXT", UNIORCAM_layout(), "VOLDA_UNIORCAM", "UNITIPO", "UNICODENTGRP",
                     {de("ANO", "UNIANO", C::Inteiro),
                      de("ORGAO", "UNICOD", C::ComoLido),
                      de("UNIDADE", "UNICODORC", C::ComoLido),
                      de("NOME", "UNINOME", C::Aparado),
                      de("IDENTIFICADOR", "UNIINDENT", C::Aparado),
                      de("CNPJ", "UNICNPJ", C::Aparado)},
                     {"UNIANO", "UNICOD", "UNICODORC"}),
            Tipo{QStringLiteral("BREC_ANT.TXT"), QStringLiteral("BAL_REC.TXT"), &br, "VOLDA_BREC_ANT", "TIPO",
                 "CODENTGRP",
                 {de("CODRE", "CODRECEITA", C::ComoLido), de("UNIORCAM", "CODORGAO", C::ComoLido),
                  de("ORCADA", "RECORCPERANT", C::Valor), de("REALIZADA", "RECREALPERANT", C::Valor),
                  de("RECURSO_VINCULADO", "CODRECVINC", C::ComoLido),
                  de("NOMRE", "ESPECNATREC", C::ComoLido), de("TIPO", "TPNIVRECORC", C::ComoLido),
                  de("NIVEL", "NUMNIVRECORC", C::ComoLido), de("CODRE_REF", "CARACPEC", C::ComoLido),
                  de("COMPLEMENTO_RECURSO_VINCULADO", "COMPLEMENTO_RECURSO_VINCULADO", C::ComoLido),
                  de("FONTE_RECURSO", "FONTE_RECURSO", C::ComoLido),
                  de("COMPLEMENTO_FONTE_RECURSO", "COMPLEMENTO_FONTE_RECURSO", C::ComoLido)},
                 {"CODRECEITA", "CODORGAO", "CARACPEC", "COMPLEMENTO_RECURSO_VINCULADO", "FONTE_RECURSO",
                  "COMPLEMENTO_FONTE_RECURSO"}},
            Tipo{QStringLiteral("REC_ANT.TXT"), QStringLiteral("RECEITA.TXT"), &RECEITA_layout(), "VOLDA_REC_ANT", "TIPO",
                 "CODENTGRP", receita,
                 {"CODRECEITA", "CODORGAO", "CARACPEC", "CODRECVINC", "COMPLEMENTO_RECURSO_VINCULADO",
                  "FONTE_RECURSO", "COMPLEMENTO_FONTE_RECURSO"}},
        };
    }();
    return kTipos;
}

// The movement file of last year, one column per field of the layout that
// wrote it.
Tipo tipoMovimento(int anoAnterior)
{
    const QString nome = QStringLiteral("BVMOVANT_%1.TXT").arg(anoAnterior);
    const char* const colunas[] = {"CODRECEITA",   "CODORGAO",     "MOVDEBPRIBIM", "MOVCREPRIBIM",
                                   "MOVDEBSEGBIM", "MOVCRESEGBIM", "MOVDEBTERBIM", "MOVCRETERBIM",
                                   "MOVDEBQUABIM", "MOVCREQUABIM", "MOVDEBQUIBIM", "MOVCREQUIBIM",
                                   "MOVDEBSEXBIM", "MOVCRESEXBIM"};
    const siapc::PadLayout& layout = BVMOVANT_layout();
    std::vector<Coluna> cols;
    for (std::size_t i = 0; i < layout.fields().size(); ++i)
        cols.push_back({colunas[i], layout.fields()[i].name, i < 2 ? C::ComoLido : C::Valor});
    return {nome, nome, &layout, "VOLDA_BVMOVANT", "TIPO", "CODENTGRP", std::move(cols),
            {"CODRECEITA", "CODORGAO"}, false};
}

db::Value converte(const PreviousYearFile& f, LayoutSpan campo, C conversao)
{
    switch (conversao) {
    case C::ComoLido: return f.text(campo);
    case C::Aparado: return f.text(campo).trimmed();
    case C::Inteiro: return f.integer(campo);
    case C::Valor: return f.amount(campo);
    }
    return f.text(campo);
}

} // namespace

std::optional<CargaArquivo::Tipo> CargaArquivo::tipo(const QString& nome, int anoAnterior)
{
    for (const Tipo& t : tipos())
        if (t.nome == nome)
            return t;
    Tipo mov = tipoMovimento(anoAnterior);
    if (mov.nome == nome)
        return mov;
    return std::nullopt;
}

siapc::StepResult CargaArquivo::CARGA_ARQUIVO(siapc::RunContext& ctx, const PreviousYearSet& conjunto,
                                              const QString& nome)
{
    try {
        db::Transaction tr(ctx.connection());
        const siapc::StepResult r = carrega(ctx, tr, conjunto, nome);
        if (r.ok)
            tr.commit();
        return r;
    } catch (const db::DbError& e) {
        return {false, PreviousYearSet::importError(nome, e.message())};
    }
}

siapc::StepResult CargaArquivo::carrega(siapc::RunContext& ctx, db::Transaction& tr,
                                        const PreviousYearSet& conjunto, const QString& nome)
{
    const std::optional<Tipo> t = tipo(nome, conjunto.previousYear());
    if (!t)
        return {false, QStringLiteral("Arquivo desconhecido: ") + nome};
    PreviousYearSet::Opened aberto = conjunto.open(t->arquivo, *t->layout, nome);
    if (!aberto)
        return PreviousYearSet::importRefusal(aberto, nome, PreviousYearSet::Missing::NoDiretorio);

    exportrun::RunView& view = ctx.view();
    const int total = qMax(siapc::CONTA_LINHAS_ARQUIVO(aberto.path), 0);
    view.setFileProgress(0, total);
    view.setStatusLabel(QStringLiteral("Aguarde..importando arquivo ") + nome);
    struct LimpaRotulo {
        exportrun::RunView& view;
        ~LimpaRotulo() { view.setStatusLabel(QString()); }
    } limpa{view};
    PreviousYearFile& arquivo = *aberto.file;

    QString colunas, parametros, condicao;
    std::vector<LayoutSpan> campos;
    for (const Coluna& c : t->colunas) {
        colunas += QLatin1String(c.nome) + QStringLiteral(", ");
        parametros += u':' + QLatin1String(c.nome) + QStringLiteral(", ");
        campos.push_back(arquivo.field(c.campo));
    }
    colunas += QLatin1String(t->colunaTipo) + QStringLiteral(", ") + QLatin1String(t->colunaDono);
    parametros += QStringLiteral(":VOLDA_TIPO, :VOLDA_DONO");
    for (const char* k : t->chave)
        condicao += QLatin1String(k) + QStringLiteral(" = :") + QLatin1String(k) + QStringLiteral(" and ");
    condicao += QLatin1String(t->colunaTipo) + QStringLiteral(" = :VOLDA_TIPO and ")
                + QLatin1String(t->colunaDono) + QStringLiteral(" = :VOLDA_DONO");

    try {
        db::Statement existe(tr, QStringLiteral("select 1 from ") + QLatin1String(t->tabela)
                                     + QStringLiteral(" where ") + condicao);
        db::Statement insere(tr, QStringLiteral("insert into ") + QLatin1String(t->tabela) + QStringLiteral(" (")
                                     + colunas + QStringLiteral(") values (") + parametros + u')');
        for (db::Statement* st : {&existe, &insere}) {
            st->bind("VOLDA_TIPO", ctx.prep.TipoEntidade);
            st->bind("VOLDA_DONO", ctx.prep.CodGrpEnt);
        }
        std::vector<db::Value> valores(t->colunas.size());
        while (arquivo.next()) {
            for (std::size_t i = 0; i < t->colunas.size(); ++i)
                valores[i] = converte(arquivo, campos[i], t->colunas[i].conversao);
            for (std::size_t i = 0; i < t->colunas.size(); ++i) {
                const QString n = QLatin1String(t->colunas[i].nome);
                for (const char* k : t->chave)
                    if (n == QLatin1String(k))
                        existe.bind(n, valores[i]);
                insere.bind(n, valores[i]);
            }
            existe.open();
            const bool jaExiste = existe.next();
            existe.close();
            if (!jaExiste)
                insere.execute();
            view.setFileProgress(arquivo.lineNumber(), total);
        }
    } catch (const ReadError& e) {
        return {false, PreviousYearSet::importError(nome, e.detail())};
    } catch (const db::DbError& e) {
        return {false, PreviousYearSet::importError(nome, e.message())};
    }
    return {true, QString()};
}

} // namespace volda::siapc_previous

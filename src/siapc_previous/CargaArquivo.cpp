#include "siapc_previous/CargaArquivo.h"

#include <cstring>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/fs/FindFile.h"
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
#include "siapc_previous/ArquivoAnt.h"
#include "siapc_previous/ValidaArquivoAnt.h"

namespace volda::siapc_previous {

namespace {

using C = CargaArquivo::Conversao;
using Coluna = CargaArquivo::Coluna;
using Tipo = CargaArquivo::Tipo;

// A table column filled from a field of a current-period layout.
Coluna de(const siapc::PadLayout& layout, const char* campo, const char* coluna, C conversao)
{
    int pos = 1;
    for (const siapc::PadField& f : layout.fields()) {
        if (std::strcmp(f.name, campo) == 0)
            return {coluna, pos, f.width, conversao};
        pos += f.width;
    }
    throw std::logic_error(std::string("layout ") + layout.name() + " has no field " + campo);
}

Tipo registro(const char* nome, const char* tabela, const char* colTipo, const char* colDono,
              std::vector<Coluna> colunas, std::vector<const char*> chave)
{
    const QString arquivo = QString::fromLatin1(nome);
    return {arquivo, arquivo, tabela, colTipo, colDono, std::move(colunas), std::move(chave), true};
}

const std::vector<Tipo>& tipos()
{
    static const std::vector<Tipo> kTipos = [] {
        using namespace siapc;
        const char* const meses[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                     "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
        static std::vector<QByteArray> nomesMeses;   // keeps the column names alive
        nomesMeses.reserve(12);
        std::vector<Coluna> receita{de(RECEITA_layout(), "CODRE", "CODRECEITA", C::ComoLido),
                                    de(RECEITA_layout(), "UNIORCAM", "CODORGAO", C::ComoLido)};
        for (const char* m : meses) {
            nomesMeses.push_back(QByteArray("RECREAL") + m + "PERANT");
            receita.push_back(de(RECEITA_layout(), (QByteArray("REALIZADA_") + m).constData(),
                                 nomesMeses.back().constData(), C::Valor));
        }
        for (const Coluna& c : {de(RECEITA_layout(), "CODRE_REF", "CARACPEC", C::ComoLido),
                                de(RECEITA_layout(), "RECURSO_VINCULADO", "CODRECVINC", C::ComoLido),
                                de(RECEITA_layout(), "COMPLEMENTO_RECURSO_VINCULADO",
                                   "COMPLEMENTO_RECURSO_VINCULADO", C::ComoLido),
                                de(RECEITA_layout(), "FONTE_RECURSO", "FONTE_RECURSO", C::ComoLido),
                                de(RECEITA_layout(), "COMPLEMENTO_FONTE_RECURSO",
                                   "COMPLEMENTO_FONTE_RECURSO", C::ComoLido)})
            receita.push_back(c);

        const PadLayout& br = BAL_REC_layout();
        return std::vector<Tipo>{
            registro("FUNCAO.TXT", "VOLDA_FUNCAO", "FUNCTIPO", "FUNCCODENTGRP",
                     {de(FUNCAO_layout(), "ANO", "FUNCANO", C::Inteiro),
                      de(FUNCAO_layout(), "FUNCAO", "FUNCCOD", C::ComoLido),
                      de(FUNCAO_layout(), "NOME", "FUNCNOME", C::Aparado)},
                     {"FUNCANO", "FUNCCOD"}),
            registro("ORGAO.TXT", "VOLDA_ORGAO", "ORGTIPO", "ORGCODENTGRP",
                     {de(ORGAO_layout(), "ANO", "ORGANO", C::Inteiro),
                      de(ORGAO_layout(), "ORGAO", "ORGCOD", C::ComoLido),
                      de(ORGAO_layout(), "NOME", "ORGNOME", C::Aparado)},
                     {"ORGANO", "ORGCOD"}),
            registro("PROGRAMA.TXT", "VOLDA_PROGRAMA", "PROGTIPO", "PROGCODENTGRP",
                     {de(PROGRAMA_layout(), "ANO", "PROGANO", C::Inteiro),
                      de(PROGRAMA_layout(), "PROGRAMA", "PROGCOD", C::ComoLido),
                      de(PROGRAMA_layout(), "NOME", "PROGNOME", C::Aparado)},
                     {"PROGANO", "PROGCOD"}),
            registro("PROJATIV.TXT", "VOLDA_PROJATIV", "PROJTIPO", "PROJCODENTGRP",
                     {de(PROJATIV_layout(), "ANO", "PROJANO", C::Inteiro),
                      de(PROJATIV_layout(), "PROJATIV", "PROJCOD", C::ComoLido),
                      de(PROJATIV_layout(), "NOME", "PROJNOME", C::Aparado),
                      de(PROJATIV_layout(), "IDENTIFICADOR", "PROJINDENT", C::Aparado)},
                     {"PROJANO", "PROJCOD"}),
            registro("RUBRICA.TXT", "VOLDA_RUBRICA", "RUBRTIPO", "RUBRCODENTGRP",
                     {de(RUBRICA_layout(), "ANO", "RUBRANO", C::Inteiro),
                      de(RUBRICA_layout(), "RUBRICA", "RUBRCOD", C::ComoLido),
                      de(RUBRICA_layout(), "NOME", "RUBRNOME", C::Aparado),
                      de(RUBRICA_layout(), "TIPO_NIVEL", "RUBRTPNIVEL", C::Aparado),
                      de(RUBRICA_layout(), "NUMERO_NIVEL", "RUBRNUMNIVEL", C::Aparado)},
                     {"RUBRANO", "RUBRCOD"}),
            registro("SUBFUNC.TXT", "VOLDA_SUBFUNCAO", "SUBFUNCTIPO", "SUBFUNCENTGRP",
                     {de(SUBFUNC_layout(), "ANO", "SUBFUNCANO", C::Inteiro),
                      de(SUBFUNC_layout(), "SUBFUNCAO", "SUBFUNCCOD", C::ComoLido),
                      de(SUBFUNC_layout(), "NOME", "SUBFUNCNOME", C::Aparado)},
                     {"SUBFUNCANO", "SUBFUNCCOD"}),
            registro("UNIORCAM.TXT", "VOLDA_UNIORCAM", "UNITIPO", "UNICODENTGRP",
                     {de(UNIORCAM_layout(), "ANO", "UNIANO", C::Inteiro),
                      de(UNIORCAM_layout(), "ORGAO", "UNICOD", C::ComoLido),
                      de(UNIORCAM_layout(), "UNIDADE", "UNICODORC", C::ComoLido),
                      de(UNIORCAM_layout(), "NOME", "UNINOME", C::Aparado),
                      de(UNIORCAM_layout(), "IDENTIFICADOR", "UNIINDENT", C::Aparado),
                      de(UNIORCAM_layout(), "CNPJ", "UNICNPJ", C::Aparado)},
                     {"UNIANO", "UNICOD", "UNICODORC"}),
            Tipo{QStringLiteral("BREC_ANT.TXT"), QStringLiteral("BAL_REC.TXT"), "VOLDA_BREC_ANT", "TIPO",
                 "CODENTGRP",
                 {de(br, "CODRE", "CODRECEITA", C::ComoLido), de(br, "UNIORCAM", "CODORGAO", C::ComoLido),
                  de(br, "ORCADA", "RECORCPERANT", C::Valor), de(br, "REALIZADA", "RECREALPERANT", C::Valor),
                  de(br, "RECURSO_VINCULADO", "CODRECVINC", C::ComoLido),
                  de(br, "NOMRE", "ESPECNATREC", C::ComoLido), de(br, "TIPO", "TPNIVRECORC", C::ComoLido),
                  de(br, "NIVEL", "NUMNIVRECORC", C::ComoLido), de(br, "CODRE_REF", "CARACPEC", C::ComoLido),
                  de(br, "COMPLEMENTO_RECURSO_VINCULADO", "COMPLEMENTO_RECURSO_VINCULADO", C::ComoLido),
                  de(br, "FONTE_RECURSO", "FONTE_RECURSO", C::ComoLido),
                  de(br, "COMPLEMENTO_FONTE_RECURSO", "COMPLEMENTO_FONTE_RECURSO", C::ComoLido)},
                 {"CODRECEITA", "CODORGAO", "CARACPEC", "COMPLEMENTO_RECURSO_VINCULADO", "FONTE_RECURSO",
                  "COMPLEMENTO_FONTE_RECURSO"}},
            Tipo{QStringLiteral("REC_ANT.TXT"), QStringLiteral("RECEITA.TXT"), "VOLDA_REC_ANT", "TIPO",
                 "CODENTGRP", receita,
                 {"CODRECEITA", "CODORGAO", "CARACPEC", "CODRECVINC", "COMPLEMENTO_RECURSO_VINCULADO",
                  "FONTE_RECURSO", "COMPLEMENTO_FONTE_RECURSO"}},
        };
    }();
    return kTipos;
}

// The movement file of last year: account, unit, then twelve 13-character
// amounts (debit and credit of each bimester).
Tipo tipoMovimento(int anoAnterior)
{
    const QString nome = QStringLiteral("BVMOVANT_%1.TXT").arg(anoAnterior);
    std::vector<Coluna> colunas{{"CODRECEITA", 1, 20, C::ComoLido}, {"CODORGAO", 21, 4, C::ComoLido}};
    const char* const valores[] = {"MOVDEBPRIBIM", "MOVCREPRIBIM", "MOVDEBSEGBIM", "MOVCRESEGBIM",
                                   "MOVDEBTERBIM", "MOVCRETERBIM", "MOVDEBQUABIM", "MOVCREQUABIM",
                                   "MOVDEBQUIBIM", "MOVCREQUIBIM", "MOVDEBSEXBIM", "MOVCRESEXBIM"};
    int pos = 25;
    for (const char* v : valores) {
        colunas.push_back({v, pos, 13, C::Valor});
        pos += 13;
    }
    return {nome, nome, "VOLDA_BVMOVANT", "TIPO", "CODENTGRP", std::move(colunas),
            {"CODRECEITA", "CODORGAO"}, false};
}

db::Value converte(const Coluna& c, const QString& linha)
{
    const QString campo = ArquivoAnt::col(linha, c.de, c.largura);
    switch (c.conversao) {
    case C::ComoLido: return campo;
    case C::Aparado: return campo.trimmed();
    case C::Inteiro: return ArquivoAnt::integer(campo);
    case C::Valor: return ArquivoAnt::amount(campo);
    }
    return campo;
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

siapc::StepResult CargaArquivo::CARGA_ARQUIVO(siapc::RunContext& ctx, const QString& nome, int anoAnterior)
{
    const std::optional<Tipo> t = tipo(nome, anoAnterior);
    if (!t)
        return {false, QStringLiteral("Arquivo desconhecido: ") + nome};
    siapc::RunView& view = ctx.view();
    const QString exibido = ctx.CaminhoTXTAnt + u'/' + t->arquivo;
    const QString path = fs::findFileIgnoringCase(ctx.CaminhoTXTAnt, t->arquivo);
    if (path.isEmpty())
        return {false, QStringLiteral("Arquivo ") + exibido
                           + QStringLiteral(" não encontrado no diretório especificado")};

    const int detalhes = siapc::CONTA_LINHAS_ARQUIVO(path) - 2;
    view.setFileProgress(0, qMax(detalhes, 0));
    view.setStatusLabel(QStringLiteral("Aguarde..importando arquivo ") + nome);
    struct LimpaRotulo {
        siapc::RunView& view;
        ~LimpaRotulo() { view.setStatusLabel(QString()); }
    } limpa{view};

    ArquivoAnt arquivo(path);
    if (!arquivo.open())
        return {false, QStringLiteral("Erro na abertura do arquivo !!! ") + exibido};
    QString linha;
    arquivo.readLine(linha);   // an empty file has an empty header, which the check refuses
    const siapc::StepResult cabecalho = ValidaArquivoAnt(linha, nome, ctx.CNPJ, anoAnterior);
    if (!cabecalho.ok)
        return cabecalho;

    QString colunas, parametros, condicao;
    for (const Coluna& c : t->colunas) {
        colunas += QLatin1String(c.nome) + QStringLiteral(", ");
        parametros += u':' + QLatin1String(c.nome) + QStringLiteral(", ");
    }
    colunas += QLatin1String(t->colunaTipo) + QStringLiteral(", ") + QLatin1String(t->colunaDono);
    parametros += QStringLiteral(":VOLDA_TIPO, :VOLDA_DONO");
    for (const char* k : t->chave)
        condicao += QLatin1String(k) + QStringLiteral(" = :") + QLatin1String(k) + QStringLiteral(" and ");
    condicao += QLatin1String(t->colunaTipo) + QStringLiteral(" = :VOLDA_TIPO and ")
                + QLatin1String(t->colunaDono) + QStringLiteral(" = :VOLDA_DONO");

    try {
        db::Transaction tr(ctx.connection());
        db::Statement existe(tr, QStringLiteral("select 1 from ") + QLatin1String(t->tabela)
                                     + QStringLiteral(" where ") + condicao);
        db::Statement insere(tr, QStringLiteral("insert into ") + QLatin1String(t->tabela) + QStringLiteral(" (")
                                     + colunas + QStringLiteral(") values (") + parametros + u')');
        for (db::Statement* st : {&existe, &insere}) {
            st->bind("VOLDA_TIPO", ctx.TipoEntidade);
            st->bind("VOLDA_DONO", ctx.CodGrpEnt);
        }
        int numero = 0;
        while (arquivo.readLine(linha)) {
            ++numero;
            if (numero <= detalhes && !linha.contains(QStringLiteral("FINALIZADOR"))) {
                std::vector<db::Value> valores;
                valores.reserve(t->colunas.size());
                for (const Coluna& c : t->colunas)
                    valores.push_back(converte(c, linha));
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
            }
            view.setFileProgress(numero, qMax(detalhes, 0));
        }
        tr.commit();
    } catch (const db::DbError& e) {
        return {false, QStringLiteral("Ocorreu erro na carga do arquivo : ") + nome + u'\r' + e.message()};
    } catch (const std::exception& e) {
        return {false, QStringLiteral("Ocorreu erro na carga do arquivo : ") + nome + u'\r'
                           + QString::fromUtf8(e.what())};
    }
    return {true, QString()};
}

} // namespace volda::siapc_previous

#include "siapc/registros/DefinicaoCadastro.h"

#include <algorithm>

#include "shell/funcoes/FuncoesDocumento.h"
#include "shell/funcoes/Recusas.h"

namespace volda::siapc {

namespace {

using Tipo = CampoCadastro::Tipo;

const QString kPortaria = QStringLiteral("Conforme Portaria MPOG nº 42/99 ");
const QString kCodificacao = QStringLiteral("Codificação própria ");
const QString kCadastroProprio = QStringLiteral("Cadastro próprio");
const QString kCnpjInvalido = QStringLiteral("CNPJ Inválido !!!");

CampoCadastro ano(const char* coluna, const char* mensagem)
{
    return {Tipo::Ano, QLatin1String(coluna), 4, QStringLiteral("Exercício"), QStringLiteral("Formato aaaa"),
            QStringLiteral("Informe o exercício, exemplo : 2019"), QString::fromUtf8(mensagem), {}};
}

CampoCadastro campo(Tipo tipo, const char* coluna, int largura, const char* rotulo, const QString& legenda,
                    const char* dica, const char* mensagem, QStringList itens = {})
{
    return {tipo, QLatin1String(coluna), largura, QString::fromUtf8(rotulo), legenda, QString::fromUtf8(dica),
            QString::fromUtf8(mensagem), std::move(itens)};
}

std::vector<std::pair<QString, QString>> gradePadrao(const char* ano, const char* codigo, const char* nome)
{
    return {{QLatin1String(ano), QStringLiteral("Exercício")},
            {QLatin1String(codigo), QStringLiteral("Código")},
            {QLatin1String(nome), QStringLiteral("Nome")}};
}

std::vector<DefinicaoCadastro> monta()
{
    std::vector<DefinicaoCadastro> d;
    d.push_back({CadastroProprio::Funcao, QStringLiteral("VOLDA_FUNCAO"), QStringLiteral("cdsVOLDA_FUNCAO"),
                 QStringLiteral("Função"), QStringLiteral("Função"), QStringLiteral("FUNCTIPO"),
                 QStringLiteral("FUNCCODENTGRP"),
                 {ano("FUNCANO", "Informe o ano da função !"),
                  campo(Tipo::Codigo, "FUNCCOD", 2, "Código da Função", kPortaria,
                        "Informe o código da função, Conforme Portaria MPOG nº 42/99 ",
                        "Informe o código da função !"),
                  campo(Tipo::Nome, "FUNCNOME", 80, "Nome da Função", kPortaria,
                        "Informe o nome da função, Conforme Portaria MPOG nº 42/99",
                        "Informe o nome da função !")},
                 gradePadrao("FUNCANO", "FUNCCOD", "FUNCNOME")});
    d.push_back({CadastroProprio::Orgao, QStringLiteral("VOLDA_ORGAO"), QStringLiteral("cdsVOLDA_ORGAO"),
                 QStringLiteral("Orgão"), QStringLiteral("Orgão"), QStringLiteral("ORGTIPO"),
                 QStringLiteral("ORGCODENTGRP"),
                 {ano("ORGANO", "Informe o ano do orgão !"),
                  campo(Tipo::Codigo, "ORGCOD", 2, "Código do Orgão", kCodificacao, "Informe o Código do Orgão",
                        "Informe o código do orgão !"),
                  campo(Tipo::Nome, "ORGNOME", 80, "Nome do Orgão", kCadastroProprio, "Informe o Nome do Orgão",
                        "Informe o nome do orgão  !")},
                 gradePadrao("ORGANO", "ORGCOD", "ORGNOME")});
    d.push_back({CadastroProprio::Programa, QStringLiteral("VOLDA_PROGRAMA"), QStringLiteral("cdsVOLDA_PROGRAMA"),
                 QStringLiteral("Programa"), QStringLiteral("Programa"), QStringLiteral("PROGTIPO"),
                 QStringLiteral("PROGCODENTGRP"),
                 {ano("PROGANO", "Informe o ano do programa !"),
                  campo(Tipo::Codigo, "PROGCOD", 4, "Código do Programa", kCodificacao,
                        "Informe o Código do Programa", "Informe o código do programa !"),
                  campo(Tipo::Nome, "PROGNOME", 80, "Nome do Programa", kCadastroProprio,
                        "Informe o Nome do Programa", "Informe o nome do programa !")},
                 gradePadrao("PROGANO", "PROGCOD", "PROGNOME")});
    {
        DefinicaoCadastro p{
            CadastroProprio::ProjAtiv, QStringLiteral("VOLDA_PROJATIV"), QStringLiteral("cdsVOLDA_PROJATIV"),
            QStringLiteral("Projeto\\Atividade"), QStringLiteral("ProjetoAtividade"), QStringLiteral("PROJTIPO"),
            QStringLiteral("PROJCODENTGRP"),
            {ano("PROJANO", "Informe o ano do projeto/atividade !"),
             campo(Tipo::Codigo, "PROJCOD", 5, "Código do Projeto/Atividade/Op. Especial Função",
                   QStringLiteral("Codificação própria"),
                   "Informe o Código do Projeto/Atividade/Op. Especial Função",
                   "Informe o código do projeto\\atividade !"),
             campo(Tipo::Nome, "PROJNOME", 80, "Nome do Projeto/Atividade/Op. Especial ", kCadastroProprio,
                   "Informe o Nome do Projeto/Atividade/Op. Especial Função",
                   "Informe o nome do projeto\\atividade !"),
             campo(Tipo::Lista, "PROJINDENT", 2, "Identificador ",
                   QStringLiteral("01 - RPPS\n02 - Demais Proj./Ativ./Op. Esp"), "Informe o identificador",
                   "Informe o identificador do projeto\\atividade !",
                   {QStringLiteral("01"), QStringLiteral("02")})},
            gradePadrao("PROJANO", "PROJCOD", "PROJNOME")};
        p.grade.emplace_back(QStringLiteral("PROJINDENT"), QStringLiteral("Identificador"));
        d.push_back(std::move(p));
    }
    {
        DefinicaoCadastro r{
            CadastroProprio::Rubrica, QStringLiteral("VOLDA_RUBRICA"), QStringLiteral("cdsVOLDA_RUBRICA"),
            QStringLiteral("Rubrica"), QStringLiteral("Rubrica"), QStringLiteral("RUBRTIPO"),
            QStringLiteral("RUBRCODENTGRP"),
            {ano("RUBRANO", "Informe o ano da rubrica !"),
             campo(Tipo::Codigo, "RUBRCOD", 15, "Código da Rubrica de Despesa - SG ",
                   QStringLiteral("Portaria STN/SOF 163/ 2001 Codificação própria"),
                   "Informe o Código da Rubrica de Despesa - SG", "Informe o código da rubrica !"),
             campo(Tipo::Nome, "RUBRNOME", 110, "Especificação da Rubrica de Despesa - SG ",
                   QStringLiteral("Cadastro próprio "), "Informe a Especificação da Rubrica de Despesa - SG ",
                   "Informe o nome da rubrica !"),
             campo(Tipo::Lista, "RUBRTPNIVEL", 1, "Tipo de Nível da Rubrica de Despesa ",
                   QStringLiteral("A=Analítica \nS=Sintética"), "Informe o Tipo de Nível da Rubrica de Despesa ",
                   "Informe o tipo de nível da rubrica !", {QStringLiteral("A"), QStringLiteral("S")}),
             campo(Tipo::Codigo, "RUBRNUMNIVEL", 2, "Número do Nível da Rubrica de Despesa ",
                   QStringLiteral("Conforme nível da conta "), "Informe o Número do Nível da Rubrica de Despesa ",
                   "Informe o número do nível da rubrica !")},
            gradePadrao("RUBRANO", "RUBRCOD", "RUBRNOME")};
        r.grade.emplace_back(QStringLiteral("RUBRTPNIVEL"), QStringLiteral("Tipo de Nível da Rubrica de Despesa "));
        r.grade.emplace_back(QStringLiteral("RUBRNUMNIVEL"), QStringLiteral("Número do nível"));
        d.push_back(std::move(r));
    }
    d.push_back({CadastroProprio::SubFuncao, QStringLiteral("VOLDA_SUBFUNCAO"), QStringLiteral("cdsVOLDA_SUBFUNCAO"),
                 QStringLiteral("Subfunções"), QStringLiteral("SubFunção"), QStringLiteral("SUBFUNCTIPO"),
                 QStringLiteral("SUBFUNCENTGRP"),
                 {ano("SUBFUNCANO", "Informe o ano da subfunção !"),
                  campo(Tipo::Codigo, "SUBFUNCCOD", 3, "Código da Subfunção", kPortaria,
                        "Informe o Código da Subfunção", "Informe o código da subfunção !"),
                  campo(Tipo::Nome, "SUBFUNCNOME", 80, "Nome da Subfunção", kPortaria, "Informe o Nome da Subfunção",
                        "Informe o nome da subfunção !")},
                 gradePadrao("SUBFUNCANO", "SUBFUNCCOD", "SUBFUNCNOME")});
    d.push_back(
        {CadastroProprio::UnidOrcam, QStringLiteral("VOLDA_UNIORCAM"), QStringLiteral("cdsVOLDA_UNIORCAM"),
         QStringLiteral("Unidades orçamentárias"), QStringLiteral("UnidOrcam"), QStringLiteral("UNITIPO"),
         QStringLiteral("UNICODENTGRP"),
         {ano("UNIANO", "Informe o ano da unidade orçamentária !"),
          campo(Tipo::Codigo, "UNICOD", 2, "Código do Órgão", QStringLiteral("Codificação própria"),
                "Informe o Código do Órgão", "Informe o código do orgão !"),
          campo(Tipo::Codigo, "UNICODORC", 2, "Código da Unidade Orçamentária ",
                QStringLiteral("Codificação própria"), "Informe o Código da Unidade Orçamentária",
                "Informe o código da unidade orçamentária !"),
          campo(Tipo::Nome, "UNINOME", 80, "Nome da Unidade Orçamentária ", kCadastroProprio,
                "Informe o Nome da Unidade Orçamentária ", "Informe o nome da unidade orçamentária !"),
          campo(Tipo::Lista, "UNIINDENT", 2, "Identificador ", QString(), "Informe o Identificador",
                "Informe o identificador da unidade orçamentária !",
                {QStringLiteral("01 - Prefeitura Municipal"), QStringLiteral("02 - Câmara Municipal"),
                 QStringLiteral("03 - Secretaria da Educação"), QStringLiteral("04 - Secretaria da Saúde"),
                 QStringLiteral("05 - RPPS (exceto Autarquia)"), QStringLiteral("06 - Autarquia (exceto RPPS)"),
                 QStringLiteral("07 - Autarquia (RPPS)"), QStringLiteral("08 - Fundação"),
                 QStringLiteral("09 - Empresa Estatal Dependente"),
                 QStringLiteral("10 - Empresa Estatal Não Dependente"), QStringLiteral("11 - Consórcio"),
                 QStringLiteral("12 - Outras")}),
          campo(Tipo::Cnpj, "UNICNPJ", 14, "CNPJ", QStringLiteral("Ministério da Fazenda"),
                "Informe o CNPJ do Ministério da Fazenda", "Informe o CNPJ da unidade orçamentária !")},
         {{QStringLiteral("UNIANO"), QStringLiteral("Exercício")},
          {QStringLiteral("UNICOD"), QStringLiteral("Código")},
          {QStringLiteral("UNICODORC"), QStringLiteral("Código da Unidade Orçamentária ")},
          {QStringLiteral("UNINOME"), QStringLiteral("Nome")},
          {QStringLiteral("UNIINDENT"), QStringLiteral("Identificador")},
          {QStringLiteral("UNICNPJ"), QStringLiteral("CNPJ")}}});
    return d;
}

const std::vector<DefinicaoCadastro>& definicoes()
{
    static const std::vector<DefinicaoCadastro> d = monta();
    return d;
}

} // namespace

const DefinicaoCadastro& definicaoCadastro(CadastroProprio cadastro)
{
    return definicoes().at(std::size_t(cadastro));
}

const std::array<CadastroProprio, kCadastroProprioCount>& todosCadastros()
{
    static const std::array<CadastroProprio, kCadastroProprioCount> todos{
        CadastroProprio::Funcao,   CadastroProprio::Orgao,     CadastroProprio::Programa, CadastroProprio::ProjAtiv,
        CadastroProprio::Rubrica,  CadastroProprio::SubFuncao, CadastroProprio::UnidOrcam};
    return todos;
}

QStringList VerificaCadastro(const DefinicaoCadastro& def, const ValoresCadastro& valores)
{
    QStringList m;
    for (const CampoCadastro& c : def.campos) {
        const QString v = valores.value(c.coluna).trimmed();
        switch (c.tipo) {
        case Tipo::Ano:
            if (v.isEmpty())
                m << c.mensagem;
            else if (v.size() <= 3)
                m << QStringLiteral("Informe o ano com 4 dígitos !");
            break;
        case Tipo::Cnpj:
            // The check digits are looked at only once the length is right.
            if (v.isEmpty())
                m << c.mensagem;
            if (v.size() < 14)
                m << kCnpjInvalido;
            else if (!shell::ValidaCNPJ(v))
                m << kCnpjInvalido;
            break;
        case Tipo::Codigo:
            // The files write a code by its digits alone: letters would
            // leave zeros in their place.
            if (v.isEmpty())
                m << c.mensagem;
            else if (!std::all_of(v.begin(), v.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
                m << shell::RecusaSoDigitos(c.rotulo, v);
            break;
        default:
            if (v.isEmpty())
                m << c.mensagem;
            break;
        }
    }
    return m;
}

} // namespace volda::siapc

#include "reports/rcl_annexes/consultas/ListasAnexos.h"

namespace volda::anexos {

namespace {

// A list that holds for the exercises anoDe..anoAte (0: open end).
struct ListaPorAno {
    int anoDe;
    int anoAte;
    QStringList padroes;
};

const QStringList& escolhe(const std::vector<ListaPorAno>& listas, int ano)
{
    for (const ListaPorAno& l : listas)
        if ((l.anoDe == 0 || ano >= l.anoDe) && (l.anoAte == 0 || ano <= l.anoAte))
            return l.padroes;
    static const QStringList vazia;
    return vazia;
}

const std::vector<ListaPorAno>& baseImpostos()
{
    static const std::vector<ListaPorAno> l = {
        {0, 2020, {"111%", "1118024%", "1718012%", "1718013%", "1718014%", "1718015%", "1718018%", "171806%",
                   "1728011%", "1728012%", "1728013%"}},
        {2021, 2022, {"111%", "1118024%", "1718012%", "1718013%", "1718014%", "1718015%", "171806%", "1728011%",
                      "1728012%", "1728013%"}},
        {2023, 0, {"111%", "1711511%", "171152%", "172150%", "172151%", "172152%"}},
    };
    return l;
}

const std::vector<ListaPorAno>& fundeb()
{
    static const std::vector<ListaPorAno> l = {
        {0, 2020, {"1112011%", "1718012%", "1718015%", "171806%", "1728011%", "1728012%", "1728013%"}},
        {2021, 2022, {"1718012%", "1718015%", "171806%", "1728011%", "1728012%", "1728013%"}},
        {2023, 0, {"1711511%", "171152%", "172150%", "172151%", "172152%"}},
    };
    return l;
}

const std::vector<ListaPorAno>& fundeb60()
{
    static const std::vector<ListaPorAno> l = {
        {0, 2022, {"132%", "175801%"}},
        {2023, 0, {"132%", "175150%"}},
    };
    return l;
}

const std::vector<ListaPorAno>& operacoesCredito()
{
    static const std::vector<ListaPorAno> l = {{0, 0, {"21%"}}};
    return l;
}

const std::vector<ListaPorAno>& deducoesVereadores()
{
    static const std::vector<ListaPorAno> l = {
        {0, 2022, {"1218%", "1219%", "1321001_0103%", "1321001_0107%", "1321001_0108%", "1321001_0109%",
                   "1321001_011%", "1321004%", "171803%", "171812%", "171805%", "1728031%", "1738011%", "17181%",
                   "17281%", "17381%", "174801%", "176801%", "1990031%", "1990991_01%", "1990991_02%",
                   "1990991_03%", "2213001_01%", "2220001_01%", "241803%", "241804%", "2418051%", "2428031%",
                   "2428051%", "24181%", "24281%", "24381%", "2448%", "2990001_01%"}},
        {2023, 0, {"1215%", "1219%", "1321010_0103%", "1321010_0107%", "1321010_0108%", "1321010_0109%",
                   "1321010_011%", "132104%", "171350%", "171650%", "17145%", "171351%", "173150%", "1717%",
                   "1724%", "1732%", "1741%", "1761%", "199903%", "1999992_01%", "1999992_02%", "1999992_03%",
                   "2213010_01%", "2221010_01%", "241151%", "24115%", "2412501%", "24215%", "242951%", "24145%",
                   "24225%", "24325%", "24415%", "2999990_01%"}},
    };
    return l;
}

} // namespace

QString LetraModo(ModoAnexo modo)
{
    switch (modo) {
    case ModoAnexo::E: return QStringLiteral("E");
    case ModoAnexo::S: return QStringLiteral("S");
    case ModoAnexo::F: return QStringLiteral("F");
    case ModoAnexo::F60: return QStringLiteral("F60");
    case ModoAnexo::F60_1: return QStringLiteral("F60_1");
    case ModoAnexo::OC: return QStringLiteral("OC");
    case ModoAnexo::D5: return QStringLiteral("D5");
    }
    return {};
}

QStringList ListaReceitas(ModoAnexo modo, int ano)
{
    switch (modo) {
    case ModoAnexo::F: return escolhe(fundeb(), ano);
    case ModoAnexo::F60: return escolhe(fundeb60(), ano);
    case ModoAnexo::OC: return escolhe(operacoesCredito(), ano);
    case ModoAnexo::D5: return escolhe(deducoesVereadores(), ano);
    case ModoAnexo::E:
    case ModoAnexo::S:
    case ModoAnexo::F60_1: break;
    }
    return escolhe(baseImpostos(), ano);
}

RegraFundeb RegraFundebDoExercicio(int ano)
{
    return ano >= 2021 ? RegraFundeb{70, 10, true} : RegraFundeb{60, 5, false};
}

RestricoesReceita RestricoesDaReceita(ModoAnexo modo, int ano)
{
    switch (modo) {
    case ModoAnexo::E: return {QStringLiteral("0.25"), {}, {QStringLiteral("0020"), QStringLiteral("0031")}, true};
    case ModoAnexo::S: return {QStringLiteral("0.15"), {}, {QStringLiteral("0500")}, false};
    case ModoAnexo::F: return {QStringLiteral("0.20"), {}, {QStringLiteral("0031")}, false};
    case ModoAnexo::F60:
        return {QStringLiteral("0.%1").arg(RegraFundebDoExercicio(ano).minimoProfissionais), QStringLiteral("0031"),
                {QStringLiteral("0031")}, false};
    case ModoAnexo::OC: return {QStringLiteral("0"), {}, {}, false};
    // Not revenue modes: their bases count at face value and, by source,
    // nothing.
    case ModoAnexo::D5:
    case ModoAnexo::F60_1: break;
    }
    return {QStringLiteral("1"), {}, {}, false};
}

RestricoesDespesa RestricoesDaDespesa(ModoAnexo modo)
{
    const QString fundeb = QStringLiteral("0031");
    const QString educacao = QStringLiteral("12");
    const QString superavitAnterior = QStringLiteral("0001");
    switch (modo) {
    case ModoAnexo::S: return {{QStringLiteral("0500")}, QStringLiteral("1002"), {}, QStringLiteral("10"), {}};
    // MDE and FUNDEB spending in the education function.
    case ModoAnexo::E: return {{QStringLiteral("0020"), fundeb}, {}, {}, educacao, {}};
    // The fund's spending and its professionals' pay are measured on the
    // year's own resources: what is paid from last year's surplus is listed
    // apart (F60_1) and never counted here.
    case ModoAnexo::F: return {{fundeb}, {}, superavitAnterior, educacao, {}};
    // Teacher pay: the personnel natures of the FUNDEB spending.
    case ModoAnexo::F60: return {{fundeb}, {}, superavitAnterior, educacao, {QStringLiteral("3.1.")}};
    // Credits opened from last year's FUNDEB surplus carry the complement
    // 0001 ("exercício anterior").
    case ModoAnexo::F60_1: return {{fundeb}, superavitAnterior, {}, educacao, {}};
    case ModoAnexo::OC:
    case ModoAnexo::D5: break;
    }
    return {};
}

const QStringList& NaturezasAposentadorias()
{
    static const QStringList l = {
        "_._.71%",      "_._.73%",      "_._.74%",      "_._.95%",      "3.1.90.01.%",  "3.1.90.03.%",
        "3.1.90.92.01", "3.1.90.92.03", "3.1.90.91.09", "3.1.90.91.10", "3.1.90.91.15", "3.1.90.91.16",
        "3.1.90.91.23", "3.1.90.91.30", "3.1.90.91.28", "3.1.90.91.36", "3.1.90.94.03", "3.1.90.94.13",
        "3.1.91.13.10", "3.1.91.13.12", "3.1.91.13.21", "3.1.91.13.23", "3.3.90.08.%",  "3.3.91.97.%",
        "3.3.90.59.%"};
    return l;
}

std::vector<TermoNatureza> NaturezasRemuneracaoVereadores(int ano)
{
    std::vector<TermoNatureza> l = {
        {"3.1.30.13.40", "01"}, {"3.1.40.13.40", "01"}, {"3.1.90.11.74", {}},   {"3.1.90.11.75", {}},
        {"3.1.90.13.02", "03"}, {"3.1.90.13.02", "04"}, {"3.1.90.13.02", "05"}, {"3.1.90.16.04", {}},
        {"3.1.90.16.99", "01"}, {"3.1.90.16.99", "03"},
    };
    if (ano < 2021)
        l.push_back({"3.1.91.13.03", "04"});
    return l;
}

QString OrigemReceitaFundeb(int ano)
{
    return ano < 2023 ? QStringLiteral("175801") : QStringLiteral("175150");
}

QStringList OrigensDeducaoFundeb(int ano)
{
    QStringList l = {OrigemReceitaFundeb(ano), QStringLiteral("171"), QStringLiteral("172")};
    if (ano < 2021)
        l << QStringLiteral("1112011");
    return l;
}

QString OrigemRendimentos()
{
    return QStringLiteral("1321");
}

} // namespace volda::anexos

#include "reports/personnel/estados/LimitesEstaduais.h"

#include "reports/annex/ExercicioLayout.h"

namespace volda::reports::pessoal::estados {

namespace {

bool nacional(const QString& flag)
{
    return flag == QStringLiteral("S");
}

QString flagDaExecucao(const QString& layoutStn)
{
    return layoutStn == QStringLiteral("X") ? QStringLiteral("N") : layoutStn;
}

} // namespace

QString layoutCalculoRcl(const QString& uf, int ano, const QString& layoutStn)
{
    if (uf == QStringLiteral("MA") || (ano >= 2022 && (uf == QStringLiteral("TO") || uf == QStringLiteral("PI") || uf == QStringLiteral("RO")))
        || (ano >= 2023 && uf == QStringLiteral("MG")))
        return QStringLiteral("S");
    return flagDaExecucao(layoutStn);
}

QString layoutTransferencias(const QString& uf, int ano, const QString& layoutStn)
{
    if (uf == QStringLiteral("MA") || (ano >= 2022 && uf == QStringLiteral("TO")) || (ano >= 2023 && uf == QStringLiteral("MG")))
        return QStringLiteral("S");
    return flagDaExecucao(layoutStn);
}

LinhaRcl linhaRcl(const QString& uf, int exercicio, const QString& layoutStn)
{
    const int ano = anexo::anoDoLayout(exercicio);
    const bool nacionalNoAno = nacional(layoutStn) || uf == QStringLiteral("MA")
        || (ano >= 2022 && uf == QStringLiteral("TO")) || (ano >= 2023 && uf == QStringLiteral("MG"));
    if (nacionalNoAno)
        return {29, ano >= 2024 ? 37 : 0};
    if (uf == QStringLiteral("SP")) {
        if (ano == 2020 || ano < 2019 || ano > 2024)
            return {19, 0};
        return {15, ano >= 2024 ? 20 : ano >= 2022 ? 19 : 0};
    }
    if (uf == QStringLiteral("RO"))
        return ano >= 2024 ? LinhaRcl{29, 37} : LinhaRcl{31, 0};
    if (uf == QStringLiteral("PI"))
        return {ano >= 2023 && ano <= 2024 ? 29 : 30, 0};
    if (uf == QStringLiteral("GO"))
        return {27, ano >= 2023 && ano <= 2024 ? 36 : 0};
    if (uf == QStringLiteral("RS"))
        return {52, 0};
    return {29, 0};
}

int linhaTransfArmazenada(const QString& uf, const QString& layoutStn, bool bancada)
{
    if (!nacional(layoutStn)) {
        if (uf == QStringLiteral("SP"))
            return bancada ? 18 : 16;
        if (uf == QStringLiteral("GO"))
            return bancada ? 30 : 28;
    }
    return bancada ? 32 : 30;
}

std::optional<QString> condicaoTransfEstado(const QString& uf, int ano, const QString& layoutStn, bool atual,
                                            bool bancada)
{
    if (nacional(layoutStn))
        return std::nullopt;
    const bool sp = uf == QStringLiteral("SP");
    const bool go = uf == QStringLiteral("GO");
    if (!bancada) {
        if (sp && (ano == 2021 || ano == 2022))
            return QStringLiteral(" R.EXTRA = 'N' AND (R.CODRE LIKE '1%') AND (R.VINGRUPO LIKE '800%') ");
        if (go && ano == 2022)
            return atual ? QStringLiteral("(((R.CODRE LIKE '17%') AND (R.FONCODIGO IN ('80', '81', '36', '37'))) OR "
                                          "((T.CODRE LIKE '17%') AND (T.FONCODIGO IN ('80', '81', '36', '37'))))")
                         : QStringLiteral("((((R.CODRE LIKE '171%') AND (R.FONCODIGO IN ('80', '81'))) OR "
                                          "((R.CODRE LIKE '172%') AND (R.FONCODIGO IN ('36', '37')))) OR "
                                          "(((T.CODRE LIKE '171%') AND (T.FONCODIGO IN ('80', '81'))) OR "
                                          "((T.CODRE LIKE '172%') AND (T.FONCODIGO IN ('36', '37')))))");
        return std::nullopt;
    }
    // Bench amendments: only the current part of 2022 differs; the
    // previous exercise always takes the national condition.
    if (!atual || ano != 2022)
        return std::nullopt;
    if (sp)
        return QStringLiteral("(R.CODRE LIKE '1%') AND (R.VINGRUPO LIKE '900%')");
    if (go)
        return QStringLiteral("(((R.CODRE LIKE '17%') AND (R.FONCODIGO = '82')) OR "
                              "((T.CODRE LIKE '171%') AND (T.FONCODIGO = '82')))");
    return std::nullopt;
}

FormaLimites formaLimites(const QString& uf, int ano)
{
    if (uf == QStringLiteral("TO"))
        return FormaLimites::Nacional;
    return escritorLimites(uf, ano) ? FormaLimites::Estadual : FormaLimites::Nenhuma;
}

std::optional<EscritorLimites> escritorLimites(const QString& uf, int exercicio)
{
    using T = TipoDeducao;
    const int ano = anexo::anoDoLayout(exercicio);
    if (ano == 0)
        return std::nullopt;
    if (uf == QStringLiteral("SP")) {
        if (ano <= 2020)
            return EscritorLimites{19, {}, 0, 20, 18, 21, 22, 23};
        return EscritorLimites{19, {{20, T::Individual}, {21, T::Bancada}}, 22, 23, 18, 24, 25, 26};
    }
    if (uf == QStringLiteral("RO")) {
        if (ano == 2019)
            return EscritorLimites{20, {{21, T::Individual}}, 22, 23, 19, 24, 25, 26};
        return EscritorLimites{20, {{21, T::Individual}, {22, ano >= 2024 ? T::BancadaAgente : T::Bancada}}, 23, 24, 19,
                               25, 26, 27};
    }
    const bool ma = uf == QStringLiteral("MA");
    if (ma || uf == QStringLiteral("PI")) {
        if (ma && ano >= 2022)
            return std::nullopt;
        if (ano == 2019)
            return EscritorLimites{18, {{19, T::Individual}}, 20, 21, 17, 22, 23, 24};
        return EscritorLimites{18, {{19, T::Individual}, {20, T::Bancada}}, 21, 22, 17, 23, 24, 25};
    }
    if (uf == QStringLiteral("MG")) {
        if (ano < 2023)
            return std::nullopt;
        return EscritorLimites{17, {{18, T::Individual}, {19, ano >= 2024 ? T::BancadaAgente : T::Bancada}}, 20, 21, 1007,
                               22, 23, 24};
    }
    if (uf == QStringLiteral("GO")) {
        if (ano <= 2021)
            return EscritorLimites{11, {}, 0, 12, 10, 13, 14, 15};
        std::vector<DeducaoLimite> d{{16, T::Individual}, {17, T::Bancada}};
        if (ano >= 2023)
            d.push_back({19, T::Agente});
        return EscritorLimites{11, d, 18, 12, 10, 13, 14, 15};
    }
    if (uf == QStringLiteral("RS"))
        return EscritorLimites{60, {}, 0, 61, 35, 64, 63, 62, true};
    return std::nullopt;
}

} // namespace volda::reports::pessoal::estados

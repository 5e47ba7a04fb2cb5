#include "siapc_previous/bvmovant/PeriodosBVMOVANT.h"

namespace volda::siapc_previous {

namespace {

const char* const kMeses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

QString mes(int lista)
{
    return QString::fromUtf8(kMeses[lista]);
}

} // namespace

PerIncorpBalVer periodoDoExercicio(int exercicio)
{
    return exercicio >= 2020 ? PerIncorpBalVer::Mensal : PerIncorpBalVer::Bimestral;
}

QString textoPeriodo(PerIncorpBalVer periodo)
{
    return periodo == PerIncorpBalVer::Mensal ? QStringLiteral("Mensal") : QStringLiteral("Bimestral");
}

int quantidadePeriodos(PerIncorpBalVer periodo)
{
    return periodo == PerIncorpBalVer::Mensal ? 12 : 6;
}

QString rotuloBimestre(int bimestre)
{
    return QStringLiteral("%1º Bimestre").arg(bimestre);
}

TextosPeriodo textosPeriodo(PerIncorpBalVer periodo, int lista)
{
    TextosPeriodo t;
    // January and February read "Mês Janeiro", the later months "Mês de Março".
    const QString deMes = lista < 2 ? QStringLiteral("Mês ") : QStringLiteral("Mês de ");
    t.cancelado = QStringLiteral("Arquivo do mês de %1 não foi selecionado").arg(mes(lista));
    if (periodo == PerIncorpBalVer::Bimestral) {
        t.bimestre = lista + 1;
        t.encerramento = lista == 5;
        t.legenda = (t.encerramento ? QStringLiteral("  Caminho do Arquivo 4.3.9. Arquivo BVER_ENC.TXT - ")
                                    : QStringLiteral("  Caminho do Arquivo 4.3.8. Arquivo BAL_VER.TXT - "))
                    + QStringLiteral("%1º Bimestre de ").arg(lista + 1);
        t.vazio = QStringLiteral("Arquivo referente ao %1º bimestre de ").arg(lista + 1);
        t.inexistente = QStringLiteral(", referente ao %1º bimestre de ").arg(lista + 1);
        t.fimVazio = lista == 0 ? QStringLiteral(", não foi informado") : QStringLiteral(",não foi informado");
        t.fimInexistente =
            lista == 0 ? QStringLiteral(", não foi encontrado") : QStringLiteral(",não foi encontrado");
        return t;
    }
    t.bimestre = lista / 2 + 1;
    t.encerramento = lista == 11;
    t.legenda = (t.encerramento ? QStringLiteral("  Caminho do Arquivo 4.3.9. Arquivo BVER_ENC.TXT - ")
                                : QStringLiteral("  Caminho do Arquivo 4.3.8. Arquivo BAL_VER.TXT - "))
                + deMes + mes(lista) + QStringLiteral(" de ");
    t.vazio = QStringLiteral("Arquivo referente ao mês de %1 de ").arg(mes(lista));
    t.inexistente = QStringLiteral(", referente ao mês de %1 de ").arg(mes(lista));
    t.fimVazio = lista == 3 ? QStringLiteral(", não foi informado") : QStringLiteral(",não foi informado");
    t.fimInexistente = QStringLiteral(",não foi encontrado");
    return t;
}

} // namespace volda::siapc_previous

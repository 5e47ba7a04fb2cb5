#include "reports/personnel/estados/LayoutsEstaduais.h"

namespace volda::reports::pessoal::estados {

namespace {

const std::vector<EntradaLayoutEstadual>& tabela()
{
    static const std::vector<EntradaLayoutEstadual> t = [] {
        std::vector<EntradaLayoutEstadual> todas;
        for (auto&& parte : {layoutsGoMg(), layoutsRoMaPiTo(), layoutsRsSp()})
            todas.insert(todas.end(), parte.begin(), parte.end());
        return todas;
    }();
    return t;
}

} // namespace

const LayoutEstadualRgf1* layoutEstadual(const QString& uf, int anoExercicio)
{
    const QString estado = uf.trimmed().toUpper();
    for (const EntradaLayoutEstadual& e : tabela()) {
        if (estado == QLatin1String(e.uf) && anoExercicio >= e.anoDe && anoExercicio <= e.anoAte)
            return &e.layout;
    }
    return nullptr;
}

QString semLayoutEstadual(const QString& uf, int anoExercicio)
{
    const QString estado = uf.trimmed().toUpper();
    if (estado.isEmpty())
        return QStringLiteral("O estado da entidade não está informado, e o layout do Demonstrativo da Despesa com "
                              "Pessoal escolhido é o do Tribunal de Contas do estado. Nada foi calculado.");
    return QStringLiteral("Não há layout do Tribunal de Contas de %1 para o Demonstrativo da Despesa com Pessoal do "
                          "exercício %2. Nada foi calculado.")
        .arg(estado)
        .arg(anoExercicio);
}

} // namespace volda::reports::pessoal::estados

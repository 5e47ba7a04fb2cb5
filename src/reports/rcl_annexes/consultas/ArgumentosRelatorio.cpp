#include "reports/rcl_annexes/consultas/ArgumentosRelatorio.h"

#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "shell/funcoes/Recusas.h"

namespace volda::anexos {

std::optional<int> EntidadeInformada(const QString& entidade)
{
    const QString t = entidade.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool soDigitos = t.size() <= 9;
    for (QChar c : t)
        soDigitos = soDigitos && c >= u'0' && c <= u'9';
    if (!soDigitos)
        throw ErroRelatorio(QStringLiteral("Código de entidade inválido: \"%1\". Informe o número da "
                                           "entidade ou deixe o campo vazio para todas.")
                                .arg(t));
    return t.toInt();
}

QDate DataInformada(const QString& data, const QString& rotulo)
{
    QString t = data.trimmed();
    t.replace(u'/', u'.');
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw ErroRelatorio(shell::RecusaDataInvalida(rotulo, data));
    return d;
}

PeriodoRelatorio PeriodoInformado(const QString& dtIni, const QString& dtFim)
{
    PeriodoRelatorio p{DataInformada(dtIni, QStringLiteral("De:")), DataInformada(dtFim, QStringLiteral("Até:"))};
    if (p.inicio > p.fim)
        throw ErroRelatorio(QStringLiteral("O período começa depois de terminar: %1 a %2.")
                                .arg(p.inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                     p.fim.toString(QStringLiteral("dd/MM/yyyy"))));
    return p;
}

} // namespace volda::anexos

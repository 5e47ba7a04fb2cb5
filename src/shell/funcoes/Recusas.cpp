/*
 * Fills the fixed refusal sentences with what the user typed, shows them in a warning box and
 * parses typed codes. The sentence builders only return text, which a caller hands to
 * MostraRecusa. CodigoDigitado yields a number or nothing, and on nothing the caller picks the
 * refusal.
 */
#include "shell/funcoes/Recusas.h"

#include "platform/ui/MessageDialogs.h"

namespace volda::shell {

QString RecusaCampoVazio(const QString& oQue)
{
    return QStringLiteral("Informe %1!").arg(oQue);
}

QString RecusaEntidadeNaoEncontrada(const QString& codigo)
{
    return QStringLiteral("Entidade Contábil %1 não encontrada!").arg(codigo.trimmed());
}

QString RecusaGrupoNaoEncontrado(const QString& codigo)
{
    return QStringLiteral("Grupo de Entidade %1 não encontrado!").arg(codigo.trimmed());
}

QString RecusaPeriodoInvertido(const QString& inicio, const QString& fim)
{
    return QStringLiteral("O período começa depois de terminar: %1 a %2.").arg(inicio, fim);
}

QString RecusaDataInvalida(const QString& rotulo, const QString& data)
{
    // Both texts go in through one arg call, so a "%2" inside the label is not filled by the date,
    // as it would be with chained calls.
    return QStringLiteral("Data inválida em \"%1\": \"%2\". Use dd/mm/aaaa.").arg(rotulo, data.trimmed());
}

QString RecusaPastaInacessivel(const QString& pasta)
{
    return QStringLiteral("Diretório %1 não encontrado ou inacessível!").arg(pasta);
}

QString RecusaForaDaLista(const QString& oQue, const QString& valor, const QString& lista)
{
    return QStringLiteral("%1 \"%2\" não está na lista de %3. Informe um dos códigos da lista.")
        .arg(oQue, valor.trimmed(), lista);
}

QString RecusaSoDigitos(const QString& oQue, const QString& valor)
{
    return QStringLiteral("%1 \"%2\": informe somente dígitos.").arg(oQue.trimmed(), valor.trimmed());
}

void MostraRecusa(ui::MessageDialogs& dialogos, const QString& texto)
{
    dialogos.messageBox(QStringLiteral("Atenção"), texto, ui::BoxIcon::Warning, ui::Button::Ok);
}

std::optional<int> CodigoDigitado(const QString& texto)
{
    const QString t = texto.trimmed();
    // Nine digits reach at most 999999999, below the int limit of 2147483647, so toInt cannot
    // overflow; " 007 " gives 7.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return t.toInt();
}

} // namespace volda::shell

#include "siapc/run/PastaAnoAnterior.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/ui/MessageDialogs.h"

namespace volda::siapc {

QString DonoDaPasta(const QString& pasta)
{
    static const QRegularExpression dono(QStringLiteral("^(UG|GRUPO)_0*([0-9]+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString caminho = pasta.trimmed();
    caminho.replace(u'\\', u'/');
    const QStringList partes = caminho.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = partes.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch m = dono.match(partes[i]);
        if (m.hasMatch())
            return m.captured(1).toUpper() + u'_' + m.captured(2);
    }
    return {};
}

QString PastaDeOutroDono(const QString& pasta, bool porGrupo, const QString& codigo)
{
    const QString daPasta = DonoDaPasta(pasta);
    bool ok = false;
    const int numero = codigo.trimmed().toInt(&ok);
    if (daPasta.isEmpty() || !ok)
        return {};
    const QString daGeracao = (porGrupo ? QStringLiteral("GRUPO_") : QStringLiteral("UG_")) + QString::number(numero);
    if (daPasta == daGeracao)
        return {};
    const QString deQuem = daPasta.startsWith(QStringLiteral("UG_"))
                               ? QStringLiteral("à entidade %1").arg(daPasta.mid(3))
                               : QStringLiteral("ao grupo %1").arg(daPasta.mid(6));
    const QString geracao = porGrupo ? QStringLiteral("do grupo %1").arg(numero)
                                     : QStringLiteral("da entidade %1").arg(numero);
    return QStringLiteral("O diretório do ano anterior %1 pertence %2 (%3), e esta geração é %4 (%5).\r"
                          "Os arquivos do ano anterior de outra entidade ou grupo gerariam valores errados.")
        .arg(pasta, deQuem, daPasta, geracao, daGeracao);
}

QString PerguntaPastaDeOutroDono(const QString& pasta, bool porGrupo, const QString& codigo)
{
    const QString deOutro = PastaDeOutroDono(pasta, porGrupo, codigo);
    if (deOutro.isEmpty())
        return {};
    return deOutro + QStringLiteral("\rDeseja usar este diretório mesmo assim?");
}

bool AceitaPastaDeOutroDono(ui::MessageDialogs& dialogos, const QString& pasta, bool porGrupo,
                            const QString& codigo)
{
    const QString pergunta = PerguntaPastaDeOutroDono(pasta, porGrupo, codigo);
    return pergunta.isEmpty()
        || dialogos.messageBox(QStringLiteral("Atenção"), pergunta, ui::BoxIcon::Question,
                               ui::Button::Yes | ui::Button::No, ui::defaultNo())
               == ui::Button::Yes;
}

QString ExisteComEsseNome(const QString& oQue)
{
    return QStringLiteral("existe %1 com esse nome").arg(oQue);
}

QString ArquivoNaoArquivo(const EntradaNaoArquivo& entrada)
{
    return QStringLiteral("Arquivo ") + entrada.caminho + QStringLiteral(": ") + ExisteComEsseNome(entrada.oQue);
}

QString RecusaNaoArquivos(const std::vector<EntradaNaoArquivo>& entradas)
{
    QStringList linhas;
    for (const EntradaNaoArquivo& e : entradas)
        linhas << ArquivoNaoArquivo(e);
    linhas << QStringLiteral("No lugar de cada um deve estar o arquivo gravado pela geração do ano anterior.");
    return linhas.join(u'\r');
}

} // namespace volda::siapc

/*
 * Reads and writes the typed parameters of the annex in an ini section, and picks the population
 * band they lead to. The two columns are stored as lists of 13 amounts separated by ";", written
 * by `lista` and read back by `leLista`, so the two must agree on the format. Typed text is
 * checked on the way in: amounts by ValorDigitado, the number of inhabitants by
 * HabitantesInformados, while the ini keeps the inhabitants as text.
 */
#include "reports/rcl_annexes/anexos/ParametrosAnexo5.h"

#include <QStringList>

#include "platform/ini/IniFile.h"
#include "reports/rcl_annexes/consultas/ErroRelatorio.h"
#include "shell/funcoes/FuncoesNumero.h"

namespace volda::anexos {

namespace {

const QString kSecao = QStringLiteral("ANEXO_5");

std::array<Decimal, 13> leLista(const ini::IniFile& f, const QString& chave)
{
    // Starts as zeros, so a missing key, a short list or an empty place leaves zero in its
    // position.
    std::array<Decimal, 13> valores{};
    const QString texto = f.readString(kSecao, chave).trimmed();
    if (texto.isEmpty())
        return valores;
    QStringList partes = texto.split(u';');
    // `lista` ends each value with ";", so 13 stored values split into 14 parts; the empty last
    // one is dropped before the count is checked.
    if (partes.last().trimmed().isEmpty())
        partes.removeLast();
    const auto invalido = [&](const QString& detalhe) {
        return ErroRelatorio(QStringLiteral("O valor de %1 na seção [ANEXO_5] do arquivo %2 está inválido (%3).")
                                 .arg(chave, f.path(), detalhe));
    };
    if (partes.size() > 13)
        throw invalido(QStringLiteral("%1 valores; são esperados 13").arg(partes.size()));
    for (int i = 0; i < int(partes.size()); ++i) {
        const QString p = partes[i].trimmed();
        if (p.isEmpty())
            continue;
        const std::optional<Decimal> v = ValorDigitado(p);
        if (!v)
            throw invalido(QStringLiteral("\"%1\" na posição %2").arg(p).arg(i + 1));
        valores[i] = *v;
    }
    return valores;
}

QString lista(const std::array<Decimal, 13>& valores)
{
    QString s;
    for (const Decimal& v : valores)
        s += shell::FormataDecimal(v, 2, u',') + u';';
    return s;
}

} // namespace

std::optional<Decimal> ValorDigitado(const QString& texto)
{
    QString t = texto.trimmed();
    // With a comma present, dots are thousands marks: "1.234,56" becomes "1234.56". Without one
    // the dot is the decimal point, so "12.5" reads as 12.50.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    const std::optional<Decimal> v = Decimal::parse(t);
    // Up to four decimals are accepted and brought to two; a longer fraction is refused, not
    // rounded.
    if (!v || v->scale() > 4)
        return std::nullopt;
    return v->rescaled(2);
}

int HabitantesInformados(const QString& texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    t.remove(u'.');
    // Nine digits at most, so that toInt stays within an int. Dots are already gone: "12.500"
    // gives 12500, while "." alone leaves nothing and throws, unlike a blank text, which is 0.
    bool ok = t.size() <= 9;
    for (QChar c : t)
        ok = ok && c >= u'0' && c <= u'9';
    if (!ok || t.isEmpty())
        throw ErroRelatorio(QStringLiteral("Número de habitantes inválido: \"%1\". Informe um número inteiro na aba "
                                           "\"Parâmetros\".")
                                .arg(texto.trimmed()));
    return t.toInt();
}

ParametrosAnexo5 LeParametrosAnexo5(const QString& arquivo, QStringList* erros)
{
    const ini::IniFile f(arquivo);
    ParametrosAnexo5 p;
    p.habitantes = f.readString(kSecao, QStringLiteral("HABITANTES")).trimmed();
    const auto le = [&](const QString& chave, std::array<Decimal, 13>& valores) {
        try {
            // leLista throws before the assignment, so a bad list leaves its column as it was and,
            // with `erros` given, the other column is still read.
            valores = leLista(f, chave);
        } catch (const ErroRelatorio& e) {
            if (!erros)
                throw;
            *erros << e.mensagem();
        }
    };
    le(QStringLiteral("QUADRO1_A"), p.colunaA);
    le(QStringLiteral("QUADRO1_C"), p.colunaC);
    return p;
}

bool GravaParametrosAnexo5(const QString& arquivo, const ParametrosAnexo5& p)
{
    ini::IniFile f(arquivo);
    f.writeString(kSecao, QStringLiteral("HABITANTES"), p.habitantes);
    f.writeString(kSecao, QStringLiteral("QUADRO1_A"), lista(p.colunaA));
    f.writeString(kSecao, QStringLiteral("QUADRO1_C"), lista(p.colunaC));
    return f.save();
}

const std::vector<FaixaPopulacional>& FaixasPopulacionais()
{
    // Ordered by rising ceiling, which FaixaDaPopulacao relies on; the last band's 0 means no
    // ceiling. The rates are fractions: 20 at scale 2 is 0.20.
    static const std::vector<FaixaPopulacional> faixas = {
        {10000, Decimal::fromScaled(20, 2), QStringLiteral("20% sobre (A)")},
        {50000, Decimal::fromScaled(30, 2), QStringLiteral("30% sobre (A)")},
        {100000, Decimal::fromScaled(40, 2), QStringLiteral("40% sobre (A)")},
        {300000, Decimal::fromScaled(50, 2), QStringLiteral("50% sobre (A)")},
        {500000, Decimal::fromScaled(60, 2), QStringLiteral("60% sobre (A)")},
        {0, Decimal::fromScaled(75, 2), QStringLiteral("75% sobre (A)")},
    };
    return faixas;
}

const FaixaPopulacional& FaixaDaPopulacao(int habitantes)
{
    for (const FaixaPopulacional& f : FaixasPopulacionais())
        if (f.ate == 0 || habitantes <= f.ate)
            return f;
    return FaixasPopulacionais().back();
}

} // namespace volda::anexos

#include "DemoText.h"

#include <vector>

#include "DemoRandom.h"

namespace volda::demo {

namespace {

int checkDigit(const QString& digits, const std::vector<int>& weights)
{
    int sum = 0;
    for (int i = 0; i < int(weights.size()); ++i)
        sum += digits.at(i).digitValue() * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

QString digits(DemoRandom& rnd, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + int(rnd.between(0, 9)));
    return s;
}

template<std::size_t N>
QString pick(DemoRandom& rnd, const char* const (&list)[N])
{
    return QString::fromUtf8(list[rnd.between(0, N - 1)]);
}

const char* const kFirstNames[] = {"ANA", "ANTÔNIO", "BEATRIZ", "CARLOS", "CLÁUDIA", "DANIEL", "EDUARDO", "ELIANE",
                                   "FERNANDO", "GABRIELA", "JOÃO", "JOSÉ", "JULIANA", "LUCAS", "LUÍS", "MARCOS",
                                   "MARIA", "PATRÍCIA", "PAULO", "RAFAEL", "ROSÂNGELA", "SANDRA", "SÉRGIO", "VALDIR"};
const char* const kSurnames[] = {"ALMEIDA", "BECKER", "CARDOSO", "DA SILVA", "DOS SANTOS", "FERREIRA", "GOMES",
                                 "KLEIN", "LIMA", "MACHADO", "MARTINS", "MÜLLER", "OLIVEIRA", "PEREIRA", "RAMOS",
                                 "RIBEIRO", "ROCHA", "SCHMIDT", "SOUZA", "WEBER"};
const char* const kTrades[] = {"COMERCIAL", "DISTRIBUIDORA", "CONSTRUTORA", "AUTO POSTO", "PAPELARIA", "FARMÁCIA",
                               "MADEIREIRA", "TRANSPORTES", "INFORMÁTICA", "AGROPECUÁRIA", "SUPERMERCADO",
                               "ENGENHARIA", "CLÍNICA MÉDICA", "GRÁFICA", "MATERIAIS DE CONSTRUÇÃO", "ELÉTRICA"};
const char* const kPlaces[] = {"SANTA RITA", "BOA VISTA", "DO VALE", "SÃO JOÃO", "PIONEIRA", "GAÚCHA", "PLANALTO",
                               "NOVA ERA", "BELA VISTA", "SERRANA", "DOS PAMPAS", "CENTRAL", "PROGRESSO", "ALIANÇA"};
const char* const kSuffixes[] = {"LTDA", "LTDA", "LTDA - ME", "EIRELI", "S.A.", "LTDA - EPP"};
const char* const kStreets[] = {"RUA DAS PALMEIRAS", "AVENIDA BRASIL", "RUA SETE DE SETEMBRO", "RUA DA REPÚBLICA",
                                "AVENIDA INDEPENDÊNCIA", "RUA DUQUE DE CAXIAS", "RUA BENTO GONÇALVES",
                                "RUA JÚLIO DE CASTILHOS", "AVENIDA DAS INDÚSTRIAS", "RUA SÃO PEDRO"};

} // namespace

QString formatCnpj(const QString& base12)
{
    QString d = base12;
    d += QString::number(checkDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(checkDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString randomCnpj(DemoRandom& rnd)
{
    return formatCnpj(digits(rnd, 8) + QStringLiteral("0001"));
}

QString randomCpf(DemoRandom& rnd)
{
    QString d = digits(rnd, 9);
    d += QString::number(checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    d += QString::number(checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

QString companyName(DemoRandom& rnd)
{
    return pick(rnd, kTrades) + u' ' + pick(rnd, kPlaces) + u' ' + pick(rnd, kSuffixes);
}

QString personName(DemoRandom& rnd)
{
    return pick(rnd, kFirstNames) + u' ' + pick(rnd, kSurnames) + u' ' + pick(rnd, kSurnames);
}

QString streetAddress(DemoRandom& rnd)
{
    return pick(rnd, kStreets) + QStringLiteral(", ") + QString::number(rnd.between(10, 2999));
}

} // namespace volda::demo

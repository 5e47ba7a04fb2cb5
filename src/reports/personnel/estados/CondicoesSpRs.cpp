/*
 * Picks from a state's data file the condition record that serves a given row, exercise and month,
 * and checks such records for faults. condicaoLinha walks the section's "C" records in file order
 * and returns the first that passes the row, month and "when" tests. verificaCondicoes goes over
 * the same fields and returns the first fault as text. Both read the months field through meses,
 * so lookup and check share one reading of it.
 */
#include "reports/personnel/estados/CondicoesSpRs.h"

#include <algorithm>

#include <QByteArrayList>

#include "reports/annex/LayoutsDados.h"
#include "reports/personnel/estados/PadroesCategoria.h"

namespace volda::reports::pessoal::estados {

namespace {

const QString kSecao = QStringLiteral("pessoal-condicoes");

struct Meses {
    bool valido = false;
    QString passo;
    // Without a "/MM-MM" part these defaults serve the whole year, both ends included.
    int de = 1;
    int ate = 12;
};

Meses meses(const QString& campo)
{
    Meses m;
    const QStringList partes = campo.split(u'/');
    // split gives at least one piece even for empty text, so index 0 exists.
    m.passo = partes[0];
    if (m.passo != QStringLiteral("ambos") && m.passo != QStringLiteral("atual") && m.passo != QStringLiteral("anterior"))
        return m;
    // "atual/03-08" gives de = 3 and ate = 8. value() turns a missing end into empty text, which
    // toInt reports as not ok.
    if (partes.size() == 2) {
        const QStringList faixa = partes[1].split(u'-');
        bool okDe = false;
        bool okAte = false;
        m.de = faixa.value(0).toInt(&okDe);
        m.ate = faixa.value(1).toInt(&okAte);
        if (faixa.size() != 2 || !okDe || !okAte)
            return m;
    }
    m.valido = partes.size() <= 2;
    return m;
}

bool servePasso(const Meses& m, bool atual, int mes)
{
    if (m.passo == QStringLiteral("atual") && !atual)
        return false;
    if (m.passo == QStringLiteral("anterior") && atual)
        return false;
    return mes >= m.de && mes <= m.ate;
}

bool serveLinha(const QString& campo, int codigo)
{
    if (campo == QStringLiteral("*"))
        return true;
    // Whole codes are compared as numbers: "10 12" serves 12 but not 1, and "01" serves 1.
    for (const QString& c : campo.split(u' ', Qt::SkipEmptyParts))
        if (c.toInt() == codigo)
            return true;
    return false;
}

} // namespace

std::optional<CondicaoLinha> condicaoLinha(const QString& uf, int ano, const QString& variante, int codigo,
                                           bool atual, int mes, const std::function<bool(const QString&)>& vale)
{
    const anexo::SecaoLayout* s = anexo::secaoLayout(uf, kSecao, ano, variante);
    if (!s)
        return std::nullopt;
    // Order decides: a "*" record placed before a more specific one hides it wherever both fit.
    for (const auto& [tipo, c] : s->registros) {
        // The size test must come first, as c[0] to c[3] are read after it. vale runs last, and
        // has to hold a callable because an empty std::function throws.
        if (tipo != QStringLiteral("C") || c.size() < 4 || !serveLinha(c[0], codigo)
            || !servePasso(meses(c[2]), atual, mes) || !vale(c[1]))
            continue;
        return CondicaoLinha{c[1], c[3], c.mid(4)};
    }
    return std::nullopt;
}

std::vector<QStringList> registrosEstado(const QString& uf, const QString& secao, int ano, const QString& tipo)
{
    // A missing section and a section without such records both give an empty list.
    std::vector<QStringList> out;
    if (const anexo::SecaoLayout* s = anexo::secaoLayout(uf, secao, ano))
        for (const auto& r : s->registros)
            if (r.tipo == tipo)
                out.push_back(r.campos);
    return out;
}

QStringList padroesDoArgumento(const QString& argumento)
{
    const QByteArrayList partes = argumento.toLatin1().split(' ');
    // These pointers lead into the byte arrays of partes, which therefore has to outlive the
    // expandePadroes call.
    std::vector<const char*> padroes;
    for (const QByteArray& p : partes)
        if (!p.isEmpty())
            padroes.push_back(p.constData());
    return expandePadroes(padroes);
}

QString verificaCondicoes(const QString& uf, int anoDe, int anoAte, const QStringList& variantes,
                          const std::vector<std::pair<QString, int>>& formas, const QStringList& quandos)
{
    std::vector<const anexo::SecaoLayout*> secoes;
    for (int ano = anoDe; ano <= anoAte; ++ano)
        for (const QString& v : variantes)
            if (const anexo::SecaoLayout* s = anexo::secaoLayout(uf, kSecao, ano, v))
                secoes.push_back(s);
    // One section in the whole range is enough; exercises or variants without one are passed over.
    if (secoes.empty())
        return QStringLiteral("%1: nenhuma seção de condições").arg(uf);
    for (const anexo::SecaoLayout* s : secoes) {
        for (const auto& [tipo, c] : s->registros) {
            if (tipo != QStringLiteral("C"))
                continue;
            const QString registro = QStringLiteral("C;") + c.join(u';');
            if (c.size() < 4 || c[0].trimmed().isEmpty())
                return QStringLiteral("%1: registro incompleto: %2").arg(uf, registro);
            if (!quandos.contains(c[1]))
                return QStringLiteral("%1: condição desconhecida: %2").arg(uf, registro);
            if (!meses(c[2]).valido)
                return QStringLiteral("%1: meses inválidos: %2").arg(uf, registro);
            const auto f = std::find_if(formas.begin(), formas.end(), [&](const auto& p) { return p.first == c[3]; });
            if (f == formas.end())
                return QStringLiteral("%1: forma desconhecida: %2").arg(uf, registro);
            // Five fields leave one argument, too many for a form whose limit is 0. Missing
            // arguments pass, since argumento() reads them as empty.
            if (c.size() - 4 > f->second)
                return QStringLiteral("%1: argumentos a mais: %2").arg(uf, registro);
        }
    }
    return {};
}

} // namespace volda::reports::pessoal::estados

/*
 * Translates the short condition notation of the annexes into SQL text. The expression is cut into
 * tokens, then a recursive descent parser turns them into nested, parenthesised SQL, looking words
 * up in a vocabulary that ties them to columns or ready-made conditions. The vocabulary is built
 * from table aliases, so the same expression can serve queries with different aliases. Only text
 * is produced here; the caller must provide those aliases in its query.
 */
#include "reports/annex/Condicao.h"

#include <stdexcept>

#include <QStringList>

namespace volda::reports::anexo {

namespace {

// Parser with one method per precedence level: ou calls e, e calls fator, and fator calls ou again
// inside parentheses. So "a | b & c" becomes (a OR (b AND c)). The position moves forward only,
// which makes an object good for a single compila call.
class Compilador {
public:
    Compilador(const QString& texto, VocabularioCondicao vocabulario) : m_voc(std::move(vocabulario))
    {
        QString atual;
        for (const QChar c : texto) {
            // Parentheses and operators are tokens even without blanks around them. "!" is not a
            // separator: it stays attached to its word, so negation applies to one word and not to
            // a group.
            if (c == u'(' || c == u')' || c == u'|' || c == u'&' || c.isSpace()) {
                if (!atual.isEmpty())
                    m_tokens << atual;
                atual.clear();
                if (!c.isSpace())
                    m_tokens << QString(c);
            } else {
                atual += c;
            }
        }
        if (!atual.isEmpty())
            m_tokens << atual;
    }

    QString compila()
    {
        const QString out = ou();
        // Tokens left over, such as an unmatched ")", mean the expression was not fully
        // understood.
        if (m_pos != m_tokens.size())
            falha();
        return out;
    }

private:
    [[noreturn]] void falha() const
    {
        throw std::invalid_argument("condição malformada: " + m_tokens.join(' ').toStdString());
    }

    QString ou()
    {
        QStringList partes{e()};
        while (m_pos < m_tokens.size() && m_tokens[m_pos] == QStringLiteral("|")) {
            ++m_pos;
            partes << e();
        }
        // The parentheses keep the OR together when the result is placed inside an AND; a single
        // part needs none.
        return partes.size() == 1 ? partes.first() : u'(' + partes.join(QStringLiteral(" OR ")) + u')';
    }

    QString e()
    {
        QStringList partes{fator()};
        while (m_pos < m_tokens.size() && m_tokens[m_pos] == QStringLiteral("&")) {
            ++m_pos;
            partes << fator();
        }
        return partes.size() == 1 ? partes.first() : u'(' + partes.join(QStringLiteral(" AND ")) + u')';
    }

    QString fator()
    {
        // An empty expression, or one ending in an operator, arrives here with no token left.
        if (m_pos >= m_tokens.size())
            falha();
        const QString t = m_tokens[m_pos++];
        if (t == QStringLiteral("(")) {
            const QString dentro = ou();
            if (m_pos >= m_tokens.size() || m_tokens[m_pos] != QStringLiteral(")"))
                falha();
            ++m_pos;
            return dentro;
        }
        if (t == QStringLiteral(")") || t == QStringLiteral("|") || t == QStringLiteral("&"))
            falha();
        return atomo(t);
    }

    QString atomo(QString t) const
    {
        const bool nega = t.startsWith(u'!');
        if (nega)
            t.remove(0, 1);
        // The word ends up between single quotes in the SQL, so a quote inside it would close the
        // literal early. An empty word comes from a lone "!".
        if (t.isEmpty() || t.contains(u'\''))
            falha();
        // Atoms are looked up before anything else, so an atom's name is not read as a prefix.
        // Both forms are stored because the negation is not always a plain NOT.
        if (const auto at = m_voc.atomos.find(t); at != m_voc.atomos.end())
            return nega ? at->second.second : at->second.first;
        QString coluna = m_voc.colunaPadrao;
        QString padrao = t;
        const qsizetype igual = t.indexOf(u'=');
        if (igual > 0) {
            const auto col = m_voc.colunas.find(t.left(igual));
            if (col == m_voc.colunas.end())
                falha();
            coluna = col->second;
            // The pattern is kept exactly as written: FONTE=15% matches a prefix, FONTE=15 only
            // that value.
            padrao = t.mid(igual + 1);
        } else if (padrao != QStringLiteral("-1")) {
            // A bare word is a prefix, so 1112.50 becomes '1112.50%'. The marker -1 gets no "%",
            // otherwise it would also match longer values beginning with -1.
            padrao += u'%';
        }
        return QStringLiteral("(%1 %2 '%3')").arg(coluna, nega ? QStringLiteral("NOT LIKE") : QStringLiteral("LIKE"), padrao);
    }

    VocabularioCondicao m_voc;
    QStringList m_tokens;
    qsizetype m_pos = 0;
};

} // namespace

VocabularioCondicao vocabulario(const TabelasCondicao& t)
{
    VocabularioCondicao v;
    v.colunaPadrao = t.padrao;
    const QString& r = t.recurso;
    const QString& c = t.conta;
    // The two VINCULO words join group and code with the SQL || operator, so one pattern can span
    // both columns.
    v.colunas = {{QStringLiteral("COMPFR"), r + QStringLiteral(".COMPFR_STN")},
                 {QStringLiteral("FONTE"), r + QStringLiteral(".FONTE_STN")},
                 {QStringLiteral("FONCODIGO"), r + QStringLiteral(".FONCODIGO")},
                 {QStringLiteral("FONGRUPO"), r + QStringLiteral(".FONGRUPO")},
                 {QStringLiteral("VINGRUPO"), c + QStringLiteral(".VINGRUPO")},
                 {QStringLiteral("PROPRIA"), c + QStringLiteral(".CATEC")},
                 {QStringLiteral("SUBDESDOBRO"), c + QStringLiteral(".SUBDESDOBRO")},
                 {QStringLiteral("VINCULO_DOT"), r + QStringLiteral(".VINGRUPO||") + r + QStringLiteral(".VINCODIGO")},
                 {QStringLiteral("VINCULO_EMP"), c + QStringLiteral(".VINGRUPO||") + c + QStringLiteral(".VINCODIGO")}};
    // Tests the entity through a subselect on its type, so these atoms need no join, unlike T8,
    // which reads the alias T directly.
    auto empresas = [&](const char* op, const char* tipos) {
        return QStringLiteral("(%1.EMPRESA %2 (select Z.EMPRESA from TABEMPRESA Z where Z.TIPO %3))")
            .arg(r, QString::fromLatin1(op), QString::fromLatin1(tipos));
    };
    v.atomos = {{QStringLiteral("FONRO_PACS"), condicaoFonro(r + QStringLiteral(".FONRO"), {9, 10, 11})},
                {QStringLiteral("FONRO_RS"), condicaoFonro(r + QStringLiteral(".FONRO"), {3110, 3120, 3140, 3150})},
                {QStringLiteral("FONTES_PACS"),
                 {QStringLiteral("(%1.FONCODIGO IN ('07','27','28'))").arg(r),
                  QStringLiteral("(%1.FONCODIGO NOT IN ('07','27','28'))").arg(r)}},
                {QStringLiteral("LEG"), {empresas("in", "= 2"), empresas("not in", "= 2")}},
                {QStringLiteral("PREV"), {empresas("IN", "= 8"), empresas("NOT IN", "= 8")}},
                {QStringLiteral("NEM"), {empresas("NOT IN", "IN (2,8)"), empresas("IN", "IN (2,8)")}},
                {QStringLiteral("T8"), {QStringLiteral("(T.TIPO = 8)"), QStringLiteral("(T.TIPO <> 8)")}},
                {QStringLiteral("CF"),
                 {QStringLiteral("(%1.TIPO = 'CF')").arg(c), QStringLiteral("(%1.TIPO <> 'CF')").arg(c)}}};
    return v;
}

VocabularioCondicao vocabularioReceita(const QString& alias)
{
    // A revenue row is its own account and its own allocation, hence the same alias twice.
    return vocabulario({alias + QStringLiteral(".CODRE"), alias, alias});
}

QString compilaCondicao(const QString& expressao, const QString& aliasReceita)
{
    return compilaCondicao(expressao, vocabularioReceita(aliasReceita));
}

QString compilaCondicao(const QString& expressao, const VocabularioCondicao& vocabulario)
{
    QString out = Compilador(expressao, vocabulario).compila();
    // What the parser builds already starts with a parenthesis; an atom from a caller's own
    // vocabulary may not.
    if (!out.startsWith(u'('))
        out = u'(' + out + u')';
    return out;
}

bool usaTipoEntidade(const QString& expressao)
{
    // A plain substring test, so the negated !T8 counts too.
    return expressao.contains(QStringLiteral("T8"));
}

std::pair<QString, QString> condicaoFonro(const QString& coluna, std::initializer_list<int> codigos)
{
    QStringList lista;
    for (int c : codigos)
        lista << QStringLiteral("'%1'").arg(c);
    // '0009' becomes '9', while null and '0000' become ''. Without COALESCE a null would make both
    // IN and NOT IN unknown, and the row would be lost from the negated condition as well. The
    // list of codes must not be empty, since IN () is not valid SQL.
    const QString texto = QStringLiteral("COALESCE(TRIM(LEADING '0' FROM TRIM(%1)), '')").arg(coluna);
    const QString em = lista.join(QStringLiteral(", "));
    return {QStringLiteral("(%1 IN (%2))").arg(texto, em), QStringLiteral("(%1 NOT IN (%2))").arg(texto, em)};
}

} // namespace volda::reports::anexo

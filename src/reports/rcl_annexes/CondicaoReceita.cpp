#include "reports/rcl_annexes/CondicaoReceita.h"

#include <stdexcept>

#include <QStringList>

namespace volda::reports::rcl {

namespace {

class Compilador {
public:
    Compilador(const QString& texto, const QString& alias) : m_alias(alias)
    {
        QString atual;
        for (const QChar c : texto) {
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
        if (m_pos != m_tokens.size())
            falha();
        return out;
    }

private:
    [[noreturn]] void falha() const
    {
        throw std::invalid_argument("condição de receita malformada: " + m_tokens.join(' ').toStdString());
    }

    QString ou()
    {
        QStringList partes{e()};
        while (m_pos < m_tokens.size() && m_tokens[m_pos] == QStringLiteral("|")) {
            ++m_pos;
            partes << e();
        }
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
        if (t.isEmpty() || t.contains(u'\''))
            falha();
        if (t == QStringLiteral("T8"))
            return nega ? QStringLiteral("(T.TIPO <> 8)") : QStringLiteral("(T.TIPO = 8)");
        if (t == QStringLiteral("CF"))
            return QStringLiteral("(%1.TIPO %2 'CF')").arg(m_alias, nega ? QStringLiteral("<>") : QStringLiteral("="));
        QString coluna = QStringLiteral("CODRE");
        QString padrao = t;
        const qsizetype igual = t.indexOf(u'=');
        if (igual > 0) {
            const QString nome = t.left(igual);
            padrao = t.mid(igual + 1);
            if (nome == QStringLiteral("COMPFR"))
                coluna = QStringLiteral("COMPFR_STN");
            else if (nome == QStringLiteral("FONTE"))
                coluna = QStringLiteral("FONTE_STN");
            else
                falha();
        } else if (padrao != QStringLiteral("-1")) {
            padrao += u'%';
        }
        return QStringLiteral("(%1.%2 %3 '%4')")
            .arg(m_alias, coluna, nega ? QStringLiteral("NOT LIKE") : QStringLiteral("LIKE"), padrao);
    }

    QString m_alias;
    QStringList m_tokens;
    qsizetype m_pos = 0;
};

} // namespace

QString compilaCondicao(const QString& expressao, const QString& alias)
{
    QString out = Compilador(expressao, alias).compila();
    if (!out.startsWith(u'('))
        out = u'(' + out + u')';
    return out;
}

bool usaTipoEntidade(const QString& expressao)
{
    return expressao.contains(QStringLiteral("T8"));
}

} // namespace volda::reports::rcl

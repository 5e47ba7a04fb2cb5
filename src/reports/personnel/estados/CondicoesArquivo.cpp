#include "reports/personnel/estados/CondicoesArquivo.h"

#include <stdexcept>

#include <QRegularExpression>

#include "reports/annex/Condicao.h"
#include "reports/annex/LayoutsDados.h"
#include "reports/personnel/ConsultasAnexoRgf1.h"
#include "reports/personnel/estados/PadroesCategoria.h"

namespace volda::reports::pessoal::estados {

namespace {

[[noreturn]] void falha(const EstadoAnexoRgf1& e, const QString& registro)
{
    throw std::logic_error(
        QStringLiteral("pessoal-condicoes de %1: registro inválido: %2").arg(e.uf.trimmed(), registro).toStdString());
}

const anexo::SecaoLayout* secao(const EstadoAnexoRgf1& e)
{
    return anexo::secaoLayout(e.uf.trimmed().toUpper(), QStringLiteral("pessoal-condicoes"), e.anoExercicio);
}

bool vale(QString palavra, const EstadoAnexoRgf1& e, const ValoresCondicao& v, const QString& registro)
{
    const bool nega = palavra.startsWith(u'!');
    if (nega)
        palavra.remove(0, 1);
    bool sim = false;
    if (palavra.startsWith(QStringLiteral("ug:"))) {
        sim = e.tipoUg.trimmed() == palavra.mid(3);
    } else if (!palavra.isEmpty() && palavra == palavra.toUpper()) {
        sim = e.tipoEntidade.trimmed() == palavra;
    } else {
        const auto chave = v.chaves.find(palavra);
        if (chave == v.chaves.end())
            falha(e, registro);
        sim = chave->second;
    }
    return sim != nega;
}

bool quando(const QString& texto, const EstadoAnexoRgf1& e, const ValoresCondicao& v, const QString& registro)
{
    if (texto.trimmed() == QStringLiteral("*"))
        return true;
    for (const QString& alternativa : texto.split(u',')) {
        bool todas = true;
        for (const QString& palavra : alternativa.split(u'+'))
            todas = todas && vale(palavra.trimmed(), e, v, registro);
        if (todas)
            return true;
    }
    return false;
}

// "WORD={list}": any of the list's values as a prefix of WORD. An empty
// list (the stored list may be missing) selects nothing: `vazia` is set.
QString preencheListas(QString expressao, const EstadoAnexoRgf1& e, const ValoresCondicao& v,
                       const QString& registro, bool& vazia)
{
    static const QRegularExpression slot(QStringLiteral("([A-Z_]+)=\\{([a-z0-9-]+)\\}"));
    QRegularExpressionMatch m;
    while ((m = slot.match(expressao)).hasMatch()) {
        const auto lista = v.listas.find(m.captured(2));
        if (lista == v.listas.end())
            falha(e, registro);
        QStringList termos;
        for (const QString& valor : lista->second) {
            if (!valor.trimmed().isEmpty())
                termos << m.captured(1) + u'=' + valor.trimmed() + u'%';
        }
        vazia = vazia || termos.isEmpty();
        expressao.replace(m.capturedStart(), m.capturedLength(),
                          termos.isEmpty() ? QStringLiteral("PROPRIA=-1%")
                                           : u'(' + termos.join(QStringLiteral(" | ")) + u')');
    }
    return expressao;
}

// ---------------------------------------------------------------- revenue form

const QString kDeducoes = QStringLiteral(" AND (Y.CODRE LIKE '9%') AND (Y.CODRE NOT LIKE '999%') "
                                         "AND (Y.CODRE NOT LIKE '95%') AND (Y.CODRE NOT LIKE '97%') ");
const QString kReceitaNenhuma = QStringLiteral(" AND (Y.CODRE LIKE '-1%') ");

// The revenue words on `alias`, and FONTES_PACS: the PACS/PSF sources.
anexo::VocabularioCondicao vocabularioReceita(const QString& alias)
{
    anexo::VocabularioCondicao v = anexo::vocabularioReceita(alias);
    const QString fontes = QStringLiteral("('07','27','28'))");
    v.atomos[QStringLiteral("FONTES_PACS")] = {QStringLiteral("(%1.FONCODIGO IN ").arg(alias) + fontes,
                                               QStringLiteral("(%1.FONCODIGO NOT IN ").arg(alias) + fontes};
    return v;
}

// " AND t1 AND t2 ... ": each term of the top-level "&" compiled on its own.
QString termosReceita(const QString& expressao, const QString& alias)
{
    const anexo::VocabularioCondicao v = vocabularioReceita(alias);
    QStringList termos;
    int nivel = 0;
    QString atual;
    for (const QChar c : expressao) {
        if (c == u'(')
            ++nivel;
        else if (c == u')')
            --nivel;
        if (c == u'&' && nivel == 0) {
            termos << anexo::compilaCondicao(atual.trimmed(), v);
            atual.clear();
        } else {
            atual += c;
        }
    }
    termos << anexo::compilaCondicao(atual.trimmed(), v);
    return QStringLiteral(" AND ") + termos.join(QStringLiteral(" AND ")) + u' ';
}

// The month's revenue of the row's accounts with the deductions recorded
// against them; the unpaid-commitments row is 0.
ConsultaRgf1 consultaReceita(const EstadoAnexoRgf1& e, const CondicaoArquivo& r, const QString& filtroAno,
                             const QString& mesReferencia)
{
    const QString c = comparacao(filtroAno);
    QString empresa = e.filtroEmpresa;
    empresa.replace(QStringLiteral("C."), QStringLiteral("Y."));
    if (!empresa.isEmpty() && !empresa.endsWith(u' '))
        empresa += u' ';
    ConsultaRgf1 q;
    q.sql = QStringLiteral("WITH PREVISAO_RECEITA AS (SELECT right('00'||EXTRACT(MONTH FROM Z.DTLAN),2) AS MES, "
                           "SUM(Z.VAREC) AS VALOR FROM RECEIT Z INNER JOIN RECDIS Y ON Y.FICHA = Z.FICHA ")
        + empresa + QStringLiteral("WHERE Y.EXTRA = 'N' ") + r.receita
        + QStringLiteral(" AND EXTRACT(MONTH FROM Z.DTLAN) ") + c
        + QStringLiteral(" :MES GROUP BY 1 UNION ALL SELECT right('00'||EXTRACT(MONTH FROM Z.DTLAN),2) AS MES, "
                         "SUM(Z.VAREC) as VALOR FROM RECEIT Z INNER JOIN RECDIS Y ON Y.FICHA = Z.FICHA "
                         "INNER JOIN RECDIS X ON X.FICHA = Z.FICHADEDUZ ")
        + empresa + QStringLiteral("WHERE Y.EXTRA = 'N' ") + r.deducao
        + QStringLiteral("AND EXTRACT(MONTH FROM Z.DTLAN) ") + c
        + QStringLiteral(" :MES GROUP BY 1 UNION ALL SELECT 'RE' AS MES, 0 as VALOR FROM CADCLI Y) "
                         "SELECT MES, CAST(SUM(VALOR) AS NUMERIC(18,2)) AS VALORMES FROM PREVISAO_RECEITA GROUP BY 1");
    q.parametros = {{QStringLiteral("MES"), mesReferencia.trimmed().toInt()},
                    {QStringLiteral("EMPRESA"), e.entidade.trimmed()}};
    return q;
}

// ---------------------------------------------------------------- records

CondicaoArquivo resolve(const EstadoAnexoRgf1& e, int codigo, bool atual, const QStringList& c,
                        const ValoresCondicao& v, const QString& registro)
{
    const QStringList marcas = c.size() > 4 ? c[4].split(u' ', Qt::SkipEmptyParts) : QStringList();
    for (const QString& m : marcas) {
        if (m != QStringLiteral("limite") && m != QStringLiteral("todas-entidades") && m != QStringLiteral("receita")
            && m != QStringLiteral("nao-executada"))
            falha(e, registro);
    }
    CondicaoArquivo r;
    const QString expressao = c[3].trimmed();
    if (marcas.contains(QStringLiteral("nao-executada"))) {
        r.forma = CondicaoArquivo::Forma::NaoExecutada;
        return r;
    }
    bool vazia = false;
    const QString texto = preencheListas(expressao, e, v, registro, vazia);
    if (marcas.contains(QStringLiteral("receita"))) {
        r.forma = CondicaoArquivo::Forma::Receita;
        // Nothing: both parts on the revenue account, no deductions.
        if (vazia || texto == QStringLiteral("-1")) {
            r.receita = kReceitaNenhuma;
            r.deducao = kReceitaNenhuma;
        } else {
            r.receita = termosReceita(texto, QStringLiteral("Y"));
            r.deducao = kDeducoes + termosReceita(texto, QStringLiteral("X"));
        }
        return r;
    }
    if (texto == QStringLiteral("nacional:2019")) {
        r.filtro = filtroStn2019(codigo, atual, e);
    } else if (texto.startsWith(QStringLiteral("nacional:"))) {
        const QStringList n = texto.split(u':');
        bool okConjunto = false;
        bool okIndice = false;
        const int conjunto = n.value(1).toInt(&okConjunto);
        const int indice = n.value(2).toInt(&okIndice);
        if (n.size() != 3 || !okConjunto || !okIndice)
            falha(e, registro);
        r.filtro = filtrosComuns(conjunto, indice, atual, e);
    } else {
        r.filtro.despesa = compilaDespesa(texto);
    }
    if (marcas.contains(QStringLiteral("limite")))
        r.filtro.limiteApuracao = true;
    if (marcas.contains(QStringLiteral("todas-entidades")))
        r.filtro.empresa = EfeitoEmpresa::Esvazia;
    return r;
}

bool noMes(const QString& meses, bool atual)
{
    return meses == QStringLiteral("ambos") || (meses == QStringLiteral("atual")) == atual;
}

} // namespace

std::optional<CondicaoArquivo> condicaoDoArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual,
                                                 const ValoresCondicao& valores)
{
    const anexo::SecaoLayout* s = secao(e);
    if (!s)
        return std::nullopt;
    for (const auto& [tipo, c] : s->registros) {
        if (tipo != QStringLiteral("C"))
            continue;
        const QString registro = c.join(u';');
        bool ok = false;
        const int linha = c.value(0).toInt(&ok);
        const QString meses = c.value(1);
        if (!ok || c.size() < 4 || c.size() > 5
            || (meses != QStringLiteral("ambos") && meses != QStringLiteral("atual")
                && meses != QStringLiteral("anterior")))
            falha(e, registro);
        if (linha == codigo && noMes(meses, atual) && quando(c[2], e, valores, registro))
            return resolve(e, codigo, atual, c, valores, registro);
    }
    return std::nullopt;
}

ConsultaRgf1 consultaDoArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual, const QString& filtroAno,
                               const QString& mesReferencia, const ValoresCondicao& valores)
{
    const std::optional<CondicaoArquivo> c = condicaoDoArquivo(e, codigo, atual, valores);
    if (!c)
        return {};
    if (c->forma == CondicaoArquivo::Forma::Receita)
        return consultaReceita(e, *c, filtroAno, mesReferencia);
    // The section's form: F;national form;extra-budget only;last year's
    // liquidations subtracted;entity condition.
    const anexo::SecaoLayout* s = secao(e);
    const anexo::SecaoLayout::Registro* f = nullptr;
    for (const auto& r : s->registros) {
        if (r.tipo == QStringLiteral("F"))
            f = &r;
    }
    if (!f || f->campos.size() != 4)
        falha(e, QStringLiteral("F"));
    FormaLiquidacao forma = formaNacional(f->campos[0].toInt());
    forma.extraFixoS = f->campos[1] == QStringLiteral("1");
    forma.excluiAnoAnterior = f->campos[2] == QStringLiteral("1");
    const QString& base = f->campos[3] == QStringLiteral("copia") ? e.filtroEmpresaBkp : e.filtroEmpresa;
    if (c->forma == CondicaoArquivo::Forma::NaoExecutada)
        return consultaNaoExecutada(e, false, filtroAno, mesReferencia, empresaDaLinha(base, {}, e));
    if (c->filtro.despesa.isEmpty())
        return {};
    return consultaLiquidacao(e, c->filtro, empresaDaLinha(base, c->filtro, e), forma, filtroAno, mesReferencia);
}

} // namespace volda::reports::pessoal::estados

#include "reports/personnel/estados/CondicoesArquivo.h"

#include <algorithm>
#include <stdexcept>

#include <QByteArrayList>
#include <QFile>
#include <QRegularExpression>

#include "reports/annex/Condicao.h"
#include "reports/annex/LayoutsDados.h"
#include "reports/personnel/ConsultasAnexoRgf1.h"
#include "reports/personnel/estados/PadroesCategoria.h"

namespace volda::reports::pessoal::estados {

namespace {

const QString kSecao = QStringLiteral("pessoal-condicoes");
const QString kCondicao = QStringLiteral("condicao");

[[noreturn]] void falha(const EstadoAnexoRgf1& e, const QString& registro)
{
    throw std::logic_error(
        QStringLiteral("pessoal-condicoes de %1: registro inválido: %2").arg(e.uf.trimmed(), registro).toStdString());
}

QString ufDe(const EstadoAnexoRgf1& e)
{
    return e.uf.trimmed().toUpper();
}

// ---------------------------------------------------------------- record head

struct Meses {
    bool valido = false;
    QString passo;
    int de = 1;
    int ate = 12;
    bool comFaixa = false;
};

Meses meses(const QString& campo)
{
    Meses m;
    const QStringList partes = campo.split(u'/');
    m.passo = partes[0];
    if (m.passo != QStringLiteral("ambos") && m.passo != QStringLiteral("atual") && m.passo != QStringLiteral("anterior"))
        return m;
    if (partes.size() == 2) {
        const QStringList faixa = partes[1].split(u'-');
        bool okDe = false;
        bool okAte = false;
        m.de = faixa.value(0).toInt(&okDe);
        m.ate = faixa.value(1).toInt(&okAte);
        if (faixa.size() != 2 || !okDe || !okAte || m.de < 1 || m.de > m.ate || m.ate > 12)
            return m;
        m.comFaixa = true;
    }
    m.valido = partes.size() <= 2;
    return m;
}

bool serveMes(const Meses& m, bool atual, int mes)
{
    if (m.passo == QStringLiteral("atual") && !atual)
        return false;
    if (m.passo == QStringLiteral("anterior") && atual)
        return false;
    return !m.comFaixa || (mes >= m.de && mes <= m.ate);
}

// The row codes of the field, empty for "*"; null on a word that is not a
// code.
std::optional<std::vector<int>> linhas(const QString& campo)
{
    std::vector<int> codigos;
    if (campo.trimmed() == QStringLiteral("*"))
        return codigos;
    for (const QString& c : campo.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        codigos.push_back(c.toInt(&ok));
        if (!ok)
            return std::nullopt;
    }
    if (codigos.empty())
        return std::nullopt;
    return codigos;
}

// A word of "when": the scope, the unit's type or a switch of the run;
// null when the run does not know it.
std::optional<bool> palavra(QString p, const EstadoAnexoRgf1& e, const ValoresCondicao& v)
{
    const bool nega = p.startsWith(u'!');
    if (nega)
        p.remove(0, 1);
    bool sim = false;
    if (p.startsWith(QStringLiteral("ug:"))) {
        sim = e.tipoUg.trimmed() == p.mid(3);
    } else if (p == QStringLiteral("C") || p == QStringLiteral("E") || p == QStringLiteral("L")
               || p == QStringLiteral("UG")) {
        sim = e.tipoEntidade.trimmed() == p;
    } else {
        const auto chave = v.chaves.find(p);
        if (chave == v.chaves.end())
            return std::nullopt;
        sim = chave->second;
    }
    return sim != nega;
}

// Whether "when" holds; null when it names a word the run does not know.
std::optional<bool> quando(const QString& texto, const EstadoAnexoRgf1& e, const ValoresCondicao& v)
{
    if (texto.trimmed() == QStringLiteral("*"))
        return true;
    bool alguma = false;
    for (const QString& alternativa : texto.split(u',')) {
        bool todas = true;
        for (const QString& p : alternativa.split(u'+')) {
            const std::optional<bool> vale = palavra(p.trimmed(), e, v);
            if (!vale)
                return std::nullopt;
            todas = todas && *vale;
        }
        alguma = alguma || todas;
    }
    return alguma;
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

// " AND t1 AND t2 ... ": each term of the top-level "&" compiled on its own.
QString termosReceita(const QString& expressao, const QString& alias)
{
    const anexo::VocabularioCondicao v = anexo::vocabularioReceita(alias);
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

// A "condicao" record's arguments: the condition and its marks.
CondicaoArquivo resolve(const EstadoAnexoRgf1& e, int codigo, bool atual, const QStringList& c,
                        const ValoresCondicao& v, const QString& registro)
{
    if (c.isEmpty() || c.size() > 2)
        falha(e, registro);
    const QStringList marcas = c.size() > 1 ? c[1].split(u' ', Qt::SkipEmptyParts) : QStringList();
    for (const QString& m : marcas) {
        if (m != QStringLiteral("limite") && m != QStringLiteral("todas-entidades") && m != QStringLiteral("receita")
            && m != QStringLiteral("nao-executada"))
            falha(e, registro);
    }
    CondicaoArquivo r;
    const QString expressao = c[0].trimmed();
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

QString textoRegistro(const QStringList& campos)
{
    return QStringLiteral("C;") + campos.join(u';');
}

// The section's form record (F), checked.
const anexo::SecaoLayout::Registro* formaDaSecao(const anexo::SecaoLayout& s)
{
    const anexo::SecaoLayout::Registro* f = nullptr;
    int n = 0;
    for (const auto& r : s.registros) {
        if (r.tipo == QStringLiteral("F")) {
            f = &r;
            ++n;
        }
    }
    const auto binario = [](const QString& c) { return c == QStringLiteral("0") || c == QStringLiteral("1"); };
    if (n != 1 || f->campos.size() != 4 || !binario(f->campos[1]) || !binario(f->campos[2])
        || (f->campos[3] != QStringLiteral("filtro") && f->campos[3] != QStringLiteral("copia")))
        return nullptr;
    return f;
}

} // namespace

std::optional<CondicaoLinha> condicaoLinha(const EstadoAnexoRgf1& e, const QString& variante, int codigo, bool atual,
                                           int mes, const ValoresCondicao& valores)
{
    const anexo::SecaoLayout* s = anexo::secaoLayout(ufDe(e), kSecao, e.anoExercicio, variante);
    if (!s)
        return std::nullopt;
    for (const auto& [tipo, c] : s->registros) {
        if (tipo != QStringLiteral("C"))
            continue;
        const std::optional<std::vector<int>> codigos = linhas(c.value(0));
        const Meses m = meses(c.value(1));
        if (c.size() < 4 || !codigos || !m.valido)
            falha(e, textoRegistro(c));
        if (!codigos->empty() && std::find(codigos->begin(), codigos->end(), codigo) == codigos->end())
            continue;
        if (!serveMes(m, atual, mes))
            continue;
        const std::optional<bool> vale = quando(c[2], e, valores);
        if (!vale)
            falha(e, textoRegistro(c));
        if (*vale)
            return CondicaoLinha{c[3], c.mid(4)};
    }
    return std::nullopt;
}

std::optional<CondicaoArquivo> condicaoDoArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual, int mes,
                                                 const ValoresCondicao& valores)
{
    const std::optional<CondicaoLinha> r = condicaoLinha(e, {}, codigo, atual, mes, valores);
    if (!r)
        return std::nullopt;
    const QString registro = r->forma + u';' + r->argumentos.join(u';');
    if (r->forma != kCondicao)
        falha(e, registro);
    return resolve(e, codigo, atual, r->argumentos, valores, registro);
}

ConsultaRgf1 consultaDoArquivo(const EstadoAnexoRgf1& e, int codigo, bool atual, const QString& filtroAno,
                               const QString& mesReferencia, const ValoresCondicao& valores)
{
    const std::optional<CondicaoArquivo> c =
        condicaoDoArquivo(e, codigo, atual, mesReferencia.trimmed().toInt(), valores);
    if (!c)
        return {};
    if (c->forma == CondicaoArquivo::Forma::Receita)
        return consultaReceita(e, *c, filtroAno, mesReferencia);
    const anexo::SecaoLayout::Registro* f = formaDaSecao(*anexo::secaoLayout(ufDe(e), kSecao, e.anoExercicio));
    if (!f)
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

std::vector<QStringList> registrosEstado(const QString& uf, const QString& secao, int ano, const QString& tipo)
{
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
    std::vector<const char*> padroes;
    for (const QByteArray& p : partes)
        if (!p.isEmpty())
            padroes.push_back(p.constData());
    return expandePadroes(padroes);
}

FormaArgumentos formaCondicao()
{
    return {kCondicao, 2};
}

QString verificaCondicoes(const QString& uf, const ValoresCondicao& nomes, const std::vector<FormaArgumentos>& formas)
{
    // The sections are found by their headings: each exercise range and
    // variant the file names.
    QFile arquivo(QStringLiteral(":/layouts/%1.txt").arg(uf));
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: arquivo de layout ausente").arg(uf);
    static const QRegularExpression cabecalho(QStringLiteral("^\\[pessoal-condicoes (\\d+)(?:-(\\d+))?(?: (\\S+))?\\]"));
    int secoes = 0;
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split(u'\n')) {
        const QRegularExpressionMatch h = cabecalho.match(linha.trimmed());
        if (!h.hasMatch())
            continue;
        ++secoes;
        const int ano = h.captured(1).toInt();
        const anexo::SecaoLayout* s = anexo::secaoLayout(uf, kSecao, ano, h.captured(3));
        // A run whose switches are all on and whose lists hold a link, so
        // that every slot and condition is compiled.
        EstadoAnexoRgf1 e;
        e.uf = uf;
        e.anoExercicio = ano;
        ValoresCondicao v = nomes;
        for (auto& [nome, lista] : v.listas)
            lista = QStringList{QStringLiteral("0101")};
        bool comCondicao = false;
        for (const auto& [tipo, c] : s->registros) {
            if (tipo == QStringLiteral("F"))
                continue;
            const QString registro = QStringLiteral("%1 %2: ").arg(uf).arg(ano) + tipo + u';' + c.join(u';');
            if (tipo != QStringLiteral("C"))
                return QStringLiteral("registro de tipo desconhecido: ") + registro;
            if (c.size() < 4 || !linhas(c[0]) || !meses(c[1]).valido)
                return QStringLiteral("cabeça inválida: ") + registro;
            if (!quando(c[2], e, v))
                return QStringLiteral("condição de execução desconhecida: ") + registro;
            const auto f = std::find_if(formas.begin(), formas.end(), [&](const auto& p) { return p.first == c[3]; });
            if (f == formas.end())
                return QStringLiteral("forma desconhecida: ") + registro;
            if (c.size() - 4 > f->second)
                return QStringLiteral("argumentos a mais: ") + registro;
            if (c[3] != kCondicao)
                continue;
            comCondicao = true;
            const std::optional<std::vector<int>> codigos = linhas(c[0]);
            try {
                resolve(e, codigos->empty() ? 0 : codigos->front(), true, c.mid(4), v, textoRegistro(c));
            } catch (const std::exception& x) {
                return QStringLiteral("%1 %2: ").arg(uf).arg(ano) + QString::fromStdString(x.what());
            }
        }
        if (comCondicao && !formaDaSecao(*s))
            return QStringLiteral("%1 %2: seção sem um registro F válido").arg(uf).arg(ano);
    }
    if (secoes == 0)
        return QStringLiteral("%1: nenhuma seção de condições").arg(uf);
    return {};
}

} // namespace volda::reports::pessoal::estados

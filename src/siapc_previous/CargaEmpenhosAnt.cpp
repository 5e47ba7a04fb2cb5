#include "siapc_previous/CargaEmpenhosAnt.h"

#include <stdexcept>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunParams.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc_previous/ArquivoAnt.h"
#include "siapc_previous/ValidaArquivoAnt.h"

namespace volda::siapc_previous {

namespace {

// Positions of the current-period layouts, which last year's files share.
struct PosEmpenho {
    int orgao, unidade, funcao, subfuncao, programa, projativ, rubrica, fonte, numero, data, valor,
        sinal, complRecVinc, fonteRecurso, complFonte;
};

const PosEmpenho& posEmpenho()
{
    static const PosEmpenho p = [] {
        const siapc::PadLayout& l = siapc::EMPENHO_layout();
        return PosEmpenho{ArquivoAnt::position(l, "ORGAO"),
                          ArquivoAnt::position(l, "UNIDADE"),
                          ArquivoAnt::position(l, "FUNCAO"),
                          ArquivoAnt::position(l, "SUBFUNCAO"),
                          ArquivoAnt::position(l, "PROGRAMA"),
                          ArquivoAnt::position(l, "PROJATIV"),
                          ArquivoAnt::position(l, "RUBRICA_DESPESA"),
                          ArquivoAnt::position(l, "FONTE"),
                          ArquivoAnt::position(l, "NUMERO_EMPENHO"),
                          ArquivoAnt::position(l, "DATAE"),
                          ArquivoAnt::position(l, "VADEM"),
                          ArquivoAnt::position(l, "sinal"),
                          ArquivoAnt::position(l, "COMPLEMENTO_RECURSO_VINCULADO"),
                          ArquivoAnt::position(l, "FONTE_RECURSO"),
                          ArquivoAnt::position(l, "COMPLEMENTO_FONTE_RECURSO")};
    }();
    return p;
}

// LIQUIDAC.TXT and PAGAMENT.TXT share these positions.
struct PosMovimento {
    int numero, data, valor, sinal;
};

const PosMovimento& posMovimento()
{
    static const PosMovimento p = [] {
        const siapc::PadLayout& l = siapc::LIQUIDAC_layout();
        return PosMovimento{ArquivoAnt::position(l, "NUMERO_EMPENHO"), ArquivoAnt::position(l, "DATAE"),
                            ArquivoAnt::position(l, "VAPAG"), ArquivoAnt::position(l, "sinal")};
    }();
    return p;
}

// Bimester 1..6 of a month text "01".."12"; 0 for any other text.
int bimestre(const QString& mes)
{
    static const QStringList meses = {"01", "02", "03", "04", "05", "06",
                                      "07", "08", "09", "10", "11", "12"};
    const qsizetype i = meses.indexOf(mes);
    return i < 0 ? 0 : int(i) / 2 + 1;
}

void soma(std::optional<Decimal>& coluna, const Decimal& valor, bool positivo)
{
    const Decimal atual = coluna.value_or(Decimal::fromScaled(0, 4));
    coluna = positivo ? atual + valor : atual - valor;
}

} // namespace

CargaEmpenhosAnt::CargaEmpenhosAnt(const Opcoes& opcoes) : m_opcoes(opcoes) {}

CargaEmpenhosAnt::Variante CargaEmpenhosAnt::variante(const siapc::RunSettings& settings, const QString& ano)
{
    const QString& municipio = settings.municipio;
    if (settings.municipiosEmpenhoAnt1.contains(municipio) && ano == u"2019")
        return Variante::Municipio1;
    if (settings.municipiosEmpenhoAnt2.contains(municipio))
        return Variante::Municipio2;
    if (settings.municipiosEmpenhoAnt3.contains(municipio))
        return Variante::Municipio3;
    return Variante::Padrao;
}

bool CargaEmpenhosAnt::chave13() const
{
    // The third municipality keys its movements like its commitments (10
    // characters) in every year, so that they always find their rows.
    return m_opcoes.variante == Variante::Municipio1
           || (m_opcoes.variante == Variante::Municipio2 && m_opcoes.anoAnterior + 1 == 2022);
}

CargaEmpenhosAnt::Linha* CargaEmpenhosAnt::procura(const QString& chave)
{
    const auto it = m_indice.constFind(chave);
    return it == m_indice.constEnd() ? nullptr : &m_linhas[*it];
}

CargaEmpenhosAnt::Resultado CargaEmpenhosAnt::le(Arquivo arquivo, const QString& path,
                                                 const std::function<void(qint64)>& progresso)
{
    Resultado r;
    ArquivoAnt f(path);
    if (!f.open()) {
        r.situacao = Situacao::NaoAberto;
        return r;
    }
    QString linha;
    if (!f.readLine(linha))
        return r;   // an empty file counts as read
    const siapc::StepResult cabecalho =
        ValidaArquivoAnt(linha, path, m_opcoes.cnpj, m_opcoes.anoAnterior);
    if (!cabecalho.ok) {
        r.situacao = Situacao::CabecalhoRecusado;
        r.mensagem = cabecalho.message;
        return r;
    }
    bool primeira = true;
    try {
        while (f.readLine(linha)) {
            if (arquivo == Arquivo::EMPENHO && primeira) {
                // The heading's start column holds for the whole file.
                const int rub = posEmpenho().rubrica;
                if (ArquivoAnt::col(linha, rub, 3) == u"000")
                    m_inicioRubrica = rub + 3;
                else
                    m_inicioRubrica = m_opcoes.variante == Variante::Padrao ? rub + 1 : rub;
            }
            primeira = false;
            if (!linha.contains(QStringLiteral("FINALIZADOR"))) {
                if (arquivo == Arquivo::EMPENHO)
                    linhaEmpenho(linha);
                else
                    linhaMovimento(linha, arquivo);
            }
            ++r.linhasLidas;
            if (progresso)
                progresso(r.linhasLidas);
        }
    } catch (const std::exception& e) {
        r.situacao = Situacao::ErroLinha;
        r.mensagem = QString::fromUtf8(e.what());
    }
    return r;
}

void CargaEmpenhosAnt::linhaEmpenho(const QString& l)
{
    const PosEmpenho& p = posEmpenho();
    const bool c13 = chave13();
    // The key starts with the commitment's year: "000" + year + number.
    const int inicioChave = c13 ? p.numero : p.numero + 3;
    if (ArquivoAnt::col(l, inicioChave, 4) != QString::number(m_opcoes.anoAnterior))
        return;
    const QString chave = ArquivoAnt::col(l, inicioChave, c13 ? 13 : 10);
    Linha* row = procura(chave);
    if (!row) {
        Linha n;
        n.EMPENHO = chave;
        n.ORGAO = ArquivoAnt::col(l, p.orgao, 2);
        n.UNIDADE = ArquivoAnt::col(l, p.unidade, 2);
        n.FUNCAO = ArquivoAnt::col(l, p.funcao, 2);
        n.SUBFUNCAO = ArquivoAnt::col(l, p.subfuncao, 3);
        n.PROGRAMA = ArquivoAnt::col(l, p.programa, 4);
        n.PROJATIV = ArquivoAnt::col(l, p.projativ + 1, 4);
        n.CATEC = m_opcoes.variante == Variante::Padrao
                      ? ArquivoAnt::col(l, m_inicioRubrica, 12) + QStringLiteral("00")
                      : ArquivoAnt::col(l, m_inicioRubrica, 15);
        n.RECURSO = ArquivoAnt::col(l, p.fonte, 4);
        n.COMPLEMENTO_RECURSO_VINCULADO = ArquivoAnt::col(l, p.complRecVinc, 4);
        if (m_opcoes.fonteRecurso) {
            n.FONTE_RECURSO = ArquivoAnt::col(l, p.fonteRecurso, 4);
            n.COMPLEMENTO_FONTE_RECURSO = ArquivoAnt::col(l, p.complFonte, 4);
        }
        m_indice.insert(chave, qsizetype(m_linhas.size()));
        m_linhas.push_back(std::move(n));
        row = &m_linhas.back();
    }
    const int bim = bimestre(ArquivoAnt::col(l, p.data + 2, 2));
    if (bim == 0)
        return;
    const Decimal valor = ArquivoAnt::amount(ArquivoAnt::col(l, p.valor, 11), ArquivoAnt::col(l, p.valor + 11, 2));
    soma(row->EMPANTBIM[bim - 1], valor, ArquivoAnt::col(l, p.sinal, 1) == u"+");
}

void CargaEmpenhosAnt::linhaMovimento(const QString& l, Arquivo arquivo)
{
    const PosMovimento& p = posMovimento();
    const bool c13 = chave13();
    const QString chave = c13 ? ArquivoAnt::col(l, p.numero, 13) : ArquivoAnt::col(l, p.numero + 3, 10);
    Linha* row = procura(chave);
    if (!row)
        return;
    int bim = 1;
    if (ArquivoAnt::col(l, p.data + 4, 4) == QString::number(m_opcoes.anoAnterior)) {
        bim = bimestre(ArquivoAnt::col(l, p.data + 2, 2));
        if (bim == 0)
            return;
    }
    const Decimal valor = ArquivoAnt::amount(ArquivoAnt::col(l, p.valor, 11), ArquivoAnt::col(l, p.valor + 11, 2));
    auto& colunas = arquivo == Arquivo::LIQUIDAC ? row->LIQANTBIM : row->PAGOANTBIM;
    soma(colunas[bim - 1], valor, ArquivoAnt::col(l, p.sinal, 1) == u"+");
}

void CargaEmpenhosAnt::store(db::Transaction& tr, const QString& tipo, int codEntGrp) const
{
    QString colunas = QStringLiteral(
        "EMPENHO, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, RECURSO, "
        "COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO, TIPO, CODENTGRP");
    QString valores = QStringLiteral(
        ":EMPENHO, :ORGAO, :UNIDADE, :FUNCAO, :SUBFUNCAO, :PROGRAMA, :PROJATIV, :CATEC, :RECURSO, "
        ":CRV, :FR, :CFR, :TIPO, :COD");
    for (const char* prefixo : {"EMPANTBIM", "LIQANTBIM", "PAGOANTBIM"}) {
        for (int b = 1; b <= 6; ++b) {
            colunas += QStringLiteral(", %1%2").arg(QLatin1String(prefixo)).arg(b);
            valores += QStringLiteral(", :%1%2").arg(QLatin1String(prefixo)).arg(b);
        }
    }
    db::Statement st(tr, QStringLiteral("insert into VOLDA_BRUB_ANT (") + colunas
                             + QStringLiteral(") values (") + valores + u')');
    const auto valor = [](const std::optional<Decimal>& v) {
        return db::Value(v ? v->toDouble() : 0.0);
    };
    for (const Linha& l : m_linhas) {
        st.bind("EMPENHO", l.EMPENHO);
        st.bind("ORGAO", l.ORGAO);
        st.bind("UNIDADE", l.UNIDADE);
        st.bind("FUNCAO", l.FUNCAO);
        st.bind("SUBFUNCAO", l.SUBFUNCAO);
        st.bind("PROGRAMA", l.PROGRAMA);
        st.bind("PROJATIV", l.PROJATIV);
        st.bind("CATEC", l.CATEC);
        st.bind("RECURSO", l.RECURSO);
        st.bind("CRV", l.COMPLEMENTO_RECURSO_VINCULADO);
        st.bind("FR", l.FONTE_RECURSO);
        st.bind("CFR", l.COMPLEMENTO_FONTE_RECURSO);
        st.bind("TIPO", tipo);
        st.bind("COD", codEntGrp);
        for (int b = 0; b < 6; ++b) {
            st.bind(QStringLiteral("EMPANTBIM%1").arg(b + 1), valor(l.EMPANTBIM[b]));
            st.bind(QStringLiteral("LIQANTBIM%1").arg(b + 1), valor(l.LIQANTBIM[b]));
            st.bind(QStringLiteral("PAGOANTBIM%1").arg(b + 1), valor(l.PAGOANTBIM[b]));
        }
        st.execute();
    }
}

} // namespace volda::siapc_previous

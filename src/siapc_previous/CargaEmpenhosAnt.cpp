#include "siapc_previous/CargaEmpenhosAnt.h"

#include <stdexcept>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/run/RunParams.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/ValidaArquivoAnt.h"

namespace volda::siapc_previous {

namespace {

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
    const siapc::PadLayout& layout = arquivo == Arquivo::EMPENHO    ? siapc::EMPENHO_layout()
                                     : arquivo == Arquivo::LIQUIDAC ? siapc::LIQUIDAC_layout()
                                                                    : siapc::PAGAMENT_layout();
    std::optional<PreviousYearFile> aberto;
    try {
        aberto.emplace(path, layout);
    } catch (const ReadError& e) {
        r.situacao = Situacao::NaoAberto;
        r.mensagem = e.detail();
        return r;
    }
    PreviousYearFile& f = *aberto;
    try {
        QString cabecalho;
        if (!f.readHeader(cabecalho))
            return r;   // an empty file counts as read
        const siapc::StepResult valido = ValidaArquivoAnt(cabecalho, path, m_opcoes.cnpj, m_opcoes.anoAnterior);
        if (!valido.ok) {
            r.situacao = Situacao::CabecalhoRecusado;
            r.mensagem = valido.message;
            return r;
        }
        bool primeira = true;
        while (f.next()) {
            if (arquivo == Arquivo::EMPENHO) {
                if (primeira) {
                    // The heading's start column holds for the whole file.
                    const LayoutSpan rub = f.field("RUBRICA_DESPESA");
                    if (f.text(rub.part(0, 3)) == u"000")
                        m_inicioRubrica = 3;
                    else
                        m_inicioRubrica = m_opcoes.variante == Variante::Padrao ? 1 : 0;
                }
                linhaEmpenho(f);
            } else {
                linhaMovimento(f, arquivo);
            }
            primeira = false;
            ++r.linhasLidas;
            if (progresso)
                progresso(r.linhasLidas);
        }
    } catch (const ReadError& e) {
        r.situacao = Situacao::ErroLinha;
        r.mensagem = e.detail();
    }
    return r;
}

void CargaEmpenhosAnt::linhaEmpenho(const PreviousYearFile& f)
{
    const bool c13 = chave13();
    // The key is "000" + the commitment's year + its number.
    const LayoutSpan numero = f.field("NUMERO_EMPENHO");
    const LayoutSpan chaveSpan = c13 ? numero : numero.part(3, 10);
    if (f.text(chaveSpan.part(0, 4)) != QString::number(m_opcoes.anoAnterior))
        return;
    const QString chave = f.text(chaveSpan);
    Linha* row = procura(chave);
    if (!row) {
        Linha n;
        n.EMPENHO = chave;
        n.ORGAO = f.text("ORGAO");
        n.UNIDADE = f.text("UNIDADE");
        n.FUNCAO = f.text("FUNCAO");
        n.SUBFUNCAO = f.text("SUBFUNCAO");
        n.PROGRAMA = f.text("PROGRAMA");
        n.PROJATIV = f.text(f.field("PROJATIV").part(1, 4));
        const LayoutSpan rubrica = f.field("RUBRICA_DESPESA");
        n.CATEC = m_opcoes.variante == Variante::Padrao
                      ? f.text(rubrica.part(m_inicioRubrica, 12)) + QStringLiteral("00")
                      : f.text(rubrica.part(m_inicioRubrica, 15));
        n.RECURSO = f.text("FONTE");
        n.COMPLEMENTO_RECURSO_VINCULADO = f.text("COMPLEMENTO_RECURSO_VINCULADO");
        if (m_opcoes.fonteRecurso) {
            n.FONTE_RECURSO = f.text("FONTE_RECURSO");
            n.COMPLEMENTO_FONTE_RECURSO = f.text("COMPLEMENTO_FONTE_RECURSO");
        }
        m_indice.insert(chave, qsizetype(m_linhas.size()));
        m_linhas.push_back(std::move(n));
        row = &m_linhas.back();
    }
    const int bim = bimestre(f.digits(f.field("DATAE")).mid(2, 2));
    if (bim == 0)
        return;
    soma(row->EMPANTBIM[bim - 1], f.amount("VADEM"), f.text("sinal") == u"+");
}

void CargaEmpenhosAnt::linhaMovimento(const PreviousYearFile& f, Arquivo arquivo)
{
    const bool pagamento = arquivo == Arquivo::PAGAMENT;
    const LayoutSpan numero = f.field("NUMERO_EMPENHO");
    const QString chave = f.text(chave13() ? numero : numero.part(3, 10));
    Linha* row = procura(chave);
    if (!row)
        return;
    const QString data = f.digits(f.field(pagamento ? "DTLAN" : "DATAE"));
    int bim = 1;
    if (data.mid(4, 4) == QString::number(m_opcoes.anoAnterior)) {
        bim = bimestre(data.mid(2, 2));
        if (bim == 0)
            return;
    }
    const Decimal valor = f.amount(pagamento ? "VALOR" : "VAPAG");
    auto& colunas = arquivo == Arquivo::LIQUIDAC ? row->LIQANTBIM : row->PAGOANTBIM;
    soma(colunas[bim - 1], valor, f.text("sinal") == u"+");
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

#include "siapc_previous/CargaEmpenhosAnt.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <stdexcept>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/text/Cp1252.h"
#include "siapc/run/RunParams.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc_previous/PreviousYearFile.h"

namespace volda::siapc_previous {

namespace {

// Bimester 1..6 of a month text "01".."12"; 0 for any other text.
int bimestre(QStringView mes)
{
    if (mes.size() != 2 || mes[0] < u'0' || mes[0] > u'9' || mes[1] < u'0' || mes[1] > u'9')
        return 0;
    const int m = (mes[0].unicode() - u'0') * 10 + (mes[1].unicode() - u'0');
    return m >= 1 && m <= 12 ? (m - 1) / 2 + 1 : 0;
}

// Amounts are kept in units of 10^-4. A file's amount has two decimals, so
// the exact sum has four, as when it was first summed at that scale.
constexpr int kEscala = 4;

void soma(std::int64_t& coluna, const Decimal& valor, bool positivo)
{
    const Decimal atual = Decimal::fromScaled(coluna, kEscala);
    coluna = (positivo ? atual + valor : atual - valor).toScaled(kEscala);
}

std::size_t hash(const char* bytes, int n)
{
    std::size_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return h;
}

} // namespace

CargaEmpenhosAnt::CargaEmpenhosAnt(const Opcoes& opcoes) : m_opcoes(opcoes)
{
    const siapc::PadLayout& e = siapc::EMPENHO_layout();
    const auto largura = [&e](const char* campo) { return spanOf(e, campo).width; };
    m_largura[tEMPENHO] = chave13() ? 13 : 10;
    m_largura[tORGAO] = largura("ORGAO");
    m_largura[tUNIDADE] = largura("UNIDADE");
    m_largura[tFUNCAO] = largura("FUNCAO");
    m_largura[tSUBFUNCAO] = largura("SUBFUNCAO");
    m_largura[tPROGRAMA] = largura("PROGRAMA");
    m_largura[tPROJATIV] = 4;
    m_largura[tCATEC] = 15;
    m_largura[tRECURSO] = largura("FONTE");
    m_largura[tCRV] = largura("COMPLEMENTO_RECURSO_VINCULADO");
    m_largura[tFR] = m_opcoes.fonteRecurso ? largura("FONTE_RECURSO") : 0;
    m_largura[tCFR] = m_opcoes.fonteRecurso ? largura("COMPLEMENTO_FONTE_RECURSO") : 0;
    int inicio = kValores * int(sizeof(std::int64_t));
    for (int t = 0; t < kTextos; ++t) {
        m_inicio[t] = inicio;
        inicio += m_largura[t];
    }
    m_tamanho = (inicio + 7) / 8 * 8;
}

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

char* CargaEmpenhosAnt::registro(qsizetype i) const
{
    return m_blocos[std::size_t(i / kPorBloco)].get() + (i % kPorBloco) * m_tamanho;
}

std::int64_t* CargaEmpenhosAnt::montantes(qsizetype i) const
{
    return reinterpret_cast<std::int64_t*>(registro(i));
}

void CargaEmpenhosAnt::guardaTexto(char* reg, Texto t, QStringView texto, QStringView depois) const
{
    // A field's text never exceeds its width; a longer one is a fault of the code.
    const qsizetype n = texto.size() + depois.size();
    if (n > m_largura[t])
        throw std::logic_error("commitment text wider than its slot");
    char* slot = reg + m_inicio[t];
    for (qsizetype i = 0; i < texto.size(); ++i)
        slot[i] = text::toCp1252(texto[i]);
    for (qsizetype i = 0; i < depois.size(); ++i)
        slot[texto.size() + i] = text::toCp1252(depois[i]);
    std::memset(slot + n, 0, std::size_t(m_largura[t] - n));
}

bool CargaEmpenhosAnt::guardado(const char* reg, Texto t, QStringView texto) const
{
    const char* slot = reg + m_inicio[t];
    const void* fim = std::memchr(slot, 0, std::size_t(m_largura[t]));
    const qsizetype n = fim ? static_cast<const char*>(fim) - slot : m_largura[t];
    if (texto.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (text::toCp1252(texto[i]) != slot[i])
            return false;
    return true;
}

QString CargaEmpenhosAnt::texto(const char* reg, Texto t) const
{
    const char* slot = reg + m_inicio[t];
    const void* fim = std::memchr(slot, 0, std::size_t(m_largura[t]));
    const qsizetype n = fim ? static_cast<const char*>(fim) - slot : m_largura[t];
    return text::fromCp1252(QByteArrayView(slot, n));
}

const QByteArray& CargaEmpenhosAnt::chaveGuardada(QStringView chave) const
{
    // Keys are read from a field of the key's width.
    if (chave.size() > m_largura[tEMPENHO])
        throw std::logic_error("commitment key wider than its slot");
    m_chave.resize(m_largura[tEMPENHO]);
    char* bytes = m_chave.data();
    for (qsizetype i = 0; i < chave.size(); ++i)
        bytes[i] = text::toCp1252(chave[i]);
    std::memset(bytes + chave.size(), 0, std::size_t(m_largura[tEMPENHO] - chave.size()));
    return m_chave;
}

qsizetype CargaEmpenhosAnt::procura(const QByteArray& chave) const
{
    if (m_indice.empty())
        return -1;
    const std::size_t mascara = m_indice.size() - 1;
    for (std::size_t i = hash(chave.constData(), int(chave.size())) & mascara;; i = (i + 1) & mascara) {
        const std::uint32_t v = m_indice[i];
        if (v == 0)
            return -1;
        if (std::memcmp(registro(v - 1) + m_inicio[tEMPENHO], chave.constData(), std::size_t(chave.size())) == 0)
            return qsizetype(v - 1);
    }
}

void CargaEmpenhosAnt::indexa(qsizetype linha)
{
    const std::size_t mascara = m_indice.size() - 1;
    const char* chave = registro(linha) + m_inicio[tEMPENHO];
    std::size_t i = hash(chave, m_largura[tEMPENHO]) & mascara;
    while (m_indice[i] != 0)
        i = (i + 1) & mascara;
    m_indice[i] = std::uint32_t(linha + 1);
}

qsizetype CargaEmpenhosAnt::novaLinha(const QByteArray& chave)
{
    const qsizetype n = m_quantidade;
    if (n % kPorBloco == 0)
        m_blocos.push_back(std::make_unique<char[]>(std::size_t(kPorBloco * m_tamanho)));
    char* reg = registro(n);
    std::memset(reg, 0, std::size_t(m_tamanho));
    std::memcpy(reg + m_inicio[tEMPENHO], chave.constData(), std::size_t(chave.size()));
    ++m_quantidade;
    // Kept at most half full, so that a probe ends soon.
    if (std::size_t(m_quantidade) * 2 > m_indice.size()) {
        m_indice.assign(std::max<std::size_t>(1024, m_indice.size() * 2), 0);
        for (qsizetype i = 0; i < m_quantidade; ++i)
            indexa(i);
    } else {
        indexa(n);
    }
    return n;
}

CargaEmpenhosAnt::Linha CargaEmpenhosAnt::linha(qsizetype i) const
{
    const char* reg = registro(i);
    Linha l;
    l.EMPENHO = texto(reg, tEMPENHO);
    l.ORGAO = texto(reg, tORGAO);
    l.UNIDADE = texto(reg, tUNIDADE);
    l.FUNCAO = texto(reg, tFUNCAO);
    l.SUBFUNCAO = texto(reg, tSUBFUNCAO);
    l.PROGRAMA = texto(reg, tPROGRAMA);
    l.PROJATIV = texto(reg, tPROJATIV);
    l.CATEC = texto(reg, tCATEC);
    l.RECURSO = texto(reg, tRECURSO);
    l.COMPLEMENTO_RECURSO_VINCULADO = texto(reg, tCRV);
    if (m_opcoes.fonteRecurso) {
        l.FONTE_RECURSO = texto(reg, tFR);
        l.COMPLEMENTO_FONTE_RECURSO = texto(reg, tCFR);
    }
    const std::int64_t* v = montantes(i);
    for (int b = 0; b < 6; ++b) {
        l.EMPANTBIM[b] = Decimal::fromScaled(v[b], kEscala);
        l.LIQANTBIM[b] = Decimal::fromScaled(v[6 + b], kEscala);
        l.PAGOANTBIM[b] = Decimal::fromScaled(v[12 + b], kEscala);
    }
    return l;
}

const siapc::PadLayout& CargaEmpenhosAnt::layout(Arquivo arquivo)
{
    return arquivo == Arquivo::EMPENHO    ? siapc::EMPENHO_layout()
           : arquivo == Arquivo::LIQUIDAC ? siapc::LIQUIDAC_layout()
                                          : siapc::PAGAMENT_layout();
}

CargaEmpenhosAnt::Resultado CargaEmpenhosAnt::le(Arquivo arquivo, PreviousYearFile& f,
                                                 const std::function<void(qint64)>& progresso)
{
    Resultado r;
    try {
        const Campos campos = camposDe(f, arquivo);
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
                linhaEmpenho(f, campos);
            } else {
                linhaMovimento(f, arquivo, campos);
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

CargaEmpenhosAnt::Campos CargaEmpenhosAnt::camposDe(const PreviousYearFile& f, Arquivo arquivo) const
{
    Campos c;
    c.ano = QString::number(m_opcoes.anoAnterior);
    c.numero = f.field("NUMERO_EMPENHO");
    c.sinal = f.field("sinal");
    if (arquivo == Arquivo::EMPENHO) {
        c.data = f.field("DATAE");
        c.valor = f.field("VADEM");
        c.orgao = f.field("ORGAO");
        c.unidade = f.field("UNIDADE");
        c.funcao = f.field("FUNCAO");
        c.subfuncao = f.field("SUBFUNCAO");
        c.programa = f.field("PROGRAMA");
        c.projativ = f.field("PROJATIV").part(1, 4);
        c.rubrica = f.field("RUBRICA_DESPESA");
        c.fonte = f.field("FONTE");
        c.crv = f.field("COMPLEMENTO_RECURSO_VINCULADO");
        if (m_opcoes.fonteRecurso) {
            c.fr = f.field("FONTE_RECURSO");
            c.cfr = f.field("COMPLEMENTO_FONTE_RECURSO");
        }
    } else if (arquivo == Arquivo::PAGAMENT) {
        c.data = f.field("DTLAN");
        c.valor = f.field("VALOR");
    } else {
        c.data = f.field("DATAE");
        c.valor = f.field("VAPAG");
    }
    return c;
}

void CargaEmpenhosAnt::linhaEmpenho(const PreviousYearFile& f, const Campos& c)
{
    const bool c13 = chave13();
    // The key is "000" + the commitment's year + its number.
    f.digitsView(c.numero);
    const LayoutSpan chaveSpan = c13 ? c.numero : c.numero.part(3, 10);
    if (f.view(chaveSpan.part(0, 4)) != c.ano)
        return;
    qsizetype row = procura(chaveGuardada(f.view(chaveSpan)));
    if (m_opcoes.grupo && row >= 0
        && (!guardado(registro(row), tORGAO, f.view(c.orgao))
            || !guardado(registro(row), tUNIDADE, f.view(c.unidade)))) {
        // A commitment is known by its entity, year and number. In a group's
        // set whose numbers leave the entity out, one number under two
        // budget units is two entities' commitments: the liquidation and
        // payment lines carry the number alone, so nothing tells whose each
        // one is, and summing them into one row would move amounts between
        // entities.
        const char* reg = registro(row);
        f.fail(QStringLiteral("o empenho %1 já veio em outra linha com o órgão %2 e a unidade %3, e aqui vem com o "
                              "órgão %4 e a unidade %5: são empenhos de entidades diferentes com o mesmo ano e "
                              "número, e LIQUIDAC e PAGAMENT trazem só o número, sem dizer de qual entidade é cada "
                              "liquidação ou pagamento. Para ler os arquivos de um grupo, o número do empenho "
                              "precisa trazer a entidade (seção NUMERO_EMPENHO_ENTIDADE do VOLDAMUNICIPIOS.ini).")
                   .arg(f.text(c.numero), texto(reg, tORGAO), texto(reg, tUNIDADE), f.text(c.orgao),
                        f.text(c.unidade)));
    }
    if (row < 0) {
        row = novaLinha(m_chave);
        char* reg = registro(row);
        guardaTexto(reg, tORGAO, f.view(c.orgao));
        guardaTexto(reg, tUNIDADE, f.view(c.unidade));
        guardaTexto(reg, tFUNCAO, f.view(c.funcao));
        guardaTexto(reg, tSUBFUNCAO, f.view(c.subfuncao));
        guardaTexto(reg, tPROGRAMA, f.view(c.programa));
        guardaTexto(reg, tPROJATIV, f.view(c.projativ));
        if (m_opcoes.variante == Variante::Padrao)
            guardaTexto(reg, tCATEC, f.view(c.rubrica.part(m_inicioRubrica, 12)), u"00");
        else
            guardaTexto(reg, tCATEC, f.view(c.rubrica.part(m_inicioRubrica, 15)));
        guardaTexto(reg, tRECURSO, f.view(c.fonte));
        guardaTexto(reg, tCRV, f.view(c.crv));
        if (m_opcoes.fonteRecurso) {
            guardaTexto(reg, tFR, f.view(c.fr));
            guardaTexto(reg, tCFR, f.view(c.cfr));
        }
    }
    const int bim = bimestre(f.digitsView(c.data).mid(2, 2));
    if (bim == 0)
        return;
    soma(montantes(row)[bim - 1], f.amount(c.valor), f.view(c.sinal) == u"+");
}

void CargaEmpenhosAnt::linhaMovimento(const PreviousYearFile& f, Arquivo arquivo, const Campos& c)
{
    f.digitsView(c.numero);
    const QDate data = f.date(c.data);
    const qsizetype row = procura(chaveGuardada(f.view(chave13() ? c.numero : c.numero.part(3, 10))));
    if (row < 0)
        return;
    const int bim = data.year() == m_opcoes.anoAnterior ? (data.month() + 1) / 2 : 1;
    const Decimal valor = f.amount(c.valor);
    const int coluna = (arquivo == Arquivo::LIQUIDAC ? 6 : 12) + bim - 1;
    soma(montantes(row)[coluna], valor, f.view(c.sinal) == u"+");
}

bool CargaEmpenhosAnt::isStored(db::Transaction& tr, const QString& tipo, int codEntGrp) const
{
    db::Statement st(tr, QStringLiteral(
        "SELECT EMPENHO, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, RECURSO,"
        " COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO,"
        " EMPANTBIM1, EMPANTBIM2, EMPANTBIM3, EMPANTBIM4, EMPANTBIM5, EMPANTBIM6,"
        " LIQANTBIM1, LIQANTBIM2, LIQANTBIM3, LIQANTBIM4, LIQANTBIM5, LIQANTBIM6,"
        " PAGOANTBIM1, PAGOANTBIM2, PAGOANTBIM3, PAGOANTBIM4, PAGOANTBIM5, PAGOANTBIM6"
        " FROM VOLDA_BRUB_ANT WHERE TIPO = :TIPO AND CODENTGRP = :COD"));
    st.bind("TIPO", tipo);
    st.bind("COD", codEntGrp);
    st.open();
    std::vector<bool> visto(std::size_t(m_quantidade), false);
    qsizetype vistos = 0;
    // A text as store() binds it (texto(): never null, a null string as
    // empty text), compared with the slot's bytes without making it.
    const auto igual = [&st, this](int coluna, const char* reg, Texto t) {
        if (st.isNull(coluna))
            return false;
        const char* slot = reg + m_inicio[t];
        const void* fim = std::memchr(slot, 0, std::size_t(m_largura[t]));
        const qsizetype n = fim ? static_cast<const char*>(fim) - slot : m_largura[t];
        const QString guardado = st.text(coluna);
        if (guardado.size() != n)
            return false;
        for (qsizetype i = 0; i < n; ++i)
            if (guardado[i] != text::fromCp1252(slot[i]))
                return false;
        return true;
    };
    while (st.next()) {
        const QString chave = st.isNull(0) ? QString() : st.text(0);
        if (chave.size() > m_largura[tEMPENHO])
            return false;
        const qsizetype row = procura(chaveGuardada(chave));
        if (row < 0 || visto[std::size_t(row)])
            return false;
        visto[std::size_t(row)] = true;
        ++vistos;
        const char* reg = registro(row);
        // Columns in the order of Texto.
        for (int t = 0; t < kTextos; ++t)
            if (!igual(t, reg, Texto(t)))
                return false;
        // The amounts are stored as floating point, as store() converts them.
        const std::int64_t* v = montantes(row);
        for (int k = 0; k < kValores; ++k) {
            const int c = kTextos + k;
            if (st.isNull(c) || st.value(c).toDouble() != Decimal::fromScaled(v[k], kEscala).toDouble())
                return false;
        }
    }
    return vistos == m_quantidade;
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
    // Parameters by place, in the order written above.
    const auto valor = [](const Decimal& v) { return db::Value(v.toDouble()); };
    for (qsizetype i = 0; i < m_quantidade; ++i) {
        const Linha l = linha(i);
        int p = 0;
        for (const QString* t : {&l.EMPENHO, &l.ORGAO, &l.UNIDADE, &l.FUNCAO, &l.SUBFUNCAO, &l.PROGRAMA,
                                 &l.PROJATIV, &l.CATEC, &l.RECURSO, &l.COMPLEMENTO_RECURSO_VINCULADO,
                                 &l.FONTE_RECURSO, &l.COMPLEMENTO_FONTE_RECURSO})
            st.bind(p++, *t);
        st.bind(p++, tipo);
        st.bind(p++, codEntGrp);
        for (const auto* bimestres : {&l.EMPANTBIM, &l.LIQANTBIM, &l.PAGOANTBIM})
            for (const Decimal& v : *bimestres)
                st.bind(p++, valor(v));
        st.execute();
    }
}

} // namespace volda::siapc_previous

#include "reports/personnel/CategoriasStn.h"

#include "platform/db/DbError.h"
#include "shell/erros/MensagemErroBanco.h"

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "reports/annex/ComumAnexos.h"
#include "reports/rcl_annexes/XmlForFiles.h"
#include "shell/basedados/Tdm.h"

namespace volda::reports::pessoal {

namespace {

// Element groups of personnel commitments that may lack a national
// category, and the sub-elements the layouts already classify.
const char* const kGrupos[] = {"05", "91", "92", "94"};
const char* const kClassificados[] = {
    "05.01", "05.03", "05.04", "05.05", "05.06", "05.07", "05.08", "05.09", "05.10", "05.98", "05.99",
    "91.01", "91.02", "91.08", "91.09", "91.10", "91.11", "91.12", "91.13", "91.14", "91.15", "91.16",
    "91.17", "91.18", "91.19", "91.20", "91.23", "91.24", "91.25", "91.26", "91.27", "91.28", "91.29",
    "91.3",  "91.5",  "91.97", "91.99", "92.01", "92.03", "92.05", "92.07", "92.11", "92.12", "92.13",
    "92.16", "92.17", "92.59", "92.91", "92.92", "92.94", "92.96", "92.98", "92.99", "94.01", "94.02",
    "94.03", "94.04", "94.06", "94.13", "94.14", "94.15", "94.98", "94.99",
};

QString padrao(const char* codigo)
{
    return QStringLiteral("'3.1.__.") + QString::fromLatin1(codigo) + QStringLiteral("%'");
}

} // namespace

QString condicaoCandidatos()
{
    QStringList grupos;
    for (const char* g : kGrupos)
        grupos << QStringLiteral("DESPES.CATEC LIKE ") + padrao(g);
    QStringList fora;
    for (const char* c : kClassificados)
        fora << QStringLiteral("DESPES.CATEC NOT LIKE ") + padrao(c);
    return QStringLiteral("(") + grupos.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ")
        + fora.join(QStringLiteral(" AND ")) + QStringLiteral(" AND DESPES.VADEM > 0");
}

MapeamentoCategoriasStn::MapeamentoCategoriasStn(db::Connection& atual, std::function<db::Connection&()> pcasp,
                                                 ui::MessageDialogs& dialogs, int ano)
    : m_atual(atual), m_pcasp(std::move(pcasp)), m_dialogs(dialogs), m_ano(ano)
{
}

void MapeamentoCategoriasStn::abre()
{
    m_categorias.clear();
    m_empenhos.clear();
    {
        db::Transaction tr(m_atual, db::Transaction::Mode::ReadOnly);
        db::Statement cat(tr, QStringLiteral("SELECT DISTINCT DESPES.CATEC, TABCATEC.NOME AS TITCO FROM DESPES "
                                             "INNER JOIN DESDIS ON DESDIS.FICHA = DESPES.FICHA "
                                             "INNER JOIN TABCATEC ON TABCATEC.CATEC = DESPES.CATEC WHERE ")
                                  + condicaoCandidatos() + QStringLiteral(" ORDER BY 1"));
        cat.open();
        while (cat.next())
            m_categorias.push_back({cat.text(0).trimmed(), cat.text(1).trimmed()});
        db::Statement emp(tr, QStringLiteral("SELECT DESPES.PKEMP, DESPES.NEMPG, DESPES.VADEM, DESPES.CATEC_STN, "
                                             "DESPES.CATEC FROM DESPES WHERE ")
                                  + condicaoCandidatos() + QStringLiteral(" ORDER BY DESPES.PKEMP"));
        emp.open();
        while (emp.next()) {
            EmpenhoStn e;
            e.pkemp = emp.int64(0);
            e.nempg = emp.text(1).trimmed();
            e.vadem = emp.decimal(2);
            e.catecStn = emp.text(3).trimmed();
            e.catec = emp.text(4).trimmed();
            m_empenhos.push_back(e);
        }
    }
    for (EmpenhoStn& e : m_empenhos) {
        if (!e.catecStn.isEmpty())
            e.descricao = descricaoNacional(e.catecStn);
    }
    if (!m_categorias.empty())
        escolheCategoria(0);
}

QString MapeamentoCategoriasStn::descricaoNacional(const QString& catecStn)
{
    db::Transaction tr(m_pcasp(), db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT TABCATEC.DESCRICAO FROM TABCATEC WHERE TABCATEC.UF = 'ZZ' AND "
                                        "TABCATEC.ANO = :ANO AND TABCATEC.CATEC LIKE :CATEC"));
    st.bind(QStringLiteral("ANO"), QString::number(m_ano));
    st.bind(QStringLiteral("CATEC"), QString(catecStn).remove(u'.') + u'%');
    st.open();
    return st.next() ? st.text(0).trimmed() : QString();
}

void MapeamentoCategoriasStn::escolheCategoria(int indice)
{
    m_filtro = indice >= 0 && size_t(indice) < m_categorias.size() ? m_categorias[indice].catec : QString();
}

std::vector<EmpenhoStn*> MapeamentoCategoriasStn::empenhos()
{
    std::vector<EmpenhoStn*> out;
    for (EmpenhoStn& e : m_empenhos)
        if (m_filtro.isEmpty() || e.catec == m_filtro)
            out.push_back(&e);
    std::stable_sort(out.begin(), out.end(), [](const EmpenhoStn* a, const EmpenhoStn* b) {
        return a->nempg.toLongLong() < b->nempg.toLongLong();
    });
    return out;
}

void MapeamentoCategoriasStn::defineCatecStn(int indice, const QString& catecStn)
{
    auto vistos = empenhos();
    if (indice < 0 || size_t(indice) >= vistos.size())
        return;
    vistos[indice]->catecStn = catecStn.trimmed();
    vistos[indice]->alterado = true;
}

void MapeamentoCategoriasStn::PREENCHER_CATEC_STN(const QString& descricao)
{
    auto vistos = empenhos();
    if (vistos.empty())
        return;
    const QString catec = vistos.front()->catecStn;
    for (EmpenhoStn* e : vistos) {
        if (e->catecStn != catec)
            e->alterado = true;
        e->catecStn = catec;
        e->descricao = descricao;
    }
}

bool MapeamentoCategoriasStn::SALVA_BANCO()
{
    try {
        db::Transaction tr(m_atual);
        db::Statement upd(tr, QStringLiteral("UPDATE DESPES SET CATEC_STN = :C WHERE PKEMP = :PK"));
        for (const EmpenhoStn& e : m_empenhos) {
            if (!e.alterado)
                continue;
            if (e.catecStn.isEmpty())
                upd.bindNull(QStringLiteral("C"));
            else
                upd.bind(QStringLiteral("C"), e.catecStn);
            upd.bind(QStringLiteral("PK"), e.pkemp);
            upd.execute();
        }
        tr.commit();
    } catch (const std::exception& e) {
        // The suite's caption, then why: an error box, not an information.
        const auto* banco = dynamic_cast<const db::DbError*>(&e);
        m_dialogs.messageDlg(QStringLiteral("Erro ao tentar salvar!\n")
                                 + (banco ? shell::TraduzErroBanco(*banco).mensagem : QString::fromUtf8(e.what())),
                             ui::DialogType::Error, ui::Button::Ok);
        return false;
    }
    for (EmpenhoStn& e : m_empenhos)
        e.alterado = false;
    m_dialogs.messageDlg(QStringLiteral("Salvo com sucesso!"), ui::DialogType::Information, ui::Button::Ok);
    return true;
}

MapeamentoCategoriasStn mapeamentoCategoriasDoTdm(shell::Tdm& dm, ui::MessageDialogs& dialogs)
{
    shell::Tdm* tdm = &dm;
    return MapeamentoCategoriasStn(dm.Conexao(), [tdm]() -> db::Connection& { return tdm->ConexaoPCASP(); }, dialogs,
                                   anexo::leEntidadeAnexo(dm.Conexao()).ano);
}

void CRIA_XML_PI(db::Connection& atual, db::MemTable& cdsArquivo)
{
    rcl::XmlForFiles(atual).CRIA_XML_PI(cdsArquivo);
}

ConsultaRgf1 RETORNA_RGF(const QString& mes, const QString& ano)
{
    return TDmMontaAnexoRgf1::retornaRgfFiltro(ano.toInt(), mes);
}

} // namespace volda::reports::pessoal

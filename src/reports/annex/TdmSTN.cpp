#include "reports/annex/TdmSTN.h"

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::reports::anexo {

int ConjuntoAssinaturas::regiao() const
{
    for (int n = 6; n >= 4; --n) {
        if (assina[n - 1])
            return n;
    }
    return 3;
}

std::vector<ConjuntoAssinaturas> TdmSTN::leConjuntos()
{
    std::vector<ConjuntoAssinaturas> out;
    db::Transaction tr(m_conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT * FROM PARAMRELATORIO ORDER BY ID"));
    st.open();
    static const char* const cpfs[6] = {"CPF1", "CPF2", "CPF13", "CPF4", "CPF5", "CPF6"};
    while (st.next()) {
        ConjuntoAssinaturas c;
        c.id = int(st.int64("ID"));
        for (int i = 0; i < 6; ++i) {
            const QString n = QString::number(i + 1);
            c.cargo[i] = st.text(QStringLiteral("CARGO") + n).trimmed();
            c.nome[i] = st.text(QStringLiteral("NOME") + n).trimmed();
            c.cpf[i] = st.text(QString::fromLatin1(cpfs[i])).trimmed();
            c.assina[i] = st.text(QStringLiteral("ASSINA") + n).trimmed() == QStringLiteral("S");
        }
        out.push_back(c);
    }
    return out;
}

namespace {

// The first set whose ID is in `ids`, in their order; else the first row.
std::optional<ConjuntoAssinaturas> primeiroDe(const std::vector<ConjuntoAssinaturas>& conjuntos,
                                              std::initializer_list<qlonglong> ids)
{
    for (qlonglong id : ids) {
        for (const ConjuntoAssinaturas& c : conjuntos)
            if (c.id == id)
                return c;
    }
    if (conjuntos.empty())
        return std::nullopt;
    return conjuntos.front();
}

} // namespace

std::optional<ConjuntoAssinaturas> TdmSTN::EscolheAssinaturas(int empresa)
{
    return primeiroDe(leConjuntos(), {0, empresa});
}

std::optional<ConjuntoAssinaturas> TdmSTN::AssinaturasDe(qlonglong id)
{
    return primeiroDe(leConjuntos(), {id});
}

} // namespace volda::reports::anexo

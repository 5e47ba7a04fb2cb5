/*
 * Edits the court identifier of each budget unit, a fixed set of twelve two-digit codes kept in
 * the program and not in a table. Typed values are checked against CodigosIdentificador and stay
 * in the grid until Grava passes them to GravaRelacao. EhIdentificador is the more lenient test,
 * meant for values already stored.
 */
#include "shell/relacoes/RelacionaUniOrcam.h"

#include <algorithm>
#include <utility>

#include "platform/db/Connection.h"
#include "shell/funcoes/Recusas.h"

namespace volda::shell {

RelacionaUniOrcam::RelacionaUniOrcam(db::Connection& conexao, ui::MessageDialogs& dialogos,
                                     TrataErroLinha trataErro)
    : m_conexao(conexao)
    , m_dialogos(dialogos)
    , m_trataErro(std::move(trataErro))
{
}

void RelacionaUniOrcam::AbreTabela_RelacionaUniOrcam(bool soVazios)
{
    // Both branches keep the PODER limit, so the filter for unfilled rows only narrows the normal
    // list.
    const QString filtro = soVazios ? QStringLiteral(" WHERE ((CODTCE = '' OR CODTCE IS NULL) AND PODER < 90 )  ")
                                    : QStringLiteral(" WHERE PODER < 90 ");
    m_cdsAux.loadQuery(m_conexao, QStringLiteral("SELECT * FROM TABUNIDADE ") + filtro
                                      + QStringLiteral(" ORDER BY CODLO "));
}

bool RelacionaUniOrcam::AlteraCODTCE(int pos, const QString& valor)
{
    const QString codigo = valor.trimmed();
    // The padded form is required here: "01" is taken, while "1" is refused, although
    // EhIdentificador accepts it.
    if (!codigo.isEmpty() && !CodigosIdentificador().contains(codigo)) {
        MostraRecusa(m_dialogos,
                     RecusaForaDaLista(QStringLiteral("O Identificador"), codigo, QStringLiteral("Identificadores")));
        return false;
    }
    m_cdsAux.setValue(pos, QStringLiteral("CODTCE"), codigo.isEmpty() ? db::Value() : db::Value(codigo));
    return true;
}

bool RelacionaUniOrcam::Grava()
{
    return GravaRelacao(m_conexao, m_cdsAux, QStringLiteral("TABUNIDADE"), m_dialogos, m_trataErro);
}

const QStringList& RelacionaUniOrcam::Identificadores()
{
    // The leading codes must stay in step with CodigosIdentificador, which generates "01" to "12"
    // on its own; an identifier added here alone would be shown but refused when typed.
    static const QStringList lista{
        QStringLiteral("01 - Prefeitura Municipal"),
        QStringLiteral("02 - Câmara Municipal"),
        QStringLiteral("03 - Secretaria da Educação"),
        QStringLiteral("04 - Secretaria da Saúde"),
        QStringLiteral("05 - RPPS (exceto Autarquia) "),
        QStringLiteral("06 - Autarquia (exceto RPPS) "),
        QStringLiteral("07 - Autarquia (RPPS)"),
        QStringLiteral("08 - Fundação"),
        QStringLiteral("09 - Empresa Estatal Dependente"),
        QStringLiteral("10 - Empresa Estatal Não Dependente"),
        QStringLiteral("11 - Consórcio"),
        QStringLiteral("12 - Outras"),
    };
    return lista;
}

QStringList RelacionaUniOrcam::CodigosIdentificador()
{
    QStringList l;
    for (int i = 1; i <= 12; ++i)
        l << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

bool RelacionaUniOrcam::EhIdentificador(const QString& codigo)
{
    const QString c = codigo.trimmed();
    // The length limit comes first because rightJustified only pads: "001" fails here, "1" becomes
    // "01" and passes, and "13" is all digits but is not in the list.
    const bool digitos = !c.isEmpty() && c.size() <= 2
                         && std::all_of(c.begin(), c.end(), [](QChar ch) { return ch.isDigit(); });
    return digitos && CodigosIdentificador().contains(c.rightJustified(2, u'0'));
}

} // namespace volda::shell

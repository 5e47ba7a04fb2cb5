#include "siapc_previous/CargaBalanceteAnt.h"

#include <array>
#include <vector>

#include <QHash>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadHelpers.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/PreviousYearSet.h"

namespace volda::siapc_previous {

namespace {

struct Conta {
    QString conta, orgao, titulo, tipoNivel, nivel, escrituracao, natureza, isf;
    std::array<Decimal, 6> valores;
};

const char* const kValores[6] = {"SALANTCDEV", "SALANTCCRED", "MOVCDEB", "MOVCCRED", "SALATUCDEV", "SALATUCCRED"};
const char* const kCampos[6] = {"SALDO_ANTERIOR_DEVEDOR", "SALDO_ANTERIOR_CREDOR", "DEBITO",
                                "CREDITO",                "SALDO_ATUAL_DEVEDOR",   "SALDO_ATUAL_CREDOR"};

} // namespace

siapc::StepResult CargaBalanceteAnt::BVER_ANT_IMPORTAR(siapc::RunContext& ctx, int anoAnterior)
{
    const PreviousYearSet conjunto(ctx, anoAnterior);
    try {
        db::Transaction tr(ctx.connection());
        const siapc::StepResult r = importa(ctx, tr, conjunto);
        if (r.ok)
            tr.commit();
        return r;
    } catch (const db::DbError& e) {
        return {false, PreviousYearSet::importError(QStringLiteral("BVER_ENC.TXT"), e.message())};
    }
}

siapc::StepResult CargaBalanceteAnt::importa(siapc::RunContext& ctx, db::Transaction& tr,
                                             const PreviousYearSet& conjunto)
{
    exportrun::RunView& view = ctx.view();
    view.setStatusLabel(QStringLiteral("Importando : 4.4. BALANCETE DE VERIFICAÇÃO - PERÍODO ANTERIOR "));

    const QString nome = QStringLiteral("BVER_ENC.TXT");
    const QString exibido = conjunto.shown(nome);
    PreviousYearSet::Opened aberto = conjunto.open(nome, siapc::BAL_VER_layout(), exibido);
    if (!aberto)
        return PreviousYearSet::importRefusal(aberto, exibido, PreviousYearSet::Missing::NoCaminho);
    const QString& path = aberto.path;

    std::vector<Conta> contas;
    try {
        PreviousYearFile& arquivo = *aberto.file;
        const qint64 total = siapc::CONTA_LINHAS_ARQUIVO(path);
        view.setFileProgress(0, total);
        const LayoutSpan conta = arquivo.field("BALCO");
        const LayoutSpan orgao = arquivo.field("UNIORCAM");
        std::array<LayoutSpan, 6> campos;
        for (int i = 0; i < 6; ++i)
            campos[i] = arquivo.field(kCampos[i]);
        static const QString zero = QStringLiteral("0000000000000");
        QHash<QString, qsizetype> indice;
        while (arquivo.next()) {
            view.setFileProgress(arquivo.lineNumber(), total);
            const QString chave = arquivo.text(conta) + u'\x1f' + arquivo.text(orgao);
            std::array<Decimal, 6> valores;
            bool zerados = true;
            for (int i = 0; i < 6; ++i) {
                valores[i] = arquivo.amount(campos[i]);
                zerados = zerados && arquivo.text(campos[i]) == zero;
            }
            const auto it = indice.constFind(chave);
            if (it != indice.constEnd()) {
                for (int i = 0; i < 6; ++i)
                    contas[*it].valores[i] += valores[i];
                continue;
            }
            if (zerados)
                continue;
            indice.insert(chave, qsizetype(contas.size()));
            contas.push_back({arquivo.text(conta), arquivo.text(orgao), arquivo.text("TITCO"), arquivo.text("TIPO"),
                              arquivo.text("NIVEL"), arquivo.text("ANALITICA"), arquivo.text("GRUPO"),
                              arquivo.text("ISF"), valores});
        }
    } catch (const ReadError& e) {
        return {false, PreviousYearSet::importError(exibido, e.detail())};
    }

    // Read whole: only now do the owner's earlier rows give way.
    try {
        db::Statement apaga(tr, QStringLiteral("delete from VOLDA_BVER_ANT where TIPO = :TIPO and CODENTGRP = :COD"));
        apaga.bind("TIPO", ctx.prep.TipoEntidade);
        apaga.bind("COD", ctx.prep.CodGrpEnt);
        apaga.execute();
        QString colunas = QStringLiteral("CODRECEITA, CODORGAO, ESPECCONTABAL, TPNIVCONTA, NUMNIVCONTA, "
                                         "CODCONTROLE, ESCRITURACAO, NATINFORMACAO, INDSUPFIN, TIPO, CODENTGRP");
        QString parametros = QStringLiteral(":CONTA, :ORGAO, :TITULO, :TPNIV, :NIVEL, '', :ESCR, :NAT, :ISF, "
                                            ":TIPO, :COD");
        for (const char* v : kValores) {
            colunas += QStringLiteral(", ") + QLatin1String(v);
            parametros += QStringLiteral(", :") + QLatin1String(v);
        }
        db::Statement st(tr, QStringLiteral("insert into VOLDA_BVER_ANT (") + colunas
                                 + QStringLiteral(") values (") + parametros + u')');
        st.bind("TIPO", ctx.prep.TipoEntidade);
        st.bind("COD", ctx.prep.CodGrpEnt);
        for (const Conta& c : contas) {
            st.bind("CONTA", c.conta);
            st.bind("ORGAO", c.orgao);
            st.bind("TITULO", c.titulo);
            st.bind("TPNIV", c.tipoNivel);
            st.bind("NIVEL", c.nivel);
            st.bind("ESCR", c.escrituracao);
            st.bind("NAT", c.natureza);
            st.bind("ISF", c.isf);
            for (int i = 0; i < 6; ++i)
                st.bind(QLatin1String(kValores[i]), c.valores[i]);
            st.execute();
        }
    } catch (const db::DbError& e) {
        return {false, PreviousYearSet::importError(exibido, e.message())};
    }
    return {true, QString()};
}

} // namespace volda::siapc_previous

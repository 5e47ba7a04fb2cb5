#include "siapc_previous/CargaBalanceteAnt.h"

#include <array>
#include <vector>

#include <QHash>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/fs/FindFile.h"
#include "siapc/frame/PadHelpers.h"
#include "siapc/run/RunContext.h"
#include "siapc_previous/ArquivoAnt.h"
#include "siapc_previous/ValidaArquivoAnt.h"

namespace volda::siapc_previous {

namespace {

struct Conta {
    QString conta, orgao, titulo, tipoNivel, nivel, escrituracao, natureza, isf;
    std::array<Decimal, 6> valores;
};

const char* const kValores[6] = {"SALANTCDEV", "SALANTCCRED", "MOVCDEB", "MOVCCRED", "SALATUCDEV", "SALATUCCRED"};

bool valoresZerados(const QString& l)
{
    for (int i = 0; i < 6; ++i) {
        const QString campo = ArquivoAnt::col(l, 25 + 13 * i, 13);
        if (campo.left(11) != u"00000000000" || campo.mid(11, 2) != u"00")
            return false;
    }
    return true;
}

} // namespace

siapc::StepResult CargaBalanceteAnt::BVER_ANT_IMPORTAR(siapc::RunContext& ctx, int anoAnterior)
{
    siapc::RunView& view = ctx.view();
    view.setStatusLabel(QStringLiteral("Importando : 4.4. BALANCETE DE VERIFICAÇÃO - PERÍODO ANTERIOR "));
    try {
        db::Transaction tr(ctx.connection());
        db::Statement st(tr, QStringLiteral("delete from VOLDA_BVER_ANT where TIPO = :TIPO and CODENTGRP = :COD"));
        st.bind("TIPO", ctx.TipoEntidade);
        st.bind("COD", ctx.CodGrpEnt);
        st.execute();
        tr.commit();
    } catch (const db::DbError& e) {
        return {false, QStringLiteral("Ocorreu erro na exclusão dos registros da tabela VOLDA_BVER_ANT\r")
                           + e.message()};
    }

    const QString exibido = ctx.CaminhoTXTAnt + QStringLiteral("/BVER_ENC.TXT");
    const QString path = ctx.CaminhoTXTAnt.trimmed().isEmpty()
                             ? QString()
                             : fs::findFileIgnoringCase(ctx.CaminhoTXTAnt, QStringLiteral("BVER_ENC.TXT"));
    if (path.isEmpty())
        return {false, QStringLiteral("Arquivo ") + exibido
                           + QStringLiteral(", não encontrado no caminho especificado")};

    ArquivoAnt arquivo(path);
    if (!arquivo.open())
        return {false, QStringLiteral("Ocorreu erro na carga do arquivo : ") + exibido
                           + QStringLiteral("\rO arquivo não pode ser aberto.")};
    QString linha;
    if (!arquivo.readLine(linha))
        return {true, QString()};   // an empty file imports nothing
    const siapc::StepResult cabecalho = ValidaArquivoAnt(linha, exibido, ctx.CNPJ, anoAnterior);
    if (!cabecalho.ok)
        return cabecalho;

    const qint64 total = siapc::CONTA_LINHAS_ARQUIVO(path);
    view.setFileProgress(0, total);
    std::vector<Conta> contas;
    QHash<QString, qsizetype> indice;
    try {
        qint64 lidas = 1;
        while (arquivo.readLine(linha)) {
            view.setFileProgress(++lidas, total);
            if (linha.contains(QStringLiteral("FINALIZADOR")))
                continue;
            const QString conta = ArquivoAnt::col(linha, 1, 20);
            const QString orgao = ArquivoAnt::col(linha, 21, 4);
            const QString chave = conta + u'\x1f' + orgao;
            std::array<Decimal, 6> valores;
            for (int i = 0; i < 6; ++i)
                valores[i] = ArquivoAnt::amount(ArquivoAnt::col(linha, 25 + 13 * i, 13));
            const auto it = indice.constFind(chave);
            if (it != indice.constEnd()) {
                for (int i = 0; i < 6; ++i)
                    contas[*it].valores[i] += valores[i];
                continue;
            }
            if (valoresZerados(linha))
                continue;
            indice.insert(chave, qsizetype(contas.size()));
            contas.push_back({conta, orgao, ArquivoAnt::col(linha, 103, 148), ArquivoAnt::col(linha, 251, 1),
                              ArquivoAnt::col(linha, 252, 2), ArquivoAnt::col(linha, 255, 1),
                              ArquivoAnt::col(linha, 256, 1), ArquivoAnt::col(linha, 257, 1), valores});
        }

        db::Transaction tr(ctx.connection());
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
        st.bind("TIPO", ctx.TipoEntidade);
        st.bind("COD", ctx.CodGrpEnt);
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
        tr.commit();
    } catch (const db::DbError& e) {
        return {false, QStringLiteral("Ocorreu erro na carga do arquivo : ") + exibido + u'\r' + e.message()};
    } catch (const std::exception& e) {
        return {false, QStringLiteral("Ocorreu erro na carga do arquivo : ") + exibido + u'\r'
                           + QString::fromUtf8(e.what())};
    }
    return {true, QString()};
}

} // namespace volda::siapc_previous

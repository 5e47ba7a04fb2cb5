#include "siapc_previous/bvmovant/ConstrutorBVMOVANT.h"

#include <exception>
#include <optional>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "siapc/frame/PadHelpers.h"
#include "siapc/run/PastaAnoAnterior.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/BAL_VER.h"
#include "siapc_previous/PreviousYearFile.h"
#include "siapc_previous/ValidaArquivoAnt.h"

namespace volda::siapc_previous {

using siapc::StepResult;

namespace {

const QString kErroCriacao = QStringLiteral("Ocorreu erro na criação do arquivo BVMOVANT.txt\r");

QString mensagemDe(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const db::DbError*>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

// Bimester k's column set to `total` less the columns before it.
Decimal liquido(const std::array<Decimal, 6>& colunas, int k, const Decimal& total)
{
    Decimal v = total;
    for (int i = 0; i < k; ++i)
        v -= colunas[i];
    return v;
}

} // namespace

ConstrutorBVMOVANT::ConstrutorBVMOVANT(siapc::RunContext& ctx)
    : m_ctx(ctx)
    , m_anoAnterior(AnoAnterior(ctx))
{
    m_periodo = periodoDoExercicio(m_anoAnterior + 1);
}

StepResult ConstrutorBVMOVANT::ValidaArquivosBAL_VER(const Caminhos& caminhos) const
{
    StepResult r{true, QString()};
    const QString ano = QString::number(m_anoAnterior);
    for (int i = 0; i < quantidadePeriodos(m_periodo); ++i) {
        const TextosPeriodo t = textosPeriodo(m_periodo, i);
        const QString texto = caminhos[i].trimmed();
        if (texto.isEmpty()) {
            r.ok = false;
            r.message += t.vazio + ano + t.fimVazio + u'\r';
            continue;
        }
        // The look the reading takes: a FIFO chosen here would hold it.
        const PreviousYearEntry e = lookAtPreviousYearFile(texto);
        if (e.kind == PreviousYearEntry::Kind::File)
            continue;
        r.ok = false;
        r.message += QStringLiteral("Arquivo ") + texto + t.inexistente + ano
                     + (e.kind == PreviousYearEntry::Kind::NotAFile
                            ? QStringLiteral(": ") + siapc::ExisteComEsseNome(e.what)
                            : t.fimInexistente)
                     + u'\r';
    }
    return r;
}

StepResult ConstrutorBVMOVANT::ValidaArquivosBAL_VER_II(const QString& arquivo)
{
    if (arquivo.isEmpty())
        return {true, QString()};
    if (!m_aceitos.insert(arquivo.toCaseFolded()).second)
        return {false, QStringLiteral("Arquivo : ") + arquivo + QStringLiteral(", já informado para períodos diferentes.")};
    return {true, QString()};
}

StepResult ConstrutorBVMOVANT::Inserir_BVMOVANT(const QString& balco, const QString& orgao,
                                                const QString& movContaDebito, const QString& movContaCredito,
                                                int bimestre)
{
    const std::optional<Decimal> lidoDebito = PreviousYearFile::parseAmount(movContaDebito);
    const std::optional<Decimal> lidoCredito = PreviousYearFile::parseAmount(movContaCredito);
    if (!lidoDebito || !lidoCredito)
        return {false, kErroCriacao
                           + QStringLiteral("'%1' não é um valor numérico válido")
                                 .arg(lidoDebito ? movContaCredito : movContaDebito)};
    const Decimal debito = *lidoDebito;
    const Decimal credito = *lidoCredito;
    const int k = bimestre - 1;
    const Chave chave{balco, orgao};
    Movimentos& m = m_linhas[chave];
    if (m_vistasNoArquivo.insert(chave).second) {
        m.debito[k] = liquido(m.debito, k, debito);
        m.credito[k] = liquido(m.credito, k, credito);
    } else {
        m.debito[k] += debito;
        m.credito[k] += credito;
    }
    return {true, QString()};
}

StepResult ConstrutorBVMOVANT::LerArquivo_BalVer(const QString& arquivo, int bimestre, ProgressoBVMOVANT* progresso)
{
    return lerArquivo(arquivo, bimestre, progresso);
}

StepResult ConstrutorBVMOVANT::LerArquivo_BVerEnc(const QString& arquivo, int bimestre, ProgressoBVMOVANT* progresso)
{
    return lerArquivo(arquivo, bimestre, progresso);
}

StepResult ConstrutorBVMOVANT::lerArquivo(const QString& arquivo, int bimestre, ProgressoBVMOVANT* progresso)
{
    m_vistasNoArquivo.clear();
    // Looked at before anything counts or reads it: a FIFO is never opened.
    PreviousYearEntry e = lookAtPreviousYearFile(arquivo);
    if (e.kind == PreviousYearEntry::Kind::NotAFile)
        return {false, kErroCriacao + siapc::ArquivoNaoArquivo({arquivo, e.what})};
    if (e.kind != PreviousYearEntry::Kind::File)
        return {false, kErroCriacao + QStringLiteral("Não foi possível abrir o arquivo ") + arquivo + u'.'};
    const qint64 total = siapc::CONTA_LINHAS_ARQUIVO(arquivo);
    if (progresso)
        progresso->parte(0, total > 0 ? total : 0);
    PreviousYearFile file(std::move(e.file), arquivo, siapc::BAL_VER_layout());
    QString linha;
    try {
        file.readHeader(linha);
    } catch (const ReadError& e) {
        return {false, kErroCriacao + e.detail()};
    }
    const StepResult cabecalho = ValidaArquivoAnt(linha, arquivo, m_ctx.prep.CNPJ, m_anoAnterior);
    if (!cabecalho.ok)
        return cabecalho;
    const LayoutSpan conta = file.field("BALCO");
    const LayoutSpan orgao = file.field("UNIORCAM");
    const LayoutSpan debito = file.field("DEBITO");
    const LayoutSpan credito = file.field("CREDITO");
    try {
        while (file.next()) {
            const StepResult r = Inserir_BVMOVANT(file.text(conta), file.text(orgao), file.text(debito),
                                                  file.text(credito), bimestre);
            if (!r.ok)
                file.fail(r.message.mid(kErroCriacao.size()));
            if (progresso && file.lineNumber() % 200 == 0)
                progresso->parte(file.lineNumber(), total);
        }
    } catch (const ReadError& e) {
        return {false, kErroCriacao + e.detail()};
    }
    if (progresso)
        progresso->parte(total, total);
    return {true, QString()};
}

StepResult ConstrutorBVMOVANT::CriaArquivoBVMOVANT(const Caminhos& caminhos, ProgressoBVMOVANT* progresso)
{
    m_linhas.clear();
    const int n = quantidadePeriodos(m_periodo);
    try {
        if (progresso) {
            progresso->todos(0, n);
            progresso->status(QString());
        }
        for (int i = 0; i < n; ++i) {
            const TextosPeriodo t = textosPeriodo(m_periodo, i);
            const QString caminho = caminhos[i].trimmed();
            if (progresso)
                progresso->status(QStringLiteral("Importando arquivo : ") + caminho);
            const StepResult r = t.encerramento ? LerArquivo_BVerEnc(caminho, t.bimestre, progresso)
                                                : LerArquivo_BalVer(caminho, t.bimestre, progresso);
            if (!r.ok) {
                m_linhas.clear();
                return r;
            }
            if (progresso)
                progresso->todos(i + 1, n);
        }
        grava();
    } catch (const std::exception& e) {
        m_linhas.clear();
        return {false, kErroCriacao + mensagemDe(e)};
    }
    return {true, QString()};
}

void ConstrutorBVMOVANT::grava()
{
    db::Transaction tr(m_ctx.connection());
    db::Statement apaga(tr, QStringLiteral("DELETE FROM VOLDA_BVMOVANT WHERE TIPO = :TIPO AND CODENTGRP = :COD"));
    apaga.bind("TIPO", m_ctx.prep.TipoEntidade);
    apaga.bind("COD", m_ctx.prep.CodGrpEnt);
    apaga.execute();
    db::Statement insere(tr, QStringLiteral(
        "INSERT INTO VOLDA_BVMOVANT (CODRECEITA, CODORGAO, MOVDEBPRIBIM, MOVCREPRIBIM, MOVDEBSEGBIM,"
        " MOVCRESEGBIM, MOVDEBTERBIM, MOVCRETERBIM, MOVDEBQUABIM, MOVCREQUABIM, MOVDEBQUIBIM, MOVCREQUIBIM,"
        " MOVDEBSEXBIM, MOVCRESEXBIM, TIPO, CODENTGRP) VALUES (:CODRECEITA, :CODORGAO, :D1, :C1, :D2, :C2,"
        " :D3, :C3, :D4, :C4, :D5, :C5, :D6, :C6, :TIPO, :COD)"));
    for (const auto& [chave, m] : m_linhas) {
        insere.bind("CODRECEITA", chave.first);
        insere.bind("CODORGAO", chave.second);
        for (int k = 0; k < 6; ++k) {
            insere.bind(QStringLiteral("D%1").arg(k + 1), m.debito[k]);
            insere.bind(QStringLiteral("C%1").arg(k + 1), m.credito[k]);
        }
        insere.bind("TIPO", m_ctx.prep.TipoEntidade);
        insere.bind("COD", m_ctx.prep.CodGrpEnt);
        insere.execute();
    }
    tr.commit();
}

} // namespace volda::siapc_previous

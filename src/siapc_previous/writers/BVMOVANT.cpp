#include "siapc_previous/writers/BVMOVANT.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <optional>
#include <unordered_map>

#include <QDate>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/run/RunContext.h"
#include "siapc/writers/JournalScan.h"
#include "siapc_previous/bvmovant/BaseAnoAnterior.h"
#include "siapc_previous/writers/PreviousWriters.h"

namespace volda::siapc_previous {

using siapc::PadEncoding;
using siapc::PadFile;
using siapc::PadLayout;
using siapc::RunContext;
using exportrun::RunError;

namespace {

using E = PadEncoding;

const PadLayout kLayout("BVMOVANT", 180, {
    {"BALCO", 20, E::Numeric},
    {"UNIORCAM", 4, E::Numeric},
    {"DEBITO_BIM1", 13, E::SignedAmount},
    {"CREDITO_BIM1", 13, E::SignedAmount},
    {"DEBITO_BIM2", 13, E::SignedAmount},
    {"CREDITO_BIM2", 13, E::SignedAmount},
    {"DEBITO_BIM3", 13, E::SignedAmount},
    {"CREDITO_BIM3", 13, E::SignedAmount},
    {"DEBITO_BIM4", 13, E::SignedAmount},
    {"CREDITO_BIM4", 13, E::SignedAmount},
    {"DEBITO_BIM5", 13, E::SignedAmount},
    {"CREDITO_BIM5", 13, E::SignedAmount},
    {"DEBITO_BIM6", 13, E::SignedAmount},
    {"CREDITO_BIM6", 13, E::SignedAmount},
});

// The opening-balance pair, then debit and credit of bimesters 1 to 6.
constexpr int kSums = 14;
using Sums = std::array<Decimal, kSums>;

bool allZero(const Sums& s)
{
    for (const Decimal& d : s)
        if (!d.isZero())
            return false;
    return true;
}

void add(Sums& to, const Sums& from)
{
    for (int i = 0; i < kSums; ++i)
        to[i] += from[i];
}

void writeLine(PadFile& file, const QString& balco, const QString& uniorcam, const Sums& s)
{
    file.writeRecord(kLayout, {balco, uniorcam, s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10],
                               s[11], s[12], s[13]});
}

// Chart codes compare as the database compares them: trailing blanks do not count.
QString codeKey(const QString& code)
{
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == u' ')
        --n;
    return code.left(n);
}

// Bimester (1 to 6) of a date of exercise `ano`; 0 outside it.
int bimesterOf(const QDate& d, int ano)
{
    return d.isValid() && d.year() == ano ? (d.month() + 1) / 2 : 0;
}

// An analytic line's key in the file's order: the budget unit (null first),
// then the account, as the database orders texts.
struct AnalyticKey {
    std::optional<QString> unit;
    QString balco;
    bool operator<(const AnalyticKey& o) const
    {
        if (const int c = siapc::journal::compareNullable(unit, o.unit))
            return c < 0;
        return siapc::journal::compareText(balco, o.balco) < 0;
    }
};

// The movement lines of exercise `ano` from the entries `tr` reads:
// the synthetic accounts of levels 1 to 10 (unit "0000", the sums of every
// account under them), then the analytic accounts per budget unit. Lines
// whose 14 sums are all zero are left out.
//
// The journal is read once, unsorted, and summed in memory: per account for
// the levels (the exercise's entries only, the opening pair from those of
// bimester 1) and per budget unit and analytic account (the opening pair
// from every opening entry). What is kept is bounded by the chart and the
// entities, never by the journal.
void writeFromEntries(PadFile& file, RunContext& ctx, db::Transaction& tr, int ano, bool showLevels)
{
    namespace journal = siapc::journal;
    const exportrun::EntityFilter filter = filtroMovimentos(ctx);

    const journal::Chart chart = journal::readChart(tr);
    journal::BytesMap<const journal::ChartAccount*> accounts;
    for (const auto& [code, account] : chart)
        accounts.emplace(journal::toBytes(code), &account);
    const journal::EntityUnits units = journal::readEntityUnits(tr, filter);

    std::unordered_map<const journal::ChartAccount*, Sums> perAccount;
    std::map<AnalyticKey, Sums> analytic;
    {
        const journal::StoredText stored(tr);
        db::Statement st(tr, QStringLiteral("SELECT A.UG, ") + stored("A.BALCO")
                                 + QStringLiteral(", A.IE, A.DATAE, A.DEBIT, A.CREDI FROM CONDIA_TCE A"
                                                  " WHERE (A.IE <= 1 OR (A.IE > 1 AND A.DATAE BETWEEN :I1 AND :F6))")
                                 + filter.andSql(QStringLiteral("A"), QStringLiteral("UG")));
        filter.bind(st);
        st.bind("I1", QDate(ano, 1, 1));
        st.bind("F6", QDate(ano, 12, 31));
        st.openReadAhead();
        journal::TextReader text(stored, st);
        // The last row's account and unit line: entries of one account
        // mostly come together.
        std::optional<std::string> lastKey;
        const journal::ChartAccount* account = nullptr;
        std::int64_t lastUg = 0;
        Sums* unitLine = nullptr;
        while (st.next()) {
            const journal::Bytes balco = text(1);
            const std::string_view key = journal::withoutTrailingBlanks(*balco);
            if (!lastKey || key != *lastKey) {
                lastKey.emplace(key);
                const auto it = accounts.find(key);
                account = it == accounts.end() ? nullptr : it->second;
                unitLine = nullptr;
            }
            // An account the chart does not hold counts nowhere.
            if (!account)
                continue;
            const std::int64_t ie = st.int64(2);
            const QDate date = st.date(3);
            const Decimal debit = st.decimal(4), credit = st.decimal(5);
            const int bimester = bimesterOf(date, ano);
            // Index of the pair the entry adds to: 0 opening, 2k bimester k.
            const int pair = ie <= 1 ? 0 : 2 * bimester;
            if (bimester > 0 && (ie > 1 || bimester == 1)) {
                Sums& s = perAccount[account];
                s[pair] += debit;
                s[pair + 1] += credit;
            }
            if (!account->analytic())
                continue;
            const std::int64_t ug = st.int64(0);
            if (!unitLine || ug != lastUg) {
                const auto unit = units.find(ug);
                if (unit == units.end()) {
                    unitLine = nullptr;
                    continue;
                }
                lastUg = ug;
                unitLine = &analytic[AnalyticKey{unit->second, journal::fromBytes(*balco)}];
            }
            (*unitLine)[pair] += debit;
            (*unitLine)[pair + 1] += credit;
        }
    }

    // Each account's sums added into its code of every level: level i,
    // code -> sums.
    std::array<std::unordered_map<QString, Sums>, 10> byLevel;
    for (const auto& [account, sums] : perAccount) {
        if (allZero(sums))
            continue;
        for (int i = 0; i < 10; ++i)
            if (account->levels[i])
                add(byLevel[i][codeKey(*account->levels[i])], sums);
    }

    for (int level = 1; level <= 10; ++level) {
        QString sql = QStringLiteral("SELECT A.BALCO FROM CONPLA_TCE A WHERE A.BALCO = A.N%1").arg(level);
        if (level > 1)
            sql += QStringLiteral(" AND A.N%1 <> A.N%2").arg(level).arg(level - 1);
        sql += QStringLiteral(" AND A.TIPO = 'S' ORDER BY A.BALCO");
        db::Statement st(tr, sql);
        st.open();
        if (showLevels)
            ctx.view().setStatusLabel(QStringLiteral("Sintéticas Nível %1").arg(level));
        const auto& sums = byLevel[level - 1];
        while (st.next()) {
            const QString balco = st.text(0);
            const auto it = sums.find(codeKey(balco));
            if (it == sums.end() || allZero(it->second))
                continue;
            writeLine(file, balco, QStringLiteral("0000"), it->second);
        }
    }

    if (showLevels)
        ctx.view().setStatusLabel(QStringLiteral("Analíticas Nível 11"));
    for (const auto& [key, sums] : analytic) {
        if (allZero(sums))
            continue;
        writeLine(file, key.balco, key.unit.value_or(QString()), sums);
    }
}

// A failure of a source routine, as the run reports it.
[[noreturn]] void failed(const char* routine)
{
    QString detail;
    try {
        throw;
    } catch (const RunError&) {
        throw;
    } catch (const db::DbError& e) {
        detail = e.message();
    } catch (const std::exception& e) {
        detail = QString::fromLocal8Bit(e.what());
    }
    throw RunError(QStringLiteral("Ocorreu um problema no procedimento PROCEDURE %1\r%2")
                       .arg(QLatin1String(routine), detail));
}

int exerciseYear(const RunContext& ctx)
{
    bool ok = false;
    const int ano = ctx.prep.ANO.trimmed().toInt(&ok);
    if (!ok || ano < 2)
        throw RunError(QStringLiteral("Ano do exercício inválido: \"%1\".").arg(ctx.prep.ANO));
    return ano;
}

} // namespace

const PadLayout& BVMOVANT_layout()
{
    return kLayout;
}

exportrun::EntityFilter filtroMovimentos(const RunContext& ctx)
{
    std::vector<int> codes = ctx.prep.filter.codes();
    if (ctx.params.byGroup && ctx.settings.municipiosGrupoEntidade4.contains(ctx.settings.municipio)
        && std::find(codes.begin(), codes.end(), 4) == codes.end())
        codes.push_back(4);
    return exportrun::EntityFilter(std::move(codes));
}

QString BVMOVANT::fileName() const
{
    if (m_opcao == 1)
        return QStringLiteral("BVMOVANT_%1.TXT").arg(m_ano);
    return QStringLiteral("BVMOVANT.TXT");
}

QString BVMOVANT::caption() const
{
    return m_opcao == 1 ? QStringLiteral("4.5. BALANCETE DE MOVIMENTOS BIMESTRAIS - PERÍODO ATUAL ")
                        : QStringLiteral("4.5. BALANCETE DE MOVIMENTOS BIMESTRAIS - PERÍODO ANTERIOR ");
}

void BVMOVANT::writeDetails(PadFile& file, RunContext& ctx)
{
    // The file is complete also without a line: no movement is an answer.
    file.beginRows();
    if (m_opcao == 1)
        EXPORTA_BVMOVANT(file, ctx);
    else if (ctx.prep.ImpArqAntTabela)
        GERA_BVMOVANT_TABELA(file, ctx);
    else
        GERA_BVMOVANT_CONEXAO(file, ctx);
}

void BVMOVANT::GERA_BVMOVANT_TABELA(PadFile& file, RunContext& ctx)
{
    try {
        db::Transaction& tr = ctx.snapshot();
        db::Statement st(tr, QStringLiteral(
                                 "SELECT CODRECEITA, CODORGAO, MOVDEBPRIBIM, MOVCREPRIBIM, MOVDEBSEGBIM,"
                                 " MOVCRESEGBIM, MOVDEBTERBIM, MOVCRETERBIM, MOVDEBQUABIM, MOVCREQUABIM,"
                                 " MOVDEBQUIBIM, MOVCREQUIBIM, MOVDEBSEXBIM, MOVCRESEXBIM"
                                 " FROM VOLDA_BVMOVANT WHERE TIPO = :TIPO AND CODENTGRP = :CODENTGRP"
                                 " ORDER BY CODRECEITA, CODORGAO"));
        st.bind("TIPO", ctx.prep.TipoEntidade);
        st.bind("CODENTGRP", ctx.prep.CodGrpEnt);
        st.open();
        while (st.next()) {
            Sums s;
            for (int i = 0; i < 12; ++i)
                s[2 + i] = st.decimal(2 + i);
            writeLine(file, st.text(0), st.text(1), s);
        }
    } catch (...) {
        failed("GERA_BVMOVANT_TABELA;.");
    }
}

void BVMOVANT::GERA_BVMOVANT_CONEXAO(PadFile& file, RunContext& ctx)
{
    const int ano = exerciseYear(ctx) - 1;
    const QString anoTexto = QString::number(ano);
    BaseAnoAnterior* base = m_base;
    db::Connection* conexao = nullptr;
    QString local = QStringLiteral("KOLV") + anoTexto + QStringLiteral(".FDB");
    try {
        if (base) {
            local = base->local(anoTexto);
            conexao = base->abre(anoTexto);
        }
    } catch (const std::exception&) {
        conexao = nullptr;
    }
    // Without last exercise's entries the file would claim a year without
    // movement: the run stops with the reason instead.
    if (!conexao)
        throw RunError(QStringLiteral("Base de dados : %1, não foi encontrada\r"
                                      "O arquivo BVMOVANT.TXT não pode ser gerado.")
                           .arg(local));
    try {
        db::Transaction tr(*conexao, db::Transaction::Mode::ReadOnly);
        writeFromEntries(file, ctx, tr, ano, false);
    } catch (...) {
        failed("GERA_BVMOVANT_CONEXAO.");
    }
}

void BVMOVANT::EXPORTA_BVMOVANT(PadFile& file, RunContext& ctx)
{
    const int ano = exerciseYear(ctx);
    try {
        writeFromEntries(file, ctx, ctx.snapshot(), ano, true);
    } catch (...) {
        failed("EXPORTA_BVMOVANT;.");
    }
}

void ExportaBVMOVANT(RunContext& ctx)
{
    BVMOVANT writer(1);
    writer.setAno(ctx.prep.ANO.trimmed());
    ctx.view().resetCancel();
    ctx.pass = siapc::RunPass::None;
    ctx.filesDone = 0;
    ctx.filesTotal = 1;
    // The checks make no folder; the file is published once written whole.
    QDir().mkpath(ctx.prep.CaminhoTXT);
    ctx.runFiles.restart();
    writer.run(ctx);
    ctx.runFiles.publish();
    shell::Mensagem(ctx.dialogs(),
                    QStringLiteral("Arquivo : ") + ctx.passFolder() + writer.fileName()
                        + QStringLiteral(", gerado com sucesso!"),
                    ui::DialogType::Information);
}

std::unique_ptr<siapc::PadWriter> makeBVMOVANT(int opcao, BaseAnoAnterior* base)
{
    return std::make_unique<BVMOVANT>(opcao, base);
}

std::unique_ptr<siapc::PadWriter> makeBVMOVANT(int opcao)
{
    return std::make_unique<BVMOVANT>(opcao);
}

} // namespace volda::siapc_previous

// The previous-period expense file: sums of the owner's commitment rows by
// classification, heading and resource, from the imported rows or rebuilt
// from last December's EMPENHO, LIQUIDAC and PAGAMENT files.
#include "PreviousWriterFixture.h"

#include <csignal>

#include <QTextStream>

#include "export/cli/ConsoleRunView.h"
#include "platform/db/Connection.h"
#include "platform/process/SinaisTermino.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/erros/MensagemErroBanco.h"
#include "siapc/frame/PadErrors.h"
#include "siapc/run/TdmPAD.h"
#include "siapc/writers/EMPENHO.h"
#include "siapc/writers/LIQUIDAC.h"
#include "siapc/writers/PAGAMENT.h"
#include "siapc_previous/PreviousYearData.h"
#include "siapc_previous/writers/BRUB_ANT.h"
#include "support/HeldRow.h"

using namespace volda;
using namespace volda::siapc;
using namespace volda::siapc_previous;
using volda::siapc_previous::test::PreviousWriterFixture;
using volda::test::HeldRow;

namespace {

QString zeros(int n) { return QString(n, u'0'); }

// Eighteen amount fields of 11: the given ones (index 0-17) set, others zero.
QString amounts(std::map<int, QString> set)
{
    QString s;
    for (int i = 0; i < 18; ++i)
        s += set.count(i) ? set[i] : zeros(11);
    return s;
}

QString brubRow(const char* empenho, const char* catec, const char* recurso, const char* amountsSql,
                const char* owner = "'E', 1")
{
    return QStringLiteral("insert into VOLDA_BRUB_ANT (EMPENHO, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA,"
                          " PROJATIV, CATEC, RECURSO, EMPANTBIM1, EMPANTBIM2, LIQANTBIM1, PAGOANTBIM6, TIPO,"
                          " CODENTGRP, COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO)"
                          " values ('%1', '01', '02', '04', '122', '0001', '2001', '%2', '%3', %4, %5, '0001',"
                          " '1500', NULL)")
        .arg(QLatin1String(empenho), QLatin1String(catec), QLatin1String(recurso), QLatin1String(amountsSql),
             QLatin1String(owner));
}

const QString kClassification = QStringLiteral("010204122000100002001");   // up to the heading

} // namespace

class BrubAnt : public PreviousWriterFixture {
public:
    qint64 count(const char* where)
    {
        db::Transaction tr(s_db->connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select count(*) from VOLDA_BRUB_ANT where ") + QLatin1String(where));
        st.open();
        st.next();
        return st.int64(0);
    }

    // The run owner's rows, every column as text.
    QStringList ownerRows()
    {
        db::Transaction tr(s_db->connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select * from VOLDA_BRUB_ANT where TIPO = 'E' and CODENTGRP = 1"
                                            " order by EMPENHO"));
        st.open();
        QStringList rows;
        while (st.next()) {
            QStringList values;
            for (const db::Value& v : st.values())
                values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            rows << values.join(u'|');
        }
        return rows;
    }

    // Last December's three files: one commitment of last year (committed in
    // March and reduced in April, liquidated in May and in January of this
    // year, paid in December) and one of the year before.
    void writeCommitmentFiles(const QString& liquidacHeader = previousHeader())
    {
        auto commitment = [](const char* number, const char* date, const char* value) {
            return compose(EMPENHO_layout(), {
                {"ORGAO", "01"}, {"UNIDADE", "02"}, {"FUNCAO", "04"}, {"SUBFUNCAO", "122"},
                {"PROGRAMA", "0001"}, {"PROJATIV", "02001"}, {"RUBRICA_DESPESA", "033903039000000"},
                {"FONTE", "1500"}, {"NUMERO_EMPENHO", number}, {"DATAE", date},
                {"VADEM", *Decimal::parse(QString::fromLatin1(value))},
                {"sinal", *Decimal::parse(QString::fromLatin1(value))},
                {"PRODU", "MATERIAL"}, {"COMPLEMENTO_RECURSO_VINCULADO", "0001"}, {"FONTE_RECURSO", "1501"},
                {"COMPLEMENTO_FONTE_RECURSO", "0002"}});
        };
        writePrevious(QStringLiteral("EMPENHO.TXT"), {
            commitment("0002025000001", "10032025", "100.00"),
            commitment("0002025000001", "15042025", "-30.00"),
            commitment("0002024000009", "10032025", "999.00"),
        });
        auto movement = [](const PadLayout& layout, const char* dateField, const char* valueField,
                           const char* number, const char* date, const char* value) {
            return compose(layout, {{"NUMERO_EMPENHO", number}, {QString::fromLatin1(dateField), date},
                                    {QString::fromLatin1(valueField), *Decimal::parse(QString::fromLatin1(value))},
                                    {"sinal", *Decimal::parse(QString::fromLatin1(value))}});
        };
        writePrevious(QStringLiteral("LIQUIDAC.TXT"), {
            movement(LIQUIDAC_layout(), "DATAE", "VAPAG", "0002025000001", "20052025", "50.00"),
            movement(LIQUIDAC_layout(), "DATAE", "VAPAG", "0002025000001", "10012026", "20.00"),
            movement(LIQUIDAC_layout(), "DATAE", "VAPAG", "0002024000009", "20052025", "999.00"),
        }, liquidacHeader);
        writePrevious(QStringLiteral("PAGAMENT.TXT"), {
            movement(PAGAMENT_layout(), "DTLAN", "VALOR", "0002025000001", "30122025", "50.00"),
        });
    }
};

TEST_F(BrubAnt, ImportedRowsSummedPerGroup)
{
    // Two commitments of one group; a group with no amount at all; the same
    // group of another owner.
    exec(brubRow("A1", "33903039000000", "1500", "1234567890.12, 3.00, -5.25, -0.004"));
    exec(brubRow("A2", "33903039000000", "1500", "NULL, 2.25, NULL, NULL"));
    exec(brubRow("B1", "31900000000000", "0001", "NULL, NULL, NULL, NULL"));
    exec(brubRow("A1", "33903039000000", "1500", "1, 1, 1, 1", "'G', 1"));
    ctx->prep.ImpArqAntTabela = true;

    BRUB_ANT writer;
    const QStringList lines = run(writer);
    ASSERT_EQ(lines.size(), 2);
    const QString resources = QStringLiteral("000115000000");
    EXPECT_EQ(lines[0], kClassification + QStringLiteral("031900000000000") + QStringLiteral("0001")
                            + amounts({}) + resources);
    // Over 11 digits of cents: the line keeps its width, the record goes to
    // the error log; -5.25 keeps its sign; a negative sum that rounds to
    // 0.00 is "-" and zeros.
    EXPECT_EQ(lines[1], kClassification + QStringLiteral("033903039000000")
                            + QStringLiteral("1500")
                            + amounts({{0, "23456789012"}, {1, "00000000525"}, {6, "-0000000525"},
                                       {17, "-0000000000"}})
                            + resources);
    EXPECT_EQ(lines[1].size(), 250);
    ASSERT_EQ(ctx->errorLog.rows().size(), 1u);
    EXPECT_TRUE(ctx->errorLog.rows().front().id.startsWith(u"Linha 3, órgão "))
        << ctx->errorLog.rows().front().id.toStdString();
    EXPECT_TRUE(ctx->errorLog.rows().front().id.endsWith(u", rubrica 033903039000000"))
        << ctx->errorLog.rows().front().id.toStdString();
    EXPECT_TRUE(ctx->errorLog.rows().front().erro.contains(u"1.234.567.890,12"))
        << ctx->errorLog.rows().front().erro.toStdString();
    EXPECT_EQ(lastStatus(), FileStatus::Incorrect);
}

TEST_F(BrubAnt, NoImportedRowsGiveAWrittenEmptyFile)
{
    ctx->prep.ImpArqAntTabela = true;
    BRUB_ANT writer;
    EXPECT_TRUE(run(writer).isEmpty());
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

TEST_F(BrubAnt, RebuiltFromLastYearsFiles)
{
    exec(brubRow("OLD", "31900000000000", "0001", "1, 1, 1, 1"));            // replaced
    exec(brubRow("OTHER", "31900000000000", "0001", "1, 1, 1, 1", "'G', 1"));  // kept
    writeCommitmentFiles();

    BRUB_ANT writer;
    const QStringList lines = run(writer);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("0102041220001000") + QStringLiteral("02001") + QStringLiteral("033903039000000")
                            + QStringLiteral("1500")
                            + amounts({{1, "00000007000"}, {6, "00000002000"}, {8, "00000005000"},
                                       {17, "00000005000"}})
                            // The file source leaves the resource source and its
                            // complement empty, whatever last year's files hold.
                            + QStringLiteral("000100000000"));
    EXPECT_EQ(count("TIPO = 'E' and CODENTGRP = 1"), 1);
    EXPECT_EQ(count("EMPENHO = '2025000001'"), 1);
    EXPECT_EQ(count("TIPO = 'G'"), 1);
    EXPECT_EQ(lastStatus(), FileStatus::Written);
}

// In a run the rows rebuilt from the files are committed before the run's
// snapshot opens, so that the file the run writes sums them as the file
// written by itself does.
TEST_F(BrubAnt, ARunsSnapshotHoldsTheRowsRebuiltFromTheFiles)
{
    writeCommitmentFiles();
    BRUB_ANT alone;
    const QStringList expected = run(alone);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_TRUE(QFile::remove(out.filePath(alone.fileName())));
    exec(QStringLiteral("delete from VOLDA_BRUB_ANT"));

    PreviousYearData services;
    siapc::RunContext inRun(s_db->connection(), dialogs, view, &services);
    inRun.params.pad[int(PadItem::BRUB_ANT)] = true;
    inRun.params.errorLogFolder = out.path();
    siapc::Preparation prep = ctx->prep;
    prep.CaminhoTXTMGS = out.filePath(QStringLiteral("mgs"));
    EXPECT_EQ(TdmPAD::GERA_PAD(inRun, prep), RunOutcome::Success);
    EXPECT_EQ(written(alone.fileName()), expected);
}

// A termination signal while a run reads last year's commitment files ends
// the run as a cancel does, the headless run's interruption: it is read
// between the files, before their rows are stored or any file published.
TEST_F(BrubAnt, ATerminationSignalWhileTheFilesAreReadEndsTheRun)
{
    // The terminal of a headless run, whose user sends SIGTERM once the run
    // is under way: after the run read its cancel at its start.
    class TerminalInterrompido : public exportrun::ConsoleRunView {
    public:
        using ConsoleRunView::ConsoleRunView;
        void processEvents() override
        {
            if (m_comecou && !m_enviado) {
                m_enviado = true;
                std::raise(SIGTERM);
            }
        }
        bool cancelRequested() const override
        {
            m_comecou = true;
            return ConsoleRunView::cancelRequested();
        }

    private:
        mutable bool m_comecou = false;
        bool m_enviado = false;
    };

    writeCommitmentFiles();
    platform::InstalaSinaisTermino();
    platform::EsqueceSinalTermino();
    QString saida;
    QTextStream console(&saida);
    TerminalInterrompido terminal(console);
    PreviousYearData services;
    siapc::RunContext inRun(s_db->connection(), dialogs, terminal, &services);
    inRun.params.pad[int(PadItem::BRUB_ANT)] = true;
    inRun.params.errorLogFolder = out.path();
    siapc::Preparation prep = ctx->prep;
    prep.CaminhoTXTMGS = out.filePath(QStringLiteral("mgs"));

    const RunOutcome outcome = TdmPAD::GERA_PAD(inRun, prep);
    const int signal = platform::SinalTerminoRecebido();
    platform::EsqueceSinalTermino();
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_EQ(outcome, RunOutcome::Cancelled);
    EXPECT_EQ(count("1 = 1"), 0);
    EXPECT_FALSE(QFile::exists(out.filePath(BRUB_ANT().fileName())));
}

// Whatever the owner's rows were before a run from the files (as the last
// run left them, changed since, one row more or one less), after it they are
// those of the files.
TEST_F(BrubAnt, OwnerRowsAreThoseOfTheFilesAfterEveryRun)
{
    writeCommitmentFiles();
    BRUB_ANT first;
    const QStringList lines = run(first);
    const QStringList rows = ownerRows();
    ASSERT_EQ(rows.size(), 1);

    const char* const owner = " where TIPO = 'E' and CODENTGRP = 1";
    const QString changes[] = {
        QString(),
        QStringLiteral("update VOLDA_BRUB_ANT set EMPANTBIM2 = 70.01") + QLatin1String(owner),
        QStringLiteral("update VOLDA_BRUB_ANT set PAGOANTBIM6 = NULL") + QLatin1String(owner),
        QStringLiteral("update VOLDA_BRUB_ANT set CATEC = '339030390000001'") + QLatin1String(owner),
        QStringLiteral("update VOLDA_BRUB_ANT set FONTE_RECURSO = NULL") + QLatin1String(owner),
        brubRow("2025000002", "31900000000000", "0001", "1, 1, 1, 1"),
        QStringLiteral("delete from VOLDA_BRUB_ANT") + QLatin1String(owner),
    };
    for (const QString& change : changes) {
        SCOPED_TRACE(change.toStdString());
        if (!change.isEmpty())
            exec(change);
        BRUB_ANT again;
        EXPECT_EQ(run(again), lines);
        EXPECT_EQ(ownerRows(), rows);
    }
}

TEST_F(BrubAnt, RefusedHeaderEndsTheRunAndKeepsTheStoredRows)
{
    exec(brubRow("OLD", "31900000000000", "0001", "1, 1, 1, 1"));
    writeCommitmentFiles(previousHeader(QString::fromLatin1(kCnpj), QStringLiteral("2026")));
    BRUB_ANT writer;
    try {
        writer.run(*ctx);
        ctx->runFiles.publish();
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("pois o mesmo não pertence ao ano correspondente")));
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("Corrija a inconsistência e refaça o processo novamente"
                                                        "\r\rA operação será abortada")));
    }
    EXPECT_EQ(count("EMPENHO = 'OLD'"), 1);
    EXPECT_EQ(count("TIPO = 'E'"), 1);
}

// A group's files whose number stands for two entities' commitments (two
// budget units): the run stops naming file and line, and the group's rows
// stay as they were, rather than summing one entity's amounts under the
// other's classification.
TEST_F(BrubAnt, AGroupsNumberOfTwoEntitiesEndsTheRun)
{
    ctx->prep.TipoEntidade = QStringLiteral("G");
    ctx->prep.CodGrpEnt = 3;
    exec(brubRow("OLD", "31900000000000", "0001", "1, 1, 1, 1", "'G', 3"));
    const auto commitment = [](const char* organ) {
        return compose(EMPENHO_layout(), {
            {"ORGAO", organ}, {"UNIDADE", "01"}, {"FUNCAO", "04"}, {"SUBFUNCAO", "122"}, {"PROGRAMA", "0001"},
            {"PROJATIV", "02001"}, {"RUBRICA_DESPESA", "033903039000000"}, {"FONTE", "1500"},
            {"NUMERO_EMPENHO", "0002025000001"}, {"DATAE", "10032025"}, {"VADEM", *Decimal::parse(QStringLiteral("100.00"))},
            {"sinal", *Decimal::parse(QStringLiteral("100.00"))}, {"PRODU", "MATERIAL"}});
    };
    writePrevious(QStringLiteral("EMPENHO.TXT"), {commitment("02"), commitment("01")});
    writePrevious(QStringLiteral("LIQUIDAC.TXT"), {});
    writePrevious(QStringLiteral("PAGAMENT.TXT"), {});
    BRUB_ANT writer;
    try {
        writer.run(*ctx);
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Linha 3 do arquivo ") + previous.filePath("EMPENHO.TXT")
                                         + QStringLiteral(": o empenho 0002025000001 já veio em outra linha com o "
                                                          "órgão 02")))
            << e.message().toStdString();
    }
    EXPECT_EQ(count("TIPO = 'G' and CODENTGRP = 3"), 1);
    EXPECT_EQ(count("EMPENHO = 'OLD'"), 1);
}

// An owner row another user holds: the database error reaches the run as
// it is (the run tells it in Portuguese and logs its codes), never as the
// engine's own text under "Erro ao importar arquivo.".
TEST_F(BrubAnt, AHeldRowReachesTheRunAsADatabaseError)
{
    exec(brubRow("OLD", "31900000000000", "0001", "1, 1, 1, 1"));
    writeCommitmentFiles();
    HeldRow holding(s_db->params(), "update VOLDA_BRUB_ANT set CATEC = '1' where TIPO = 'E' and CODENTGRP = 1");
    db::ConnectionParams p = s_db->params();
    p.lockTimeoutSeconds = 1;
    auto waiting = db::Connection::open(p);
    siapc::RunContext held(*waiting, dialogs, view);
    held.prep = ctx->prep;
    held.pass = siapc::RunPass::Normal;

    BRUB_ANT writer;
    bool lockConflict = false;
    try {
        writer.run(held);
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        lockConflict = e.isLockConflict();
        EXPECT_TRUE(shell::TraduzErroBanco(e).mensagem.startsWith(
            QStringLiteral("Outro usuário está com os mesmos registros em uso")));
    } catch (const RunError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    holding.release();
    EXPECT_TRUE(lockConflict);
    EXPECT_EQ(count("EMPENHO = 'OLD'"), 1);
}

TEST_F(BrubAnt, EachMissingFileEndsTheRun)
{
    for (const char* name : {"PAGAMENT.TXT", "LIQUIDAC.TXT", "EMPENHO.TXT"}) {
        SCOPED_TRACE(name);
        writeCommitmentFiles();
        QFile::remove(previous.filePath(QString::fromLatin1(name)));
        BRUB_ANT writer;
        try {
            writer.run(*ctx);
            ctx->runFiles.publish();
            ADD_FAILURE() << "no error";
        } catch (const RunError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Arquivo ") + QString::fromLatin1(name)
                                       + QStringLiteral(" não encontrado no diretório dos Arquivos Auxiliares"));
        }
    }
    EXPECT_EQ(count("1 = 1"), 0);
}

TEST_F(BrubAnt, EmptyFilesAreRefused)
{
    for (const char* name : {"EMPENHO.TXT", "LIQUIDAC.TXT", "PAGAMENT.TXT"})
        writeRaw(QString::fromLatin1(name), QByteArray());
    BRUB_ANT writer;
    try {
        writer.run(*ctx);
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("o arquivo está vazio"))) << e.message().toStdString();
    }
    EXPECT_EQ(view.rows.back().state, FileStatus::NotWritten);
}

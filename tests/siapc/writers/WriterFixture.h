#pragma once

// A fixture database and a run context for the file writers: the run's
// identity and period are set directly, so a test seeds a few rows, runs one
// writer and reads its detail lines back.
#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"
#include "siapc/frame/PadWriter.h"
#include "siapc/run/RunContext.h"
#include "../RecordingRunView.h"

namespace volda::siapc::test {

class WriterFixture : public ::testing::Test {
public:
    static void SetUpTestSuite() { s_db = std::make_unique<volda::test::FixtureDatabase>(); }
    static void TearDownTestSuite() { s_db.reset(); }

    void SetUp() override
    {
        for (const char* t : {"TABEMPRESA", "DESDIS", "DESPES", "DESSUB", "NOTA", "RATEIO_PAGAMENTO",
                              "DESCON", "TABUNIDADE", "TABORGAO", "DESFOR", "VINCODIGO", "CONTRATOS",
                              "CADLICITACAO", "CADLIC", "CADLIC_COMPARTILHADA", "CADCONV",
                              "CADCONV_DETALHE", "DESALD", "CADDECRETO"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (1, 'PREFEITURA', 1)");
        exec("insert into TABEMPRESA (EMPRESA, NOME, TIPO) values (2, 'CAMARA', 2)");
        ctx = std::make_unique<RunContext>(s_db->connection(), dialogs, view);
        ctx->prep.ANO = QStringLiteral("2024");
        ctx->prep.DtIni = QDate(2024, 3, 1);
        ctx->prep.DtFim = QDate(2024, 3, 31);
        ctx->prep.sDtFim = QStringLiteral("31.03.2024");
        ctx->prep.CNPJ = QStringLiteral("12345678000190");
        ctx->prep.NOMEENTIDADE = QStringLiteral("PREFEITURA");
        ctx->prep.CaminhoTXT = out.path();
        ctx->prep.CaminhoTXTMGS = out.path();
        ctx->pass = RunPass::Normal;
        ctx->prep.filter = EntityFilter({1});
    }

    static void exec(const QString& sql) { s_db->exec(sql); }
    static void exec(const char* sql) { s_db->exec(QString::fromUtf8(sql)); }

    // Runs the writer; returns its detail lines (header and trailer checked
    // and dropped).
    QStringList run(PadWriter& writer)
    {
        if (registerUnits)
            registerAllocationUnits();
        writer.run(*ctx);
        ctx->runFiles.publish();
        QFile f(out.filePath(writer.fileName()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(f.readAll());
        QStringList lines = text.split(QStringLiteral("\r\n"));
        EXPECT_GE(lines.size(), 2);
        if (lines.size() < 2)
            return {};
        EXPECT_EQ(lines.first().size(), 118);
        EXPECT_EQ(lines.last(), QStringLiteral("FINALIZADOR%1").arg(lines.size() - 2, 10, 10, QChar(u'0')));
        lines.removeFirst();
        lines.removeLast();
        return lines;
    }

    // The organs and units of the seeded allocations, and the old units of
    // carried commitments, that the test did not register itself, registered
    // as the executive's (the chamber's for entity 2 alone): the expenditure
    // files leave out the lines of a unit the registers lack.
    static void registerAllocationUnits()
    {
        exec("insert into TABORGAO (PODER, ORGAO, NOME) select 1, SUBSTRING(P.CODLO_ANT FROM 3 FOR 2), 'ORGAO'"
             " from DESPES P where P.CODLO_ANT is not null and not exists (select 1 from TABORGAO O"
             " where O.ORGAO = SUBSTRING(P.CODLO_ANT FROM 3 FOR 2)) group by 2");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE) select 1, SUBSTRING(P.CODLO_ANT FROM 3"
             " FOR 2), SUBSTRING(P.CODLO_ANT FROM 5 FOR 2), 'UNIDADE', '01' from DESPES P where P.CODLO_ANT is not"
             " null and not exists (select 1 from TABUNIDADE U where U.ORGAO = SUBSTRING(P.CODLO_ANT FROM 3 FOR 2)"
             " and U.UNIDADE = SUBSTRING(P.CODLO_ANT FROM 5 FOR 2)) group by 2, 3");
        exec("insert into TABORGAO (PODER, ORGAO, NOME) select 1, B.ORGAO, 'ORGAO' from DESDIS B"
             " where COALESCE(TRIM(B.ORGAO), '') <> ''"
             " and not exists (select 1 from TABORGAO O where O.ORGAO = B.ORGAO) group by B.ORGAO");
        exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODTCE)"
             " select 1, B.ORGAO, B.UNIDADE, 'UNIDADE', IIF(MIN(B.EMPRESA) = 2, '02', '01') from DESDIS B"
             " where COALESCE(TRIM(B.ORGAO), '') <> '' and COALESCE(TRIM(B.UNIDADE), '') <> ''"
             " and not exists (select 1 from TABUNIDADE U where U.ORGAO = B.ORGAO and U.UNIDADE = B.UNIDADE)"
             " group by B.ORGAO, B.UNIDADE");
    }
    // run() registers the allocations' units first; a test of unregistered
    // units turns it off.
    bool registerUnits = true;

    // Characters from..to (1-based, inclusive) of a line.
    static QString at(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

    FileStatus lastStatus() const { return view.rows.back().state; }

    static inline std::unique_ptr<volda::test::FixtureDatabase> s_db;
    QTemporaryDir out;
    volda::test::RecordingMessageDialogs dialogs;
    RecordingRunView view;
    std::unique_ptr<RunContext> ctx;
};

} // namespace volda::siapc::test

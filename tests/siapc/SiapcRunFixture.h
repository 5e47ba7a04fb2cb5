#pragma once

// A SIAPC run on a fixture database: entities 1 (executive) and 2
// (chamber), the exercise 2024, March, the folders of VOLDA_PARAM in a
// temporary folder; CTA_OPER ticked.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QFile>
#include <QTemporaryDir>

#include "support/FixtureDatabase.h"
#include "support/TdmSuite.h"
#include "support/RecordingMessageDialogs.h"
#include "siapc/run/PreviousYearTables.h"
#include "siapc/run/TdmPAD.h"
#include "RecordingRunView.h"

namespace volda::siapc::test {

class SiapcRun : public volda::test::FixtureSuite {
public:
    void SetUp() override
    {
        esvazia({"CADCLI", "TABEMPREL", "TABEMPGRUPO", "TABEMPRESA", "VOLDA_PARAM", "RECORC_DEDUCOES",
                 "CONDIA_TCE", "CONPLA_TCE", "DESALD", "CADDECRETO", "DESDIS"});
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) values "
                  "(1, 'PREFEITURA MUNICIPAL DE EXEMPLO', '12.345.678/0001-90', 1, 1)");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) values "
                  "(2, 'CAMARA MUNICIPAL', '98.765.432/0001-10', 2, 2)");
        db().exec(QStringLiteral("insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG, PATH_ARQUIVO_MGS_UG)"
                                 " values ('C', '%1', '%2/')")
                      .arg(out.filePath(QStringLiteral("pad")), out.filePath(QStringLiteral("mgs"))));
        ctx = std::make_unique<RunContext>(db().connection(), dialogs, view, &previous);
        ctx->params.month = 3;
        ctx->params.periodStart = QDate(2024, 3, 1);
        ctx->params.periodEnd = QDate(2024, 3, 31);
        ctx->params.entityCode = QStringLiteral("1");
        ctx->params.errorLogFolder = out.path();
        tick(PadItem::CTA_OPER);
    }

    void tick(PadItem item, bool on = true) { ctx->params.pad[int(item)] = on; }
    // TCE_4111 ticked, and a journal line of entity 1 in the period with
    // sequence number `seq` ("NULL": none).
    void journalLine(const char* seq)
    {
        tick(PadItem::TCE_4111);
        db().exec("insert into CONPLA_TCE (BALCO) values ('111110100')");
        db().exec(QStringLiteral("insert into CONDIA_TCE (UG, DATAE, IE, BALCO, SEQ_SAGRES) values"
                                 " (1, '2024-03-10', 5, '111110100', %1)")
                      .arg(QLatin1String(seq)));
    }
    // The commitments seeded; EMPENHO and LIQUIDAC alone in the PAD pass,
    // EMPENHO in the MGS pass.
    void commitmentsInBothPasses();
    void loadFolders()
    {
        const RunSettings s = TdmPAD::loadSettings(db().connection());
        ctx->params.outputFolder = s.pathExecUg;
        ctx->params.mgsFolder = s.pathMgsUg;
    }
    // Validation as the screen runs it; true when the run may start.
    bool validate()
    {
        loadFolders();
        prep = TdmPAD::runChecks(*ctx).prep;
        return prep.has_value();
    }
    // Validation, then the preparation handed to the context as the run
    // does, for a test that runs a writer by itself.
    bool prepare()
    {
        if (!validate())
            return false;
        ctx->prep = *prep;
        return true;
    }
    QString runFolder() const { return out.filePath(QStringLiteral("pad/2024_MES_03/UG_1")); }
    QString mgsFolder() const { return out.filePath(QStringLiteral("mgs/2024_MES_03/UG_1")); }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir out;
    volda::test::RecordingMessageDialogs dialogs;
    RecordingRunView view;
    PreviousYearTables previous;
    std::unique_ptr<RunContext> ctx;
    std::optional<Preparation> prep;   // what the checks returned
};

} // namespace volda::siapc::test

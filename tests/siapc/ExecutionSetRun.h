#pragma once

// A SIAPC run of the execution files over two whole commitments.
#include <functional>
#include <map>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SiapcRunFixture.h"
#include "writers/ExpenditureSeed.h"

namespace volda::siapc::test {

// A staged file's detail lines edited in place; the trailer counts them
// again, so the file stays whole and only what the edit changed disagrees.
inline void plant(const QString& staged, const std::function<void(QStringList&)>& edit)
{
    QFile f(staged);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << staged.toStdString();
    QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    f.close();
    const QString header = lines.takeFirst();
    lines.removeLast();
    edit(lines);
    lines.prepend(header);
    lines.append(QStringLiteral("FINALIZADOR%1").arg(lines.size() - 1, 10, 10, QChar(u'0')));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QStringLiteral("\r\n")).toLatin1());
}

// The run's set: EMPENHO, LIQUIDAC, PAGAMENT, BAL_DESP, CREDOR, ORGAO,
// UNIORCAM and TCE_4111 of entity 1 (or of group 7, entities 1 and 2),
// whose budget unit 02.01 is a code, over two whole commitments of one
// allocation key: 123 under unit 02.02 paid from account '6', 223 under
// 02.01 paid from account '5', and a journal entry (a debit and its credit).
class ExecutionSetRun : public SiapcRun {
public:
    void SetUp() override
    {
        SiapcRun::SetUp();
        for (const char* t : {"DESPES", "DESSUB", "NOTA", "RATEIO_PAGAMENTO", "DESCON", "TABUNIDADE", "TABORGAO",
                              "DESFOR", "VINCODIGO", "TABCATEC", "VOLDA_ORGAO", "VOLDA_UNIORCAM"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec("update TABEMPRESA set TIPO_TCE4 = '0201' where EMPRESA = 1");
        db().exec("insert into TABORGAO (PODER, ORGAO, NOME) values (1, '02', 'GABINETE')");
        db().exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE)"
                  " values (1, '02', '01', '10201', 'GABINETE', '01')");
        db().exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE)"
                  " values (1, '02', '02', '10202', 'ASSESSORIA', '01')");
        db().exec("insert into DESFOR (CODIF, NOME) values (77, 'FORNECEDOR')");
        db().exec("insert into TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT,"
                  " VALIDO) values ('3.3.90.39.01', '3', '3', '90', '39', '01', 'SERVICOS', 'A', 'S')");
        db().exec("insert into VINCODIGO (VINGRUPO, VINCODIGO) values ('1', '100')");
        db().exec("insert into DESCON (CONTA, BALCO_TCE) values ('5', '111111903')");
        db().exec("insert into DESCON (CONTA, BALCO_TCE) values ('6', '111111904')");
        for (const char* allocation : {"10, 1, 1, '02', '01', '10201'", "11, 1, 1, '02', '02', '10202'"})
            db().exec(QStringLiteral("insert into DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO,"
                                     " SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO,"
                                     " FONCODIGO, DOTAC, EXTRA, VINGRUPO, VINCODIGO) values (%1, '04', '122', '0002',"
                                     " '02001', '3', '3', '90', '39', '1500', 100000, 'N', '1', '100')")
                          .arg(QLatin1String(allocation)));
        seedCommitment(db(), 1, 11, "900", "500", "300");   // number 123: the one the cases break
        seedCommitment(db(), 2, 10, "700", "400", "250");   // number 223
        db().exec("update RATEIO_PAGAMENTO set CONTA = '6' where PKEMP = 1");
        db().exec("insert into CONPLA_TCE (BALCO, TIPO, GRUPO) values ('1111119010000', 'A', '1')");
        db().exec("insert into CONPLA_TCE (BALCO, TIPO, GRUPO) values ('2111119010000', 'A', '2')");
        db().exec("insert into CONDIA_TCE (UG, DATAE, IE, EVENTO, BALCO, DEBIT, SEQ_SAGRES, DISCRI)"
                  " values (1, '2024-03-10', 10, '2.R.001', '1111119010000', 50, 1, 'LANCAMENTO')");
        db().exec("insert into CONDIA_TCE (UG, DATAE, IE, EVENTO, BALCO, CREDI, SEQ_SAGRES, DISCRI)"
                  " values (1, '2024-03-10', 10, '2.R.001', '2111119010000', 50, 1, 'LANCAMENTO')");
        tick(PadItem::CTA_OPER, false);
        for (PadItem item : {PadItem::EMPENHO, PadItem::LIQUIDAC, PadItem::PAGAMENT, PadItem::BAL_DESP,
                             PadItem::CREDOR, PadItem::ORGAO, PadItem::UNIORCAM, PadItem::TCE_4111})
            tick(item);
    }

    // The period ends with `month`; the set is group 7's when `group`.
    void setScope(int month, bool group)
    {
        ctx->params.month = month;
        ctx->params.periodStart = QDate(2024, month, 1);
        ctx->params.periodEnd = QDate(2024, month, 1).addMonths(1).addDays(-1);
        if (group) {
            db().exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (7, 'CONSOLIDADO')");
            db().exec("insert into TABEMPREL (GRUPO, EMPRESA) values (7, 1)");
            db().exec("insert into TABEMPREL (GRUPO, EMPRESA) values (7, 2)");
            ctx->params.byGroup = true;
            ctx->params.groupCode = QStringLiteral("7");
        }
        m_folder = out.filePath(QStringLiteral("pad/2024_MES_%1/%2")
                                    .arg(month, 2, 10, QChar(u'0'))
                                    .arg(group ? QStringLiteral("GRUPO_7") : QStringLiteral("UG_1")));
    }
    const QString& folder() const { return m_folder; }

    // The checks and, when they pass, the run; nothing when they refuse.
    std::optional<RunOutcome> run()
    {
        if (!validate())
            return std::nullopt;
        return TdmPAD::GERA_PAD(*ctx, *prep);
    }

    // Every file of a folder (the run's by default), by name.
    std::map<QString, QByteArray> folderFiles(const QString& folder = QString()) const
    {
        std::map<QString, QByteArray> files;
        for (const QFileInfo& info : QDir(folder.isEmpty() ? m_folder : folder).entryInfoList(QDir::Files))
            files[info.fileName()] = readFile(info.filePath());
        return files;
    }

    // `edit` planted in the staged `target` once its writer has finished it.
    void plantIn(const QString& target, const std::function<void(QStringList&)>& edit, bool& planted)
    {
        view.onProcessEvents = [this, target, edit, &planted](volda::test::RecordingRunView& v) {
            for (const auto& row : v.rows)
                if (!planted && row.hasColumns && row.columns.path == target) {
                    plant(ctx->runFiles.stagedPath(target), edit);
                    planted = true;
                }
        };
    }

    // The user was told the set does not agree, `sentence` among its
    // broken records, and that no file was replaced.
    void expectSetRefusedWith(const QString& sentence)
    {
        ASSERT_FALSE(dialogs.texts().isEmpty());
        const QString message = dialogs.texts().last();
        EXPECT_TRUE(message.startsWith(QStringLiteral("O conjunto de arquivos não confere:\r"))) << message.toStdString();
        EXPECT_TRUE(message.contains(sentence)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("nenhum arquivo foi substituído"))) << message.toStdString();
    }

private:
    QString m_folder = runFolder();
};

} // namespace volda::siapc::test

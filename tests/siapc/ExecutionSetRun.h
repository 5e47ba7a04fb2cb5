#pragma once

// A SIAPC run of the execution files over two whole commitments.
#include <map>
#include <optional>

#include <QDir>
#include <QFileInfo>

#include "SiapcRunFixture.h"
#include "writers/ExpenditureSeed.h"

namespace volda::siapc::test {

// The run's set: EMPENHO, LIQUIDAC, PAGAMENT, BAL_DESP, CREDOR and
// TCE_4111 of entity 1, whose budget unit 02.01 is a code, over two whole
// commitments of one allocation and a journal line.
class ExecutionSetRun : public SiapcRun {
public:
    void SetUp() override
    {
        SiapcRun::SetUp();
        for (const char* t : {"DESPES", "DESSUB", "NOTA", "RATEIO_PAGAMENTO", "DESCON", "TABUNIDADE", "DESFOR",
                              "VINCODIGO", "TABCATEC"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        db().exec("update TABEMPRESA set TIPO_TCE4 = '0201' where EMPRESA = 1");
        db().exec("insert into TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODTCE)"
                  " values (1, '02', '01', '10201', 'GABINETE', '01')");
        db().exec("insert into DESFOR (CODIF, NOME) values (77, 'FORNECEDOR')");
        db().exec("insert into TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, TIPO_CAT,"
                  " VALIDO) values ('3.3.90.39.01', '3', '3', '90', '39', '01', 'SERVICOS', 'A', 'S')");
        db().exec("insert into VINCODIGO (VINGRUPO, VINCODIGO) values ('1', '100')");
        db().exec("insert into DESCON (CONTA, BALCO_TCE) values ('5', '111111903')");
        db().exec("insert into DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA,"
                  " PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, FONCODIGO, DOTAC, EXTRA, VINGRUPO, VINCODIGO)"
                  " values (10, 1, 1, '02', '01', '10201', '04', '122', '0002', '02001', '3', '3', '90', '39', '1500',"
                  " 100000, 'N', '1', '100')");
        seedCommitment(db(), 1, 10, "900", "500", "300");   // number 123: the one the cases break
        seedCommitment(db(), 2, 10, "700", "400", "250");   // number 223
        db().exec("insert into CONPLA_TCE (BALCO, TIPO, GRUPO) values ('1111119010000', 'A', '1')");
        db().exec("insert into CONDIA_TCE (UG, DATAE, IE, EVENTO, BALCO, DEBIT, SEQ_SAGRES, DISCRI)"
                  " values (1, '2024-03-10', 10, '2.R.001', '1111119010000', 50, 1, 'LANCAMENTO')");
        tick(PadItem::CTA_OPER, false);
        for (PadItem item : {PadItem::EMPENHO, PadItem::LIQUIDAC, PadItem::PAGAMENT, PadItem::BAL_DESP,
                             PadItem::CREDOR, PadItem::TCE_4111})
            tick(item);
    }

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
        for (const QFileInfo& info : QDir(folder.isEmpty() ? runFolder() : folder).entryInfoList(QDir::Files))
            files[info.fileName()] = readFile(info.filePath());
        return files;
    }
};

} // namespace volda::siapc::test

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "platform/db/Decimal.h"
#include "export/run/EntityFilter.h"

namespace volda::db {
class Connection;
}

namespace volda::licitacon {

// A procurement marked as sent: its CADLICITACAO row (A) with its CADLIC
// row (L), as the search screen lists it. Only NLICITACAO identifies it.
struct LicitacaoEnviada {
    int NLICITACAO = 0;
    QString ENVIOU_TCE;
    QDate DTENVIO_TCE;
    QString CADLIC;
    QString ANO;      // characters 8-9 of L.PROCLIC
    QString NUMERO;   // characters 1-6 of L.PROCLIC
    std::optional<int> NUMLIC;
    QString PROCESSO, PROCESSO_ANO;
    std::optional<int> EMPRESA;
    QString PROCLIC, LICIT, NUMPRO, DISCR;
    QDateTime DATAE;
    QString HORABE;
    QDateTime DTENC;
    QString HORENC, COMP;
    QString SITUACAO, REGPRECO, DESC_CHAMADAPUB, DESC_CARONA;
    QString NOME_ORGAO_CARONA_RP;
    QDateTime DTAUTORIZA_CARONA_RP, DTPRAZO, DTREAL;
    QString HORREAL, LIBERACOMPRA, TIPOLIC, CONTROLE_ATA_RP, ARTIGO_INCISO, CODTCE;
    Decimal VALORCOT, VALORLIC;
    QString REGISTROPRECO, CHAMADAPUB, CARONA, MODLIC;
};

// A contract marked as sent (CONTRATOS).
struct ContratoEnviado {
    QString CODIGO;
    QDate DTENVIO_TCE;
    QString ENVIOU_TCE, PROCLIC, OBJETO;
    Decimal VALCON, EMPENHADO, EMPENHADOANT, LIQUIDADO, LIQUIDADOANT, ADITADO, SALDOEMPENHAR, SALDOLIQUIDAR;
    QString CONTRATONUM;
};

// The sent procurements of the entities, newest process first (year, then
// number, both descending); the sent contracts in code order.
std::vector<LicitacaoEnviada> leLicitacoesEnviadas(db::Connection& connection, const exportrun::EntityFilter& filtro);
std::vector<ContratoEnviado> leContratosEnviados(db::Connection& connection, const exportrun::EntityFilter& filtro);

// SITUACAO of a procurement by its COMP ("0" INICIADA ... "7" REVOGADA).
QString situacaoDoComp(const QString& comp);
// Every SITUACAO a procurement can have, by COMP.
const QStringList& situacoesDoComp();
// TIPOLIC: "LOTE" when the judgement (DISCR7) is global and every item has
// a lot, "GLOBAL" when it is global otherwise, else "ITEM".
QString tipoLicitacao(const QString& discr7, bool todosItensComLote);

// What the search fields hold, in the order of the screen.
struct PesquisaLicitacao {
    QString CodTCE, DtEnvioDe, DtEnvioAte, Licitacao, Ano, Modalidade, NroModalidade, ProcAdm, ProcAno, Desc,
        Situacao;
};
struct PesquisaContrato {
    QString Contrato, ContratoDet, DtEnvioDe, DtEnvioAte, Licitacao, Desc;
};

// A search: the terms a row must all meet (none: every row).
template <class Linha>
struct Filtro {
    std::vector<std::function<bool(const Linha&)>> termos;
    bool aceita(const Linha& linha) const
    {
        for (const auto& t : termos)
            if (!t(linha))
                return false;
        return true;
    }
};

// The terms of a search, each only when its field holds something; nullopt
// with the reason in `erro` when a date cannot be read. The procurement
// filter keeps a reference to `entidades`, which must outlive it.
std::optional<Filtro<LicitacaoEnviada>> filtroLicitacao(const exportrun::EntityFilter& entidades,
                                                        const PesquisaLicitacao& p, QString* erro);
std::optional<Filtro<ContratoEnviado>> filtroContrato(const PesquisaContrato& p, QString* erro);

// The texts of the "Modalidade" list (the empty entry last) and the code a
// text stands for (empty for any other text).
const QStringList& modalidades();
QString codigoModalidade(const QString& modalidade);
// The texts of the "Situação" list (the empty entry last).
const QStringList& situacoes();

// Completes a number typed in a procurement ("000012/24") or contract
// ("0012/24") field: the digits before "/" zero-filled to `digitos`, then
// "/" and the year typed after it (two digits; a four-digit year stays) or,
// when none was typed, characters 3-4 of the exercise `mexer`. An empty
// field stays empty; nullopt when the number part has no digit.
std::optional<QString> completaNumero(const QString& texto, int digitos, const QString& mexer);

} // namespace volda::licitacon

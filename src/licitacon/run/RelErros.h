#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/report/Report.h"
#include "platform/report/ReportFont.h"
#include "platform/report/TableRowSource.h"

namespace volda::db {
class Connection;
}

namespace volda::licitacon {

// "RELAÇÃO DE PROBLEMAS ENCONTRADOS": the error memo of the export screen
// printed on A4, with the entity's name, address and CNPJ, the exercise and
// the logo in the page header and the memo's lines in the detail band.
class RelErros {
public:
    struct Cabecalho {
        QString nome, endereco, cnpj, exercicio;
        QByteArray logo;
    };
    RelErros(const Cabecalho& cabecalho, const QStringList& linhas);

    report::Report& relatorio() { return *m_relatorio; }

    // `linha` as printed in `fonte` on lines `largura` millimetres wide:
    // broken between words, and a word wider than a line between its
    // characters. An empty line stays one empty line.
    static QStringList QuebraLinhas(const QString& linha, const report::ReportFont& fonte, double largura);

    // The header of the suite's current entity (Retorna_Entidade with kind 1).
    static Cabecalho cabecalhoDaEntidade(db::Connection& connection);

private:
    std::unique_ptr<report::TableRowSource> m_linhas;
    std::unique_ptr<report::Report> m_relatorio;
};

} // namespace volda::licitacon

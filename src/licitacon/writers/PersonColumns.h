#pragma once

#include <QString>

#include "shell/funcoes/FuncoesTexto.h"

namespace volda::licitacon {

// Document kind of a DESFOR row under `alias`: J (CNPJ), F (CPF), E
// (foreign) or P (provisional, also when the row is missing).
inline QString documentKindSql(const QString& alias)
{
    return QStringLiteral("case when coalesce(%1.ESTRANGEIRO, 'N') <> 'S' and %1.CODTIP = '01' then 'J'"
                          " when coalesce(%1.ESTRANGEIRO, 'N') <> 'S' and %1.CODTIP = '02' then 'F'"
                          " when %1.ESTRANGEIRO = 'S' then 'E' else 'P' end")
        .arg(alias);
}

// Document number of a DESFOR row under `alias`: a foreign person's own
// document, else the register's number. Every file names a person by it,
// so that the person is found in PESSOAS.
inline QString documentNumberSql(const QString& alias)
{
    return QStringLiteral("case when coalesce(%1.ESTRANGEIRO, 'N') <> 'S' then %1.AUDESP_NUMERO"
                          " else %1.ESTRANGEIRO_DOC end")
        .arg(alias);
}

// The number as every file writes it: a CPF or CNPJ by its digits, a
// foreign or provisional document as stored (trimmed).
inline QString documentNumberText(const QString& kind, const QString& number)
{
    const QString k = shell::trimText(kind);
    return k == u"J" || k == u"F" ? shell::SomenteNumeros(number) : shell::trimText(number);
}

// An event code column as the court reads it: its first three characters,
// "___" (none) as nothing.
inline QString eventCode(const QString& column)
{
    return QStringLiteral("replace(substring(%1 from 1 for 3), '___', '')").arg(column);
}

// Where the committee screens of the purchasing module are.
inline const QString kMenuComissoes =
    QStringLiteral(" MODULO COMPRAS MENU 04.LICITAÇÕES > 04.03.CADASTRO DE COMISSÕES / PORTARIAS.");

// Where the supplier register is.
inline const QString kMenuFornecedores = QStringLiteral(
    "INFORME NO MODULO COMPRAS MENU 05.CADASTROS > 05.02.FORNECEDORES > 05.02.01.CADASTRO DE FORNECEDORES.");

} // namespace volda::licitacon

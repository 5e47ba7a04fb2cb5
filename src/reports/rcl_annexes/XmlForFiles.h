#pragma once

#include <functional>

#include <QString>

namespace volda::db {
class Connection;
class MemTable;
}

namespace volda::reports::rcl {

// Small parameter tables kept in the database (XMLFORFILES), one row per
// file name, in the client-dataset data-packet format. A file of that name
// dropped in the current folder is imported the first time it is asked for
// and then renamed "_IMPORTADO_" + its stored name.
class XmlForFiles {
public:
    // `anterior` answers the previous exercise's database (null: absent).
    XmlForFiles(db::Connection& atual, std::function<db::Connection*()> anterior = {});

    // The stored name: the upper-cased file name without folder when the
    // file exists on disk, else the whole text upper-cased.
    static QString nomeArmazenado(const QString& nome);

    // Loads the stored table into `destino` (from last exercise's database
    // with `anterior`), importing a disk file first. False, with `destino`
    // untouched, when there is no row or it cannot be read.
    bool CarregaXML(db::MemTable& destino, const QString& nome, bool anterior = false);
    // Imports a disk file of that name; true when the table holds the name.
    bool ImportaXML(const QString& nome);
    // Stores `origem` under the name. Database errors reach the caller and
    // nothing is stored.
    void SalvaXML(const db::MemTable& origem, const QString& nome);
    // Makes sure "DESPSA_PESSOAL_PI.XML" exists; `cdsArquivo` receives the
    // link list when it had to be created.
    void CRIA_XML_PI(db::MemTable& cdsArquivo);

private:
    db::Connection* conexao(bool anterior);
    // Stores the bytes under the name in one transaction.
    void grava(db::Connection& conn, const QString& nome, const QByteArray& bytes);
    // Imports a disk file of that name into `conn`; the file is renamed only
    // once stored, so a failed import is tried again next time.
    void importaArquivo(db::Connection& conn, const QString& nome);
    bool existe(db::Connection& conn, const QString& nome);

    db::Connection& m_atual;
    std::function<db::Connection*()> m_anterior;
};

} // namespace volda::reports::rcl

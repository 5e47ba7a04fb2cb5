/*
 * Keeps small tables as XML packets in XMLFORFILES and moves them between disk, database and
 * memory. A load or an import first looks for a disk file of the given name, stores its bytes and
 * then renames it; a load goes on to read the row back and parse it. Saving goes the other way,
 * from a memory table to the row. The row's key comes from nomeArmazenado, whose answer depends on
 * the file being on disk, so it is taken before the rename.
 */
#include "reports/rcl_annexes/XmlForFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/Connection.h"
#include "platform/db/DataPacket.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace volda::reports::rcl {

namespace {

const QString kPrefixo = QStringLiteral("_IMPORTADO_");

void marcaImportado(const QString& nome, const QString& armazenado)
{
    const QFileInfo f(nome);
    if (!f.exists())
        return;
    const QString alvo = f.absoluteDir().filePath(kPrefixo + armazenado);
    // QFile::rename does not overwrite, so a file left under this name by an earlier import has to
    // go first.
    QFile::remove(alvo);
    QFile::rename(f.absoluteFilePath(), alvo);
}

} // namespace

XmlForFiles::XmlForFiles(db::Connection& atual, std::function<db::Connection*()> anterior)
    : m_atual(atual), m_anterior(std::move(anterior))
{
}

QString XmlForFiles::nomeArmazenado(const QString& nome)
{
    const QFileInfo f(nome);
    return f.exists() ? f.fileName().toUpper() : nome.toUpper();
}

db::Connection* XmlForFiles::conexao(bool anterior)
{
    if (!anterior)
        return &m_atual;
    // Both an empty function and one that answers null end as null here, which CarregaXML turns
    // into false.
    return m_anterior ? m_anterior() : nullptr;
}

void XmlForFiles::grava(db::Connection& conn, const QString& nome, const QByteArray& bytes)
{
    db::Transaction tr(conn);
    // MATCHING makes NOMEARQUIVO the key: storing a name again replaces its bytes instead of
    // adding a second row.
    db::Statement st(tr, QStringLiteral("UPDATE OR INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (:NOME, :ARQ) "
                                        "MATCHING (NOMEARQUIVO)"));
    st.bind(QStringLiteral("NOME"), nome);
    st.bind(QStringLiteral("ARQ"), bytes);
    st.execute();
    tr.commit();
}

void XmlForFiles::importaArquivo(db::Connection& conn, const QString& nome)
{
    QFile f(nome);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    f.close();
    const QString armazenado = nomeArmazenado(nome);
    grava(conn, armazenado, bytes);
    marcaImportado(nome, armazenado);
}

bool XmlForFiles::existe(db::Connection& conn, const QString& nome)
{
    db::Transaction tr(conn, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select NOMEARQUIVO from XMLFORFILES where NOMEARQUIVO = :NOME"));
    st.bind(QStringLiteral("NOME"), nome);
    st.open();
    return st.next() && !st.text(0).trimmed().isEmpty();
}

bool XmlForFiles::CarregaXML(db::MemTable& destino, const QString& nome, bool anterior)
{
    try {
        db::Connection* conn = conexao(anterior);
        if (!conn)
            return false;
        // Taken before the import renames the file: "dados/lista.xml" gives "LISTA.XML" while the
        // file is there but "DADOS/LISTA.XML" once it is gone, and the select would miss the row.
        const QString armazenado = nomeArmazenado(nome);
        importaArquivo(*conn, nome);
        QByteArray bytes;
        {
            db::Transaction tr(*conn, db::Transaction::Mode::ReadOnly);
            db::Statement st(tr, QStringLiteral("select ARQUIVO from XMLFORFILES where NOMEARQUIVO = :NOME"));
            st.bind(QStringLiteral("NOME"), armazenado);
            st.open();
            if (!st.next())
                return false;
            bytes = st.blob(0);
        }
        db::MemTable lida;
        // Parsed into a local table, so `destino` is replaced only after the whole packet was
        // read.
        db::DataPacket::fromXml(bytes, lida);
        destino = std::move(lida);
        return true;
    } catch (const std::exception&) {
        // A stored file that cannot be read leaves the target as it was.
        return false;
    }
}

bool XmlForFiles::ImportaXML(const QString& nome)
{
    const QString armazenado = nomeArmazenado(nome);
    try {
        importaArquivo(m_atual, nome);
    } catch (const std::exception&) {
        // Not stored: the file keeps its name and is tried again next time.
    }
    // The answer is about the row, not the import: a name stored earlier gives true with no file
    // on disk, or after a failed import.
    return existe(m_atual, armazenado);
}

void XmlForFiles::SalvaXML(const db::MemTable& origem, const QString& nome)
{
    const QString armazenado = nomeArmazenado(nome);
    grava(m_atual, armazenado, db::DataPacket::toXml(origem));
    // A disk file of the same name is set aside too; otherwise the next load would import it over
    // the row just saved.
    marcaImportado(nome, armazenado);
}

void XmlForFiles::CRIA_XML_PI(db::MemTable& cdsArquivo)
{
    const QString nome = QStringLiteral("DESPSA_PESSOAL_PI.XML");
    // With the row already stored, or just imported, `cdsArquivo` is left untouched.
    if (ImportaXML(nome))
        return;
    db::Column seq{QStringLiteral("SEQ"), db::FieldType::Integer};
    db::Column descricao{QStringLiteral("DESCRICAO"), db::FieldType::Text, 80};
    db::Column contas{QStringLiteral("CONTAS"), db::FieldType::Text, 255};
    cdsArquivo.setColumns({seq, descricao, contas});
    cdsArquivo.append({1, QStringLiteral("Receitas PSF e PACS"), QString()});
    SalvaXML(cdsArquivo, nome);
}

} // namespace volda::reports::rcl

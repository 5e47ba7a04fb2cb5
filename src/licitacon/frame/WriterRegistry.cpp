#include "licitacon/frame/WriterRegistry.h"

#include "licitacon/writers/ALTERACAO.h"
#include "licitacon/writers/COMISSAO.h"
#include "licitacon/writers/CONTRATO.h"
#include "licitacon/writers/DOCUMENTO_CON.h"
#include "licitacon/writers/DOCUMENTO_LIC.h"
#include "licitacon/writers/DOTACAO_CON.h"
#include "licitacon/writers/DOTACAO_LIC.h"
#include "licitacon/writers/EVENTO_CON.h"
#include "licitacon/writers/EVENTO_LIC.h"
#include "licitacon/writers/ITEM.h"
#include "licitacon/writers/ITEM_CON.h"
#include "licitacon/writers/ITEM_PROP.h"
#include "licitacon/writers/LICITACAO.h"
#include "licitacon/writers/LICITANTE.h"
#include "licitacon/writers/LOTE.h"
#include "licitacon/writers/LOTE_CON.h"
#include "licitacon/writers/LOTE_PROP.h"
#include "licitacon/writers/MEMCOMISSAO.h"
#include "licitacon/writers/PESSOAS.h"
#include "licitacon/writers/PROPOSTA.h"
#include "licitacon/writers/RESPONSAVEL_CON.h"

namespace volda::licitacon {

namespace {

// A file without query: the header line alone (count 1), reported as
// nothing found; ITEM.txt stays empty, as the items file does without rows.
class HeaderOnlyWriter : public LicitaconWriter {
public:
    HeaderOnlyWriter(QString name, QString caption) : m_name(std::move(name)), m_caption(std::move(caption)) {}
    QString fileName() const override { return m_name; }
    QString caption() const override { return m_caption; }

protected:
    void writeRecords(LicitaconFile& file, RunContext&) override
    {
        if (m_name == u"ITEM.txt")
            file.omitHeaderWhenEmpty();
    }

private:
    QString m_name, m_caption;
};

template <typename W>
std::unique_ptr<LicitaconWriter> make()
{
    return std::make_unique<W>();
}

} // namespace

const std::vector<WriterEntry>& writerTable()
{
    // Fill `make` with the file's writer when it is built.
    static const std::vector<WriterEntry> table = {
        {QStringLiteral("PESSOAS.txt"), QStringLiteral("1.1. PESSOAS "), &make<PESSOAS>, false},
        {QStringLiteral("MEMBROCONS.txt"), QStringLiteral("1.2. MEMBROCONS "), nullptr, false},
        {QStringLiteral("COMISSAO.txt"), QStringLiteral("1.3. COMISSAO "), &make<COMISSAO>, false},
        {QStringLiteral("MEMCOMISSAO.txt"), QStringLiteral("1.4. MEMCOMISSAO "), &make<MEMCOMISSAO>, false},
        {QStringLiteral("LICITACAO.txt"), QStringLiteral("2.1. LICITACAO "), &make<LICITACAO>},
        {QStringLiteral("LICITANTE.txt"), QStringLiteral("2.2. LICITANTE "), &make<LICITANTE>},
        {QStringLiteral("DOTACAO_LIC.txt"), QStringLiteral("2.3. DOTACAO_LIC "), &make<DOTACAO_LIC>},
        {QStringLiteral("EVENTO_LIC.txt"), QStringLiteral("2.4. EVENTO_LIC "), &make<EVENTO_LIC>},
        {QStringLiteral("DOCUMENTO_LIC.txt"), QStringLiteral("2.5. DOCUMENTO_LIC "), &make<DOCUMENTO_LIC>},
        {QStringLiteral("LOTE.txt"), QStringLiteral("3.1. LOTE "), &make<LOTE>},
        {QStringLiteral("ITEM.txt"), QStringLiteral("3.2. ITEM "), &make<ITEM>},
        {QStringLiteral("PROPOSTA.txt"), QStringLiteral("4.1. PROPOSTA "), &make<PROPOSTA>},
        {QStringLiteral("LOTE_PROP.txt"), QStringLiteral("4.2. LOTE_PROP "), &make<LOTE_PROP>},
        {QStringLiteral("ITEM_PROP.txt"), QStringLiteral("4.3. ITEM_PROP "), &make<ITEM_PROP>},
        {QStringLiteral("CONTRATO.txt"), QStringLiteral("5.1. CONTRATO "), &make<CONTRATO>},
        {QStringLiteral("DOTACAO_CON.txt"), QStringLiteral("5.2. DOTACAO_CON "), &make<DOTACAO_CON>},
        {QStringLiteral("EVENTO_CON.txt"), QStringLiteral("5.3. EVENTO_CON "), &make<EVENTO_CON>},
        {QStringLiteral("DOCUMENTO_CON.txt"), QStringLiteral("5.4. DOCUMENTO_CON "), &make<DOCUMENTO_CON>},
        {QStringLiteral("RESPONSAVEL_CON.txt"), QStringLiteral("5.5. RESPONSAVEL_CON "), &make<RESPONSAVEL_CON>},
        {QStringLiteral("LOTE_CON.txt"), QStringLiteral("6.1. LOTE_CON "), &make<LOTE_CON>},
        {QStringLiteral("ITEM_CON.txt"), QStringLiteral("6.2. ITEM_CON "), &make<ITEM_CON>},
        {QStringLiteral("ALTERACAO.txt"), QStringLiteral("7.1. ALTERACAO "), &make<ALTERACAO>},
    };
    return table;
}

std::unique_ptr<LicitaconWriter> makeWriter(const WriterEntry& entry)
{
    if (entry.make)
        return entry.make();
    return std::make_unique<HeaderOnlyWriter>(entry.fileName, entry.caption);
}

} // namespace volda::licitacon

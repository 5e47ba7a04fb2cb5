#include "platform/report/PdfRenderer.h"

#include <optional>

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/fs/AtomicFileWriter.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

namespace volda::report {

namespace {

QString xmlEscaped(const QString& s)
{
    return s.toHtmlEscaped();
}

// QPdfWriter has no author field; the author goes into the document's XMP
// packet (dc:creator), together with the PDF/A identification that Qt would
// otherwise write itself.
QByteArray xmpMetadata(const PdfOptions& options)
{
    QString xmp = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "</rdf:Description>\n"
        "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
        "<xmp:CreatorTool>%3</xmp:CreatorTool>\n"
        "</rdf:Description>\n"
        "<rdf:Description rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>\n"
        "<pdf:Producer>Qt %4</pdf:Producer>\n"
        "</rdf:Description>\n")
                      .arg(xmlEscaped(options.title), xmlEscaped(options.author),
                           xmlEscaped(options.creator), QString::fromLatin1(qVersion()));
    if (options.pdfA) {
        xmp += QStringLiteral(
            "<rdf:Description rdf:about='' xmlns:pdfaid='http://www.aiim.org/pdfa/ns/id/'>\n"
            "<pdfaid:part>1</pdfaid:part>\n"
            "<pdfaid:conformance>B</pdfaid:conformance>\n"
            "</rdf:Description>\n");
    }
    xmp += QStringLiteral("</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
    return xmp.toUtf8();
}

// Hands the PDF writer's bytes to the atomic writer as they come; the first
// failure is kept (the writer cannot take an exception) and later bytes are
// refused.
class AtomicDevice : public QIODevice {
public:
    explicit AtomicDevice(fs::AtomicFileWriter& out) : m_out(out) {}
    const std::optional<fs::FileWriteError>& failure() const { return m_failure; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failure)
            return -1;
        try {
            m_out.write(QByteArrayView(data, size));
        } catch (const fs::FileWriteError& e) {
            m_failure = e;
            return -1;
        }
        return size;
    }

private:
    fs::AtomicFileWriter& m_out;
    std::optional<fs::FileWriteError> m_failure;
};

} // namespace

void renderPdf(const PageDocument& document, const QString& path, const PdfOptions& options)
{
    // The file appears under its name only when whole: a failure or a kill
    // leaves the earlier file as it was.
    fs::AtomicFileWriter out(path);
    try {
        out.open();
    } catch (const fs::FileWriteError& e) {
        throw ReportError(e.message());
    }
    AtomicDevice device(out);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);

    constexpr int dpi = 300;
    {
        QPdfWriter writer(&device);
        writer.setResolution(dpi);
        writer.setTitle(options.title);
        writer.setCreator(options.creator);
        if (options.pdfA)
            writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setDocumentXmpMetadata(xmpMetadata(options));
        writer.setPageLayout(QPageLayout(QPageSize(document.pageSize, QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));

        QPainter painter;
        if (!painter.begin(&writer)) {
            if (device.failure())
                throw ReportError(device.failure()->message());
            throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
        }
        const double pixelsPerMm = dpi / 25.4;
        for (int i = 0; i < document.pageCount() && !device.failure(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, document.pages.at(i), pixelsPerMm);
        }
        painter.end();
    }
    if (device.failure())
        throw ReportError(device.failure()->message());
    try {
        out.commit();
    } catch (const fs::FileWriteError& e) {
        throw ReportError(e.message());
    }
}

} // namespace volda::report

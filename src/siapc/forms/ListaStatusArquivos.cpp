/*
 * Builds the status list and its legend and keeps both up to date while files are generated.
 * AdicionaLinhaStatus appends a row and returns its index, which EstadoLinhaStatus and
 * ColunasLinhaStatus then take to find the row again. The path column written there is what
 * AbreArquivoDaLinha later reads to open the file. The two progress functions are independent of
 * the list and paint the gauges directly.
 */
#include "siapc/forms/ListaStatusArquivos.h"

#include <algorithm>
#include <climits>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include "controls/forms/TEvGauge.h"
#include "shell/config/Ambiente.h"
#include "shell/funcoes/FuncoesTexto.h"
#include "siapc/forms/IconeEstado.h"
#include "siapc/screen/ConfiguracaoTela.h"

namespace volda::siapc {

namespace {
constexpr int kColunaCaminho = 4;
constexpr qint64 kIntervaloPinturaMs = 100;
}

QTreeWidget* CriaListaStatus(const char* nome)
{
    auto* lista = new QTreeWidget;
    lista->setObjectName(QLatin1String(nome));
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Linhas"), QStringLiteral("Data"),
                            QStringLiteral("Tamanho"), QStringLiteral("Arquivo Gerado em...")});
    lista->header()->resizeSection(0, 170);
    lista->header()->resizeSection(1, 70);
    lista->header()->resizeSection(2, 90);
    lista->header()->resizeSection(3, 90);
    return lista;
}

QHBoxLayout* CriaLegendaStatus(std::initializer_list<std::pair<FileStatus, QString>> itens)
{
    auto* legenda = new QHBoxLayout;
    for (const auto& [estado, texto] : itens) {
        auto* img = new QLabel;
        img->setPixmap(IconeEstadoArquivo(estado).pixmap(14, 14));
        legenda->addWidget(img);
        legenda->addWidget(new QLabel(texto));
        legenda->addSpacing(12);
    }
    legenda->addStretch(1);
    return legenda;
}

int AdicionaLinhaStatus(QTreeWidget* lista, const QString& arquivo)
{
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto* item = new QTreeWidgetItem(lista, QStringList{arquivo});
    item->setIcon(0, IconeEstadoArquivo(FileStatus::Writing));
    lista->scrollToItem(item);
    lista->setCurrentItem(item);
    // The new row is the last one, so its index is the count less one: the third file gets 2. The
    // index stays right as long as no earlier row is removed and the list is not sorted.
    return lista->topLevelItemCount() - 1;
}

void EstadoLinhaStatus(QTreeWidget* lista, int linha, FileStatus estado)
{
    // topLevelItem gives null for an index out of range, so an unknown row is ignored.
    QTreeWidgetItem* item = lista->topLevelItem(linha);
    if (!item)
        return;
    item->setIcon(0, IconeEstadoArquivo(estado));
    if (estado == FileStatus::NotAvailable)
        item->setToolTip(0, QStringLiteral("Arquivo não disponível nesta versão"));
    // The text takes the place of the path, and a later ColunasLinhaStatus on the same row would
    // overwrite it.
    if (estado == FileStatus::NotWritten) {
        item->setText(kColunaCaminho, QStringLiteral("Não gerado"));
        item->setToolTip(0, QStringLiteral("A geração parou antes deste arquivo ficar completo"));
    }
}

void ColunasLinhaStatus(QTreeWidget* lista, int linha, const StatusRowColumns& c)
{
    QTreeWidgetItem* item = lista->topLevelItem(linha);
    if (!item)
        return;
    item->setText(1, QString::number(c.lines));
    item->setText(2, c.date);
    item->setText(3, c.size);
    item->setText(kColunaCaminho, c.path);
}

void AbreArquivoDaLinha(const QTreeWidget* lista, const shell::ConfigContext& config)
{
    try {
        const QTreeWidgetItem* item = lista->currentItem();
        // A row made by AdicionaLinhaStatus has one column until its other texts are set, so a
        // file still being written stops here.
        if (!item || item->columnCount() <= kColunaCaminho)
            return;
        const QString caminho = item->text(kColunaCaminho);
        if (shell::StrVazia(caminho) || !QFileInfo::exists(caminho))
            return;
        const QString editor = EditorBlocoNotas(config);
        // The quotes keep a path with spaces together as one argument.
        if (!editor.isEmpty())
            shell::ExecutaPrograma(editor + QStringLiteral(" \"") + caminho + u'"');
    } catch (...) {
        // Opening a file for a look is a convenience; nothing to report.
    }
}

void ProgressoArquivo(controls::TEvGauge* barra, QElapsedTimer& ultimaPintura, qint64 posicao, qint64 maximo)
{
    // Start and end skip the throttle. With a maximum of 500, positions 0 and 500 are painted,
    // while position 200 is dropped if the last painting was 40 ms ago.
    const bool limite = posicao == 0 || posicao >= maximo;
    if (!limite && ultimaPintura.isValid() && ultimaPintura.elapsed() < kIntervaloPinturaMs)
        return;
    ultimaPintura.start();
    // The gauge takes int, so larger totals are capped before the cast. A maximum of 0 gives the
    // range 0 to 1 with progress 0, an empty bar.
    const int max = maximo > 0 ? int(std::min<qint64>(maximo, INT_MAX)) : 1;
    barra->Initialize(0, max);
    barra->setProgress(maximo > 0 ? int(std::min<qint64>(posicao, max)) : 0);
    // repaint draws at once instead of waiting for the event loop, which a running generation may
    // be holding up.
    barra->repaint();
}

void ProgressoGeral(controls::TEvGauge* barra, int posicao, int maximo)
{
    barra->Initialize(0, maximo > 0 ? maximo : 1);
    barra->setProgress(maximo > 0 ? posicao : 0);
    barra->repaint();
}

} // namespace volda::siapc

#pragma once

#include <QElapsedTimer>
#include <QString>

#include "shell/config/ConfigContext.h"
#include "siapc/run/RunView.h"

class QHBoxLayout;
class QTreeWidget;

namespace volda::controls {
class TEvGauge;
}

namespace volda::siapc {

// The per-file status list of the generation screens: columns "Arquivo
// Gerado", "Linhas", "Data", "Tamanho", "Arquivo Gerado em...", one row per
// file with its state image, and the legend of the states.
QTreeWidget* CriaListaStatus(const char* nome);
QHBoxLayout* CriaLegendaStatus(std::initializer_list<std::pair<FileStatus, QString>> itens);
int AdicionaLinhaStatus(QTreeWidget* lista, const QString& arquivo);
void EstadoLinhaStatus(QTreeWidget* lista, int linha, FileStatus estado);
void ColunasLinhaStatus(QTreeWidget* lista, int linha, const StatusRowColumns& colunas);
// Opens the current row's file in the editor of BLOCO_NOTAS (Kolv.ini),
// when both exist; any failure is swallowed (a look is a convenience).
void AbreArquivoDaLinha(const QTreeWidget* lista, const shell::ConfigContext& config);

// The record bar, repainted at most every 100 ms (always at its start and
// end), and the bar of the whole run.
void ProgressoArquivo(controls::TEvGauge* barra, QElapsedTimer& ultimaPintura, qint64 posicao, qint64 maximo);
void ProgressoGeral(controls::TEvGauge* barra, int posicao, int maximo);

} // namespace volda::siapc

// While a run goes on, the main window's commands are unavailable.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QToolBar>

#include "export/forms/ComandosBloqueados.h"

using volda::exportrun::ComandosBloqueados;

TEST(ComandosBloqueados, RunBlocksTheMainWindowsCommandsAndOtherWindowsButNotItsScreen)
{
    QMainWindow principal;
    auto* menu = principal.menuBar()->addMenu(QStringLiteral("Configuração"));
    auto* barra = principal.addToolBar(QStringLiteral("Grupos"));
    auto* area = new QMdiArea;
    principal.setCentralWidget(area);
    auto* tela = new QWidget;
    auto* outra = new QWidget;
    QMdiSubWindow* subTela = area->addSubWindow(tela);
    QMdiSubWindow* subOutra = area->addSubWindow(outra);
    // A bar disabled before the run stays disabled after it.
    auto* desligada = principal.addToolBar(QStringLiteral("Desligada"));
    desligada->setEnabled(false);

    ComandosBloqueados bloqueio;
    bloqueio.bloquear(tela);
    EXPECT_FALSE(principal.menuBar()->isEnabled());
    EXPECT_FALSE(menu->menuAction()->isEnabled() && principal.menuBar()->isEnabled());
    EXPECT_FALSE(barra->isEnabled());
    EXPECT_FALSE(subOutra->isEnabled());
    EXPECT_TRUE(subTela->isEnabled());
    EXPECT_TRUE(tela->isEnabled());

    bloqueio.liberar();
    EXPECT_TRUE(principal.menuBar()->isEnabled());
    EXPECT_TRUE(barra->isEnabled());
    EXPECT_TRUE(subOutra->isEnabled());
    EXPECT_FALSE(desligada->isEnabled());

    // A screen outside a main window blocks nothing.
    QWidget solta;
    bloqueio.bloquear(&solta);
    EXPECT_FALSE(bloqueio.bloqueados());
}

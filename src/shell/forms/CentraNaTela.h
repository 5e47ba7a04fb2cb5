#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace volda::shell {

// Moves a top-level window to the centre of its screen's available area.
inline void CentraNaTela(QWidget& janela)
{
    const QScreen* tela = janela.screen() ? janela.screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    QRect r = janela.frameGeometry();
    r.moveCenter(tela->availableGeometry().center());
    janela.move(r.topLeft());
}

} // namespace volda::shell

#pragma once

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace volda::shell {

// Moves a top-level window to the centre of its screen's available area. A
// window larger than that area first shrinks to it, its frame counted (a
// title bar and borders are allowed for while it is not shown yet), so that its
// buttons and scroll bars stay on the screen.
inline void CentraNaTela(QWidget& janela)
{
    const QScreen* tela = janela.screen() ? janela.screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    constexpr int kTituloPresumido = 48;
    const QSize moldura = janela.frameGeometry().size() - janela.geometry().size();
    const QSize folga(std::max(moldura.width(), 2), std::max(moldura.height(), kTituloPresumido));
    const QSize cabe = janela.size().boundedTo(area.size() - folga);
    if (cabe != janela.size())
        janela.resize(cabe);
    QRect r = janela.frameGeometry();
    if (!janela.isVisible())
        r.setHeight(janela.height() + folga.height());
    r.moveCenter(area.center());
    r.moveTop(std::max(r.top(), area.top()));
    r.moveLeft(std::max(r.left(), area.left()));
    janela.move(r.topLeft());
}

} // namespace volda::shell

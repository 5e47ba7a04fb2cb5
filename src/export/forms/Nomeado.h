#pragma once

#include <QLatin1String>
#include <QObject>

namespace volda::exportrun {

// `w` named as the run, the tests and the window's look-ups know it.
template <class W>
W* nomeado(W* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace volda::exportrun

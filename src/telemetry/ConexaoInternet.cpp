/*
 * Keeps one process-wide online flag current from Qt's reachability signal and hands out tests
 * that just read the flag, without touching QNetworkInformation.
 */
#include "telemetry/ConexaoInternet.h"

#include <atomic>
#include <memory>

#include <QNetworkInformation>

namespace volda::telemetry {

namespace {

bool online(QNetworkInformation::Reachability r)
{
    using R = QNetworkInformation::Reachability;
    return r != R::Disconnected && r != R::Local && r != R::Site;
}

} // namespace

std::function<bool()> TesteConexaoInternet()
{
    static const std::shared_ptr<std::atomic<bool>> estado = [] {
        // Starts as true, and stays so when no backend loads.
        auto valor = std::make_shared<std::atomic<bool>>(true);
        if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            QNetworkInformation* info = QNetworkInformation::instance();
            valor->store(online(info->reachability()));
            // The handler holds its own share of the flag, so a signal arriving after the static
            // is destroyed still finds it alive.
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                             [valor](QNetworkInformation::Reachability r) { valor->store(online(r)); });
        }
        return valor;
    }();
    const std::shared_ptr<std::atomic<bool>> valor = estado;
    return [valor] { return valor->load(); };
}

} // namespace volda::telemetry

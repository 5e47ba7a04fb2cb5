#pragma once

#include <functional>

namespace volda::telemetry {

// Whether the computer is online, from the system's network reachability
// (QNetworkInformation). The backend is loaded on the first call, which must
// be made on the user-interface thread; the returned test may then run on
// any thread. Online unless the backend reports no internet ("disconnected",
// "local" or "site" only); when no backend is available, or it cannot tell,
// the computer is taken as online and a failing request is then just a lost
// hit.
std::function<bool()> TesteConexaoInternet();

} // namespace volda::telemetry

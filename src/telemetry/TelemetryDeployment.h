#pragma once

namespace volda::telemetry {

// Values of the analytics account this build reports to. The measurement
// identifier belongs to the program's maker and is not part of the sources:
// while it is empty the client is created as usual but sends nothing. The
// collection URL is the base address + "/g/collect".
inline constexpr const char kGooglePropertyId[] = "";
inline constexpr const char kEnderecoColeta[] = "https://www.google-analytics.com";
// The account's tag-configuration code ("gtm"); empty: not sent.
inline constexpr const char kCodigoGtm[] = "";

} // namespace volda::telemetry

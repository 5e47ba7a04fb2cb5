#pragma once

#include <cstdint>

#include <QString>

namespace volda::demo {

class DemoRandom;

// Formatted CNPJ (12 base digits + check digits): "12.345.678/0001-95".
QString formatCnpj(const QString& base12);
// A CNPJ or CPF with valid check digits drawn from `rnd`.
QString randomCnpj(DemoRandom& rnd);
QString randomCpf(DemoRandom& rnd);
QString companyName(DemoRandom& rnd);
QString personName(DemoRandom& rnd);
QString streetAddress(DemoRandom& rnd);

} // namespace volda::demo

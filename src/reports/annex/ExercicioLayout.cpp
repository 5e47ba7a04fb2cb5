#include "reports/annex/ExercicioLayout.h"

namespace volda::reports::anexo {

namespace {

// The exercises each layout serves, oldest first; the last row has no end.
struct FaixaLayout {
    int de;
    int ate;  // 0: every later exercise
    int layout;
};

constexpr FaixaLayout kFaixas[] = {
    {2019, 2019, 2019}, {2020, 2020, 2020}, {2021, 2021, 2021},
    {2022, 2022, 2022}, {2023, 2023, 2023}, {2024, 0, 2024},
};

} // namespace

int anoDoLayout(int exercicio)
{
    for (const FaixaLayout& f : kFaixas) {
        if (exercicio >= f.de && (f.ate == 0 || exercicio <= f.ate))
            return f.layout;
    }
    return 0;
}

} // namespace volda::reports::anexo

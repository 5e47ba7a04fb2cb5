#pragma once

namespace volda::reports::anexo {

// Which layout serves an exercise, for both annexes, the national layout
// and every state court's: the layout year whose rows, sums, conditions
// and rules the run takes. 2019 to 2024 have each their own; an exercise
// after the last one takes the last one's until a newer one is written
// (one row added to the table). 0: no layout (before 2019).
int anoDoLayout(int exercicio);

} // namespace volda::reports::anexo

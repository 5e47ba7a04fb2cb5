#pragma once

class QDialog;

namespace volda::shell {

// Number of background curtains that can be stacked.
inline constexpr int kFundoLevels = 5;

// Shows `form` modally over the first free background curtain and returns
// its modal result; 0 at once (form not shown) when all five curtains are in
// use, 2 when an error escaped the dialog's showing. The caller keeps
// ownership of `form`. A dialog shown this way may call it again: its
// curtain takes the next level.
int MostraModalFundo(QDialog& form);

// The curtain in use at `level` (0 = TFrmFundo .. 4 = TFrmFundo5), or null
// when that level is free.
QDialog* FundoEmUso(int level);

} // namespace volda::shell

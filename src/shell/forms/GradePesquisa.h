#pragma once

#include <QColor>
#include <QStringList>
#include <QStyle>
#include <QTableView>

class QStandardItemModel;

namespace volda::shell {

// Read-only, whole-row-selection grid of the search dialogs, painted in
// zebra stripes with the selected row in a light amber. The rows are texts;
// the dialog keeps the records behind them by row number.
class GradePesquisa : public QTableView {
    Q_OBJECT
public:
    explicit GradePesquisa(QWidget* parent = nullptr);

    // Column titles; the rows are cleared.
    void DefineColunas(const QStringList& titulos);
    // Replaces the rows and puts the cursor on the first one (none when empty).
    void DefineLinhas(const QList<QStringList>& linhas);
    // Row under the cursor, -1 when the grid is empty.
    int LinhaAtual() const;

    // Background of a data cell of the given row (0-based) in the given
    // drawing state: selected or focused wins, else odd record numbers
    // (row 0 is record 1) are darker than even ones.
    static QColor CorFundo(int linha, QStyle::State estado);

private:
    QStandardItemModel* m_modelo;
};

} // namespace volda::shell

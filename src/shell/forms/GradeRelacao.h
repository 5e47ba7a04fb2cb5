#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QStyle>
#include <QTableView>

namespace volda::db {
class MemTable;
}

namespace volda::shell {

// One grid column over a column of the table.
struct ColunaRelacao {
    QString campo;             // column of the table
    QString titulo;
    int largura = 80;
    bool editavel = false;
    QStringList lista;         // drop-down entries; any text may still be typed
    QColor fundo;              // fixed background; invalid: the grid's stripes
};

// Editable view of an in-memory table for the relation dialogs. Rows are
// the table's view positions; the grid is told to reload after the table
// is read again. An edit goes to `aoEditar` when set (it decides whether
// the value is taken), else straight into the table; an empty text stores
// Null.
class ModeloRelacao : public QAbstractTableModel {
    Q_OBJECT
public:
    using AoEditar = std::function<void(int linha, const QString& campo, const QString& valor)>;

    ModeloRelacao(db::MemTable& tabela, std::vector<ColunaRelacao> colunas, QObject* parent = nullptr);

    void recarregado();
    // While the grid commits a cell editor: a value taken marks the reload
    // (which would release that editor mid-commit) for recarregaPendente.
    void setAdiaRecarga(bool adia) { m_adiaRecarga = adia; }
    // The reload a taken value left marked, and the cursor back on its cell.
    void recarregaPendente();
    void setAoEditar(AoEditar f) { m_aoEditar = std::move(f); }
    // Letters a to z typed into a cell become A to Z.
    void setMaiusculas(bool m) { m_maiusculas = m; }
    const std::vector<ColunaRelacao>& colunas() const { return m_colunas; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A value typed into (row, column) went to `aoEditar`, taken or not:
    // the grid keeps its cursor on that cell.
    void celulaEditada(int linha, int coluna);

private:
    db::MemTable& m_tabela;
    std::vector<ColunaRelacao> m_colunas;
    AoEditar m_aoEditar;
    bool m_maiusculas = false;
    bool m_emEdicao = false;
    bool m_adiaRecarga = false;
    int m_linhaPendente = -1;   // cell of a marked reload; -1: none
    int m_colunaPendente = -1;
};

// The grid of a relation dialog: zebra stripes, the cursor's row in light
// amber, and the editable column green when filled and light red when
// empty, whatever the selection.
class GradeRelacao : public QTableView {
    Q_OBJECT
public:
    explicit GradeRelacao(QWidget* parent = nullptr);

    void setModelo(ModeloRelacao* modelo);
    ModeloRelacao* modelo() const { return m_modelo; }
    // Whether the editable column is coloured by fill state (the relation
    // grids) or keeps its fixed background (units of measure).
    void setMarcaPreenchimento(bool m) { m_marcaPreenchimento = m; }
    bool marcaPreenchimento() const { return m_marcaPreenchimento; }

    // Puts a value still in the cell editor into the table (what a save
    // does first).
    void confirmaEdicao();
    // The grid's column widths: at least each title's width; when they do
    // not fit the grid, the widest column gives way (down to its title), so
    // that the grid opens with every column in sight.
    static std::vector<int> LargurasColunas(const std::vector<int>& desenho, const std::vector<int>& titulos,
                                            int largura);

    // Background of a cell: row 0 is record 1 (odd, darker).
    static QColor CorFundo(int linha, QStyle::State estado, bool colunaEditavel, bool valorVazio);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void ajustaLarguras();
    ModeloRelacao* m_modelo = nullptr;
    bool m_marcaPreenchimento = true;
};

} // namespace volda::shell

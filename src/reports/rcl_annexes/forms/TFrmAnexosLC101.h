#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QWidget>

class QDialog;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace volda::reports::rcl {

// One annex of the LC 101 menu; without a dialog the item is shown
// disabled (the annex is not built yet).
struct ItemAnexoLC101 {
    QString anexo;
    QString descricao;
    std::function<QDialog*(QWidget* parent)> abre;
};

// The dialogs of the menu's items, filled by the composition root as each
// annex exists.
struct DialogosLC101 {
    std::function<QDialog*(QWidget*)> rreoAnexoI;    // current net revenue
    std::function<QDialog*(QWidget*)> rreoAnexoIV;   // credit operations and capital expenditure
    std::function<QDialog*(QWidget*)> rgfAnexoII;    // personnel expenditure
    std::function<QDialog*(QWidget*)> rgfAnexoIII;   // cash availability
    std::function<QDialog*(QWidget*)> rgfAnexoIV;    // consolidated net debt
    std::function<QDialog*(QWidget*)> rgfAnexoV;     // guarantees
    std::function<QDialog*(QWidget*)> rgfAnexoVI;    // credit operations
    std::function<QDialog*(QWidget*)> rgfAnexoVII;   // unpaid commitments
};

QList<ItemAnexoLC101> itensRREO(const DialogosLC101& d);
QList<ItemAnexoLC101> itensRGF(const DialogosLC101& d);

// "Anexos LC101": the RREO and RGF lists; a click opens the annex's dialog
// modally and marks the item afterwards. The RGF tab is active at first.
class TFrmAnexosLC101 : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAnexosLC101(const DialogosLC101& dialogos, QWidget* parent = nullptr);

    QTreeWidget* LstRREO() const { return m_rreo; }
    QTreeWidget* LstRGF() const { return m_rgf; }
    QTabWidget* paginas() const { return m_paginas; }
    // True once the item's annex was opened.
    static bool marcado(const QTreeWidgetItem* item);

    // Opens the annex of `item` (null: a click on no item does nothing).
    void abreItem(QTreeWidget* lista, QTreeWidgetItem* item);

private:
    QTreeWidget* montaLista(const QList<ItemAnexoLC101>& itens, const QString& nome);

    QTabWidget* m_paginas = nullptr;
    QTreeWidget* m_rreo = nullptr;
    QTreeWidget* m_rgf = nullptr;
    QList<ItemAnexoLC101> m_itensRREO;
    QList<ItemAnexoLC101> m_itensRGF;
};

} // namespace volda::reports::rcl

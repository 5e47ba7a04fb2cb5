#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QSortFilterProxyModel>

#include "licitacon/selecao/Enviados.h"

namespace volda::licitacon {

// One grid column: title, the field it shows and its text.
template <class Linha>
struct ColunaEnviados {
    const char16_t* titulo;
    const char* campo;
    std::function<QString(const Linha&)> texto;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    bool negrito = false;
    // Every text the column can show, when they are few: the grid is as
    // wide as the longest of them whatever rows are listed.
    QStringList valores;
};

// Read-only rows of a sent list, one grid column per ColunaEnviados.
// Qt::UserRole of the "Status" column is the ENVIOU_TCE flag.
template <class Linha>
class ModeloEnviados : public QAbstractTableModel {
public:
    using Colunas = std::vector<ColunaEnviados<Linha>>;
    using CorTexto = std::function<QColor(const Linha&)>;

    ModeloEnviados(Colunas colunas, CorTexto cor, QObject* parent = nullptr)
        : QAbstractTableModel(parent)
        , m_colunas(std::move(colunas))
        , m_cor(std::move(cor))
    {
    }

    void defineLinhas(std::vector<Linha> linhas)
    {
        beginResetModel();
        m_linhas = std::move(linhas);
        endResetModel();
    }
    const std::vector<Linha>& linhas() const { return m_linhas; }
    const Colunas& colunas() const { return m_colunas; }
    int colunaDoCampo(const char* campo) const
    {
        for (std::size_t i = 0; i < m_colunas.size(); ++i)
            if (qstrcmp(m_colunas[i].campo, campo) == 0)
                return int(i);
        return -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_linhas.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_colunas.size());
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    Colunas m_colunas;
    CorTexto m_cor;
    std::vector<Linha> m_linhas;
};

// The rows of a model that a search lets through; the filter applies to the
// rows read, nothing is asked of the database.
class FiltroEnviados : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Row of the source model -> shown.
    void definePredicado(std::function<bool(int)> aceita)
    {
        m_aceita = std::move(aceita);
        invalidateFilter();
    }
    // The predicate's own conditions changed.
    void reaplica() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override
    {
        return !m_aceita || m_aceita(sourceRow);
    }

private:
    std::function<bool(int)> m_aceita;
};

// The columns of the two grids, in the order they are shown.
ModeloEnviados<LicitacaoEnviada>::Colunas colunasLicitacoes();
ModeloEnviados<ContratoEnviado>::Colunas colunasContratos();

// Text colour of a procurement by its COMP: black while open (0-2), navy
// when closed (3), red otherwise; contracts are navy.
QColor corTextoLicitacao(const QString& comp);
QColor corTextoContrato();

extern template class ModeloEnviados<LicitacaoEnviada>;
extern template class ModeloEnviados<ContratoEnviado>;

} // namespace volda::licitacon

#pragma once

#include <vector>

#include <QWidget>

class QAbstractButton;
class QToolButton;
class QVBoxLayout;

namespace volda::shell {

// The main window's group bar: group captions stacked from the top, each
// with its commands below it. Exclusive: opening a group closes the others;
// clicking an open group's caption closes it. Every group starts closed.
class BarraGrupos : public QWidget {
    Q_OBJECT
public:
    explicit BarraGrupos(QWidget* parent = nullptr);

    // Adds a group; returns its index.
    int adicionaGrupo(const QString& caption);
    // Adds a command at the end of a group (the bar takes ownership).
    void adicionaComando(int grupo, QAbstractButton* comando);

    int quantidadeGrupos() const { return int(m_grupos.size()); }
    bool grupoAberto(int grupo) const;
    void abreGrupo(int grupo);
    void fechaGrupo(int grupo);
    QToolButton* cabecalho(int grupo) const { return m_grupos.at(grupo).cabecalho; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Grupo {
        QToolButton* cabecalho = nullptr;
        QWidget* corpo = nullptr;
        QVBoxLayout* comandos = nullptr;
    };
    std::vector<Grupo> m_grupos;
    QVBoxLayout* m_layout;
};

} // namespace volda::shell

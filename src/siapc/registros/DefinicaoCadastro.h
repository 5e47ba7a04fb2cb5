#pragma once

#include <array>
#include <vector>

#include <QMap>
#include <QString>
#include <QStringList>

namespace volda::siapc {

// The seven own-register tables, in the order they are opened.
enum class CadastroProprio { Funcao, Orgao, Programa, ProjAtiv, Rubrica, SubFuncao, UnidOrcam };
inline constexpr int kCadastroProprioCount = 7;

// One column the user edits on a register tab.
struct CampoCadastro {
    enum class Tipo {
        Ano,     // the exercise, four digits
        Codigo,  // digits up to the column's width
        Nome,    // typed in upper case
        Lista,   // drop-down list; stores the first `largura` characters of the item
        Cnpj,    // 14 characters with valid check digits
    };
    Tipo tipo;
    QString coluna;
    int largura;
    QString rotulo;
    QString legenda;     // red text beside the edit; may be empty
    QString dica;
    QString mensagem;    // check message when empty (the year: when not given)
    QStringList itens;   // items of a list
};

// A register table as the editor and its data access see it.
struct DefinicaoCadastro {
    CadastroProprio cadastro;
    QString tabela;        // VOLDA_FUNCAO...
    QString dataset;       // cdsVOLDA_FUNCAO...
    QString titulo;        // caption of the tab
    QString chave;         // key text of the edit panel ("Função"...)
    QString colunaTipo;    // holds "E" or "G"
    QString colunaEntGrp;  // holds the entity or group code
    std::vector<CampoCadastro> campos;                 // edit order: year, codes, name, others
    std::vector<std::pair<QString, QString>> grade;    // grid columns: column, title

    const CampoCadastro& ano() const { return campos.front(); }
};

const DefinicaoCadastro& definicaoCadastro(CadastroProprio cadastro);
const std::array<CadastroProprio, kCadastroProprioCount>& todosCadastros();

// Column values as the edit panel holds them, by column name.
using ValoresCadastro = QMap<QString, QString>;

// The checks of the confirm button, in order; every failed check adds its
// message (several can fail at once). Empty when the row may be saved.
QStringList VerificaCadastro(const DefinicaoCadastro& def, const ValoresCadastro& valores);

} // namespace volda::siapc

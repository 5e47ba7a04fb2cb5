#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

namespace volda::reports::pessoal::estados {

// The row records of a state's section "pessoal-condicoes" (SP, RS):
//   C;rows;when;months;form;arguments...
// rows: row codes separated by blanks, or "*" for any row; when: a run
// condition the state names ("todos" always holds); months: "ambos",
// "atual" or "anterior", optionally "/MM-MM", the reference months it
// serves; form: the query form, which reads the arguments. The first
// record that fits the run wins.
struct CondicaoLinha {
    QString quando;
    QString forma;
    QStringList argumentos;

    // The argument `i`, empty when the record leaves it out.
    QString argumento(int i) const { return i < argumentos.size() ? argumentos[i] : QString(); }
};

// The record of `codigo` in the section of `uf` for the exercise and
// `variante`, for the current exercise's months or the previous one's and
// reference month `mes`, whose "when" `vale` accepts; none without one.
std::optional<CondicaoLinha> condicaoLinha(const QString& uf, int ano, const QString& variante, int codigo,
                                           bool atual, int mes, const std::function<bool(const QString&)>& vale);

// The fields of the records of kind `tipo` of the section `secao` of `uf`
// for the exercise.
std::vector<QStringList> registrosEstado(const QString& uf, const QString& secao, int ano, const QString& tipo);

// A pattern argument (brace patterns separated by blanks) expanded.
QStringList padroesDoArgumento(const QString& argumento);

// The form of `formas` (a table of {nome, argumentos, ...}) the record
// names; a name the table lacks is a fault of the data files.
template <class Forma>
const Forma& formaDe(const std::vector<Forma>& formas, const CondicaoLinha& r, const char* uf)
{
    for (const Forma& f : formas)
        if (r.forma == QLatin1String(f.nome))
            return f;
    throw std::logic_error(std::string(uf) + ": forma de consulta desconhecida: " + r.forma.toStdString());
}

// The forms' names and largest numbers of arguments.
template <class Forma>
std::vector<std::pair<QString, int>> argumentosDasFormas(const std::vector<Forma>& formas)
{
    std::vector<std::pair<QString, int>> out;
    for (const Forma& f : formas)
        out.emplace_back(QString::fromLatin1(f.nome), f.argumentos);
    return out;
}

// The first fault of the "C" records of `uf`'s condition sections of the
// exercises `anoDe`..`anoAte` and `variantes`: an unknown form, too many
// arguments for it, an unknown "when" or months field; empty when they are
// sound. `formas` gives each form's largest number of arguments.
QString verificaCondicoes(const QString& uf, int anoDe, int anoAte, const QStringList& variantes,
                          const std::vector<std::pair<QString, int>>& formas, const QStringList& quandos);

} // namespace volda::reports::pessoal::estados

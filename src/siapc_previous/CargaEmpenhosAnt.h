#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/db/Decimal.h"

namespace volda::db {
class Transaction;
}
namespace volda::siapc {
struct RunSettings;
}

namespace volda::siapc_previous {

class PreviousYearFile;

// The commitment load: last year's EMPENHO.TXT, LIQUIDAC.TXT and
// PAGAMENT.TXT read into one row per commitment with the amounts committed,
// liquidated and paid in each bimester. Rows stay in memory until store().
//
//   CargaEmpenhosAnt carga(opcoes);
//   auto r = carga.le(CargaEmpenhosAnt::Arquivo::EMPENHO, path);   // then LIQUIDAC, PAGAMENT
//   if (r.situacao == CargaEmpenhosAnt::Situacao::Lido) carga.store(tr, "E", 1);
class CargaEmpenhosAnt {
public:
    enum class Variante { Padrao, Municipio1, Municipio2, Municipio3 };
    enum class Arquivo { EMPENHO, LIQUIDAC, PAGAMENT };
    enum class Situacao {
        Lido,               // read to its end (an empty file too)
        NaoAberto,          // the file could not be opened
        CabecalhoRecusado,  // header of another CNPJ or year; nothing read
        ErroLinha,          // a line could not be taken in; the rest not read
    };
    struct Resultado {
        Situacao situacao = Situacao::Lido;
        QString mensagem;   // header check's text, or the line error's own text
        int linhasLidas = 0;   // lines read after the header
    };

    struct Opcoes {
        Variante variante = Variante::Padrao;
        int anoAnterior = 0;          // the year the files were written for
        QString cnpj;                 // the run's CNPJ, for the header check
        bool fonteRecurso = true;     // FONTE_RECURSO and its complement on new rows
    };

    struct Linha {
        QString EMPENHO, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, RECURSO;
        QString COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO;
        // Bimesters 1..6; unset where no movement came.
        std::array<std::optional<Decimal>, 6> EMPANTBIM, LIQANTBIM, PAGOANTBIM;
    };

    explicit CargaEmpenhosAnt(const Opcoes& opcoes);

    // The variant of the settings' municipality (its lists of configured
    // municipalities): `ano` is the exercise year in use (the year after the
    // files' one), as four characters.
    static Variante variante(const siapc::RunSettings& settings, const QString& ano);

    // Reads one file into the rows. `progresso` (optional) is called with
    // the lines read so far after each line.
    Resultado le(Arquivo arquivo, const QString& path,
                 const std::function<void(qint64)>& progresso = {});

    const std::vector<Linha>& linhas() const { return m_linhas; }

    // Inserts every row for the owner in `tr` (amounts without movement as
    // 0). Throws db::DbError when the database refuses one.
    void store(db::Transaction& tr, const QString& tipo, int codEntGrp) const;

private:
    bool chave13() const;
    void linhaEmpenho(const PreviousYearFile& f);
    void linhaMovimento(const PreviousYearFile& f, Arquivo arquivo);
    Linha* procura(const QString& chave);

    Opcoes m_opcoes;
    std::vector<Linha> m_linhas;
    QHash<QString, qsizetype> m_indice;
    int m_inicioRubrica = 0;   // heading's start within its field, fixed by the first detail line
};

} // namespace volda::siapc_previous

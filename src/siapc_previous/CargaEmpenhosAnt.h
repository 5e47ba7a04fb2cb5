#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/db/Decimal.h"
#include "siapc/frame/LayoutSpan.h"

namespace volda::db {
class Transaction;
}
namespace volda::siapc {
class PadLayout;
struct RunSettings;
} // namespace volda::siapc

namespace volda::siapc_previous {

class PreviousYearFile;

// The commitment load: last year's EMPENHO.TXT, LIQUIDAC.TXT and
// PAGAMENT.TXT read into one row per commitment with the amounts committed,
// liquidated and paid in each bimester. Rows stay in memory until store(),
// packed: a large city has hundreds of thousands of commitments, so a row
// is its texts as cp1252 bytes at fixed places plus 18 exact amounts, and
// the index holds row numbers only.
//
//   CargaEmpenhosAnt carga(opcoes);
//   auto f = set.open("EMPENHO.TXT", CargaEmpenhosAnt::layout(CargaEmpenhosAnt::Arquivo::EMPENHO));
//   auto r = carga.le(CargaEmpenhosAnt::Arquivo::EMPENHO, *f.file);   // then LIQUIDAC, PAGAMENT
//   if (r.situacao == CargaEmpenhosAnt::Situacao::Lido) carga.store(tr, "E", 1);
class CargaEmpenhosAnt {
public:
    enum class Variante { Padrao, Municipio1, Municipio2, Municipio3 };
    enum class Arquivo { EMPENHO, LIQUIDAC, PAGAMENT };
    enum class Situacao {
        Lido,               // read whole: lines, the trailer counting them
        ErroLinha,          // a line could not be taken in, or the file is not whole
                            // (no trailer, a wrong count); the rest not read
    };
    struct Resultado {
        Situacao situacao = Situacao::Lido;
        QString mensagem;   // the line error's own text
        int linhasLidas = 0;   // lines read after the header
    };

    struct Opcoes {
        Variante variante = Variante::Padrao;
        int anoAnterior = 0;          // the year the files were written for
        bool fonteRecurso = true;     // FONTE_RECURSO and its complement on new rows
        // The files are a group's set: a commitment number may stand for
        // several entities' commitments, told apart only by their units.
        bool grupo = false;
    };

    // A row as stored; FONTE_RECURSO and its complement are null strings
    // when the options leave them out.
    struct Linha {
        QString EMPENHO, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEC, RECURSO;
        QString COMPLEMENTO_RECURSO_VINCULADO, FONTE_RECURSO, COMPLEMENTO_FONTE_RECURSO;
        // Bimesters 1..6, four decimals; 0 where no movement came.
        std::array<Decimal, 6> EMPANTBIM, LIQANTBIM, PAGOANTBIM;
    };

    explicit CargaEmpenhosAnt(const Opcoes& opcoes);

    // The variant of the settings' municipality (its lists of configured
    // municipalities): `ano` is the exercise year in use (the year after the
    // files' one), as four characters.
    static Variante variante(const siapc::RunSettings& settings, const QString& ano);

    // The layout the file was written with.
    static const siapc::PadLayout& layout(Arquivo arquivo);

    // Reads the detail lines of one file, whose header was read and checked
    // (PreviousYearSet::open), into the rows. `progresso` (optional) is
    // called with the lines read so far after each line.
    Resultado le(Arquivo arquivo, PreviousYearFile& f, const std::function<void(qint64)>& progresso = {});

    // Rows in the order their commitments were first seen.
    qsizetype quantidade() const { return m_quantidade; }
    Linha linha(qsizetype i) const;

    // Inserts every row for the owner in `tr` (amounts without movement as
    // 0). Throws db::DbError when the database refuses one.
    void store(db::Transaction& tr, const QString& tipo, int codEntGrp) const;

    // True when the owner's rows in `tr` are exactly these rows, as store()
    // would write them (same keys, texts and amounts, no other row): then
    // there is nothing to replace.
    bool isStored(db::Transaction& tr, const QString& tipo, int codEntGrp) const;

private:
    // The row's texts, in Linha's order; EMPENHO is the key.
    enum Texto { tEMPENHO, tORGAO, tUNIDADE, tFUNCAO, tSUBFUNCAO, tPROGRAMA, tPROJATIV, tCATEC, tRECURSO,
                 tCRV, tFR, tCFR, kTextos };
    static constexpr int kValores = 18;   // EMPANTBIM1..6, LIQANTBIM1..6, PAGOANTBIM1..6
    static constexpr qsizetype kPorBloco = 4096;

    // Where a file's fields stand, looked up once per file.
    struct Campos {
        siapc::LayoutSpan numero, sinal, data, valor;
        siapc::LayoutSpan orgao, unidade, funcao, subfuncao, programa, projativ, rubrica, fonte, crv, fr, cfr;
        QString ano;   // the files' year, as a commitment key starts
    };

    bool chave13() const;
    Campos camposDe(const PreviousYearFile& f, Arquivo arquivo) const;
    void linhaEmpenho(const PreviousYearFile& f, const Campos& c);
    void linhaMovimento(const PreviousYearFile& f, Arquivo arquivo, const Campos& c);
    // Key `chave` as stored (cp1252, zero-padded to the key's width), in
    // m_chave.
    const QByteArray& chaveGuardada(QStringView chave) const;
    // Row number of a stored key; -1 when unknown.
    qsizetype procura(const QByteArray& chave) const;
    qsizetype novaLinha(const QByteArray& chave);
    void indexa(qsizetype linha);
    char* registro(qsizetype i) const;
    std::int64_t* montantes(qsizetype i) const;
    // `texto` then `depois` into the text slot `t`.
    void guardaTexto(char* reg, Texto t, QStringView texto, QStringView depois = {}) const;
    QString texto(const char* reg, Texto t) const;
    // True when the slot `t` holds `texto` as guardaTexto would put it.
    bool guardado(const char* reg, Texto t, QStringView texto) const;

    Opcoes m_opcoes;
    int m_inicioRubrica = 0;   // heading's start within its field, fixed by the first detail line
    // Record: 18 amounts (units of 10^-4) then each text in a slot of its
    // own width, padded with NUL (a line never holds a control character).
    std::array<int, kTextos> m_largura{};
    std::array<int, kTextos> m_inicio{};
    int m_tamanho = 0;
    std::vector<std::unique_ptr<char[]>> m_blocos;   // kPorBloco records each: no regrowth copies
    qsizetype m_quantidade = 0;
    std::vector<std::uint32_t> m_indice;   // open addressing: row + 1, 0 when free
    mutable QByteArray m_chave;   // the last key looked up, as stored
};

} // namespace volda::siapc_previous

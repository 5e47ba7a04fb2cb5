#pragma once

#include <array>
#include <map>
#include <optional>

#include <QString>

#include "platform/db/MemTable.h"

namespace volda::ui {
class MessageDialogs;
}

namespace volda::shell {

class Tdm;

// The seven persons of a supplementary-register row, in the order of the
// dialog's look-up buttons; each is a DESFOR code.
enum class PessoaCadastro {
    RespEnte,
    RespEnteEpoca,
    EmpresaPrest,
    RespEmpPrest,
    RespGeraDados,
    Contabilista,
    ContrInt,
};
inline constexpr int kPessoasCadastro = 7;

// The stored columns of a VOLDA_CADASTRO row.
struct RegistroCadastro {
    std::optional<int> SEQUENCIA;
    std::optional<int> EMPRESA;
    std::array<std::optional<int>, kPessoasCadastro> pessoas{};   // by PessoaCadastro
    QString CRC_CONTABILISTA;
    QString OBS;
    QString OBS30;

    std::optional<int>& pessoa(PessoaCadastro p) { return pessoas[std::size_t(p)]; }
    const std::optional<int>& pessoa(PessoaCadastro p) const { return pessoas[std::size_t(p)]; }
};

// The DESFOR columns the register shows for a person.
struct PessoaDesfor {
    QString nome;
    QString cargo;
    QString telef;
};

// The supplementary register VOLDA_CADASTRO as its dialog lists and edits
// it: one row at a time is inserted or altered in an edit buffer, then
// confirmed or cancelled; a row is deleted after a question. Saving and
// deleting use the explicit transaction of `dm` on its current-year
// connection. Apply errors are shown through `dm`'s database-error
// translator; check failures in a box captioned "Atenção".
class DadosCadastro {
public:
    enum class Estado { Navegando, Editando, Inserindo };
    // What leaving the entity code found.
    enum class ResultadoEntidade { Vazio, NaoEncontrada, SemTipo, Encontrada };

    DadosCadastro(Tdm& dm, ui::MessageDialogs& dialogos);

    // Name of a stored column of a person ("CODIF_RESPENTE"...).
    static QString ColunaPessoa(PessoaCadastro p);

    // Reads the table when it is not read yet / again. Throws db::DbError.
    void Abre();
    void Reabre();
    bool Aberto() const { return m_aberto; }
    int Linhas() const { return m_cds.rowCount(); }
    RegistroCadastro Linha(int pos) const;

    // Names for the display, read on first use and kept until Reabre();
    // nullopt for an unknown code.
    std::optional<PessoaDesfor> Pessoa(std::optional<int> codif);
    QString NomeEmpresa(std::optional<int> empresa);
    // The accountant's name to show for the row being edited: the entity
    // register's accountant after the entity code was left, the DESFOR
    // name of the accountant's code otherwise.
    QString NomeContabilista();

    Estado estado() const { return m_estado; }
    bool EmEdicao() const { return m_estado != Estado::Navegando; }
    const RegistroCadastro& Registro() const { return m_registro; }
    // Replaces the edit buffer (ignored while browsing).
    void Altera(const RegistroCadastro& registro);
    // Sets one person of the edit buffer (ignored while browsing).
    void DefinePessoa(PessoaCadastro p, int codif);

    // "&Inserir": an empty row in the edit buffer.
    void Inserir();
    // "&Alterar": the row at `pos` in the edit buffer; false on an empty table.
    bool Alterar(int pos);
    // "&Excluir": asks, deletes the row at `pos` when confirmed and reads the
    // table again in every case. True when the row was deleted.
    bool Excluir(int pos);
    // "&Confirmar": the checks (Verifica, VerificaCadastrados), then post and apply. True when stored (the
    // dialog returns to browsing); false leaves the row in the edit buffer.
    bool Confirmar();
    // "Cancela&r": drops the edit and every change not yet stored, rolls
    // back an open transaction and reads the table again.
    void Cancelar();

    // Leaving the entity code with `codigo` typed. Found with a type: the
    // accountant's registration and name are copied from the entity.
    // Without a type: the warning, then Cancelar(). Not found: the code is
    // cleared (the dialog then opens the entity search).
    ResultadoEntidade SaiEntidade(const QString& codigo);

    // The first failing check of the edit buffer, or empty.
    QString Verifica() const;
    // The entity or the first person of the edit buffer that is not in its
    // register (TABEMPRESA, DESFOR), or empty. Throws db::DbError.
    QString VerificaCadastrados();

private:
    void posta();
    bool aplica();

    Tdm& m_dm;
    ui::MessageDialogs& m_dialogos;
    db::MemTable m_cds;
    bool m_aberto = false;
    Estado m_estado = Estado::Navegando;
    int m_pos = -1;   // the row being altered or, once posted, inserted
    RegistroCadastro m_registro;
    std::optional<QString> m_nomeContabilistaEntidade;
    std::map<int, std::optional<PessoaDesfor>> m_pessoas;
    std::map<int, QString> m_empresas;
};

} // namespace volda::shell

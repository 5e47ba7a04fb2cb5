/*
 * Checks a request to number one month's journal lines and writes their sequence numbers. Confirma
 * turns the typed code into a list of entities, has VerificaTravas test their lock dates and then
 * runs NumeraMes. That method takes its start from NumeroInicial and its ordered entries from
 * LancamentosDoMes, and does the updates in one writing transaction. CodigoTipoEntidade decides
 * both how lines merge into entries and which entities an update reaches, so the two steps have to
 * keep using the same rule.
 */
#include "shell/numeracao/NumeracaoContabil.h"

#include <map>
#include <memory>
#include <tuple>

#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageDialogs.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/Recusas.h"

namespace volda::shell {

namespace {

// " IN (:E0, :E1...)" over `coluna`, bound by bindEntidades.
QString emEntidades(const QString& coluna, const std::vector<int>& entidades)
{
    // For "A.UG" and two entities the result is " A.UG IN (:E0, :E1) "; the blanks at both ends
    // let callers join it straight to the SQL around it. An empty list would give "IN ()", which
    // is not valid SQL, so callers need at least one entity.
    QStringList marcas;
    for (size_t i = 0; i < entidades.size(); ++i)
        marcas << QStringLiteral(":E%1").arg(i);
    return QStringLiteral(" ") + coluna + QStringLiteral(" IN (") + marcas.join(QStringLiteral(", "))
        + QStringLiteral(") ");
}

void bindEntidades(db::Statement& st, const std::vector<int>& entidades)
{
    // The names are built from the same index as in emEntidades, so both must get the same list,
    // or a marker stays unbound or gets another entity's code.
    for (size_t i = 0; i < entidades.size(); ++i)
        st.bind(QStringLiteral("E%1").arg(i), entidades[i]);
}

std::optional<int> inteiroOuNulo(const db::Statement& st, const QString& coluna)
{
    // Keeps a null column apart from a stored 0, which matters for TIPO and for the kind of an
    // entry.
    return st.isNull(coluna) ? std::nullopt : std::optional<int>(int(st.int64(coluna)));
}

std::optional<QString> textoOuNulo(const db::Statement& st, const QString& coluna)
{
    return st.isNull(coluna) ? std::nullopt : std::optional<QString>(st.text(coluna));
}

// SESSION_LOG of the suite's logging triggers: off for the numbering, on
// again afterwards even when the numbering failed.
class LogSessaoDesligado {
public:
    explicit LogSessaoDesligado(db::Connection& conexao)
        : m_conexao(conexao)
    {
        // The setting is made by a statement of its own on the connection, outside the numbering
        // transaction, so rolling back the numbering does not decide whether logging comes back.
        m_conexao.executeImmediate(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'N')"));
    }
    ~LogSessaoDesligado()
    {
        // A destructor that throws while another exception unwinds the stack ends the program, so
        // a database error is swallowed here.
        try {
            m_conexao.executeImmediate(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('SESSION_LOG', 'S')"));
        } catch (const db::DbError&) {
            // A lost connection takes the session and its context with it.
        }
    }
    // A copy would switch logging on again when it died, while the numbering could still be
    // running.
    LogSessaoDesligado(const LogSessaoDesligado&) = delete;
    LogSessaoDesligado& operator=(const LogSessaoDesligado&) = delete;

private:
    db::Connection& m_conexao;
};

} // namespace

std::optional<QString> CodigoTipoEntidade(const QString& nome, std::optional<int> tipo)
{
    // The name wins over the TIPO: an entity of TIPO 2 whose name holds FUNDEB gets "03", not
    // "02".
    if (nome.contains(u"FUNDEB") || nome.contains(u"FUNDEF"))
        return QStringLiteral("03");
    if (!tipo)
        return std::nullopt;
    // The codes do not simply follow the TIPO: 9 gives "08" and 8 gives "09", 12 gives "10", and
    // 11 and 13 share "11". Entities with the same code are numbered together, so changing a pair
    // here also changes which lines merge into one entry.
    static const std::map<int, const char*> codigos{
        {1, "01"},  {2, "02"},  {4, "04"},  {5, "05"},  {6, "06"},  {7, "07"},  {9, "08"},
        {8, "09"},  {11, "11"}, {12, "10"}, {13, "11"}, {14, "12"}, {15, "13"}, {16, "14"},
    };
    const auto it = codigos.find(*tipo);
    if (it == codigos.end())
        return std::nullopt;
    return QString::fromLatin1(it->second);
}

NumeracaoContabil::NumeracaoContabil(db::Connection& conexao, ui::MessageDialogs& dialogos)
    : m_conexao(conexao)
    , m_dialogos(dialogos)
{
}

void NumeracaoContabil::mostra(const QString& texto)
{
    m_dialogos.messageBox(QStringLiteral("VOLDA"), texto, ui::BoxIcon::None, ui::Button::Ok);
}

std::vector<int> NumeracaoContabil::EntidadesDoGrupo(int grupo)
{
    std::vector<int> r;
    db::Transaction tr(m_conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select EMPRESA from TABEMPREL where GRUPO = :GRUPO order by EMPRESA"));
    st.bind("GRUPO", grupo);
    st.open();
    while (st.next())
        r.push_back(int(st.int64(0)));
    return r;
}

std::optional<QString> NumeracaoContabil::VerificaTravas(const std::vector<int>& entidades, int mes)
{
    db::Transaction tr(m_conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select EMPRESA, TRAVA, TRAVADIARIO from TABEMPRESA where")
                             + emEntidades(QStringLiteral("EMPRESA"), entidades)
                             + QStringLiteral("order by EMPRESA"));
    bindEntidades(st, entidades);
    st.open();
    bool algum = false;
    while (st.next()) {
        algum = true;
        // The first entity in code order that fails decides the message; later ones are not looked
        // at.
        if (st.isNull("TRAVA"))
            return QStringLiteral("Diário Razão não lançado para a Entidade");
        // TRAVA must reach the month asked for: with a TRAVA in March, month 4 is refused and
        // month 3 goes on to the next test.
        if (st.date("TRAVA").month() < mes)
            return QStringLiteral("Diário Razão não Lançado para o Mês");
        // TRAVADIARIO closes the months before its own: with a date in May, month 4 is refused and
        // month 5 passes. A null date closes nothing.
        if (!st.isNull("TRAVADIARIO") && mes < st.date("TRAVADIARIO").month())
            return QStringLiteral("Não é possivel acertar a numeração do lançamentos do diario, pois o mesmo "
                                  "esta travado até ")
                + st.date("TRAVADIARIO").toString(QStringLiteral("dd/MM/yyyy"));
    }
    // No row at all means none of the codes is in TABEMPRESA; that is refused like a missing TRAVA
    // instead of passing as unlocked.
    if (!algum)
        return QStringLiteral("Diário Razão não lançado para a Entidade");
    return std::nullopt;
}

int NumeracaoContabil::NumeroInicial(const std::vector<int>& entidades, int mes)
{
    // January has no month before it to continue from; the caller adds 1 before using the number,
    // so its first entry gets 1.
    if (mes <= 1)
        return 0;
    db::Transaction tr(m_conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select max(coalesce(SEQ_SAGRES, 0)) as COD from CONDIA_TCE "
                                        "where extract(month from DATAE) = :MES and")
                             + emEntidades(QStringLiteral("UG"), entidades));
    st.bind("MES", mes - 1);
    bindEntidades(st, entidades);
    st.open();
    return st.next() ? int(st.int64(0)) : 0;
}

std::vector<LancamentoNumeracao> NumeracaoContabil::LancamentosDoMes(const std::vector<int>& entidades, int mes)
{
    db::Transaction tr(m_conexao, db::Transaction::Mode::ReadOnly);
    // The type code is worked out here rather than in the query, so the rule of CodigoTipoEntidade
    // exists in one place only.
    std::map<int, std::optional<QString>> tipoDe;
    {
        db::Statement st(tr, QStringLiteral("select EMPRESA, NOME, TIPO from TABEMPRESA where")
                                 + emEntidades(QStringLiteral("EMPRESA"), entidades));
        bindEntidades(st, entidades);
        st.open();
        while (st.next())
            tipoDe[int(st.int64("EMPRESA"))] = CodigoTipoEntidade(st.text("NOME"), inteiroOuNulo(st, "TIPO"));
    }

    // Entries per entity from the database, merged here by entity-type code.
    using Chave = std::tuple<std::optional<QString>, std::optional<int>, QDate, QString, QString,
                             std::optional<QString>>;
    // The map does the merging and the sorting. The entity itself is not in the key, so lines of
    // entities 3 and 7 that share type code, kind, date, event, key and account group become one
    // entry with one number. An empty optional sorts before any value, so entries without a type
    // code come first. Reordering the tuple would change the numbers given.
    std::map<Chave, LancamentoNumeracao> lancamentos;
    // A kind of 0 is read as 1 while a null kind stays null; null events and keys become 'NC'. The
    // update in NumeraMes repeats these same expressions, so a change here must be made there too.
    db::Statement st(tr, QStringLiteral(
                             "select UG, DATAE, IE_N, EVENTO_N, CHAVE_N, GRUPO from ("
                             " select A.UG, A.DATAE, case when A.IE = 0 then 1 else A.IE end as IE_N,"
                             " coalesce(A.EVENTO, 'NC') as EVENTO_N, coalesce(A.CHAVE, 'NC') as CHAVE_N, C.GRUPO"
                             " from CONDIA_TCE A"
                             " inner join TABEMPRESA E on E.EMPRESA = A.UG"
                             " inner join CONPLA_TCE C on C.BALCO = A.BALCO"
                             " where extract(month from A.DATAE) = :MES and")
                             + emEntidades(QStringLiteral("A.UG"), entidades)
                             + QStringLiteral(") group by UG, DATAE, IE_N, EVENTO_N, CHAVE_N, GRUPO"));
    st.bind("MES", mes);
    bindEntidades(st, entidades);
    st.open();
    while (st.next()) {
        LancamentoNumeracao l;
        l.tipoEntidade = tipoDe[int(st.int64("UG"))];
        l.data = st.date("DATAE");
        l.ie = inteiroOuNulo(st, "IE_N");
        l.evento = st.text("EVENTO_N");
        l.chave = st.text("CHAVE_N");
        l.grupoConta = textoOuNulo(st, "GRUPO");
        // A second entity yielding the same key adds nothing; the entry already kept is equal to
        // it, since the key holds all its fields.
        lancamentos.try_emplace(Chave{l.tipoEntidade, l.ie, l.data, l.evento, l.chave, l.grupoConta}, l);
    }
    std::vector<LancamentoNumeracao> r;
    r.reserve(lancamentos.size());
    for (auto& [chave, l] : lancamentos)
        r.push_back(std::move(l));
    return r;
}

int NumeracaoContabil::NumeraMes(const std::vector<int>& entidades, int mes, const AndamentoNumeracao& andamento)
{
    // The locks are not tested here; Confirma does that first, and a direct caller has to do it
    // too. The start number and the entries are read before the writing transaction opens.
    int numero = NumeroInicial(entidades, mes);
    const std::vector<LancamentoNumeracao> lancamentos = LancamentosDoMes(entidades, mes);
    if (andamento.total)
        andamento.total(int(lancamentos.size()));

    // The entities of each entity-type code.
    std::map<QString, std::vector<int>> entidadesDoTipo;
    {
        db::Transaction tr(m_conexao, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select EMPRESA, NOME, TIPO from TABEMPRESA where")
                                 + emEntidades(QStringLiteral("EMPRESA"), entidades)
                                 + QStringLiteral("order by EMPRESA"));
        bindEntidades(st, entidades);
        st.open();
        while (st.next()) {
            // Entities without a type code are left out; their entries are skipped in the loop
            // below, so the list is not needed for them.
            if (const auto tipo = CodigoTipoEntidade(st.text("NOME"), inteiroOuNulo(st, "TIPO")))
                entidadesDoTipo[*tipo].push_back(int(st.int64("EMPRESA")));
        }
    }

    // Declared before the transaction and so destroyed after it: on failure the rollback comes
    // first, and only then is logging switched on again.
    LogSessaoDesligado log(m_conexao);
    db::Transaction tr(m_conexao);
    // One prepared update per type code, since the list of entities in its text differs from type
    // to type. Declared after the transaction, so the statements are gone before it ends on an
    // exception.
    std::map<QString, std::unique_ptr<db::Statement>> atualiza;
    int posicao = 0;
    for (const LancamentoNumeracao& l : lancamentos) {
        // Counted before the test, so skipped entries leave gaps. Starting from 120 with three
        // entries, the second without account group, the lines get 121 and 123, and 123 is
        // returned.
        ++numero;
        // Without entity-type code, kind or account group no line matches:
        // the entry only consumes its number.
        if (l.tipoEntidade && l.ie && l.grupoConta) {
            std::unique_ptr<db::Statement>& st = atualiza[*l.tipoEntidade];
            const std::vector<int>& doTipo = entidadesDoTipo[*l.tipoEntidade];
            if (!st) {
                // The conditions compare the same replaced values that LancamentosDoMes read, so a
                // line with kind 0 and a null event is found through 1 and 'NC'. Comparing the
                // bare columns would miss it.
                st = std::make_unique<db::Statement>(
                    tr, QStringLiteral("update CONDIA_TCE A set SEQ_SAGRES = :SEQ where")
                            + emEntidades(QStringLiteral("A.UG"), doTipo)
                            + QStringLiteral("and A.DATAE = :DATAE"
                                             " and (case when A.IE = 0 then 1 else A.IE end) = :IE"
                                             " and coalesce(A.EVENTO, 'NC') = :EVENTO"
                                             " and coalesce(A.CHAVE, 'NC') = :CHAVE"
                                             " and (select C.GRUPO from CONPLA_TCE C where C.BALCO = A.BALCO)"
                                             " = :GRUPO"));
                // The entities are bound once, when the statement is made; the values below change
                // with each entry.
                bindEntidades(*st, doTipo);
            }
            st->bind("SEQ", numero);
            st->bind("DATAE", l.data);
            st->bind("IE", *l.ie);
            st->bind("EVENTO", l.evento);
            st->bind("CHAVE", l.chave);
            st->bind("GRUPO", *l.grupoConta);
            st->execute();
        }
        // Skipped entries are reported too, so the position ends at the total announced before the
        // loop.
        if (andamento.avanca)
            andamento.avanca(++posicao);
    }
    // The statements belong to the transaction and are released before it is committed.
    atualiza.clear();
    tr.commit();
    return numero;
}

ResultadoNumeracao NumeracaoContabil::Confirma(const ParametrosNumeracao& p, const AndamentoNumeracao& andamento)
{
    if (p.mes < 1 || p.mes > 12) {
        mostra(QStringLiteral("Informe o Mês!!!"));
        return ResultadoNumeracao::Recusada;
    }
    std::vector<int> entidades;
    if (p.porGrupo) {
        if (p.grupo.trimmed().isEmpty()) {
            Mensagem(m_dialogos, RecusaCampoVazio(QStringLiteral("o Grupo de Entidade Contábil")),
                     ui::DialogType::Information);
            return ResultadoNumeracao::FaltaGrupo;
        }
        // Text that is not a code and a code not in the table lead to the same refusal. The lookup
        // runs only for a well-formed number.
        const auto grupo = CodigoDigitado(p.grupo);
        if (!grupo || !LocalizaGrupoNumeracao(m_conexao, p.grupo)) {
            MostraRecusa(m_dialogos, RecusaGrupoNaoEncontrado(p.grupo));
            return ResultadoNumeracao::FaltaGrupo;
        }
        entidades = EntidadesDoGrupo(*grupo);
        // The group was found in TABEMPGRUPO but its members come from TABEMPREL, so a known group
        // can still be empty.
        if (entidades.empty()) {
            // Numbering every entity in place of an empty group would renumber
            // entities nobody chose.
            Mensagem(m_dialogos, QStringLiteral("Nenhuma Empresa foi Encontrada Nesse Grupo(\"Consolidado\")!"),
                     ui::DialogType::Information);
            return ResultadoNumeracao::Recusada;
        }
    } else {
        if (p.entidade.trimmed().isEmpty()) {
            Mensagem(m_dialogos, RecusaCampoVazio(QStringLiteral("a Entidade Contábil")),
                     ui::DialogType::Information);
            return ResultadoNumeracao::FaltaEntidade;
        }
        const auto entidade = CodigoDigitado(p.entidade);
        if (!entidade || !LocalizaEntidadeNumeracao(m_conexao, p.entidade)) {
            MostraRecusa(m_dialogos, RecusaEntidadeNaoEncontrada(p.entidade));
            return ResultadoNumeracao::FaltaEntidade;
        }
        entidades = {*entidade};
    }

    if (const auto recusa = VerificaTravas(entidades, p.mes)) {
        mostra(*recusa);
        return ResultadoNumeracao::Recusada;
    }
    // Runs after the last check, so a refused request never starts the dialog's progress display.
    if (andamento.inicia)
        andamento.inicia();
    try {
        NumeraMes(entidades, p.mes, andamento);
    } catch (const db::DbError& e) {
        Mensagem(m_dialogos,
                 QStringLiteral("Não foi possível acertar a numeração dos lançamentos; nenhuma numeração do mês "
                                "foi alterada.\n")
                     + e.message(),
                 ui::DialogType::Error);
        return ResultadoNumeracao::Falhou;
    }
    mostra(QStringLiteral("Acerto de Sequencial do Lançamento efetuado com sucesso!!!"));
    return ResultadoNumeracao::Concluida;
}

std::optional<EntidadeNumeracao> LocalizaEntidadeNumeracao(db::Connection& conexao, const QString& codigo)
{
    const auto empresa = CodigoDigitado(codigo);
    if (!empresa)
        return std::nullopt;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select EMPRESA, NOME, CODAUDESP, TIPO from TABEMPRESA where EMPRESA = :E"));
    st.bind("E", *empresa);
    st.open();
    if (!st.next())
        return std::nullopt;
    return EntidadeNumeracao{st.text("NOME"), st.isNull("TIPO") ? QString() : st.text("TIPO")};
}

std::optional<QString> LocalizaGrupoNumeracao(db::Connection& conexao, const QString& codigo)
{
    const auto grupo = CodigoDigitado(codigo);
    if (!grupo)
        return std::nullopt;
    db::Transaction tr(conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select GRUPO, DESCRICAO from TABEMPGRUPO where GRUPO = :G"));
    st.bind("G", *grupo);
    st.open();
    if (!st.next())
        return std::nullopt;
    return st.text("DESCRICAO");
}

} // namespace volda::shell

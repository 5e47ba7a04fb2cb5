/*
 * Edits the table of units of measure through an in-memory copy. AbreTabela_CadastroMaterial loads
 * the copy, Altera checks and changes one cell in it, and Grava_CadastroMaterial writes the
 * changes back and loads again with the same filter. The filter is kept in members for that
 * reload. A fixed list of codes in this file serves both as the permitted values for SIGLA_TCE and
 * as the source of the help text.
 */
#include "shell/relacoes/CadastroMaterial.h"

#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesDialogo.h"
#include "shell/funcoes/Recusas.h"

namespace volda::shell {

namespace {

// Both pointers must be non-null: the help text reads the first character of descricao to see
// whether it is empty.
struct SiglaTCE {
    const char* sigla;
    const char* descricao;   // empty: the code alone in the help memo
};

// The court's unit-of-measure codes.
constexpr SiglaTCE kSiglas[] = {
    {"ADES", "adesivo"}, {"AMP", "ampola"}, {"ANO", "ano"}, {"BAND", "bandeja"},
    {"BAST", "bastão"}, {"BG", "bisnaga"}, {"BL", "bloco"}, {"BLD", "balde"},
    {"BLI", "blister"}, {"BLS", "bolsa"}, {"BOB", "bobina"}, {"BOMB", "bombona"},
    {"BOT", "botijão"}, {"BRR", "barra"}, {"CAP", "cápsula"}, {"CARR", "carretel"},
    {"CART", "cartela"}, {"CENTO", "cento"}, {"CH", ""}, {"CHI", ""},
    {"CHP", ""}, {"CIL", "cilindro"}, {"CJ", "conjunto"}, {"CM", "centímetro"},
    {"CMCOL", ""}, {"CN", ""}, {"COL", ""}, {"COM", "comprimido"},
    {"CR", ""}, {"CRG", ""}, {"CX", "caixa"}, {"DIA", "dia"},
    {"DOSE", "dose"}, {"DRG", "drágea"}, {"DZ", "dúzia"}, {"EIXO", "eixo"},
    {"EMB", "embalagem"}, {"ENV", "envelope"}, {"ES", ""}, {"FA", "frasco-ampola"},
    {"FD", "fardo"}, {"FITA", "fita"}, {"FL", "folha"}, {"FLAC", "flaconete"},
    {"FR", "frasco"}, {"FX", ""}, {"FXMES", ""}, {"G", "grama"},
    {"GB", "gigabyte"}, {"GAL", "galão"}, {"GFA", "garrafa"}, {"H", "hora"},
    {"HA", "hectare"}, {"JG", "jogo"}, {"KCAL", "quilocaloria"}, {"KG", "quilograma"},
    {"KGXKM", ""}, {"KIT", "kit"}, {"KM", "quilômetro"}, {"KM2", "quilômetro quadrado"},
    {"KMROD", "quilômetro rodado"}, {"KWH", "quilowatt-hora"}, {"KWP", "quilowatt-pico"}, {"L", "litro"},
    {"LB", "libra"}, {"LDIL", ""}, {"LT", "lata"}, {"LXKM", ""},
    {"M", "metro"}, {"M2", "metro quadrado"}, {"M2MES", ""}, {"M2XKM", ""},
    {"M3", "metro cúbico"}, {"M3XKM", ""}, {"MB", "megabyte"}, {"MC", ""},
    {"MD", ""}, {"MES", "mês"}, {"MG", "miligrama"}, {"MIL", "milheiro"},
    {"MIN", "minuto"}, {"ML", "mililitro"}, {"MOL", ""}, {"MWH", "megawatt-hora"},
    {"MXMES", ""}, {"NOV", "novelo"}, {"PAC", "pacote"}, {"PAR", "par"},
    {"PAS", "pastilha"}, {"PC", "peça"}, {"PF", ""}, {"PG", ""},
    {"POS", ""}, {"POT", "pote"}, {"PT", ""}, {"RD", ""},
    {"REF", "refil"}, {"RL", "rolo"}, {"RLT", ""}, {"RM", "resma"},
    {"SC", "saco"}, {"SCH", "sachê"}, {"SECAO", "seção"}, {"SEM", ""},
    {"SEMAN", "semana"}, {"SER", ""}, {"SUP", "supositório"}, {"T", "tonelada"},
    {"TB", "tubo"}, {"TBT", "tablete"}, {"TERA", "terabyte"}, {"TIRA", "tira"},
    {"TL", ""}, {"TM", ""}, {"TO", ""}, {"TRN", ""},
    {"TST", "teste"}, {"TX", ""}, {"TXKM", ""}, {"UN", "unidade"},
    {"UNMES", ""}, {"UNXKM", ""}, {"UST", "Unidade de Serviço Técnico"}, {"VD", "vidro"},
    {"VG", ""},
};

} // namespace

CadastroMaterial::CadastroMaterial(db::Connection& conexao, ui::MessageDialogs& dialogos,
                                   TrataErroLinha trataErro)
    : m_conexao(conexao)
    , m_dialogos(dialogos)
    , m_trataErro(std::move(trataErro))
{
}

void CadastroMaterial::AbreTabela_CadastroMaterial(FiltroMaterial filtro, const QString& texto)
{
    // Kept for the reload after a save. That reload passes m_texto itself as `texto`, so the
    // assignment below may be a harmless self-assignment.
    m_filtro = filtro;
    m_texto = texto;
    QString where;
    // An empty text, or a filter other than the two named here, leaves `where` empty and lists
    // every row.
    if (!texto.isEmpty()) {
        if (filtro == FiltroMaterial::Descricao)
            where = QStringLiteral(" WHERE DESCRICAO like :FILTRO ");
        else if (filtro == FiltroMaterial::Sigla)
            where = QStringLiteral(" WHERE SIGLA like :FILTRO ");
    }
    db::Transaction tr(m_conexao, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("SELECT SIGLA, DESCRICAO, SIGLA_TCE FROM CADUNIMEDIDA ") + where
                             + QStringLiteral(" ORDER BY SIGLA"));
    // The parameter exists only when a condition was added, so the binding follows the same test.
    // "cai" is sent as "%cai%" and is found anywhere in the column.
    if (!where.isEmpty())
        st.bind("FILTRO", QStringLiteral("%") + texto + QStringLiteral("%"));
    // The rows are copied into memory before the commit, so editing goes on without an open
    // transaction.
    m_cdsAux.load(st);
    tr.commit();
}

bool CadastroMaterial::Grava_CadastroMaterial()
{
    // Without changes nothing is sent to the database, yet the success message and the reload
    // below still follow.
    if (m_cdsAux.hasChanges()) {
        db::MemTable::ApplyOptions o;
        o.tableName = QStringLiteral("CADUNIMEDIDA");
        o.mode = db::MemTable::UpdateMode::WhereAll;
        // The callback passes the error text to the handler, if one was given, and answers Skip.
        // The outcome is decided by the returned count, not by the callback.
        const int erros = m_cdsAux.applyAllOrNothing(m_conexao, o, [this](const db::MemTable::ApplyError& e) {
            if (m_trataErro)
                m_trataErro(e.error.message());
            return db::MemTable::ReconcileAction::Skip;
        });
        // Returns before the reload, which would read the stored rows over the user's edits.
        if (erros > 0) {
            Mensagem(m_dialogos, QStringLiteral("Erro ao Gravar o Registro!"), ui::DialogType::Error);
            return false;
        }
    }
    Mensagem(m_dialogos, QStringLiteral("Salvo com sucesso!"), ui::DialogType::Information);
    AbreTabela_CadastroMaterial(m_filtro, m_texto);
    return true;
}

// Trims the value, checks it by column and only then stores it. A refusal shows its message and
// returns false with the cell unchanged. Columns other than SIGLA_TCE and SIGLA are stored without
// a check.
bool CadastroMaterial::Altera(int pos, const QString& campo, const QString& valor)
{
    const QString texto = valor.trimmed();
    // The comparison is case-sensitive: "KG" passes and "kg" is refused. An empty code is
    // permitted here and becomes null below.
    if (campo == u"SIGLA_TCE" && !texto.isEmpty() && !SiglasTCE().contains(texto)) {
        MostraRecusa(m_dialogos, RecusaForaDaLista(QStringLiteral("A Unidade de Medida do TCE"), texto,
                                                   QStringLiteral("Unidades de Medida do TCE")));
        return false;
    }
    if (campo == u"SIGLA" && texto.isEmpty()) {
        MostraRecusa(m_dialogos, RecusaCampoVazio(QStringLiteral("a Unidade de Medida")));
        return false;
    }
    // Text of blanks alone is stored as null, not as an empty string; for SIGLA that case has
    // already been refused above.
    m_cdsAux.setValue(pos, campo, texto.isEmpty() ? db::Value() : db::Value(texto));
    return true;
}

const QStringList& CadastroMaterial::SiglasTCE()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList lista = [] {
        QStringList l;
        for (const SiglaTCE& s : kSiglas)
            l << QString::fromUtf8(s.sigla);
        return l;
    }();
    return lista;
}

QStringList CadastroMaterial::TextoAjuda()
{
    // The empty third entry puts a blank line between the introduction and the codes.
    QStringList linhas{QStringLiteral("Informar a sigla da Unidade de Medida "),
                       QStringLiteral("conforme padrão disponibilizado pelo TCE."), QString()};
    for (const SiglaTCE& s : kSiglas) {
        QString l = QString::fromUtf8(s.sigla);
        // A code with a description gives "CX caixa"; one without gives just "CH", with no
        // trailing blank.
        if (*s.descricao)
            l += QLatin1Char(' ') + QString::fromUtf8(s.descricao);
        linhas << l;
    }
    return linhas;
}

} // namespace volda::shell

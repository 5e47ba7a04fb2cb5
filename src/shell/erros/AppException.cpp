/*
 * Turns an exception's kind, text and client code into an ErrorReport: the message boxes to show
 * and whether the connection should be reopened. ClassificaExcecao() is the entry that picks the
 * route by kind; client errors are looked up by number, database errors go through the ordered
 * text rules of RegrasMensagemBanco(), and kinds without a route of their own get a shorter set of
 * text tests. The first rule that matches decides the text, so the order of the tests is part of
 * the behaviour. Nothing is shown or reconnected here; the report only carries the decision.
 */
#include "shell/erros/AppException.h"

#include "shell/erros/TextoErro.h"

namespace volda::shell {

namespace {

using ui::BoxIcon;

const QString kAtencao = QStringLiteral("Atenção");
const QString kEstrutura = QStringLiteral("ERRO DE ESTRUTURA");

// Support contact of the corruption text; fixed values of this installation.
const QString kContatoSuporte = QStringLiteral("o Suporte Técnico da Quellvar");
const QString kEmailSuporte = QStringLiteral("suporte@quellvar.com.br");

ErrorBox caixa(const QString& text, BoxIcon icon = BoxIcon::Information,
               const QString& caption = kAtencao)
{
    return ErrorBox{caption, text, icon};
}

// Reports are built here with reconnect off; falhaConexao() is the one caller that turns it on.
ErrorReport umaCaixa(ErrorBox box, bool reconnect = false)
{
    ErrorReport r;
    r.boxes.push_back(std::move(box));
    r.reconnect = reconnect;
    return r;
}

QString dq(const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }

// The "Como: ..." line shared by the structure advices.
QString linhaComo()
{
    return QStringLiteral("Como: ") + dq(QStringLiteral("Módulo Principal")) + QStringLiteral("- Menu ")
        + dq(QStringLiteral("Utilitarios")) + QStringLiteral("-")
        + dq(QStringLiteral("Atualização da Base de Dados")) + QStringLiteral(" !!!");
}

// Name between the quotes after "Field ": from the second character after
// "Field " up to the next apostrophe, or the end of the message.
QString nomeDoCampo(const QString& message)
{
    // Both callers run only after the message was seen to contain "Field" in this exact case, so f
    // is a real position. In "Tab: Field 'Nome' not found" f is 5; adding 7 skips the word, the
    // space and the quote, so the name runs from 12 to the quote at 16.
    const qsizetype f = message.indexOf(QStringLiteral("Field"));
    const qsizetype start = f + 7;
    // A message that stops right after "Field" has no name to cut out, and the advice then shows
    // empty quotes.
    if (start >= message.size())
        return {};
    const qsizetype end = message.indexOf(QLatin1Char('\''), start);
    return end < 0 ? message.mid(start) : message.mid(start, end - start);
}

QString adviceCampo(const QString& message)
{
    const qsizetype f = message.indexOf(QStringLiteral("Field"));
    // The table name stands before "Field", followed by two separator characters: "Tab: Field
    // 'Nome'" has f = 5, and left(3) gives "Tab". A message that begins with "Field" names no
    // table, so the text stays empty.
    const QString tabela = f >= 2 ? message.left(f - 2) : QString();
    return QStringLiteral("O Campo ") + dq(nomeDoCampo(message)) + QStringLiteral(" não foi encontrado na tabela ")
        + tabela + QStringLiteral("!! \rAtualize a estrutura dos arquivos!!!\r") + linhaComo()
        + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a ")
        + dq(QStringLiteral("Definição das tabelas")) + QStringLiteral("-") + dq(QStringLiteral("TABDEF"))
        + QStringLiteral(" pelo ") + dq(QStringLiteral("ATUALIZADOR AUTOMÁTICO"))
        + QStringLiteral(" ou pela internet no site.");
}

// Differs from adviceCampo() in the menu entry it sends the user to: the structure correction, not
// the database update of linhaComo(). That is why the path is spelt out here.
QString adviceTipo(const QString& message)
{
    return QStringLiteral("O Tipo do Campo ") + dq(nomeDoCampo(message))
        + QStringLiteral(" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\rEntre no ")
        + dq(QStringLiteral("Módulo Principal")) + QStringLiteral("- Menu ") + dq(QStringLiteral("Utilitarios"))
        + QStringLiteral("-") + dq(QStringLiteral("Correção da Base de Dados")) + QStringLiteral(" - ")
        + dq(QStringLiteral("Correção da Estrutura"))
        + QStringLiteral("!!!\r\rCaso a atualização não resolver o problema, atualize a ")
        + dq(QStringLiteral("Definição das tabelas")) + QStringLiteral(" pela internet no site.");
}

// Expects the bare table name; ClassificaExcecao() has already cut it out of the engine's message.
QString adviceTabela(const QString& tabela)
{
    return QStringLiteral("A Tabela ") + dq(tabela)
        + QStringLiteral(" não foi encontrada no banco de dados !! \rAtualize a estrutura dos arquivos!!!\r")
        + linhaComo() + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a ")
        + dq(QStringLiteral("Definição das tabelas")) + QStringLiteral("-") + dq(QStringLiteral("TABDEF"))
        + QStringLiteral(" pelo atualizador automático ou pela internet no site. ");
}

// Unlike adviceCampo(), this names no table, because the caller extracts only the column from the
// message.
QString adviceColuna(const QString& coluna)
{
    return QStringLiteral("O Campo ") + dq(coluna)
        + QStringLiteral(" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\r")
        + linhaComo() + QStringLiteral("\r\rCaso a atualização não resolver o problema, atualize a ")
        + dq(QStringLiteral("Definição das tabelas")) + QStringLiteral("-") + dq(QStringLiteral("TABDEF"))
        + QStringLiteral(" através do módulo ") + dq(QStringLiteral("atualizador automático via internet"))
        + QStringLiteral(" ou pelo site.");
}

// "0 is not a valid value for field 'X'. The allowed range is 1 to 100."
QString textoFaixa(const QString& message)
{
    static const QString frase = QStringLiteral("is not a valid value for field");
    static const QString faixa = QStringLiteral("The allowed range is");
    // The caller has already matched this phrase, so p is valid. In the example above p is 2 and
    // the value is "0 ", trimmed when the sentence is put together.
    const qsizetype p = message.indexOf(frase);
    const QString valor = message.left(p);
    const qsizetype r = message.indexOf(faixa, p);
    QString campo;
    // The phrase is 30 characters long, so in the example the search starts at 32 and finds the
    // opening quote at 33.
    const qsizetype q = message.indexOf(QLatin1Char('\''), p + frase.size());
    if (q >= 0) {
        // Looks backwards from the range phrase for the closing quote with its period and space,
        // so an apostrophe inside the field name does not cut it short. In the example r is 38 and
        // fim is 35, which leaves "X".
        qsizetype fim = r >= 0 ? message.lastIndexOf(QStringLiteral("'. "), r) : -1;
        // Without a range phrase, or when no such ending lies after the opening quote, the next
        // apostrophe closes the name; if there is none either, the name runs to the end of the
        // message.
        if (fim < q + 1)
            fim = message.indexOf(QLatin1Char('\''), q + 1);
        campo = fim < 0 ? message.mid(q + 1) : message.mid(q + 1, fim - q - 1);
    }
    QString minimo;
    QString maximo;
    if (r >= 0) {
        const qsizetype inicio = r + faixa.size();
        // The search starts after the range phrase, so a "to" in the value or field name is not
        // mistaken for the separator. Without a "to" the rest counts as the minimum and the
        // maximum stays empty.
        const qsizetype to = message.indexOf(QStringLiteral("to"), inicio);
        if (to < 0) {
            minimo = message.mid(inicio);
        } else {
            minimo = message.mid(inicio, to - inicio);
            maximo = message.mid(to + 2);
        }
    }
    campo = trimText(campo);
    // These two field names are replaced by wording the user can read; any other name is shown as
    // it came. The comparison is exact, which is why the name is trimmed first.
    if (campo == QStringLiteral("PercConsumo"))
        campo = QStringLiteral("Percentual de Consumo");
    else if (campo == QStringLiteral("PercPerda"))
        campo = QStringLiteral("Percentual da Perda");
    return QStringLiteral("O Valor Informado de: <") + trimText(valor)
        + QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + campo
        + QStringLiteral(">  deve estar entre  <") + trimText(minimo) + QStringLiteral(">  e  <")
        + trimText(maximo) + QStringLiteral("%>");
}

// The one text-based result that asks for a reconnection. The original message is kept at the end
// of the box.
ErrorReport falhaConexao(const QString& message)
{
    return umaCaixa(caixa(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + message), true);
}

} // namespace

// Returns nullopt for an unlisted code, so the caller can tell "no text known" from a text to
// show. Some entries append the driver's message, which tells the user more, such as the server
// name; the others replace it entirely.
std::optional<QString> MensagemErroInterBase(long iscCode, const QString& message)
{
    switch (iscCode) {
    case 335544321:
        return QStringLiteral("Expressão numérica inválida ou string truncada. Contate Suporte");
    case 335544324:
        return QStringLiteral("Endereço inválido para o Banco de dados. Conexão não está Ativa") + message;
    case 335544346:
        return QStringLiteral("Tabelas de Sistema Corrompidas");
    case 335544363:
        return QStringLiteral("Operação inválida. Transação inválida ou Nula. Reinicie o Computador ");
    case 335544375:
        return QStringLiteral("O Serviço do Interbase está desligado.\rCausas prováveis:\r"
                              "(*) O Interbase Server não foi instalado\r"
                              "(*) O Interbase Server foi desinstalado do Servidor\r"
                              "(*) O Serviço do Interbase Server não está sendo ativado na inicalização do Windows\r"
                              "digite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo");
    case 335544402:
    case 335544415:
        return QStringLiteral("Internal ERROR. ") + message;
    case 335544404:
        return QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate ")
            + kContatoSuporte + QStringLiteral("\rou email ") + kEmailSuporte;
    case 335544451:
        return QStringLiteral("A atualização atual conflita com outro processo na rede\r"
                              "O Registro pode estar sendo atualizado por outro Usuário");
    case 335544466:
        return QStringLiteral("Este registro não pode ser excluído porque\r"
                              "Existem outros que dependem dele e que não foram excluídos");
    case 335544472:
        return QStringLiteral("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador")
            + message;
    case 335544517:
        return QStringLiteral("Exceção encontrata no banco de dados. ") + message;
    case 335544531:
        return QStringLiteral("Voce não pode entrar com um Registro NULO.");
    case 335544665:
        return QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado");
    case 335544676:
        return QStringLiteral("Falta de Memória no Servidor Interbase");
    case 335544706:
        return QStringLiteral("O Nome do Servidor não foi Encontrado ") + message;
    case 335544721:
        return QStringLiteral("O servidor de rede selecionado no SetupServer não foi encontrado ") + message;
    case 335544722:
        return QStringLiteral("Erro na Conexão de Rede Local ") + message;
    case 335544726:
        return QStringLiteral("Erro Lendo dados da Conexão. Contate o Adminstrador da Rede");
    case 335544741:
        return QStringLiteral("Base de Dados está fora do ar. Favor entrar\r"
                              "em contato com o responsável pela rede na \r"
                              "localidade selecionada ou tente mais tarde.");
    case 335544751:
        return QStringLiteral("O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido");
    case 335544753:
        return QStringLiteral("Usuário Já Existente no Interbase");
    case 335544754:
        return QStringLiteral("Erro Adicionando Usuário");
    case 335544755:
        return QStringLiteral("Erro Modificando dados do Usuário");
    case 335544756:
        return QStringLiteral("Erro deletando Usuário do Servidor Interbase");
    default:
        return std::nullopt;
    }
}

ErrorReport RegrasMensagemBanco(const QString& m)
{
    // The upper-cased copy serves the tests that must match in any case; has() and is() compare
    // the message as spelt.
    const QString upper = upperText(m);
    // has() accepts the text anywhere in the message, while is() demands that it be the whole
    // message.
    auto has = [&m](const char* s) { return m.contains(QLatin1String(s)); };
    auto is = [&m](const char* s) { return m == QLatin1String(s); };

    // "Field" is tested with its exact case because adviceCampo() and nomeDoCampo() search for
    // that same spelling to take their offsets.
    if (has("Field") && upper.contains(QLatin1String("NOT FOUND")))
        return umaCaixa(caixa(adviceCampo(m), BoxIcon::Information, kEstrutura));
    if (has("Field") && upper.contains(QLatin1String("IS NOT OF THE EXPECTED TYPE")))
        return umaCaixa(caixa(adviceTipo(m), BoxIcon::Information, kEstrutura));
    // Must come before the has("Key violation") rule further down, which would match this text
    // too. The bare message gets a warning here; a longer one is shown there with its details.
    if (is("Key violation"))
        return umaCaixa(caixa(QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"),
                              BoxIcon::Warning));
    if (is("Master has detail records. Cannot delete or modify."))
        return umaCaixa(caixa(QStringLiteral("Não é possivel deletar este registro.\r"
                                             "Está sendo utilizado em outro(s) cadastro(s).\r\r"
                                             "Verifique e tente novamente...")));
    if (has("a valid date"))
        return umaCaixa(caixa(QStringLiteral("Data inválida, favor redigitá-la.")));
    // In "Field 'X' must have a value" p is 10, so mid(6, 3) gives "'X'" with its quotes. A
    // position of 7 or less leaves no room for a name, and the sentence is shown without one.
    if (const qsizetype p = m.indexOf(QLatin1String("must have a value")); p >= 0) {
        // The platform text is Field 'X' must have a value: keep 'X'.
        const QString nome = p - 7 > 0 ? m.mid(6, p - 7) : QString();
        return umaCaixa(caixa(QStringLiteral("O Campo ") + nome + QStringLiteral(" deve ser preenchido!!")));
    }
    if (has("Record locked by another user"))
        return umaCaixa(caixa(QStringLiteral("Acesso ao registro foi negado.\r\r"
                                             "O mesmo esta em uso por outro usuário.\r\r"
                                             "Verifique, ou tente mais tarde.")));
    if (is("Record/Key deleted"))
        return umaCaixa(caixa(QStringLiteral("Este registro foi excluído por outro usuário!!")));
    if (has("Field value required")) {
        const qsizetype f = m.indexOf(QLatin1String("Field:"));
        const QString nome = m.mid(f + 7, f + 28);
        return umaCaixa(caixa(QStringLiteral("O Campo ") + nome + QStringLiteral(" deve ser preenchido!!")));
    }
    if (is("Cannot perform this operation on a closed dataset"))
        return umaCaixa(caixa(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!")));
    if (has("There is no default printer currently selected"))
        return umaCaixa(caixa(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão.")));
    if (has("Table does not exist")) {
        const qsizetype f = m.indexOf(QLatin1String("File:"));
        // With "File: CLIENTES.DB" at f, adding 6 steps over the five-character label and one
        // separator, and the rest of the message is taken as the name.
        return umaCaixa(caixa(QStringLiteral("O Arquivo não existe. -> ") + m.mid(f + 6)));
    }
    if (has("Dataset not in edit or insert mode"))
        return umaCaixa(caixa(QStringLiteral("O Arquivo não está em modo edição ou inserção!!")));
    if (has("Cannot focus a disable"))
        return umaCaixa(caixa(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!")));
    if (has("empty dataset"))
        return umaCaixa(caixa(QStringLiteral("Operação inválida em uma tabela vazia!!")));
    if (has("Circular datalinks are not"))
        return umaCaixa(caixa(QStringLiteral("Ocorreu um Circular Datalink!!")));
    if (has("is not a valid floating point"))
        return umaCaixa(caixa(QStringLiteral("Número inválido favor redigitá-lo!")));
    // Catches messages that hold more than the two words and appends them, so the constraint or
    // table they mention stays visible.
    if (has("Key violation"))
        return umaCaixa(caixa(QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + m));
    if (has("Invalid input value."))
        return umaCaixa(caixa(QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], "
                                             "Pressione [Esc] para retornar o conteúdo anterior")));
    // This test guarantees textoFaixa() the phrase from which it takes all its positions.
    if (has("is not a valid value for field"))
        return umaCaixa(caixa(textoFaixa(m)));
    // Stands after the specific rules, so a message that one of them recognises does not ask for a
    // reconnection through its text.
    if (upper.contains(QLatin1String("UNABLE TO COMPLETE")))
        return falhaConexao(m);
    // An unrecognised message is passed on unchanged. ClassificaExcecao() relies on this: box text
    // equal to the message is its sign that no rule matched, so adding a prefix here would stop
    // the translation from being used.
    if (!m.isEmpty())
        return umaCaixa(caixa(m));
    // An empty message gives a report without boxes.
    return {};
}

// A report without boxes is a normal result that callers must accept: it occurs for an unlisted
// client code, for an empty database message and for an access violation outside a debugger.
ErrorReport ClassificaExcecao(const ExceptionInfo& info)
{
    const QString& m = info.message;
    switch (info.kind) {
    case ExceptionKind::InterBaseClient: {
        ErrorReport r;
        // An unlisted code adds no box, yet the report can still ask for a reconnection through
        // the flag set below.
        if (auto texto = MensagemErroInterBase(info.iscCode, m))
            r.boxes.push_back(caixa(*texto));
        // A lost connection is reopened whatever text it got.
        r.reconnect = info.connectionLost;
        return r;
    }
    case ExceptionKind::FireDac: {
        // Both fragments must be present, in any case. The check comes before the general rules
        // because they have no entry for a client library of the wrong architecture and would show
        // the driver's text alone.
        const QString lower = m.toLower();
        if (lower.contains(QLatin1String("cannot load vendor library"))
            && lower.contains(QLatin1String("architecture")))
            return umaCaixa(caixa(QStringLiteral("DLL de conexão “FBCLIENT.DLL” do Firebird instalado no servidor "
                                                 "deve ser de mesma versão e 32 bits (x86).\r\r")
                                      + m,
                                  BoxIcon::Error));
        return RegrasMensagemBanco(m);
    }
    case ExceptionKind::Database: {
        // The size test below comes before boxes[0] is read, because an empty message yields no
        // box at all; in that case the translation is not used either.
        ErrorReport r = RegrasMensagemBanco(m);
        // No rule knew it (the engine's English text as is): the Portuguese
        // sentence, the technical text as the details part.
        if (!info.traducao.isEmpty() && r.boxes.size() == 1 && r.boxes[0].text == m)
            r.boxes[0].text = info.traducao + QStringLiteral("\r\rDetalhes técnicos:\r")
                              + QString(info.detalhes).replace(u'\n', u'\r');
        // Combined with "or" so that a reconnection already requested by the "unable to complete"
        // rule is not cleared when connectionLost is false.
        r.reconnect = r.reconnect || info.connectionLost;
        return r;
    }
    case ExceptionKind::Conversion:
        return umaCaixa(caixa(QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão "
                                             "dentro da faixa permitida! O seguinte Erro Ocorreu:")
                              + m));
    case ExceptionKind::AccessViolation:
        // Without a debugger attached the violation yields an empty report, so the user sees no
        // box for it.
        if (!info.debuggerAttached)
            return {};
        return umaCaixa(caixa(QStringLiteral("Erro de violação de compartilhamento de Memória.\r"
                                             "Erro interno da aplicação.Anote o módulo que você está operando\r"
                                             " e contate seu representante...\r\r")
                              + m));
    case ExceptionKind::Other:
        break;
    }

    // Reached only by kinds the switch did not return for. These messages do not pass through
    // RegrasMensagemBanco(), so the tests they need are made here.
    const QString upper = upperText(m);
    if (upper.contains(QLatin1String("TABLE UNKNOWN"))) {
        // "Table unknown" and one separator, then the name up to its line end.
        const qsizetype lf = m.indexOf(QLatin1Char('\n'), 14);
        const QString tabela = lf < 0 ? m.mid(14) : m.mid(14, lf - 14);
        return umaCaixa(caixa(adviceTabela(tabela), BoxIcon::Information, kEstrutura));
    }
    // Tested after the table rule, so a message holding both phrases is reported as a missing
    // table.
    if (const qsizetype u = upper.indexOf(QLatin1String("COLUMN UNKNOWN")); u >= 0) {
        const qsizetype inicio = upper.indexOf(QLatin1String("UNKNOWN")) + 8;
        const qsizetype lf = m.indexOf(QLatin1Char('\n'), inicio);
        QString coluna = lf < 0 ? m.mid(inicio) : m.mid(inicio, lf - inicio);
        // Bounds the name when no line feed ends it and the rest of a long message was taken;
        // shorter names are unaffected.
        coluna.truncate(19999);
        return umaCaixa(caixa(adviceColuna(coluna), BoxIcon::Information, kEstrutura));
    }
    // Repeats the lost-connection rule of RegrasMensagemBanco(), so that such a text asks for a
    // reconnection for these kinds as well.
    if (upper.contains(QLatin1String("UNABLE TO COMPLETE")))
        return falhaConexao(m);
    // Last resort: the text is shown behind a fixed introduction. Unlike the database rules, this
    // gives a box even when the message is empty.
    return umaCaixa(caixa(QStringLiteral("O seguinte erro ocorreu...\rErro: ") + m));
}

} // namespace volda::shell

#include "shell/relatorios/RelatorioLinhaComando.h"

#include <exception>

#include "shell/basedados/Tdm.h"

namespace volda::shell {

bool pedeRelatorio(const QStringList& args)
{
    return args.contains(QStringLiteral("--relatorio"));
}

std::optional<OpcoesRelatorio> parseOpcoesRelatorio(const QStringList& args, QString* erro)
{
    OpcoesRelatorio o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        QString* alvo = nullptr;
        if (a == QStringLiteral("--relatorio"))
            alvo = &o.nome;
        else if (a == QStringLiteral("--mes"))
            alvo = &o.mes;
        else if (a == QStringLiteral("--pdf"))
            alvo = &o.pdf;
        else if (a == QStringLiteral("--pasta-kolv"))
            alvo = &o.pastaKolv;
        else if (a == QStringLiteral("--entidade"))
            alvo = &o.entidade;
        else if (a == QStringLiteral("--escopo"))
            alvo = &o.escopo;
        if (!alvo) {
            *erro = QStringLiteral("Opção desconhecida: %1").arg(a);
            return std::nullopt;
        }
        if (i + 1 >= args.size() || args.at(i + 1).startsWith(QStringLiteral("--"))) {
            *erro = QStringLiteral("Falta o valor de %1.").arg(a);
            return std::nullopt;
        }
        *alvo = args.at(++i);
    }
    if (o.nome.isEmpty()) {
        *erro = QStringLiteral("Informe o relatório com --relatorio.");
        return std::nullopt;
    }
    if (o.pdf.isEmpty()) {
        *erro = QStringLiteral("Informe o arquivo PDF com --pdf.");
        return std::nullopt;
    }
    if (!o.mes.isEmpty()) {
        bool ok = false;
        const int m = o.mes.toInt(&ok);
        if (!ok || m < 1 || m > 12) {
            *erro = QStringLiteral("Mês inválido: %1 (use 01 a 12).").arg(o.mes);
            return std::nullopt;
        }
        o.mes = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    }
    return o;
}

QString usoRelatorio(const QList<RelatorioHeadless>& registro)
{
    QString s = QStringLiteral(
        "Uso: volda --relatorio NOME --mes MM --pdf ARQUIVO [--pasta-kolv PASTA] [--entidade N]\n"
        "       [--escopo consolidado|executivo|legislativo|unidade|rpps]\n"
        "Relatórios:\n");
    for (const RelatorioHeadless& r : registro)
        s += QStringLiteral("  %1  %2\n").arg(r.nome, -12).arg(r.descricao);
    return s;
}

int executaRelatorio(const OpcoesRelatorio& opcoes, const QList<RelatorioHeadless>& registro, Tdm& dm,
                     ui::MessageDialogs& dialogs, QTextStream& out, QTextStream& err)
{
    for (const RelatorioHeadless& r : registro) {
        if (r.nome.compare(opcoes.nome, Qt::CaseInsensitive) != 0)
            continue;
        ContextoRelatorio ctx{dm, dialogs, out, opcoes};
        try {
            if (!r.gera(ctx))
                return 1;
        } catch (const std::exception& e) {
            err << QString::fromUtf8(e.what()) << Qt::endl;
            return 1;
        }
        out << QStringLiteral("Relatório gravado em %1").arg(opcoes.pdf) << Qt::endl;
        return 0;
    }
    err << QStringLiteral("Relatório desconhecido: %1").arg(opcoes.nome) << Qt::endl << usoRelatorio(registro);
    return 2;
}

} // namespace volda::shell

#include "reports/annex/LayoutsDados.h"

#include <deque>
#include <map>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "reports/annex/ExercicioLayout.h"

namespace volda::reports::anexo {

namespace {

struct Entrada {
    QString nome;
    int de = 0;
    int ate = 0;
    QString variante;
    SecaoLayout secao;
};

// One data file; the texts the rows point to live as long as the program.
struct Arquivo {
    std::vector<Entrada> entradas;
    std::deque<QByteArray> textos;

    const char* guarda(const QByteArray& texto)
    {
        textos.push_back(texto);
        return textos.back().constData();
    }
};

[[noreturn]] void falha(const QString& arquivo, int linha, const char* motivo)
{
    throw std::logic_error(QStringLiteral("layout %1, linha %2: %3").arg(arquivo).arg(linha).arg(QLatin1String(motivo))
                               .toStdString());
}

int inteiro(const QByteArray& campo, const QString& arquivo, int linha)
{
    bool ok = false;
    const int v = campo.trimmed().toInt(&ok);
    if (!ok)
        falha(arquivo, linha, "número inválido");
    return v;
}

void le(const QString& caminho, const QString& nome, Arquivo& a)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        falha(nome, 0, "arquivo ilegível");
    int n = 0;
    Entrada* atual = nullptr;
    while (!f.atEnd()) {
        QByteArray linha = f.readLine();
        ++n;
        while (linha.endsWith('\n') || linha.endsWith('\r'))
            linha.chop(1);
        if (linha.trimmed().isEmpty() || linha.startsWith('#'))
            continue;
        if (linha.startsWith('[')) {
            if (!linha.endsWith(']'))
                falha(nome, n, "seção sem ]");
            const QStringList partes =
                QString::fromUtf8(linha.mid(1, linha.size() - 2)).split(u' ', Qt::SkipEmptyParts);
            if (partes.size() < 2 || partes.size() > 3)
                falha(nome, n, "seção sem nome e exercícios");
            Entrada e;
            e.nome = partes[0];
            const QStringList anos = partes[1].split(u'-');
            e.de = inteiro(anos.first().toLatin1(), nome, n);
            e.ate = inteiro(anos.last().toLatin1(), nome, n);
            if (partes.size() == 3)
                e.variante = partes[2];
            a.entradas.push_back(std::move(e));
            atual = &a.entradas.back();
            continue;
        }
        if (!atual)
            falha(nome, n, "linha fora de seção");
        if (linha.startsWith("L|")) {
            // The description may hold anything but the field separator; it
            // ends at the last one.
            const qsizetype fim = linha.lastIndexOf('|');
            const QList<QByteArray> c = linha.left(fim).split('|');
            if (c.size() != 9 || fim != linha.size() - 1)
                falha(nome, n, "linha com campos a mais ou a menos");
            atual->secao.linhas.push_back({inteiro(c[1], nome, n), inteiro(c[2], nome, n), inteiro(c[3], nome, n),
                                           inteiro(c[4], nome, n), a.guarda(c[5]), a.guarda(c[6]),
                                           inteiro(c[7], nome, n), a.guarda(c[8])});
        } else if (linha.startsWith("S|")) {
            const QList<QByteArray> c = linha.split('|');
            if (c.size() != 3 || c[2].isEmpty())
                falha(nome, n, "soma sem alvo e fórmula");
            atual->secao.somas.push_back({inteiro(c[1], nome, n), a.guarda(c[2])});
        } else if (const qsizetype fim = linha.indexOf(';'); fim > 0 && !linha.left(fim).contains('|')) {
            QStringList campos = QString::fromUtf8(linha).split(u';');
            const QString tipo = campos.takeFirst();
            atual->secao.registros.push_back({tipo, campos});
        } else {
            falha(nome, n, "linha desconhecida");
        }
    }
}

const std::map<QString, Arquivo>& arquivos()
{
    static const std::map<QString, Arquivo> todos = [] {
        std::map<QString, Arquivo> m;
        const QDir dir(QStringLiteral(":/layouts"));
        for (const QString& f : dir.entryList({QStringLiteral("*.txt")}, QDir::Files))
            le(dir.filePath(f), f, m[QFileInfo(f).completeBaseName()]);
        return m;
    }();
    return todos;
}

} // namespace

const SecaoLayout* secaoLayout(const QString& arquivo, const QString& nome, int exercicio, const QString& variante)
{
    const int ano = anoDoLayout(exercicio);
    const auto& todos = arquivos();
    const auto a = todos.find(arquivo);
    if (a == todos.end())
        return nullptr;
    for (const Entrada& e : a->second.entradas) {
        if (e.nome == nome && ano >= e.de && ano <= e.ate && (e.variante.isEmpty() || e.variante == variante))
            return &e.secao;
    }
    return nullptr;
}

QStringList arquivosLayout()
{
    QStringList nomes;
    for (const auto& [nome, arquivo] : arquivos())
        nomes << nome;
    return nomes;
}

std::vector<const SecaoLayout*> secoesLayout(const QString& arquivo)
{
    std::vector<const SecaoLayout*> out;
    const auto a = arquivos().find(arquivo);
    if (a != arquivos().end()) {
        for (const Entrada& e : a->second.entradas)
            out.push_back(&e.secao);
    }
    return out;
}

void adicionaLinhas(LinhasAnexo& linhas, const SecaoLayout* secao)
{
    if (secao)
        adicionaLinhas(linhas, secao->linhas);
}

void aplicaSomas(LinhasAnexo& linhas, const SecaoLayout* secao)
{
    if (secao)
        aplicaSomas(linhas, secao->somas);
}

} // namespace volda::reports::anexo

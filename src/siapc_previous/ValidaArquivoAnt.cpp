#include "siapc_previous/ValidaArquivoAnt.h"

#include <algorithm>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/funcoes/FuncoesCampo.h"
#include "siapc/run/RunContext.h"

namespace volda::siapc_previous {

namespace {

bool soDigitos(const QString& texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The shape of a PAD header: 14 digits of CNPJ, "0101" and a 4-digit year.
bool pareceCabecalhoPad(const QString& linha)
{
    return linha.size() >= 22 && soDigitos(linha.mid(0, 14)) && linha.mid(14, 4) == QLatin1String("0101")
           && soDigitos(linha.mid(18, 4));
}

} // namespace

siapc::StepResult ValidaArquivoAnt(const QString& linha, const QString& nomeArquivo,
                                   const QString& cnpj, int anoAnterior)
{
    // A line of another kind would only be echoed back as a CNPJ and a year.
    if (!pareceCabecalhoPad(linha))
        return {false, QStringLiteral("Verifique o arquivo : ") + nomeArquivo
                           + QStringLiteral("\r\rpois a sua primeira linha não é o cabeçalho de um arquivo PAD "
                                            "(CNPJ, \"0101\" e o ano do exercício).")};
    siapc::StepResult r{true, QString()};
    const QString esperado = shell::PreencheZerosEsq(cnpj, 14);
    const QString cnpjArquivo = linha.mid(0, 14);
    if (cnpjArquivo != esperado) {
        r.ok = false;
        r.message = QStringLiteral("Verifique o arquivo : ") + nomeArquivo
                    + QStringLiteral("\r\rpois o mesmo não pertence ao CNPJ selecionado\r\r")
                    + QStringLiteral("CNPJ do arquivo : ") + cnpjArquivo
                    + QStringLiteral("\rCNPJ da empresa selecionada : ") + esperado;
    }
    const QString ano = QString::number(anoAnterior);
    const QString anoArquivo = linha.mid(18, 4);
    if (anoArquivo != ano) {
        r.ok = false;
        if (!r.message.isEmpty())
            r.message += u'\r';
        r.message += QStringLiteral("Verifique o arquivo : ") + nomeArquivo
                     + QStringLiteral("\r\rpois o mesmo não pertence ao ano correspondente\r\r")
                     + QStringLiteral("Ano do arquivo : ") + anoArquivo
                     + QStringLiteral("\rAno correto : ") + ano;
    }
    return r;
}

int AnoAnterior(siapc::RunContext& ctx)
{
    QString ano = ctx.prep.ANO.trimmed();
    if (ano.size() != 4) {
        db::Transaction tr(ctx.connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("SELECT MEXER FROM CADCLI"));
        st.open();
        ano = st.next() ? st.text(0).trimmed() : QString();
    }
    bool ok = false;
    const int valor = ano.toInt(&ok);
    return ok ? valor - 1 : -1;
}

} // namespace volda::siapc_previous

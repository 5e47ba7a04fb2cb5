// What stands where one of last year's files should be. Only a file, or a
// link to one, is read; a link to nothing is a missing file; a folder, a
// FIFO, a socket or a link to one is refused at once, naming the file and
// what is there, before anything is asked, imported or stored. No step
// waits on a FIFO: each runs on a thread of its own and a step still
// waiting after a generous bound fails, its FIFO then opened for writing so
// that the test ends either way.
#include "ImportacaoFixture.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "siapc_previous/bvmovant/BvmovantTestSupport.h"
#include "siapc_previous/bvmovant/ConstrutorBVMOVANT.h"

namespace volda::siapc_previous::test {

namespace {

using siapc::PadItem;
using siapc::StepResult;

QByteArray nativo(const QString& caminho)
{
    return QFile::encodeName(caminho);
}

void fazCanal(const QString& caminho)
{
    ASSERT_EQ(::mkfifo(nativo(caminho).constData(), 0644), 0);
}

void fazVinculo(const QString& alvo, const QString& caminho)
{
    ASSERT_EQ(::symlink(nativo(alvo).constData(), nativo(caminho).constData()), 0);
}

// A socket file at `caminho` (it stays once its descriptor is closed).
void fazSocket(const QString& caminho)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const QByteArray nome = nativo(caminho);
    ASSERT_LT(std::size_t(nome.size()), sizeof endereco.sun_path);
    std::memcpy(endereco.sun_path, nome.constData(), std::size_t(nome.size()));
    const int r = ::bind(s, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco);
    ::close(s);
    ASSERT_EQ(r, 0);
}

// Runs `passo` on a thread of its own and returns what it returned. Waits
// for it at most `limite`; a step still waiting then (in the open of a
// FIFO) is a failure, and the FIFO at `lugar` is opened for writing, and
// closed, until the step goes on.
template <typename Passo>
auto semEspera(Passo passo, const QString& lugar, std::chrono::seconds limite = std::chrono::seconds(30))
{
    std::packaged_task<decltype(passo())()> tarefa(std::move(passo));
    auto resultado = tarefa.get_future();
    std::thread fio(std::move(tarefa));
    if (resultado.wait_for(limite) != std::future_status::ready) {
        ADD_FAILURE() << "the step is still waiting after " << limite.count() << " s: "
                      << lugar.toStdString();
        while (resultado.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            const int fd = ::open(nativo(lugar).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    fio.join();
    return resultado.get();
}

enum class Esperado { Lido, Ausente, NaoArquivo };

struct Caso {
    const char* nome;
    // Puts the entry at `lugar`; `outra` is a folder for what a link points at.
    std::function<void(const QString& lugar, const QDir& outra)> poe;
    Esperado esperado;
    const char* oQue;   // NaoArquivo: what holds the name
};

const Caso kCasos[] = {
    {"canal", [](const QString& l, const QDir&) { fazCanal(l); }, Esperado::NaoArquivo, "um canal (FIFO)"},
    {"pasta", [](const QString& l, const QDir&) { ASSERT_TRUE(QDir().mkdir(l)); }, Esperado::NaoArquivo,
     "uma pasta"},
    {"socket", [](const QString& l, const QDir&) { fazSocket(l); }, Esperado::NaoArquivo, "um socket"},
    {"vinculo para um canal",
     [](const QString& l, const QDir& outra) {
         fazCanal(outra.filePath(QStringLiteral("canal")));
         fazVinculo(outra.filePath(QStringLiteral("canal")), l);
     },
     Esperado::NaoArquivo, "um vínculo simbólico para um canal (FIFO)"},
    {"vinculo para nada",
     [](const QString& l, const QDir& outra) { fazVinculo(outra.filePath(QStringLiteral("nada.txt")), l); },
     Esperado::Ausente, ""},
    {"vinculo para o arquivo",
     [](const QString& l, const QDir& outra) {
         const QString arquivo = outra.filePath(QStringLiteral("BVER_ENC.TXT"));
         bvmovant_test::gravaBalancete(arquivo, {{QStringLiteral("1110000000000"), QStringLiteral("0101"),
                                                  QStringLiteral("7.00"), QStringLiteral("0")}},
                                       kCnpj, 2025);
         fazVinculo(arquivo, l);
     },
     Esperado::Lido, ""},
};

} // namespace

class EntradasAnoAnteriorTest : public ImportacaoFixture {};

// Last December's closing balance (BVER_ENC.TXT) is read by a run's
// BVER_ANT, by the import of last year's set and, as December's file, by
// the movement-balance builder: each looks at what stands there first.
TEST_F(EntradasAnoAnteriorTest, OnlyAFileIsReadAndAnythingElseIsRefusedAtOnce)
{
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir anterior;
        QTemporaryDir outra;
        ctx->params.previousYearFolder = anterior.path();
        ctx->prep.CaminhoTXTAnt = anterior.path();
        const QString lugar = QDir(anterior.path()).filePath(QStringLiteral("BVER_ENC.TXT"));
        c.poe(lugar, QDir(outra.path()));
        marca({PadItem::BVER_ANT});
        const QString naoArquivo =
            QStringLiteral("Arquivo %1: existe %2 com esse nome").arg(lugar, QString::fromUtf8(c.oQue));

        // A run's check, before the run reads or writes anything.
        const siapc::ArquivosAnoAnterior conferidos =
            semEspera([&] { return services.ConfereArquivosAnoAnterior(*ctx); }, lugar);
        EXPECT_EQ(conferidos.ausentes,
                  c.esperado == Esperado::Ausente ? QStringList{QStringLiteral("BVER_ENC.TXT")} : QStringList());
        ASSERT_EQ(conferidos.naoArquivos.size(), c.esperado == Esperado::NaoArquivo ? 1u : 0u);
        if (c.esperado == Esperado::NaoArquivo) {
            EXPECT_EQ(conferidos.naoArquivos[0].caminho, lugar);
            EXPECT_EQ(conferidos.naoArquivos[0].oQue, QString::fromUtf8(c.oQue));
        }

        // The import of last year's set: the owner's rows stay unless the
        // file is read whole, and nothing is asked of a set it refuses.
        exec("delete from VOLDA_BVER_ANT");
        exec("insert into VOLDA_BVER_ANT (CODRECEITA, CODORGAO, ESPECCONTABAL, TPNIVCONTA, NUMNIVCONTA,"
             " CODCONTROLE, ESCRITURACAO, NATINFORMACAO, INDSUPFIN, TIPO, CODENTGRP)"
             " values ('OLD', '0', 'X', 'A', '1', ' ', 'S', 'P', 'F', 'E', 1)");
        dialogs.clear();
        dialogs.answerNext(ui::Button::Yes);
        const StepResult importado = semEspera([&] { return services.CarregaArquivosANT(*ctx); }, lugar);
        const QString guardadas = valor("select list(trim(CODRECEITA)) from VOLDA_BVER_ANT"
                                        " where TIPO = 'E' and CODENTGRP = 1");
        switch (c.esperado) {
        case Esperado::Lido:
            EXPECT_TRUE(importado.ok) << importado.message.toStdString();
            EXPECT_EQ(guardadas, QStringLiteral("00000001110000000000"));
            break;
        case Esperado::Ausente:
            EXPECT_FALSE(importado.ok);
            EXPECT_EQ(importado.message, QStringLiteral("Arquivo ") + lugar
                                             + QStringLiteral(", não encontrado no caminho informado"));
            EXPECT_EQ(guardadas, QStringLiteral("OLD"));
            break;
        case Esperado::NaoArquivo:
            EXPECT_FALSE(importado.ok);
            EXPECT_EQ(importado.message,
                      naoArquivo
                          + QStringLiteral("\rNo lugar de cada um deve estar o arquivo gravado pela geração do "
                                           "ano anterior."));
            EXPECT_TRUE(dialogs.shown().empty());
            EXPECT_EQ(guardadas, QStringLiteral("OLD"));
            break;
        }

        // The movement-balance builder, given it as December's trial balance.
        ConstrutorBVMOVANT construtor(*ctx);
        ConstrutorBVMOVANT::Caminhos caminhos;
        for (int i = 0; i < 11; ++i) {
            caminhos[i] = QDir(outra.path()).filePath(QStringLiteral("BAL_VER_%1.TXT").arg(i + 1));
            bvmovant_test::gravaBalancete(caminhos[i], {}, kCnpj, 2025);
        }
        caminhos[11] = lugar;
        const StepResult validado = semEspera([&] { return construtor.ValidaArquivosBAL_VER(caminhos); }, lugar);
        const QString deDezembro = QStringLiteral("Arquivo ") + lugar
                                   + QStringLiteral(", referente ao mês de Dezembro de 2025");
        EXPECT_EQ(validado.ok, c.esperado == Esperado::Lido);
        if (c.esperado == Esperado::Ausente) {
            EXPECT_EQ(validado.message, deDezembro + QStringLiteral(",não foi encontrado\r"));
        } else if (c.esperado == Esperado::NaoArquivo) {
            EXPECT_EQ(validado.message, deDezembro + QStringLiteral(": existe %1 com esse nome\r")
                                                         .arg(QString::fromUtf8(c.oQue)));
        }
        exec("delete from VOLDA_BVMOVANT");
        exec("insert into VOLDA_BVMOVANT (CODRECEITA, CODORGAO, TIPO, CODENTGRP) values ('ANTERIOR', '0101', 'E', 1)");
        const StepResult criado = semEspera([&] { return construtor.CriaArquivoBVMOVANT(caminhos); }, lugar);
        EXPECT_EQ(criado.ok, c.esperado == Esperado::Lido) << criado.message.toStdString();
        if (c.esperado == Esperado::NaoArquivo) {
            EXPECT_EQ(criado.message, QStringLiteral("Ocorreu erro na criação do arquivo BVMOVANT.txt\r") + naoArquivo);
        }
        EXPECT_EQ(valor("select list(trim(CODRECEITA)) from VOLDA_BVMOVANT where TIPO = 'E' and CODENTGRP = 1"),
                  c.esperado == Esperado::Lido ? QStringLiteral("00000001110000000000") : QStringLiteral("ANTERIOR"));
    }
}

} // namespace volda::siapc_previous::test

#pragma once

#include <vector>

#include <QString>

namespace volda::ui {
class MessageDialogs;
}

namespace volda::siapc {

// The owner a run folder was written for, read from its path: the last
// component "UG_<n>" or "GRUPO_<n>" (as the run folders are named, any
// case); empty when the path names none.
QString DonoDaPasta(const QString& pasta);

// When last year's folder `pasta` belongs to another owner than the run's
// (`porGrupo`, `codigo`): the sentences that name both and say why that is
// wrong; empty when it is the run's own or names no owner.
QString PastaDeOutroDono(const QString& pasta, bool porGrupo, const QString& codigo);
// The same, asking whether to go on with the folder.
QString PerguntaPastaDeOutroDono(const QString& pasta, bool porGrupo, const QString& codigo);
// Asks that question ("Atenção", Yes/No, No by default) when the folder
// belongs to another owner: true when it is the run's own, names no owner,
// or the user answers Yes. The run and the imports of last year's files ask
// it alike.
bool AceitaPastaDeOutroDono(ui::MessageDialogs& dialogos, const QString& pasta, bool porGrupo,
                            const QString& codigo);

// A name of last year's set that holds something other than a file: a
// folder, a FIFO, a device, a socket, a link to one of them.
struct EntradaNaoArquivo {
    QString caminho;   // the name as found in the folder
    QString oQue;      // what holds it, as fs::RegularFileRead::what says
};
// "existe <oQue> com esse nome": what stands where a file should.
QString ExisteComEsseNome(const QString& oQue);
// "Arquivo <caminho>: existe <oQue> com esse nome".
QString ArquivoNaoArquivo(const EntradaNaoArquivo& entrada);
// The refusal of a run or import whose set holds such names: one line per
// name, then what must stand there instead.
QString RecusaNaoArquivos(const std::vector<EntradaNaoArquivo>& entradas);

} // namespace volda::siapc

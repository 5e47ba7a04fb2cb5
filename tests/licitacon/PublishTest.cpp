// A LicitaCon run publishes its whole set, after its marking, or nothing;
// one run at a time. Two attachments on one database stand for two users.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "export/run/RunLock.h"
#include "licitacon/fixture/LicitaconFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

using namespace volda;
using namespace volda::licitacon;
using volda::licitacon::test::LicitaconRun;

namespace {

class LicitaconPublish : public LicitaconRun {
protected:
    std::unique_ptr<db::Connection> otherUser()
    {
        db::ConnectionParams p = db().params();
        p.lockTimeoutSeconds = 1;
        return db::Connection::open(p);
    }
    void expectPreviousSet()
    {
        LicitaconRun::expectPreviousSet();
        EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).filter(".volda-run-").isEmpty());
    }
    QString sentDate()
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, QStringLiteral("select DTENVIO_TCE from CADLIC where NUMLIC = 1"));
        st.open();
        return st.next() && !st.value(0).isNull() ? st.value(0).toDate().toString(Qt::ISODate) : QString();
    }
};

} // namespace

// Another user holds the procurement's row while the run marks it: the
// marking gives up after the bounded wait, nothing is marked, nothing is
// published, the list never calls a file "Gerado", and the user reads a
// sentence, the codes and SQL going to the details log.
TEST_F(LicitaconPublish, HeldRowDuringTheMarkingPublishesAndMarksNothing)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    previousSet();
    auto other = otherUser();
    db::Transaction held(*other);
    db::Statement hold(held, QStringLiteral("update CADLIC set NUMPRO = NUMPRO where NUMLIC = 1"));
    hold.execute();

    const auto prep = prepare();
    ASSERT_TRUE(prep);
    EXPECT_EQ(TdmLicitacon::GERA_LICITACON(*ctx, *prep), RunOutcome::Failed);
    held.rollback();
    // A Portuguese sentence, that the folder keeps its files, and the
    // technical text in the details log only.
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QString text = dialogs.texts()[0];
    const QString log = QDir(out.path()).filePath(QStringLiteral("VOLDA_DETALHES_ERROS.log"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Outro usuário está com os mesmos registros em uso"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("a pasta mantém os arquivos da geração anterior"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Detalhes técnicos em ") + log + u'.')) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Códigos Firebird"))) << text.toStdString();
    QFile details(log);
    ASSERT_TRUE(details.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(details.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("Códigos Firebird"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("SQL: update"))) << written.toStdString();
    EXPECT_EQ(sentDate(), QString());
    expectPreviousSet();
    ASSERT_EQ(view.rows.size(), 22u);
    for (const auto& row : view.rows)
        EXPECT_EQ(row.state, exportrun::FileStatus::NotWritten);
}

// The marking done, the set is published whole: every file, and the mark.
TEST_F(LicitaconPublish, CompletedRunPublishesEveryFileAfterItsMarking)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    previousSet();
    EXPECT_EQ(run(), RunOutcome::Success);
    EXPECT_EQ(sentDate(), QStringLiteral("2024-12-31"));
    EXPECT_NE(bytes("LICITACAO.txt"), QByteArray("anterior LICITACAO.txt"));
    EXPECT_TRUE(QFile::exists(path("ITEM.txt")));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).filter(".volda-run-").isEmpty());
}

// A second run while one runs (another user, same database): refused with
// a message naming who runs, nothing written, nothing marked.
TEST_F(LicitaconPublish, SecondRunIsRefusedWhileOneRuns)
{
    addProcurement(1);
    addEvent(1, {{"TIPO_EVENTO", "ENC"}});
    previousSet();
    auto other = otherUser();
    QString refusal;
    auto running = exportrun::RunLock::acquire(*other, {out.path()}, QStringLiteral("ana"), &refusal);
    ASSERT_TRUE(running) << refusal.toStdString();

    const auto prep = prepare();
    ASSERT_TRUE(prep);
    EXPECT_EQ(TdmLicitacon::GERA_LICITACON(*ctx, *prep), RunOutcome::Refused);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Outra geração está em andamento")) << dialogs.texts()[0].toStdString();
    EXPECT_TRUE(dialogs.texts()[0].contains("ana")) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(sentDate(), QString());
    expectPreviousSet();

    running.reset();
    dialogs.clear();
    EXPECT_EQ(TdmLicitacon::GERA_LICITACON(*ctx, *prep), RunOutcome::Success);
}

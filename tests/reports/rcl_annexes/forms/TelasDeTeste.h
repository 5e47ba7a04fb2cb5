#pragma once

#include <memory>

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "platform/report/PageDocument.h"
#include "platform/report/Report.h"
#include "reports/rcl_annexes/forms/FrameRelatorio.h"
#include "shell/basedados/Tdm.h"
#include "shell/config/ConfigContext.h"
#include "shell/config/KolvIni.h"
#include "support/FixtureDatabase.h"
#include "support/RecordingMessageDialogs.h"

namespace volda::test {

using anexos::DependenciasRelatorio;
using anexos::FrameRelatorio;

// The screens over the fixture's municipality: a shared data module of
// their own, prints captured as page texts.
struct Telas {
    // `ano`: the exercise Kolv.ini names (0: the fixture's own).
    explicit Telas(test::FixtureDatabase& db, int ano = 0)
    {
        db.writeKolvIni(programa.path());
        if (ano > 0)
            shell::GravaKolvIniLocal(programa.path(), ano, db.root());
        QProcessEnvironment env;
        env.insert(QStringLiteral("APPDATA"), programa.path());
        config = shell::ConfigContext::forFolder(programa.path() + u'/', env);
        shell::CredenciaisBanco c;
        c.usuario = QStringLiteral("SYSDBA");
        c.senha = QStringLiteral("masterkey");
        dm = std::make_unique<shell::Tdm>(config, dialogs, c);
    }
    DependenciasRelatorio deps()
    {
        DependenciasRelatorio d{*dm, dialogs, nullptr, nullptr, {}, {}, {}};
        d.imprime = [this](report::Report& r, QWidget*) { impresso = r.generate().allTexts(); };
        d.arquivoParametros = programa.filePath(QStringLiteral("VOLDAPARAM.ini"));
        return d;
    }
    void clica(FrameRelatorio& f, int item)
    {
        dialogs.clear();
        impresso.clear();
        f.ListView1Click(f.ListView1()->topLevelItem(item));
    }

    QTemporaryDir programa;
    shell::ConfigContext config;
    test::RecordingMessageDialogs dialogs;
    std::unique_ptr<shell::Tdm> dm;
    QStringList impresso;
};

} // namespace volda::test

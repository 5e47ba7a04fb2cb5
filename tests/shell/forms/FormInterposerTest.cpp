/*
 * Checks that forms built on VoldaForm report their class name to telemetry each time they are
 * shown, and that showing them limits the bond code edit. A Telemetry object holds a real
 * GoogleAnalyticsProvider whose factory creates a RecordingAnalytics; the forms take the provider
 * by pointer, and the tests read the recorded hits afterwards. The provider must therefore outlive
 * the forms that use it.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

#include "shell/forms/TFrmFundo.h"
#include "shell/forms/VoldaForm.h"
#include "telemetry/GoogleAnalyticsProvider.h"

namespace volda::formtest {

// Telemetry that records what the forms report.
class RecordingAnalytics : public telemetry::IGoogleAnalytics {
public:
    struct Hit {
        QString page;
        QString title;
    };
    void setAppName(const QString& name) override { appName = name; }
    void setAppVersion(const QString& version) override { appVersion = version; }
    bool setUserId(const QString& id) override
    {
        // Refuses only a real id, so clearing it with an empty one still works. A refused id
        // leaves userId as it was.
        if (refuseUser && !id.isEmpty())
            return false;
        userId = id;
        return true;
    }
    IGoogleAnalytics& PageView(const QString& page, const QString& title) override
    {
        hits.push_back({page, title});
        return *this;
    }

    QString appName, appVersion, userId;
    bool refuseUser = false;
    std::vector<Hit> hits;
};

struct Telemetry {
    // Points at the object the provider owns. It is declared before provider so that its null
    // initialiser runs first and cannot wipe out a pointer set by the factory.
    RecordingAnalytics* recorder = nullptr;
    telemetry::GoogleAnalyticsProvider provider;

    // The factory captures this to fill in recorder, so a Telemetry must stay where it was built:
    // a copy would still write to the original.
    explicit Telemetry(bool refuseUser = false)
        : provider(QStringLiteral("1.0.0.7"), QStringLiteral("ana.souza"), [this, refuseUser] {
            auto r = std::make_unique<RecordingAnalytics>();
            r->refuseUser = refuseUser;
            recorder = r.get();
            return r;
        })
    {
    }
    // recorder is null until the provider has run the factory, which counts as no hits.
    size_t hits() const { return recorder ? recorder->hits.size() : 0; }
};

class TFrmNumContabil : public shell::VoldaForm<QDialog> {
    Q_OBJECT
public:
    using VoldaForm::VoldaForm;
};

class TFrmPrincipalRS : public shell::VoldaForm<QWidget> {
    Q_OBJECT
public:
    using VoldaForm::VoldaForm;
};

// Named like an excluded class but in another case: not excluded.
class TFRMFUNDO : public shell::VoldaForm<QDialog> {
    Q_OBJECT
public:
    using VoldaForm::VoldaForm;
};

TEST(FormInterposer, EachShowReportsTheClassName)
{
    Telemetry t;
    TFrmNumContabil form(&t.provider);
    form.show();
    ASSERT_EQ(t.hits(), 1u);
    // The class lives in volda::formtest, yet page and title must carry the bare name.
    EXPECT_EQ(t.recorder->hits[0].page, "TFrmNumContabil");
    EXPECT_EQ(t.recorder->hits[0].title, "TFrmNumContabil");
    form.hide();
    form.show();
    EXPECT_EQ(t.hits(), 2u);

    TFrmPrincipalRS main(&t.provider);
    main.show();
    ASSERT_EQ(t.hits(), 3u);
    EXPECT_EQ(t.recorder->hits[2].page, "TFrmPrincipalRS");
}

TEST(FormInterposer, ExclusionListIsExactAndCaseSensitive)
{
    Telemetry t;
    shell::TFrmFundo curtain;
    // The curtain does get a provider, so the zero hits below come from the exclusion list and not
    // from missing telemetry.
    curtain.setTelemetryProvider(&t.provider);
    curtain.Timer1().stop();
    curtain.show();
    EXPECT_EQ(t.hits(), 0u);
    curtain.hide();

    TFRMFUNDO other(&t.provider);
    other.show();
    ASSERT_EQ(t.hits(), 1u);
    EXPECT_EQ(t.recorder->hits[0].page, "TFRMFUNDO");
}

TEST(FormInterposer, ProviderSetsIdentityOnEveryCall)
{
    Telemetry t;
    TFrmNumContabil form(&t.provider);
    form.show();
    ASSERT_NE(t.recorder, nullptr);
    EXPECT_EQ(t.recorder->appName, "VOLDA");
    EXPECT_EQ(t.recorder->appVersion, "1.0.0.7");
    EXPECT_EQ(t.recorder->userId, "ana.souza");

    Telemetry refused(true);
    // Asks the provider directly, since no form is needed to have the identity set. The refusal
    // must not throw, and it leaves the user id empty.
    refused.provider.ObtemGoogleAnalytics();
    EXPECT_EQ(refused.recorder->userId, "");
    // One object for the life of the provider.
    EXPECT_EQ(&refused.provider.ObtemGoogleAnalytics(), refused.recorder);
}

TEST(FormInterposer, WithoutTelemetryNothingIsReported)
{
    TFrmNumContabil form(nullptr);
    form.show();
    EXPECT_TRUE(form.isVisible());
}

TEST(FormInterposer, BondCodeEditIsCappedAtFourCharacters)
{
    TFrmNumContabil form(nullptr);
    auto* layout = new QVBoxLayout(&form);
    // This edit is a direct child and stands first in the layout, while the other one sits a level
    // deeper. Only the order in which the names are tried can make the nested one win.
    auto* later = new QLineEdit(&form);
    later->setObjectName(QStringLiteral("edtVc"));
    auto* nested = new QWidget(&form);
    auto* first = new QLineEdit(nested);
    first->setObjectName(QStringLiteral("EditVincCod"));
    layout->addWidget(later);
    layout->addWidget(nested);
    form.show();
    // The names are tried in order; the first found wins, wherever it sits.
    EXPECT_EQ(first->maxLength(), 4);
    // 32767 is QLineEdit's own default, so this edit was left untouched.
    EXPECT_EQ(later->maxLength(), 32767);
}

TEST(FormInterposer, PropertyHelperIgnoresWhatItCannotSet)
{
    QLineEdit edit;
    EXPECT_TRUE(shell::FormInterposer::AtribuiPropriedade(&edit, "maxLength", 4));
    // An unknown property or a null object gives false rather than a crash, so callers need not
    // check first.
    EXPECT_FALSE(shell::FormInterposer::AtribuiPropriedade(&edit, "noSuchProperty", 4));
    EXPECT_FALSE(shell::FormInterposer::AtribuiPropriedade(nullptr, "maxLength", 4));
    EXPECT_EQ(edit.maxLength(), 4);
}

} // namespace volda::formtest

#include "FormInterposerTest.moc"

// The own-register tabs of the generation screen: which tabs show for the
// chosen entity or group, the entity gate, editing through the panel, and
// the run refused while a panel is open.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "controls/forms/BlankControlsFilter.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "shell/basedados/Tdm.h"
#include "siapc/forms/AbaCadastroProprio.h"
#include "siapc/forms/TfrmGeraArquivoTXT.h"
#include "siapc/registros/CadastrosProprios.h"
#include "support/TdmSuite.h"

using namespace volda;
using namespace volda::siapc;

namespace {

class AbasCadastro : public volda::test::TdmSuite {
public:
    void SetUp() override
    {
        esvazia({"CADCLI", "TABEMPGRUPO", "TABEMPRESA", "VOLDA_PARAM"});
        for (CadastroProprio c : todosCadastros())
            db().exec(QStringLiteral("delete from %1").arg(definicaoCadastro(c).tabela));
        db().exec("insert into CADCLI (EMPRESA, MEXER, CLNT1) values (1, '2024', 'MUNICIPIO')");
        db().exec("insert into TABEMPRESA (EMPRESA, NOME, CGC, TIPO, CODAUDESP) values "
                  "(1, 'PREFEITURA', '12.345.678/0001-90', 1, 1)");
        db().exec("insert into TABEMPGRUPO (GRUPO, DESCRICAO) values (5, 'CONSOLIDADO')");
        db().exec(QStringLiteral("insert into VOLDA_PARAM (TIPO, PATH_ARQUIVO_EXEC_UG, PATH_ARQUIVO_MGS_UG)"
                                 " values ('C', '%1', '%2')")
                      .arg(out.filePath(QStringLiteral("pad")), out.filePath(QStringLiteral("mgs"))));
        abreTdm();
    }

    TfrmGeraArquivoTXT& abre()
    {
        TfrmGeraArquivoTXT::Dependencias d{*dm, dialogs, config, nullptr, nullptr, {}, {}, {}, {}, {}, {}};
        d.encerraPrograma = [this] { ++encerrou; };
        d.pastaLogErros = out.path();
        tela = std::make_unique<TfrmGeraArquivoTXT>(std::move(d));
        tela->show();
        dialogs.clear();
        return *tela;
    }

    // The screen for entity 1 with the organ's panel opened by "Incluir".
    AbaCadastroProprio& incluiOrgao()
    {
        TfrmGeraArquivoTXT& t = abre();
        escolheEntidade(QStringLiteral("1"));
        AbaCadastroProprio& orgao = *t.abaCadastro(CadastroProprio::Orgao);
        orgao.btnIncluir->click();
        return orgao;
    }

    // The entity typed and its edit left.
    void escolheEntidade(const QString& codigo)
    {
        tela->edEmpresa->setText(codigo);
        tela->edEmpresaExit();
    }

    bool abaVisivel(CadastroProprio c) const
    {
        return tela->pgPrincipal->isTabVisible(tela->pgPrincipal->indexOf(tela->abaCadastro(c)));
    }
    std::vector<bool> abasVisiveis() const
    {
        std::vector<bool> r;
        for (CadastroProprio c : todosCadastros())
            r.push_back(abaVisivel(c));
        return r;
    }
    static QLineEdit* edit(AbaCadastroProprio& a, const char* coluna)
    {
        return qobject_cast<QLineEdit*>(a.editor(QLatin1String(coluna)));
    }
    static QComboBox* lista(AbaCadastroProprio& a, const char* coluna)
    {
        return qobject_cast<QComboBox*>(a.editor(QLatin1String(coluna)));
    }
    static QString consulta(const QString& sql)
    {
        db::Transaction tr(db().connection(), db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.open();
        QStringList r;
        while (st.next()) {
            QStringList linha;
            for (const db::Value& v : st.values())
                linha << v.toString();
            r << linha.join(u'|');
        }
        return r.join(u';');
    }

    std::unique_ptr<TfrmGeraArquivoTXT> tela;
    int encerrou = 0;
};

} // namespace

TEST_F(AbasCadastro, TabsShowForTheEntityOrGroupThatHasRows)
{
    db().exec("insert into VOLDA_ORGAO values (2024, '01', 'GABINETE', 'E', 1)");
    db().exec("insert into VOLDA_RUBRICA values (2023, '319011000000000', 'VENCIMENTOS', 'A', '5', 'E', 1)");
    db().exec("insert into VOLDA_FUNCAO values (2024, '10', 'SAUDE', 'G', 5)");
    TfrmGeraArquivoTXT& t = abre();
    // Before a choice every tab shows, with nothing in it.
    EXPECT_EQ(abasVisiveis(), std::vector<bool>(kCadastroProprioCount, true));
    EXPECT_EQ(t.abaCadastro(CadastroProprio::Orgao)->grade->model()->rowCount(), 0);

    escolheEntidade(QStringLiteral("1"));
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(abasVisiveis(), std::vector<bool>({false, true, false, false, true, false, false}));
    EXPECT_EQ(t.abaCadastro(CadastroProprio::Orgao)->grade->model()->rowCount(), 1);
    EXPECT_EQ(t.abaCadastro(CadastroProprio::Rubrica)->grade->model()->index(0, 1).data().toString(),
              QStringLiteral("319011000000000"));

    t.cbGeraPadPor->setCurrentIndex(1);
    t.edgrupo->setText(QStringLiteral("5"));
    t.edgrupoExit();
    EXPECT_EQ(abasVisiveis(), std::vector<bool>({true, false, false, false, false, false, false}));
}

TEST_F(AbasCadastro, WithoutAnEntityNothingOpensAndTheFocusGoesToTheChoice)
{
    TfrmGeraArquivoTXT& t = abre();
    AbaCadastroProprio& orgao = *t.abaCadastro(CadastroProprio::Orgao);
    orgao.btnIncluir->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Informe a Entidade Contábil!"}));
    EXPECT_FALSE(t.VerificaPanelEdicao());

    dialogs.clear();
    t.pgPrincipal->setCurrentWidget(&orgao);
    EXPECT_EQ(dialogs.texts(), QStringList({"Informe a Entidade Contábil!"}));
    EXPECT_EQ(t.focusWidget(), t.cbGeraPadPor);

    // An entity typed but never opened (its edit not left): no panel over a
    // table that is not there.
    dialogs.clear();
    t.edEmpresa->setText(QStringLiteral("1"));
    orgao.Incluir();
    EXPECT_FALSE(orgao.emEdicao());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(AbasCadastro, IncludeThroughThePanelSavesAndTheRunWaitsForOpenPanels)
{
    db().exec("insert into VOLDA_UNIORCAM values (2024, '01', '01', 'GABINETE', '01', '11222333000181', 'E', 1)");
    TfrmGeraArquivoTXT& t = abre();
    escolheEntidade(QStringLiteral("1"));
    AbaCadastroProprio& uni = *t.abaCadastro(CadastroProprio::UnidOrcam);

    uni.btnIncluir->click();
    ASSERT_TRUE(uni.emEdicao());
    EXPECT_EQ(edit(uni, "UNIANO")->text(), QStringLiteral("2024"));
    EXPECT_FALSE(uni.btnIncluir->isEnabled());
    EXPECT_TRUE(t.VerificaPanelEdicao());

    // The run and the register import are refused while the panel is open.
    t.CboMesSIAPC->setCurrentIndex(2);
    t.btnGeraArqClick();
    EXPECT_EQ(dialogs.texts(), QStringList({"Existe(m) cadastro(s) auxiliar(es) em edição, verifique"}));
    EXPECT_EQ(dialogs.shown()[0].type, ui::DialogType::Warning);
    EXPECT_EQ(t.lstStatus->topLevelItemCount(), 0);
    dialogs.clear();
    t.btnCarregarArquivoClick();
    EXPECT_EQ(dialogs.texts(), QStringList({"Existe(m) cadastro(s) auxiliar(es) em edição, verifique"}));

    // Nothing typed: every check speaks, nothing is saved, the panel stays.
    dialogs.clear();
    uni.btnConfirmar->click();
    EXPECT_EQ(dialogs.texts().size(), 6);
    EXPECT_TRUE(uni.emEdicao());

    dialogs.clear();
    edit(uni, "UNICOD")->setText(QStringLiteral("02"));
    edit(uni, "UNICODORC")->setText(QStringLiteral("01"));
    edit(uni, "UNINOME")->setText(QStringLiteral("SAUDE"));
    lista(uni, "UNIINDENT")->setCurrentIndex(4);
    edit(uni, "UNICNPJ")->setText(QStringLiteral("11222333000181"));
    uni.btnConfirmar->click();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_FALSE(uni.emEdicao());
    EXPECT_TRUE(uni.btnIncluir->isEnabled());
    EXPECT_FALSE(t.VerificaPanelEdicao());
    EXPECT_EQ(consulta("select UNIANO, UNICOD, UNINOME, UNIINDENT, UNITIPO, UNICODENTGRP from VOLDA_UNIORCAM "
                       "where UNICOD = '02'"),
              QStringLiteral("2024|02|SAUDE|05|E|1"));
    EXPECT_EQ(uni.grade->model()->rowCount(), 2);
}

// A code is written to the files by its digits: the panel takes only
// digits, and a code that holds anything else is refused by name.
TEST_F(AbasCadastro, CodesTakeOnlyDigits)
{
    AbaCadastroProprio& orgao = incluiOrgao();
    ASSERT_TRUE(orgao.emEdicao());
    edit(orgao, "ORGNOME")->setText(QStringLiteral("GABINETE"));
    QLineEdit* cod = edit(orgao, "ORGCOD");
    cod->setFocus();
    QTest::keyClicks(cod, QStringLiteral("a-1b2c3"));
    EXPECT_EQ(cod->text(), QStringLiteral("12"));

    struct Caso {
        const char* codigo;
        const char* recusa;   // "" when saved
    } casos[] = {
        {"ab", "Código do Orgão \"ab\": informe somente dígitos."},
        {"7", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        dialogs.clear();
        cod->setText(QString::fromUtf8(c.codigo));   // past the edit's own check, as a paste of old data
        orgao.btnConfirmar->click();
        if (*c.recusa) {
            EXPECT_EQ(dialogs.texts(), QStringList({QString::fromUtf8(c.recusa)}));
            EXPECT_TRUE(orgao.emEdicao());
        } else {
            EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(" | ").toStdString();
            EXPECT_FALSE(orgao.emEdicao());
        }
    }
    EXPECT_EQ(consulta("select ORGCOD, ORGNOME from VOLDA_ORGAO"), QStringLiteral("7|GABINETE"));
}

// A name pasted from a document with a tab and line breaks shows as one
// line, and that line is what the register stores.
TEST_F(AbasCadastro, APastedNameIsStoredAsTheOneLineItShows)
{
    controls::BlankControlsFilter::install(*qApp);
    AbaCadastroProprio& orgao = incluiOrgao();
    ASSERT_TRUE(orgao.emEdicao());
    edit(orgao, "ORGCOD")->setText(QStringLiteral("7"));
    QLineEdit* nome = edit(orgao, "ORGNOME");
    QApplication::clipboard()->setText(QStringLiteral("Secretaria\tde teste\nlinha dois"));
    nome->setFocus();
    QTest::keySequence(nome, QKeySequence::Paste);
    EXPECT_EQ(nome->text(), QStringLiteral("SECRETARIA DE TESTE LINHA DOIS"));
    orgao.btnConfirmar->click();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(consulta("select ORGCOD, ORGNOME from VOLDA_ORGAO"), QStringLiteral("7|SECRETARIA DE TESTE LINHA DOIS"));
}

// A name pasted from a web page or a word processor with characters the
// database's code page lacks (a line separator, an emoji) is saved with
// blanks in their place, as it shows; its accented letters stay.
TEST_F(AbasCadastro, APastedNameWithCharactersTheCodePageLacksIsSaved)
{
    controls::BlankControlsFilter::install(*qApp);
    AbaCadastroProprio& orgao = incluiOrgao();
    ASSERT_TRUE(orgao.emEdicao());
    edit(orgao, "ORGCOD")->setText(QStringLiteral("7"));
    QLineEdit* nome = edit(orgao, "ORGNOME");
    QApplication::clipboard()->setText(QStringLiteral(u"Secretaria\u2028de Sa\u00FAde \U0001F600"));
    nome->setFocus();
    QTest::keySequence(nome, QKeySequence::Paste);
    EXPECT_EQ(nome->text(), QStringLiteral(u"SECRETARIA DE SA\u00DADE  "));
    orgao.btnConfirmar->click();
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_FALSE(orgao.emEdicao());
    EXPECT_EQ(consulta("select ORGCOD, trim(ORGNOME) from VOLDA_ORGAO"),
              QStringLiteral(u"7|SECRETARIA DE SA\u00DADE"));
}

// The budget units' grid gives the name the room the CNPJ does not need,
// on a screen of 1366 by 768.
TEST_F(AbasCadastro, TheBudgetUnitGridGivesTheNameTheRoom)
{
    const QString nome = QStringLiteral("SECRETARIA MUNICIPAL DE ADMINISTRACAO E PLANEJAMENTO");
    db().exec(QStringLiteral("insert into VOLDA_UNIORCAM values (2024, '01', '01', '%1', '12', '11222333000181', "
                             "'E', 1)")
                  .arg(nome));
    TfrmGeraArquivoTXT& t = abre();
    t.resize(1366, 700);
    escolheEntidade(QStringLiteral("1"));
    AbaCadastroProprio& uni = *t.abaCadastro(CadastroProprio::UnidOrcam);
    t.pgPrincipal->setCurrentWidget(&uni);
    QCoreApplication::processEvents();

    const QAbstractItemModel& m = *uni.grade->model();
    const auto coluna = [&m](const QString& titulo) {
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.headerData(c, Qt::Horizontal).toString() == titulo)
                return c;
        return -1;
    };
    const QHeaderView& h = *uni.grade->horizontalHeader();
    const int colNome = coluna(QStringLiteral("Nome")), colCnpj = coluna(QStringLiteral("CNPJ"));
    ASSERT_GE(colNome, 0);
    ASSERT_GE(colCnpj, 0);
    EXPECT_GE(h.sectionSize(colNome), uni.grade->fontMetrics().horizontalAdvance(nome));
    EXPECT_GE(h.sectionSize(colCnpj), uni.grade->fontMetrics().horizontalAdvance(QStringLiteral("11222333000181")));
    EXPECT_LT(h.sectionSize(colCnpj) * 2, h.sectionSize(colNome));
}

TEST_F(AbasCadastro, AlterShowsTheStoredIdentifierAndARefusedSaveKeepsThePanel)
{
    db().exec("insert into VOLDA_UNIORCAM values (2024, '01', '01', 'GABINETE', '12', '11222333000181', 'E', 1)");
    db().exec("insert into VOLDA_UNIORCAM values (2024, '01', '02', 'SAUDE', '04', '11222333000181', 'E', 1)");
    TfrmGeraArquivoTXT& t = abre();
    escolheEntidade(QStringLiteral("1"));
    AbaCadastroProprio& uni = *t.abaCadastro(CadastroProprio::UnidOrcam);
    uni.grade->selectRow(0);
    uni.btnAlterar->click();
    ASSERT_TRUE(uni.emEdicao());
    EXPECT_EQ(lista(uni, "UNIINDENT")->currentText(), QStringLiteral("12 - Outras"));

    // Made a copy of the other unit: the key refuses it.
    edit(uni, "UNICODORC")->setText(QStringLiteral("02"));
    uni.btnConfirmar->click();
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Erro ao Gravar o Regitro!!!")));
    EXPECT_TRUE(uni.emEdicao());
    EXPECT_FALSE(dm->TransacaoDBAtiva());

    // Cancel puts the stored row back on the grid.
    uni.btnCancelar->click();
    EXPECT_FALSE(uni.emEdicao());
    EXPECT_FALSE(t.cadastrosProprios().tabela(CadastroProprio::UnidOrcam).hasChanges());
    EXPECT_EQ(uni.grade->model()->index(0, 2).data().toString(), QStringLiteral("01"));
    EXPECT_EQ(consulta("select count(*) from VOLDA_UNIORCAM where UNICODORC = '01'"), QStringLiteral("1"));
}

TEST_F(AbasCadastro, DeleteAsksFirstAndLeavesTheTabVisible)
{
    db().exec("insert into VOLDA_PROGRAMA values (2024, '0001', 'GESTAO', 'E', 1)");
    TfrmGeraArquivoTXT& t = abre();
    escolheEntidade(QStringLiteral("1"));
    AbaCadastroProprio& prog = *t.abaCadastro(CadastroProprio::Programa);

    dialogs.answerNext(ui::Button::No);
    prog.btnExcluir->click();
    EXPECT_EQ(consulta("select count(*) from VOLDA_PROGRAMA"), QStringLiteral("1"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("VOLDA"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Deseja Realmente Excluir o registro selecionado ?"));
    EXPECT_EQ(dialogs.shown()[0].defaultButton(), ui::Button::No);

    dialogs.clear();
    prog.btnExcluir->click();
    EXPECT_EQ(consulta("select count(*) from VOLDA_PROGRAMA"), QStringLiteral("0"));
    EXPECT_TRUE(abaVisivel(CadastroProprio::Programa));
    EXPECT_EQ(prog.grade->model()->rowCount(), 0);

    // An empty table: alter and delete do nothing.
    dialogs.clear();
    prog.btnAlterar->click();
    prog.btnExcluir->click();
    EXPECT_FALSE(prog.emEdicao());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(AbasCadastro, ReopeningTheTablesClosesAPanelWhoseRowIsGone)
{
    db().exec("insert into VOLDA_ORGAO values (2024, '01', 'GABINETE', 'E', 1)");
    TfrmGeraArquivoTXT& t = abre();
    escolheEntidade(QStringLiteral("1"));
    AbaCadastroProprio& org = *t.abaCadastro(CadastroProprio::Orgao);
    org.btnIncluir->click();
    ASSERT_TRUE(org.emEdicao());

    // Leaving the entity edit again reads the tables anew: confirming the
    // old panel would write over another row.
    escolheEntidade(QStringLiteral("1"));
    EXPECT_FALSE(org.emEdicao());
    EXPECT_TRUE(org.btnIncluir->isEnabled());
    EXPECT_FALSE(t.VerificaPanelEdicao());
    EXPECT_EQ(org.grade->model()->rowCount(), 1);
}

// Closing the screen with an organ being typed asks, as the units of
// measure do: Cancel keeps the screen and the row, No drops the row, Yes
// saves it; a save the checks refuse keeps the screen open.
TEST_F(AbasCadastro, ClosingWithARowBeingTypedAsksFirst)
{
    struct Case {
        const char* what;
        ui::Button answer;
        const char* name;
        bool closes;
        const char* stored;
    };
    const Case cases[] = {
        {"Cancelar fica", ui::Button::Cancel, "GABINETE", false, ""},
        {"Não descarta", ui::Button::No, "GABINETE", true, ""},
        {"Sim grava", ui::Button::Yes, "GABINETE", true, "7|GABINETE"},
        {"Sim com nome vazio fica", ui::Button::Yes, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from VOLDA_ORGAO");
        AbaCadastroProprio& orgao = incluiOrgao();
        ASSERT_TRUE(orgao.emEdicao());
        edit(orgao, "ORGCOD")->setText(QStringLiteral("7"));
        edit(orgao, "ORGNOME")->setText(QLatin1String(c.name));
        tela->pgPrincipal->setCurrentWidget(tela->tsArquivo);
        dialogs.clear();
        dialogs.answerNext(c.answer);

        EXPECT_EQ(tela->close(), c.closes);
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("As alterações não foram gravadas. Deseja gravá-las?"));
        EXPECT_EQ(consulta("select ORGCOD, ORGNOME from VOLDA_ORGAO"), QLatin1String(c.stored));
        if (!c.closes) {
            // The row is still there to finish, on its tab.
            EXPECT_TRUE(tela->isVisible());
            EXPECT_TRUE(orgao.emEdicao());
            EXPECT_EQ(edit(orgao, "ORGNOME")->text(), QLatin1String(c.name));
            EXPECT_EQ(tela->pgPrincipal->currentWidget(), &orgao);
        }
    }

    // Nothing being typed: the screen closes without a question.
    abre();
    EXPECT_TRUE(tela->close());
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.texts().join(" | ").toStdString();
}

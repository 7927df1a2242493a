// The dialog template: footer button kinds, captions, view-only mode, required columns and the
// closing of open editors.
#include <QTableWidget>
#include <QtTest>

#include "FakeMainForm.h"
#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "TPOK.h"
#include "TestMain.h"
#include "fTemplatePBOkTavn.h"

using namespace forms;
using tavn::test::FakeMainForm;
using tavn::test::ScopedDialogResponder;

namespace {

class TfrmClassCard : public TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmClassCard() {
    setObjectName("frmClassCard");
    setWindowTitle("Навчальний клас");
    edtName = new QLineEdit(ClientArea());
    edtName->setObjectName("edtName");
  }
  QLineEdit* edtName;
};

// A grid whose columns are described directly, standing for the program's grid.
class MarkableTable : public QTableWidget, public IMarkableGrid {
 public:
  explicit MarkableTable(QWidget* parent) : QTableWidget(parent) { setObjectName("dbgMain"); }
  QList<TColumnInfo> columns;
  QStringList titles;
  int MarkableColumnCount() const override { return columns.size(); }
  TColumnInfo MarkableColumn(int index) const override { return columns.at(index); }
  QString ColumnTitle(int index) const override { return titles.at(index); }
  void SetColumnTitle(int index, const QString& title) override { titles[index] = title; }
};

class TfrmGridCard : public TfrmTemplatePBOk {
  Q_OBJECT

 public:
  TfrmGridCard() {
    setObjectName("frmGridCard");
    grid = new MarkableTable(ClientArea());
  }
  MarkableTable* grid;
};

// The footer as the user sees it: the visible buttons left to right, "caption=result".
QString footer(TfrmTemplatePBOk& form) {
  if (!form.pnlFooter()->isVisibleTo(&form)) return "hidden";
  QStringList shown;
  for (TBitBtn* button : {form.bbtnSelectZero(), form.bbtnSave(), form.bbtnCancel()}) {
    if (button->isVisibleTo(&form)) {
      shown << QString("%1=%2%3").arg(button->text()).arg(button->ModalResult())
                   .arg(button->isEnabled() ? "" : "(disabled)");
    }
  }
  return shown.join(' ');
}

} // namespace

class TestDialogTemplate : public QObject {
  Q_OBJECT

 private slots:
  void buttonKinds_data() {
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("created") << QList<int>{} << "Зберегти=1 Відмінити=2";
    QTest::newRow("0") << QList<int>{0} << "Так=1 Відмінити=2";
    QTest::newRow("1") << QList<int>{1} << "Поновити=0 Повернутися=2";
    QTest::newRow("2") << QList<int>{2} << "Зберегти=1 Відмінити=2";
    QTest::newRow("3") << QList<int>{3} << "Пусте=1 Вибрати=1 Повернутися=2";
    QTest::newRow("4") << QList<int>{4} << "Повернутися=2";
    QTest::newRow("5") << QList<int>{5} << "Експортувати=0 Повернутися=2";
    QTest::newRow("6 changes nothing") << QList<int>{6} << "Зберегти=1 Відмінити=2";
    QTest::newRow("7 changes nothing") << QList<int>{7} << "Зберегти=1 Відмінити=2";
    QTest::newRow("8") << QList<int>{8} << "Вибрати=1 Поновити=0 Повернутися=2";
    QTest::newRow("9") << QList<int>{9} << "Експортувати=0 Поновити=0 Повернутися=2";
    QTest::newRow("10") << QList<int>{10} << "";
    QTest::newRow("11") << QList<int>{11} << "hidden";
    QTest::newRow("12") << QList<int>{12} << "Зберегти=0 Застосувати=0 Відмінити=2";
    QTest::newRow("13") << QList<int>{13} << "Вибрати=0 Знайти=0 Повернутися=2";
    QTest::newRow("above 13 shows the footer") << QList<int>{11, 20} << "Зберегти=1 Відмінити=2";
    QTest::newRow("11 then 2") << QList<int>{11, 2} << "Зберегти=1 Відмінити=2";
    QTest::newRow("8 then 2") << QList<int>{8, 2} << "Зберегти=1 Відмінити=2";
    QTest::newRow("5 then 3 keeps result none") << QList<int>{5, 3}
                                                << "Пусте=1 Вибрати=0 Повернутися=2";
  }
  void buttonKinds() {
    QFETCH(QList<int>, kinds);
    QFETCH(QString, expected);
    std::unique_ptr<TfrmClassCard> form(CreateForm<TfrmClassCard>());
    for (int kind : kinds) form->SetButtonsKind(kind);
    QCOMPARE(footer(*form), expected);
  }

  void buttonsCloseTheModalWindowWithTheirResult_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("result");
    QTest::newRow("save") << 2 << QStringList{"Зберегти"} << klarn::mrOk;
    QTest::newRow("cancel") << 2 << QStringList{"Відмінити"} << klarn::mrCancel;
    QTest::newRow("empty choice") << 3 << QStringList{"Пусте"} << klarn::mrOk;
    QTest::newRow("pick") << 8 << QStringList{"Вибрати"} << klarn::mrOk;
    QTest::newRow("refresh stays open") << 1 << QStringList{"Поновити", "Повернутися"}
                                        << klarn::mrCancel;
  }
  void buttonsCloseTheModalWindowWithTheirResult() {
    QFETCH(int, kind);
    QFETCH(QStringList, clicks);
    QFETCH(int, result);
    std::unique_ptr<TfrmClassCard> form(CreateForm<TfrmClassCard>());
    form->SetButtonsKind(kind);
    ScopedDialogResponder dialogs;
    for (const QString& caption : clicks) dialogs.click(caption);
    QCOMPARE(form->ShowModal(), result);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void escapeClicksTheCancelButton() {
    std::unique_ptr<TfrmClassCard> form(CreateForm<TfrmClassCard>());
    ScopedDialogResponder dialogs;
    dialogs.press(Qt::Key_Escape);
    QCOMPARE(form->ShowModal(), klarn::mrCancel);
  }

  void captionFollowsModeAndSubCaption() {
    std::unique_ptr<TfrmClassCard> form(CreateForm<TfrmClassCard>());
    QCOMPARE(form->windowTitle(), QString("Навчальний клас"));
    form->SetViewOnly(true);
    form->SetSubCaption("5-А");
    QCOMPARE(form->windowTitle(), QString("Перегляд. Навчальний клас 5-А"));
    QVERIFY(form->edtName->isReadOnly());
    QCOMPARE(footer(*form), QString("Відмінити=2"));  // nothing that would save
    form->SetViewOnly(false);
    QCOMPARE(form->windowTitle(), QString("Навчальний клас 5-А"));
    QVERIFY(!form->edtName->isReadOnly());
    QCOMPARE(footer(*form), QString("Зберегти=1 Відмінити=2"));
    form->SetBaseCaption("Клас");
    form->SetSubCaption("");
    QCOMPARE(form->windowTitle(), QString("Клас"));
    QCOMPARE(form->GetTitle(), QString("Клас"));
  }

  // The name of the kind of object edited is the window's text for its messages: it leaves the
  // window's own name (its settings key) and its caption alone.
  void objectNameOfTheEditedKind() {
    std::unique_ptr<TfrmClassCard> form(CreateForm<TfrmClassCard>());
    const QString ownName = form->objectName();
    QCOMPARE(form->GetObjectName(), QString());
    form->SetObjectName("Анкета учня");
    QCOMPARE(form->GetObjectName(), QString("Анкета учня"));
    QCOMPARE(form->objectName(), ownName);
    QCOMPARE(form->windowTitle(), QString("Навчальний клас"));
    form->SetObjectName("");
    QCOMPARE(form->GetObjectName(), QString());
  }

  void viewOnlyKeepsPickingButNotSaving() {
    std::unique_ptr<TfrmClassCard> form(CreateForm<TfrmClassCard>());
    form->SetViewOnly(true);
    form->SetButtonsKind(8);
    QCOMPARE(footer(*form), QString("Вибрати=1 Поновити=0 Повернутися=2"));
    form->SetButtonsKind(12);
    QCOMPARE(footer(*form), QString("Відмінити=2"));
  }

  // The buttons that save are those of the kind that set them, whatever they are called and
  // through the kinds that change nothing; the mode's end gives them back as they were.
  void viewOnlyOnAndOffGivesTheSavingButtonsBack_data() {
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QString>("caption"); // the window's own caption for bbtnSave, if any
    QTest::addColumn<QString>("viewOnly");
    QTest::addColumn<QString>("after");
    QTest::newRow("2, then 6") << QList<int>{2, 6} << "" << "Відмінити=2"
                               << "Зберегти=1 Відмінити=2";
    QTest::newRow("2, then 7") << QList<int>{2, 7} << "" << "Відмінити=2"
                               << "Зберегти=1 Відмінити=2";
    QTest::newRow("12, then 6") << QList<int>{12, 6} << "" << "Відмінити=2"
                                << "Зберегти=0 Застосувати=0 Відмінити=2";
    QTest::newRow("2 renamed by the window, then 7")
        << QList<int>{2, 7} << "Записати" << "Відмінити=2" << "Записати=1 Відмінити=2";
    QTest::newRow("5's export renamed Зберегти: still an export")
        << QList<int>{5, 6} << "Зберегти" << "Зберегти=0 Повернутися=2"
        << "Зберегти=0 Повернутися=2";
    QTest::newRow("5, then 7") << QList<int>{5, 7} << "" << "Експортувати=0 Повернутися=2"
                               << "Експортувати=0 Повернутися=2";
  }
  void viewOnlyOnAndOffGivesTheSavingButtonsBack() {
    QFETCH(QList<int>, kinds);
    QFETCH(QString, caption);
    QFETCH(QString, viewOnly);
    QFETCH(QString, after);
    std::unique_ptr<TfrmClassCard> form(CreateForm<TfrmClassCard>());
    for (int kind : kinds) {
      form->SetButtonsKind(kind);
      if (kind == kinds.first() && !caption.isEmpty()) form->bbtnSave()->setText(caption);
    }
    const QString before = footer(*form);
    form->SetViewOnly(true);
    QCOMPARE(footer(*form), viewOnly);
    form->SetButtonsKind(kinds.last()); // set again while viewing: still nothing that saves
    QCOMPARE(footer(*form), viewOnly);
    form->SetViewOnly(false);
    QCOMPARE(footer(*form), after);
    QCOMPARE(footer(*form), before);
    // And once more: a second round hides and restores the same buttons.
    form->SetViewOnly(true);
    QCOMPARE(footer(*form), viewOnly);
    form->SetViewOnly(false);
    QCOMPARE(footer(*form), after);
  }

  void unsetCaptionBecomesTheApplicationTitle() {
    QApplication::setApplicationDisplayName("АС \"Тарвін\"");
    TfrmTemplatePBOk* form = new TfrmTemplatePBOk;
    form->setObjectName("frmTemplatePBOk");
    form->setWindowTitle("frmTemplatePBOk");
    form->AfterConstruction();
    QCOMPARE(form->windowTitle(), QString("АС \"Тарвін\""));
    delete form;
  }

  void productTemplateHidesTheFooter() {
    std::unique_ptr<TfrmTemplatePBOkTavn> form(CreateForm<TfrmTemplatePBOkTavn>());
    QCOMPARE(form->ButtonsKind(), 11);
    QVERIFY(!form->pnlFooter()->isVisibleTo(form.get()));
  }

  void requiredColumnsGetAStar() {
    auto* form = new TfrmGridCard;
    auto column = [](const QString& name, bool required, bool readOnly, bool pick) {
      return TColumnInfo{true, required, name, readOnly, pick};
    };
    form->grid->columns = {column("NAME", true, false, false),
                           column("is_active", true, false, false),
                           column("Is_Main", true, false, false),
                           column("DEPARTMENT_ID", true, true, true),
                           column("CODE", true, true, false),
                           column("NOTE", false, false, false),
                           TColumnInfo{}};
    form->grid->titles = {"Назва", "Активний", "Основний", "Клас", "Код", "Примітка", "№"};
    form->AfterConstruction();
    QCOMPARE(form->grid->titles, (QStringList{"Назва *", "Активний", "Основний", "Клас *", "Код",
                                              "Примітка", "№"}));
    delete form;
  }

  void openEditorsAreClosedOnlyWithConsent() {
    FakeMainForm mainForm;
    mainForm.show();
    auto open = [](const QString& key, TfrmTemplatePBOk* form) {
      form->AfterConstruction();
      form->InstanceKey = key;
      form->SetFormStyle(fsMDIChild);
      return QPointer<TfrmTemplatePBOk>(form);
    };
    auto first = open("PUPIL0000001", new TfrmClassCard);
    auto second = open("PUPIL0000001-2", new TfrmClassCard);
    auto other = open("PUPIL0000001", new TfrmGridCard);
    auto unrelated = open("PUPIL0000002", new TfrmClassCard);
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Ні");
      QVERIFY(!TfrmTemplatePBOk::CloseOpenedEditors("TfrmClassCard", "PUPIL0000001",
                                                    "Учень Петренко"));
      QCOMPARE(dialogs.count(), 1);  // the second editor is not asked after a refusal
      QCOMPARE(dialogs.last().text, QString("Учень Петренко відкрито у редакторі. Видалити?"));
      QVERIFY(first && second);
    }
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так").click("Так");
      QVERIFY(TfrmTemplatePBOk::CloseOpenedEditors("TfrmClassCard", "PUPIL0000001", "Учень"));
      QCOMPARE(dialogs.count(), 2);
      QVERIFY(!first && !second);  // gone, without a save question
      QVERIFY(other && unrelated);
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    }
  }

  void withoutMainWindowNoEditorIsOpen() {
    QVERIFY(TfrmTemplatePBOk::CloseOpenedEditors("TfrmClassCard", "", "Учень"));
  }

  void activeChildMergesItsToolbars() {
    FakeMainForm mainForm;
    mainForm.show();
    QApplication::setActiveWindow(&mainForm);
    auto* first = CreateForm<TfrmClassCard>();
    first->FormKey = "CLASSCARD001";
    first->SetFormStyle(fsMDIChild);
    auto* second = CreateForm<TfrmGridCard>();
    second->SetFormStyle(fsMDIChild);
    mainForm.calls.clear();
    mainForm.area()->setActiveSubWindow(first->MdiSubWindow());
    QVERIFY(mainForm.calls.contains("ShowFormReports(frmClassCard,CLASSCARD001)"));
    QVERIFY(mainForm.calls.endsWith("MergeActiveChild(true)"));
    mainForm.calls.clear();
    mainForm.area()->setActiveSubWindow(second->MdiSubWindow());
    QCOMPARE(mainForm.calls.mid(0, 4),
             (QStringList{"ShowStatusText(0,)", "ShowFormReports(null,CLASSCARD001)",
                          "ShowFormToolbar(null)", "MergeActiveChild(false)"}));
    QVERIFY(mainForm.calls.endsWith("MergeActiveChild(true)"));  // the second one merges

    // The last child to close takes its items out of the main window.
    second->close();
    mainForm.calls.clear();
    first->close();
    QVERIFY(mainForm.calls.contains("MergeActiveChild(false)"));
  }
};

TAVN_TEST_MAIN(TestDialogTemplate)
#include "tst_dialogtemplate.moc"

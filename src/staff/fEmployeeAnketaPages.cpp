// The employee card's pages: their controls, what each is bound to, and the defaults of the
// rows the user adds to the card's lists.
#include "fEmployeeAnketa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cDBControls.h"
#include "cEMailLabel.h"
#include "cEmpAnketa.h"
#include "cMakerJPEGImage.h"
#include "cPictures.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmEmpAnketa.h"
#include "dmImagesShared.h"
#include "cDBCheckListBoxAdv.h"
#include "cPreference.h"
#include "fChangeState.h"
#include "fDepartmentTree.h"
#include "fDocInfoEditor.h"
#include "uOracleDOA.h"
#include "fEducationalInstitution.h"
#include "fEmpAnketaAdmin.h"
#include "uDBDateEdit.h"
#include "uFileDialogs.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace staff {

namespace {

bool isEditingDs(const ora::TOracleDataSet* ds) {
  return ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                          ds->state() == ora::TOracleDataSet::dsInsert);
}

// A combo box over a dictionary whose keys the record holds as numbers.
void fillDictionary(QComboBox* combo, const QString& name) {
  controls::FillComboFromDictionary(combo, name);
}

QStringList keysOf(const QString& dictionary, QStringList& names) {
  QStringList keys;
  names.clear();
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
    const TStrings& list = dictionaries->GetDictionary(dictionary);
    for (int i = 0; i < list.Count(); ++i) {
      keys << list.Objects(i).toString();
      names << list.Strings(i);
    }
  }
  return keys;
}

} // namespace

void TfrmEmployeeAnketa::buildToolbar() {
  bicContainer = new forms::TTBItemContainer("bicContainer", this);
  bicContainer->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const char* caption, int image) {
    auto* created =
        new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption), image, bicContainer);
    bicContainer->Add(created);
    created->setEnabled(false);
    return created;
  };
  biSaveAnketa = item("biSaveAnketa", "Зберегти зміни", 3);
  biSaveAnketa->setShortcut(QKeySequence("Ctrl+S"));
  biSaveAnketa->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(biSaveAnketa);
  biChangePhoto = item("biChangePhoto", "Змінити/додати фото", 40);
  biDeletePhoto = item("biDeletePhoto", "Видалити фото", 41);
  bicContainer->AddSeparator();
  biEditEmpHistory = item("biEditEmpHistory", "Історія редагування анкети співробітника", 42);
  bicContainer->AddSeparator();
  biAddEducation = item("biAddEducation", "Додати освіту", 0);
  biAddEducation->setToolTip("Додати дані про освіту");
  biDeleteEducation = item("biDeleteEducation", "Видалити освіту", 2);
  biDeleteEducation->setToolTip("Видалити дані про освіту");
  bicContainer->AddSeparator();
  biAddEducDiscipline = item("biAddEducDiscipline", "Додати дисципліну, що може викладати", 0);
  biAddEducDiscipline->setShortcut(QKeySequence(Qt::Key_Insert));
  biAddEducDiscipline->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biDeleteEducDiscipline =
      item("biDeleteEducDiscipline", "Видалити дисципліну, що може викладати", 2);
  bicContainer->AddSeparator();
  biAddState = item("biAddState", "Додати стан", 0);
  biEditState = item("biEditState", "Редагувати доданий стан", 1);
  biDeleteState = item("biDeleteState", "Видалити доданий стан", 2);
  bicContainer->AddSeparator();
  biAddAward = item("biAddAward", "Додати нагороду", 0);
  biDeleteAward = item("biDeleteAward", "Видалити нагороду", 2);
  bicContainer->AddSeparator();
  biAddDivision = item("biAddDivision", "Додати ГПД, гурток, факультатив", 0);
  biAddDivision->setToolTip("Призначити ГПД, гурток, факультатив співробітнику");
  biDeleteDivision = item("biDeleteDivision", "ГПД, гурток, факультатив", 2);
  biDeleteDivision->setToolTip("Відмінити ГПД, гурток, факультатив співробітнику");
  bicContainer->AddSeparator();
  biAddDiscipline = item("biAddDiscipline", "Призначити дисципліну", 0);
  biDeleteDiscipline = item("biDeleteDiscipline", "Відмінити викладання дисципліни", 2);
  bicContainer->AddSeparator();
  biChangePrivDoc = item("biChangePrivDoc", "Редагувати реквізити документу", 1);
  biChangePrivDoc->setToolTip(QString());
  addAction(biAddEducDiscipline);

  connect(biSaveAnketa, &QAction::triggered, this, [this] {
    if (biSaveAnketa->isEnabled()) isSaveChanges();
  });
  connect(biChangePhoto, &QAction::triggered, this, [this] { biChangePhotoClick(); });
  connect(biDeletePhoto, &QAction::triggered, this, [this] { biDeletePhotoClick(); });
  connect(biEditEmpHistory, &QAction::triggered, this, [this] {
    if (!biEditEmpHistory->isEnabled() || EmployeeId().isEmpty()) return;
    const QString pib = anketa_->FieldByName("LAST_NAME")->AsString() + " " +
                        anketa_->FieldByName("FIRST_NAME")->AsString() + " " +
                        anketa_->FieldByName("MIDDLE_NAME")->AsString();
    EmpAnketaAdminExecute(EmployeeId(), biEditEmpHistory, pib);
  });
  connect(biAddEducation, &QAction::triggered, this, [this] { biAddEducationClick(); });
  connect(biDeleteEducation, &QAction::triggered, this, [this] { biDeleteEducationClick(); });
  connect(biAddEducDiscipline, &QAction::triggered, this, [this] { biAddEducDisciplineClick(); });
  connect(biDeleteEducDiscipline, &QAction::triggered, this, [this] {
    if (!listEmpty(dm_->odsEmpEducDiscipline) &&
        klarn::ConfirmDeleteDlg("дисципліну, що може викладати співробітник") == klarn::mrYes)
      dm_->odsEmpEducDiscipline->Delete();
  });
  connect(biAddState, &QAction::triggered, this, [this] { biAddStateClick(); });
  connect(biEditState, &QAction::triggered, this, [this] { biEditStateClick(); });
  connect(biDeleteState, &QAction::triggered, this, [this] { biDeleteStateClick(); });
  connect(biAddAward, &QAction::triggered, this, [this] { biAddAwardClick(); });
  connect(biDeleteAward, &QAction::triggered, this, [this] {
    if (!listEmpty(dm_->odsEmpAward) &&
        klarn::ConfirmDeleteDlg("дані про нагороду співробітника") == klarn::mrYes)
      dm_->odsEmpAward->Delete();
  });
  connect(biAddDivision, &QAction::triggered, this, [this] { biAddDivisionClick(); });
  connect(biDeleteDivision, &QAction::triggered, this, [this] {
    if (!listEmpty(dm_->odsEmpDivision) &&
        klarn::ConfirmDeleteDlg("ГПД, гурток, факультатив, що викладає співробітник") ==
            klarn::mrYes)
      dm_->odsEmpDivision->Delete();
  });
  connect(biAddDiscipline, &QAction::triggered, this, [this] { biAddDisciplineClick(); });
  connect(biDeleteDiscipline, &QAction::triggered, this, [this] {
    if (!listEmpty(dm_->odsDisciplineEmp) &&
        klarn::ConfirmDeleteDlg(" дисципліну, що викладає співробітник") == klarn::mrYes)
      dm_->odsDisciplineEmp->Delete();
  });
  connect(biChangePrivDoc, &QAction::triggered, this, [this] { biChangePrivDocClick(); });
}

void TfrmEmployeeAnketa::buildPages() {
  auto* layout = new QVBoxLayout(ClientArea());
  pcEmpAnketa = new QTabWidget(ClientArea());
  pcEmpAnketa->setObjectName("pcEmpAnketa");
  pcEmpAnketa->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(pcEmpAnketa, 1);
  auto page = [this](QWidget*& member, const char* name, const char* caption) {
    member = new QWidget(pcEmpAnketa);
    member->setObjectName(QString::fromLatin1(name));
    pcEmpAnketa->addTab(member, QString::fromUtf8(caption));
  };
  page(tsGeneralData, "tsGeneralData", "Особові дані");
  page(tsEducation, "tsEducation", "Освіта");
  page(tsWorkData, "tsWorkData", "Дані про роботу");
  page(tsEmpState, "tsEmpState", "Стан");
  page(tsPosition, "tsPosition", "Посада та звання");
  page(tsDiscipline, "tsDiscipline", "Методичне об'єднання");
  page(tsNote, "tsNote", "Нотатки");
  page(tsPrivileges, "tsPrivileges", "Пільги");
  page(tsAdvSalary, "tsAdvSalary", "Надбавки");
  connect(pcEmpAnketa, &QTabWidget::currentChanged, this, [this] {
    // The page "Освіта" is left only with its current education complete.
    QWidget* left = shownPage_;
    shownPage_ = pcEmpAnketa->currentWidget();
    if (left == tsEducation && shownPage_ != tsEducation && !loading_ && !ViewOnly() &&
        dm_->odsEmpEducation->Active() && isEditingDs(dm_->odsEmpEducation)) {
      QString label;
      QWidget* control = nullptr;
      if (FindEmptyRequiredField(this, dm_->odsEmpEducation, label, control)) {
        {
          const QSignalBlocker quiet(pcEmpAnketa);
          pcEmpAnketa->setCurrentWidget(tsEducation);
        }
        shownPage_ = tsEducation;
        klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\" на закладці \"Освіта %2\"!")
                              .arg(label)
                              .arg(tcEducation->currentIndex() + 1),
                          klarn::mtError, {klarn::mbOK});
        if (control) FocusControlOnPage(control);
      }
    }
    if (shownPage_ == tsNote) {
      const prefs::TPreference* preference = GetPreference();
      const auto caption = [preference](const char* name) {
        if (!preference) return QString();
        try {
          return preference->GetStrParamByName(QString::fromLatin1(name));
        } catch (const std::exception&) {
          return QString();
        }
      };
      lblCustom1->setText(caption("EMP_CST_FLD_1"));
      lblCustom2->setText(caption("EMP_CST_FLD_2"));
      lblCustom3->setText(caption("EMP_CST_FLD_3"));
    }
    if (shownPage_ == tsPrivileges) {
      for (QLineEdit* edit : {edDocSeries, edDocNumber, edDocDate, edDocName}) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, readOnlyColor_.isValid() ? readOnlyColor_ : palette.color(QPalette::Window));
        edit->setPalette(palette);
      }
      RefreshPrivilegeDocument();
      clbPrivileges->setFocus();
    }
    RefreshItemsState();
  });

  auto* footer = new QHBoxLayout();
  lblActualFrom = new QLabel("Актуальна з ", ClientArea());
  lblActualFrom->setObjectName("lblActualFrom");
  dbdteActualFrom = new QLineEdit(ClientArea());
  dbdteActualFrom->setObjectName("dbdteActualFrom");
  dbdteActualFrom->setMaximumWidth(110);
  footer->addStretch(1);
  footer->addWidget(lblActualFrom);
  footer->addWidget(dbdteActualFrom);
  layout->addLayout(footer);
  lblActualFrom->setVisible(false);
  dbdteActualFrom->setVisible(false);

  buildGeneralPage();
  buildEducationPage();
  buildWorkPage();
  buildStatePage();
  buildPositionPage();
  buildDisciplinePage();
  buildOtherPages();
}

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QComboBox* comboBox(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  return combo;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

grids::TDBGridComboEh* grid(QWidget* parent, const char* name, ora::TOracleDataSet* ds) {
  auto* created = new grids::TDBGridComboEh(parent);
  created->setObjectName(QString::fromLatin1(name));
  created->SetDataSet(ds);
  created->AllowInsert = false;
  return created;
}

void row(QFormLayout* form, const char* caption, QWidget* control) {
  auto* label = new QLabel(QString::fromUtf8(caption), control->parentWidget());
  label->setBuddy(control);
  form->addRow(label, control);
}

} // namespace

void TfrmEmployeeAnketa::buildGeneralPage() {
  auto* layout = new QHBoxLayout(tsGeneralData);
  auto* form = new QFormLayout();
  layout->addLayout(form, 1);
  QWidget* p = tsGeneralData;
  dbeLastName = lineEdit(p, "dbeLastName");
  dbcbFirstName = comboBox(p, "dbcbFirstName");
  dbcbMiddleName = comboBox(p, "dbcbMiddleName");
  dbrgSex = new QGroupBox("Стать * ", p);
  dbrgSex->setObjectName("dbrgSex");
  auto* sexColumns = new QHBoxLayout(dbrgSex);
  rbMale = new QRadioButton("Чоловік", dbrgSex);
  rbMale->setObjectName("rbMale");
  rbFemale = new QRadioButton("Жінка", dbrgSex);
  rbFemale->setObjectName("rbFemale");
  sexColumns->addWidget(rbMale);
  sexColumns->addWidget(rbFemale);
  dbdteBirthDate = lineEdit(p, "dbdteBirthDate");
  dbeAddress = lineEdit(p, "dbeAddress");
  dbePostalCode = lineEdit(p, "dbePostalCode");
  dbcbPlaceType = comboBox(p, "dbcbPlaceType");
  dbcbPlaceType->addItem("С.М.Т.", QStringLiteral("0"));
  dbcbPlaceType->addItem("Місто", QStringLiteral("1"));
  dbcbPlaceType->addItem("Село", QStringLiteral("2"));
  dbePhone = lineEdit(p, "dbePhone");
  dbeEMail = lineEdit(p, "dbeEMail");
  dbeIPN = lineEdit(p, "dbeIPN");
  chbUkr = checkBox(p, "chbUkr", "Українcьке");
  dbcbCountry = comboBox(p, "dbcbCountry");
  dbePassportSerial = lineEdit(p, "dbePassportSerial");
  dbePassportNumber = lineEdit(p, "dbePassportNumber");
  dbePassportOrg = lineEdit(p, "dbePassportOrg");
  dbdtePassportDate = lineEdit(p, "dbdtePassportDate");
  dbeChildBefore18 = lineEdit(p, "dbeChildBefore18");
  dbeChildBefore18->setValidator(new QIntValidator(0, 99, dbeChildBefore18));
  dbchbMilitary = checkBox(p, "dbchbMilitary", "Військовозобов'язаний");
  // The sex comes before the names: its choice decides which names the lists offer.
  form->addRow(dbrgSex);
  row(form, "Прізвище", dbeLastName);
  row(form, "Ім'я", dbcbFirstName);
  row(form, "По батькові", dbcbMiddleName);
  row(form, "Дата народження", dbdteBirthDate);
  row(form, "Адреса", dbeAddress);
  row(form, "Поштовий індекс", dbePostalCode);
  row(form, "Тип селища", dbcbPlaceType);
  row(form, "Телефон", dbePhone);
  lblEMail = new controls::TEMailLabel(p);
  lblEMail->setObjectName("lblEMail");
  lblEMail->SetDefCaption("E-mail: ");
  lblEMail->setBuddy(dbeEMail);
  form->addRow(lblEMail, dbeEMail);
  row(form, "Ідентифікаційний код", dbeIPN);
  auto* citizenship = new QWidget(p);
  auto* cl = new QHBoxLayout(citizenship);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->addWidget(chbUkr);
  cl->addWidget(dbcbCountry, 1);
  dbcbCountry->setParent(citizenship);
  chbUkr->setParent(citizenship);
  row(form, "Громадянство", citizenship);
  row(form, "Серія паспорта", dbePassportSerial);
  row(form, "Номер паспорта", dbePassportNumber);
  row(form, "Ким виданий", dbePassportOrg);
  row(form, "Дата видачі", dbdtePassportDate);
  row(form, "Кількість дітей до 18 років", dbeChildBefore18);
  form->addRow(dbchbMilitary);
  dbiPhoto = new forms::TumDBImage(p);
  dbiPhoto->setObjectName("dbiPhoto");
  dbiPhoto->setFixedSize(120, 150);
  layout->addWidget(dbiPhoto, 0, Qt::AlignTop);
}

void TfrmEmployeeAnketa::buildEducationPage() {
  auto* layout = new QVBoxLayout(tsEducation);
  tcEducation = new QTabBar(tsEducation);
  tcEducation->setObjectName("tcEducation");
  // Pressed as the current tab and dropped on another, a tab changes places with it.
  tcEducation->setMovable(false);
  tcEducation->installEventFilter(this);
  layout->addWidget(tcEducation);
  pnlEducation = new QWidget(tsEducation);
  pnlEducation->setObjectName("pnlEducation");
  layout->addWidget(pnlEducation, 1);
  auto* grid = new QGridLayout(pnlEducation);
  QWidget* p = pnlEducation;
  dbcbEducationType = comboBox(p, "dbcbEducationType");
  rbInstRegistry = new QRadioButton("З реєстру:", p);
  rbInstRegistry->setObjectName("rbInstRegistry");
  rbInstCustom = new QRadioButton("Інший:", p);
  rbInstCustom->setObjectName("rbInstCustom");
  auto* instGroup = new QButtonGroup(p);
  instGroup->addButton(rbInstRegistry);
  instGroup->addButton(rbInstCustom);
  dbeInstitution = lineEdit(p, "dbeInstitution");
  dbeInstitution->setReadOnly(true);
  btnInstitutionPick = new QToolButton(p);
  btnInstitutionPick->setObjectName("btnInstitutionPick");
  btnInstitutionPick->setText("...");
  btnInstitutionPick->setToolTip("Вибрати навчальний заклад з реєстру");
  btnEducationTypeClear = new QToolButton(p);
  btnEducationTypeClear->setObjectName("btnEducationTypeClear");
  btnEducationTypeClear->setText("−");
  btnEducationTypeClear->setToolTip("Видалити тип освіти (змінити на \"невизначена\")");
  dbcbCustomVnz = comboBox(p, "dbcbCustomVnz");
  rbSpecRegistry = new QRadioButton("З реєстру:", p);
  rbSpecRegistry->setObjectName("rbSpecRegistry");
  rbSpecCustom = new QRadioButton("Інша:", p);
  rbSpecCustom->setObjectName("rbSpecCustom");
  auto* specGroup = new QButtonGroup(p);
  specGroup->addButton(rbSpecRegistry);
  specGroup->addButton(rbSpecCustom);
  dbcbSpeciality = comboBox(p, "dbcbSpeciality");
  dbcbCustomSpeciality = comboBox(p, "dbcbCustomSpeciality");
  dbeFaculty = lineEdit(p, "dbeFaculty");
  dbdteEducBegin = lineEdit(p, "dbdteEducBegin");
  dbdteEducEnd = lineEdit(p, "dbdteEducEnd");
  dbeDiplomaSeria = lineEdit(p, "dbeDiplomaSeria");
  dbeDiplomaNumber = lineEdit(p, "dbeDiplomaNumber");
  dbchbPedagogic = checkBox(p, "dbchbPedagogic", "Педагогічна освіта");
  dbchbStudent = checkBox(p, "dbchbStudent", "Студент");
  dbchbExternal = checkBox(p, "dbchbExternal", "Навчається заочно");
  int r = 0;
  auto add = [&](const char* caption, QWidget* control, int column = 1, int span = 2) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), p), r, 0);
    grid->addWidget(control, r, column, 1, span);
    ++r;
  };
  grid->addWidget(new QLabel("Тип освіти *", p), r, 0);
  auto* typeRow = new QHBoxLayout();
  typeRow->addWidget(dbcbEducationType, 1);
  typeRow->addWidget(btnEducationTypeClear);
  grid->addLayout(typeRow, r, 1, 1, 2);
  ++r;
  grid->addWidget(new QLabel("Навчальний заклад *", p), r, 0);
  grid->addWidget(rbInstRegistry, r, 1);
  auto* instRow = new QHBoxLayout();
  instRow->addWidget(dbeInstitution, 1);
  instRow->addWidget(btnInstitutionPick);
  grid->addLayout(instRow, r, 2);
  ++r;
  grid->addWidget(rbInstCustom, r, 1);
  grid->addWidget(dbcbCustomVnz, r, 2);
  ++r;
  grid->addWidget(new QLabel("Спеціальність", p), r, 0);
  grid->addWidget(rbSpecRegistry, r, 1);
  grid->addWidget(dbcbSpeciality, r, 2);
  ++r;
  grid->addWidget(rbSpecCustom, r, 1);
  grid->addWidget(dbcbCustomSpeciality, r, 2);
  ++r;
  add("Факультет", dbeFaculty);
  add("Дата початку навчання", dbdteEducBegin);
  add("Дата закінчення навчання", dbdteEducEnd);
  add("Серія диплому", dbeDiplomaSeria);
  add("Номер диплому", dbeDiplomaNumber);
  grid->addWidget(dbchbPedagogic, r, 0);
  grid->addWidget(dbchbStudent, r, 1);
  grid->addWidget(dbchbExternal, r, 2);
  ++r;
  gbEducDiscipline = new QGroupBox("Дисципліни, які може викладати", p);
  gbEducDiscipline->setObjectName("gbEducDiscipline");
  auto* gl = new QVBoxLayout(gbEducDiscipline);
  dbgEducDiscipline = staff::grid(gbEducDiscipline, "dbgEducDiscipline", dm_->odsEmpEducDiscipline);
  gl->addWidget(dbgEducDiscipline);
  grid->addWidget(gbEducDiscipline, r, 0, 1, 3);
  grid->setRowStretch(r, 1);
  grid->setColumnStretch(2, 1);

  connect(tcEducation, &QTabBar::currentChanged, this, [this](int index) {
    if (!loading_) SelectEducationTab(index);
  });
  connect(btnInstitutionPick, &QToolButton::clicked, this, [this] { btnInstitutionPickClick(); });
  // After the list's own binding has written the chosen type.
  connect(dbcbEducationType, &QComboBox::activated, this, [this] { dbcbEducationTypeCloseUp(); },
          Qt::QueuedConnection);
  connect(btnEducationTypeClear, &QToolButton::clicked, this, [this] {
    ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
    if (!canEdit(ds) || listEmpty(ds)) return;
    if (ds->state() == ora::TOracleDataSet::dsBrowse) ds->Edit();
    ds->FieldByName("EDUCATION_TYPE_ID")->SetValue(0);
    dbcbEducationTypeCloseUp();
  });
  auto choose = [this] {
    const bool customInst = rbInstCustom->isChecked();
    dbcbCustomVnz->setEnabled(customInst && !ViewOnly());
    const bool customSpec = rbSpecCustom->isChecked();
    dbcbSpeciality->setEnabled(!customSpec && !ViewOnly());
    dbcbCustomSpeciality->setEnabled(customSpec && !ViewOnly());
  };
  for (QRadioButton* rb : {rbInstRegistry, rbInstCustom, rbSpecRegistry, rbSpecCustom})
    connect(rb, &QRadioButton::toggled, this, choose);
}

void TfrmEmployeeAnketa::buildWorkPage() {
  auto* layout = new QGridLayout(tsWorkData);
  QWidget* p = tsWorkData;
  dbeClockNumber = lineEdit(p, "dbeClockNumber");
  dbeDecreeNumber = lineEdit(p, "dbeDecreeNumber");
  dbcbEmployeeType = comboBox(p, "dbcbEmployeeType");
  dbcbPaymentType = comboBox(p, "dbcbPaymentType");
  dbcbPension = comboBox(p, "dbcbPension");
  dbchbPensionFasility = checkBox(p, "dbchbPensionFasility", "Пільги пенсіонера");
  dbchbYoungSpecialist = checkBox(p, "dbchbYoungSpecialist", "Молодий спеціаліст");
  dbchbTeachUkr = checkBox(p, "dbchbTeachUkr", "Викладає українською");
  dbchbWorkSpeciality = checkBox(p, "dbchbWorkSpeciality", "Працює за спеціальністю");
  dbdteWorkBegin = lineEdit(p, "dbdteWorkBegin");
  dbdteWorkBegin->setReadOnly(true);
  dbdteGenRecBegin = lineEdit(p, "dbdteGenRecBegin");
  dbeGenRecordYear = lineEdit(p, "dbeGenRecordYear");
  dbeGenRecordMonth = lineEdit(p, "dbeGenRecordMonth");
  dbeGenRecordDay = lineEdit(p, "dbeGenRecordDay");
  dbeGeneralRec = lineEdit(p, "dbeGeneralRec");
  dbeGeneralRec->setReadOnly(true);
  dbdtePedagogicRecBegin = lineEdit(p, "dbdtePedagogicRecBegin");
  dbePedagogicRecYear = lineEdit(p, "dbePedagogicRecYear");
  dbePedagogicRecMonth = lineEdit(p, "dbePedagogicRecMonth");
  dbePedagogicRecDay = lineEdit(p, "dbePedagogicRecDay");
  dbePedagogicRec = lineEdit(p, "dbePedagogicRec");
  dbePedagogicRec->setReadOnly(true);
  for (QLineEdit* number : {dbeGenRecordYear, dbeGenRecordMonth, dbeGenRecordDay,
                            dbePedagogicRecYear, dbePedagogicRecMonth, dbePedagogicRecDay})
    number->setMaximumWidth(48);
  int r = 0;
  auto add = [&](const char* caption, QWidget* control) {
    layout->addWidget(new QLabel(QString::fromUtf8(caption), p), r, 0);
    layout->addWidget(control, r, 1, 1, 4);
    ++r;
  };
  add("Табельний номер", dbeClockNumber);
  add("Номер наказу", dbeDecreeNumber);
  add("Тип співробітника", dbcbEmployeeType);
  add("Оплата", dbcbPaymentType);
  add("Пенсія", dbcbPension);
  layout->addWidget(dbchbPensionFasility, r, 0);
  layout->addWidget(dbchbYoungSpecialist, r, 1);
  layout->addWidget(dbchbTeachUkr, r, 2);
  layout->addWidget(dbchbWorkSpeciality, r, 3);
  ++r;
  add("Початок роботи", dbdteWorkBegin);
  auto service = [&](const char* caption, QLineEdit* begin, QLineEdit* y, QLineEdit* m,
                     QLineEdit* d, QLineEdit* result) {
    layout->addWidget(new QLabel(QString::fromUtf8(caption), p), r, 0);
    layout->addWidget(begin, r, 1);
    layout->addWidget(new QLabel("Перерва", p), r, 2);
    auto* breakRow = new QHBoxLayout();
    breakRow->addWidget(y);
    breakRow->addWidget(new QLabel("р.", p));
    breakRow->addWidget(m);
    breakRow->addWidget(new QLabel("міс.", p));
    breakRow->addWidget(d);
    breakRow->addWidget(new QLabel("дн.", p));
    layout->addLayout(breakRow, r, 3);
    layout->addWidget(result, r, 4);
    ++r;
  };
  service("Загальний стаж з", dbdteGenRecBegin, dbeGenRecordYear, dbeGenRecordMonth,
          dbeGenRecordDay, dbeGeneralRec);
  service("Педагогічний стаж з", dbdtePedagogicRecBegin, dbePedagogicRecYear,
          dbePedagogicRecMonth, dbePedagogicRecDay, dbePedagogicRec);
  layout->setRowStretch(r, 1);
}

void TfrmEmployeeAnketa::buildStatePage() {
  auto* layout = new QVBoxLayout(tsEmpState);
  dbgEmployeeState = grid(tsEmpState, "dbgEmployeeState", dm_->odsEmployeeState);
  layout->addWidget(dbgEmployeeState);
}

void TfrmEmployeeAnketa::buildPositionPage() {
  auto* layout = new QVBoxLayout(tsPosition);
  auto* split = new QSplitter(Qt::Vertical, tsPosition);
  split->setObjectName("splPosition");
  layout->addWidget(split, 1);
  gbEmpPosition = new QGroupBox("Посади", split);
  gbEmpPosition->setObjectName("gbEmpPosition");
  auto* pl = new QVBoxLayout(gbEmpPosition);
  dbgEmpPosition = grid(gbEmpPosition, "dbgEmpPosition", dm_->odsEmpPosition);
  dbgEmpPosition->SetEditing(false);
  pl->addWidget(dbgEmpPosition);
  auto* titles = new QWidget(split);
  auto* form = new QGridLayout(titles);
  dbcbQualification = comboBox(titles, "dbcbQualification");
  dbdteQualificationDate = lineEdit(titles, "dbdteQualificationDate");
  dbcbAcademicStatus = comboBox(titles, "dbcbAcademicStatus");
  dbdteAcademicStatusDate = lineEdit(titles, "dbdteAcademicStatusDate");
  dbcbDegree = comboBox(titles, "dbcbDegree");
  dbdteDegreeDate = lineEdit(titles, "dbdteDegreeDate");
  int r = 0;
  for (auto [caption, combo, date] :
       {std::tuple{"Кваліфікація", dbcbQualification, dbdteQualificationDate},
        std::tuple{"Звання", dbcbAcademicStatus, dbdteAcademicStatusDate},
        std::tuple{"Науковий ступінь", dbcbDegree, dbdteDegreeDate}}) {
    form->addWidget(new QLabel(QString::fromUtf8(caption), titles), r, 0);
    form->addWidget(combo, r, 1);
    form->addWidget(new QLabel("з", titles), r, 2);
    form->addWidget(date, r, 3);
    ++r;
  }
  form->setColumnStretch(1, 1);
  gbEmpAward = new QGroupBox("Державні нагороди", split);
  gbEmpAward->setObjectName("gbEmpAward");
  auto* al = new QVBoxLayout(gbEmpAward);
  dbgEmpAward = grid(gbEmpAward, "dbgEmpAward", dm_->odsEmpAward);
  al->addWidget(dbgEmpAward);
}

void TfrmEmployeeAnketa::buildDisciplinePage() {
  auto* layout = new QVBoxLayout(tsDiscipline);
  QWidget* p = tsDiscipline;
  auto* top = new QGridLayout();
  layout->addLayout(top);
  dbcbMethodicalUnion = comboBox(p, "dbcbMethodicalUnion");
  dbchbMetUnionLeader = checkBox(p, "dbchbMetUnionLeader", "Керівник методичного об'єднання");
  dbchbLibraryWorker = checkBox(p, "dbchbLibraryWorker", "Бібліотекар");
  dbeDepartment = lineEdit(p, "dbeDepartment");
  dbeDepartment->setReadOnly(true);
  btnDepartmentPick = new QToolButton(p);
  btnDepartmentPick->setObjectName("btnDepartmentPick");
  btnDepartmentPick->setText("...");
  btnDepartmentPick->setToolTip("Вибрати клас");
  btnDepartmentClear = new QToolButton(p);
  btnDepartmentClear->setObjectName("btnDepartmentClear");
  btnDepartmentClear->setText("−");
  btnDepartmentClear->setToolTip("Не керує класом");
  top->addWidget(new QLabel("Методичне об'єднання", p), 0, 0);
  top->addWidget(dbcbMethodicalUnion, 0, 1, 1, 3);
  top->addWidget(dbchbMetUnionLeader, 1, 1);
  top->addWidget(dbchbLibraryWorker, 1, 2);
  top->addWidget(new QLabel("Класний керівник", p), 2, 0);
  top->addWidget(dbeDepartment, 2, 1);
  top->addWidget(btnDepartmentPick, 2, 2);
  top->addWidget(btnDepartmentClear, 2, 3);
  top->setColumnStretch(1, 1);
  auto* split = new QSplitter(Qt::Vertical, p);
  layout->addWidget(split, 1);
  gbEmpDivision = new QGroupBox("ГПД, гуртки, факультативи", split);
  gbEmpDivision->setObjectName("gbEmpDivision");
  auto* dl = new QVBoxLayout(gbEmpDivision);
  dbgEmpDivision = grid(gbEmpDivision, "dbgEmpDivision", dm_->odsEmpDivision);
  dl->addWidget(dbgEmpDivision);
  gbDiscipline = new QGroupBox("Дисципліни, які викладає", split);
  gbDiscipline->setObjectName("gbDiscipline");
  auto* sl = new QVBoxLayout(gbDiscipline);
  dbgDiscipline = grid(gbDiscipline, "dbgDiscipline", dm_->odsDisciplineEmp);
  sl->addWidget(dbgDiscipline);

  connect(btnDepartmentClear, &QToolButton::clicked, this, [this] {
    if (ViewOnly() || !anketa_->Active() || anketa_->IsEmpty()) return;
    if (klarn::ConfirmDeleteDlg(" запис про керування класом") != klarn::mrYes) return;
    editRecord();
    anketa_->FieldByName("DEPARTMENT_ID")->Clear();
    anketa_->FieldByName("DEPARTMENT_NAME")->Clear();
    SetDepartmentMinusButton();
  });
  connect(btnDepartmentPick, &QToolButton::clicked, this, [this] { btnDepartmentPickClick(); });
  connect(dbcbMethodicalUnion, &QComboBox::activated, this,
          [this] { dbcbMethodicalUnionChange(); }, Qt::QueuedConnection);
}

void TfrmEmployeeAnketa::buildOtherPages() {
  auto* note = new QVBoxLayout(tsNote);
  dbmNote = new QPlainTextEdit(tsNote);
  dbmNote->setObjectName("dbmNote");
  note->addWidget(dbmNote);
  // The free fields' captions are the school's own, named in the settings.
  auto* custom = new QGridLayout();
  int line = 0;
  for (auto [label, edit, name] :
       {std::tuple{&lblCustom1, &dbeCustom1, "Custom1"}, std::tuple{&lblCustom2, &dbeCustom2, "Custom2"},
        std::tuple{&lblCustom3, &dbeCustom3, "Custom3"}}) {
    *label = new QLabel(tsNote);
    (*label)->setObjectName(QString("lbl") + name);
    *edit = lineEdit(tsNote, (QString("dbe") + name).toLatin1().constData());
    (*label)->setBuddy(*edit);
    custom->addWidget(*label, line, 0);
    custom->addWidget(*edit, line, 1);
    ++line;
  }
  note->addLayout(custom);
  auto* privileges = new QHBoxLayout(tsPrivileges);
  clbPrivileges = new controls::TDBCheckListBoxAdv(tsPrivileges);
  clbPrivileges->setObjectName("clbPrivileges");
  clbPrivileges->SetDataSetMaster(dm_->odsPrivGroup);
  clbPrivileges->SetDataSetDetail(dm_->odsPrivileges);
  clbPrivileges->DataSetSource = dm_->odsEmpPrivileges;
  clbPrivileges->MasterNameField = "EMP_GROUP_PRIVILEGE_NAME";
  clbPrivileges->DetailIDField = "EMP_PRIVILEGE_ID";
  clbPrivileges->DetailNameField = "EMP_PRIVILEGE_NAME";
  clbPrivileges->DetailGroupField = "SUB_GROUP_ID";
  clbPrivileges->SourceResultField = "PRIVILEGE_ID";
  clbPrivileges->IsNeedAddInfoField = "IS_NEED_DOCUMENT";
  // A privilege that needs a document is ticked only with one.
  clbPrivileges->OnIsNeedAddInfo = [this](QObject*, bool& canCheck) {
    QString series, number, name;
    QDate date;
    canCheck = !ViewOnly() &&
               pupils::DocInfoEditorAddExecute(series, number, date, name) == klarn::mrOk;
    if (!canCheck) return;
    docPending_ = true;
    docSeries_ = series;
    docNumber_ = number;
    docDate_ = date;
    docName_ = name;
  };
  connect(clbPrivileges, &QListWidget::currentRowChanged, this, [this] {
    RefreshPrivilegeDocument();
    RefreshItemsState();
  });
  connect(clbPrivileges, &QListWidget::itemChanged, this, [this] {
    RefreshPrivilegeDocument();
    RefreshItemsState();
  });
  privileges->addWidget(clbPrivileges, 2);
  auto* document = new QGroupBox(" Документ ", tsPrivileges);
  document->setObjectName("gbPrivDocument");
  auto* docForm = new QFormLayout(document);
  edDocSeries = lineEdit(document, "edDocSeries");
  edDocNumber = lineEdit(document, "edDocNumber");
  edDocDate = lineEdit(document, "edDocDate");
  edDocName = lineEdit(document, "edDocName");
  for (QLineEdit* edit : {edDocSeries, edDocNumber, edDocDate, edDocName}) edit->setReadOnly(true);
  row(docForm, "Серія", edDocSeries);
  row(docForm, "Номер", edDocNumber);
  row(docForm, "Дата", edDocDate);
  row(docForm, "Назва", edDocName);
  privileges->addWidget(document, 1, Qt::AlignTop);
  // The rows themselves are kept by the check list; the grid serves the save's post only.
  dbgEmpPrivileges = grid(tsPrivileges, "dbgEmpPrivileges", dm_->odsEmpPrivileges);
  dbgEmpPrivileges->setVisible(false);
  connect(dm_->odsEmpPrivileges, &ora::TOracleDataSet::RecordChanged, this,
          [this] { RefreshPrivilegeDocument(); });
  auto* salary = new QVBoxLayout(tsAdvSalary);
  dbgAdvSalary = grid(tsAdvSalary, "dbgAdvSalary", dm_->odsAdvSalary);
  dbgAdvSalary->AllowInsert = true;
  salary->addWidget(dbgAdvSalary);
}

// ---- bindings ------------------------------------------------------------------------------------

void TfrmEmployeeAnketa::bindRecord() {
  using controls::BindCheckBox;
  using controls::BindComboBox;
  using controls::BindLineEdit;
  ora::TOracleDataSet* ds = anketa_;
  BindLineEdit(dbeLastName, ds, "LAST_NAME");
  controls::BindTextCombo(dbcbFirstName, ds, "FIRST_NAME");
  controls::BindTextCombo(dbcbMiddleName, ds, "MIDDLE_NAME");
  bindSex();
  BindDateEdit(dbdteBirthDate, ds, "DATE_OF_BIRTH");
  BindLineEdit(dbeAddress, ds, "ADDRESS");
  BindLineEdit(dbePostalCode, ds, "POSTAL_CODE");
  BindComboBox(dbcbPlaceType, ds, "PLACE_TYPE_ID");
  BindLineEdit(dbePhone, ds, "PHONE");
  BindLineEdit(dbeEMail, ds, "E_MAIL");
  BindLineEdit(dbeIPN, ds, "IDENTIFICATION_CODE");
  BindComboBox(dbcbCountry, ds, "COUNTRY_ID");
  BindLineEdit(dbePassportSerial, ds, "PASSPORT_SERIAL");
  BindLineEdit(dbePassportNumber, ds, "PASSPORT_NUMBER");
  BindLineEdit(dbePassportOrg, ds, "PASSPORT_ORGANIZATION");
  BindDateEdit(dbdtePassportDate, ds, "PASSPORT_DATE");
  BindLineEdit(dbeChildBefore18, ds, "CHILD_BEFORE_18");
  BindCheckBox(dbchbMilitary, ds, "IS_MILITARY_SERVICE");
  if (!IsHistory()) {
    dbiPhoto->SetDataSource(ds);
    dbiPhoto->SetDataField("PHOTO");
  }
  BindLineEdit(dbeClockNumber, ds, "CLOCK_NUMBER");
  BindLineEdit(dbeDecreeNumber, ds, "DECREE_NUMBER");
  // The type goes through its rules before it is written (dbcbEmployeeTypeChange).
  BindControlToField(dbcbEmployeeType, ds, "EMPLOYEE_TYPE_ID");
  auto showType = [this] {
    const QSignalBlocker quiet(dbcbEmployeeType);
    ora::TField* f = anketa_->Active() && !anketa_->IsEmpty()
                         ? anketa_->FindField("EMPLOYEE_TYPE_ID")
                         : nullptr;
    dbcbEmployeeType->setCurrentIndex(
        !f || f->IsNull() ? -1 : dbcbEmployeeType->findData(f->AsString()));
  };
  connect(ds, &ora::TOracleDataSet::CurrentChanged, this, showType);
  connect(ds, &ora::TOracleDataSet::DataSetReset, this, showType);
  connect(ds, &ora::TOracleDataSet::StateChanged, this, showType);
  connect(ds, &ora::TOracleDataSet::FieldChanged, this, [showType](ora::TField* f) {
    if (f && f->FieldName.compare("EMPLOYEE_TYPE_ID", Qt::CaseInsensitive) == 0) showType();
  });
  connect(dbcbEmployeeType, &QComboBox::activated, this, [this] { dbcbEmployeeTypeChange(); });
  BindComboBox(dbcbPaymentType, ds, "PAYMENT_TYPE_ID");
  BindComboBox(dbcbPension, ds, "PENSION_ID");
  BindCheckBox(dbchbPensionFasility, ds, "IS_PENSION_FASILITY");
  BindCheckBox(dbchbYoungSpecialist, ds, "IS_YOUNG_SPECIALIST");
  BindCheckBox(dbchbTeachUkr, ds, "IS_TEACH_UKR");
  BindCheckBox(dbchbWorkSpeciality, ds, "IS_WORK_SPECIALITY");
  BindDateEdit(dbdteWorkBegin, ds, "WORK_BEGIN");
  BindDateEdit(dbdteGenRecBegin, ds, "GENERAL_RECORD_BEGIN");
  BindLineEdit(dbeGenRecordYear, ds, "GENERAL_RECORD_YEAR");
  BindLineEdit(dbeGenRecordMonth, ds, "GENERAL_RECORD_MONTH");
  BindLineEdit(dbeGenRecordDay, ds, "GENERAL_RECORD_DAY");
  BindDateEdit(dbdtePedagogicRecBegin, ds, "PEDAGOGIC_RECORD_BEGIN");
  BindLineEdit(dbePedagogicRecYear, ds, "PEDAGOGIC_RECORD_YEAR");
  BindLineEdit(dbePedagogicRecMonth, ds, "PEDAGOGIC_RECORD_MONTH");
  BindLineEdit(dbePedagogicRecDay, ds, "PEDAGOGIC_RECORD_DAY");
  BindLineEdit(dbeCustom1, ds, "CUSTOM1");
  BindLineEdit(dbeCustom2, ds, "CUSTOM2");
  BindLineEdit(dbeCustom3, ds, "CUSTOM3");
  BindComboBox(dbcbQualification, ds, "QUALIFICATION_LEVEL_ID");
  BindDateEdit(dbdteQualificationDate, ds, "QUALIFICATION_DATE");
  BindComboBox(dbcbAcademicStatus, ds, "ACADEMIC_STATUS_ID");
  BindDateEdit(dbdteAcademicStatusDate, ds, "ACADEMIC_STATUS_DATE");
  BindComboBox(dbcbDegree, ds, "DEGREE_ID");
  BindDateEdit(dbdteDegreeDate, ds, "DEGREE_DATE");
  BindComboBox(dbcbMethodicalUnion, ds, "METHODICAL_UNION_ID");
  BindCheckBox(dbchbMetUnionLeader, ds, "IS_MET_UNION_LEADER");
  BindCheckBox(dbchbLibraryWorker, ds, "IS_LIBRARY_WORKER");
  BindLineEdit(dbeDepartment, ds, "DEPARTMENT_NAME");
  BindDateEdit(dbdteActualFrom, ds, "ACTUAL_FROM");
  // The note is a text of several lines.
  BindControlToField(dbmNote, ds, "NOTE");
  auto showNote = [this] {
    const QSignalBlocker quiet(dbmNote);
    ora::TField* f =
        anketa_->Active() && !anketa_->IsEmpty() ? anketa_->FindField("NOTE") : nullptr;
    const QString text = f ? f->AsString() : QString();
    if (dbmNote->toPlainText() != text) dbmNote->setPlainText(text);
  };
  connect(ds, &ora::TOracleDataSet::CurrentChanged, this, showNote);
  connect(ds, &ora::TOracleDataSet::DataSetReset, this, showNote);
  connect(dbmNote, &QPlainTextEdit::textChanged, this, [this] {
    if (!anketa_->Active() || anketa_->IsEmpty() || dbmNote->isReadOnly()) return;
    ora::TField* f = anketa_->FieldByName("NOTE");
    const QString text = dbmNote->toPlainText();
    if (f->AsString() == text) return;
    editRecord();
    f->SetValue(text.isEmpty() ? QVariant() : QVariant(text));
  });

  connect(chbUkr, &QCheckBox::clicked, this, [this] { chbUkrClick(); });
  // A country other than Ukraine is no Ukrainian citizenship, and Ukraine is.
  connect(dbcbCountry, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || ViewOnly()) return;
    const bool ukrainian = dbcbCountry->itemData(index).toString() == "380";
    chbUkr->setChecked(ukrainian);
    dbcbCountry->setEnabled(!ukrainian);
  });
  connect(dbeEMail, &QLineEdit::textChanged, lblEMail, &controls::TEMailLabel::SetEMail);
  // The pension by privileges only goes with a pension.
  const auto pensionRules = [this](ora::TField* f) {
    if (f && f->FieldName.compare("PENSION_ID", Qt::CaseInsensitive) != 0) return;
    if (!anketa_->Active() || anketa_->IsEmpty()) return;
    const bool pension = anketa_->FieldByName("PENSION_ID")->AsInteger() > 0;
    dbchbPensionFasility->setEnabled(pension && !ViewOnly());
    ora::TField* fasility = anketa_->FieldByName("IS_PENSION_FASILITY");
    if (f && !pension && isEditingDs(anketa_) && fasility->AsInteger() != 0) fasility->SetValue(0);
  };
  connect(ds, &ora::TOracleDataSet::FieldChanged, this, pensionRules);
  connect(ds, &ora::TOracleDataSet::CurrentChanged, this, [pensionRules] { pensionRules(nullptr); });
  connect(ds, &ora::TOracleDataSet::DataSetReset, this, [pensionRules] { pensionRules(nullptr); });
  connect(ds, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* f) {
    if (f && f->FieldName.compare("DEPARTMENT_NAME", Qt::CaseInsensitive) == 0)
      btnDepartmentClear->setVisible(!anketa_->FieldByName("DEPARTMENT_ID")->IsNull() &&
                                     !ViewOnly() && !serverReadOnly_);
  });
  // Leaving a field of a length of service counts it again a second later.
  auto leave = [this](QLineEdit* edit, bool general) {
    connect(edit, &QLineEdit::editingFinished, this,
            [this, general] { StartRecordTimer(general, !general); });
  };
  for (QLineEdit* e : {dbdteGenRecBegin, dbeGenRecordYear, dbeGenRecordMonth, dbeGenRecordDay})
    leave(e, true);
  for (QLineEdit* e : {dbdtePedagogicRecBegin, dbePedagogicRecYear, dbePedagogicRecMonth,
                       dbePedagogicRecDay})
    leave(e, false);
}

void TfrmEmployeeAnketa::bindEducation() {
  using controls::BindCheckBox;
  using controls::BindComboBox;
  using controls::BindLineEdit;
  ora::TOracleDataSet* ds = dm_->odsEmpEducation;
  BindComboBox(dbcbEducationType, ds, "EDUCATION_TYPE_ID");
  BindLineEdit(dbeInstitution, ds, "SCHOOL_NAME");
  BindComboBox(dbcbCustomVnz, ds, "CUSTOM_VNZ_ID");
  BindComboBox(dbcbSpeciality, ds, "SPECIALITY_ID");
  BindComboBox(dbcbCustomSpeciality, ds, "CUSTOM_SPECIALITY_ID");
  BindLineEdit(dbeFaculty, ds, "FACULTY");
  BindDateEdit(dbdteEducBegin, ds, "DATE_BEGIN");
  BindDateEdit(dbdteEducEnd, ds, "DATE_END");
  BindLineEdit(dbeDiplomaSeria, ds, "DIPLOMA_SERIA");
  BindLineEdit(dbeDiplomaNumber, ds, "DIPLOMA_NUMBER");
  BindCheckBox(dbchbPedagogic, ds, "IS_PEDAGOGIC");
  BindCheckBox(dbchbStudent, ds, "IS_STUDENT");
  BindCheckBox(dbchbExternal, ds, "IS_EXTERNAL_STUDENT");
  // Choosing the other kind of institution or speciality clears the one not chosen.
  connect(rbInstCustom, &QRadioButton::clicked, this, [this] {
    if (!canEdit(dm_->odsEmpEducation) || listEmpty(dm_->odsEmpEducation)) return;
    dm_->odsEmpEducation->FieldByName("EDUC_INSTITUTION_ID")->Clear();
    dm_->odsEmpEducation->FieldByName("SCHOOL_NAME")->Clear();
  });
  connect(rbSpecCustom, &QRadioButton::clicked, this, [this] {
    if (!canEdit(dm_->odsEmpEducation) || listEmpty(dm_->odsEmpEducation)) return;
    dm_->odsEmpEducation->FieldByName("SPECIALITY_ID")->Clear();
  });
  connect(rbSpecRegistry, &QRadioButton::clicked, this, [this] {
    if (!canEdit(dm_->odsEmpEducation) || listEmpty(dm_->odsEmpEducation)) return;
    dm_->odsEmpEducation->FieldByName("CUSTOM_SPECIALITY_ID")->Clear();
  });
  connect(rbInstRegistry, &QRadioButton::clicked, this, [this] {
    if (!canEdit(dm_->odsEmpEducation) || listEmpty(dm_->odsEmpEducation)) return;
    dm_->odsEmpEducation->FieldByName("CUSTOM_VNZ_ID")->Clear();
  });
}

void TfrmEmployeeAnketa::fillCombos() {
  fillDictionary(dbcbCountry, "COUNTRY");
  fillDictionary(dbcbEmployeeType, "EMPLOYEE_TYPE");
  fillDictionary(dbcbPaymentType, "PAYMENT_TYPE");
  fillDictionary(dbcbPension, "PENSION");
  fillDictionary(dbcbQualification, "QUALIFICATION_LEVEL");
  fillDictionary(dbcbAcademicStatus, "ACADEMIC_STATUS");
  fillDictionary(dbcbDegree, "DEGREE");
  fillDictionary(dbcbMethodicalUnion, "METHODICAL_UNION");
  for (QComboBox* combo : {dbcbCountry, dbcbEmployeeType, dbcbPaymentType, dbcbPension,
                           dbcbQualification, dbcbAcademicStatus, dbcbDegree, dbcbMethodicalUnion})
    combo->setCurrentIndex(-1);

  QStringList names;
  QStringList keys = keysOf("EMPLOYEE_STATE", names);
  dbgEmployeeState->SetColumns(
      {grids::TColumn("ACTUAL_FROM").Title("Дата від").Width(90),
       grids::TColumn("ACTUAL_TO").Title("Дата до").Width(90).ReadOnly(),
       grids::TColumn("EMPLOYEE_STATE_ID").Title("Стан").Width(200).Keys(keys, names),
       grids::TColumn("NOTE").Title("Коментар").Width(220)});
  dbgEmpPosition->SetColumns({grids::TColumn("POSITION_NAME").Title("Посада").Width(260),
                              grids::TColumn("QUANTITY").Title("Кількість окладів").Width(90),
                              grids::TColumn("ACTUAL_FROM").Title("Актуально з").Width(90)});
  keys = keysOf("GOVERNMENT_AWARD", names);
  dbgEmpAward->SetColumns(
      {grids::TColumn("GOVERNMENT_AWARD_ID").Title("Назва нагороди").Width(260).Keys(keys, names),
       grids::TColumn("AWARD_DATE").Title("Дата отримання").Width(90),
       grids::TColumn("CERTIFICATE_NUMBER").Title("Номер свідоцтва").Width(110)});
  keys = keysOf("DIVISION", names);
  QStringList shortNames;
  const QStringList shortKeys = keysOf("DIVISION_SHORT", shortNames);
  dbgEmpDivision->SetColumns(
      {grids::TColumn("DIVISION_ID").Title("Назва ГПД, гуртка, факультативу").Width(260).Keys(keys, names),
       grids::TColumn("DIVISION_ID").Title("Коротка назва").Width(110).Keys(shortKeys, shortNames).ReadOnly(),
       grids::TColumn("HOURS").Title("Навантаження на тиждень").Width(110)});
  QStringList discNames;
  const QStringList discKeys = keysOf("DISCIPLINE", discNames);
  QStringList discShortNames;
  const QStringList discShortKeys = keysOf("DISCIPLINE_SHORT", discShortNames);
  QStringList qualNames;
  const QStringList qualKeys = keysOf("QUALIFICATION_LEVEL", qualNames);
  dbgDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_ID").Title("Назва дисципліни").Width(200).Keys(discKeys, discNames),
       grids::TColumn("DISCIPLINE_ID").Title("Коротка назва").Width(90).Keys(discShortKeys, discShortNames).ReadOnly(),
       grids::TColumn("DATE_BEGIN").Title("Початок викладання").Width(100),
       grids::TColumn("QUALIFICATION_LEVEL_ID").Title("Кваліфікація").Width(160).Keys(qualKeys, qualNames),
       grids::TColumn("TEACHING_LOAD").Title("Планове навантаження на тиждень").Width(100).ReadOnly()});
  dbgEducDiscipline->SetColumns(
      {grids::TColumn("DISCIPLINE_ID").Title("Назва дисципліни").Width(260).Keys(discKeys, discNames),
       grids::TColumn("DISCIPLINE_ID").Title("Коротка назва").Width(90).Keys(discShortKeys, discShortNames).ReadOnly()});
  QStringList privilegeNames;
  QStringList privilegeKeys;
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
    const TStrings& list = dictionaries->GetDictionary("EMP_PRIVILEGE_EDITOR");
    for (int i = 0; i < list.Count(); ++i) {
      privilegeKeys << list.Objects(i).toString();
      privilegeNames << list.Strings(i);
    }
  }
  dbgEmpPrivileges->SetColumns(
      {grids::TColumn("PRIVILEGE_ID").Title("Пільга").Width(220).Keys(privilegeKeys, privilegeNames),
       grids::TColumn("DOC_NAME").Title("Документ").Width(160),
       grids::TColumn("DOC_SERIES").Title("Серія").Width(60),
       grids::TColumn("DOC_NUMBER").Title("Номер").Width(80),
       grids::TColumn("DOC_DATE").Title("Дата").Width(90)});
  keys = keysOf("ADV_SALARY_TYPE_EDITOR", names);
  dbgAdvSalary->SetColumns(
      {grids::TColumn("ADV_SALARY_TYPE_ID").Title("Тип надбавки").Width(240).Keys(keys, names),
       grids::TColumn("RATE_RANGE").Title("Допустимий діапазон").Width(120).ReadOnly(),
       grids::TColumn("RATE").Title("Ставка, %").Width(70),
       grids::TColumn("NOTE").Title("Коментар").Width(200)});
  // A rate outside its type's range becomes the nearer bound at once.
  dbgAdvSalary->OnUpdateData = [this](grids::TDBGridComboEh* grid, int column, const QString& text,
                                      QVariant& value, bool&) {
    if (grid->Column(column).fieldName.compare("RATE", Qt::CaseInsensitive) != 0) return;
    ora::TOracleDataSetEx* ds = dm_->odsAdvSalary;
    bool ok = false;
    const int rate = text.trimmed().toInt(&ok);
    if (!ok) return;
    const int low = ds->FieldByName("MIN_RATE")->AsInteger();
    const int high = ds->FieldByName("MAX_RATE")->AsInteger();
    value = std::clamp(rate, low, std::max(low, high));
  };
  dbgDiscipline->SetFooterRowCount(1);
  dbgDiscipline->Column(dbgDiscipline->FindColumn("TEACHING_LOAD")).footer = ora::FooterKind::Sum;
  dbgDiscipline->ColumnsChanged();
  // Read-only columns look so; the grid commander stripes the other cells by row and hands
  // the cell on to this handler.
  for (grids::TDBGridComboEh* grid :
       {dbgEducDiscipline, dbgEmpAward, dbgEmpDivision, dbgDiscipline, dbgAdvSalary}) {
    const grids::TDBGridComboEh::CellParamsHandler inherited = grid->OnGetCellParams;
    grid->OnGetCellParams = [this, inherited](grids::TDBGridComboEh* sender,
                                              grids::TCellParams& params) {
      if (inherited) inherited(sender, params);
      if (params.column >= 0 && params.column < sender->ColumnCount() &&
          sender->Column(params.column).readOnly)
        params.background = GetReadOnlyColor();
    };
  }
  // Rows read from the server cannot be changed on the card and look so.
  const grids::TDBGridComboEh::CellParamsHandler stateInherited = dbgEmployeeState->OnGetCellParams;
  dbgEmployeeState->OnGetCellParams = [this, stateInherited](grids::TDBGridComboEh* sender,
                                                             grids::TCellParams& params) {
    if (stateInherited) stateInherited(sender, params);
    ora::TOracleDataSet* ds = sender->DataSet();
    if (!ds || !ds->Active() || params.row < 0 || params.row >= ds->RecordCountRead()) return;
    const int field = int(ds->Fields().indexOf(ds->FindField("IS_OLD_STATE")));
    if (field >= 0 && ds->RecordValue(params.row, field).toInt() != 0)
      params.background = GetReadOnlyColor();
  };
  SetGridReadOnlyColors(dbgEmpPosition, true);
}

// The current dictionary values of the row stay shown even when the dictionary no longer
// offers them.
void TfrmEmployeeAnketa::addCurrentValues() {
  if (!anketa_->Active() || anketa_->IsEmpty()) return;
  auto add = [this](QComboBox* combo, const char* id, const char* name) {
    ora::TField* key = anketa_->FieldByName(id);
    if (key->IsNull()) return;
    const QSignalBlocker quiet(combo);
    if (combo->findData(key->AsString()) < 0 && name)
      combo->addItem(anketa_->FieldByName(name)->AsString(), key->AsString());
    combo->setCurrentIndex(combo->findData(key->AsString()));
  };
  add(dbcbQualification, "QUALIFICATION_LEVEL_ID", "QUALIFICATION_LEVEL_NAME");
  add(dbcbAcademicStatus, "ACADEMIC_STATUS_ID", "ACADEMIC_STATUS_NAME");
  add(dbcbDegree, "DEGREE_ID", "DEGREE_NAME");
  add(dbcbMethodicalUnion, "METHODICAL_UNION_ID", "METHODICAL_UNION_NAME");
  add(dbcbCountry, "COUNTRY_ID", "COUNTRY_NAME");
  for (auto [combo, id] : {std::pair{dbcbPlaceType, "PLACE_TYPE_ID"},
                           std::pair{dbcbPaymentType, "PAYMENT_TYPE_ID"},
                           std::pair{dbcbPension, "PENSION_ID"},
                           std::pair{dbcbEmployeeType, "EMPLOYEE_TYPE_ID"}}) {
    const QSignalBlocker quiet(combo);
    ora::TField* key = anketa_->FieldByName(id);
    combo->setCurrentIndex(key->IsNull() ? -1 : combo->findData(key->AsString()));
  }
}

void TfrmEmployeeAnketa::hookRecordEvents() {
  // A list the user edits makes the card modified; its posted rows keep the flag.
  for (ora::TOracleDataSetEx* ds : dm_->DetailLists())
    connect(ds, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
  connect(dm_->odsEmpEducation, &ora::TOracleDataSet::CurrentChanged, this,
          [this] { SetEducationChoices(); });
  // Rows read from the server are history: only states added on this card may change.
  dm_->odsEmployeeState->BeforeEdit = [](ora::TOracleDataSet* ds) {
    if (ds->FieldByName("IS_OLD_STATE")->AsInteger() == 1) throw ora::EAbort();
  };
  dm_->odsEmployeeState->BeforeDelete = [](ora::TOracleDataSet* ds) {
    if (ds->FieldByName("IS_OLD_STATE")->AsInteger() == 1) throw ora::EAbort();
  };
  for (ora::TOracleDataSetEx* ds : {dm_->odsDisciplineEmp, dm_->odsEmpDivision}) {
    auto kept = ds->BeforePost;
    const QString field = ds == dm_->odsDisciplineEmp ? "TEACHING_LOAD" : "HOURS";
    ds->BeforePost = [kept, field](ora::TOracleDataSet* posted) {
      ora::TField* load = posted->FindField(field);
      if (load && !load->IsNull() && field == "HOURS" &&
          !TdmEmpAnketa::AcceptLoadText(load->AsString()))
        throw ora::EAbort();
      if (kept) kept(posted);
    };
  }
}

void TfrmEmployeeAnketa::installNewRowDefaults() {
  auto hook = [this](ora::TOracleDataSetEx* ds, std::function<void(ora::TOracleDataSet*)> fill) {
    auto kept = ds->AfterInsert;
    ds->AfterInsert = [this, fill, kept](ora::TOracleDataSet* inserted) {
      inserted->FieldByName("EMPLOYEE_ID")->SetValue(EmployeeId());
      fill(inserted);
      if (kept) kept(inserted);
    };
  };
  hook(dm_->odsEmpEducation, [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_EDUCATION_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("IS_PEDAGOGIC")->SetValue(0);
    ds->FieldByName("IS_STUDENT")->SetValue(0);
    ds->FieldByName("IS_EXTERNAL_STUDENT")->SetValue(0);
    ds->FieldByName("EMP_EDUCATION_ORDER")->SetValue(std::max(0, tcEducation->currentIndex()) + 1);
    ds->FieldByName("EDUCATION_TYPE_ID")->SetValue(0);
    ds->FieldByName("SPECIALITY_ID")->SetValue(QStringLiteral("0"));
  });
  hook(dm_->odsDisciplineEmp, [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_DISCIPLINE_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("DATE_BEGIN")->SetValue(serverDate_);
    ds->FieldByName("QUALIFICATION_LEVEL_ID")->SetValue(0);
  });
  hook(dm_->odsEmployeeState, [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("ACTUAL_FROM")->SetValue(serverDate_);
    ds->FieldByName("IS_OLD_STATE")->SetValue(0);
  });
  hook(dm_->odsEmpEducDiscipline, [](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_EDUC_DISCIPLINE_ID")->SetValue(tavn::GenerateRecordKey(12));
  });
  hook(dm_->odsEmpDivision, [](ora::TOracleDataSet*) {});
  hook(dm_->odsEmpAward, [this](ora::TOracleDataSet* ds) {
    ds->FieldByName("EMP_GOV_AWARD_ID")->SetValue(tavn::GenerateRecordKey(12));
    ds->FieldByName("AWARD_DATE")->SetValue(serverDate_);
  });
  hook(dm_->odsEmpPrivileges, [this](ora::TOracleDataSet* ds) {
    if (!docPending_) return;
    ds->FieldByName("DOC_SERIES")->SetValue(docSeries_);
    ds->FieldByName("DOC_NUMBER")->SetValue(docNumber_);
    ds->FieldByName("DOC_DATE")->SetValue(docDate_);
    ds->FieldByName("DOC_NAME")->SetValue(docName_);
    docPending_ = false;
  });
  hook(dm_->odsAdvSalary, [](ora::TOracleDataSet*) {});
}

// ---- education tabs ----------------------------------------------------------------------------

void TfrmEmployeeAnketa::RebuildEducationTabs() {
  // Without any education one empty tab stands for the first.
  if (educationKeys_.isEmpty()) educationKeys_ << QString();
  loading_ = true;
  while (tcEducation->count() > 0) tcEducation->removeTab(0);
  for (int i = 0; i < educationKeys_.size(); ++i)
    tcEducation->addTab(QStringLiteral("%1 освіта").arg(i + 1));
  loading_ = false;
  pnlEducation->setEnabled(!listEmpty(dm_->odsEmpEducation));
}

void TfrmEmployeeAnketa::SelectEducationTab(int index) {
  if (index < 0 || index >= educationKeys_.size()) return;
  if (tcEducation->currentIndex() != index) {
    const QSignalBlocker quiet(tcEducation);
    tcEducation->setCurrentIndex(index);
  }
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  // The row being entered is shown as it is; another one is looked up.
  if (ds->Active() && !ds->IsEmpty() && !educationKeys_.at(index).isEmpty() &&
      currentEducationKey() != educationKeys_.at(index))
    ds->Locate("EMP_EDUCATION_ID", {educationKeys_.at(index)});
  SetEducationChoices();
  RefreshItemsState();
}

int TfrmEmployeeAnketa::EducationTabNumber(const QString& key) const {
  const int index = educationKeys_.indexOf(key);
  return index < 0 ? 0 : index + 1;
}

QString TfrmEmployeeAnketa::currentEducationKey() const {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!ds->Active() || ds->IsEmpty()) return {};
  return ds->FieldByName("EMP_EDUCATION_ID")->AsString();
}

void TfrmEmployeeAnketa::SetEducationChoices() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!ds->Active() || ds->IsEmpty()) return;
  const bool customInst = !ds->FieldByName("CUSTOM_VNZ_ID")->IsNull() ||
                          ds->FieldByName("EDUC_INSTITUTION_ID")->IsNull();
  (customInst ? rbInstCustom : rbInstRegistry)->setChecked(true);
  const bool customSpec = !ds->FieldByName("CUSTOM_SPECIALITY_ID")->IsNull();
  (customSpec ? rbSpecCustom : rbSpecRegistry)->setChecked(true);
}

// ---- the lists' items ---------------------------------------------------------------------------

void TfrmEmployeeAnketa::biAddEducationClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!canEdit(ds)) return;
  if (!listEmpty(ds) && (!CheckCurrentEducation() || !checkEducationChoice())) return;
  if (!PostIfEditing(ds, pnlEducation)) return;
  // The first education fills the empty tab.
  if (educationKeys_.size() == 1 && educationKeys_.first().isEmpty()) educationKeys_.clear();
  ds->Append();
  educationKeys_ << ds->FieldByName("EMP_EDUCATION_ID")->AsString();
  RebuildEducationTabs();
  SelectEducationTab(educationKeys_.size() - 1);
  // Neither institution nor speciality chosen yet: both from the register.
  rbInstRegistry->setChecked(true);
  rbSpecRegistry->setChecked(true);
  dbcbEducationType->setFocus();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::biDeleteEducationClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!canEdit(ds) || listEmpty(ds)) return;
  if (klarn::ConfirmDeleteDlg("дані про освіту співробітника") != klarn::mrYes) return;
  ora::TOracleDataSetEx* disciplines = dm_->odsEmpEducDiscipline;
  const QString key = currentEducationKey();
  if (educationKeys_.size() == 1 && !listEmpty(disciplines)) {
    if (klarn::MessageDlg("Видалення даних про єдину освіту приведе до видалення всіх "
                          "дисциплін, що можуть викладатися співробітником. Продовжити?",
                          klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
      return;
    if (isEditingDs(disciplines)) disciplines->Cancel();
    for (disciplines->First(); !disciplines->IsEmpty();) disciplines->Delete();
  }
  if (ds->state() == ora::TOracleDataSet::dsInsert) ds->Cancel();
  else {
    if (ds->state() == ora::TOracleDataSet::dsEdit) ds->Cancel();
    ds->Delete();
  }
  educationKeys_.removeAll(key);
  dbcbEducationTypeCloseUp();
  RebuildEducationTabs();
  SelectEducationTab(0);
}

void TfrmEmployeeAnketa::biAddEducDisciplineClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducDiscipline;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgEducDiscipline)) return;
  ds->Append();
  dbgEducDiscipline->setFocus();
}

void TfrmEmployeeAnketa::biAddStateClick() { addStateFromDialog(false); }

void TfrmEmployeeAnketa::biEditStateClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmployeeState;
  if (listEmpty(ds) || ds->FieldByName("IS_OLD_STATE")->AsInteger() != 0) return;
  addStateFromDialog(true);
}

// The state dialog; its answer goes in among the states by its date (newest first), with the
// date of the next newer state as its end.
void TfrmEmployeeAnketa::addStateFromDialog(bool editing) {
  ora::TOracleDataSetEx* ds = dm_->odsEmployeeState;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgEmployeeState)) return;
  pupils::TfrmChangeState dialog(this);
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection())
    dialog.SetStates(dictionaries->GetDictionary("EMPLOYEE_STATE"));
  // A dismissal is the dismissal wizard's.
  dialog.DeleteItemsByID({"3"});
  if (editing) {
    dialog.SetReactToStateChanges(false);
    dialog.SetStateText(ds->FieldByName("EMPLOYEE_STATE_NAME")->AsString());
    dialog.SetActualFrom(ds->FieldByName("ACTUAL_FROM")->AsDateTime());
    dialog.SetComments(ds->FieldByName("NOTE")->AsString());
    dialog.SetReactToStateChanges(true);
  } else {
    dialog.SetActualFrom(GetServerDateTime(dm_->odsEmployeeState->Session));
  }
  if (dialog.ShowModal() != klarn::mrOk) return;
  if (editing) ds->Delete();
  const QDateTime chosen = dialog.ActualFrom();
  QDateTime next;
  bool reachedEnd = true;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QDateTime at = ds->FieldByName("ACTUAL_FROM")->AsDateTime();
    if (at < chosen) {
      reachedEnd = false;
      break;
    }
    next = at;
  }
  if (reachedEnd)
    ds->Append();
  else
    ds->Insert();
  ds->FieldByName("EMPLOYEE_STATE_ID")->SetValue(dialog.ChosenKey().toInt());
  ds->FieldByName("EMPLOYEE_STATE_NAME")->SetValue(dialog.StateText());
  ds->FieldByName("ACTUAL_FROM")->SetValue(chosen);
  if (next.isValid())
    ds->FieldByName("ACTUAL_TO")->SetValue(next.date());
  else
    ds->FieldByName("ACTUAL_TO")->Clear();
  ds->FieldByName("NOTE")->SetValue(dialog.Comments().isEmpty() ? QVariant() : dialog.Comments());
  ds->Post();
  dbgEmployeeState->setFocus();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::biDeleteStateClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmployeeState;
  if (!canEdit(ds) || listEmpty(ds) || ds->FieldByName("IS_OLD_STATE")->AsInteger() != 0) return;
  if (klarn::ConfirmDeleteDlg("запис про зміну стану") != klarn::mrYes) return;
  ds->Delete();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::biAddAwardClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpAward;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgEmpAward)) return;
  ds->Append();
  dbgEmpAward->setFocus();
}

void TfrmEmployeeAnketa::biAddDivisionClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpDivision;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgEmpDivision)) return;
  ds->Append();
  dbgEmpDivision->setFocus();
}

void TfrmEmployeeAnketa::biAddDisciplineClick() {
  ora::TOracleDataSetEx* ds = dm_->odsDisciplineEmp;
  if (!canEdit(ds) || !PostIfEditing(ds, dbgDiscipline)) return;
  ds->Append();
  dbgDiscipline->setFocus();
}

void TfrmEmployeeAnketa::dbcbEmployeeTypeChange() {
  if (!anketa_->Active() || anketa_->IsEmpty() || ViewOnly()) return;
  ora::TField* type = anketa_->FieldByName("EMPLOYEE_TYPE_ID");
  const QVariant chosen = dbcbEmployeeType->currentData();
  if (IsHistory() || type->IsNull()) {
    editRecord();
    type->SetValue(chosen);
    return;
  }
  const int oldType = type->AsInteger();
  strategy_->EmployeeTypeChanged();
  // Any other change is the list's own.
  if (oldType != 2 && chosen.toInt() != 2 && type->AsInteger() != chosen.toInt()) {
    editRecord();
    type->SetValue(chosen);
  }
}

// ---- the rules of the pages ---------------------------------------------------------------------

bool TfrmEmployeeAnketa::TypeAdmitsDisciplines(const QVariant& type) {
  const QString key = type.toString();
  return !key.isEmpty() && key != "0" && key != "20";
}

bool TfrmEmployeeAnketa::CheckCurrentEducation() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (listEmpty(ds)) return true;
  if (isEditingDs(ds)) {
    QString label;
    QWidget* control = nullptr;
    if (FindEmptyRequiredField(this, ds, label, control)) {
      klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\" на закладці \"Освіта %2\"!")
                            .arg(label)
                            .arg(tcEducation->currentIndex() + 1),
                        klarn::mtError, {klarn::mbOK});
      if (control) FocusControlOnPage(control);
      return false;
    }
    ds->Post();
  }
  return checkDiplomas();
}

bool TfrmEmployeeAnketa::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == rbMale || watched == rbFemale) && event->type() == QEvent::FocusIn)
    sexGroupEntered();
  if (watched != tcEducation ||
      (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
    return grids::TfrmTemplateEditorTavn::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const int tab = tcEducation->tabAt(mouse->position().toPoint());
  if (event->type() == QEvent::MouseButtonPress) {
    dragFrom_ = -1;
    if (tab < 0) return true;
    if (tab == tcEducation->currentIndex()) {
      if (!ViewOnly()) dragFrom_ = tab;
      return true;
    }
    // Another education is shown only when the current one is complete.
    if (CheckCurrentEducation()) SelectEducationTab(tab);
    return true;
  }
  const int from = dragFrom_;
  dragFrom_ = -1;
  if (from < 0 || tab < 0 || tab == from || from >= educationKeys_.size() ||
      tab >= educationKeys_.size())
    return true;
  educationKeys_.swapItemsAt(from, tab);
  RebuildEducationTabs();
  SelectEducationTab(tab);
  dm_->odsEmpEducation->SetModified(true);
  return true;
}

void TfrmEmployeeAnketa::btnInstitutionPickClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  if (!canEdit(ds) || listEmpty(ds)) return;
  int id = 0;
  QString name;
  if (EducationalInstitutionModalExecute(id, name) != klarn::mrOk) return;
  if (ds->state() == ora::TOracleDataSet::dsBrowse) ds->Edit();
  ds->FieldByName("EDUC_INSTITUTION_ID")->SetValue(id);
  ds->FieldByName("SCHOOL_NAME")->SetValue(name);
  ds->FieldByName("CUSTOM_VNZ_ID")->Clear();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::dbcbEducationTypeCloseUp() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpEducation;
  ora::TOracleDataSetEx* disciplines = dm_->odsEmpEducDiscipline;
  RefreshItemsState();
  if (listEmpty(disciplines) || disciplines->ReadOnly) return;
  if (!listEmpty(ds) && TypeAdmitsDisciplines(ds->FieldByName("EDUCATION_TYPE_ID")->Value()))
    return;
  // Does any other education still admit them?
  bool admitted = false;
  if (!listEmpty(ds)) {
    const QString current = currentEducationKey();
    if (isEditingDs(ds) && ds->FieldByName("DATE_BEGIN")->IsNull()) {
      // The walk posts the row: a begin date is lent for it and taken back after.
      ds->FieldByName("DATE_BEGIN")->SetValue(QDateTime::currentDateTime());
      ds->Post();
      for (ds->First(); !ds->Eof() && !admitted; ds->Next())
        admitted = TypeAdmitsDisciplines(ds->FieldByName("EDUCATION_TYPE_ID")->Value());
      ds->Locate("EMP_EDUCATION_ID", {current});
      ds->Edit();
      ds->FieldByName("DATE_BEGIN")->Clear();
    } else {
      if (isEditingDs(ds)) ds->Post();
      for (ds->First(); !ds->Eof() && !admitted; ds->Next())
        admitted = TypeAdmitsDisciplines(ds->FieldByName("EDUCATION_TYPE_ID")->Value());
      ds->Locate("EMP_EDUCATION_ID", {current});
    }
  }
  if (admitted) return;
  dbgEducDiscipline->setEnabled(false);
  if (isEditingDs(disciplines)) disciplines->Cancel();
  for (disciplines->First(); !disciplines->IsEmpty();) disciplines->Delete();
  RefreshItemsState();
}

void TfrmEmployeeAnketa::dbcbMethodicalUnionChange() {
  const bool none = dbcbMethodicalUnion->currentData().toString() == "0";
  if (none && anketa_->Active() && !anketa_->IsEmpty() &&
      anketa_->FieldByName("IS_MET_UNION_LEADER")->AsInteger() != 0) {
    editRecord();
    anketa_->FieldByName("IS_MET_UNION_LEADER")->SetValue(0);
  }
  if (none) dbchbMetUnionLeader->setChecked(false);
  dbchbMetUnionLeader->setEnabled(!none && !ViewOnly());
}

void TfrmEmployeeAnketa::btnDepartmentPickClick() {
  if (ViewOnly() || !anketa_->Active() || anketa_->IsEmpty()) return;
  TStrings picked;
  QString parallel;
  if (school::DepartmentTreeModalExecute(picked, parallel, false) == klarn::mrOk &&
      picked.Count() > 0) {
    const QString id = picked.Objects(0).toString();
    ora::TOracleQuery* query = dm_->oqryDepHasFormMaster;
    query->SetVariable("department_id", id);
    query->Execute();
    QString name = picked.Strings(0);
    int managers = 0;
    if (!query->Eof()) {
      name += " (" + query->Field(0).toString() + ")";
      managers = query->Field(1).toInt();
    }
    query->Close();
    if (managers > 0) {
      klarn::MessageDlg(QString("Навчальний клас %1 вже має керівника").arg(name), klarn::mtError,
                        {klarn::mbOK});
    } else {
      editRecord();
      anketa_->FieldByName("DEPARTMENT_ID")->SetValue(id);
      anketa_->FieldByName("DEPARTMENT_NAME")->SetValue(name);
      SetDepartmentMinusButton();
    }
  }
  RefreshItemsState();
}

void TfrmEmployeeAnketa::RefreshPrivilegeDocument() {
  if (!clbPrivileges) return;
  const int index = clbPrivileges->currentRow();
  const bool ticked = index >= 0 && !clbPrivileges->IsHeader(index) &&
                      clbPrivileges->item(index)->checkState() == Qt::Checked;
  ora::TOracleDataSetEx* ds = dm_->odsEmpPrivileges;
  // A row still being made is shown once it is posted.
  if (isEditingDs(ds)) return;
  const bool found = ticked && !listEmpty(ds) &&
                     ds->Locate("PRIVILEGE_ID", {clbPrivileges->GetSelectedID()});
  auto show = [&](QLineEdit* edit, const char* field) {
    ora::TField* f = found ? ds->FindField(QString::fromLatin1(field)) : nullptr;
    edit->setText(!f || f->IsNull() ? QString()
                  : f->DataType == ora::FieldType::Date || f->DataType == ora::FieldType::DateTime
                      ? f->AsDate().toString("dd.MM.yyyy")
                      : f->AsString());
  };
  show(edDocSeries, "DOC_SERIES");
  show(edDocNumber, "DOC_NUMBER");
  show(edDocDate, "DOC_DATE");
  show(edDocName, "DOC_NAME");
}

// The document of the ticked privilege selected; the dialog starts from what it holds.
void TfrmEmployeeAnketa::biChangePrivDocClick() {
  ora::TOracleDataSetEx* ds = dm_->odsEmpPrivileges;
  const int index = clbPrivileges->currentRow();
  if (!canEdit(ds) || index < 0 || clbPrivileges->IsHeader(index) ||
      clbPrivileges->item(index)->checkState() != Qt::Checked || listEmpty(ds) ||
      !ds->Locate("PRIVILEGE_ID", {clbPrivileges->GetSelectedID()}))
    return;
  QString series = ds->FieldByName("DOC_SERIES")->AsString();
  QString number = ds->FieldByName("DOC_NUMBER")->AsString();
  QDate date = ds->FieldByName("DOC_DATE")->IsNull() ? QDate() : ds->FieldByName("DOC_DATE")->AsDate();
  QString name = ds->FieldByName("DOC_NAME")->AsString();
  if (pupils::DocInfoEditorExecute(series, number, date, name) != klarn::mrOk) return;
  if (ds->state() == ora::TOracleDataSet::dsBrowse) ds->Edit();
  ds->FieldByName("EMPLOYEE_ID")->SetValue(EmployeeId());
  ds->FieldByName("DOC_SERIES")->SetValue(series);
  ds->FieldByName("DOC_NUMBER")->SetValue(number);
  ds->FieldByName("DOC_DATE")->SetValue(date);
  ds->FieldByName("DOC_NAME")->SetValue(name);
  ds->Post();
  RefreshPrivilegeDocument();
}

} // namespace staff

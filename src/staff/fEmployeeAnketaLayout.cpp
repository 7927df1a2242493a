// The employee card's pages as the user sees them: the toolbar, the pages with their groups,
// captions and required marks (" *"), and the controls each page holds. What the controls are
// bound to and how they behave is in fEmployeeAnketaPages.cpp.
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
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cDBCheckListBoxAdv.h"
#include "cEMailLabel.h"
#include "cEmpAnketa.h"
#include "cPictures.h"
#include "cPreference.h"
#include "dmEmpAnketa.h"
#include "dmImagesShared.h"
#include "fDocInfoEditor.h"
#include "fEmpAnketaAdmin.h"
#include "uForms.h"
#include "uToolbar.h"

namespace staff {

namespace {

bool isEditingDs(const ora::TOracleDataSet* ds) {
  return ds->Active() && (ds->state() == ora::TOracleDataSet::dsEdit ||
                          ds->state() == ora::TOracleDataSet::dsInsert);
}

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

QGroupBox* group(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The small button beside a list or a field that takes its value away ("−") or picks one
// ("...").
QToolButton* sideButton(QWidget* parent, const char* name, const char* text, const char* hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromUtf8(text));
  button->setToolTip(QString::fromUtf8(hint));
  return button;
}

grids::TDBGridComboEh* grid(QWidget* parent, const char* name, ora::TOracleDataSet* ds) {
  auto* created = new grids::TDBGridComboEh(parent);
  created->setObjectName(QString::fromLatin1(name));
  created->SetDataSet(ds);
  created->AllowInsert = false;
  return created;
}

// A caption and its control in a form; the caption's buddy is the control.
void row(QFormLayout* form, const char* caption, QWidget* control) {
  auto* label = new QLabel(QString::fromUtf8(caption), control->parentWidget());
  label->setBuddy(control);
  form->addRow(label, control);
}

QWidget* inRow(QWidget* parent, std::initializer_list<QWidget*> controls, int stretchFirst = 1) {
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  bool first = true;
  for (QWidget* control : controls) {
    control->setParent(box);
    layout->addWidget(control, first ? stretchFirst : 0);
    first = false;
  }
  return box;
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
  biDeleteEducation = item("biDeleteEducation", "Видалити освіту", forms::kImageDelete);
  biDeleteEducation->setToolTip("Видалити дані про освіту");
  bicContainer->AddSeparator();
  biAddEducDiscipline = item("biAddEducDiscipline", "Додати дисципліну, що може викладати", 0);
  biAddEducDiscipline->setShortcut(QKeySequence(Qt::Key_Insert));
  biAddEducDiscipline->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biDeleteEducDiscipline =
      item("biDeleteEducDiscipline", "Видалити дисципліну, що може викладати", forms::kImageDelete);
  bicContainer->AddSeparator();
  biAddState = item("biAddState", "Додати стан", 0);
  biEditState = item("biEditState", "Редагувати доданий стан", 1);
  biDeleteState = item("biDeleteState", "Видалити доданий стан", forms::kImageDelete);
  bicContainer->AddSeparator();
  biAddAward = item("biAddAward", "Додати нагороду", 0);
  biDeleteAward = item("biDeleteAward", "Видалити нагороду", forms::kImageDelete);
  bicContainer->AddSeparator();
  biAddDivision = item("biAddDivision", "Додати ГПД, гурток, факультатив", 0);
  biAddDivision->setToolTip("Призначити ГПД, гурток, факультатив співробітнику");
  biDeleteDivision = item("biDeleteDivision", "ГПД, гурток, факультатив", forms::kImageDelete);
  biDeleteDivision->setToolTip("Відмінити ГПД, гурток, факультатив співробітнику");
  bicContainer->AddSeparator();
  biAddDiscipline = item("biAddDiscipline", "Призначити дисципліну", 0);
  biDeleteDiscipline =
      item("biDeleteDiscipline", "Відмінити викладання дисципліни", forms::kImageDelete);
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

void TfrmEmployeeAnketa::buildGeneralPage() {
  auto* layout = new QHBoxLayout(tsGeneralData);
  auto* column = new QVBoxLayout();
  layout->addLayout(column, 1);
  QWidget* p = tsGeneralData;
  // The sex comes before the names: its choice decides which names the lists offer.
  dbrgSex = group(p, "dbrgSex", "Стать * ");
  auto* sexColumns = new QHBoxLayout(dbrgSex);
  rbMale = new QRadioButton("Чоловік", dbrgSex);
  rbMale->setObjectName("rbMale");
  rbFemale = new QRadioButton("Жінка", dbrgSex);
  rbFemale->setObjectName("rbFemale");
  sexColumns->addWidget(rbMale);
  sexColumns->addWidget(rbFemale);
  sexColumns->addStretch(1);
  column->addWidget(dbrgSex);

  auto* person = new QFormLayout();
  column->addLayout(person);
  dbeLastName = lineEdit(p, "dbeLastName");
  dbcbFirstName = comboBox(p, "dbcbFirstName");
  dbcbMiddleName = comboBox(p, "dbcbMiddleName");
  dbdteBirthDate = lineEdit(p, "dbdteBirthDate");
  dbeIPN = lineEdit(p, "dbeIPN");
  row(person, "Прізвище", dbeLastName);
  row(person, "Ім'я", dbcbFirstName);
  row(person, "По батькові", dbcbMiddleName);
  row(person, "Дата народження", dbdteBirthDate);
  row(person, "Ідентифікаційний код", dbeIPN);

  auto* citizenship = group(p, "gbCitizenship", "Громадянство * ");
  auto* cl = new QHBoxLayout(citizenship);
  chbUkr = checkBox(citizenship, "chbUkr", "Українcьке");
  dbcbCountry = comboBox(citizenship, "dbcbCountry");
  cl->addWidget(chbUkr);
  cl->addWidget(dbcbCountry, 1);
  column->addWidget(citizenship);

  auto* residence = group(p, "gbResidence", "Проживає");
  auto* rl = new QFormLayout(residence);
  dbeAddress = lineEdit(residence, "dbeAddress");
  dbePhone = lineEdit(residence, "dbePhone");
  dbeEMail = lineEdit(residence, "dbeEMail");
  dbePostalCode = lineEdit(residence, "dbePostalCode");
  dbePostalCode->setMaxLength(5);
  dbcbPlaceType = comboBox(residence, "dbcbPlaceType");
  dbcbPlaceType->addItem("С.М.Т.", QStringLiteral("0"));
  dbcbPlaceType->addItem("Місто", QStringLiteral("1"));
  dbcbPlaceType->addItem("Село", QStringLiteral("2"));
  row(rl, "Адреса", dbeAddress);
  row(rl, "Телефон", dbePhone);
  lblEMail = new controls::TEMailLabel(residence);
  lblEMail->setObjectName("lblEMail");
  lblEMail->SetDefCaption("E-mail: ");
  lblEMail->setBuddy(dbeEMail);
  rl->addRow(lblEMail, dbeEMail);
  row(rl, "Поштовий індекс", dbePostalCode);
  row(rl, "Тип селища", dbcbPlaceType);
  column->addWidget(residence);

  auto* passport = group(p, "gbPassport", "Дані про паспорт");
  auto* pl = new QFormLayout(passport);
  dbePassportSerial = lineEdit(passport, "dbePassportSerial");
  dbePassportNumber = lineEdit(passport, "dbePassportNumber");
  dbdtePassportDate = lineEdit(passport, "dbdtePassportDate");
  dbePassportOrg = lineEdit(passport, "dbePassportOrg");
  row(pl, "Серія", dbePassportSerial);
  row(pl, "Номер", dbePassportNumber);
  row(pl, "Виданий *", dbdtePassportDate);
  row(pl, "Орган видачі *", dbePassportOrg);
  column->addWidget(passport);

  auto* other = new QFormLayout();
  column->addLayout(other);
  dbcbPension = comboBox(p, "dbcbPension");
  dbchbPensionFasility = checkBox(p, "dbchbPensionFasility", "Пенсія по пільгах");
  row(other, "Пенсія", inRow(p, {dbcbPension, dbchbPensionFasility}));
  dbeChildBefore18 = lineEdit(p, "dbeChildBefore18");
  dbeChildBefore18->setValidator(new QIntValidator(0, 100, dbeChildBefore18));
  row(other, "Кількість дітей до 18 років", dbeChildBefore18);
  dbchbMilitary = checkBox(p, "dbchbMilitary", "Військовозобов'язаний");
  other->addRow(dbchbMilitary);
  column->addStretch(1);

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
  auto* column = new QVBoxLayout(pnlEducation);
  column->setContentsMargins(0, 0, 0, 0);
  QWidget* p = pnlEducation;

  auto* type = group(p, "gbEducationType", "Тип освіти * ");
  auto* tl = new QHBoxLayout(type);
  dbcbEducationType = comboBox(type, "dbcbEducationType");
  btnEducationTypeClear = sideButton(type, "btnEducationTypeClear", "−",
                                     "Видалити тип освіти (змінити на \"невизначена\")");
  tl->addWidget(dbcbEducationType, 1);
  tl->addWidget(btnEducationTypeClear);
  column->addWidget(type);

  auto* institution = group(p, "gbInstitution", "Навчальний заклад * ");
  auto* il = new QGridLayout(institution);
  rbInstRegistry = new QRadioButton("З реєстру:", institution);
  rbInstRegistry->setObjectName("rbInstRegistry");
  rbInstCustom = new QRadioButton("Інший:", institution);
  rbInstCustom->setObjectName("rbInstCustom");
  auto* instGroup = new QButtonGroup(institution);
  instGroup->addButton(rbInstRegistry);
  instGroup->addButton(rbInstCustom);
  dbeInstitution = lineEdit(institution, "dbeInstitution");
  dbeInstitution->setReadOnly(true);
  btnInstitutionPick = sideButton(institution, "btnInstitutionPick", "...",
                                  "Вибрати навчальний заклад з реєстру");
  dbcbCustomVnz = comboBox(institution, "dbcbCustomVnz");
  il->addWidget(rbInstRegistry, 0, 0);
  il->addWidget(dbeInstitution, 0, 1);
  il->addWidget(btnInstitutionPick, 0, 2);
  il->addWidget(rbInstCustom, 1, 0);
  il->addWidget(dbcbCustomVnz, 1, 1, 1, 2);
  il->setColumnStretch(1, 1);
  column->addWidget(institution);

  auto* speciality = group(p, "gbSpeciality", "Спеціальність * ");
  auto* sl = new QGridLayout(speciality);
  rbSpecRegistry = new QRadioButton("З реєстру:", speciality);
  rbSpecRegistry->setObjectName("rbSpecRegistry");
  rbSpecCustom = new QRadioButton("Інша:", speciality);
  rbSpecCustom->setObjectName("rbSpecCustom");
  auto* specGroup = new QButtonGroup(speciality);
  specGroup->addButton(rbSpecRegistry);
  specGroup->addButton(rbSpecCustom);
  dbcbSpeciality = comboBox(speciality, "dbcbSpeciality");
  dbcbCustomSpeciality = comboBox(speciality, "dbcbCustomSpeciality");
  sl->addWidget(rbSpecRegistry, 0, 0);
  sl->addWidget(dbcbSpeciality, 0, 1);
  sl->addWidget(rbSpecCustom, 1, 0);
  sl->addWidget(dbcbCustomSpeciality, 1, 1);
  sl->setColumnStretch(1, 1);
  column->addWidget(speciality);

  auto* study = new QGridLayout();
  column->addLayout(study);
  dbeFaculty = lineEdit(p, "dbeFaculty");
  dbdteEducBegin = lineEdit(p, "dbdteEducBegin");
  dbdteEducEnd = lineEdit(p, "dbdteEducEnd");
  auto caption = [p](const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text), p);
    label->setBuddy(buddy);
    return label;
  };
  study->addWidget(caption("Факультет", dbeFaculty), 0, 0);
  study->addWidget(dbeFaculty, 0, 1, 1, 3);
  study->addWidget(caption("Початок  *", dbdteEducBegin), 1, 0);
  study->addWidget(dbdteEducBegin, 1, 1);
  study->addWidget(caption("Кінець", dbdteEducEnd), 1, 2);
  study->addWidget(dbdteEducEnd, 1, 3);
  study->setColumnStretch(1, 1);
  study->setColumnStretch(3, 1);

  auto* document = group(p, "gbDiploma", " Документ про освіту ");
  auto* dl = new QFormLayout(document);
  dbeDiplomaSeria = lineEdit(document, "dbeDiplomaSeria");
  dbeDiplomaNumber = lineEdit(document, "dbeDiplomaNumber");
  row(dl, "Серія", dbeDiplomaSeria);
  row(dl, "Номер", dbeDiplomaNumber);
  auto* flags = new QHBoxLayout();
  dbchbPedagogic = checkBox(p, "dbchbPedagogic", "Педагогічна");
  dbchbStudent = checkBox(p, "dbchbStudent", "Студент");
  dbchbExternal = checkBox(p, "dbchbExternal", "Навчається заочно");
  auto* checks = new QVBoxLayout();
  for (QCheckBox* box : {dbchbPedagogic, dbchbStudent, dbchbExternal}) checks->addWidget(box);
  flags->addWidget(document, 1);
  flags->addLayout(checks);
  column->addLayout(flags);

  gbEducDiscipline = group(p, "gbEducDiscipline", "Дисципліни за освітою");
  auto* gl = new QVBoxLayout(gbEducDiscipline);
  dbgEducDiscipline = grid(gbEducDiscipline, "dbgEducDiscipline", dm_->odsEmpEducDiscipline);
  gl->addWidget(dbgEducDiscipline);
  column->addWidget(gbEducDiscipline, 1);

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
  auto* layout = new QVBoxLayout(tsWorkData);
  QWidget* p = tsWorkData;
  auto* record = group(p, "gbRecord", "Стаж");
  auto* rl = new QGridLayout(record);
  dbdteGenRecBegin = lineEdit(record, "dbdteGenRecBegin");
  dbeGenRecordYear = lineEdit(record, "dbeGenRecordYear");
  dbeGenRecordMonth = lineEdit(record, "dbeGenRecordMonth");
  dbeGenRecordDay = lineEdit(record, "dbeGenRecordDay");
  dbeGeneralRec = lineEdit(record, "dbeGeneralRec");
  dbeGeneralRec->setReadOnly(true);
  dbdtePedagogicRecBegin = lineEdit(record, "dbdtePedagogicRecBegin");
  dbePedagogicRecYear = lineEdit(record, "dbePedagogicRecYear");
  dbePedagogicRecMonth = lineEdit(record, "dbePedagogicRecMonth");
  dbePedagogicRecDay = lineEdit(record, "dbePedagogicRecDay");
  dbePedagogicRec = lineEdit(record, "dbePedagogicRec");
  dbePedagogicRec->setReadOnly(true);
  for (QLineEdit* number : {dbeGenRecordYear, dbeGenRecordMonth, dbeGenRecordDay,
                            dbePedagogicRecYear, dbePedagogicRecMonth, dbePedagogicRecDay}) {
    number->setMaxLength(2);
    number->setMaximumWidth(48);
  }
  rl->addWidget(new QLabel("Дата відліку стажу", record), 0, 1);
  rl->addWidget(new QLabel("Перерва", record), 0, 2);
  int r = 1;
  auto service = [&](const char* caption, QLineEdit* begin, QLineEdit* y, QLineEdit* m,
                     QLineEdit* d, QLineEdit* result) {
    auto* label = new QLabel(QString::fromUtf8(caption), record);
    label->setBuddy(begin);
    rl->addWidget(label, r, 0);
    rl->addWidget(begin, r, 1);
    auto* breakRow = new QHBoxLayout();
    breakRow->addWidget(y);
    breakRow->addWidget(new QLabel("р.", record));
    breakRow->addWidget(m);
    breakRow->addWidget(new QLabel("міс.", record));
    breakRow->addWidget(d);
    breakRow->addWidget(new QLabel("дн.", record));
    rl->addLayout(breakRow, r, 2);
    rl->addWidget(result, r, 3);
    ++r;
  };
  service("Загальний", dbdteGenRecBegin, dbeGenRecordYear, dbeGenRecordMonth, dbeGenRecordDay,
          dbeGeneralRec);
  service("Педагогічний", dbdtePedagogicRecBegin, dbePedagogicRecYear, dbePedagogicRecMonth,
          dbePedagogicRecDay, dbePedagogicRec);
  rl->setColumnStretch(3, 1);
  layout->addWidget(record);

  auto* work = group(p, "gbWork", "Робота");
  auto* wl = new QFormLayout(work);
  dbeDecreeNumber = lineEdit(work, "dbeDecreeNumber");
  dbeClockNumber = lineEdit(work, "dbeClockNumber");
  dbdteWorkBegin = lineEdit(work, "dbdteWorkBegin");
  dbdteWorkBegin->setReadOnly(true);
  dbcbPaymentType = comboBox(work, "dbcbPaymentType");
  dbcbEmployeeType = comboBox(work, "dbcbEmployeeType");
  row(wl, "Номер наказу", dbeDecreeNumber);
  row(wl, "Табельний номер *", dbeClockNumber);
  row(wl, "Початок роботи", dbdteWorkBegin);
  row(wl, "Тип роботи", dbcbPaymentType);
  row(wl, "Тип співробітника", dbcbEmployeeType);
  dbchbTeachUkr = checkBox(work, "dbchbTeachUkr", "Викладає українською");
  dbchbWorkSpeciality = checkBox(work, "dbchbWorkSpeciality", "Працює за спеціальністю");
  dbchbYoungSpecialist = checkBox(work, "dbchbYoungSpecialist", "Молодий спеціаліст");
  for (QCheckBox* box : {dbchbTeachUkr, dbchbWorkSpeciality, dbchbYoungSpecialist})
    wl->addRow(box);
  layout->addWidget(work);
  layout->addStretch(1);
}

void TfrmEmployeeAnketa::buildStatePage() {
  auto* layout = new QVBoxLayout(tsEmpState);
  auto* states = group(tsEmpState, "gbEmpState", "Історія станів співробітника");
  layout->addWidget(states);
  auto* sl = new QVBoxLayout(states);
  dbgEmployeeState = grid(states, "dbgEmployeeState", dm_->odsEmployeeState);
  // The states are added and changed through the state dialog, never typed into the grid.
  dbgEmployeeState->SetEditing(false);
  sl->addWidget(dbgEmployeeState);
}

void TfrmEmployeeAnketa::buildPositionPage() {
  auto* layout = new QVBoxLayout(tsPosition);
  auto* split = new QSplitter(Qt::Vertical, tsPosition);
  split->setObjectName("splPosition");
  layout->addWidget(split, 1);
  auto* titles = new QWidget(split);
  titles->setObjectName("pnlTitles");
  auto* form = new QGridLayout(titles);
  dbcbQualification = comboBox(titles, "dbcbQualification");
  dbdteQualificationDate = lineEdit(titles, "dbdteQualificationDate");
  btnQualificationClear = sideButton(titles, "btnQualificationClear", "−", "Не визначено");
  dbcbDegree = comboBox(titles, "dbcbDegree");
  dbdteDegreeDate = lineEdit(titles, "dbdteDegreeDate");
  btnDegreeClear = sideButton(titles, "btnDegreeClear", "−", "Не визначено");
  dbcbAcademicStatus = comboBox(titles, "dbcbAcademicStatus");
  dbdteAcademicStatusDate = lineEdit(titles, "dbdteAcademicStatusDate");
  btnAcademicStatusClear = sideButton(titles, "btnAcademicStatusClear", "−", "Не визначено");
  int r = 0;
  for (auto [caption, combo, clear, date] :
       {std::tuple{"Кваліфікація", dbcbQualification, btnQualificationClear,
                   dbdteQualificationDate},
        std::tuple{"Учений ступінь", dbcbDegree, btnDegreeClear, dbdteDegreeDate},
        std::tuple{"Звання", dbcbAcademicStatus, btnAcademicStatusClear,
                   dbdteAcademicStatusDate}}) {
    auto* label = new QLabel(QString::fromUtf8(caption), titles);
    label->setBuddy(combo);
    form->addWidget(label, r, 0);
    form->addWidget(combo, r, 1);
    form->addWidget(clear, r, 2);
    auto* dateLabel = new QLabel("Дата присвоєння", titles);
    dateLabel->setBuddy(date);
    form->addWidget(dateLabel, r, 3);
    form->addWidget(date, r, 4);
    ++r;
  }
  form->setColumnStretch(1, 1);
  gbEmpPosition = group(split, "gbEmpPosition", "Посади");
  auto* pl = new QVBoxLayout(gbEmpPosition);
  dbgEmpPosition = grid(gbEmpPosition, "dbgEmpPosition", dm_->odsEmpPosition);
  dbgEmpPosition->SetEditing(false);
  pl->addWidget(dbgEmpPosition);
  gbEmpAward = group(split, "gbEmpAward", "Нагороди");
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
  btnMethodicalUnionClear = sideButton(p, "btnMethodicalUnionClear", "−", "Не визначено");
  dbchbMetUnionLeader = checkBox(p, "dbchbMetUnionLeader", "Керівник методичного об'єднання");
  dbchbLibraryWorker = checkBox(p, "dbchbLibraryWorker", "Виконує бібліотечну роботу");
  dbeDepartment = lineEdit(p, "dbeDepartment");
  dbeDepartment->setReadOnly(true);
  btnDepartmentPick = sideButton(p, "btnDepartmentPick", "...", "Вибрати клас");
  btnDepartmentClear = sideButton(p, "btnDepartmentClear", "−", "Не керує класом");
  auto* union_ = new QLabel("Методичне об'єднання *", p);
  union_->setBuddy(dbcbMethodicalUnion);
  top->addWidget(union_, 0, 0);
  top->addWidget(dbcbMethodicalUnion, 0, 1);
  top->addWidget(btnMethodicalUnionClear, 0, 2);
  top->addWidget(dbchbMetUnionLeader, 1, 1);
  top->addWidget(dbchbLibraryWorker, 2, 1);
  auto* manager = new QLabel("Керівник класу", p);
  manager->setBuddy(dbeDepartment);
  top->addWidget(manager, 3, 0);
  top->addWidget(dbeDepartment, 3, 1);
  top->addWidget(btnDepartmentPick, 3, 2);
  top->addWidget(btnDepartmentClear, 3, 3);
  top->setColumnStretch(1, 1);
  auto* split = new QSplitter(Qt::Vertical, p);
  split->setObjectName("splDiscipline");
  layout->addWidget(split, 1);
  gbEmpDivision = group(split, "gbEmpDivision", "ГПД, гуртки, факультативи");
  auto* dl = new QVBoxLayout(gbEmpDivision);
  dbgEmpDivision = grid(gbEmpDivision, "dbgEmpDivision", dm_->odsEmpDivision);
  dl->addWidget(dbgEmpDivision);
  gbDiscipline =
      group(split, "gbDiscipline", "Дисципліни викладача для розкладу та навантаження");
  auto* sl = new QVBoxLayout(gbDiscipline);
  dbgDiscipline = grid(gbDiscipline, "dbgDiscipline", dm_->odsDisciplineEmp);
  sl->addWidget(dbgDiscipline);
  lblLoadWarning = new QLabel(gbDiscipline);
  lblLoadWarning->setObjectName("lblLoadWarning");
  lblLoadWarning->setText(
      "\"Планове навантаження на тиждень\" є нередагованим значенням та в наступній версії "
      "програми буде видалено.\n Прохання перенести його в модуль \"Години.\"");
  lblLoadWarning->setWordWrap(true);
  sl->addWidget(lblLoadWarning);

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
  clbPrivileges->DetailGroupField = "SUBGROUP_ID";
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
  auto* salaryPage = new QVBoxLayout(tsAdvSalary);
  auto* salary = group(tsAdvSalary, "gbAdvSalary", " Надбавки до заробітної плати ");
  salaryPage->addWidget(salary);
  auto* salaryLayout = new QVBoxLayout(salary);
  dbgAdvSalary = grid(salary, "dbgAdvSalary", dm_->odsAdvSalary);
  dbgAdvSalary->AllowInsert = true;
  salaryLayout->addWidget(dbgAdvSalary);
}

} // namespace staff

#include "uDictionaryMenu.h"

#include <QAction>

#include "uOpeners.h"
#include "uToolbar.h"

namespace shell {

namespace {

const char kDictionaryProperty[] = "TavnDictionaryItem";

// One row of the menu: a dictionary (item name empty: "biDict_" + the dictionary), a window of
// another part (opener set), a submenu (children set) or a separator (all empty).
struct TMenuRow {
  const char* caption;
  const char* dictionary;
  const char* itemName;
  const char* opener;
  QList<TMenuRow> children;
};

TMenuRow dictionary(const char* name, const char* caption, const char* itemName = nullptr) {
  return {caption, name, itemName, nullptr, {}};
}
TMenuRow window(const char* itemName, const char* caption, const char* opener) {
  return {caption, nullptr, itemName, opener, {}};
}
TMenuRow submenu(const char* itemName, const char* caption, QList<TMenuRow> children) {
  return {caption, nullptr, itemName, nullptr, std::move(children)};
}

QList<TMenuRow> menuRows() {
  return {
      submenu("bsiLocationDict", "Розташування",
              {dictionary("BUILDING_EDITOR", "Будівлі"), dictionary("FLOOR_EDITOR", "Поверхи"),
               dictionary("BUILDING_FLOOR_EDITOR", "Поверхи будівель"),
               dictionary("CABINET_SPECIALIZATION_EDITOR", "Спеціалізації кабінетів"),
               dictionary("CABINET_EDITOR", "Кабінети")}),
      submenu("bsiPupilDict", "Учні",
              {dictionary("PUPIL_STATE_EDITOR", "Стани учнів"),
               dictionary("PARENT_TYPE_EDITOR", "Типи родичів"),
               dictionary("POSITION_JOB_EDITOR", "Посади родичів"),
               dictionary("FORWARD_EMPLOYMENT", "Працевлаштування випускників"),
               dictionary("EDUC_COMMISSION_EDITOR", "Педагогічні ради"),
               dictionary("PUP_PRIVELEGE_TYPE_EDITOR", "Типи груп пільг учнів"),
               dictionary("PUP_GROUP_PRIVILEGE_EDITOR", "Групи пільг учнів"),
               dictionary("PUP_PRIVILEGE_EDITOR", "Пільги учнів"),
               dictionary("TEST_RATE", "Оцінки учнів", "biDict_Test_Rate")}),
      submenu("bsiEmployeeDict", "Співробітники",
              {dictionary("EMPLOYEE_STATE_EDITOR", "Стани співробітників"),
               dictionary("EMPLOYEE_TYPE_EDITOR", "Типи співробітників"),
               dictionary("EDUCATION_TYPE_EDITOR", "Типи освіти"),
               dictionary("CUSTOM_VNZ_EDITOR", "Інші ВНЗи"),
               dictionary("SPECIALITY_EDITOR", "Спеціальності"),
               dictionary("CUSTOM_SPECIALITY_EDITOR", "Інші спеціальності"),
               dictionary("METHODICAL_UNION_EDITOR", "Методичні об'єднання"),
               dictionary("QUALIFICATION_LEVEL_EDITOR", "Кваліфікаційні категорії"),
               dictionary("ACADEMIC_STATUS_EDITOR", "Звання викладачів"),
               dictionary("DEGREE_EDITOR", "Вчені ступені"),
               dictionary("POSITION_EDITOR", "Посади"),
               window("biStaffList", "Штатний розклад", "ListStaffTreeExecute"),
               window("biEmployeePositionEdit", "Розподіл посадових окладів",
                      "PositionEditTreeExecute"),
               dictionary("GOVERNMENT_AWARD_TYPE_EDITOR", "Типи нагород"),
               dictionary("GOVERNMENT_AWARD_EDITOR", "Державні нагороди"),
               dictionary("EMP_GROUP_PRIVILEGE_EDITOR", "Групи пільг співробітників",
                          "niDict_EMP_GROUP_PRIVILEGE_EDITOR"),
               dictionary("EMP_PRIVILEGE_EDITOR", "Пільги співробітників",
                          "niDict_EMP_PRIVILEGE_EDITOR"),
               dictionary("ADV_SALARY_TYPE_EDITOR", "Надбавки співробітників"),
               window("biLoadHours", "Години", "TeachDiscClassLoadEditorExecute")}),
      submenu("bsiDepartmentDict", "Навчальні класи",
              {dictionary("STUDY_CLASS_TYPE_EDITOR", "Типи навчальних класів"),
               dictionary("CLASS_PROFILE_EDITOR", "Профілі навчальних класів"),
               dictionary("PARALLEL_EDITOR", "Паралелі"),
               dictionary("EDUCATIONAL_LANGUAGE_EDITOR", "Мови викладання"),
               window("biDepartment", "Навчальні класи", "DepartmentTreeAdvExecute"),
               dictionary("DIVIDE_TYPE_EDITOR", "Типи поділу на групи"),
               window("biStudyGroup", "Навчальні групи", "StudyGroupTreeExecute")}),
      submenu("bsiDivision", "ГПД, гуртки, факультативи",
              {dictionary("DIVISION_TYPE_EDITOR", "Типи ГПД, гуртків, факультативів"),
               dictionary("DIVISION_PROFILE_EDITOR", "Профілі ГПД, гуртків, факультативів"),
               dictionary("DIVISION_DIRECTION_EDITOR",
                          "Направленість ГПД, гуртків, факультативів"),
               window("biDivision", "ГПД, гуртки, факультативи", "DivisionTreeExecute")}),
      submenu("bsiSchedule", "Розклад",
              {window("biPrefCabinetDisc", "Кабінети-дисципліни", "CabinetDisciplineExecute"),
               window("biPrefGroupTeacherDisc", "Навчальні групи-вчителі-дисципліни",
                      "GroupTeacherDiscExecute"),
               dictionary("WEEK_EDITOR", "Тижні")}),
      submenu("bsiAttestation", "Атестації",
              {dictionary("ORG_RETRAINING_EDITOR", "Заклади перепідготовки",
                          "biDICT_ORG_RETRAINING_EDITOR"),
               dictionary("ATT_COURSE_EDITOR", "Курси", "biDICT_ATT_COURSE_EDITOR"),
               dictionary("ORG_ATTESTATION_EDITOR", "Заклади атестацій")}),
      submenu("bsiMicroregion", "Мікрорайон",
              {dictionary("STREET_EDITOR", "Вулиці"),
               window("biDict_NEAR_SCHOOL_EDITOR", "Сусідні школи", "AlienDictNearSchoolExecute"),
               dictionary("WHY_NOT_STUDY", "Причини невідвідування")}),
      submenu("bsiOrder", "Накази", {dictionary("ORDER_TYPE_EDITOR", "Типи наказів")}),
      submenu("bsiZnzReports", "Редаговані звіти",
              {window("biSzLang", "Мовність і профільність", "SzLangTreeExecute"),
               dictionary("MEGADISCIPLINE", "Дисципліни звіту 83-РВК"),
               dictionary("DISCIPLINE_MEGADISCIPLINE", "Групування дисциплін для 83-РВК"),
               window("biShowParamZnzProperties", "Видимість параметрів вибірок",
                      "SzZnzVisibleParamPropertiesExecute")}),
      submenu("bsiGeneralDict", "Загальні",
              {dictionary("COUNTRY_EDITOR", "Громадянство"),
               dictionary("PLACE_TYPE_EDITOR", "Типи населених пунктів")}),
      dictionary("STUDY_YEAR_EDITOR", "Навчальні роки"),
      window("biDiscLink", "Зв'язок дисциплін", "DiscLinkEditorExecute"),
      dictionary("DISCIPLINE_EDITOR", "Дисципліни"),
      window("biDict_CALENDAR", "Календар", "CalendarExecute"),
  };
}

void addRows(forms::TTBSubmenuItem* menu, const QList<TMenuRow>& rows, QObject* owner,
             const std::function<void(QObject*)>& onDictionary) {
  for (const TMenuRow& row : rows) {
    const QString caption = QString::fromUtf8(row.caption);
    if (!row.children.isEmpty()) {
      auto* sub = new forms::TTBSubmenuItem(QString::fromUtf8(row.itemName), caption, -1, owner);
      addRows(sub, row.children, owner, onDictionary);
      menu->Add(sub);
      continue;
    }
    if (row.dictionary) {
      const QString name = row.itemName ? QString::fromUtf8(row.itemName)
                                        : QStringLiteral("biDict_") + row.dictionary;
      auto* item = new forms::TTBItem(name, caption, -1, owner);
      item->setProperty(kDictionaryProperty, true);
      QObject::connect(item, &QAction::triggered, item, [item, onDictionary] { onDictionary(item); });
      menu->Add(item);
      continue;
    }
    auto* item = new forms::TTBItem(QString::fromUtf8(row.itemName), caption, -1, owner);
    BindOpener(item, QString::fromUtf8(row.opener));
    menu->Add(item);
  }
}

void collect(const QList<QAction*>& items, QList<QAction*>& found) {
  for (QAction* item : items) {
    if (item->property(kDictionaryProperty).toBool()) found << item;
    if (auto* tb = qobject_cast<forms::TTBItem*>(item)) collect(tb->SubItems(), found);
  }
}

} // namespace

forms::TTBSubmenuItem* BuildDictionaryMenu(QObject* owner,
                                           const std::function<void(QObject*)>& onDictionary) {
  auto* menu = new forms::TTBSubmenuItem(QStringLiteral("bsiDictionaries"),
                                         QStringLiteral("Довідники"), -1, owner);
  addRows(menu, menuRows(), owner, onDictionary);
  return menu;
}

QList<QAction*> DictionaryItems(const forms::TTBSubmenuItem* menu) {
  QList<QAction*> found;
  collect(menu->SubItems(), found);
  return found;
}

} // namespace shell

#include "uTavnUtils.h"

#include <QRegularExpression>

#include "DBGridEh.h"
#include "Klarn.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"

namespace shell {

namespace {

// A name of the program as a quoted name of the server: "pupil" or "tavn"."pupil". Names
// are written in any case and stored in lower case, so they are lower-cased first.
QString quotedName(const QString& name, bool qualified) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  const QStringList parts = name.trimmed().split(u'.');
  const bool valid = !parts.isEmpty() && parts.size() <= (qualified ? 2 : 1) &&
                     std::all_of(parts.begin(), parts.end(), [](const QString& part) {
                       return plain.match(part).hasMatch();
                     });
  TAVN_DEVELOPER_CHECK(valid, QStringLiteral("Розробнику, \"%1\" не є назвою таблиці чи стовпця")
                                  .arg(name));
  QStringList quoted;
  for (const QString& part : parts) quoted << u'"' + part.toLower() + u'"';
  return quoted.join(u'.');
}

} // namespace

bool IsNotSchool() {
  if (!forms::ApplicationMainForm())
    throw ora::Exception(QStringLiteral("Can't find application main form."));
  const prefs::TPreference* preference = forms::GetPreference();
  if (!preference) return true;
  try {
    return preference->GetIntParamByNam(QStringLiteral("ORGANIZATION_KIND")) !=
           kOrganizationSchool;
  } catch (const prefs::EIncompatibeType&) {
    return true; // an organisation kind not yet chosen
  } catch (const ora::EConvertError&) {
    return true;
  }
}

bool AnketaExists(const QString& table, const QString& keyField, const QString& id,
                  ora::TOracleSession* session) {
  const QString sql = QStringLiteral("select count(*) as kilk from ") + quotedName(table, true) +
                      QStringLiteral(" where ") + quotedName(keyField, false) +
                      QStringLiteral(" = :ID");
  const QVariant count =
      OraQueryGetValue(sql, {QStringLiteral("KILK")}, session ? session : dmMain->ossnMain,
                       {id.left(12)}, {QStringLiteral("ID")});
  return count.toLongLong() > 0 || id.isEmpty();
}

bool CheckAnketaExists(const QString& table, const QString& keyField, const QString& id,
                       ora::TOracleSession* session) {
  const bool exists = AnketaExists(table, keyField, id, session);
  if (!exists && !id.isEmpty())
    klarn::MessageDlg(QStringLiteral("Анкету було видалено. Оновіть записи в дереві."),
                      klarn::mtError, {klarn::mbOK});
  return exists;
}

void AbortIfColumnSelected(grids::TDBGridComboEh* grid, const QString& fieldName) {
  if (!grid || grid->FindColumn(fieldName) < 0) return;
  const int current = grid->SelectedIndex();
  if (current >= 0 &&
      grid->Column(current).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
    throw ora::EAbort();
}

void SetColumnsVisibleByOrgKind(grids::TDBGridComboEh* grid, const QStringList& fieldNames,
                                int orgKind) {
  for (const QString& field : fieldNames) {
    const int first = grid->FindColumn(field);
    TAVN_DEVELOPER_CHECK(first >= 0,
                         QStringLiteral("Розробнику, у таблиці немає стовпця %1").arg(field));
    for (int column = first; column >= 0; column = grid->FindColumn(field, column + 1))
      grid->SetColumnVisible(column, orgKind != kOrganizationSchool);
  }
}

} // namespace shell

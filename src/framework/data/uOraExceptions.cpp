#include "uOraExceptions.h"

#include <QDate>
#include <QRegularExpression>
#include <QVariant>

#include "cExceptions.h"
#include "dmMain.h"
#include "libDebug.h"
#include "libDialogs.h"
#include "libDOA.h"
#include "libErrorDlg.h"
#include "OracleQuery.h"
#include "OraErrors.h"
#include "uOracleDOA.h"
#include "uUtils.h"

namespace {

QString textOf(const std::exception& e) {
  if (const auto* own = dynamic_cast<const ora::Exception*>(&e)) return own->message();
  return QString::fromUtf8(e.what());
}

bool isDatabaseError(const std::exception& e) {
  return dynamic_cast<const ora::EDatabaseError*>(&e) != nullptr;
}

bool isConversionError(const std::exception& e) {
  return dynamic_cast<const ora::EConvertError*>(&e) != nullptr;
}

void showError(const QString& text) { klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK}); }

// ---- the common errors, in the order they are tried ------------------------------------------

bool IsDateFormatError(const std::exception& e) {
  if (const auto* calendar = dynamic_cast<const ECalendarError*>(&e)) {
    showError(QStringLiteral("Введено невірне значення дати"));
    if (QObject* editor = calendar->editor())
      if (editor->property("date").isValid()) editor->setProperty("date", QDate::currentDate());
    return true;
  }
  if (!isConversionError(e) ||
      !textOf(e).contains(QLatin1StringView("is not a valid date and time")))
    return false;
  showError(QStringLiteral("Введено невірне значення дати"));
  return true;
}

bool IsRecordChangedError(const std::exception& e) {
  if (!isDatabaseError(e) || !textOf(e).contains(QLatin1StringView("Record has been changed")))
    return false;
  showError(
      QStringLiteral("За час вашої роботи дані були модифіковані\n\r    іншим користувачем"));
  return true;
}

// A stale write refused by the server (pck_row_version): the row changed or went since the
// window read it.
constexpr int kRowVersionCode = 20010;
// A wait for a lock that ran out (the database's lock_timeout).
constexpr int kResourceBusyCode = 54;
constexpr int kValueTooLargeCode = 12899;

QString rowVersionErrorText(const std::exception& e);
QString lockTimeoutText();
QString valueTooLargeText(const std::exception& e);

int oraCodeOf(const std::exception& e) {
  const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e);
  return oracle ? oracle->ErrorCode() : 0;
}

// A write the server refused because another user changed or deleted the row since the
// window read it: the server's own text (the seeded one, or an area's own), as a warning.
bool IsRowVersionError(const std::exception& e) {
  if (oraCodeOf(e) != kRowVersionCode) return false;
  klarn::MessageDlg(rowVersionErrorText(e), klarn::mtWarning, {klarn::mbOK});
  return true;
}

bool IsLockTimeoutError(const std::exception& e) {
  if (oraCodeOf(e) != kResourceBusyCode) return false;
  showError(lockTimeoutText());
  return true;
}

bool IsValueTooLargeError(const std::exception& e) {
  if (oraCodeOf(e) != kValueTooLargeCode) return false;
  showError(valueTooLargeText(e));
  return true;
}

bool IsNumberFormatError(const std::exception& e) {
  const QString text = textOf(e);
  if (!(isDatabaseError(e) || isConversionError(e)) ||
      !(text.contains(QLatin1StringView("not a valid floating point value")) ||
        text.contains(QLatin1StringView("not a valid integer value"))))
    return false;
  QString message = QStringLiteral("Число введене в недопустимому форматі");
  const QLatin1StringView marker("for field '");
  if (const int at = text.indexOf(marker); at >= 0) {
    const int start = at + int(marker.size());
    const int end = text.indexOf('\'', start);
    message += QStringLiteral("\r\nв полі [") + text.mid(start, end < 0 ? -1 : end - start) + ']';
  }
  showError(message);
  return true;
}

bool IsFloatOverflowError(const std::exception& e) {
  if (textOf(e) != QLatin1StringView("Floating point overflow")) return false;
  showError(QStringLiteral("Число введене в недопустимому форматі."));
  return true;
}

bool IsRangeError(const std::exception& e) {
  const QString text = textOf(e);
  if (!(isDatabaseError(e) || isConversionError(e)) ||
      !text.contains(QLatin1StringView("is not a valid value for field")))
    return false;
  const QLatin1StringView from("The allowed range is "), to(" to ");
  const int start = text.indexOf(from) + int(from.size());
  const int middle = text.indexOf(to, start);
  const QString low = text.mid(start, middle - start);
  const QString high = text.mid(middle + int(to.size()));
  showError(QStringLiteral("Введене значення має бути більше %1 та менше %2.").arg(low, high));
  return true;
}

// ---- server translation ----------------------------------------------------------------------

// Runs one of the two translation blocks; the result lands in resultVariable.
QString ukrainize(const QString& block, const QString& resultVariable, const QString& name,
                  const QString& key) {
  ora::TOracleQuery query(dmMain->ossnMain);
  query.SQL = QStringList{block};
  query.DeclareVariable(resultVariable, ora::VarType::String);
  query.DeclareVariable(QStringLiteral("v_constraint_key"), ora::VarType::String);
  query.DeclareVariable(QStringLiteral("v_constraint_name"), ora::VarType::String);
  query.SetVariable(resultVariable, QString());
  query.SetVariable(QStringLiteral("v_constraint_key"), key);
  query.SetVariable(QStringLiteral("v_constraint_name"), name);
  query.Execute();
  return query.GetVariable(resultVariable).toString();
}

bool isInteger(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

int numberAfterOra(const QString& text, int at) {
  int code = 0;
  for (int i = at + 4; i < text.size() && i < at + 9 && text[i].isDigit(); ++i)
    code = code * 10 + text[i].digitValue();
  return code;
}

} // namespace

bool HandleCommonExceptions(QObject*, const std::exception& e) {
  return IsDateFormatError(e) || IsRecordChangedError(e) || IsRowVersionError(e) ||
         IsLockTimeoutError(e) || IsValueTooLargeError(e) || IsNumberFormatError(e) ||
         IsFloatOverflowError(e) || IsRangeError(e);
}

namespace {

// The server's text after "ORA-20010: " (the seeded one, or an area's own).
QString rowVersionErrorText(const std::exception& e) {
  const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e);
  if (oracle && oracle->ErrorCode() == kRowVersionCode) {
    const QString text = oracle->message();
    const int colon = text.indexOf(QLatin1StringView(": "));
    if (text.startsWith(QLatin1StringView("ORA-")) && colon > 0) {
      QString message = text.mid(colon + 2);
      if (const int next = message.indexOf(QLatin1StringView("\nORA-")); next >= 0)
        message = message.left(next);
      if (!message.trimmed().isEmpty()) return message.trimmed();
    }
  }
  return QStringLiteral("Запис змінено іншим користувачем. Оновіть дані.");
}

QString lockTimeoutText() {
  return QStringLiteral("Ці дані зараз змінює інший користувач, і вони заблоковані.\n"
                        "Спробуйте ще раз трохи пізніше.");
}

QString valueTooLargeText(const std::exception& e) {
  // The server names the type with its length: "character varying(20)".
  QString limit;
  if (const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e)) {
    static const QRegularExpression length(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch m = length.match(oracle->serverFields().primary);
    if (m.hasMatch()) limit = m.captured(1);
  }
  return limit.isEmpty()
             ? QStringLiteral("Введене значення довше, ніж може вмістити поле бази даних.")
             : QStringLiteral("Введене значення довше, ніж може вмістити поле бази даних "
                              "(не більше %1 символів).")
                   .arg(limit);
}

} // namespace

bool GetOraErrorCode(const std::exception& e, int& code) {
  code = 0;
  if (const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e)) {
    code = oracle->ErrorCode();
    return true;
  }
  if (!isDatabaseError(e)) return false;
  const QString text = textOf(e);
  const int at = text.indexOf(QLatin1StringView("ORA-"));
  if (at < 0 || at + 4 >= text.size() || !text[at + 4].isDigit()) return false;
  code = numberAfterOra(text, at);
  return true;
}

bool IsOraDatabaseError(const std::exception& e) {
  int code = 0;
  return GetOraErrorCode(e, code);
}

bool IsConstraintErrorCode(int code) { return ora::IsConstraintCode(code); }

void GetConstraintKey(int code, QString& key) {
  key = code == ora::code::ParentKeyNotFound  ? QStringLiteral("IU")
        : code == ora::code::ChildRecordFound ? QStringLiteral("DU")
                                              : QString();
}

bool GetConstraintName(const QString& text, QString& name) {
  name = QStringLiteral("CONSTRAINT_ALL_VERY_BAD");
  const int open = text.indexOf('(');
  // The name closes after it opens: a ")" earlier in the text is not its end.
  const int close = open < 0 ? -1 : text.indexOf(')', open + 1);
  if (close < 0) return false;
  name = text.mid(open + 1, close - open - 1);
  if (const int dot = name.indexOf('.'); dot >= 0) name = name.mid(dot + 1);
  return true;
}

bool TranslateConstraintError(const QString& text, QString& message) {
  message.clear();
  const int at = text.indexOf(QLatin1StringView("ORA-"));
  if (at < 0 || text.indexOf(QLatin1StringView(": "), at) < 0) return false;
  QString name, key;
  // A text that names no constraint is still asked about: the server may have a sentence for
  // any constraint (the name the lookup gives such a text).
  GetConstraintName(text, name);
  GetConstraintKey(numberAfterOra(text, at), key);
  message = ukrainize(
      QStringLiteral("declare v_err_msg varchar2(200); begin :v_err_msg := "
                     "PCK_ERROR.UKRAINIZE_CONSTRAINT(i_constraint_name => :v_constraint_name,"
                     "i_constraint_key => :v_constraint_key);  end; "),
      QStringLiteral("v_err_msg"), name, key);
  return !message.isEmpty();
}

void UkrainizeConstraint(const QString& name, const QString& key, QString& message) {
  message = ukrainize(
      QStringLiteral("declare v_ukr_constraint varchar2(200); begin :v_ukr_constraint := "
                     "PCK_ERROR.UKRAINIZE_CONSTRAINT(i_constraint_name => :v_constraint_name,"
                     "i_constraint_key => :v_constraint_key);  end; "),
      QStringLiteral("v_ukr_constraint"), name, key);
  if (message.isEmpty()) message = QStringLiteral("Не можу українізувати констрейнт ") + name;
}

void GetDatabaseErrorText(const std::exception& e, QString& text) {
  text.clear();
  if (!isDatabaseError(e)) return;
  int code = 0;
  if (!GetOraErrorCode(e, code)) {
    text = QStringLiteral("Виникла непередбачена помилка. Зверніться до розробника.");
    return;
  }
  const QString message = textOf(e);
  if (!IsConstraintErrorCode(code)) {
    if (IsOraErrorText(message)) text = GetOraExceptMessage(message);
    return;
  }
  if (!TranslateConstraintError(message, text))
    text = QStringLiteral("Непередбачена помилка констрейнтів");
}

bool ShowDatabaseError(const std::exception& e) {
  if (!isDatabaseError(e)) return false;
  QString text;
  GetDatabaseErrorText(e, text);
  const auto* oracle = dynamic_cast<const ora::EOracleError*>(&e);
  klarn::ShowError(QStringLiteral("Непередбачена помилка"), text,
                   oracle ? oracle->fullText() : textOf(e));
  return true;
}

bool MatchSuspectedError(const std::exception& e, const QVariantList& list, QString& name,
                         int& code, bool& isConstraint) {
  isConstraint = false;
  if (GetOraErrorCode(e, code)) {
    isConstraint = IsConstraintErrorCode(code);
    if (isConstraint)
      GetConstraintName(textOf(e), name);
    else
      name =
          OraQueryGetValue(
              QStringLiteral("select PCK_ERROR.GET_CONSTANT_BY_CODE(:code) as result from dual"),
              {QStringLiteral("result")}, dmMain->ossnMain, {code}, {QStringLiteral("code")})
              .toString();
  } else {
    code = 0;
    name = QStringLiteral("SOME IMPOSSIBLE NAME");
  }

  bool matched = false;
  QStringList texts;
  for (const QVariant& item : list) {
    if (item.metaType().id() == QMetaType::QVariantList) {
      const QVariantList pair = item.toList();
      TAVN_DEVELOPER_CHECK(pair.size() == 2,
                           QStringLiteral("Розробнику, у вкладеному масиві підозрюваних помилок "
                                          "не 2 елементи"));
      const int side = pair[1].toInt();
      TAVN_DEVELOPER_CHECK(
          isInteger(pair[1]),
          QStringLiteral("Розробнику, ключ констрейнта FK задано не цілом числом"));
      TAVN_DEVELOPER_CHECK(
          side == ora::code::ParentKeyNotFound || side == ora::code::ChildRecordFound,
          QStringLiteral("Розробнику, ключ констрейнта FK не IU і не DU"));
      const QString key = pair[0].toString();
      QString sideKey;
      GetConstraintKey(side, sideKey);
      texts << key + ':' + sideKey;
      if (side == code && key.compare(name, Qt::CaseInsensitive) == 0) matched = true;
    } else {
      const QString key = item.toString();
      TAVN_DEVELOPER_CHECK(!key.startsWith(QLatin1StringView("FK_"), Qt::CaseInsensitive),
                           QStringLiteral("Розробнику, не передано IU/DU ключ констрейнта FK"));
      texts << key;
      if (key.compare(name, Qt::CaseInsensitive) == 0) matched = true;
    }
  }

  // The server names the listed errors it does not know, for the developers.
  const QString unknown =
      OraQueryGetValue(
          QStringLiteral("select PCK_ERROR.CHECK_ERRORS_EXISTANCE(:error_list) as result "
                         "from dual"),
          {QStringLiteral("result")}, dmMain->ossnMain, {texts.join(',')},
          {QStringLiteral("error_list")})
          .toString();
  if (!unknown.isEmpty())
    klarn::DebugLog(util::DateToStr(QDate::currentDate()) + QStringLiteral(": ") + unknown,
                    QStringLiteral("ConstraintLog.log"));
  return matched;
}

bool IsSuspectedError(const std::exception& e, const QVariantList& list) {
  QString name;
  int code = 0;
  bool isConstraint = false;
  return MatchSuspectedError(e, list, name, code, isConstraint);
}

bool GetSuspectedErrorMessage(const std::exception& e, const QVariantList& list,
                              QString& message) {
  QString name;
  int code = 0;
  bool isConstraint = false;
  if (!MatchSuspectedError(e, list, name, code, isConstraint)) return false;
  if (isConstraint) {
    QString key;
    GetConstraintKey(code, key);
    UkrainizeConstraint(name, key, message);
  } else {
    message = GetOraExceptMessage(textOf(e));
  }
  return true;
}

bool ShowSuspectedError(const std::exception& e, const QVariantList& list) {
  QString message;
  if (!GetSuspectedErrorMessage(e, list, message)) return false;
  showError(message);
  return true;
}

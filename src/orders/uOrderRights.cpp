#include "uOrderRights.h"

#include "OracleSession.h"
#include "dmMain.h"
#include "uOracleDOA.h"

namespace orders {

TOrderRights OrderRights(ora::TOracleSession* session) {
  if (!session && dmMain) session = dmMain->ossnMain;
  TOrderRights rights;
  if (!session || !session->Connected()) return rights;
  const QVariantList values =
      OraQueryGetValue("select can_read, can_prepare, can_keep_templates "
                       "from pck_order.user_rights()",
                       {"CAN_READ", "CAN_PREPARE", "CAN_KEEP_TEMPLATES"}, session)
          .toList();
  rights.read = values.value(0).toInt() == 1;
  rights.prepare = values.value(1).toInt() == 1;
  rights.templates = values.value(2).toInt() == 1;
  return rights;
}

QString NoOrderReadRightMessage() {
  return QStringLiteral(
      "Накази переглядають лише користувачі з правом \"Накази\" (з правами \"Облік учнів\" і "
      "\"Облік співробітників\", бо накази називають учнів і співробітників). Зверніться до "
      "адміністратора програми.");
}

QString NoPrepareRightCaption() {
  return QStringLiteral("(немає права \"Підготовка наказів\")");
}

QString NoTemplateRightCaption() {
  return QStringLiteral("(немає права \"Шаблони параграфів наказів\")");
}

} // namespace orders

// The user's rights on the school's orders, as the server decides them (pck_order.user_rights):
// reading the orders ("Накази", with the pupils' and the staff's rights it depends on),
// preparing them ("Підготовка наказів": new orders, their changes, paragraphs and values,
// deletion, approval asked and taken back; the headers, footers and numerators) and keeping
// the paragraph templates ("Шаблони параграфів наказів"). The windows enable their items by
// them; the server checks every write again.
#pragma once

#include <QString>

namespace ora {
class TOracleSession;
} // namespace ora

namespace orders {

struct TOrderRights {
  bool read = false;
  bool prepare = false;
  bool templates = false;
};

// The rights of the main session's user (of the session given); none without a session.
TOrderRights OrderRights(ora::TOracleSession* session = nullptr);

// Why a window of the orders shows nothing to a user without the right to read them.
QString NoOrderReadRightMessage();
// The sub-caption of a window that opens read-only for want of the right.
QString NoPrepareRightCaption();
QString NoTemplateRightCaption();

} // namespace orders

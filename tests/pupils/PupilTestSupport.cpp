#include "PupilTestSupport.h"

#include "TestDatabase.h"
#include "fMainTavn.h"
#include "fPupilTree.h"
#include "uPupilParts.h"

namespace tavn::test {

const PupilUsers& pupilUsers() {
  static const PupilUsers created = [] {
    TestDatabase& db = TestDatabase::instance();
    const ProgramUsers base = makeProgramUsers("pupils", kSchoolPassword);
    PupilUsers users{base.admin, base.teacher,
                     db.createUser("pupilsclerk", kSchoolPassword, {"tavn_user"}),
                     db.createUser("pupilsreader", kSchoolPassword, {"tavn_user"})};
    db.exec(QString("insert into tavn.um_valid_user (user_usergroup_id, login, is_user) values "
                    "('PUPILSCLERK0', '%1', 1), ('PUPILSREADER', '%2', 1); "
                    "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                    "is_access) values ('PUPILSCLERK0', 2, 1), ('PUPILSCLERK0', 3, 1), "
                    "('PUPILSREADER', 2, 1); "
                    "select pck_um_admin_shared.sync_admin_role()")
                .arg(users.clerk, users.reader));
    return users;
  }();
  return created;
}

void preparePupilTests() {
  prepareSchoolTests();
  pupils::RegisterPupilParts();
  pupilUsers();
}

pupils::TfrmPupilTree* openPupilList(shell::TfrmMainTavn& main) {
  if (!clickMenuItem(main, "biPupil")) return nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* list = qobject_cast<pupils::TfrmPupilTree*>(child)) return list;
  return nullptr;
}

} // namespace tavn::test

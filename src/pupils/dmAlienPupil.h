// TdmAlienPupil: the shared data module of the register of children living in the school's
// micro-district, one instance for all its users, counted: each user takes a use
// (AcquireDmAlienPupil) and gives it back (ReleaseDmAlienPupil); the last one frees it. The
// pupil list and card register a pupil as living there or not, and delete a child card.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

namespace ora {
class TOracleQuery;
class TOracleSession;
} // namespace ora

namespace pupils {

class TdmAlienPupil : public QObject {
  Q_OBJECT

 public:
  explicit TdmAlienPupil(ora::TOracleSession* session, QObject* parent = nullptr);
  ~TdmAlienPupil() override;

  ora::TOracleSession* Session() const { return session_; }
  // "begin pck_child.pupil_register_alien(i_pupil_id => :pupil_id); end;"
  ora::TOracleQuery* oqryPupilRegisterAlien() const { return oqryPupilRegisterAlien_.get(); }
  // "begin pck_child.pupil_deregister_alien(i_pupil_id => :pupil_id); end;"
  ora::TOracleQuery* oqryPupilDeRegisterAlien() const { return oqryPupilDeRegisterAlien_.get(); }
  // "begin pck_child.mc_alien_delete(i_mc_alien_id => :mc_alien_id); end;"
  ora::TOracleQuery* oqryDeleteAlien() const { return oqryDeleteAlien_.get(); }

 private:
  ora::TOracleSession* session_;
  std::unique_ptr<ora::TOracleQuery> oqryPupilRegisterAlien_;
  std::unique_ptr<ora::TOracleQuery> oqryPupilDeRegisterAlien_;
  std::unique_ptr<ora::TOracleQuery> oqryDeleteAlien_;
};

// The shared instance; without one: "Не ініціалізовано форму dmAlienPupil".
TdmAlienPupil* GetDmAlienPupil();
// Makes the instance on the program's session when there is none and counts one more use.
void AcquireDmAlienPupil();
// Counts one use less; the last frees the instance.
void ReleaseDmAlienPupil();
// How many uses are taken (0 without an instance).
int DmAlienPupilUseCount();

// Removes the pupil's registration as living in the micro-district and commits; server errors
// go to the caller (nothing committed).
bool PupilDeRegisterAlien(const QString& pupilId);
// After the question "Впевнені, що хочете видалити анкету дитини мікрорайону, що відповідає
// цьому учневі?" deletes the child card and commits; false when the user said no.
bool DeleteAlienAnketa(const QString& alienId);

} // namespace pupils
